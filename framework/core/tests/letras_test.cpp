/*
 * Tests conversion of numbers to upper-case Spanish words. letras_entero takes a 64-bit integer
 * and letras_real takes a real with a count of decimals; both have a masculine or feminine form.
 * Zero gives an empty string and the sign is ignored. The real cases run under both the C and a
 * Spanish numeric locale, and the locale is reset to C afterwards.
 */
#include "framework/core/letras.h"

#include <clocale>

#include <gtest/gtest.h>

namespace
{

TEST(Letras, Enteros)
{
    struct Caso {
        int64_t n;
        bool masculino;
        const char* esperado;
    };
    // 21 gives VEINTIUN in the masculine and VEINTIUNA in the feminine, and hundreds agree in
    // gender (DOSCIENTAS). 1000 is MIL without UN, while millions and billions (10^12) take UN and
    // plural forms.
    const Caso casos[] = {
        {21, true, "VEINTIUN"},
        {21, false, "VEINTIUNA"},
        {100, true, "CIEN"},
        {101, true, "CIENTO UN"},
        {1000, true, "MIL"},
        {2000, true, "DOS MIL"},
        {21000, true, "VEINTIUN MIL"},
        {200000, false, "DOSCIENTAS MIL"},
        {1000000, true, "UN MILLON"},
        {2500000, true, "DOS MILLONES QUINIENTOS MIL"},
        {2147483647, true,
         "DOS MIL CIENTO CUARENTA Y SIETE MILLONES CUATROCIENTOS OCHENTA Y TRES MIL SEISCIENTOS "
         "CUARENTA Y SIETE"},
        {0, true, ""},
        {-5, true, "CINCO"},
        {2121, true, "DOS MIL CIENTO VEINTIUN"},
        {41, true, "CUARENTA Y UN"},
        {1000000000000LL, true, "UN BILLON"},
        {21000000000001LL, false, "VEINTIUN BILLONES UNA"},
        {999999999999999999LL, true,
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS "
         "NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE "
         "MIL NOVECIENTOS NOVENTA Y NUEVE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.n);
        EXPECT_STREQ(letras_entero(c.n, c.masculino), c.esperado);
    }
}

TEST(Letras, Reales)
{
    struct Caso {
        double x;
        int32_t decimales;
        bool masculino;
        const char* esperado;
    };
    // A fraction switches the integer to its full form (VEINTIUNO), and the decimals follow CON
    // with leading zeros spoken as CERO and trailing zeros dropped: 100.50 gives CINCO. 1e18 is
    // too large and gives asterisks.
    const Caso casos[] = {
        {100.5, 2, true, "CIEN CON CINCO"},
        {0.05, 2, true, "CERO CON CERO CINCO"},
        {21.25, 2, true, "VEINTIUNO CON VEINTICINCO"},
        {21, 2, true, "VEINTIUN"},
        {1e18, 2, true, "********"},
        {-3.5, 1, true, "TRES CON CINCO"},
        {1.005, 2, true, "UNO CON CERO UN"}, // rounded half away from zero with its tolerance
        {21.21, 2, false, "VEINTIUNA CON VEINTIUNA"},
        {21000.5, 2, true, "VEINTIUN MIL CON CINCO"},
        {0.0001234, 9, true, "CERO CON CERO CERO CERO CIENTO VEINTITRES"},
        {0, 2, true, ""},
    };
    // The words do not depend on the process's numeric locale (es_ES prints "," in printf).
    for (const char* localidad : {"C", "es_ES.UTF-8"}) {
        // A locale that the system lacks is skipped.
        if (!std::setlocale(LC_NUMERIC, localidad))
            continue;
        SCOPED_TRACE(localidad);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.x);
            EXPECT_STREQ(letras_real(c.x, c.decimales, c.masculino), c.esperado);
        }
    }
    // Puts the numeric locale back to C for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace
