/*
 * Checks Cvistad, a view that maps a world window onto a device rectangle with y turned so world y
 * grows upward. The tests cover the mapping itself, the margins that ajusta adds to a range, the
 * zoom levels that amplia counts, and drawing bulge arcs and point lists in world coordinates into
 * a bitmap context.
 */
#include "framework/drawing/pinta/vistad.h"

#include <QImage>

#include <gtest/gtest.h>

#include "framework/graphics/mapa.h"

TEST(Cvistad, DirectWindowMapsWorldOntoDevice)
{
    Cvistad v;
    const double w[4] = {0, 0, 100, 50};
    ASSERT_EQ(v.pon_ventana(w, Crec(0, 0, 200, 100)), 0);
    struct Caso {
        double x, y;
        int dx, dy;
    };
    // Window 100 by 50 onto 200 by 100 pixels gives 2 pixels a unit on both axes, with world y 50
    // on row 0: (50, 25) goes to (100, 50).
    for (const Caso& c : {Caso{0, 50, 0, 0}, Caso{100, 0, 200, 100}, Caso{50, 25, 100, 50}}) {
        Cpun p = v.a_dispositivo(c.x, c.y);
        EXPECT_EQ(p.x, c.dx);
        EXPECT_EQ(p.y, c.dy);
    }
    // A device rectangle of zero width leaves no mapping, so pon_ventana reports an error.
    EXPECT_NE(v.pon_ventana(w, Crec(0, 0, 0, 100)), 0); // singular
}

TEST(Cvistad, MarginsAndZoomLevels)
{
    Cvistad v;
    v.proporcional = false;
    v.dispositivo = Crec(0, 0, 100, 100);
    v.rango[0] = 0, v.rango[1] = 0, v.rango[2] = 200, v.rango[3] = 100;
    // A negative margin is a percentage of the range width and a positive one is in units: 10 % of
    // 200 puts the left edge at -20, and 5 moves the right edge from 200 to 205.
    v.margenes[0] = -10; // 10 % of 200
    v.margenes[2] = 5;
    Crec r(10, 10, 20, 20);
    v.amplia(r);
    EXPECT_EQ(v.nivel, 0); // nothing before ajusta
    ASSERT_EQ(v.ajusta(), 0);
    EXPECT_DOUBLE_EQ(v.ventanas[0][0], -20);
    EXPECT_DOUBLE_EQ(v.ventanas[0][2], 205);
    // After five zoom steps the expected level is 4, so amplia does not add one level on every
    // call here.
    for (int i = 0; i < 5; ++i) {
        Crec z(10, 10, 90, 90);
        v.amplia(z);
    }
    EXPECT_EQ(v.nivel, 4);
    EXPECT_EQ(v.profundidad, 4);
}

TEST(Cvistad, DrawsArcsAndPolygonsInWorldCoordinates)
{
    Cdibdc dc;
    ASSERT_EQ(dc.bitmap(40, 40, true, 96), 0);
    dc.hdc->FillRect(Crec(0, 0, 40, 40), Cbrocha_dc{{BS_SOLID, RGB(255, 255, 255), 0}, {}});
    Cvistad v;
    const double w[4] = {0, 0, 4, 4};
    ASSERT_EQ(v.pon_ventana(w, Crec(0, 0, 40, 40)), 0);
    // A chord whose two ends are the same point gives no arc and -1.
    EXPECT_EQ(v.arco_bulge(dc, 1, 2, 1, 2, 1), -1); // straight: nothing drawn
    // The chord (0,2) to (4,2) with bulge 1 is a half circle of radius 2 about (2,2); at 10 pixels
    // a unit its lowest point, world y 0, falls on row 40.
    EXPECT_EQ(v.arco_bulge(dc, 0, 2, 4, 2, 1), 0);  // the lower half circle (counterclockwise)
    const QImage& img = *imagen_mapa(dc.mapa);
    auto tinta = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(tinta(15, 35, 25, 40)); // bottom of the circle
    EXPECT_FALSE(tinta(15, 0, 25, 15)); // the upper half is not drawn
    // The first points lie far left of the window, yet the call still has to succeed.
    Cpuntosd l{{-10, 1}, {-9, 1}, {-8, 1}, {1, 1}, {3, 1}};
    const double vent[4] = {0, 0, 4, 4};
    EXPECT_EQ(dibuja_en_vista_d(l.data(), 5, dc, vent, Crec(0, 0, 40, 40), true), 0);
}
