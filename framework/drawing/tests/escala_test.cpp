// Thinning, generalisation, packing, balancing, splitting and joining of line geometries.
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"

namespace
{

// The returned layer number is 1-based, which is why every test reaches the layer as capl[c - 1];
// the code and the name are both set to cod.
int capa_lineas(Cdibujo& d, const char* cod)
{
    return d.crea_capa(cod, cod, true);
}

// Builds a line geometry with one datum per point list, each flagged open or closed. extension()
// runs after every datum is added, so the stored box covers all of them. The thinning and box
// tests below depend on that box.
Cgeo geo_lineas(std::vector<std::pair<Cpuntos, bool>> datos)
{
    Cgeo g;
    g.tip = 'L';
    for (auto& [p, cerrada] : datos)
        g.agrega_puntos(p, cerrada, nullptr, false);
    g.extension();
    return g;
}

// Copies the datum counts into ints so that EXPECT_EQ can compare them with a plain int vector. A
// negative count marks a closed datum, as in -250 below.
std::vector<int> cuentas(const Cgeo& g)
{
    std::vector<int> r;
    for (int32_t n : g.datl)
        r.push_back(n);
    return r;
}

} // namespace

TEST(Adelgaza, PointListsAndGeometries)
{
    Cpuntos cuadrado{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // No corner of the square lies within 1 of the chord of its neighbours, so all four corners
    // stay.
    adelgaza_puntos(cuadrado, 1, true);
    EXPECT_EQ(cuadrado.size(), 4u);
    Cpuntos casi{{0, 0}, {50, 1}, {100, 0}};
    // (50,1) lies 1 off the chord from (0,0) to (100,0), which is under the tolerance of 2, so
    // only the two ends remain.
    adelgaza_puntos(casi, 2, false);
    EXPECT_EQ(casi.size(), 2u);
    // A spike back to its start is always removed; two neighbours never go in one pass.
    Cpuntos pico{{0, 0}, {50, 0}, {0, 0}, {0, 10}};
    adelgaza_puntos(pico, 0.5, false);
    EXPECT_LT(pico.size(), 4u);

    // 40 x 30 is below half of 125 both ways: deleted; 70 x 30 is thinned instead.
    Cgeo g = geo_lineas(
        {{{{0, 0}, {40, 0}, {40, 30}}, false}, {{{0, 0}, {350, 1}, {700, 0}, {700, 300}}, false}});
    // The first datum goes whole. In the second datum, (350,1) is 1 off the chord from (0,0) to
    // (700,0) and is dropped, leaving three points.
    g.adelgaza(tolerancia_nivel(8));
    ASSERT_EQ(g.numero_datos(), 1);
    EXPECT_EQ(g.punl, (Cpuntos{{0, 0}, {700, 0}, {700, 300}}));
}

TEST(Generaliza, LevelsOfCopiesAndOtherKinds)
{
    // A square never thins: no derived geometry, emax stays 24.
    const int32_t L = 1000000000;
    // Coordinates of 1e9 give the largest extent the test uses. Even there none of the four
    // corners can be thinned away.
    Cgeo g = geo_lineas({{{{0, 0}, {L, 0}, {L, L}, {0, L}}, true}});
    g.ide = 1;
    std::vector<Cgeo> l;
    g.generaliza(l, 0, 0);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(g.emax, 24);

    // A text 2000 wide gets emax 11.
    Cgeo t;
    t.tip = 'T';
    t.ide = 1;
    t.punl = {{0, 0}, {2000, 300}};
    t.datl = {2};
    std::vector<Cgeo> l2;
    t.generaliza(l2, 0, 0);
    EXPECT_EQ(t.emax, 11);

    // A dense wiggly line gets derived copies that point back to it.
    Cpuntos p;
    // The line has 2000 points, 10 apart in x, zigzagging by 3 in y. At coarse enough levels the
    // zigzag falls inside the tolerance, and that is what produces the derived copies.
    for (int i = 0; i < 2000; ++i)
        p.push_back({i * 10, (i % 2) * 3});
    Cgeo w = geo_lineas({{p, false}});
    w.ide = 7;
    std::vector<Cgeo> l3;
    w.generaliza(l3, 0, 0);
    ASSERT_FALSE(l3.empty());
    // The copy's geoi holds the source's ide, and the source's emax ends one level below the
    // copy's emin, so the two level ranges never overlap.
    EXPECT_EQ(l3[0].geoi, 7);
    EXPECT_EQ(w.emax, l3[0].emin - 1);
}

TEST(ParteCurvas, SplitsInHalvesAndRefusesSmallLimits)
{
    Cdibujo d;
    int c = capa_lineas(d, "A");
    Cpuntos p;
    for (int i = 0; i < 250; ++i)
        p.push_back({i * 10, (i % 7) * 5});
    Cpuntos anillo = p;
    d.capl[c - 1].geol.push_back(geo_lineas({{p, false}, {anillo, true}}));
    std::vector<std::string> informe;
    // A limit of 2 is refused with -1, and the geometry keeps both its data untouched.
    EXPECT_EQ(d.parte_curvas(informe, 2), -1);
    EXPECT_EQ(d.capl[c - 1].geol[0].numero_datos(), 2);
    // With a limit of 100, the open datum of 250 points is halved twice into four pieces. The
    // counts 64+63+63+63 add to 253 points: three more than 250, because each of the three cuts
    // repeats its point in both pieces. The closed ring stays whole at -250.
    ASSERT_EQ(d.parte_curvas(informe, 100), 0);
    const Cgeo& g = d.capl[c - 1].geol[0];
    EXPECT_EQ(cuentas(g), (std::vector<int>{64, 63, 63, 63, -250}));
    // Consecutive pieces share their end points.
    EXPECT_EQ(g.punl[63], g.punl[64]);
    EXPECT_EQ(informe.back(), "Partidos: 3 geos");
}

TEST(Empaqueta, MergesSameKindAndBlock)
{
    Cdibujo d;
    int c = capa_lineas(d, "A");
    auto& geol = d.capl[c - 1].geol;
    geol.push_back(geo_lineas({{{{0, 0}, {10, 0}}, false}}));
    Cgeo t;
    t.tip = 'T';
    t.punl = {{0, 0}, {10, 5}};
    t.datl = {2};
    t.texl = {"X"};
    geol.push_back(t);
    geol.push_back(geo_lineas({{{{0, 5}, {10, 5}}, false}}));
    std::vector<std::string> informe;
    ASSERT_EQ(d.cuenta_empaquetables(informe), 0);
    EXPECT_EQ(informe.back(), "Equilibrados: 1 geos");
    // The two line geometries merge into one with two data. The text stays in its own geometry,
    // after the lines.
    ASSERT_EQ(d.empaqueta(informe), 0);
    ASSERT_EQ(geol.size(), 2u);
    EXPECT_EQ(geol[0].tip, 'L');
    EXPECT_EQ(geol[0].numero_datos(), 2);
    EXPECT_EQ(geol[1].tip, 'T');
    EXPECT_EQ(informe.back(), "Empaquetados: 1 geos");
}

TEST(Equilibra, SplitsLargeGeometriesIntoQuadrants)
{
    Cdibujo d;
    int c = capa_lineas(d, "A");
    std::vector<std::pair<Cpuntos, bool>> datos;
    for (int i = 0; i < 2000; ++i) {
        // The grid is 50 columns by 40 rows of two-point segments, 100 apart. equilibra has to
        // split it until no geometry holds more than 1024 data, keeping all 2000.
        int x = (i % 50) * 100, y = (i / 50) * 100;
        datos.push_back({{{x, y}, {x + 50, y + 50}}, false});
    }
    d.capl[c - 1].geol.push_back(geo_lineas(datos));
    std::vector<std::string> informe;
    ASSERT_EQ(d.equilibra(informe), 0);
    int total = 0;
    for (const Cgeo& g : d.capl[c - 1].geol) {
        EXPECT_LE(g.numero_datos(), 1024);
        total += g.numero_datos();
    }
    EXPECT_EQ(total, 2000);
    EXPECT_GE(d.capl[c - 1].geol.size(), 2u);

    // All data in one quadrant: left whole.
    Cdibujo e;
    c = capa_lineas(e, "A");
    datos.clear();
    // Here 1100 data sit at one spot and one datum lies far away. Only the total is checked, so no
    // datum may be lost or duplicated.
    for (int i = 0; i < 1100; ++i)
        datos.push_back({{{0, 0}, {10, 10}}, false});
    datos.push_back({{{100000, 100000}, {100000, 100001}}, false});
    e.capl[c - 1].geol.push_back(geo_lineas(datos));
    ASSERT_EQ(e.equilibra(informe), 0);
    int suma = 0;
    for (const Cgeo& g : e.capl[c - 1].geol)
        suma += g.numero_datos();
    EXPECT_EQ(suma, 1101);
}

TEST(Une, JoinsAtSharedEnds)
{
    Cdibujo d;
    int c = capa_lineas(d, "A");
    // The first two data meet at (10,0) and become one 3-point datum. The isolated third datum
    // keeps its 2 points, giving 5 points in all.
    d.capl[c - 1].geol.push_back(geo_lineas(
        {{{{0, 0}, {10, 0}}, false}, {{{10, 0}, {10, 10}}, false}, {{{50, 50}, {60, 60}}, false}}));
    std::vector<std::string> informe;
    ASSERT_EQ(d.une(informe), 0);
    EXPECT_EQ(d.capl[c - 1].geol[0].numero_datos(), 2);
    EXPECT_EQ(d.capl[c - 1].geol[0].numero_puntos(), 5);

    // Within a tolerance the ends meet too.
    Cdibujo e;
    c = capa_lineas(e, "A");
    // The ends (10,0) and (11,0) are 1 apart, inside the tolerance of 2, so the two data become
    // one.
    e.capl[c - 1].geol.push_back(
        geo_lineas({{{{0, 0}, {10, 0}}, false}, {{{11, 0}, {11, 10}}, false}}));
    ASSERT_EQ(e.une_curvas(informe, 2), 0);
    EXPECT_EQ(e.capl[c - 1].geol[0].numero_datos(), 1);
}

TEST(Escala, ScaleThenUnscale)
{
    Cdibujo d;
    int c = capa_lineas(d, "A");
    Cpuntos p;
    // The 4000-point zigzag forces escala to add derived geometries. desescala then removes them
    // and gives the source back its emax of 24.
    for (int i = 0; i < 4000; ++i)
        p.push_back({i * 10, (i % 2) * 3});
    d.capl[c - 1].geol.push_back(geo_lineas({{p, false}}));
    std::vector<std::string> informe;
    ASSERT_EQ(d.escala(informe), 0);
    EXPECT_GT(d.capl[c - 1].geol.size(), 1u);
    std::vector<std::string> niveles;
    EXPECT_FALSE(d.informe_niveles(niveles));
    EXPECT_EQ(niveles[3], std::string(61, '-'));
    ASSERT_EQ(d.desescala(informe), 0);
    EXPECT_EQ(d.capl[c - 1].geol.size(), 1u);
    EXPECT_EQ(d.capl[c - 1].geol[0].emax, 24);
}

TEST(CierraBordes, ClosesOnTheBox)
{
    // The loose point (100,100) stretches the box to 0..100 on both axes. Case 1: the first line
    // ends at (0,0) and (0,100), both on the left side, so it closes as it is. Case 2: the second
    // ends at (0,50) and (50,100), on two sides, so the corner (0,100) is appended. Case 3: the
    // third has no end on the box and stays open.
    Cgeo g = geo_lineas({{{{0, 0}, {50, 50}, {0, 100}}, false},
                         {{{0, 50}, {50, 50}, {50, 100}}, false},
                         {{{10, 10}, {50, 60}, {90, 20}}, false}});
    g.punl.push_back({100, 100}); // widen the box with a loose point datum
    g.datl.push_back(1);
    EXPECT_EQ(g.cierra_bordes(), 2);
    EXPECT_EQ(g.datl[0], -3); // the ends share their x
    EXPECT_EQ(g.datl[1], -4); // corner (0,100) appended
    EXPECT_EQ(g.datl[2], 3);  // no end on the box
}

TEST(Empaqueta, LeavesTheErrorLayerAlone)
{
    Cdibujo d;
    int e = capa_lineas(d, "ERROR");
    Cpuntos largo;
    for (int i = 0; i < 10; ++i)
        largo.push_back({i * 10, i % 2});
    d.capl[e - 1].geol.push_back(geo_lineas({{largo, false}}));
    d.capl[e - 1].geol.push_back(geo_lineas({{{{0, 5}, {10, 5}}, false}}));
    std::vector<std::string> informe;
    ASSERT_EQ(d.empaqueta(informe), 0);
    // Even with a limit of 3, the 10-point line in the ERROR layer is not split, and the two
    // geometries are not merged.
    ASSERT_EQ(d.parte_curvas(informe, 3), 0);
    EXPECT_EQ(d.capl[e - 1].geol.size(), 2u);
    EXPECT_EQ(d.capl[e - 1].geol[0].numero_datos(), 1);
}
