/*
 * Checks that lee_cantidad and evalua_cantidad read plain numbers and bracketed formulas alike,
 * and how each behaves on malformed input. It also checks that separa_cantidad splits a typed
 * entry into its factor and quantity texts.
 */
#include "app/budget/cantidad.h"

#include <gtest/gtest.h>

#include "framework/core/mem.h"

TEST(Cantidad, NumbersAndFormulas)
{
    struct Caso {
        const char* texto;
        int estado;
        double valor;
    };
    // Malformed formulas make lee_cantidad return -1, while evalua_cantidad yields 0 for them, as
    // it does for the empty text.
    const Caso casos[] = {
        {"12", 0, 12},    {"-3", 0, -3}, // a leading sign is not an operator
        {"2.5", 0, 2.5},  {"(3+1)", 0, 4}, {"2*(3+1)", 0, 8}, {"2^3", 0, 8},
        {"10/4", 0, 2.5}, {"", 0, 0},      {"2*(3", -1, 0},   {"3+*", -1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        double v = -99;
        ASSERT_EQ(lee_cantidad(c.texto, v), c.estado) << ultimo_error;
        EXPECT_DOUBLE_EQ(v, c.estado == 0 ? c.valor : -99); // untouched on failure
        EXPECT_DOUBLE_EQ(evalua_cantidad(c.texto), c.valor);
    }
}

TEST(Cantidad, SplitsFactorAndQuantity)
{
    struct Caso {
        const char* texto;
        const char* factor;
        const char* cantidad;
    };
    // An x or X splits the entry, with the factor before it. A leading X leaves the factor empty.
    // Texts beginning with = or % stay whole in the quantity.
    const Caso casos[] = {
        {"2x3", "2", "3"},          {" 4 ", "", "4"},     {"2*(3+1)", "2", "(3+1)"},
        {"1.5 \xD7 4", "1.5", "4"}, {"=150", "", "=150"}, {"X5", "", "5"},
        {"2X%40", "2", "%40"},      {"", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const Ccantidad_tecleada t = separa_cantidad(c.texto);
        EXPECT_EQ(t.factor, c.factor);
        EXPECT_EQ(t.cantidad, c.cantidad);
    }
}
