/*
 * Tests for the double-precision geometry routines: arcs from a bulge factor, intersections, feet
 * and distances on lines and segments, operations on point lists, matrix application with
 * saturation, and the joining of polyline ends. As these tests expect, most routines return 0 for
 * a result inside the segment, 1 for one found outside or beyond it, and -1 for degenerate input.
 */
#include "framework/drawing/vekgeod.h"

#include <gtest/gtest.h>

#include "framework/drawing/transforma.h"

TEST(Vekgeod, BulgeArcs)
{
    Carcod a;
    // A bulge of 1 between (0,0) and (2,0) is a half circle of radius 1 centred at (1,0), so its
    // box runs from (0,-1) to (2,1).
    ASSERT_EQ(arco_por_bulge(0, 0, 2, 0, 1, a), 0);
    EXPECT_NEAR(a.x1, 0, 1e-9);
    EXPECT_NEAR(a.y1, -1, 1e-9);
    EXPECT_NEAR(a.x2, 2, 1e-9);
    EXPECT_NEAR(a.y2, 1, 1e-9);
    EXPECT_NEAR(a.xa, 0, 1e-9); // angle 180
    EXPECT_NEAR(a.xb, 2, 1e-9); // angle 0
    Carcod b;
    // A negative bulge turns the other way, so the start and end angles swap.
    ASSERT_EQ(arco_por_bulge(0, 0, 2, 0, -1, b), 0);
    EXPECT_NEAR(b.xa, 2, 1e-9);
    EXPECT_NEAR(b.xb, 0, 1e-9);
    Carcod c{1, 2, 3, 4, 5, 6, 7, 8};
    // A zero bulge or coincident ends give -1, and the arc keeps its earlier values.
    EXPECT_EQ(arco_por_bulge(0, 0, 2, 0, 0, c), -1);
    EXPECT_EQ(arco_por_bulge(1, 1, 1, 1, 1, c), -1);
    EXPECT_EQ(c.x1, 1); // untouched
}

TEST(Vekgeod, LineRoutines)
{
    // On the line from (1,1) to (3,5), y = 3 is halfway along, so x = 2.
    EXPECT_DOUBLE_EQ(x_en_recta({1, 1}, {3, 5}, 3), 2);
    EXPECT_DOUBLE_EQ(x_en_recta({4, 1}, {4, 9}, 123), 4);
    // A vertical line has no single y for a given x, so y_en_recta returns TECHO_FLOTANTE.
    EXPECT_EQ(y_en_recta({4, 1}, {4, 9}, 1), TECHO_FLOTANTE);
    Cpuntod r;
    // Parallel lines give -1, with both coordinates set to the largest finite float.
    EXPECT_EQ(corte_lineas({0, 0}, {1, 1}, {0, 1}, {1, 2}, r), -1);
    EXPECT_EQ(r.x, 3.4028234663852886e38);
    EXPECT_EQ(r.y, 3.4028234663852886e38);
    EXPECT_EQ(corte_segmentos({0, 0}, {2, 2}, {0, 2}, {2, 0}, r), 0);
    EXPECT_DOUBLE_EQ(r.x, 1);
    // The lines meet at (2,2), beyond the end (1,1) of the first segment, so the status is 1.
    EXPECT_EQ(corte_segmentos({0, 0}, {1, 1}, {0, 4}, {4, 0}, r), 1);
    Cpuntod f = pie_perpendicular({0, 0}, {10, 0}, {3, 5});
    EXPECT_DOUBLE_EQ(f.x, 3);
    EXPECT_DOUBLE_EQ(f.y, 0);
    EXPECT_EQ(pie_en_segmento({0, 0}, {10, 0}, {12, 5}, f), 1);
    double d2;
    // The foot (12,0) lies past the end (10,0), so the squared distance is taken to that end: 2*2
    // + 1*1 = 5.
    EXPECT_EQ(distancia_segmento2({0, 0}, {10, 0}, {12, 1}, d2), 1);
    EXPECT_DOUBLE_EQ(d2, 5);
    double y;
    // x = 20 lies beyond the segment, so the status is 1, but y is still extrapolated along the
    // line.
    EXPECT_EQ(y_en_segmento({0, 0}, {10, 10}, 20, y), 1);
    EXPECT_DOUBLE_EQ(y, 20);
    double x;
    EXPECT_EQ(x_en_segmento({0, 3}, {10, 3}, 3, x), -1);
    EXPECT_EQ(mayor_d({1, 1}, {1, 2}), 1);
    // 2 and 2.000001 count as equal under the tolerance.
    EXPECT_EQ(mayor_d({1, 2}, {1, 2.000001}), 0);
}

