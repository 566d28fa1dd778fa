// The layout controls together: a dialog built from layout text with a header over a virtual
// list of 10,000 rows, a second list, a splitter, a combo of coded rows with icons and a
// scroll bar, driven with mouse and keys as a user would.
#include "framework/ui/controles.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/graphics/icono.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/estilos.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venD.h"
#include "framework/ui/venH.h"

namespace
{

// Each line reads "parent  id:kind". Header 500 sits over the list 501, splitter 650 sits between
// panes 700 and 710, 502 is a five-row list, 510 is the combo and 520 is the scroll bar. The last
// line gives the header's titles with their widths.
constexpr const char* DIALOGO = "1  100:TV,,-1,-1\n"
                                "100  600:TH,,-1,-1\n"
                                "600  700:TV,,-1,-1\n"
                                "700  500:HSo4M1B1I501,,-1,24\n"
                                "700  501:LMo,,-1,-1\n"
                                "600  650:DV\n"
                                "600  710:TV,,-1,-1\n"
                                "710  502:LM,'Uno|Dos|Tres|Cuatro|Cinco',-1,-1\n"
                                "100  800:TH,,-1\n"
                                "800  510:CLoc,,200\n"
                                "800  520:OH,,-1\n"
                                "500 Código,8 Resumen,20 Cantidad,8 Importe,10";

// Column widths, column order and the splitter position are saved under keys built from the dialog
// name and the chain of parent ids. Removing them lets each test start from the layout text alone.
void limpia_estado()
{
    for (const char* c :
         {"prueba_controles.1.100.600.700.500.", "pos.prueba_controles.1.100.600.700.500."})
        inigraba("venH", c, nullptr);
    inigraba("venD", "prueba_controles.1.100.600.650", nullptr);
}

// The list is virtual with 10,000 rows. The combo's three coded rows end at the all-null row, and
// the 1 passed to llena_tabla leaves row "02" current. Pending events are processed so that sizes
// are final before any test measures them.
std::unique_ptr<Ventana_dueno> crea_dialogo()
{
    limpia_estado();
    std::unique_ptr<Ventana_dueno> v(
        crea_dueno(DIALOGO, "prueba_controles", "20 20 640 420", {"cod", "res", "can", "imp"}));
    if (!v)
        return v;
    v->cabecera = 500;
    v->lista_pon_numero(501, 10000, -1, 0);
    auto* combo = clista_de(v->busca_id(510));
    const Centrada_fila filas[] = {{"01", "Hormigones", "¡¡00001616BAR1", 0},
                                   {"02", "Aceros", "¡¡01001616BAR1", 0x0000C0},
                                   {"03", "Maderas", "¡¡02001616BAR1", 0},
                                   {nullptr, nullptr, nullptr, 0}};
    (void)combo->llena_tabla(filas, 1);
    procesa_pendientes();
    return v;
}

// Horizontal middle of column p, at y 10 inside the header.
QPoint centro_columna(venH* h, int p)
{
    return QPoint((h->columna(p).izq + h->columna(p).der) / 2, 10);
}

QWidget* w_de(Ventana_dueno& v, std::int32_t id)
{
    return widget_ventana(v.busca_id(id)->m_hwnd);
}

} // namespace

