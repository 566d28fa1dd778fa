/*
 * Tests Variant: cambia_tipo conversions among integer, real, currency, decimal, truth, text,
 * date, empty, null and error kinds, plus UTF-16 text, arrays, references, and the copy and move
 * rules. Each table row builds a fresh source through a Hacer factory, converts it into a
 * destination preset to a marker text, and compares describe() of the result. describe prints
 * every kind exactly, with %.9g for floats and %.17g for doubles, so no rounding can hide a
 * difference. A failing row must leave the marker in place, so a conversion may write only when it
 * succeeds.
 */
#include "platform/automation/Variant.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// "KIND:value", exact for every kind, for comparing results.
std::string describe(const Variant& v)
{
    // 64 bytes hold the longest line, such as "DATE:" followed by a 17-digit number with its
    // exponent.
    char b[64];
    switch (v.tipo()) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_NULL:
        return "NULL";
    case VT_I1:
        return "I1:" + std::to_string(v.i1());
    case VT_UI1:
        return "UI1:" + std::to_string(v.ui1());
    case VT_I2:
        return "I2:" + std::to_string(v.i2());
    case VT_UI2:
        return "UI2:" + std::to_string(v.ui2());
    case VT_I4:
        return "I4:" + std::to_string(v.i4());
    case VT_UI4:
        return "UI4:" + std::to_string(v.ui4());
    case VT_INT:
        // VT_INT and VT_UINT are read through the 32-bit accessors.
        return "INT:" + std::to_string(v.i4());
    case VT_UINT:
        return "UINT:" + std::to_string(v.ui4());
    case VT_I8:
        return "I8:" + std::to_string(v.i8());
    case VT_UI8:
        return "UI8:" + std::to_string(v.ui8());
    case VT_R4:
        std::snprintf(b, sizeof b, "R4:%.9g", v.r4());
        return b;
    case VT_R8:
        std::snprintf(b, sizeof b, "R8:%.17g", v.r8());
        return b;
    case VT_DATE:
        std::snprintf(b, sizeof b, "DATE:%.17g", v.fecha());
        return b;
    case VT_CY:
        return "CY:" + std::to_string(v.moneda());
    case VT_BOOL:
        return "BOOL:" + std::to_string(v.vbool());
    case VT_ERROR:
        // Error codes print as eight hex digits of their unsigned bits, so negative codes show in
        // full.
        std::snprintf(b, sizeof b, "ERROR:%08X", static_cast<unsigned>(v.error()));
        return b;
    case VT_DECIMAL:
        // A decimal prints as its text plus its scale.
        return "DEC:" + decimal_a_texto(v.decimal()) + "/" + std::to_string(v.decimal().escala);
    case VT_BSTR:
        return "BSTR:" + v.texto();
    default:
        // Any other type, including arrays, objects and references, prints only its number.
        return "VT:" + std::to_string(v.tipo());
    }
}

using Hacer = std::function<Variant()>;

template <class F> Hacer hace(F f)
{
    // The setter is captured and run again on each call, so every row gets a new Variant when
    // comprueba runs rather than when the table is built.
    return [f] {
        Variant v;
        f(v);
        return v;
    };
}

Hacer i4(int32_t x)
{
    return hace([x](Variant& v) { v.pon_i4(x); });
}
Hacer i2(int16_t x)
{
    return hace([x](Variant& v) { v.pon_i2(x); });
}
Hacer i8(int64_t x)
{
    return hace([x](Variant& v) { v.pon_i8(x); });
}
Hacer ui4(uint32_t x)
{
    return hace([x](Variant& v) { v.pon_ui4(x); });
}
Hacer ui8(uint64_t x)
{
    return hace([x](Variant& v) { v.pon_ui8(x); });
}
Hacer r8(double x)
{
    return hace([x](Variant& v) { v.pon_r8(x); });
}
Hacer r4(float x)
{
    return hace([x](Variant& v) { v.pon_r4(x); });
}
Hacer cy(int64_t x)
{
    return hace([x](Variant& v) { v.pon_moneda(x); });
}
Hacer fecha(double x)
{
    return hace([x](Variant& v) { v.pon_fecha(x); });
}
Hacer vbool(int16_t x)
{
    return hace([x](Variant& v) { v.pon_bool(x); });
}
Hacer texto(const char* t)
{
    return hace([t](Variant& v) { v.pon_texto(t); });
}
Hacer dec(const char* t)
{
    return hace([t](Variant& v) {
        Decimal d;
        // A bad literal fails the current test but still stores the default Decimal.
        EXPECT_EQ(decimal_de_texto(t, d), S_OK);
        v.pon_decimal(d);
    });
}
Hacer vacio()
{
    return hace([](Variant&) {});
}
Hacer nulo()
{
    return hace([](Variant& v) { v.pon_nulo(); });
}
Hacer error(int32_t e)
{
    return hace([e](Variant& v) { v.pon_error(e); });
}

