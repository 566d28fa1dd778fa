#include "framework/graphics/poligonos.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

Cpoligono anillo(std::initializer_list<Cpun> v)
{
    Cpoligono p;
    p.v = v;
    p.recalcula_caja();
    return p;
}

Cpoligonod anillo_d(std::initializer_list<Cpund> v)
{
    Cpoligonod p;
    p.v = v;
    p.recalcula_caja();
    return p;
}

std::string informe_texto(const Clistex& l)
{
    std::string r;
    for (int i = 0; i < l.numero(); ++i)
        r += std::string(l.texto(i)) + "|";
    return r;
}

} // namespace

// The clean-up of polygons: pairs that cancel, neighbours, identical rings, islands.
TEST(Poligonos, DepuraPoligonosCasos)
{
    struct Caso {
        const char* id;
        std::vector<Cpoligono> entrada;
        std::vector<size_t> vertices; // vertex counts of the polygons left
        const char* informe;
    };
    const Cpun A{0, 0}, B{10, 0}, C{10, 10}, D{0, 10}, E{20, 0}, F{20, 10};
    const Caso CASOS[] = {
        {"opuestos", {anillo({A, B, C, D}), anillo({D, C, B, A})}, {}, "1 Polígonos duplicados|"},
        {"lado comun",
         {anillo({A, B, C, D}), anillo({C, B, E, F})},
         {6},
         "1 Polígonos colindantes|"},
        {"mismo sentido", {anillo({A, B, C, D}), anillo({A, B, C, D})}, {4, 4}, ""},
        {"puente",
         {anillo({{0, 0},
                  {100, 0},
                  {100, 100},
                  {0, 100},
                  {0, 0},
                  {40, 40},
                  {40, 60},
                  {60, 60},
                  {60, 40},
                  {40, 40}})},
         {4, 4},
         "1 Islas|"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        Cpoligonos s;
        for (const auto& p : c.entrada)
            s.agrega(p);
        Clistex informe;
        ASSERT_EQ(s.depura_poligonos(informe), 0);
        std::vector<size_t> quedan;
        for (const auto& p : s.poligonos)
            quedan.push_back(p.v.size());
        EXPECT_EQ(quedan, c.vertices);
        EXPECT_EQ(informe_texto(informe), c.informe);
    }
}

TEST(Poligonos, SharedSideMergesIntoOneRingWithTheCornersOnce)
{
    Cpoligonos s;
    s.agrega(anillo({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    s.agrega(anillo({{10, 10}, {10, 0}, {20, 0}, {20, 10}}));
    Clistex informe;
    ASSERT_EQ(s.depura_poligonos(informe), 0);
    ASSERT_EQ(s.numero(), 1);
    std::string v;
    for (Cpun p : s.poligonos[0].v)
        v += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    EXPECT_EQ(v, "10,10 0,10 0,0 10,0 20,0 20,10 ");
    EXPECT_EQ(s.caja.der, 20);
}

TEST(Poligonos, IslandWithoutAreaIsDropped)
{
    Cpoligonos s;
    // The ring starts on the hole, three points on a line (no area), then crosses the bridge
    // to go round the outer square.
    s.agrega(anillo(
        {{40, 40}, {50, 40}, {60, 40}, {40, 40}, {0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}));
    Clistex informe;
    ASSERT_EQ(s.depura_poligonos(informe), 0);
    ASSERT_EQ(s.numero(), 1);
    EXPECT_EQ(s.poligonos[0].v.size(), 4u);
    EXPECT_EQ(informe_texto(informe), "1 Islas|");
}

TEST(Poligonos, DepuraPuntos)
{
    // Without sharing, a polygon smaller than the tolerance disappears as a polygon.
    Cpoligonos s;
    s.agrega(anillo({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    s.agrega(anillo({{0, 0}, {100, 0}, {100, 1}, {100, 2}, {100, 100}, {0, 100}}));
    Clistex informe;
    ASSERT_EQ(s.depura_puntos(2, informe, false), 0);
    ASSERT_EQ(s.numero(), 1);
    EXPECT_EQ(s.poligonos[0].v.size(), 5u); // (100, 1) had both neighbours within 2
    EXPECT_EQ(informe_texto(informe), "1 Puntos eliminados|1 Polígonos eliminados|");
}

TEST(Poligonos, VertexSharedByThreePolygonsStays)
{
    // (10, 5) lies on the common edge of three regions: it is never removed in shared mode.
    const Cpun v{10, 5};
    Cpoligonos s;
    s.agrega(anillo({{0, 0}, {10, 0}, {10, 4}, v, {10, 6}, {10, 10}, {0, 10}}));
    s.agrega(anillo({{10, 0}, {20, 0}, {20, 5}, v, {10, 4}}));
    s.agrega(anillo({v, {20, 5}, {20, 10}, {10, 10}, {10, 6}}));
    Clistex informe;
    ASSERT_EQ(s.depura_puntos(1.5, informe, true), 0);
    for (const auto& p : s.poligonos) {
        bool esta = false;
        for (Cpun q : p.v)
            esta = esta || (q.x == v.x && q.y == v.y);
        EXPECT_TRUE(esta);
    }
}

TEST(Poligonos, SharedVertexGoesFromBothPolygons)
{
    // (10, 5) lies between (10, 4) and (10, 6) in both rings: it goes from both.
    Cpoligonos s;
    s.agrega(anillo({{0, 0}, {10, 0}, {10, 4}, {10, 5}, {10, 6}, {10, 10}, {0, 10}}));
    s.agrega(anillo({{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 6}, {10, 5}, {10, 4}}));
    Clistex informe;
    ASSERT_EQ(s.depura_puntos(1.5, informe, true), 0);
    EXPECT_EQ(s.poligonos[0].v.size(), 6u);
    EXPECT_EQ(s.poligonos[1].v.size(), 6u);
    EXPECT_EQ(informe_texto(informe), "1 Puntos eliminados|");
}

TEST(Poligonos, DoubleSetVerticesWithinTheToleranceAreEqual)
{
    Cconjunto_poligonos s;
    s.agrega(anillo_d({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    s.agrega(anillo_d({{0.000001, 10}, {10, 10.000001}, {10, 0}, {0, 0}}));
    Clistex informe;
    ASSERT_EQ(s.depura_poligonos(informe), 0);
    EXPECT_EQ(s.numero(), 0);
    EXPECT_EQ(informe_texto(informe), "1 Polígonos duplicados|");
}

TEST(Poligonos, WriteAndReadBack)
{
    Cconjunto_poligonos s;
    s.agrega(anillo_d({{0, 0}, {10.5, 0}, {10, 10}}));
    s.agrega(anillo_d({}));
    s.recalcula_caja();
    Clis bytes(1);
    s.escribe(bytes);
    Cconjunto_poligonos t;
    int pos = 0;
    ASSERT_EQ(t.lee(bytes, pos), 0);
    EXPECT_EQ(pos, bytes.numero());
    ASSERT_EQ(t.numero(), 2);
    EXPECT_DOUBLE_EQ(t.poligonos[0].v[1].x, 10.5);
    EXPECT_DOUBLE_EQ(t.caja.x2, 10.5);

    // Cut short, or a count the bytes cannot hold: an error, never a huge allocation.
    for (int corte : {3, 10, bytes.numero() - 1}) {
        SCOPED_TRACE(corte);
        Clis corto(1);
        (void)corto.escribe(bytes.datos(), corte, -1);
        pos = 0;
        EXPECT_NE(t.lee(corto, pos), 0);
    }
    Clis falso(1);
    const int32_t cuentas[2] = {1, 0x7fffffff};
    (void)falso.escribe(cuentas, sizeof cuentas, -1);
    pos = 0;
    EXPECT_NE(t.lee(falso, pos), 0);
}

TEST(Poligonos, LabelPointLiesInTheWiderStripBesideTheHole)
{
    Cconjunto_poligonos s;
    s.agrega(anillo_d({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    s.agrega(anillo_d({{10, 30}, {40, 30}, {40, 70}, {10, 70}})); // hole nearer the left side
    s.recalcula_caja();
    const Cpund p = s.punto_interior(0);
    EXPECT_DOUBLE_EQ(p.x, 70); // middle of 40..100
    EXPECT_DOUBLE_EQ(p.y, 50);

    // A horizontal line through a vertex moves up by a thousandth of the width.
    Cconjunto_poligonos r;
    r.agrega(anillo_d({{0, 0}, {10, 0}, {10, 5}, {20, 5}, {20, 10}, {0, 10}}));
    r.recalcula_caja();
    EXPECT_DOUBLE_EQ(r.punto_interior(0).y, 5 + 0.02);
}

TEST(Poligonos, PointQueriesPutTheSmallerFirst)
{
    Cconjunto_poligonos s;
    s.agrega(anillo_d({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    s.agrega(anillo_d({{40, 40}, {60, 40}, {60, 60}, {40, 60}}));
    s.recalcula_caja();
    std::vector<int> pos;
    s.poligonos_en_punto({50, 50}, pos, 0);
    EXPECT_EQ(pos, (std::vector<int>{1, 0}));
    s.poligonos_en_punto({10, 10}, pos, 0);
    EXPECT_EQ(pos, (std::vector<int>{0}));
    s.poligonos_en_punto({200, 10}, pos, 0);
    EXPECT_TRUE(pos.empty());
    EXPECT_EQ(s.ultimo_en_punto({50, 50}, 0, 0), 2);
    EXPECT_EQ(s.ultimo_en_punto({50, 50}, 5, 1), 0); // only near the outlines
    int p = -1, v = -1;
    ASSERT_TRUE(s.vertice_cercano({58, 61}, p, v));
    EXPECT_EQ(p, 1);
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(s.vertice_cercano({50, 50}, p, v, 1));

    Cgrupo_poligonos g;
    g.agrega(s);
    Cconjunto_poligonos t;
    t.agrega(anillo_d({{45, 45}, {55, 45}, {55, 55}, {45, 55}}));
    t.recalcula_caja();
    g.agrega(t);
    std::vector<Cgrupo_poligonos::Cposicion> gp;
    g.poligonos_en_punto({50, 50}, gp, 0);
    ASSERT_EQ(gp.size(), 3u);
    EXPECT_EQ(gp[0].conjunto, 1);
    EXPECT_EQ(gp[1].poligono, 1);
    EXPECT_EQ(gp[2].poligono, 0);
}

TEST(Poligonos, DrawingMapsTheWorldAndMarksEmptyPolygons)
{
    Cconjunto_poligonos s;
    s.agrega(anillo_d({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    Cpoligonod vacio; // no vertices: a small square at the centre of its box
    vacio.caja = Crectd(14, 4, 16, 6);
    s.agrega(vacio);
    s.recalcula_caja();
    Cdibdc dc;
    lienzo_blanco(dc, 40, 20);
    // World 0..20 x 0..10 onto 40 x 20 pixels: factor 2, y upwards.
    ASSERT_EQ(s.dibuja(dc, Crectd(0, 0, 20, 10), Crec(0, 0, 40, 20), true), 0);
    EXPECT_FALSE(blanco(dc, 10, 0));  // the square's top edge (world y 10)
    EXPECT_FALSE(blanco(dc, 20, 10)); // its right edge (world x 10)
    EXPECT_TRUE(blanco(dc, 10, 10));  // open rings are outlines only
    // The mark around (30, 10): (29, 9), (29, 11), (31, 11), (31, 9) as an open line.
    EXPECT_EQ(fila(dc, 11, 28, 32), ".###.");
    EXPECT_EQ(columna(dc, 29, 8, 12), ".###.");
}
