/*
 * Tests the rounding, integer, geometry and sorting helpers of redondeo against fixed cases.
 * redondea rounds half away from zero with a tolerance for binary error; a count of -1 keeps the
 * value, and -k rounds to halves of the (k-1)th decimal. redondea_modo picks a direction,
 * redondea_mitad rounds on the exact half, and redondea_significativas counts significant digits.
 * Geometry results that cannot exist come back as GEO_SIN_RESULTADO. ordena_indices sorts through
 * compare and swap callbacks that receive indices.
 */
#include "framework/core/redondeo.h"

#include <algorithm>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace
{

constexpr double PI = std::numbers::pi;

struct CasoRedondeo {
    const char* id;
    double x;
    int n;
    // -1 calls redondea; 0 or 1 is passed to redondea_modo as its direction flag.
    int arriba; // -1: redondea, 0/1: redondea_modo
    double esperado;
};

constexpr CasoRedondeo CASOS_REDONDEA[] = {
    {"1.1", 2.345, 2, -1, 2.35}, // binary 234.4999... still rounds up
    {"1.2", -2.345, 2, -1, -2.35}, {"1.3", 2.3449, 2, -1, 2.34},
    {"1.4", 1.005, 2, -1, 1.01},   {"1.5", 0.5, 0, -1, 1},
    {"1.6", -0.5, 0, -1, -1},                                    // half away from zero
    {"1.9", 2.5, 0, -1, 3},        {"1.10", -2.25, 1, -1, -2.3}, // -22.5 tenths: away from zero
    {"1.7", 0.49998, 0, -1, 0},    {"1.8", 123456789.125, 9, -1, 123456789.125},
    {"2.1", 1.23, -2, -1, 1.25}, // halves of the first decimal
    {"2.2", 1.22, -2, -1, 1.2},    {"2.3", 1.28, -2, -1, 1.3},
    {"2.4", 7.7, -1, -1, 7.7},                                    // unchanged
    {"2.5", 3.76, -1, -1, 3.76},   {"2.6", 3.764, -3, -1, 3.765}, // halves of the second decimal
    {"2.7", -3.74, -2, -1, -3.75}, {"2.8", -3.72, -2, -1, -3.7},
    {"3.1", 2.3401, 2, 1, 2.35},   {"3.2", 2.34000001, 2, 1, 2.34},
    {"3.3", -2.3401, 2, 1, -2.35}, {"3.4", 2.345, 2, 0, 2.35},
};

} // namespace

TEST(Redondea, Casos)
{
    for (const auto& c : CASOS_REDONDEA) {
        SCOPED_TRACE(c.id);
        const double r = c.arriba < 0 ? redondea(c.x, c.n) : redondea_modo(c.x, c.n, c.arriba);
        EXPECT_NEAR(r, c.esperado, 1e-12);
    }
}

TEST(Redondea, MinusOneReturnsTheVeryValue)
{
    // This is an exact comparison, not a near one: -1 must give back the very double, which is not
    // 0.3.
    EXPECT_EQ(redondea(0.1 + 0.2, -1), 0.1 + 0.2);
    EXPECT_EQ(redondea_mitad(0.1 + 0.2, -1), 0.1 + 0.2);
}

TEST(Redondea, ValuesTooLargeToScaleStayAsTheyAre)
{
    // Scaling 1e300 by 10^20 overflows; a double that large has no decimals to round.
    EXPECT_EQ(redondea(1e300, 20), 1e300);
    // Negative counts and every variant keep such values too.
    EXPECT_EQ(redondea(-1e300, -30), -1e300);
    EXPECT_EQ(redondea_modo(1e300, 10, true), 1e300);
    EXPECT_EQ(redondea_mitad(-1e300, 20), -1e300);
}