struct Caso {
    const char* id;
    Hacer origen;
    uint16_t vt;
    int32_t estado;
    const char* esperado; // describe() of the result
};

// Runs every row with the same flags and Regional.
void comprueba(const Caso* casos, size_t n, uint16_t banderas = 0, const Regional& reg = {})
{
    for (size_t k = 0; k < n; ++k) {
        const Caso& c = casos[k];
        SCOPED_TRACE(c.id);
        const Variant o = c.origen();
        Variant d = Variant::de_texto("sin tocar");
        // ASSERT ends the whole table at the first wrong status, so the later rows are then not
        // run.
        ASSERT_EQ(cambia_tipo(d, o, c.vt, banderas, reg), c.estado);
        EXPECT_EQ(describe(d), c.estado == S_OK ? c.esperado : "BSTR:sin tocar");
    }
}

} // namespace

TEST(Variant, IntegersRangesAndOverflow)
{
    // Ranges follow the target: 70000 does not fit I2, -1 does not fit UI4 and 256 does not fit
    // UI1, while UINT64_MAX fits R8 but not I8. 2147483647.4 rounds down into I4, but 2147483647.5
    // goes to the even 2147483648, one past the maximum. -2147483648.5 goes to the even
    // -2147483648, which fits. 2^63 as a double is one past INT64_MAX.
    const Caso casos[] = {
        {"1.1", i4(70000), VT_I2, DISP_E_OVERFLOW, ""},
        {"1.2", i4(-32768), VT_I2, S_OK, "I2:-32768"},
        {"1.3", i4(-1), VT_UI4, DISP_E_OVERFLOW, ""},
        {"1.4", i2(200), VT_UI1, S_OK, "UI1:200"},
        {"1.5", i2(256), VT_UI1, DISP_E_OVERFLOW, ""},
        {"1.6", i2(-5), VT_I1, S_OK, "I1:-5"},
        {"1.7", ui4(4294967295u), VT_I4, DISP_E_OVERFLOW, ""},
        {"1.8", ui4(4294967295u), VT_I8, S_OK, "I8:4294967295"},
        {"1.9", i8(INT64_MIN), VT_UI8, DISP_E_OVERFLOW, ""},
        {"1.10", ui8(UINT64_MAX), VT_I8, DISP_E_OVERFLOW, ""},
        {"1.11", ui8(UINT64_MAX), VT_R8, S_OK, "R8:1.8446744073709552e+19"},
        {"1.12", i4(7), VT_INT, S_OK, "INT:7"},
        {"1.13", i4(7), VT_UINT, S_OK, "UINT:7"},
        // Doubles round half to even.
        {"2.1", r8(2.5), VT_I4, S_OK, "I4:2"},
        {"2.2", r8(3.5), VT_I4, S_OK, "I4:4"},
        {"2.3", r8(-2.5), VT_I4, S_OK, "I4:-2"},
        {"2.4", r8(2147483647.4), VT_I4, S_OK, "I4:2147483647"},
        {"2.5", r8(2147483647.5), VT_I4, DISP_E_OVERFLOW, ""},
        {"2.6", r8(-2147483648.5), VT_I4, S_OK, "I4:-2147483648"},
        {"2.7", r8(-0.4), VT_UI1, S_OK, "UI1:0"},
        {"2.8", r8(std::nan("")), VT_I4, DISP_E_OVERFLOW, ""},
        {"2.9", r8(9223372036854775808.0), VT_I8, DISP_E_OVERFLOW, ""},
        {"2.10", r8(-9223372036854775808.0), VT_I8, S_OK, "I8:-9223372036854775808"},
        {"2.11", r8(1e300), VT_R4, DISP_E_OVERFLOW, ""},
        {"2.12", r8(1.5), VT_R4, S_OK, "R4:1.5"},
        {"2.13", r4(0.1f), VT_R8, S_OK, "R8:0.10000000149011612"},
    };
    comprueba(casos, std::size(casos));
}

