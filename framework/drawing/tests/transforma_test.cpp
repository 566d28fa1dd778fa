/*
 * Tests the geometric transforms. Ctransforma is built from point triangles or segments and can be
 * composed or scaled; its methods return true on failure and leave the transform unchanged. The
 * tests also cover Cmatriz inversion and insertion matrices, Cmatriz3 inversion against its
 * transposed cofactors, and the Crecta line helpers.
 */
#include "framework/drawing/transforma.h"

#include <gtest/gtest.h>

#include "framework/core/mem.h"

TEST(Ctransforma, TriangleAndSegmentMappings)
{
    Ctransforma t;
    // Identical triangles give a plain move of zero. Equal triangles shifted by (3,-2) give a
    // plain move of (3,-2).
    ASSERT_FALSE(t.triangulo({0, 0}, {10, 0}, {0, 10}, {0, 0}, {10, 0}, {0, 10}));
    EXPECT_TRUE(t.solo_traslacion);
    EXPECT_EQ(t.tx, 0);
    ASSERT_FALSE(t.triangulo({0, 0}, {10, 0}, {0, 10}, {3, -2}, {13, -2}, {3, 8}));
    EXPECT_TRUE(t.solo_traslacion);
    EXPECT_EQ(t.tx, 3);
    EXPECT_EQ(t.ty, -2);
    // Mapping (0,0)-(10,0) onto (0,0)-(0,20) turns a quarter and scales by 2, so (5,0) maps to
    // (0,10).
    ASSERT_FALSE(t.segmento({0, 0}, {10, 0}, {0, 0}, {0, 20}));
    EXPECT_EQ(t.aplica({5, 0}), (Cpunto{0, 10}));
    // Collinear source points cannot define a mapping, so triangulo fails.
    EXPECT_TRUE(t.triangulo({0, 0}, {1, 1}, {2, 2}, {0, 0}, {1, 0}, {0, 1}));
    Ctransforma s;
    Ctransforma singular;
    singular.m11 = singular.m22 = 0;
    Ctransforma antes = s;
    // A product with a singular transform fails, and s keeps its earlier values.
    EXPECT_TRUE(s.producto(singular));
    EXPECT_EQ(s.m11, antes.m11);
}

TEST(Cmatriz, InverseAndInsertion)
{
    Cmatriz m;
    // A matrix with 0.000001 in its first cell is refused as having no determinant. With 0.001 and
    // 0.01 in the first two diagonal cells, the inverse's first cell is 1000.
    m.m[0] = 0.000001;
    Cmatriz r;
    EXPECT_NE(m.inversa(r), 0);
    EXPECT_STREQ(ultimo_error, "Matriz sin determinante");
    m.m[0] = 0.001;
    m.m[4] = 0.01;
    ASSERT_EQ(m.inversa(r), 0);
    EXPECT_NEAR(r.m[0], 1000, 1e-9);
    Cmatriz a, b;
    // An insertion with these arguments equals a plain move by (5,6).
    a.insercion(0, 0, 0, 0, 0, 5, 6);
    b.traslada(5, 6);
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(a.m[i], b.m[i]);
    // The first two rows are proportional. For this matrix, inversa returns exactly the transposed
    // cofactors.
    Cmatriz3 s{{1, 2, 3, 2, 4, 6, 0, 0, 1}};
    Cmatriz3 inv = s.inversa();
    Cmatriz3 esperado = s.cofactores().traspuesta();
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(inv.m[i], esperado.m[i]);
}

TEST(Crecta, Helpers)
{
    // The direction (3,4) has length 5. A distance of 5 reaches (3,4), and the perpendicular at 5
    // is (4,-3).
    Crecta r({0, 0}, {3, 4});
    EXPECT_EQ(r.a_distancia(5), (Cpunto{3, 4}));
    EXPECT_EQ(r.perpendicular_a(5), (Cpunto{4, -3}));
    Cpunto p;
    // Parallel lines give -1 and leave p at INT_MAX in both coordinates.
    EXPECT_EQ(r.corta(r.paralela({1, 0}), p, false), -1);
    EXPECT_EQ(p, (Cpunto{2147483647, 2147483647}));
    Crecta h({0, 0}, {10, 0}), v({5, -5}, {5, 5});
    EXPECT_EQ(h.corta(v, p, true), 0);
    EXPECT_EQ(p, (Cpunto{5, 0}));
}

TEST(Ctransforma, ScaleByRowsAndRefusesZero)
{
    Ctransforma t;
    // Scaling after the move scales the translation too: (10,20) becomes (20,60).
    t.traslada(10, 20);
    ASSERT_FALSE(t.escala(2, 3));
    EXPECT_FLOAT_EQ(t.m11, 2);
    EXPECT_FLOAT_EQ(t.m22, 3);
    EXPECT_FLOAT_EQ(t.dx, 20);
    EXPECT_FLOAT_EQ(t.dy, 60);
    EXPECT_FALSE(t.solo_traslacion);
    const Ctransforma antes = t;
    // A zero factor is refused, and the transform stays unchanged.
    EXPECT_TRUE(t.escala(0, 1));
    EXPECT_FLOAT_EQ(t.m11, antes.m11);
    // Undoing the factors brings m11 and m22 back to 1, so the transform is again a plain move.
    // That move is (10,20), and (1,1) maps to (11,21).
    ASSERT_FALSE(t.escala(0.5, 1.0 / 3));
    EXPECT_TRUE(t.solo_traslacion); // back to a plain move of (10, 20)
    EXPECT_EQ(t.aplica({1, 1}).x, 11);
    EXPECT_EQ(t.aplica({1, 1}).y, 21);
}
