/*
 * Tests date and time text conversion, with dates held as yyyymmdd integers and times as hhmmss
 * integers, plus a stopwatch. Settings reach the date code through the shared
 * entorno_nucleo.lee_ajuste hook, and inicia_fechas must run after the hook changes for the new
 * mode and patterns to apply. The first test resets entorno_nucleo to a default Centorno_nucleo,
 * so the tests after it see the built-in patterns. The stopwatch test installs a fake tick source
 * through Ccronometro::pon_tic and clears it again at the end.
 */
#include "framework/core/fectex.h"

#include <string_view>

#include <gtest/gtest.h>

#include "framework/core/entorno.h"
#include "framework/core/fecha.h"

namespace
{

// Fake tick count in milliseconds: adding 3,725,000 is read by the stopwatch as 1 h 2 min 5 s.
uint32_t g_tic_prueba = 0;

// Tick source handed to Ccronometro::pon_tic, so elapsed time depends only on g_tic_prueba.
uint32_t tic_cronometro()
{
    return g_tic_prueba;
}

// The settings of section "estado" a user would have chosen.
const char* lee_ajuste_fechas(const char* seccion, const char* clave)
{
    // Only section "estado" answers; any other section, and any unknown key, reads as an empty
    // string.
    if (std::string_view(seccion) != "estado")
        return "";
    const std::string_view k = clave;
    // fec2 "1" is the mode in which a partial date is completed from the working date, as the
    // first test checks.
    return k == "fec2" ? "1" : k == "fechas" ? "dd-mm-aa" : k == "horas" ? "hh:mm:ss" : "";
}

TEST(FechaTexto, SettingsGiveTheModeAndDefaultPatterns)
{
    entorno_nucleo.lee_ajuste = lee_ajuste_fechas;
    // inicia_fechas reads the settings through the hook, so it must follow the assignment above.
    inicia_fechas();
    // Working date 2026-03-15: "5" takes month and year from it, giving 20260305, and "5/4" takes
    // only the year.
    fecha_trabajo(20260315);
    EXPECT_EQ(lee_fecha("5"), 20260305); // fec2=1 completes from the working date
    EXPECT_EQ(lee_fecha("5/4"), 20260405);
    EXPECT_STREQ(fecha_texto(20260312), "12-03-26");
    EXPECT_STREQ(hora_texto(93005), "09:30:05");

    // Without a store: mode 0 and the built-in patterns.
    entorno_nucleo = Centorno_nucleo{};
    inicia_fechas();
    EXPECT_EQ(modo_fecha(), 0);
    // In mode 0 a lone "5" is not completed from the working date: it is read as the year 2005,
    // with month and day 0.
    EXPECT_EQ(lee_fecha("5"), 20050000);
    EXPECT_STREQ(fecha_texto(20260312), "12/03/2026");
    EXPECT_STREQ(hora_texto(93005), "9:30");
}

TEST(FechaTexto, Patterns)
{
    struct Caso {
        const char* id;
        int32_t fecha;
        const char* patron;
        const char* esperado;
    };
    // A zero day or month is left out together with its separator and any quoted text after it, so
    // 20260300 prints "03/2026". A fecha of 0 prints nothing and -1 prints "ERROR".
    const Caso casos[] = {
        {"names", 20260312, "dddd d mmmm aaaa", "Jueves 12 Marzo 2026"},
        {"short names", 20260312, "ddd mmm", "Jue Mar"},
        {"two-digit year", 20260312, "aa", "26"},
        {"quoted", 20260312, "d 'de' mmmm", "12 de Marzo"},
        {"default", 20260312, nullptr, "12/03/2026"},
        {"month date", 20260300, "dd/mm/aaaa", "03/2026"},
        {"year date", 20260000, "dd/mm/aaaa", "2026"},
        {"quote after empty day dropped", 20260300, "d 'de' mmmm", "Marzo"},
        {"capitals copied", 20260312, "D d", "D 12"},
        {"no date", 0, "dd", ""},
        {"failed date", -1, "dd", "ERROR"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(fecha_texto(c.fecha, c.patron), c.esperado);
    }
    // pon_patron_fecha changes the pattern used when none is given; passing nullptr resets it, so
    // the custom pattern does not reach later tests.
    pon_patron_fecha("aaaa-mm-dd");
    EXPECT_STREQ(fecha_texto(20260312), "2026-03-12");
    pon_patron_fecha(nullptr);
}

TEST(FechaTexto, Times)
{
    EXPECT_STREQ(hora_texto(93005, "hh:mm:ss"), "09:30:05");
    // Without a pattern the hour has no leading zero and the seconds are left out; a time of 0
    // gives an empty string even with "hh".
    EXPECT_STREQ(hora_texto(93005), "9:30");
    EXPECT_STREQ(hora_texto(93005, "h'h' m'm'"), "9h 30m");
    EXPECT_STREQ(hora_texto(0, "hh"), "");
}

TEST(FechaTexto, FixedKinds)
{
    // The value is a day count with the time of day as its fraction; 46093.5 is 12 March 2026 at
    // noon. Kinds 10 and 11 wrap unpadded fields in # or quotes. Kind 7, a value of 0 and the
    // large value 3e6 all give an empty string.
    EXPECT_STREQ(fecha_hora_texto(46093.5, 2), "12/03/2026 12:00:00");
    EXPECT_STREQ(fecha_hora_texto(46093.5, 10), "#2026/3/12 12:0:0#");
    EXPECT_STREQ(fecha_hora_texto(46093.5, 11), "'2026/3/12 12:0:0'");
    EXPECT_STREQ(fecha_hora_texto(46093.5, 0), "12/03/26");
    EXPECT_STREQ(fecha_hora_texto(46093.5, 4), "12:00:00 12/03/26");
    EXPECT_STREQ(fecha_hora_texto(46093.5, 7), "");
    EXPECT_STREQ(fecha_hora_texto(0, 1), "");
    EXPECT_STREQ(fecha_hora_texto(3e6, 10), "");
}

TEST(FechaTexto, SingleLetterPatterns)
{
    // A letter and a modifier make each field: 0 pads to two digits, a4 and a2 give four- and
    // two-digit years, and capitals act like lower case. nullptr gives an unpadded day and month.
    EXPECT_STREQ(fecha_hora_patron("d0/m0/a4 h0:i0", 20260312, 143000), "12/03/2026 14:30");
    EXPECT_STREQ(fecha_hora_patron("D0/M0/A2", 20260312, 0), "12/03/26");
    EXPECT_STREQ(fecha_hora_patron(nullptr, 20260312, 0), "12/3/2026");
    // dl and dc are the long and short weekday names, ds is the weekday number (Thursday gives 3),
    // and da is the day of the year: 31 + 28 + 12 = 71.
    EXPECT_STREQ(fecha_hora_patron("dl dc ds da", 20260312, 0), "Jueves Jue 3 71");
    EXPECT_STREQ(fecha_hora_patron("ml mc", 20260312, 0), "Marzo Mar");
    // t is the quarter, c the four-month period (May falls in the second) and q the fortnight.
    EXPECT_STREQ(fecha_hora_patron("t", 20260312, 0), "1");
    EXPECT_STREQ(fecha_hora_patron("t", 20260412, 0), "2");
    EXPECT_STREQ(fecha_hora_patron("c", 20260512, 0), "2");
    // One fortnight split everywhere: day 15 is in the first.
    EXPECT_STREQ(fecha_hora_patron("q", 20260315, 0), "1");
    EXPECT_STREQ(fecha_hora_patron("q", 20260316, 0), "2");
    // With a zero day the d0 field is empty, but its separator stays, unlike with the word
    // patterns.
    EXPECT_STREQ(fecha_hora_patron("d0/m0/a4", 20260300, 0), "/03/2026");
    EXPECT_STREQ(fecha_hora_patron("d", 0, 0), "");
    // fecha_hora_formato takes the fractional day count: 0.75 of a day is 18:00:00.
    EXPECT_STREQ(fecha_hora_formato(46093.75, "h0:i0:s0"), "18:00:00");
}

TEST(FechaTexto, Periods)
{
    struct Caso {
        const char* id;
        int32_t fecha, periodo, forma;
        const char* esperado;
    };
    // For fortnights, form 0 prints the fortnight's last day, form 1 prints the day range with an
    // unpadded month, and form 4 prints the range without the year. February 2026 ends on the
    // 28th. The unknown period 9 gives an empty string.
    const Caso casos[] = {
        {"day 0", 20260312, PERIODO_DIA, 0, "12/03/2026"},
        {"day 2", 20260312, PERIODO_DIA, 2, "12/03/26"},
        {"day 3", 20260312, PERIODO_DIA, 3, "12/03"},
        {"month 0", 20260312, PERIODO_MES, 0, "Marzo 2026"},
        {"month 2", 20260312, PERIODO_MES, 2, "Mar 26"},
        {"year 2", 20260312, PERIODO_ANO, 2, "26"},
        {"week", 20260312, PERIODO_SEMANA, 0, "Semana 12/03/2026"},
        {"fortnight 0 first", 20260314, PERIODO_QUINCENA, 0, "15/03/2026"},
        {"fortnight 0 day 15", 20260315, PERIODO_QUINCENA, 0, "15/03/2026"},
        {"fortnight 0 second", 20260316, PERIODO_QUINCENA, 0, "31/03/2026"},
        {"fortnight 1", 20260315, PERIODO_QUINCENA, 1, "1-15/3/2026"},
        {"fortnight 1 second", 20260220, PERIODO_QUINCENA, 1, "16-28/2/2026"},
        {"fortnight 4", 20260320, PERIODO_QUINCENA, 4, "16-31/3"},
        {"quarter 0", 20261215, PERIODO_TRIMESTRE, 0, "Trimestre 4º 2026"},
        {"quarter 1", 20261215, PERIODO_TRIMESTRE, 1, "Trim. 4º 26"},
        {"four months 0", 20260512, PERIODO_CUATRIMESTRE, 0, "Cuatrimestre 2º 2026"},
        {"other", 20260512, 9, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(periodo_texto(c.fecha, c.periodo, c.forma), c.esperado);
    }
    // A zero day is dropped from the short form; a year-only date in form 5 keeps two digits; a
    // date of 0 gives an empty string.
    EXPECT_STREQ(fecha_corta(20260300, "-", 3), "03-2026");
    EXPECT_STREQ(fecha_corta(20260000, "-", 5), "26");
    EXPECT_STREQ(fecha_corta(0, "-", 3), "");
    // The outer two-digit fields of a six-digit date swap places: 26|03|12 becomes 12|03|26.
    EXPECT_EQ(invierte_fecha_corta(260312), 120326);
}

TEST(FechaTexto, Names)
{
    // Both functions accept a plain index or a full yyyymmdd date; 13 is no month and gives an
    // empty string, and index 6 is Sunday.
    EXPECT_STREQ(nombre_mes(13), "");
    EXPECT_STREQ(nombre_mes(20260912), "Septiembre");
    EXPECT_STREQ(nombre_dia(6), "Domingo");
    EXPECT_STREQ(nombre_dia(20260312), "Jueves");
}

TEST(Ccronometro, Texto)
{
    Ccronometro::pon_tic(tic_cronometro);
    // The count starts 296 ticks before the 32-bit value wraps. After adding 3,725,000 it wraps,
    // yet the elapsed time must still read 1:02:05.
    g_tic_prueba = 4294967000u; // the tick count wraps
    Ccronometro c;
    g_tic_prueba += 3725000;
    EXPECT_STREQ(c.texto(), "1:02:05");
    // true pads the hours to two digits.
    EXPECT_STREQ(c.texto(true), "01:02:05");
    // inicia restarts from the current tick. With no whole hours, 65,042 ms shows only minutes and
    // seconds; the second flag adds the milliseconds.
    c.inicia();
    g_tic_prueba += 65042;
    EXPECT_STREQ(c.texto(), "01:05");
    EXPECT_STREQ(c.texto(false, true), "01:05.042");
    // Clears the fake tick source installed at the start of the test.
    Ccronometro::pon_tic(nullptr);
}

} // namespace