TEST(Variant, CurrencyKeepsItsValue)
{
    // Currency counts ten-thousandths: 12345600 is 1234.56 and rounds to I4 1235, while 1234.5
    // goes to the even 1234. Nonzero currency gives a truth value of -1. INT64_MIN,
    // -922337203685477.5808, rounds to -922337203685478. I4 -3 becomes -30000, and 10^15 overflows
    // once multiplied by 10000. VARIANT_TRUE is -1, so it becomes -10000.
    const Caso casos[] = {
        {"1.1", cy(12345600), VT_R8, S_OK, "R8:1234.5599999999999"}, // the double nearest 1234.56
        {"1.2", cy(12345600), VT_BSTR, S_OK, "BSTR:1234.56"},
        {"1.3", cy(12345600), VT_I4, S_OK, "I4:1235"},
        {"1.4", cy(12345000), VT_I4, S_OK, "I4:1234"}, // 1234.5 to even
        {"1.5", cy(12345600), VT_DECIMAL, S_OK, "DEC:1234.56/2"},
        {"1.6", cy(12345600), VT_BOOL, S_OK, "BOOL:-1"},
        {"1.7", cy(0), VT_BOOL, S_OK, "BOOL:0"},
        {"1.8", cy(INT64_MIN), VT_I8, S_OK, "I8:-922337203685478"},
        {"1.9", cy(INT64_MAX), VT_I4, DISP_E_OVERFLOW, ""},
        {"2.1", r8(1234.56), VT_CY, S_OK, "CY:12345600"},
        {"2.2", texto("1234.56"), VT_CY, S_OK, "CY:12345600"},
        {"2.3", i4(-3), VT_CY, S_OK, "CY:-30000"},
        {"2.4", i8(1000000000000000), VT_CY, DISP_E_OVERFLOW, ""},
        {"2.5", ui8(UINT64_MAX), VT_CY, DISP_E_OVERFLOW, ""},
        {"2.6", dec("0.00005"), VT_CY, S_OK, "CY:0"},
        {"2.7", dec("1234.56789"), VT_CY, S_OK, "CY:12345679"},
        {"2.8", vbool(VARIANT_TRUE), VT_CY, S_OK, "CY:-10000"},
        {"2.9", r8(1e15), VT_CY, DISP_E_OVERFLOW, ""},
    };
    comprueba(casos, std::size(casos));
    // %.17g prints 1234.56 as 1234.5599999999999, and both literals are the same double, so the
    // rows above expect the nearest double.
    EXPECT_EQ(1234.5599999999999, 1234.56);
}

