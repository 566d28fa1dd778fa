/*
 * Tests a grid of cells, Cmosaico, through a window class whose procedure hands each message to
 * the grid stored as the window's data. Fixture builds an owner window and the child grid window,
 * stores the grid pointer and attaches a recording owner, which the grid calls back to draw cells,
 * report selection changes and activate a cell. Other tests check the stored form of a
 * Cdiapositiva and the colour filter that drawing reads from the settings.
 */
#include "framework/ui/mosaico.h"

#include <QBuffer>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"

namespace
{

// Records the owner callbacks: every drawn cell index, how many selection changes arrived, and the
// last activated cell, which stays -1 until one is activated.
struct Dueno_prueba : Cdueno_mosaico {
    void dibuja_celda(QPainter&, const QRect&, std::int32_t n) override { dibujadas.push_back(n); }
    void seleccion_cambiada() override { ++cambios; }
    void activa_celda(std::int32_t n) override { activada = n; }
    std::vector<std::int32_t> dibujadas;
    int cambios = 0;
    std::int32_t activada = -1;
};

// The grid sees the message first, and a 0 from it means handled. Otherwise, or while no grid
// pointer is stored on the window yet, the default procedure answers.
std::intptr_t proc_mosaico(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* g = static_cast<Cmosaico*>(datos_ventana(h));
    Cmensaje r(h, m, w, l);
    if (g && g->mensaje(r) == 0)
        return 0;
    return procedimiento_defecto(h, m, w, l);
}

struct Fixture {
    std::unique_ptr<Ventana_dueno> v;
    Cmosaico g;
    Dueno_prueba d;
    Hventana h = nullptr;
    // `alto` is the grid window's height. The width is fixed at 400, and the column count in the
    // layout test depends on it.
    explicit Fixture(int alto)
    {
        registra_clase("prueba_mosaico", proc_mosaico, CS_DBLCLKS);
        v.reset(crea_dueno("1  10:S,'x',420,320", "mosaico"));
        h = crea_ventana_ex(0, "prueba_mosaico", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, alto,
                            v->m_hwnd, 99, &g);
        // The procedure finds the grid through the window data, so the data must be set before the
        // grid is bound to its owner and window.
        pon_datos_ventana(h, &g);
        g.asocia(&d, h, nullptr);
    }
    // Copies the selection list in order, reading each element as a 32-bit cell index.
    std::vector<std::int32_t> seleccion() const
    {
        std::vector<std::int32_t> r;
        for (int i = 0; i < g.m_seleccion->numero(); ++i)
            r.push_back(*g.m_seleccion->elemento<std::int32_t>(i));
        return r;
    }
};

} // namespace

TEST(Cmosaico, SevenCellsOfAHundredByEightyMakeThreeColumnsAndRows)
{
    Fixture f(1000);
    // Three 118-pixel cells fit in 400 pixels (354), but four (472) do not. Seven cells over three
    // columns therefore take three rows, and setting the count reports one selection change.
    f.g.pon_numero(7, 0);
    EXPECT_EQ(f.g.m_ancho_celda, 118);
    EXPECT_EQ(f.g.m_columnas, 3);
    EXPECT_EQ(f.g.m_filas, 3);
    EXPECT_EQ(f.d.cambios, 1);
    // Shorter than the window: centred, and scrolling does not move it.
    const int y = f.g.m_y;
    EXPECT_EQ(y, (1000 - 3 * f.g.m_alto_celda) / 2);
    f.g.desplaza(-200);
    EXPECT_EQ(f.g.m_y, y);
    // The centre of cell 4 hit-tests as 5, so celda_en answers one more than the zero-based index
    // that rect_celda takes.
    EXPECT_EQ(f.g.celda_en(f.g.rect_celda(4).center().x(), f.g.rect_celda(4).center().y()), 5);
}

