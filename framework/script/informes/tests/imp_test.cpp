/*
 * Checks that Cimpformato::lee turns a format text into values of v, scaling lengths by its second
 * argument, and that hereda_final copies a format without its height.
 */
#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/script/informes/imp.h"

TEST(Cimpformato, ReadsTheLettersOfAFormatText)
{
    Cimpformato f;
    // Here the scale is 10, so bg0.3 reads as 3 and m1 sets all four margins to 10.
    ASSERT_EQ(f.lee("ah2 b1 b#FF0000 bg0.3 m1 lv10 l2", 10.0), 0);
    EXPECT_EQ(f.v[FAH], 2);
    for (int i : {FBORDE_I, FBORDE_D, FBORDE_S, FBORDE_N})
        EXPECT_EQ(f.v[i], 1);
    EXPECT_EQ(f.v[FBORDE_COLOR], 0x0000FF); // red in the low byte
    EXPECT_EQ(f.v[FBORDE_ANCHO], 3);
    for (int i : {FMARGEN_I, FMARGEN_D, FMARGEN_S, FMARGEN_N})
        EXPECT_EQ(f.v[i], 10);
    EXPECT_EQ(f.v[FTAMANO], 100);
    EXPECT_EQ(f.v[FLETRA], 2);

    Cimpformato a;
    ASSERT_EQ(a.lee("a4", 1.0), 0);
    EXPECT_EQ(a.v[FAH], 1);
    EXPECT_EQ(a.v[FAV], 1);

    Cimpformato w;
    ASSERT_EQ(w.lee("25.5 v10", 2.0), 0);
    // Both lengths double with scale 2: 25.5 becomes 51 and v10 becomes 20.
    EXPECT_EQ(w.v[FANCHO], 51);
    EXPECT_EQ(w.v[FALTO], 20);
    ASSERT_EQ(w.lee("-3", 2.0), 0);
    EXPECT_EQ(w.v[FANCHO], -3); // a weight, kept as written

    Cimpformato q;
    // An unknown letter fails the parse but keeps what was read before it.
    EXPECT_NE(q.lee("ah1 q", 1.0), 0);
    EXPECT_STREQ(ultimo_error, "Modificador incorrecto (q)");
    EXPECT_EQ(q.v[FAH], 1); // read before the fault
}

TEST(Cimpformato, InheritsAllButTheHeight)
{
    Cimpformato fuente, f;
    ASSERT_EQ(fuente.lee("v5 ah2 l3", 1.0), 0);
    // fuente's v5 does not reach f: FALTO, FAV and FX keep the values of a new format.
    f.hereda_final(fuente);
    EXPECT_EQ(f.v[FAH], 2);
    EXPECT_EQ(f.v[FLETRA], 3);
    EXPECT_EQ(f.v[FALTO], 0);
    EXPECT_EQ(f.v[FAV], -1);
    EXPECT_EQ(f.v[FX], FMT_NADA);
}
