/*
 * Tests the Decimal conversions to and from text, double, float, 64-bit integers and currency, and
 * also their comparison. describe prints the 96-bit mantissa and the scale exactly, so results are
 * checked digit for digit rather than through a double. The table tests preset each output to a
 * marker value and check that a failing call leaves it untouched. Rounding is half to even
 * throughout, and both overflow and a scale above 28 are reported through the returned status.
 */
#include "platform/automation/Decimal.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// "mantissa/scale", with a leading "-" for negatives; the mantissa in decimal.
std::string describe(const Decimal& d)
{
    __extension__ typedef unsigned __int128 U128;
    // Joins alto, the high part, with bajo into one 128-bit mantissa.
    U128 m = (static_cast<U128>(d.alto) << 64) | d.bajo;
    std::string s;
    // Digits come out lowest first and are inserted at the front. The do-while still yields "0"
    // when the mantissa is zero.
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m);
    // The sign comes only from signo, so the "0/0" expected for "-0" shows that the parser clears
    // the sign of a zero.
    return (d.signo ? "-" : "") + s + "/" + std::to_string(d.escala);
}

Decimal dec_t(std::string_view texto)
{
    Decimal d;
    // A failure is recorded, but the Decimal is still returned, so a bad literal fails only the
    // check and not the caller.
    EXPECT_EQ(decimal_de_texto(texto, d), S_OK) << texto;
    return d;
}

} // namespace

