/*
 * Tests for point normalisation, the data stored in a Cgeo, coordinate limits and the measurements
 * of a Centidad, with both small and very large coordinates.
 */
#include "framework/drawing/vekgeo.h"

#include <gtest/gtest.h>

#include "framework/core/mem.h"

TEST(Cgeo, NormalisationCases)
{
    // One normalisation case: the type letter, the points given, the expected status, and the
    // points and closed flag expected back.
    struct Caso {
        const char* id;
        char tip;
        Cpuntos entrada;
        int estado;
        Cpuntos salida;
        bool cerrada;
    };
    // A repeated last point closes an 'L' only when three distinct points remain (1.1 against
    // 1.5). Two equal points are rejected with -1 and the list is emptied.
    const Caso casos[] = {
        {"1.1", 'L', {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 0, {{0, 0}, {10, 0}, {10, 10}}, true},
        {"1.2", 'L', {{5, 5}, {5, 5}}, -1, {}, false},
        {"1.3", 'T', {{0, 0}, {0, 5}, {10, 5}, {10, 0}}, 0, {{0, 0}, {10, 5}}, false},
        {"1.4", 'C', {{0, 0}, {10, 0}, {10, 10}}, 0, {{-2, -7}, {12, 7}}, false},
        {"1.5", 'L', {{0, 0}, {1, 1}, {0, 0}}, 0, {{0, 0}, {1, 1}}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cpuntos p = c.entrada;
        bool cerrada = false;
        EXPECT_EQ(normaliza_puntos(c.tip, p, cerrada), c.estado);
        EXPECT_EQ(p, c.salida);
        EXPECT_EQ(cerrada, c.cerrada);
    }
}

TEST(Cgeo, StoredClosedLineAndSlots)
{
    Cgeo g;
    g.tip = 'L';
    ASSERT_EQ(g.agrega_puntos({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false, nullptr, true), 0);
    // The ring's repeated end is dropped and the count is stored negative, -3, marking a closed
    // datum of three points.
    EXPECT_EQ(g.datl, (std::vector<int32_t>{-3}));
    ASSERT_EQ(g.agrega_puntos({{0, 0}, {5, 5}}, false, "b", true), 0);
    Centidad e;
    // Index 2 is past the two data, so lee fails with -1 and leaves e.tip at 0.
    EXPECT_EQ(e.lee(g, 2), -1);
    EXPECT_EQ(e.tip, 0);
    ASSERT_EQ(g.elimina(1, true), 0);
    EXPECT_EQ(g.numero_datos(), 1); // trailing empty slot and text dropped
    EXPECT_TRUE(g.texl.empty());
    ASSERT_EQ(g.agrega_puntos({{1, 1}, {2, 2}}, false, nullptr, true), 0);
    // Deleting a datum that is not the last keeps its slot, so datum 0 then reads as present (1)
    // with no points.
    ASSERT_EQ(g.elimina(0, true), 0);
    EXPECT_EQ(e.lee(g, 0), 1);
    EXPECT_EQ(e.punn(), 0);
    // Slot 5 does not exist, so setting its text returns 1.
    EXPECT_EQ(g.pon_texto(5, "x"), 1);
}

TEST(Cgeo, LimitCheck)
{
    Crecv r{-2100000000, 0, 5, 5};
    // -2100000000 is out of range, and repara_limite moves it to -1000000000. -2000000000 is still
    // accepted.
    EXPECT_FALSE(limite_valido(r));
    EXPECT_EQ(repara_limite(r), 1);
    EXPECT_EQ(r.x0, -1000000000);
    EXPECT_TRUE(limite_valido(Crecv{-2000000000, -5, 0, 5}));
}

// Areas and lengths of real coordinates must not overflow 32 bits.
TEST(Centidad, MeasurementsOfLargeCoordinates)
{
    Centidad e;
    ASSERT_EQ(e.crea('L', 0, 0, 0,
                     {{0, 0}, {0, 1000000000}, {1000000000, 1000000000}, {1000000000, 0}, {0, 0}},
                     nullptr),
              0);
    EXPECT_TRUE(e.cerrada);
    // The raw square of side 1e9 has area 1e18 and perimeter 4e9. The expected 1e12 and 4e6 are
    // those values divided by 1e6 and 1e3.
    EXPECT_DOUBLE_EQ(e.area(), 1e12);
    EXPECT_DOUBLE_EQ(e.perimetro(), 4000000);
    EXPECT_EQ(e.centroide(), (Cpunto{500000000, 500000000}));
    EXPECT_TRUE(e.dentro({1, 1}, 0));
    Centidad c;
    ASSERT_EQ(c.crea('C', 0, 0, 0, {{0, 0}, {2000, 2000}}, nullptr), 0);
    EXPECT_NEAR(c.area(), 3.14159265, 1e-6);
    Centidad t;
    ASSERT_EQ(t.crea('T', 0, 0, 0, {{0, 0}, {10, 5}}, "a"), 0);
    Cpuntos o;
    EXPECT_EQ(t.contorno(o), 4);
    EXPECT_EQ(o, (Cpuntos{{0, 0}, {0, 5}, {10, 5}, {10, 0}}));
    double d;
    Cpunto q;
    // The probe at x = -5 lies 5 units outside the edge x = 0, and busca reports 1 with that
    // distance.
    EXPECT_EQ(e.busca({-5, 500}, true, d, q), 1);
    EXPECT_DOUBLE_EQ(d, 5);
}