TEST(Cmosaico, ArrowKeysWrapByWholeRows)
{
    Fixture f(1000);
    f.g.pon_numero(7, 2);
    struct Paso {
        int vk;
        std::int32_t celda;
    };
    // Start at cell 2 of three columns. Right goes to 3, and down adds a row to reach 6. A second
    // down stays on 6, because 9 is past the last cell. Up returns to 3 and left to 2, and each
    // step leaves exactly one cell selected.
    const Paso pasos[] = {{VK_RIGHT, 3}, {VK_DOWN, 6}, {VK_DOWN, 6}, {VK_UP, 3}, {VK_LEFT, 2}};
    for (const Paso& p : pasos) {
        envia_mensaje(f.h, WM_KEYDOWN, static_cast<std::uintptr_t>(p.vk), 0);
        ASSERT_FALSE(f.seleccion().empty());
        EXPECT_EQ(f.seleccion().back(), p.celda) << p.vk;
        EXPECT_EQ(f.seleccion().size(), 1u);
    }
    const QPoint c = f.g.rect_celda(4).center();
    // empaqueta packs the client point into lparam. The double click on cell 4's centre makes the
    // grid call activa_celda(4).
    envia_mensaje(f.h, WM_LBUTTONDBLCLK, MK_LBUTTON, empaqueta(c.x(), c.y()));
    EXPECT_EQ(f.d.activada, 4);
}

TEST(Cdiapositiva, StoredFormRoundTripsAndShortFormsAreRejected)
{
    Cdiapositiva d;
    d.ancho = 100;
    d.estado = 1;
    d.alto = 80;
    d.ancho_total = 1600;
    d.alto_total = 1200;
    d.bits = 24;
    d.tamano = 600000;
    const char jpg[] = "\xFF\xD8 not really";
    d.contenido.assign(jpg, 5);
    Clis bytes(1);
    ASSERT_EQ(d.graba(bytes), 0);
    // Holds 29 bytes for these fields plus five content bytes. ancho sits at offset 0, estado at
    // 2, and ancho_total little-endian at 8.
    ASSERT_EQ(bytes.numero(), 29);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.datos());
    EXPECT_EQ(b[0], 100);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[8] | (b[9] << 8), 1600);
    Cdiapositiva e;
    ASSERT_EQ(e.lee(bytes), 0);
    EXPECT_EQ(e.alto_total, 1200);
    EXPECT_EQ(e.contenido.size(), 5u);
    // 600000 / 1024 rounds to 586, and 600000 against 1600*1200*3 bytes is about 10.4%.
    EXPECT_STREQ(e.info(), "1600 x 1200 x 24 (586K 10%)");

    Clis corto(1);
    (void)corto.escribe(b, 23, -2);
    // Given only the first 23 bytes, lee fails and clears the record instead of keeping the values
    // read before.
    EXPECT_EQ(e.lee(corto), -1);
    EXPECT_TRUE(e.contenido.empty());
    EXPECT_EQ(e.ancho_total, 0);
}

TEST(Cmosaico, TheSecondBadgeAppliesTheThumbnailFilterOfTheSettings)
{
    // A red 20 x 20 thumbnail.
    QImage rojo(20, 20, QImage::Format_RGB32);
    rojo.fill(qRgb(255, 0, 0));
    QByteArray jpg;
    QBuffer b(&jpg);
    ASSERT_TRUE(rojo.save(&b, "JPG", 100));
    Cdiapositiva d;
    d.ancho = d.alto = 20;
    d.estado = 1;
    d.contenido.assign(jpg.constData(), static_cast<size_t>(jpg.size()));
    const std::string antes = inilee("estado", "diafil", "");
    inigraba("estado", "diafil", "negativo");
    Cmosaico g;
    // Draws the 20x20 red thumbnail into a cell with or without the second badge. The pixel
    // sampled is 5 in from the cell edge, plus the thumbnail's centring offset, plus 10 to reach
    // its middle.
    auto celda = [&](bool marca2) {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        g.dibuja_celda(p, QRect(0, 0, g.m_ancho_imagen + 18, g.m_alto_imagen + 40), 0, &d, "",
                       false, marca2);
        p.end();
        // The thumbnail is centred in the picture area.
        return img.pixel(5 + (g.m_ancho_imagen - 20) / 2 + 10, 5 + (g.m_alto_imagen - 20) / 2 + 10);
    };
    const QRgb sin = celda(false), con = celda(true);
    // The setting is put back right after drawing, so the expectations below cannot leave it
    // changed.
    inigraba("estado", "diafil", antes.c_str());
    EXPECT_GT(qRed(sin), 200);
    EXPECT_LT(qGreen(sin), 60);
    // Pure red inverted is (0, 255, 255).
    EXPECT_LT(qRed(con), 60); // negative: cyan
    EXPECT_GT(qGreen(con), 200);
}