TEST(Decimal, FromText)
{
    struct Caso {
        const char* id;
        const char* texto;
        int32_t estado;
        const char* esperado;
    };
    // 2.1 is the largest 96-bit mantissa, and 2.2 and 2.3 use the largest scale, 28. At scale 28,
    // 2.5e-28 is 2.5 units, exactly half, so it goes to the even 2, while 3.5 goes to 4. In 2.10
    // the 29th place is an exact half, and the even result is 10^28 at scale 28. ...334.5 goes to
    // the even 334 and stays in range, but ...335.5 rounds to 336, one past the 96-bit maximum,
    // and overflows.
    const Caso casos[] = {
        {"1.1", "1234.56", S_OK, "123456/2"},
        {"1.2", " -0.5 ", S_OK, "-5/1"},
        {"1.3", "1,234.5", S_OK, "12345/1"},
        {"1.4", "1e3", S_OK, "1000/0"},
        {"1.5", "+12.500", S_OK, "125/1"},
        {"1.6", "-0", S_OK, "0/0"},
        {"1.7", ".5", S_OK, "5/1"},
        {"2.1", "79228162514264337593543950335", S_OK, "79228162514264337593543950335/0"},
        {"2.2", "7.9228162514264337593543950335", S_OK, "79228162514264337593543950335/28"},
        {"2.3", "0.0000000000000000000000000001", S_OK, "1/28"},
        // Beyond 28 places or 96 bits: rounded half to even.
        {"2.4", "1e-29", S_OK, "0/28"},
        {"2.5", "1.5e-28", S_OK, "2/28"},
        {"2.6", "2.5e-28", S_OK, "2/28"},
        {"2.7", "3.5e-28", S_OK, "4/28"},
        {"2.10", "1.00000000000000000000000000005", S_OK, "10000000000000000000000000000/28"},
        {"2.8", "79228162514264337593543950334.5", S_OK, "79228162514264337593543950334/0"},
        {"2.9", "79228162514264337593543950335.4", S_OK, "79228162514264337593543950335/0"},
        {"3.1", "79228162514264337593543950335.5", DISP_E_OVERFLOW, ""},
        {"3.2", "79228162514264337593543950336", DISP_E_OVERFLOW, ""},
        {"3.3", "1e29", DISP_E_OVERFLOW, ""},
        {"3.4", "1e999999999999", DISP_E_OVERFLOW, ""},
        {"4.1", "", DISP_E_TYPEMISMATCH, ""},
        {"4.2", "abc", DISP_E_TYPEMISMATCH, ""},
        {"4.3", "1.2.3", DISP_E_TYPEMISMATCH, ""},
        {"4.4", "1e", DISP_E_TYPEMISMATCH, ""},
        {"4.5", "- 1", DISP_E_TYPEMISMATCH, ""},
        {"4.6", ",5", DISP_E_TYPEMISMATCH, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Decimal d;
        // A failing call must leave all of d alone, so describe must still show 777 over the
        // default scale.
        d.bajo = 777;
        ASSERT_EQ(decimal_de_texto(c.texto, d), c.estado);
        EXPECT_EQ(describe(d), c.estado == S_OK ? c.esperado : "777/0"); // untouched on error
    }
}

TEST(Decimal, TextUsesTheSeparatorsGiven)
{
    // Reading "1.234,56" as 123456/2 shows that the first field is the decimal sign and the second
    // the thousands sign.
    const Regional es{',', '.'};
    Decimal d;
    ASSERT_EQ(decimal_de_texto("1.234,56", d, es), S_OK);
    EXPECT_EQ(describe(d), "123456/2");
    // decimal_a_texto writes no thousands signs and uses '.' when no Regional is passed.
    EXPECT_EQ(decimal_a_texto(d, es), "1234,56");
    EXPECT_EQ(decimal_a_texto(d), "1234.56");

    struct Caso {
        const char* texto;
        const char* salida;
    };
    // Output drops trailing zeros of the scale, keeps all 28 places when they are needed, and
    // never uses an exponent.
    const Caso casos[] = {
        {"1234.5600", "1234.56"},
        {"-0.001", "-0.001"},
        {"100", "100"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        {"1e5", "100000"},
        {"0", "0"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(decimal_a_texto(dec_t(c.texto)), c.salida) << c.texto;
    Decimal malo;
    // Scale 29 is outside 0..28, so the text comes back empty.
    malo.escala = 29;
    EXPECT_EQ(decimal_a_texto(malo), "");
}

TEST(Decimal, ToDoubleIntegersAndCurrency)
{
    double v = 0;
    EXPECT_EQ(decimal_a_doble(dec_t("1234.56"), v), S_OK);
    EXPECT_EQ(v, 1234.56); // the nearest double, not 123456 nor its low word
    EXPECT_EQ(decimal_a_doble(dec_t("12345678901.23"), v), S_OK);
    EXPECT_EQ(v, 12345678901.23);
    EXPECT_EQ(decimal_a_doble(dec_t("79228162514264337593543950335"), v), S_OK);
    EXPECT_EQ(v, 7.922816251426434e28);
    EXPECT_EQ(decimal_a_doble(dec_t("-0.1"), v), S_OK);
    EXPECT_EQ(v, -0.1);

    struct Caso {
        const char* texto;
        int32_t estado;
        int64_t entero;
    };
    // 2.5 goes to 2 and 3.5 to 4, which is half to even, while 2.5000000001 is above half and goes
    // to 3. INT64_MAX ends in 7, an odd digit, so INT64_MAX + 0.4 rounds down into range, but +
    // 0.5 rounds to the even 2^63, which is one past the maximum.
    const Caso enteros[] = {
        {"2.5", S_OK, 2},
        {"3.5", S_OK, 4},
        {"-2.5", S_OK, -2},
        {"2.5000000001", S_OK, 3},
        {"12345678901.23", S_OK, 12345678901},
        {"9223372036854775807.4", S_OK, INT64_MAX},
        {"9223372036854775807.5", DISP_E_OVERFLOW, 0},
        {"-9223372036854775808", S_OK, INT64_MIN},
        {"-9223372036854775809", DISP_E_OVERFLOW, 0},
    };
    for (const Caso& c : enteros) {
        SCOPED_TRACE(c.texto);
        // -7 marks an output that a failing call must not touch.
        int64_t e = -7;
        EXPECT_EQ(decimal_a_entero(dec_t(c.texto), e), c.estado);
        EXPECT_EQ(e, c.estado == S_OK ? c.entero : -7);
    }
    uint64_t n = 9;
    // -0.4 rounds to zero and so fits the unsigned range, but -1 does not.
    EXPECT_EQ(decimal_a_natural(dec_t("-0.4"), n), S_OK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(decimal_a_natural(dec_t("-1"), n), DISP_E_OVERFLOW);
    EXPECT_EQ(decimal_a_natural(dec_t("18446744073709551615"), n), S_OK);
    EXPECT_EQ(n, UINT64_MAX);

    // Currency keeps four places. 1.23456 is 12345.6 units and becomes 12346. 1.23445 is 12344.5
    // and goes to the even 12344. -1.23455 goes to -12346. ...5807.4 rounds down to INT64_MAX, but
    // ...5807.5 goes to the even ...5808, one unit too many.
    const Caso monedas[] = {
        {"1234.56", S_OK, 12345600},
        {"1.23456", S_OK, 12346},
        {"1.23445", S_OK, 12344}, // half to even
        {"-1.23455", S_OK, -12346},
        {"922337203685477.5807", S_OK, INT64_MAX},
        {"922337203685477.58074", S_OK, INT64_MAX},
        {"922337203685477.58075", DISP_E_OVERFLOW, 0}, // rounds to even, up
        {"922337203685477.5808", DISP_E_OVERFLOW, 0},
        {"-922337203685477.5808", S_OK, INT64_MIN},
    };
    for (const Caso& c : monedas) {
        SCOPED_TRACE(c.texto);
        int64_t cy = -7;
        EXPECT_EQ(decimal_a_moneda(dec_t(c.texto), cy), c.estado);
        EXPECT_EQ(cy, c.estado == S_OK ? c.entero : -7);
    }

    Decimal malo;
    malo.escala = 29;
    // A scale of 29 is refused with E_INVALIDARG rather than reported as an overflow.
    EXPECT_EQ(decimal_a_doble(malo, v), E_INVALIDARG);
    int64_t e;
    EXPECT_EQ(decimal_a_entero(malo, e), E_INVALIDARG);
}

TEST(Decimal, FromNumbers)
{
    // INT64_MIN has magnitude 2^63, one more than INT64_MAX, which still fits the 96-bit mantissa.
    // Currency becomes scale 4 with the raw integer as the mantissa, keeping trailing zeros:
    // 12345600/4.
    EXPECT_EQ(describe(decimal_de_entero(INT64_MIN)), "-9223372036854775808/0");
    EXPECT_EQ(describe(decimal_de_natural(UINT64_MAX)), "18446744073709551615/0");
    EXPECT_EQ(describe(decimal_de_moneda(12345600)), "12345600/4");
    EXPECT_EQ(describe(decimal_de_moneda(-1)), "-1/4");

    struct Caso {
        double v;
        int32_t estado;
        const char* esperado;
    };
    // 1/3 keeps 15 significant digits, 333333333333333 at scale 15. 1e-30 rounds to zero at the
    // 28-place limit. 7.9e28 fits under the 96-bit maximum of about 7.92e28, but 8e28 does not.
    // NaN and infinity report overflow, not a type mismatch.
    const Caso casos[] = {
        {1234.56, S_OK, "123456/2"},
        {0.1 + 0.2, S_OK, "3/1"}, // 15 significant digits, as VarDecFromR8
        {-0.0, S_OK, "0/0"},
        {1e20, S_OK, "100000000000000000000/0"},
        {1.0 / 3, S_OK, "333333333333333/15"},
        {1e-30, S_OK, "0/28"},
        {7.9e28, S_OK, "79000000000000000000000000000/0"},
        {8e28, DISP_E_OVERFLOW, ""},
        {std::numeric_limits<double>::quiet_NaN(), DISP_E_OVERFLOW, ""},
        {std::numeric_limits<double>::infinity(), DISP_E_OVERFLOW, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.v);
        Decimal d;
        // ASSERT ends the loop at the first wrong status, so the later rows are then not checked.
        ASSERT_EQ(decimal_de_doble(c.v, d), c.estado);
        if (c.estado == S_OK) {
            EXPECT_EQ(describe(d), c.esperado);
        }
    }
    Decimal d;
    // 0.1f cut to 7 significant digits is 1000000, and once the trailing zeros are dropped it
    // becomes 1/1.
    ASSERT_EQ(decimal_de_flotante(0.1f, d), S_OK);
    EXPECT_EQ(describe(d), "1/1"); // 7 digits of a float
}

TEST(Decimal, CompareValues)
{
    // Comparison is by value: 1.50 and 1.5 have different scales but compare equal, and so do -0
    // and 0.
    EXPECT_EQ(decimal_compara(dec_t("1.50"), dec_t("1.5")), 0);
    EXPECT_EQ(decimal_compara(dec_t("-1"), dec_t("0")), -1);
    EXPECT_EQ(decimal_compara(dec_t("-2"), dec_t("-10")), 1);
    EXPECT_EQ(decimal_compara(dec_t("100"), dec_t("99.99")), 1);
    EXPECT_EQ(decimal_compara(dec_t("0.001"), dec_t("0.01")), -1);
    EXPECT_EQ(decimal_compara(dec_t("-0"), dec_t("0")), 0);
}

TEST(Moneda, Conversions)
{
    int64_t cy = 0;
    // 1234.56 times 10000 is 12345600, and the double is rounded to the nearest ten-thousandth.
    ASSERT_EQ(moneda_de_doble(1234.56, cy), S_OK);
    EXPECT_EQ(cy, 12345600);
    EXPECT_EQ(moneda_a_doble(cy), 1234.56);
    EXPECT_EQ(moneda_a_texto(cy), "1234.56");
    // moneda_a_texto drops trailing zeros but keeps the leading ones after the point, so -5 prints
    // as -0.0005.
    EXPECT_EQ(moneda_a_texto(-5), "-0.0005");
    EXPECT_EQ(moneda_a_texto(INT64_MIN), "-922337203685477.5808");
    EXPECT_EQ(moneda_a_texto(12345600, {',', '.'}), "1234,56");
    EXPECT_EQ(moneda_a_doble(INT64_MAX), 922337203685477.5807);

    struct Caso {
        const char* id;
        const char* texto;
        int32_t estado;
        int64_t cy;
    };
    // In case 2, 0.00005 is half of one ten-thousandth and goes to the even 0. In case 3, 1.5
    // units go to 2. In case 4, -2.5 units go to -2.
    const Caso textos[] = {
        {"1", "1234.56", S_OK, 12345600},
        {"2", "0.00005", S_OK, 0}, // half to even
        {"3", "0.00015", S_OK, 2},
        {"4", "-0.00025", S_OK, -2},
        {"5", "922337203685477.5807", S_OK, INT64_MAX},
        {"6", "922337203685477.5808", DISP_E_OVERFLOW, 0},
        {"7", "-922337203685477.5808", S_OK, INT64_MIN},
        {"8", "doce", DISP_E_TYPEMISMATCH, 0},
    };
    for (const Caso& c : textos) {
        SCOPED_TRACE(c.id);
        int64_t v = -7;
        EXPECT_EQ(moneda_de_texto(c.texto, v), c.estado);
        EXPECT_EQ(v, c.estado == S_OK ? c.cy : -7);
    }

    struct CasoD {
        double v;
        int32_t estado;
        int64_t cy;
    };
    // 0.09375 is 937.5 ten-thousandths and goes to the even 938. 1e15 times 10000 is 1e19, above
    // INT64_MAX at about 9.22e18.
    const CasoD dobles[] = {
        {0.03125, S_OK, 312}, // exactly 312.5 ten-thousandths: to even
        {0.09375, S_OK, 938},        {-1234.56, S_OK, -12345600},        {1e15, DISP_E_OVERFLOW, 0},
        {-1e15, DISP_E_OVERFLOW, 0}, {std::nan(""), DISP_E_OVERFLOW, 0},
    };
    for (const CasoD& c : dobles) {
        SCOPED_TRACE(c.v);
        int64_t v = -7;
        EXPECT_EQ(moneda_de_doble(c.v, v), c.estado);
        EXPECT_EQ(v, c.estado == S_OK ? c.cy : -7);
    }

    // 922337203685477 × 10000 = 9223372036854770000, just under INT64_MAX, so the next integer
    // overflows.
    EXPECT_EQ(moneda_de_entero(922337203685477, cy), S_OK);
    EXPECT_EQ(cy, 9223372036854770000);
    EXPECT_EQ(moneda_de_entero(922337203685478, cy), DISP_E_OVERFLOW);

    // moneda_a_entero divides by 10000 and rounds half to even: 2.5 gives 2, 3.5 gives 4, -2.5
    // gives -2 and 2.5001 gives 3. INT64_MIN is -922337203685477.5808 and rounds to
    // -922337203685478.
    EXPECT_EQ(moneda_a_entero(25000), 2);
    EXPECT_EQ(moneda_a_entero(35000), 4);
    EXPECT_EQ(moneda_a_entero(-25000), -2);
    EXPECT_EQ(moneda_a_entero(25001), 3);
    EXPECT_EQ(moneda_a_entero(INT64_MIN), -922337203685478);
}
