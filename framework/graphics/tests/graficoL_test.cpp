/*
 * Tests CgraficoL and CgraficoD, which map a data range with margins onto a window's client area,
 * keep a history of zooms and paint the background grid. Cventana_prueba stands in for the window.
 * It reports the client rectangle and zoom flag each test sets, keeps the last scroll bars it was
 * given, and counts owner draws.
 */
#include <gtest/gtest.h>

#include "framework/graphics/graficoD.h"
#include "framework/graphics/graficoL.h"

namespace
{

// A window of a given client size that counts what the painter asks of it.
class Cventana_prueba : public Cventana_grafico
{
public:
    Crec cliente() const override { return c; }
    bool zoom() const override { return con_zoom; }
    void barras(const Cbarras_grafico& g) override { ultimas = g; }
    int dibuja_dueno(bool) override
    {
        ++dibujos;
        return 0;
    }
    // This stays empty until a test sets it, which is how a window that has no size yet is tested.
    Crec c;
    bool con_zoom = true;
    Cbarras_grafico ultimas;
    int dibujos = 0;
};

} // namespace

TEST(CgraficoL, MarginsWidenTheRange)
{
    Cventana_prueba v;
    v.c = Crec(0, 0, 200, 100);
    CgraficoL g(&v);
    g.pon_rango(Crec(0, 0, 1000, 400), false, -1);
    // The default margin is 2 % of the larger side, 1000, so 20 units go on every side.
    EXPECT_EQ(g.rango_total().izq, -20); // 2 % of the larger side on each side
    EXPECT_EQ(g.rango_total().der, 1020);
    EXPECT_EQ(g.rango_total().sup, -20);
    EXPECT_EQ(g.rango_total().inf, 420);
    g.margenes(10, 5);
    g.pon_rango(Crec(0, 400, 1000, 0), false, -1); // y grows downwards
    // With margins 10 and 5, the visible range grows by 5 on y and the total range reaches 415.
    // The downward order of y is kept.
    EXPECT_EQ(g.rango().sup, 405);
    EXPECT_EQ(g.rango().inf, -5);
    EXPECT_EQ(g.rango_total().sup, 415);
}

TEST(CgraficoL, ZeroSizedRangeIsIgnoredAndFitWaitsForASize)
{
    Cventana_prueba v;
    CgraficoL g(&v);
    g.pon_rango(Crec(0, 0, 0, 50), false, -1);
    EXPECT_FALSE(g.hay_rango());
    // The fit waits while the client area is 0 by 0, and redimensiona applies it.
    g.pon_rango(Crec(0, 0, 100, 50), true, -1); // the window is still 0 x 0
    EXPECT_TRUE(g.hay_rango());
    EXPECT_EQ(g.visible().ancho(), 0);
    v.c = Crec(0, 0, 300, 150);
    g.redimensiona();
    EXPECT_GT(g.visible().ancho(), 0); // the pending fit took effect
    EXPECT_EQ(g.zona_cliente().der, 300);
}

TEST(CgraficoL, ConversionsRoundTripAndZoomBack)
{
    Cventana_prueba v;
    v.c = Crec(0, 0, 400, 400);
    CgraficoL g(&v);
    g.margenes(0, 0);
    g.pon_rango(Crec(0, 0, 1000, 1000), true, -1);
    EXPECT_EQ(g.x_pantalla(0), 0);
    EXPECT_EQ(g.x_pantalla(1000), 400);
    EXPECT_EQ(g.x_datos(200), 500);
    // Here 1000 units cover 400 pixels, which is 2.5 units a pixel, given as 2500.
    EXPECT_EQ(g.escala(), 2500); // 1000 units over 400 pixels
    g.pon_visible(Crec(0, 0, 500, 500), 0, false);
    EXPECT_EQ(g.historia(), 1u);
    // After zooming to 0..500, the 400 pixels hold 500 units, so 250 maps to 200.
    EXPECT_EQ(g.x_pantalla(250), 200);
    g.anterior();
    EXPECT_EQ(g.historia(), 0u);
    EXPECT_EQ(g.visible().der, 1000);
    g.pon_visible(Crec(100, 100, 300, 300), 0, true);
    // The zoom made with true was not pushed onto the history.
    g.anterior(); // empty history: the whole range again
    EXPECT_EQ(g.visible().ancho(), 1000);
    EXPECT_EQ(v.ultimas.pagina_h, 10000);
}

TEST(CgraficoL, WithoutZoomOneUnitPerPixelAndScrolling)
{
    Cventana_prueba v;
    v.c = Crec(0, 0, 100, 100);
    v.con_zoom = false;
    CgraficoL g(&v);
    g.margenes(0, 0);
    g.pon_rango(Crec(0, 0, 1000, 1000), false, 0);
    // Without zoom, the visible range is as wide as the client area: 100 units at one unit a
    // pixel.
    EXPECT_EQ(g.visible().ancho(), 100);
    EXPECT_EQ(g.x_pantalla(g.visible().izq + 10) - g.x_pantalla(g.visible().izq), 10);
    g.pon_visible(Crec(-500, 0, -400, 100), 0, false); // scrolled out: back inside
    EXPECT_EQ(g.visible().izq, 0);
    EXPECT_GT(v.ultimas.pagina_h, 900);
    EXPECT_LT(v.ultimas.pagina_h, 1100);
}

TEST(CgraficoL, GridLinesOfTheVisibleRange)
{
    Cventana_prueba v;
    v.c = Crec(0, 0, 500, 500);
    CgraficoL g(&v);
    g.margenes(0, 0);
    g.pon_rango(Crec(0, 0, 500, 500), true, -1);
    g.rejilla(100, 0);
    g.fondo_exterior = RGB(0, 0, 255);
    ASSERT_EQ(g.pinta_fondo(false), 0);
    EXPECT_EQ(v.dibujos, 1);
    HDC h = g.contexto()->hdc;
    EXPECT_EQ(h->GetPixel(50, 250), RGB(255, 255, 255)); // plot area
    // The grid line every 100 units shows at x 100 in the colour set in fondo_exterior.
    EXPECT_EQ(h->GetPixel(100, 250), RGB(0, 0, 255));    // grid line at x = 100
}

TEST(CgraficoD, MapsFromTheFullRangeAndLimitsTheGrid)
{
    Cventana_prueba v;
    v.c = Crec(0, 0, 500, 500);
    CgraficoD g(&v);
    g.margenes(0, 0);
    g.pon_rango(Crectd(0, 0, 500, 500), true, -1);
    EXPECT_EQ(g.decimales(), 3);
    EXPECT_EQ(g.x_pantalla(250.0), 250);
    EXPECT_DOUBLE_EQ(g.x_datos(100), 100);
    EXPECT_EQ(g.longitud_pantalla(10.0), 10);
    // The first 20 pixels of the row stay white, with no grid line among them.
    g.rejilla(1, 0); // 500 lines would be too many: none is drawn
    g.fondo_exterior = RGB(0, 0, 255);
    ASSERT_EQ(g.pinta_fondo(false), 0);
    HDC h = g.contexto()->hdc;
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(h->GetPixel(x, 250), RGB(255, 255, 255)) << x;
    g.pon_rango(Crectd(0, 0, 5000, 5000), false, -1);
    // The decimals follow the size of the range: 3 for 500 and 2 for 5000.
    EXPECT_EQ(g.decimales(), 2);
    g.pon_visible(Crectd(0, 0, 1000, 1000), 0, false);
    g.anterior();
    EXPECT_DOUBLE_EQ(g.visible().ancho(), g.rango_total().ancho());
}
