#include "framework/drawing/pinta/dxfpinta.h"

#include <QImage>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/drawing/tests/datos_prueba.h"
#include "framework/graphics/emf.h"
#include "framework/graphics/mapa.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/regini.h"

namespace
{

/// Pixels of exactly this colour in a render of the model space's extents.
int cuenta_color(const char* fixture, QRgb color)
{
    Cdxf d;
    EXPECT_EQ(d.lee_archivo(dato_prueba(fixture).c_str()), 0);
    d.calcula_extension(-1);
    const double v[4] = {d.xmin, d.ymin, d.xmax, d.ymax};
    Cdibdc dc;
    EXPECT_EQ(dc.bitmap(200, 200, false, 96), 0);
    dibuja_dxf(d, dc, v, Crec(10, 10, 190, 190), 0);
    const QImage& i = *imagen_mapa(dc.mapa);
    int n = 0;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            n += (i.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return n;
}

} // namespace

TEST(DxfPinta, ColoresPorBloqueYRellenos)
{
    // Lines BYBLOCK two inserts deep take the outer insert's red.
    EXPECT_GT(cuenta_color("dxf/bloques.dxf", qRgb(255, 0, 0)), 100);
    // The solid hatch on the blue layer is filled.
    EXPECT_GT(cuenta_color("dxf/varios.dxf", qRgb(0, 0, 255)), 200);
}

TEST(DxfPinta, MetarchivoDeUnDxf)
{
    Clis texto(1), bytes(1);
    ASSERT_EQ(arclee(dato_prueba("dxf/bloques.dxf").c_str(), texto), 0);
    ASSERT_EQ(dxf_a_emf(texto, bytes, -1, true), 0);
    ASSERT_GT(bytes.numero(), 100);
    Cemf e;
    EXPECT_EQ(e.lee_emf(bytes), 0);
    EXPECT_NE(e.metarchivo(), HENHMETAFILE());
}

// A solid hatch of one path keeps its arcs (a half disc from a bulge); two paths that meet
// end to end are joined into one outline.
TEST(DxfPinta, SombreadosConArcosYCaminosUnidos)
{
    auto pinta = [](const std::vector<Cdxfent>& caminos, const double v[4]) {
        Cdxf d;
        d.capl.assign(1, Cdxfcap());
        d.capl[0].nombre = "H";
        d.capl[0].color = 5;
        d.blol.assign(1, Cdxfblo());
        Cdxfent h;
        h.tip = DXF_HATCH;
        h.capa = 1;
        h.color = 5;
        h.nombre = "SOLID";
        h.bordes = caminos;
        d.blol[0].entl = {h};
        Cdibdc dc;
        EXPECT_EQ(dc.bitmap(120, 120, false, 96), 0);
        EXPECT_EQ(dibuja_dxf(d, dc, v, Crec(0, 0, 120, 120), 0), 0);
        const QImage& i = *imagen_mapa(dc.mapa);
        int n = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                n += (i.pixel(x, y) & 0xFFFFFF) == 0x0000FFu;
        return n;
    };
    auto camino = [](std::vector<std::array<double, 3>> puntos, bool cerrado) {
        Cdxfent p;
        p.tip = DXF_POLYLINE;
        p.flags = cerrado ? 1 : 0;
        for (const auto& q : puntos) {
            Cdxfver v;
            v.x = q[0], v.y = q[1], v.combado = q[2];
            p.ver.push_back(v);
        }
        return p;
    };
    // Half a disc of radius 50 over a 120-unit window: about 3900 pixels.
    const double v1[4] = {-10, -60, 110, 60};
    const int disco = pinta({camino({{0, 0, 1}, {100, 0, 0}}, true)}, v1);
    EXPECT_GT(disco, 3000);
    EXPECT_LT(disco, 4500);
    const double v2[4] = {-10, -10, 110, 110};
    const int cuadro = pinta({camino({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, false),
                              camino({{100, 100, 0}, {0, 100, 0}, {0, 0, 0}}, false)},
                             v2);
    EXPECT_GT(cuadro, 9000);
}

// A formatted text is placed by its attachment point: top left hangs from the insertion
// point, middle centre is centred on it.
TEST(DxfPinta, TextoMultipleSegunSuPuntoDeAnclaje)
{
    auto caja = [](int adjunto) {
        Cdxf d;
        d.capl.assign(1, Cdxfcap());
        d.capl[0].nombre = "T";
        d.capl[0].color = 1;
        d.blol.assign(1, Cdxfblo());
        Cdxfent t;
        t.tip = DXF_MTEXT;
        t.capa = 1;
        t.color = 1;
        t.x[0] = 50, t.y[0] = 50, t.alto = 10, t.jh = static_cast<uint8_t>(adjunto);
        t.texto = "ABCD";
        d.blol[0].entl = {t};
        Cdibdc dc;
        EXPECT_EQ(dc.bitmap(200, 200, false, 96), 0);
        const double v[4] = {0, 0, 100, 100};
        EXPECT_EQ(dibuja_dxf(d, dc, v, Crec(0, 0, 200, 200), 0), 0);
        const QImage& i = *imagen_mapa(dc.mapa);
        QRect r;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                if ((i.pixel(x, y) & 0xFFFFFF) == 0xFF0000u)
                    r = r.united(QRect(x, y, 1, 1));
        return r;
    };
    const QRect arriba = caja(1), centro = caja(5);
    ASSERT_FALSE(arriba.isEmpty());
    ASSERT_FALSE(centro.isEmpty());
    EXPECT_NEAR(arriba.left(), 100, 4);
    EXPECT_GE(arriba.top(), 100);
    EXPECT_NEAR(centro.center().x(), 100, 4);
    EXPECT_NEAR(centro.center().y(), 100, 8);
}

namespace
{

// estilos.dxf drawn 2 pixels a unit (x 0..100, y 0..125), the world's y up.
struct Cestilos {
    QImage imagen;
    explicit Cestilos(int fondo = 0)
    {
        Cdxf d;
        EXPECT_EQ(d.lee_archivo(dato_prueba("dxf/estilos.dxf").c_str()), 0);
        d.mfon = fondo;
        Cdibdc dc;
        EXPECT_EQ(dc.bitmap(200, 250, false, 96), 0);
        const double v[4] = {0, 0, 100, 125};
        EXPECT_EQ(dibuja_dxf(d, dc, v, Crec(0, 0, 200, 250), 0), 0);
        imagen = imagen_mapa(dc.mapa)->copy();
        imagen.save(QStringLiteral("dxf_estilos.png"));
    }
    QRgb en(double x, double y) const
    {
        return imagen.pixel(int(x * 2), int(250 - y * 2)) & 0xFFFFFF;
    }
    int cuenta(QRect r, QRgb c) const
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += (imagen.pixel(x, y) & 0xFFFFFF) == c;
        return n;
    }
};

} // namespace

// Pens take the line weight of the layer: 0.50 mm walls are 5 pixels wide, a 0.13 mm line 1.
TEST(DxfPinta, GrosoresDeLinea)
{
    const Cestilos e;
    // A column across the top wall (y = 60 is device row 130).
    EXPECT_GE(e.cuenta(QRect(100, 120, 1, 20), 0xFF0000), 4);
    // A column across the thin green line at y = 70 (device row 110).
    EXPECT_EQ(e.cuenta(QRect(100, 100, 1, 20), 0x00FF00), 1);
}

// ANSI31 draws its 45-degree lines inside the outline and around the island, not a fill.
TEST(DxfPinta, SombreadoConLineasDePatron)
{
    const Cestilos e;
    const QRect dentro(24, 154, 52, 52); // x 12..38, y 22..48: between outline and island
    const QRect isla(86, 174, 28, 32);   // x 43..57, y 22..38
    const int azul = e.cuenta(dentro, 0x0000FF);
    EXPECT_GT(azul, 52 * 52 / 20);
    EXPECT_LT(azul, 52 * 52 / 3);
    EXPECT_EQ(e.cuenta(isla, 0x0000FF), 0);
    // Across a row the lines come and go: about three lines 9 units apart, not a fill.
    int cambios = 0;
    for (int x = 24; x < 76; ++x)
        cambios += (e.imagen.pixel(x, 180) & 0xFFFFFF) != (e.imagen.pixel(x + 1, 180) & 0xFFFFFF);
    EXPECT_GE(cambios, 4);
    // The dashed ANSI33 hatch in magenta is drawn too.
    EXPECT_GT(e.cuenta(QRect(0, 0, 80, 60), 0xFF00FF), 100);
}

// A text in a style of width factor 2 runs about twice as long as the same text plain.
TEST(DxfPinta, TextoConEstiloYAncho)
{
    const Cestilos e;
    auto ancho = [&](int fila_sup, int fila_inf) {
        int izq = 1000, der = -1;
        for (int y = fila_sup; y <= fila_inf; ++y)
            for (int x = 0; x < e.imagen.width(); ++x)
                if ((e.imagen.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                    izq = std::min(izq, x), der = std::max(der, x);
        return der - izq;
    };
    const int ancha = ancho(250 - 2 * 82, 250 - 2 * 75), normal = ancho(250 - 2 * 92, 250 - 2 * 85);
    ASSERT_GT(normal, 20);
    // Not exactly 2: the plain text is in the default face, the styled one in the style's.
    EXPECT_GT(double(ancha) / normal, 1.6);
    EXPECT_LT(double(ancha) / normal, 2.8);
}

// Black and white mode: over a white background, with "dxf_byn" set, full colours darken.
TEST(DxfPinta, ModoBlancoYNegro)
{
    const Cestilos normal(1);
    EXPECT_GT(normal.cuenta(QRect(0, 200, 200, 50), 0xFF0000), 50);
    inigraba_entero("dxf", "byn", 1);
    const Cestilos byn(1);
    inigraba_entero("dxf", "byn", 0);
    EXPECT_EQ(byn.cuenta(QRect(0, 200, 200, 50), 0xFF0000), 0);
    EXPECT_GT(byn.cuenta(QRect(0, 200, 200, 50), 0xBF0000), 50);
}
