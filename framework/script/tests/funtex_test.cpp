// Built-ins for texts, number texts, dates and amounts in words.
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/letras.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/script/Cexpresion.h"
#include "framework/script/tests/apoyo.h"

namespace
{

// 2024-03-15 14:30:05 UTC.
std::time_t reloj_fijo()
{
    return 1710513005;
}

} // namespace

// SetUp installs the fixed clock and sets the working date to 20240315, so the current-date
// built-ins give known answers. TearDown removes the clock so other tests see the real time.
class Funtex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pon_reloj(reloj_fijo);
        fecha_trabajo(20240315);
    }
    void TearDown() override { pon_reloj(nullptr); }
};

TEST_F(Funtex, Conversions)
{
    // atof reads the leading number and treats an empty text as 0. a2d and a2l accept thousands
    // commas, and atoi caps an overlong number at 2147483647. itoz pads to the given width, 7 with
    // 3 giving "007". chr(10) gives an empty text and chr(241) one byte.
    const CasoFormula casos[] = {
        {"1.1", "atof(\"1.5e2\")", 'd', "150"},
        {"1.2", "atof(\"\")", 'd', "0"},
        {"1.3", "e2d(\"2.5x\")", 'd', "2.5"},
        {"1.4", "a2d(\"1,234.5\")", 'd', "1234.5"},
        {"1.5", "atoi(\"12abc\")", 'i', "12"},
        {"1.6", "e2l(\"-7\")", 'i', "-7"},
        {"1.7", "a2l(\"1,234\")", 'i', "1234"},
        {"1.8", "atoi(\"99999999999\")", 'i', "2147483647"},
        {"2.1", "ftoa(2.5)", 's', "2.5"},
        {"2.2", "d2e(2.345,2)", 's', "2.35"},
        {"2.3", "ftoaf(1234567.891,2)", 's', "1,234,567.89"},
        {"2.4", "d2a(1234.5)", 's', "1,234.5"},
        {"2.5", "itoa(-5)", 's', "-5"},
        {"2.6", "l2e(42)", 's', "42"},
        {"2.7", "l2a(1234567)", 's', "1,234,567"},
        {"2.8", "itoz(7,3)", 's', "007"},
        {"2.9", "chr(65)", 's', "A"},
        {"2.10", "chr(10)", 's', ""},
        {"2.11", "chr(241)", 's', "\xF1"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
    // atof follows the number syntax; a2d always reads the regional form.
    Cseparadores s(',', '.', ';');
    // With ',' as decimal mark and '.' as thousands mark, "1.234,5" is read as 1234.5. The next
    // row shows that EXP_PUNTO_COMA makes atof read "1.5" with '.' as decimal point.
    comprueba_formula({"3.1", "atof(\"1.234,5\")", 'd', "1234.5"}, EXP_REGIONAL);
    comprueba_formula({"3.2", "atof(\"1.5\")", 'd', "1.5"}, EXP_PUNTO_COMA);
    comprueba_formula({"3.3", "a2d(\"1.234,5\")", 'd', "1234.5"}, EXP_PUNTO_COMA);
}

TEST_F(Funtex, Texts)
{
    // len measures the formatted text of numbers. For str, a start past the end gives an empty
    // text, a start of -5 gives the whole text, and a count of 0 means the rest. sus changes only
    // the first match unless its fourth argument is 1. "banana" becomes "baanaanaa" because
    // replaced text is not searched again. linea counts from 0 and splits on "\n", "\r\n", "\r"
    // and the escaped "\\n".
    const CasoFormula casos[] = {
        {"1.1", "len(\"\")", 'i', "0"},
        {"1.2", "len(123)", 'i', "3"},
        {"1.3", "len(2.50)", 'i', "3"}, // formatted as 2.5
        {"2.1", "may(\"a\xF1o\")", 's', "A\xD1O"},
        {"2.2", "may(\"AbC\",0)", 's', "abc"},
        {"2.3", "may(\"AbC\",1)", 's', "ABC"},
        {"3.1", "str(\"abcdef\",2)", 's', "cdef"},
        {"3.2", "str(\"abcdef\",2,3)", 's', "cde"},
        {"3.3", "str(\"abcdef\",2,0)", 's', "cdef"},
        {"3.4", "str(\"abcdef\",2,-1)", 's', "cdef"},
        {"3.5", "str(\"abcdef\",2,-3)", 's', "cde"},
        {"3.6", "str(\"abcdef\",-5)", 's', "abcdef"},
        {"3.7", "str(\"abcdef\",9)", 's', ""},
        {"3.8", "str(\"abcdef\",2,99)", 's', "cdef"},
        {"4.1", "sus(\"aXbXc\",\"X\",\"-\")", 's', "a-bXc"},
        {"4.2", "sus(\"aXbXc\",\"X\",\"-\",1)", 's', "a-b-c"},
        {"4.3", "sus(\"abc\",\"\",\"-\")", 's', "abc"},
        {"4.4", "sus(\"abc\",\"z\",\"-\")", 's', "abc"},
        {"4.5", "sus(\"banana\",\"a\",\"aa\",1)", 's', "baanaanaa"},
        {"5.1", "strsimple(\"a \t  b   \")", 's', "a b"},
        {"6.1", "linea(\"uno\ndos\",1)", 's', "dos"},
        {"6.2", "linea(\"uno\ndos\",2)", 's', ""},
        {"6.3", "linea(\"uno\r\ndos\rtres\",2)", 's', "tres"},
        {"6.4", "linea(\"uno\\ndos\",1)", 's', "dos"},
        {"6.5", "linea(\"uno\",0)", 's', "uno"},
        {"6.6", "linea(\"uno\",-1)", 's', ""},
        {"7.1", "reg(\"presupuesto\",\"pre*\")", 'i', "1"},
        {"7.2", "reg(\"presupuesto\",\"*sup*\")", 'i', "1"},
        {"7.3", "reg(\"presupuesto\",\"x* o *to\")", 'i', "1"},
        {"7.4", "reg(\"presupuesto\",\"x* y *to\")", 'i', "0"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}

TEST_F(Funtex, DatesAndTimes)
{
    const std::time_t t = reloj_fijo();
    // The expected time is built from the same fixed moment through hora_local, so the rows hold
    // in any time zone.
    const std::tm local = hora_local(&t);
    const int32_t hhmmss = local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
    // Adding 0.5 sets the time of day to noon on 15 March 2024.
    const double dia = dia_numero_fecha(20240315) + 0.5;
    // año gives two digits and AÑOL four, and dial(20240315) is "Viernes". fecmas adds days,
    // months and years in turn and clamps to the end of the month. 31 January plus one month gives
    // 29 February 2024, and 29 February 2024 plus one year gives 28 February 2025.
    const CasoFormula casos[] = {
        {"1.1", "fecactual()", 'i', "20240315"},
        {"1.2", "horactual()", 'i', std::to_string(hhmmss)},
        {"1.3", "hora()", 's', hora_texto(hhmmss, nullptr)},
        {"1.4", "dateactual()>45000", 'i', "1"},
        {"2.1", "año(20240315)", 'i', "24"},
        {"2.2", "AÑOL(20240315)", 'i', "2024"},
        {"2.3", "mes(20240315)", 'i', "3"},
        {"2.4", "dia(20240315)", 'i', "15"},
        {"2.5", "mesl(3)", 's', "Marzo"},
        {"2.6", "mesl(20241201)", 's', "Diciembre"},
        {"2.7", "dial(0)", 's', "Lunes"},
        {"2.8", "dial(20240315)", 's', "Viernes"},
        {"3.1", "fecha(15,3,2024)", 'i', "20240315"},
        {"3.2", "fecha(29,2,2023)", 'i', "-1"}, // the service's answer, pushed
        {"3.3", "fecmas(20240131,1)", 'i', "20240201"},
        {"3.4", "fecmas(20240131,0,1)", 'i', "20240229"},
        {"3.5", "fecmas(20240229,0,0,1)", 'i', "20250228"},
        {"4.1", "fec2str(20240315)", 's', "15/03/2024"},
        {"4.2", "fec2str(20240315,\"aaaa-mm-dd\")", 's', "2024-03-15"},
        {"4.3", "fec2sql(20240315)", 's', "#2024/3/15 0:0:0#"},
        {"4.4", "str2fec(\"15/3/24\")", 'i', "20240315"},
        {"4.5", "hor2str(143005)", 's', "14:30"},
        {"4.6", "hor2str(143005,\"hh:mm:ss\")", 's', "14:30:05"},
        {"4.7", "date2cad(" + std::string(real_texto(dia, -1)) + ")", 's',
         fecha_hora_formato(dia, "d/m/a h:m:s")},
        {"4.8", "date2cad(" + std::string(real_texto(dia, -1)) + ",\"d/m/a\")", 's',
         fecha_hora_formato(dia, "d/m/a")},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}

TEST_F(Funtex, AmountsInWords)
{
    // Rows 1.5 and 1.6 are checked against letras_real itself, so they follow whatever that
    // function produces for a given number of decimals.
    const CasoFormula casos[] = {
        // Without a flag the feminine forms are used; 1 asks for the masculine ones.
        {"1.1", "l2let(21)", 's', "VEINTIUNA"},
        {"1.2", "l2let(21,1)", 's', "VEINTIUN"},
        {"1.3", "ftolet(round(100.5,2))", 's', "CIEN CON CINCO"},
        {"1.4", "letra(round(21.25,2),1)", 's', "VEINTIUNO CON VEINTICINCO"},
        {"1.5", "d2let(round(21,2))", 's', letras_real(21, 2, false)},
        {"1.6", "letra(2.5)", 's', letras_real(2.5, -1, false)},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}
