/*
 * Tests the plane geometry helpers on point arrays and vectors, most of them on CUADRADO, a 10 by
 * 10 square listed from the origin. The cases cover measures, containment and crossing,
 * nearest-vertex search, and edits of point lists. They also cover mapping a window onto a view,
 * plus numeric helpers for matrices, affine maps, regressions and running boxes.
 */
#include "framework/graphics/geoplano.h"

#include <cmath>

#include <gtest/gtest.h>

namespace
{

const Cpun CUADRADO[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

} // namespace

TEST(Geoplano, AreaYLongitud)
{
    // The area's sign follows the order of the points: the square as listed gives -100, and the
    // reverse order gives +100.
    EXPECT_DOUBLE_EQ(area_puntos(CUADRADO, 4), -100);
    Cpun inverso[4] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_DOUBLE_EQ(area_puntos(inverso, 4), 100);
    EXPECT_DOUBLE_EQ(longitud_puntos(CUADRADO, 4), 30);
    // A positive count measures an open line, 3 sides or 30. A negative count closes it, 4 sides
    // or 40.
    EXPECT_DOUBLE_EQ(longitud_puntos(CUADRADO, -4), 40);
    EXPECT_DOUBLE_EQ(longitud_puntos(CUADRADO, 0), 0);
    Crec c = caja_puntos(CUADRADO, -4);
    EXPECT_EQ(c.der, 10);
    EXPECT_EQ(caja_puntos(CUADRADO, 0).der, 0);
}

TEST(Geoplano, PuntoADistancia)
{
    struct Caso {
        double d;
        Cpun r;
    };
    // With 3 points the legs are 10 and 10. A distance of 15 falls 5 along the second leg, at (10,
    // 5). A distance of 35 runs 25 down that leg's line, to (10, 25).
    constexpr Caso CASOS[] = {{0, {0, 0}}, {5, {5, 0}}, {15, {10, 5}}, {35, {10, 25}}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.d);
        Cpun p = punto_a_distancia(CUADRADO, 3, c.d); // beyond the end continues the last leg
        EXPECT_EQ(p.x, c.r.x);
        EXPECT_EQ(p.y, c.r.y);
    }
}

TEST(Geoplano, Centroides)
{
    Cpun c = centroide_puntos(CUADRADO, 4);
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 5);
    const Cpun linea[] = {{0, 0}, {10, 0}}; // encloses nothing: the vertex mean
    c = centroide_puntos(linea, 2);
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 0);
    // An L shape whose centroid lies outside it: the label point must lie inside.
    const Cpun ele[] = {{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 100}, {0, 100}};
    Cpun i = punto_interior(ele, 6);
    EXPECT_EQ(dentro_poligono(ele, 6, i, 0), 1) << i.x << "," << i.y;
}

TEST(Geoplano, DentroPoligono)
{
    struct Caso {
        const char* id;
        Cpun q;
        int r;
    };
    // The last argument is what a point on an edge or vertex returns, so 7 sets those cases apart
    // from 1 inside and 0 outside.
    constexpr Caso CASOS[] = {
        {"dentro", {5, 5}, 1},  {"fuera de la caja", {20, 5}, 0},          {"borde", {10, 5}, 7},
        {"vertice", {0, 0}, 7}, {"a la altura de un vertice", {5, 10}, 7}, // on the top edge
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dentro_poligono(CUADRADO, 4, c.q, 7), c.r);
    }
    // A diamond: the ray from (1, 0) passes through the vertex (4, 0) and retries.
    const Cpun rombo[] = {{0, -4}, {4, 0}, {0, 4}, {-4, 0}};
    EXPECT_EQ(dentro_poligono(rombo, 4, {1, 0}, 7), 1);
    // (3, 3) lies outside because 3 + 3 exceeds the diamond's half-diagonal of 4.
    EXPECT_EQ(dentro_poligono(rombo, 4, {3, 3}, 7), 0);
}

TEST(Geoplano, PoligonoCruzaCaja)
{
    EXPECT_EQ(poligono_cruza_caja(CUADRADO, 4, Crec(2, 2, 3, 3), 1), 1);     // box inside
    EXPECT_EQ(poligono_cruza_caja(CUADRADO, 4, Crec(-5, -5, 20, 20), 1), 1); // around it
    EXPECT_EQ(poligono_cruza_caja(CUADRADO, 4, Crec(20, 20, 30, 30), 1), 0);
    // A thin band crossing the box with no vertex inside either one.
    const Cpun banda[] = {{-100, 4}, {100, 4}, {100, 6}, {-100, 6}};
    EXPECT_EQ(poligono_cruza_caja(banda, 4, Crec(0, 0, 10, 10), 1), 1);
}

TEST(Geoplano, MasCercano)
{
    // Vertices count from 1, and 0 means none. (9, 1) is nearest the second vertex, (10, 0); with
    // mejor at 0.5, no vertex is within that limit.
    EXPECT_EQ(mas_cercano(CUADRADO, 4, {9, 1}, 0, nullptr), 2);
    double mejor = 0.5;
    EXPECT_EQ(mas_cercano(CUADRADO, 4, {9, 1}, 0, &mejor), 0); // nothing nearer than 0.5
    mejor = 1e9;
    // With the fourth argument at 1, segments are measured too. (4, 11) drops onto the edge from
    // (10, 10) to (0, 10) at distance 1, which is written back to mejor.
    EXPECT_EQ(mas_cercano(CUADRADO, 4, {4, 11}, 1, &mejor), 4); // foot on segment 3-4, nearer end 4
    EXPECT_DOUBLE_EQ(mejor, 1);
}