TEST(Vekgeod, PointLists)
{
    Cpuntosd anillo{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_EQ(quita_repetidos_d(anillo), 1);
    EXPECT_EQ(anillo.size(), 4u);
    EXPECT_DOUBLE_EQ(perimetro_puntos_d(anillo.data(), 4), 40);
    Cpuntod c = centroide_puntos_d(anillo.data(), 4);
    EXPECT_NEAR(c.x, 5, 1e-9);
    EXPECT_NEAR(c.y, 5, 1e-9);
    EXPECT_EQ(dentro_poligono_d(anillo.data(), 4, {5, 5}, 7, 0), 1);
    EXPECT_EQ(dentro_poligono_d(anillo.data(), 4, {15, 5}, 7, 0), 0);
    // A point on the boundary returns the value passed as the fourth argument, here 7.
    EXPECT_EQ(dentro_poligono_d(anillo.data(), 4, {0, 5}, 7, 0), 7);
    EXPECT_EQ(dentro_poligono_d(anillo.data(), 4, {5, 10}, 7, 0), 7);
    Cpuntod i = punto_interior_d(anillo.data(), 4);
    EXPECT_EQ(dentro_poligono_d(anillo.data(), 4, i, 0, 0), 1);
    // The first point went (it repeated the last): (0,10) (10,10) (10,0) (0,0).
    EXPECT_EQ(mas_cercano_d(anillo.data(), 4, {9, 9}, 0, nullptr), 2);
    // Mode 2 reaches the closing segment (0,0)-(0,10) at distance 1; its nearer end is 1.
    double mejor = 100;
    EXPECT_EQ(mas_cercano_d(anillo.data(), 4, {-1, 8}, 2, &mejor), 1);
    EXPECT_DOUBLE_EQ(mejor, 1);
    mejor = 100;
    EXPECT_EQ(mas_cercano_d(anillo.data(), 4, {-1, 8}, 0, &mejor), 1);
    EXPECT_DOUBLE_EQ(mejor, 5);
    Cpuntosd l{{-5, -5}, {-6, -6}, {-7, -7}, {5, 5}};
    limpia_fuera_d(l, 0, 0, 10, 10);
    EXPECT_EQ(l.size(), 3u); // (-6,-6) has both neighbours outside
}

TEST(Vekgeod, MatrixAndJoins)
{
    Cmatriz m;
    m.m[0] = 2.5;
    int32_t x, y;
    aplica_matriz(m, -1, 1e12, x, y);
    // 2.5 times -1 gives -2.5, which rounds away from zero. 1e12 saturates at the int32 maximum.
    EXPECT_EQ(x, -3); // -2.5 away from zero
    EXPECT_EQ(y, 2147483647);
    int16_t a, b;
    aplica_matriz_corto(m, 1e6, -1e6, a, b);
    // The short version saturates at 32767 and -32767.
    EXPECT_EQ(a, 32767);
    EXPECT_EQ(b, -32767);

    Cpoligonald p;
    p.lineas = {{{0, 0}, {1, 0}}, {{2, 0}, {1, 0.000001}}, {{5, 5}, {6, 6}}};
    // The end (1,0) of the first line and (1,0.000001) of the second meet within tolerance. They
    // merge into one line of three points, and the separate third line stays.
    ASSERT_EQ(p.une_extremos_d(0), 0);
    ASSERT_EQ(p.lineas.size(), 2u);
    EXPECT_EQ(p.lineas[0].size(), 3u);
}