TEST(controles, HeaderOverAVirtualListSortsResizesAndMovesColumnsByMouse)
{
    auto v = crea_dialogo();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->lista_numero(501), 10000);
    auto* h = dynamic_cast<venH*>(v->busca_id(500));
    ASSERT_NE(h, nullptr);
    QWidget* wh = w_de(*v, 500);

    // Click-sort cycle on the second column.
    v->avisos.clear();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(wh, Qt::LeftButton, Qt::NoModifier, centro_columna(h, 1));
    std::vector<Caviso> esperados;
    for (std::intptr_t s : {2, -2, 0})
        esperados.push_back({WM_ORDEN, 1, 500, s, {}});
    EXPECT_EQ(v->de(WM_ORDEN, 1), esperados);

    // Ctrl+click on three columns, then twice more on the second.
    for (int p : {1, 2, 3, 2, 2})
        QTest::mouseClick(wh, Qt::LeftButton, Qt::ControlModifier, centro_columna(h, p));
    const auto claves = v->de(WM_ORDEN, 6);
    ASSERT_EQ(claves.size(), 5u);
    EXPECT_EQ(claves[2].lista, (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_EQ(claves[3].lista, (std::vector<std::int32_t>{2, -3, 4}));
    EXPECT_EQ(claves[4].lista, (std::vector<std::int32_t>{2, 4}));

    // Double click on the first border: the owner's 10 gives 32 pixels, saved.
    v->avisos.clear();
    // Clicking one pixel inside the right edge of column 0 hits its border, not the cell.
    QTest::mouseDClick(wh, Qt::LeftButton, Qt::NoModifier, QPoint(h->columna(0).der - 1, 10));
    ASSERT_EQ(v->de(WM_COMMAND, 4).size(), 1u);
    EXPECT_EQ(v->de(WM_COMMAND, 4)[0].valor, -1);
    EXPECT_NEAR(h->ancho(0, 0), 32, 1);
    EXPECT_STRNE(inilee("venH", "prueba_controles.1.100.600.700.500.", ""), "");

    // The last column dragged onto the frozen first one lands second.
    v->avisos.clear();
    const QPoint desde = centro_columna(h, 3);
    QTest::mousePress(wh, Qt::LeftButton, Qt::NoModifier, desde);
    QTest::mouseMove(wh, desde - QPoint(30, 0));
    QTest::mouseMove(wh, QPoint(8, 10));
    QTest::mouseRelease(wh, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
    EXPECT_EQ(h->orden_columnas(), (std::vector<int>{0, 3, 1, 2}));
    // The order notification packs 2 in the high 16 bits and 3 in the low 16.
    EXPECT_EQ(v->de(WM_COMMAND, 2).back().valor, (2 << 16) | 3);
    EXPECT_STREQ(inilee("venH", "pos.prueba_controles.1.100.600.700.500.", ""),
                 "cod,0 res,3 can,1 imp,2 ");
}

TEST(controles, ListsKeepClickOrderScrollToTheEndAndDragRowsToEachOther)
{
    auto v = crea_dialogo();
    ASSERT_TRUE(v);
    auto* grande = dynamic_cast<Clistado*>(v->busca_id(501));
    auto* pequena = dynamic_cast<Clistado*>(v->busca_id(502));
    const int alto = grande->alto_fila();
    QWidget* wg = w_de(*v, 501);
    v->avisos.clear();
    // Each click lands in the middle of its row: y is the row times the row height, plus half a
    // row.
    for (int fila : {5, 2, 9})
        QTest::mouseClick(wg, Qt::LeftButton, Qt::ControlModifier,
                          QPoint(30, fila * alto + alto / 2));
    const auto cambios = v->de(WM_COMMAND, 1);
    ASSERT_EQ(cambios.size(), 3u);
    EXPECT_EQ(cambios.back().valor, 9);
    // The first selected element is 5, the first row clicked, not the lowest: selection keeps
    // click order.
    EXPECT_EQ(*v->lista_de(501)->elemento<std::int32_t>(0), 5);

    // End moves to the last row, and the list scrolls so that the first visible row is above 9900.
    QTest::keyClick(wg, Qt::Key_End);
    procesa_pendientes();
    EXPECT_EQ(grande->actual(), 9999);
    EXPECT_GT(grande->primera(), 9900);

    // Drag rows 1 and 2 of the small list onto the big one.
    pequena->pon_zona(60, 0);
    QWidget* wp = w_de(*v, 502);
    const int ap = pequena->alto_fila();
    // A click on row 1, then a Shift click on row 2, selects both rows.
    QTest::mouseClick(wp, Qt::LeftButton, Qt::NoModifier, QPoint(80, ap + ap / 2));
    QTest::mouseClick(wp, Qt::LeftButton, Qt::ShiftModifier, QPoint(80, 2 * ap + ap / 2));
    v->avisos.clear();
    QTest::mousePress(wp, Qt::LeftButton, Qt::NoModifier, QPoint(10, ap + ap / 2));
    // A point on row 3 of the big list is mapped through the shared window into the small list's
    // coordinates, because the drag events are sent to the small list.
    const QPoint sobre_grande =
        wp->mapFrom(wp->window(), wg->mapTo(wg->window(), QPoint(40, 3 * alto)));
    QTest::mouseMove(wp, sobre_grande);
    QTest::mouseRelease(wp, Qt::LeftButton, Qt::NoModifier, sobre_grande);
    // Only codes from 512 upward are kept. They arrive as 513, 512, 514, and 514 names the target
    // list, the dragged rows and the row under the drop.
    std::vector<int> codigos;
    for (const Caviso& a : v->avisos)
        if (a.mensaje == WM_COMMAND && a.codigo >= 512)
            codigos.push_back(a.codigo);
    EXPECT_EQ(codigos, (std::vector<int>{513, 512, 514}));
    const auto soltadas = v->de(WM_COMMAND, 514);
    ASSERT_EQ(soltadas.size(), 1u);
    EXPECT_EQ(soltadas[0].id, 501);
    EXPECT_EQ(soltadas[0].lista, (std::vector<std::int32_t>{1, 2}));
    // Three rows below the first visible one, which matches the drop point at y = 3 rows.
    EXPECT_EQ(soltadas[0].valor, grande->primera() + 3);
}

TEST(controles, SplitterComboAndScrollBarAnswerAndTheDialogLooksRight)
{
    auto v = crea_dialogo();
    ASSERT_TRUE(v);
    EXPECT_STREQ(clista_de(v->busca_id(510))->codigo(), "02");
    EXPECT_EQ(v->lee_marca_id(510), 1);
    v->pon_marca_id(520, 95);
    // The scroll bar reads back 90 after 95 is set.
    EXPECT_EQ(v->lee_marca_id(520), 90);
    auto* d = dynamic_cast<venD*>(v->busca_id(650));
    ASSERT_NE(d, nullptr);
    // The splitter position is saved at once under its venD key.
    v->pon_marca_id(650, 6000);
    procesa_pendientes();
    EXPECT_EQ(inilee_entero("venD", "prueba_controles.1.100.600.650", 0), 6000);
    EXPECT_GT(v->busca_id(700)->m_ancho, v->busca_id(710)->m_ancho);

    clista_de(v->busca_id(501))->pon_actual(3);
    procesa_pendientes();
    // An empty result means the capture matched the reference image within the 0.02 tolerance.
    const std::string r = compara_con_referencia(captura(v->m_hwnd), "controles.png", 0.02);
    EXPECT_TRUE(r.empty()) << r;
}

TEST(controles, ComboOffersEveryKeyToItsOwnerFirst)
{
    auto v = crea_dialogo();
    ASSERT_TRUE(v);
    auto* combo = dynamic_cast<Ccombo*>(v->busca_id(510));
    ASSERT_NE(combo, nullptr);
    combo->m_combo->setFocus();
    procesa_pendientes();
    v->teclas.clear();
    // The combo starts on row 1. It is still on row 1 after Down, which shows that the owner used
    // the key. On the second Down it moves to 2.
    v->respuesta_tecla = 0; // the owner takes the key
    QTest::keyClick(combo->m_combo, Qt::Key_Down);
    EXPECT_EQ(combo->actual(), 1);
    EXPECT_EQ(v->teclas, (std::vector<int>{VK_DOWN}));
    v->respuesta_tecla = 1; // the owner lets it through
    QTest::keyClick(combo->m_combo, Qt::Key_Down);
    EXPECT_EQ(combo->actual(), 2);
    EXPECT_EQ(v->teclas, (std::vector<int>{VK_DOWN, VK_DOWN}));
}

TEST(controles, ListRowsOfTheirOwnHeights)
{
    auto v = crea_dialogo();
    ASSERT_TRUE(v);
    auto* l = dynamic_cast<Clistado*>(v->busca_id(501));
    ASSERT_NE(l, nullptr);
    const int d = l->alto_fila();
    // Every third row is 40 pixels high; 0 leaves the others at the default.
    v->alto_variable = [](int fila) { return fila % 3 == 0 ? 40 : 0; };
    ASSERT_EQ(l->pon_modo(2), 0);
    EXPECT_TRUE(l->modo());
    const struct {
        int y;
        std::int32_t fila;
    } puntos[] = {{0, 0}, {39, 0}, {40, 1}, {40 + d, 2}, {40 + 2 * d, 3}, {79 + 2 * d, 3},
                  {80 + 2 * d, 4}};
    for (const auto& p : puntos)
        EXPECT_EQ(l->fila_en(10, p.y), p.fila) << p.y;
    EXPECT_EQ(l->y_de_fila(4), 80 + 2 * d);
    // The current row brought into view ends inside the list.
    l->pon_actual(60, 1);
    procesa_pendientes();
    const int fondo = l->y_de_fila(60) + l->alto_de(60);
    EXPECT_LE(fondo, rect_cliente(l->m_hwnd).alto);
    EXPECT_GT(fondo + l->alto_de(l->primera() - 1), rect_cliente(l->m_hwnd).alto);
    // The owner hears of the mouse first.
    QWidget* wl = w_de(*v, 501);
    v->movimientos = 0;
    QTest::mouseMove(wl, QPoint(30, 20));
    procesa_pendientes();
    EXPECT_GT(v->movimientos, 0);
    // When set, this variable names a folder where the captures are saved.
    const char* capturas = std::getenv("CUBREL_CAPTURAS");
    if (capturas)
        captura(v->m_hwnd).save(QString(capturas) + "/filas_variables.png");
    // Back to rows of one height.
    ASSERT_EQ(l->pon_modo(0), 0);
    // With one row height again, y 40 falls 40 / d rows below the first visible row.
    EXPECT_EQ(l->fila_en(10, 40), l->primera() + 40 / d);
}

TEST(controles, HeaderFlatLookPopupIconsAndTheProgramsOwnPointers)
{
    auto v = crea_dialogo();
    ASSERT_TRUE(v);
    auto* h = dynamic_cast<venH*>(v->busca_id(500));
    ASSERT_NE(h, nullptr);
    QWidget* wh = w_de(*v, 500);
    const char* capturas = std::getenv("CUBREL_CAPTURAS");

    // The flat look of a theme and the raised cells of the classic one.
    const std::int32_t antes = estilo_actual().numero;
    const QPoint celda(centro_columna(h, 1).x(), 2);
    carga_estilo_visual(8);
    invalida_ventana(h->m_hwnd);
    procesa_pendientes();
    QImage plano = wh->grab().toImage();
    if (capturas)
        plano.save(QString(capturas) + "/cabecera_plana.png");
    const QColor fondo = qcolor(valor_estilo_nombre("botheader.n_fondo1gra1"));
    const QColor arriba = plano.pixelColor(celda);
    // Compares the sum of the three channel differences, 24 at most, against the theme's header
    // background.
    EXPECT_LE(std::abs(arriba.red() - fondo.red()) + std::abs(arriba.green() - fondo.green()) +
                  std::abs(arriba.blue() - fondo.blue()),
              24)
        << arriba.name().toStdString() << " " << fondo.name().toStdString();
    carga_estilo_visual(0);
    invalida_ventana(h->m_hwnd);
    procesa_pendientes();
    QImage clasico = wh->grab().toImage();
    if (capturas)
        clasico.save(QString(capturas) + "/cabecera_clasica.png");
    // With the classic style, the top pixel row of a cell is white.
    EXPECT_EQ(clasico.pixelColor(QPoint(celda.x(), 0)), QColor(255, 255, 255));
    carga_estilo_visual(antes);

    // The popup's entries carry their icons.
    std::vector<int> con_icono;
    // The timer fires while the popup from the right click below is up. It keeps the data ids of
    // the actions that have icons, then closes the menu so the click returns.
    QTimer::singleShot(200, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (capturas)
            menu->grab().save(QString(capturas) + "/cabecera_menu.png");
        for (QAction* a : menu->actions())
            if (!a->icon().isNull())
                con_icono.push_back(a->data().toInt());
        menu->close();
    });
    QTest::mouseClick(wh, Qt::RightButton, Qt::NoModifier, centro_columna(h, 1));
    procesa_pendientes();
    EXPECT_EQ(con_icono, (std::vector<int>{25000, 25001, 25025}));

    // The border of a column and the splitter show the program's own pointers.
    QTest::mouseMove(wh, QPoint(h->columna(1).der - 1, 10));
    procesa_pendientes();
    EXPECT_EQ(wh->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(wh->cursor().pixmap().toImage(), cursor_recurso("CABECERA.CUR").pixmap().toImage());
    QWidget* divisor = w_de(*v, 650);
    EXPECT_EQ(divisor->cursor().pixmap().toImage(), cursor_recurso("SPLITH").pixmap().toImage());
}