TEST(Geoplano, SegmentosYListas)
{
    Cpun a{0, 0}, b{100, 0};
    // A trim of 50 takes 25 off each end. A trim equal to the whole length, 100, leaves the
    // segment as it was.
    recorta_segmento(a, b, 50);
    EXPECT_EQ(a.x, 25);
    EXPECT_EQ(b.x, 75);
    a = {0, 0}, b = {100, 0};
    recorta_segmento(a, b, 100);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(b.x, 100);

    std::vector<Cpun> l;
    contorno_segmento(l, {0, 0}, {10, 0}, 2, 3);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].x, -2);
    EXPECT_EQ(l[0].y, 3);
    EXPECT_EQ(l[2].x, 12);
    EXPECT_EQ(l[2].y, -3);

    std::vector<Cpun> p{{0, 0}, {5, 5}, {50, 50}, {6, 6}, {7, 7}, {8, 8}};
    limpia_fuera(p, Crec(0, 0, 10, 10));
    ASSERT_EQ(p.size(), 3u); // (50, 50) and both neighbours go
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[1].x, 7);
    EXPECT_EQ(p[2].x, 8);

    std::vector<Cpun> orden;
    // pon_punto returns 0 when it adds a point and 1 when an existing point lies within the
    // tolerance. quita_punto returns 0 when it removes one, so the second call finds (5, 5)
    // already gone.
    EXPECT_EQ(pon_punto(orden, {5, 5}, 1), 0);
    EXPECT_EQ(pon_punto(orden, {1, 1}, 1), 0);
    EXPECT_EQ(pon_punto(orden, {5, 6}, 1), 1); // within the tolerance
    EXPECT_EQ(busca_punto(orden, {1, 1}, 1), 0);
    EXPECT_EQ(quita_punto(orden, {6, 5}, 1), 0);
    EXPECT_EQ(quita_punto(orden, {6, 5}, 1), 1);

    std::vector<Cpun> m = combina_lineas({{0, 0}, {10, 0}, {20, 0}}, {{0, 10}, {20, 10}});
    ASSERT_EQ(m.size(), 3u);
    // The middle point lies halfway between the two lines, at 5.
    EXPECT_EQ(m[1].y, 5);
}

TEST(Geoplano, PuntosEnVista)
{
    // Window 0..100 both ways onto a view 0..10 with y flipped; the run far to the right
    // keeps only its ends.
    const Cpun p[] = {{0, 0}, {200, 0}, {300, 0}, {400, 0}, {100, 100}};
    // Each axis scales by 10 and y is flipped. So (0, 0) maps to y 10, (200, 0) to x 20, (400, 0)
    // to x 40 and (100, 100) to y 0, while (300, 0) between them is dropped.
    std::vector<Cpun> v = puntos_en_vista(p, 5, Crec(0, 0, 100, 100), Crec(0, 10, 10, 0), true);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].y, 10);
    EXPECT_EQ(v[1].x, 20);
    EXPECT_EQ(v[2].x, 40);
    EXPECT_EQ(v[3].y, 0);
}

TEST(Geoplano, DoblesYRegresiones)
{
    const double m[9] = {2, 0, 0, 0, 3, 0, 1, 1, 4};
    // The matrix is lower triangular, so its determinant is 2 × 3 × 4. The transpose moves m[6] to
    // t[2].
    EXPECT_DOUBLE_EQ(matriz_determinante(m), 24);
    double t[9];
    matriz_traspuesta(m, t);
    EXPECT_DOUBLE_EQ(t[2], 1);
    double sx, sy;
    const double af[6] = {1, 0, 5, 0, 2, -1};
    // The map gives x = 1·3 + 0·4 + 5 = 8 and y = 0·3 + 2·4 − 1 = 7.
    aplica_afin(af, 3, 4, sx, sy);
    EXPECT_DOUBLE_EQ(sx, 8);
    EXPECT_DOUBLE_EQ(sy, 7);
    EXPECT_DOUBLE_EQ(distancia_recta2({0, 0}, {10, 0}, {5, 3}), 9);

    const Cpund p[] = {{1, 3}, {2, 5}, {3, 7}, {4, 9}};
    Cregresion r;
    // The points lie on y = 1 + 2x, so the fit is exact with r2 of 1. For the power fit, a comes
    // out as ln 2, and one point alone returns 1.
    ASSERT_EQ(regresion_lineal(p, 4, r), 0);
    EXPECT_NEAR(r.a, 1, 1e-12);
    EXPECT_NEAR(r.b, 2, 1e-12);
    EXPECT_NEAR(r.r2, 1, 1e-12);
    const Cpund q[] = {{1, 2}, {2, 8}, {3, 18}}; // y = 2 x²
    ASSERT_EQ(regresion_potencial(q, 3, r), 0);
    EXPECT_NEAR(r.b, 2, 1e-12);
    EXPECT_NEAR(std::exp(r.a), 2, 1e-12);
    Cregresion sin;
    EXPECT_EQ(regresion_lineal(p, 1, sin), 1);

    Cacumulado c;
    acumula_caja(c, 3, 4);
    acumula_caja(c, -1, 9);
    EXPECT_EQ(c.numero, 2);
    EXPECT_DOUBLE_EQ(c.caja.x1, -1);
    EXPECT_DOUBLE_EQ(c.caja.y1, 4);
}
