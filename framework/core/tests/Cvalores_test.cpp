/*
 * Checks that Cvalores stores values in rows of a fixed column count, keeps its own copies of
 * borrowed texts, and refuses values when it has no columns.
 */
#include "framework/core/Cvalores.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"

namespace
{

TEST(Cvalores, RowsCountWholeRowsAndTextsAreOwned)
{
    Cvalores v(3);
    std::string prestado = "fila";
    // Seven values in three columns make two full rows; the seventh starts a third row that
    // filas() does not count.
    for (int i = 0; i < 7; ++i) {
        Cdato d = i % 2 ? Cdato::Cdato_entero(i) : Cdato::Cdato_texto(prestado.c_str());
        ASSERT_EQ(v.agrega(d), 0);
    }
    EXPECT_EQ(v.filas(), 2);
    EXPECT_EQ(v.numero(), 7);
    prestado = "otra";
    ASSERT_NE(v.valor(2, 0), nullptr);
    EXPECT_STREQ(v.valor(2, 0)->texto(), "fila"); // the table's own copy
    EXPECT_FALSE(v.valor(2, 0)->prestado());
    // valor takes the row first and then the column: row 1, column 0 is the fourth value, 3.
    EXPECT_EQ(v.valor(1, 0)->entero(), 3);
    EXPECT_EQ(v.valor(0, 3), nullptr);
    EXPECT_EQ(v.valor(9), nullptr);
    v.vacia();
    EXPECT_EQ(v.filas(), 0);
    EXPECT_EQ(v.columnas(), 0);
}

TEST(Cvalores, NeedsColumns)
{
    Cvalores v;
    error_pon("");
    EXPECT_EQ(v.agrega(Cdato::Cdato_entero(1)), -1);
    EXPECT_STREQ(ultimo_error, "Cvalores sin columnas");
}

} // namespace
