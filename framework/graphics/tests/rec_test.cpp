/*
 * Tests the integer and double rectangle types and the point helpers that go with them. It covers
 * rounding and MulDiv, which the rectangle operations rely on. It also covers mapping between
 * coordinate boxes, aspect fitting, growth, centring, overlap, intersection and list conversion.
 * The point tests cover comparison with a tolerance, perpendicular and directed points,
 * parallelograms and segment clipping.
 */
#include "framework/graphics/rec.h"

#include <gtest/gtest.h>

namespace
{

// Each edge is its own expectation, so a failure names the edge that differs.
void espera_rec(const Crec& r, int32_t l, int32_t t, int32_t rr, int32_t b)
{
    EXPECT_EQ(r.izq, l);
    EXPECT_EQ(r.sup, t);
    EXPECT_EQ(r.der, rr);
    EXPECT_EQ(r.inf, b);
}

} // namespace

TEST(Redondeo, HalfAwayFromZeroAndClamped)
{
    struct Caso {
        double x;
        int32_t r;
    };
    // Ties go away from zero (-2.5 gives -3), and values beyond 32 bits saturate at ±2147483647,
    // so the negative limit is -2147483647 and not the most negative int32.
    constexpr Caso CASOS[] = {{0.5, 1},   {-0.5, -1},         {1.49, 1},
                              {-2.5, -3}, {3e10, 2147483647}, {-3e10, -2147483647}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(entero_redondo(c.x), c.r);
    }
}

TEST(Redondeo, MulDivRoundsLikeWindows)
{
    struct Caso {
        int32_t a, b, c, r;
    };
    // The product is formed wider than 32 bits before dividing, so 2147483647 × 2 / 2 still gives
    // 2147483647. Quotients round half away from zero: 10 × 10 / 3 = 33.3 gives 33, 2 × 10 / 3 =
    // 6.67 gives 7, and ±0.5 gives ±1. A zero divisor, or a quotient that does not fit, gives -1.
    constexpr Caso CASOS[] = {
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {1, -1, 2, -1},
        {10, 10, 3, 33},
        {2, 10, 3, 7},
        {5, 1, 0, -1},          // division by zero
        {2147483647, 2, 1, -1}, // overflow
        {2147483647, 2, 2, 2147483647},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(testing::Message() << c.a << "*" << c.b << "/" << c.c);
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r);
    }
}

TEST(Crec, Mapea)
{
    Crec r;
    // Maps the third box from the space of the first into the space of the second: x = 100 becomes
    // 10 + 100 × 100 / 200 = 60.
    r.mapea(Crec(0, 0, 200, 200), Crec(10, 10, 110, 110), Crec(0, 0, 100, 100));
    espera_rec(r, 10, 10, 60, 60);
    r.mapea(Crec(5, 0, 5, 200), Crec(10, 10, 110, 110), Crec(0, 0, 100, 100));
    espera_rec(r, 0, 10, 0, 60); // empty source range across: x becomes 0
}

TEST(Crec, Proporciona)
{
    struct Caso {
        const char* id;
        Crec ref;
        int modo;
        bool ancla;
        Crec r;
    };
    // r starts as 100 × 50. Mode 0 encloses the square reference, giving a height of 100 centred
    // at -25..75. Mode 1 fits inside it, giving 50 × 50 centred at x 25..75; with the anchor set,
    // it stays at the top-left instead. Mode -1 takes the size from the width, and -3 takes the
    // reference's own size, 7 × 9. A reference with no width leaves r unchanged.
    const Caso CASOS[] = {
        {"encierra", Crec(0, 0, 10, 10), 0, false, Crec(0, -25, 100, 75)},
        {"cabe", Crec(0, 0, 10, 10), 1, false, Crec(25, 0, 75, 50)},
        {"cabe anclado", Crec(0, 0, 10, 10), 1, true, Crec(0, 0, 50, 50)},
        {"ancho", Crec(0, 0, 10, 10), -1, false, Crec(0, 0, 100, 100)},
        {"tamano", Crec(3, 3, 10, 12), -3, false, Crec(0, 0, 7, 9)},
        {"referencia vacia", Crec(0, 0, 0, 10), 0, false, Crec(0, 0, 100, 50)},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        Crec r(0, 0, 100, 50);
        r.proporciona(c.ref, c.modo, c.ancla);
        espera_rec(r, c.r.izq, c.r.sup, c.r.der, c.r.inf);
    }
}

TEST(Crec, AmpliaCentraCruza)
{
    Crec r(0, 0, 10, 10);
    // Scales about the centre, so 10 wide becomes 20 wide at -5..15.
    r.amplia(2);
    espera_rec(r, -5, -5, 15, 15);
    r = Crec(0, 0, 10, 10);
    r.amplia(1.1);
    espera_rec(r, -1, -1, 11, 11); // 0.5 rounds away from zero
    r = Crec(0, 0, 4, 4);
    // The 7 pixels left over in the 11-wide target cannot split evenly, and the box lands at 13,
    // half a pixel left of the exact centre.
    r.centra(Crec(10, 10, 21, 21));
    espera_rec(r, 13, 13, 17, 17);

    // With true, edges that only touch count as crossing. A reversed rectangle, given as (10, 10,
    // 0, 0), still crosses a box inside its span.
    EXPECT_EQ(Crec(0, 0, 10, 10).cruza(Crec(10, 10, 20, 20), true), 1); // touching corners
    EXPECT_EQ(Crec(0, 0, 10, 10).cruza(Crec(11, 0, 20, 10), true), 0);
    EXPECT_EQ(Crec(10, 10, 0, 0).cruza(Crec(5, 5, 6, 6), false), 1);

    Crec i;
    // Returns 0 with the common part on overlap, and 1 with all edges zeroed when the boxes are
    // disjoint.
    EXPECT_EQ(i.interseca(Crec(0, 0, 10, 10), Crec(5, 5, 20, 20)), 0);
    espera_rec(i, 5, 5, 10, 10);
    EXPECT_EQ(i.interseca(Crec(0, 0, 10, 10), Crec(11, 11, 20, 20)), 1);
    espera_rec(i, 0, 0, 0, 0);
}

