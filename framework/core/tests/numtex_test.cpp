/*
 * Checks the number-to-text and text-to-number conversions of numtex against fixed cases, together
 * with the separator globals they read. Writing and reading under Spanish separators run in a
 * fixture that saves the three globals in SetUp and puts them back in TearDown, also clearing any
 * installed formula evaluator. The locale test saves and restores the separators by hand. Formula
 * reading is tried first with no evaluator and then with evalua_prueba installed. Roman numerals
 * are written in both forms and the additive form is read back.
 */
#include "framework/core/numtex.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"

TEST(RealTexto, Cases)
{
    // One row of the table: id names the case in the trace, x is converted with n decimals, and r
    // is the exact text expected.
    struct Caso {
        const char* id;
        double x;
        int n;
        const char* r;
    };
    // With n of -1 the text carries up to 13 decimals and drops trailing zeros, so 1/3 gives 13
    // threes and 0.1 + 0.2 reads 0.3. A value too large to write, even with n of -1, and a count
    // of 17 decimals both turn into 24 asterisks instead of digits.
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
    EXPECT_EQ(std::string(real_texto_corto(1e300)).substr(0, 10), "1000000000"); // not "inf"
}

namespace
{

// Spanish separators for a test, restored afterwards.
class SeparadoresEs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp stores the current values first, so TearDown restores whatever an earlier test or
        // the locale left rather than fixed defaults.
        m_d = separador_decimal;
        m_m = separador_miles;
        m_l = separador_lista;
        separador_decimal = ',';
        separador_miles = '.';
        separador_lista = ';';
    }
    void TearDown() override
    {
        separador_decimal = m_d;
        separador_miles = m_m;
        separador_lista = m_l;
        // Clearing the evaluator keeps evalua_prueba from reaching later tests that expect none.
        pon_evaluador_formulas(nullptr);
    }
    // These initializers only matter if TearDown runs without SetUp having stored values.
    char m_d = '.';
    char m_m = ',';
    char m_l = ';';
};

// Evaluator for texto_a_real_expresion: only "2*3" succeeds, giving 6 and returning 0. Any other
// formula fails with the value error_mensaje returns, and its message becomes ultimo_error.
int evalua_prueba(const char* formula, double& valor)
{
    if (std::string(formula) == "2*3") {
        valor = 6;
        return 0;
    }
    return error_mensaje("Error en la expresión %s", formula);
}

TEST_F(SeparadoresEs, Writing)
{
    // With '.' for thousands and ',' for decimals, 1234567.891 at 2 decimals groups as
    // 1.234.567,89; a true third argument drops the grouping.
    EXPECT_STREQ(real_texto_miles(1234567.891, 2), "1.234.567,89");
    EXPECT_STREQ(real_texto_miles(1234567.891, 2, true), "1234567,89");
    EXPECT_STREQ(real_texto_miles(-0.5, 1), "-0,5");
    EXPECT_STREQ(real_texto_miles(1e26, 2), "************************");
    EXPECT_STREQ(entero_texto_miles(-1234), "-1.234");
    EXPECT_STREQ(entero_texto_miles(-123), "-123");
    EXPECT_STREQ(entero_texto_miles(123456), "123.456");
    EXPECT_STREQ(entero_texto(-7), "-7");
    EXPECT_STREQ(entero64_texto(9000000000LL), "9000000000");
    EXPECT_STREQ(entero64_texto_miles(-9000000000LL), "-9.000.000.000");
}

TEST_F(SeparadoresEs, Reading)
{
    struct Caso {
        const char* texto;
        double valor;
    };
    // Here '.' is the thousands mark and is dropped on reading, so "1.5" reads 15, not 1.5.
    // "12,5e2" is 12.5 times 100, and an empty text gives 0.
    const Caso casos[] = {
        {"1.234,5", 1234.5}, {"1.5", 15}, {"-3", -3}, {"", 0}, {"12,5e2", 1250},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_DOUBLE_EQ(texto_a_real(c.texto), c.valor);
    }
    EXPECT_EQ(texto_a_entero("1.234.567"), 1234567);
    EXPECT_EQ(texto_a_entero(nullptr), 0);
    EXPECT_EQ(texto_a_entero64("9.000.000.000"), 9000000000LL);
    EXPECT_DOUBLE_EQ(texto_a_real(nullptr), 0);
}

TEST_F(SeparadoresEs, FormulasGoToTheEvaluator)
{
    // Clearing the last error first makes the search for "evaluador" see only the message from
    // this call; with no evaluator installed the formula gives 0.
    error_pon("");
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("2*3"), 0);
    EXPECT_NE(std::string(ultimo_error).find("evaluador"), std::string::npos);
    pon_evaluador_formulas(evalua_prueba);
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("2*3"), 6);
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("-3"), -3); // a leading sign is no formula
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("1e-5"), 0); // the minus makes it a formula
    EXPECT_STREQ(ultimo_error, "Error en la expresión 1e-5");
}

TEST(Romanos, WriteAndRead)
{
    struct Caso {
        int32_t n;
        const char* romano;
        const char* aditivo;
    };
    // In the additive form 4 is IIII, yet 9 stays IX and 9000 stays MH. The cases put Q where 5000
    // would be (4000 is MQ, 6000 is QM) and H at 10000. 40000 gives an empty text, and a null
    // additive form skips both the additive and the read-back checks.
    const Caso casos[] = {
        {1994, "MCMXCIV", "MCMXCIIII"},
        {4, "IV", "IIII"},
        {9, "IX", "IX"},
        {4000, "MQ", "MMMM"},
        {9000, "MH", "MH"},
        {39999, "HHHMHCMXCIX", nullptr},
        {0, "", ""},
        {40000, "", nullptr},
        {6000, "QM", "QM"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.n);
        EXPECT_STREQ(romano(c.n), c.romano);
        if (c.aditivo) {
            EXPECT_STREQ(romano_aditivo(c.n), c.aditivo);
            EXPECT_EQ(lee_romano(c.aditivo), c.n);
        }
    }
    EXPECT_EQ(lee_romano("IV"), 6); // V never subtracts
    EXPECT_EQ(lee_romano("XC"), 90);
    // Lower case, or a character outside the numerals, makes the text read as 0.
    EXPECT_EQ(lee_romano("x-i"), 0);
}

TEST(Separadores, FromTheLocale)
{
    // This is a plain TEST, so the separators are saved here and restored by hand at the end.
    const char d = separador_decimal;
    const char m = separador_miles;
    const char l = separador_lista;
    // A ',' decimal separator makes the list separator ';'; the "C" locale below turns it back to
    // ','.
    pon_separadores(",", ".");
    EXPECT_EQ(separador_decimal, ',');
    EXPECT_EQ(separador_miles, '.');
    EXPECT_EQ(separador_lista, ';');
    pon_separadores(",", "\xE2\x80\xAF"); // narrow no-break space: not in 1252
    EXPECT_EQ(separador_miles, '.');
    // A thousands separator that has a one-byte form is kept, stored as that byte.
    pon_separadores(",", "\xC2\xA0");
    EXPECT_EQ(separador_miles, '\xA0');
    inicia_separadores("C");
    EXPECT_EQ(separador_decimal, '.');
    EXPECT_EQ(separador_miles, ',');
    EXPECT_EQ(separador_lista, ',');
    // An unknown locale name leaves the decimal separator at '.'.
    inicia_separadores("no_existe_XX");
    EXPECT_EQ(separador_decimal, '.');
    separador_decimal = d;
    separador_miles = m;
    separador_lista = l;
}

} // namespace
