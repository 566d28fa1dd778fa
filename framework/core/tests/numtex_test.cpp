#include "framework/core/numtex.h"

#include <string>

#include <gtest/gtest.h>

TEST(RealTexto, Cases)
{
    struct Caso {
        const char* id;
        double x;
        int n;
        const char* r;
    };
    const Caso casos[] = {
        {"1.1", 2.5, -1, "2.5"},
        {"1.2", 10000000000000, -1, "10000000000000"},
        {"1.3", 0.1 + 0.2, -1, "0.3"},
        {"1.4", 1.0 / 3, -1, "0.3333333333333"},
        {"1.5", 123.456, -1, "123.456"},
        {"1.6", -7, -1, "-7"},
        {"1.7", 0, -1, "0"},
        {"2.1", 1.005, 2, "1.01"}, // the C library would give 1.00
        {"2.2", 2.345, 2, "2.35"},
        {"2.3", -2.345, 2, "-2.35"},
        {"2.4", 2.3449, 2, "2.34"},
        {"2.5", -0.5, 0, "-1"},
        {"2.6", 2.5, -3, "2.500"}, // other negative counts are their magnitude
        {"3.1", 1e26, 2, "************************"},
        {"3.2", 1, 17, "************************"},
        {"3.3", -1e26, -1, "************************"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(real_texto(c.x, c.n), c.r);
    }
    EXPECT_STREQ(real_texto_corto(1e15), "1000000000000000"); // past 14 digits: no decimals
}