// 12345678901.23 overflows I4 but gives I8 12345678901. -2.5 goes to the even -2, and -0.4 rounds
// to 0, which fits UI4. A decimal converts to DATE by value. A double or float 0.1 becomes DEC
// 0.1/1 after the significant-digit cut. One past the 96-bit maximum, or 1e30, overflows.
TEST(Variant, DecimalIsReadWhole)
{
    // The whole mantissa and the scale count, not the low 32 bits of the mantissa.
    const Caso casos[] = {
        {"1.1", dec("1234.56"), VT_R8, S_OK, "R8:1234.5599999999999"},
        {"1.2", dec("1234.56"), VT_I4, S_OK, "I4:1235"},
        {"1.3", dec("1234.56"), VT_CY, S_OK, "CY:12345600"},
        {"1.4", dec("1234.56"), VT_BSTR, S_OK, "BSTR:1234.56"},
        {"1.5", dec("12345678901.23"), VT_I4, DISP_E_OVERFLOW, ""},
        {"1.6", dec("12345678901.23"), VT_I8, S_OK, "I8:12345678901"},
        {"1.7", dec("12345678901.23"), VT_R8, S_OK, "R8:12345678901.23"},
        {"1.8", dec("-2.5"), VT_I2, S_OK, "I2:-2"},
        {"1.9", dec("79228162514264337593543950335"), VT_R8, S_OK, "R8:7.9228162514264338e+28"},
        {"1.10", dec("79228162514264337593543950335"), VT_I8, DISP_E_OVERFLOW, ""},
        {"1.11", dec("-0.4"), VT_UI4, S_OK, "UI4:0"},
        {"1.12", dec("0"), VT_BOOL, S_OK, "BOOL:0"},
        {"1.13", dec("0.001"), VT_BOOL, S_OK, "BOOL:-1"},
        {"1.14", dec("45657.75"), VT_DATE, S_OK, "DATE:45657.75"},
        {"2.1", r8(0.1), VT_DECIMAL, S_OK, "DEC:0.1/1"},
        {"2.2", r4(0.1f), VT_DECIMAL, S_OK, "DEC:0.1/1"},
        {"2.3", i4(-7), VT_DECIMAL, S_OK, "DEC:-7/0"},
        {"2.4", ui8(UINT64_MAX), VT_DECIMAL, S_OK, "DEC:18446744073709551615/0"},
        {"2.5", texto("79228162514264337593543950336"), VT_DECIMAL, DISP_E_OVERFLOW, ""},
        {"2.6", texto("-1234.5600"), VT_DECIMAL, S_OK, "DEC:-1234.56/2"},
        {"2.7", r8(1e30), VT_DECIMAL, DISP_E_OVERFLOW, ""},
    };
    comprueba(casos, std::size(casos));

    Variant malo;
    Decimal d;
    // A scale of 30 is beyond 28, so the conversion is refused with E_INVALIDARG.
    d.escala = 30;
    malo.pon_decimal(d);
    Variant r;
    EXPECT_EQ(cambia_tipo(r, malo, VT_R8), E_INVALIDARG);
}

TEST(Variant, TruthValues)
{
    // Truth values are read as stored: VARIANT_TRUE is -1 and so gives I4 -1, UI1 255, R8 -1 and
    // the text "-1". Any nonzero number, even 0.25, becomes true. Texts accept English and Spanish
    // true and false words in any case and with surrounding blanks, and are otherwise read as
    // numbers. "quizá" and "" are mismatches.
    const Caso casos[] = {
        {"1.1", vbool(VARIANT_TRUE), VT_I4, S_OK, "I4:-1"},
        {"1.2", vbool(1), VT_I4, S_OK, "I4:1"}, // stored 1, read as stored
        {"1.3", vbool(VARIANT_TRUE), VT_UI1, S_OK, "UI1:255"},
        {"1.4", vbool(VARIANT_TRUE), VT_R8, S_OK, "R8:-1"},
        {"1.5", vbool(VARIANT_TRUE), VT_BSTR, S_OK, "BSTR:-1"},
        {"1.6", vbool(0), VT_BSTR, S_OK, "BSTR:0"},
        {"1.7", vbool(VARIANT_TRUE), VT_DECIMAL, S_OK, "DEC:-1/0"},
        {"2.1", i4(5), VT_BOOL, S_OK, "BOOL:-1"},
        {"2.2", r8(0.0), VT_BOOL, S_OK, "BOOL:0"},
        {"2.3", r8(0.25), VT_BOOL, S_OK, "BOOL:-1"},
        {"2.4", texto("True"), VT_BOOL, S_OK, "BOOL:-1"},
        {"2.5", texto(" falso "), VT_BOOL, S_OK, "BOOL:0"},
        {"2.6", texto("VERDADERO"), VT_BOOL, S_OK, "BOOL:-1"},
        {"2.7", texto("0"), VT_BOOL, S_OK, "BOOL:0"},
        {"2.8", texto("-2.5"), VT_BOOL, S_OK, "BOOL:-1"},
        {"2.9", texto("quizá"), VT_BOOL, DISP_E_TYPEMISMATCH, ""},
        {"2.10", texto(""), VT_BOOL, DISP_E_TYPEMISMATCH, ""},
    };
    comprueba(casos, std::size(casos));

    const Caso palabras[] = {
        {"3.1", vbool(VARIANT_TRUE), VT_BSTR, S_OK, "BSTR:True"},
        {"3.2", vbool(0), VT_BSTR, S_OK, "BSTR:False"},
    };
    // VARIANT_ALPHABOOL writes the words instead of -1 and 0. VARIANT_LOCALBOOL writes the Spanish
    // words, and also takes a stored 1 as true.
    comprueba(palabras, std::size(palabras), VARIANT_ALPHABOOL);
    const Caso locales[] = {
        {"4.1", vbool(1), VT_BSTR, S_OK, "BSTR:Verdadero"},
        {"4.2", vbool(0), VT_BSTR, S_OK, "BSTR:Falso"},
    };
    comprueba(locales, std::size(locales), VARIANT_LOCALBOOL);
}

