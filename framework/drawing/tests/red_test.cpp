/*
 * Tests Cpoligonal, a list of point lines. une_extremos joins lines whose ends meet, reversing one
 * where needed, unless a joint at that end is ambiguous or the point limit would be exceeded. red
 * joins within a tolerance, and with its toggle it also drops an edge shared by two closed lines.
 * caras builds faces, descarga_lineas moves lines into a Cgeo, and repasa stops when a stop is
 * requested.
 */
#include <gtest/gtest.h>

#include "framework/core/persona.h"
#include "framework/core/persona_terminal.h"
#include "framework/drawing/vekgeo.h"

TEST(Cpoligonal, JoinsAtSharedEnds)
{
    // limite is the point limit passed to une_extremos, where 0 sets none. salida is the list of
    // lines expected afterwards.
    struct Caso {
        const char* id;
        std::vector<Cpuntos> entrada;
        int limite;
        std::vector<Cpuntos> salida;
    };
    // Case 1.2 joins two lines that start at the same point by reversing the first. Case 1.3 has
    // three lines meeting at (0,0) and leaves them all apart. Case 1.4 leaves an already closed
    // line as it is.
    std::vector<Caso> casos = {
        {"1.1", {{{0, 0}, {5, 0}}, {{5, 0}, {5, 5}}}, 0, {{{0, 0}, {5, 0}, {5, 5}}}},
        {"1.2", {{{0, 0}, {5, 0}}, {{0, 0}, {0, 5}}}, 0, {{{5, 0}, {0, 0}, {0, 5}}}},
        {"1.3",
         {{{0, 0}, {5, 0}}, {{0, 0}, {0, 5}}, {{0, 0}, {-5, 0}}},
         0,
         {{{0, 0}, {5, 0}}, {{0, 0}, {0, 5}}, {{0, 0}, {-5, 0}}}},
        {"1.4", {{{0, 0}, {5, 0}, {5, 5}, {0, 0}}}, 0, {{{0, 0}, {5, 0}, {5, 5}, {0, 0}}}},
    };
    Cpuntos largo1, largo2;
    for (int i = 0; i < 200; ++i) {
        largo1.push_back({i, 0});
        largo2.push_back({199 + i, 1 + i});
    }
    // largo2 starts at (199,0), the end of largo1. Joined, the two would hold 399 points, over the
    // limit of 256, so they stay apart.
    largo2[0] = {199, 0};
    casos.push_back({"1.5", {largo1, largo2}, 256, {largo1, largo2}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cpoligonal p;
        p.lineas = c.entrada;
        ASSERT_EQ(p.une_extremos(c.limite), 0);
        EXPECT_EQ(p.lineas, c.salida);
    }
}

TEST(Cpoligonal, NetworkWithToleranceAndToggle)
{
    Cpoligonal p;
    // The gap from (10,0) to (11,1) is within 2. The joined line keeps (10,0), and (11,1) does not
    // appear in it.
    p.lineas = {{{0, 0}, {10, 0}}, {{11, 1}, {20, 0}}};
    ASSERT_EQ(p.red(2, false, nullptr), 0);
    ASSERT_EQ(p.lineas.size(), 1u);
    EXPECT_EQ(p.lineas[0], (Cpuntos{{0, 0}, {10, 0}, {20, 0}}));

    Cpoligonal q;
    // The two squares share the edge from (10,0) to (10,10). With the toggle on, that edge drops
    // out and leaves the closed outline (0,0),(0,10),(10,10),(20,10),(20,0),(10,0),(0,0): seven
    // points.
    q.lineas = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
                {{10, 0}, {10, 10}, {20, 10}, {20, 0}, {10, 0}}};
    ASSERT_EQ(q.red(0, true, nullptr), 0);
    ASSERT_EQ(q.lineas.size(), 1u);
    EXPECT_EQ(q.lineas[0].size(), 7u);
    EXPECT_EQ(q.lineas[0].front(), q.lineas[0].back());
}

TEST(Cpoligonal, FacesOfADividedSquare)
{
    Cpoligonal p;
    // The diagonal cuts the square into two triangles. Each comes back with four points, its first
    // point repeated at the end.
    p.lineas = {{{0, 0}, {0, 10}, {10, 10}}, {{10, 10}, {10, 0}, {0, 0}}, {{0, 0}, {10, 10}}};
    ASSERT_EQ(p.caras(false), 0);
    ASSERT_EQ(p.lineas.size(), 2u);
    for (const Cpuntos& c : p.lineas) {
        EXPECT_EQ(c.size(), 4u);
        EXPECT_GT(area_puntos(c.data(), static_cast<int>(c.size())), 0); // clockwise
    }
}

TEST(Cpoligonal, UnloadDropsDegenerateLines)
{
    Cpoligonal p;
    // The one-point line and the line made of two equal points are dropped. Only the closed
    // triangle remains, stored as -3.
    p.lineas = {{{1, 1}}, {{2, 2}, {2, 2}}, {{0, 0}, {5, 0}, {5, 5}, {0, 0}}};
    Cgeo g;
    descarga_lineas(p, g, true);
    EXPECT_EQ(g.datl, (std::vector<int32_t>{-3}));
}

TEST(Cpoligonal, ProgressPassStopsWhenAsked)
{
    Cpoligonal p;
    p.lineas = {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {5, 5}}};
    EXPECT_EQ(p.repasa(), 0);
    Cpersona_terminal t;
    Cinstala_persona instala(t);
    Cproceso_persona proceso("x");
    // A stop is requested while a person and a process are installed, so repasa returns 1 and
    // leaves both lines untouched.
    t.pide_parada();
    EXPECT_EQ(p.repasa(), 1);
    EXPECT_EQ(p.numero(), 2); // nothing changed
}