TEST(Crec, Listas)
{
    Crec r;
    r.de_lista({1, 2, 3, 4});
    espera_rec(r, 1, 2, 3, 4);
    // Six values are read as the points (5, 1), (-2, 7) and (3, 3), so x spans -2..5 and y spans
    // 1..7.
    r.de_lista({5, 1, -2, 7, 3, 3}); // pairs: their box
    espera_rec(r, -2, 1, 5, 7);
    std::vector<int32_t> l;
    Crec(9, 8, 7, 6).a_lista(l);
    EXPECT_EQ(l, (std::vector<int32_t>{9, 8, 7, 6}));
}

TEST(Puntos, Construcciones)
{
    // When both coordinates are within the tolerance, the points are equal. Otherwise the exact x
    // orders them, and the exact y orders them only on equal x: 0 > -9 gives 1.
    EXPECT_EQ(compara_puntos_tolerancia({0, 0}, {1, 5}, 2), -1); // x within: exact x decides
    EXPECT_EQ(compara_puntos_tolerancia({0, 0}, {1, 1}, 2), 0);
    EXPECT_EQ(compara_puntos_tolerancia({5, 0}, {5, -9}, 2), 1);
    EXPECT_EQ(compara_puntos_tolerancia({9, 0}, {1, 0}, 2), 1);

    // The offset point sits beside the second point, at right angles to the segment; the three
    // cases fix which side each direction uses.
    Cpun p = punto_perpendicular({0, 0}, {10, 0}, 3);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 3);
    p = punto_perpendicular({10, 0}, {0, 0}, 3);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 3);
    p = punto_perpendicular({0, 0}, {0, 10}, 2);
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 10);

    // Walks the given distance along the first-to-second direction: (3, 4) has length 5, so a
    // distance of 10 reaches (6, 8). Coincident points fall back to the +x direction.
    p = punto_hacia({0, 0}, {3, 4}, 10);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 8);
    p = punto_hacia({2, 2}, {2, 2}, 4);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 2);

    const Cpun esquinas[3] = {{0, 0}, {10, 5}, {10, 0}};
    Cpun s[4];
    paralelogramo(esquinas, {0, 100}, s); // turned a right angle about p0
    EXPECT_EQ(s[2].x, 0);
    EXPECT_EQ(s[2].y, 10);
    EXPECT_EQ(s[1].x, -5);
    EXPECT_EQ(s[1].y, 10);
    // The fourth corner is p0 + p1 − p2 = (0, 5), turned to (-5, 0) like the other corners.
    EXPECT_EQ(s[3].x, -5);
    EXPECT_EQ(s[3].y, 0);
}

TEST(Crectd, ToleranciaYExtension)
{
    // A gap of 0.000005 is still within the tolerance, while a gap of 0.0001 is not.
    EXPECT_EQ(Crectd(0, 0, 1, 1).cruza(Crectd(1.000005, 0, 2, 1), true), 1);
    EXPECT_EQ(Crectd(0, 0, 1, 1).cruza(Crectd(1.0001, 0, 2, 1), true), 0);
    Crectd e;
    // A default box counts as empty, so the first extension adopts the other box instead of
    // growing from the origin.
    e.extiende(Crectd(5, 5, 6, 6));
    EXPECT_EQ(e.x1, 5); // not (0, 0, 6, 6)
    EXPECT_EQ(e.y2, 6);
    e.extiende_punto(-1, 9);
    EXPECT_EQ(e.x1, -1);
    EXPECT_EQ(e.y2, 9);
    // Each edge rounds half away from zero and saturates, so 2.49 gives 2 and 1e12 gives
    // 2147483647.
    Crec r = Crectd(0.5, -0.5, 2.49, 1e12).a_rec();
    espera_rec(r, 1, -1, 2, 2147483647);

    Crectd m;
    // The target runs y from 100 down to 0, so source y = 1 maps to 100 − 1 × 10 = 90.
    m.mapea(Crectd(0, 0, 10, 10), Crectd(0, 100, 100, 0), Crectd(1, 1, 2, 2)); // y flipped
    EXPECT_DOUBLE_EQ(m.y1, 90);
    EXPECT_DOUBLE_EQ(m.x2, 20);

    Crectd p(0, 0, 100, 50);
    p.proporciona(Crectd(0, 0, 1, 1), 0);
    EXPECT_DOUBLE_EQ(p.y1, -25);
    EXPECT_DOUBLE_EQ(p.y2, 75);
}

TEST(Crectd, CortaSegmento)
{
    double x = 0, y = 0;
    // Segment (0, 0)-(10, 10) against a box whose left edge is at 5: crosses x = 5 at y = 5.
    EXPECT_EQ(Crectd(0, 0, 10, 10).corta_segmento(Crectd(5, -100, 50, 100), x, y), 1);
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    // Through the top edge y = 4 only.
    EXPECT_EQ(Crectd(0, 0, 10, 10).corta_segmento(Crectd(-20, 4, 20, 40), x, y), 4);
    // The segment is the diagonal y = x, so it meets y = 4 at x = 4.
    EXPECT_DOUBLE_EQ(x, 4);
    // A segment that stays off the box returns 0.
    EXPECT_EQ(Crectd(0, 0, 10, 10).corta_segmento(Crectd(20, 20, 30, 30), x, y), 0);
}