TEST(Redondea, SignificantDigitsAndExactHalf)
{
    // Two significant digits of 123456 give 120000, or 130000 when the last flag rounds up.
    EXPECT_DOUBLE_EQ(redondea_significativas(123456, 2, false), 120000);
    EXPECT_DOUBLE_EQ(redondea_significativas(0.12345, 2, false), 0.12);
    EXPECT_DOUBLE_EQ(redondea_significativas(100, 1, false), 100); // a power of ten: 2 digits
    EXPECT_DOUBLE_EQ(redondea_significativas(123456, 2, true), 130000);
    EXPECT_DOUBLE_EQ(redondea_significativas(-987.6, 5, false), -987.6);

    EXPECT_DOUBLE_EQ(redondea_mitad(-2.7, 0), -3);
    // Here a negative count rounds to powers of ten left of the point: -2 gives hundreds, so 1234
    // goes to 1200 and 1250, a half, goes up to 1300.
    EXPECT_DOUBLE_EQ(redondea_mitad(1234, -2), 1200);
    EXPECT_DOUBLE_EQ(redondea_mitad(1250, -2), 1300);
    EXPECT_DOUBLE_EQ(redondea_mitad(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(redondea_mitad(0.49999, 0), 0); // the exact threshold, no tolerance
}

TEST(Enteros, PaddingAndPowers)
{
    // relleno gives what must be added to reach the next multiple: 13 needs 3 to reach 16, a
    // multiple needs 0, -3 needs 3 to reach 0, and a zero step gives 0.
    EXPECT_EQ(relleno(13, 8), 3);
    EXPECT_EQ(relleno(16, 8), 0);
    EXPECT_EQ(relleno(0, 8), 0);
    EXPECT_EQ(relleno(-3, 8), 3);
    EXPECT_EQ(relleno(5, 0), 0);
    EXPECT_EQ(potencia_entera(3, 4), 81);
    EXPECT_EQ(potencia_entera(7, 0), 1);
    // A negative exponent gives 1, the same as 0.
    EXPECT_EQ(potencia_entera(7, -2), 1);
    EXPECT_DOUBLE_EQ(potencia_real(1.5, 2), 2.25);
}

TEST(Geometria, QuadraticAndLines)
{
    double otra = -9;
    // The larger root is returned and the other goes through the pointer: x² - 3x + 2 has roots 2
    // and 1.
    EXPECT_DOUBLE_EQ(resuelve_cuadratica(1, -3, 2, &otra), 2);
    EXPECT_DOUBLE_EQ(otra, 1);
    EXPECT_DOUBLE_EQ(resuelve_cuadratica(-1, 3, -2, &otra), 2); // a < 0: still larger first
    EXPECT_DOUBLE_EQ(otra, 1);
    // With a of 0 the equation is linear, 2x - 4 = 0, giving 2. No real roots (x² + 1) gives 0 and
    // sets the other root to 0, and with a and b both 0 the result is 0.
    EXPECT_DOUBLE_EQ(resuelve_cuadratica(0, 2, -4, nullptr), 2);
    EXPECT_DOUBLE_EQ(resuelve_cuadratica(1, 0, 1, &otra), 0);
    EXPECT_DOUBLE_EQ(otra, 0);
    EXPECT_DOUBLE_EQ(resuelve_cuadratica(0, 0, 5, &otra), 0);

    // Along (0,0) to (10,0), a point above gives -1, one below gives 1, and one within a small
    // tolerance of the line gives 0.
    EXPECT_EQ(lado_de_recta(0, 0, 10, 0, 5, 1), -1);
    EXPECT_EQ(lado_de_recta(0, 0, 10, 0, 5, -1), 1);
    EXPECT_EQ(lado_de_recta(0, 0, 10, 0, 5, 0.0000001), 0);
    EXPECT_EQ(lado_de_recta_entero(0, 0, 10, 0, 5, 1), -1);
    EXPECT_EQ(lado_de_recta_entero(0, 0, 10, 0, 5, 0), 0);

    double d = 0;
    ASSERT_EQ(distancia_a_recta(0, 0, 10, 0, 3, -4, &d), 0);
    EXPECT_DOUBLE_EQ(d, 4); // positive where lado_de_recta gives 1
    // A line through two equal points has no direction, so there is no distance.
    EXPECT_EQ(distancia_a_recta(1, 1, 1, 1, 3, 4, &d), GEO_SIN_RESULTADO);
    int32_t di = 0;
    ASSERT_EQ(distancia_a_recta_entera(0, 0, 3, 4, 0, 10, &di), 0);
    EXPECT_EQ(di, -6); // V = -30 over length 5
    EXPECT_EQ(distancia_a_recta_entera(0, 0, 0, 0, 1, 1, &di), GEO_SIN_RESULTADO);

    double x = 0, y = 0;
    ASSERT_EQ(interseccion_rectas(0, 0, 2, 2, 0, 2, 2, 0, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 1);
    // The parallel lines y = x and y = x + 1 do not meet.
    EXPECT_EQ(interseccion_rectas(0, 0, 1, 1, 0, 1, 1, 2, &x, &y), GEO_SIN_RESULTADO);
    int32_t xi = 0, yi = 0;
    ASSERT_EQ(interseccion_rectas_entera(0, 0, 4, 4, 0, 4, 4, 0, &xi, &yi), 0);
    EXPECT_EQ(xi, 2);
    EXPECT_EQ(yi, 2);
    EXPECT_EQ(interseccion_rectas_entera(0, 0, 1, 1, 0, 1, 1, 2, &xi, &yi), GEO_SIN_RESULTADO);

    // The point lies from the first point toward the second at the given distance: (-3,-4) has
    // length 5, so 10 along it is (-6,-8).
    ASSERT_EQ(punto_a_distancia(0, 0, -3, -4, 10, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, -6);
    EXPECT_DOUBLE_EQ(y, -8);
    ASSERT_EQ(punto_a_distancia(1, 1, 1, -5, 2, &x, &y), 0); // vertical: always above
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 3);
    EXPECT_EQ(punto_a_distancia(1, 1, 1, 1, 2, &x, &y), GEO_SIN_RESULTADO);
    // 10 along the diagonal is 7.07 on each axis.
    ASSERT_EQ(punto_a_distancia_entero(0, 0, 1, 1, 10, &xi, &yi), 0);
    EXPECT_EQ(xi, 7); // 7.07 truncated
    EXPECT_EQ(yi, 7);

    // Angles run from 0 to 2π, so straight down is 3π/2 rather than -π/2.
    EXPECT_DOUBLE_EQ(angulo_segmento(0, 0, 0, -1), 3 * PI / 2);
    EXPECT_DOUBLE_EQ(angulo_segmento(0, 0, 1, 0), 0);
    // angulo_entre is not brought back into that range and can be negative.
    EXPECT_DOUBLE_EQ(angulo_entre(0, 0, 0, -1, 1, 0), -3 * PI / 2);
}

TEST(Geometria, PointArrays)
{
    const PuntoReal r[] = {{0, 0}, {5, 5}, {1, 1}, {1, 1}, {-3, 2}};
    // Points 2 and 3 are equally near (1.2, 1.2), and the first wins; an empty array gives 0.
    EXPECT_EQ(punto_mas_cercano(1.2f, 1.2f, r, 5), 2); // first of equals
    EXPECT_EQ(punto_mas_cercano(1, 1, r, 0), 0);
    EXPECT_EQ(punto_mas_lejano(0, 0, r, 5), 1);
    const PuntoReal iguales[] = {{2, 2}, {2, 2}};
    EXPECT_EQ(punto_mas_lejano(2, 2, iguales, 2), 0);

    const PuntoEntero e[] = {{500, 0}, {100, 100}, {10, 0}};
    EXPECT_EQ(punto_mas_cercano_entero(0, 0, e, 3), 2);
    const PuntoEntero lejos[] = {{500, 0}, {182, 0}}; // 182² = 33124 >= 32767
    EXPECT_EQ(punto_mas_cercano_entero(0, 0, lejos + 1, 1), 0);
    EXPECT_EQ(punto_mas_cercano_entero(1000, 0, lejos, 2), 0);
    EXPECT_EQ(punto_mas_lejano_entero(0, 0, e, 3), 0);

    int i = -1, j = -1;
    // The farthest pair is (5,5) and (-3,2), 8 by 3 apart. A single point gives 0 with both
    // indices 0, and the integer array's pair lies 490 apart along x.
    EXPECT_DOUBLE_EQ(diametro(r, 5, &i, &j), std::hypot(8.0, 3.0));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 4);
    EXPECT_DOUBLE_EQ(diametro(r, 1, &i, &j), 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 0);
    EXPECT_DOUBLE_EQ(diametro_entero(e, 3, &i, &j), 490);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 2);
}

TEST(Geometria, ApproximateDiameterOnARectangleIsExact)
{
    std::vector<PuntoReal> r;
    std::vector<PuntoEntero> e;
    // A fixed seed makes the interior points the same on every run, all strictly inside 0..100 by
    // 0..50.
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> dx(1, 99), dy(1, 49);
    for (int k = 0; k < 200; ++k) {
        const int x = dx(gen), y = dy(gen);
        r.push_back({float(x), float(y)});
        e.push_back({x, y});
    }
    // Two opposite corners hidden among interior points.
    r.insert(r.begin() + 70, {0, 0});
    // Inserting at 150 after the first insert leaves the first corner at 70.
    r.insert(r.begin() + 150, {100, 50});
    e.insert(e.begin() + 70, {0, 0});
    e.insert(e.begin() + 150, {100, 50});
    int i = 0, j = 0;
    const int n = static_cast<int>(r.size());
    EXPECT_DOUBLE_EQ(diametro_aproximado(r.data(), n, &i, &j), std::hypot(100.0, 50.0));
    EXPECT_EQ(i, 70);
    EXPECT_EQ(j, 150);
    EXPECT_DOUBLE_EQ(diametro_aproximado_entero(e.data(), n, &i, &j), std::hypot(100.0, 50.0));
    EXPECT_EQ(i, 70);
    EXPECT_EQ(j, 150);
}

TEST(Geometria, Rotation)
{
    PuntoReal r[] = {{1, 0}, {0, 2}};
    // Positive angles in degrees turn clockwise: (1,0) goes to (0,-1).
    gira_puntos(90, r, 2);
    EXPECT_NEAR(r[0].x, 0, 1e-6);
    EXPECT_NEAR(r[0].y, -1, 1e-6);
    EXPECT_NEAR(r[1].x, 2, 1e-6);
    EXPECT_NEAR(r[1].y, 0, 1e-6);

    PuntoEntero e[] = {{1000, 0}, {-1000, 500}};
    gira_puntos_entero(90, e, 2, 14);
    EXPECT_EQ(e[0].x, 0);
    EXPECT_EQ(e[0].y, -1000);
    EXPECT_EQ(e[1].x, 500);
    EXPECT_EQ(e[1].y, 1000);
    PuntoEntero igual[] = {{3, 4}};
    // With 0 as the last argument the point stays where it was.
    gira_puntos_entero(90, igual, 1, 0);
    EXPECT_EQ(igual[0].x, 3);
}

namespace
{

// Compare callback for ordena_indices: data is the vector, and the values at i and j are compared,
// giving -1, 0 or 1.
int compara_vec(int i, int j, void* d)
{
    auto& v = *static_cast<std::vector<int>*>(d);
    return v[i] > v[j] ? 1 : (v[i] < v[j] ? -1 : 0);
}
// Swap callback: it exchanges the two values, so the sort moves elements only through it.
void cambia_vec(int i, int j, void* d)
{
    auto& v = *static_cast<std::vector<int>*>(d);
    std::swap(v[i], v[j]);
}

} // namespace

TEST(OrdenaIndices, SortsEverySizeAndStep)
{
    std::mt19937 gen(5);
    for (int n : {0, 1, 2, 8, 9, 10, 57, 1000, 20000}) {
        for (int paso : {1, 3}) {
            SCOPED_TRACE(n);
            // The vector has a slot before the sorted positions and at least one after them. Only
            // positions 1, 1 + paso and so on are sorted, and the expected vector sorts just those
            // keys, so any write elsewhere fails the comparison.
            std::vector<int> v(std::max(1, n * paso + 2));
            for (int& x : v)
                x = static_cast<int>(gen() % 50); // many equal keys
            std::vector<int> esperado = v;
            std::vector<int> claves;
            for (int k = 0; k < n; ++k)
                claves.push_back(v[1 + k * paso]);
            std::sort(claves.begin(), claves.end());
            for (int k = 0; k < n; ++k)
                esperado[1 + k * paso] = claves[k];
            // Sorts n elements starting at index 1, paso apart.
            ordena_indices(1, n, paso, compara_vec, cambia_vec, &v);
            EXPECT_EQ(v, esperado);
        }
    }
    std::vector<int> v{3, 2, 1};
    // A step of 0 leaves the vector untouched.
    ordena_indices(0, 3, 0, compara_vec, cambia_vec, &v);
    EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
    // Already sorted and reversed inputs take the pivot from the middle.
    std::vector<int> asc(5000), desc(5000);
    for (int k = 0; k < 5000; ++k) {
        asc[k] = k;
        desc[k] = 5000 - k;
    }
    ordena_indices(0, 5000, 1, compara_vec, cambia_vec, &desc);
    EXPECT_TRUE(std::is_sorted(desc.begin(), desc.end()));
    ordena_indices(0, 5000, 1, compara_vec, cambia_vec, &asc);
    EXPECT_TRUE(std::is_sorted(asc.begin(), asc.end()));
}
