#include "framework/drawing/pinta/vista.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/drawing/pinta/transdc.h"
#include "framework/drawing/tests/datos_prueba.h"
#include "framework/graphics/mapa.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

QImage pinta_dibujo(Cdibujo& d, int ancho, int alto)
{
    Cdibdc dc;
    EXPECT_EQ(dc.bitmap(ancho, alto, false, 96), 0);
    EXPECT_EQ(dibuja(d, dc, d.rec, Crec(0, 0, ancho, alto)), 0);
    return imagen_mapa(dc.mapa)->copy();
}

QRgb centro(const QImage& i, int x, int y)
{
    return i.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(Vista, LevelTable)
{
    EXPECT_EQ(nivel_escala(0.5), 0);
    EXPECT_EQ(nivel_escala(1), 1);
    EXPECT_EQ(nivel_escala(2499), 9);
    EXPECT_EQ(nivel_escala(50000000), 23);
}

// A view needs painting until it has seen the same level and size twice; a zoom (another
// level) or another size asks again.
TEST(Vista, NeedsPaintingOnlyWhenLevelOrSizeChanged)
{
    Cdibujo d;
    Cvista v(&d);
    v.dispositivo = Crec(0, 0, 400, 300);
    v.visible = {0, 0, 100000, 75000};
    v.calcula_nivel();
    EXPECT_EQ(v.necesita_pintar(400, 300), 1); // first look
    EXPECT_EQ(v.necesita_pintar(400, 300), 0);
    EXPECT_EQ(v.necesita_pintar(401, 300), 1);
    EXPECT_EQ(v.necesita_pintar(401, 300), 0);
    v.visible = {0, 0, 100000000, 75000000}; // zoomed far out: another level
    EXPECT_EQ(v.necesita_pintar(401, 300), 1);
    v.calcula_nivel();
    EXPECT_EQ(v.necesita_pintar(401, 300), 0);
}

TEST(Vista, FixtureDrawingMatchesItsReference)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0) << ultimo_error;
    compara_con_png(pinta_dibujo(d, 400, 300), "actual.png");
}

// A text in a turned box follows its baseline, above it.
TEST(Vista, TurnedTextMatchesItsReference)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("giro.vek").c_str(), nullptr, nullptr), 0) << ultimo_error;
    compara_con_png(pinta_dibujo(d, 400, 220), "giro.png");
}

TEST(Vista, EmptyOrInactiveDrawingPaintsOnlyThePaper)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0);
    for (Centrada& e : d.orden_capas.l)
        e.inactiva = 1;
    QImage i = pinta_dibujo(d, 200, 150);
    const QRgb papel = centro(i, 100, 75);
    EXPECT_EQ(papel, 0xFFFFFFu);      // mfon 1: white paper
    for (int y = 25; y < 125; y += 7) // the paper: the drawing's extent fitted in the picture
        for (int x = 0; x < i.width(); x += 7)
            ASSERT_EQ(centro(i, x, y), papel) << x << "," << y;
}

// A block that references itself through another must be drawn without recursing forever.
TEST(Vista, CyclicBlocksAreDrawnOnce)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("ciclo.vek").c_str(), nullptr, nullptr), 0);
    QImage i = pinta_dibujo(d, 100, 100);
    EXPECT_FALSE(i.isNull());
}

TEST(Vista, WritesAPng)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0);
    std::string f = ::testing::TempDir() + "vista.png";
    ASSERT_EQ(graba_png(d, 320, f.c_str()), 0) << ultimo_error;
    QImage i(QString::fromStdString(f));
    EXPECT_EQ(i.width(), 320);
    EXPECT_EQ(graba_png(d, 0, f.c_str()), -1);
}

TEST(Vista, DragFeedbackFollowsThePointer)
{
    Cdibujo d;
    Centidad e;
    ASSERT_EQ(e.crea('L', 0, 1, 0, {{10, 10}, {90, 10}, {90, 30}}, nullptr), 0);
    d.seleccion.push_back(e);
    Cdibdc dc;
    ASSERT_EQ(dc.bitmap(100, 100, false, 96), 0);
    dc.hdc->FillRect(Crec(0, 0, 100, 100), Cbrocha_dc{{BS_SOLID, RGB(255, 255, 255), 0}, {}});
    Cvista v(&d);
    v.dc = &dc;
    v.dispositivo = Crec(0, 0, 100, 100);
    v.visible = {0, 0, 100, 100};
    v.mapea_dibujo();
    EXPECT_EQ(refina_arrastre(3, true, false), 4);
    EXPECT_EQ(refina_arrastre(5, false, true), 7);
    dibuja_arrastre(d, v, dc, 3, {}, {0, 0}, {0, 50}); // moved up by 50
    const QImage& i = *imagen_mapa(dc.mapa);
    EXPECT_NE(i.pixel(50, 40) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(i.pixel(50, 90) & 0xFFFFFF, 0xFFFFFFu);     // not at the old place
    dibuja_arrastre(d, v, dc, 6, {}, {90, 30}, {50, 80}); // vertex to the pointer
    EXPECT_NE(i.pixel(70, 45) & 0xFFFFFF, 0xFFFFFFu);
}

// Fills need mbro; a geometry outside the display level is not drawn.
TEST(Vista, SettingsAndLevelsDecideWhatIsDrawn)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0);
    // 400 x 300 shows x 0 to 20,000 and y -3,000 to 12,000: the circle's centre (16000, 3000) is
    // pixel (320, 180).
    QImage con = pinta_dibujo(d, 400, 300);
    EXPECT_EQ(centro(con, 320, 180), 0xFFC8C8u); // filled pink
    d.mbro = 0;
    QImage sin = pinta_dibujo(d, 400, 300);
    EXPECT_EQ(centro(sin, 320, 180), 0xFFFFFFu);
    d.mbro = 1;
    // The rectangle of MUROS (its top edge at pixel row 40) only below level 5.
    EXPECT_NE(centro(con, 300, 40), 0xFFFFFFu);
    d.capl[0].geol[0].emax = 5;
    d.calcula();
    QImage fuera = pinta_dibujo(d, 400, 300);
    EXPECT_EQ(centro(fuera, 300, 40), 0xFFFFFFu);
    d.todo = 1; // show-all ignores the levels
    EXPECT_NE(centro(pinta_dibujo(d, 400, 300), 300, 40), 0xFFFFFFu);
}

// The transform of a context follows its drawing mapping (y up, 10 units a pixel).
TEST(Vista, TransformOfAContextFollowsItsMapping)
{
    Cdibujo d;
    Cdibdc dc;
    ASSERT_EQ(dc.bitmap(100, 100, false, 96), 0);
    Cvista v(&d);
    v.dc = &dc;
    v.dispositivo = Crec(0, 0, 100, 100);
    v.visible = {0, 0, 1000, 1000};
    v.mapea_dibujo();
    const Ctransforma t = transforma_contexto(dc);
    EXPECT_FALSE(t.solo_traslacion);
    for (Cpunto p : {Cpunto{0, 0}, Cpunto{1000, 1000}, Cpunto{250, 700}}) {
        const QPointF q = dc.hdc->LPtoDP(QPointF(p.x, p.y));
        const Cpunto r = t.aplica(p);
        EXPECT_EQ(r.x, std::lround(q.x()));
        EXPECT_EQ(r.y, std::lround(q.y()));
    }
    EXPECT_EQ(t.aplica({0, 0}).y, 100);
    EXPECT_TRUE(transforma_contexto(Cdibdc()).m11 == 1);
}