TEST(Variant, Texts)
{
    // Doubles print up to 15 significant digits, so 0.1+0.2 shows 0.3. Large or tiny values switch
    // to an exponent with a sign and two digits, as in 1E+20 and -1.5E-07, while the fifteen-digit
    // 123456789012345 stays plain. -0.0 prints as 0. Texts are read with blanks and thousands
    // signs and then rounded half to even, so "2.5" gives 2. 1e400 overflows a double, while
    // 1e-400 becomes 0.
    const Caso casos[] = {
        {"1.1", i4(-42), VT_BSTR, S_OK, "BSTR:-42"},
        {"1.2", ui8(UINT64_MAX), VT_BSTR, S_OK, "BSTR:18446744073709551615"},
        {"1.3", r8(1234.56), VT_BSTR, S_OK, "BSTR:1234.56"},
        {"1.4", r8(0.1 + 0.2), VT_BSTR, S_OK, "BSTR:0.3"},
        {"1.5", r8(1e20), VT_BSTR, S_OK, "BSTR:1E+20"},
        {"1.6", r8(-1.5e-7), VT_BSTR, S_OK, "BSTR:-1.5E-07"},
        {"1.7", r8(123456789012345.0), VT_BSTR, S_OK, "BSTR:123456789012345"},
        {"1.8", r4(0.1f), VT_BSTR, S_OK, "BSTR:0.1"},
        {"1.9", r8(-0.0), VT_BSTR, S_OK, "BSTR:0"},
        {"1.10", vacio(), VT_BSTR, S_OK, "BSTR:"},
        {"2.1", texto("12"), VT_I4, S_OK, "I4:12"},
        {"2.2", texto(" 1,234 "), VT_I4, S_OK, "I4:1234"},
        {"2.3", texto("2.5"), VT_I4, S_OK, "I4:2"},
        {"2.4", texto("-1e3"), VT_I2, S_OK, "I2:-1000"},
        {"2.5", texto("99999999999"), VT_I4, DISP_E_OVERFLOW, ""},
        {"2.6", texto("9223372036854775807"), VT_I8, S_OK, "I8:9223372036854775807"},
        {"2.7", texto("abc"), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {"2.8", texto(""), VT_R8, DISP_E_TYPEMISMATCH, ""},
        {"2.9", texto("1e400"), VT_R8, DISP_E_OVERFLOW, ""},
        {"2.10", texto("1e-400"), VT_R8, S_OK, "R8:0"},
        {"2.11", texto("0.1"), VT_R8, S_OK, "R8:0.10000000000000001"},
        {"2.12", texto("0.1"), VT_R4, S_OK, "R4:0.100000001"},
        {"2.13", texto("1e39"), VT_R4, DISP_E_OVERFLOW, ""},
        {"2.14", texto("Año"), VT_BSTR, S_OK, "BSTR:Año"},
    };
    comprueba(casos, std::size(casos));

    // With a decimal comma and a thousands point, both parsing and text output change.
    const Regional es{',', '.'};
    const Caso espanol[] = {
        {"3.1", texto("1.234,56"), VT_R8, S_OK, "R8:1234.5599999999999"},
        {"3.2", texto("1.234,56"), VT_CY, S_OK, "CY:12345600"},
        {"3.3", r8(1234.56), VT_BSTR, S_OK, "BSTR:1234,56"},
        {"3.4", cy(-5), VT_BSTR, S_OK, "BSTR:-0,0005"},
    };
    comprueba(espanol, std::size(espanol), 0, es);
}

TEST(Variant, Dates)
{
    // Dates count days, and the fraction is the time: 45657 is 31/12/2024 and .75 is 18:00. Whole
    // days print without a time, and a value below one day prints only the time. To I4, 45657.5
    // goes half to even to 45658, and to currency it is 456575000. -657434 is accepted, while
    // -657435 and 3e6 overflow. A text must be a valid date, so both 31/02 and a bare number fail.
    const Caso casos[] = {
        {"1.1", fecha(45657.5), VT_BSTR, S_OK, "BSTR:31/12/2024 12:00:00"},
        {"1.2", fecha(45657), VT_BSTR, S_OK, "BSTR:31/12/2024"},
        {"1.3", fecha(0.75), VT_BSTR, S_OK, "BSTR:18:00:00"},
        {"1.4", fecha(45657.75), VT_R8, S_OK, "R8:45657.75"},
        {"1.5", fecha(45657.5), VT_I4, S_OK, "I4:45658"},
        {"1.6", fecha(45657.5), VT_CY, S_OK, "CY:456575000"},
        {"2.1", r8(45657.75), VT_DATE, S_OK, "DATE:45657.75"},
        {"2.2", i4(-657434), VT_DATE, S_OK, "DATE:-657434"},
        {"2.3", r8(3e6), VT_DATE, DISP_E_OVERFLOW, ""},
        {"2.4", r8(-657435), VT_DATE, DISP_E_OVERFLOW, ""},
        {"2.5", texto("31/12/2024 18:00"), VT_DATE, S_OK, "DATE:45657.75"},
        {"2.6", texto("31/02/2024"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
        {"2.7", texto("45657"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
        {"2.8", vacio(), VT_DATE, S_OK, "DATE:0"},
    };
    comprueba(casos, std::size(casos));
}

TEST(Variant, EmptyNullErrorAndBadTypes)
{
    // Empty converts to zero of any kind and to NULL, while null converts only to NULL. Any source
    // converts to VT_EMPTY. Error codes convert to I4 as their bits, and an I4 becomes an error,
    // but other kinds to or from VT_ERROR mismatch. VT_VARIANT, 15, any VT_BYREF target and an
    // array of NULL are bad types, while an array of I4 or an object target is a mismatch.
    const Caso casos[] = {
        {"1.1", vacio(), VT_I4, S_OK, "I4:0"},
        {"1.2", vacio(), VT_BOOL, S_OK, "BOOL:0"},
        {"1.3", vacio(), VT_NULL, S_OK, "NULL"},
        {"1.4", nulo(), VT_NULL, S_OK, "NULL"},
        {"1.5", nulo(), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {"1.6", nulo(), VT_BSTR, DISP_E_TYPEMISMATCH, ""},
        {"1.7", i4(3), VT_NULL, DISP_E_TYPEMISMATCH, ""},
        {"1.8", texto("x"), VT_EMPTY, S_OK, "EMPTY"},
        {"2.1", error(DISP_E_PARAMNOTFOUND), VT_I4, S_OK, "I4:-2147352572"},
        {"2.2", i4(5), VT_ERROR, S_OK, "ERROR:00000005"},
        {"2.3", error(5), VT_BSTR, DISP_E_TYPEMISMATCH, ""},
        {"2.4", r8(5), VT_ERROR, DISP_E_TYPEMISMATCH, ""},
        {"3.1", i4(1), VT_VARIANT, DISP_E_BADVARTYPE, ""},
        {"3.2", i4(1), 15, DISP_E_BADVARTYPE, ""},
        {"3.3", i4(1), VT_BYREF | VT_I4, DISP_E_BADVARTYPE, ""},
        {"3.4", i4(1), VT_ARRAY | VT_NULL, DISP_E_BADVARTYPE, ""},
        {"3.5", i4(1), VT_ARRAY | VT_I4, DISP_E_TYPEMISMATCH, ""},
        {"3.6", i4(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, ""},
    };
    comprueba(casos, std::size(casos));
    Variant o;
    o.pon_omitido();
    EXPECT_EQ(o.tipo(), VT_ERROR);
    EXPECT_EQ(o.error(), DISP_E_PARAMNOTFOUND);
}

TEST(Variant, TextsAreUtf16AndByteStringsKeepTheirBytes)
{
    const Variant v = Variant::de_texto("Año € ·");
    EXPECT_EQ(v.bstr(), u"Año € ·");
    EXPECT_EQ(v.texto(), "Año € ·");
    // bytes() exposes the raw UTF-16LE storage, two bytes per code unit, 14 bytes for these 7
    // characters.
    EXPECT_EQ(v.bytes(), std::string("A\0\xF1\0o\0 \0\xAC\x20 \0\xB7\0", 14));

    Variant b;
    // An odd byte count still gives a VT_BSTR: bstr() shows 3 units for 5 bytes, while bytes()
    // keeps all 5.
    b.pon_bytes(std::string("abc\xFF\0", 5));
    EXPECT_EQ(b.tipo(), VT_BSTR);
    EXPECT_EQ(b.bstr().size(), 3u);
    EXPECT_EQ(b.bytes(), std::string("abc\xFF\0", 5));
    Variant copia = b;
    EXPECT_EQ(copia.bytes(), b.bytes()); // the odd count travels with the value

    // Each character with no single-byte form becomes one '?', so a surrogate pair gives a single
    // '?' and a lone surrogate gives another.
    EXPECT_EQ(a_1252_de_utf16(u"\u03B1x\U0001F600\xD800"), "?x??");
    // Embedded zeros pass through, and the length is kept.
    EXPECT_EQ(a_1252_de_utf16(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
    std::string todos;
    for (int c = 0; c < 256; ++c)
        todos += static_cast<char>(c);
    // Every one of the 256 byte values survives the trip to UTF-16 and back.
    EXPECT_EQ(a_1252_de_utf16(utf16_de_1252(todos)), todos);
}

TEST(Variant, ArraysAndBytes)
{
    // Arreglo takes the element type, the count and the lower bound, so here the indexes run from
    // 1 to 3 and both 0 and 4 are bad.
    Arreglo a(VT_UI1, 3, 1);
    EXPECT_EQ(a.numero(), 3u);
    EXPECT_EQ(a.pon(1, Variant::de_i4('a')), S_OK);
    // Values are converted to the element type, so the text "98" becomes the byte 98, while 256
    // overflows a byte.
    EXPECT_EQ(a.pon(3, Variant::de_texto("98")), S_OK);
    EXPECT_EQ(a.pon(0, Variant::de_i4(1)), DISP_E_BADINDEX);
    EXPECT_EQ(a.pon(4, Variant::de_i4(1)), DISP_E_BADINDEX);
    EXPECT_EQ(a.pon(2, Variant::de_i4(256)), DISP_E_OVERFLOW);
    // Index 2 was never set and stays zero.
    EXPECT_EQ(a.bytes(), std::string("a\0b", 3));
    Variant e = Variant::de_i4(-1);
    // A bad index leaves the output variant as it was.
    EXPECT_EQ(a.lee(0, e), DISP_E_BADINDEX);
    EXPECT_EQ(describe(e), "I4:-1");
    EXPECT_EQ(a.lee(3, e), S_OK);
    EXPECT_EQ(describe(e), "UI1:98");

    Variant v;
    v.pon_arreglo(a);
    EXPECT_EQ(v.tipo(), VT_ARRAY | VT_UI1);
    Variant s;
    // A byte array converts to a text holding the same bytes and back again, while a real text
    // becomes its UTF-16LE bytes.
    ASSERT_EQ(cambia_tipo(s, v, VT_BSTR), S_OK);
    EXPECT_EQ(s.bytes(), std::string("a\0b", 3));
    Variant w;
    ASSERT_EQ(cambia_tipo(w, s, VT_ARRAY | VT_UI1), S_OK);
    EXPECT_EQ(w.arreglo()->bytes(), std::string("a\0b", 3));
    ASSERT_EQ(cambia_tipo(w, Variant::de_texto("Añ"), VT_ARRAY | VT_UI1), S_OK);
    EXPECT_EQ(w.arreglo()->bytes(), std::string("A\0\xF1\0", 4)); // UTF-16LE

    Arreglo claves(VT_VARIANT, 2);
    EXPECT_EQ(claves.pon(0, Variant::de_i4(7)), S_OK);
    EXPECT_EQ(claves.pon(1, Variant::de_texto("clave")), S_OK);
    Variant k;
    k.pon_arreglo(std::move(claves));
    Variant copia = k; // deep
    ASSERT_EQ(copia.arreglo()->pon(0, Variant::de_i4(8)), S_OK);
    EXPECT_EQ(k.arreglo()->lee(0, e), S_OK);
    EXPECT_EQ(describe(e), "I4:7");
    EXPECT_EQ(copia.arreglo()->lee(1, e), S_OK);
    EXPECT_EQ(describe(e), "BSTR:clave");
    // A variant array converts neither to an integer nor to an array of integers.
    EXPECT_EQ(cambia_tipo(e, k, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(cambia_tipo(e, k, VT_ARRAY | VT_I4), DISP_E_TYPEMISMATCH);

    Arreglo textos(VT_BSTR, 2);
    // Elements never set read as the empty value of the array type: an empty text, or DATE 0.
    EXPECT_EQ(textos.lee(1, e), S_OK);
    EXPECT_EQ(describe(e), "BSTR:");
    // A real stored in a text array is converted to its text.
    EXPECT_EQ(textos.pon(1, Variant::de_r8(2.5)), S_OK);
    EXPECT_EQ(textos.lee(1, e), S_OK);
    EXPECT_EQ(describe(e), "BSTR:2.5");
    textos.redimensiona(3);
    EXPECT_EQ(textos.numero(), 3u);
    Arreglo fechas(VT_DATE, 1);
    EXPECT_EQ(fechas.lee(0, e), S_OK);
    EXPECT_EQ(describe(e), "DATE:0");
}

TEST(Variant, ReferencesAndConversionInPlace)
{
    Variant destino = Variant::de_r8(2.5);
    Variant ref;
    // pon_referencia keeps a pointer to destino. Conversion reads through that pointer, and a copy
    // keeps the same pointer.
    ref.pon_referencia(&destino);
    EXPECT_EQ(ref.tipo(), VT_BYREF | VT_VARIANT);
    Variant r;
    ASSERT_EQ(cambia_tipo(r, ref, VT_BSTR), S_OK);
    EXPECT_EQ(describe(r), "BSTR:2.5");
    // A by-reference target type is refused.
    EXPECT_EQ(cambia_tipo(r, ref, VT_BYREF | VT_VARIANT), DISP_E_BADVARTYPE);
    Variant copia = ref;
    EXPECT_EQ(copia.referencia(), &destino);

    Variant v = Variant::de_texto("1234.56");
    // Source and destination may be the same variant, and on failure the value stays as it was.
    ASSERT_EQ(cambia_tipo(v, v, VT_CY), S_OK);
    EXPECT_EQ(describe(v), "CY:12345600");
    EXPECT_EQ(cambia_tipo(v, v, VT_I1), DISP_E_OVERFLOW);
    EXPECT_EQ(describe(v), "CY:12345600"); // untouched
}

TEST(Variant, CopiesAreDeepAndMovesEmptyTheSource)
{
    Variant a = Variant::de_texto("uno");
    Variant b = a;
    b.pon_texto("dos");
    EXPECT_EQ(a.texto(), "uno");
    Variant c = std::move(a);
    EXPECT_EQ(c.texto(), "uno");
    EXPECT_TRUE(a.vacio()); // NOLINT: moved-from is defined as empty
    // Self-assignment keeps the text.
    c = c;
    EXPECT_EQ(c.texto(), "uno");
    b = std::move(c);
    EXPECT_EQ(b.texto(), "uno");
}
