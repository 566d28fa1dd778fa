/*
 * Tests the date and time helpers. Dates are packed as yyyymmdd integers, where a zero day or
 * month marks a month or year period. Times are packed as hhmmss, and day numbers are doubles with
 * 18991230 as day 0 and the fraction as time of day. compone_fecha and lee_fecha read a shared
 * date mode and working date, and the clock can be replaced with pon_reloj. The Fechas fixture
 * therefore resets both settings before each test and removes the clock afterwards.
 */
#include "framework/core/fecha.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"

namespace
{

// 15 March 2026 00:30 in Madrid (CET) is still 14 March in UTC.
constexpr std::time_t MEDIANOCHE_MADRID = 1773531000;

// Handed to pon_reloj so that "now" is the fixed instant instead of the real clock.
std::time_t reloj_madrid()
{
    return MEDIANOCHE_MADRID;
}

// A person whose date selector offers `ofrecida` and answers `elegida`.
struct Cselector_prueba : Cpersona_terminal {
    int32_t elegida = 0;
    int32_t ofrecida = 0;
    // Records the date the selector was opened with and answers the preset choice.
    int32_t elige_fecha(int32_t inicial) override
    {
        ofrecida = inicial;
        return elegida;
    }
};

// Settings every test starts from: mode 0, working date 15/03/2026, no selector.
class Fechas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The working date fills parts omitted in mode 1 and is the date offered to the selector.
        pon_modo_fecha(0);
        fecha_trabajo(20260315);
    }
    void TearDown() override
    {
        pon_modo_fecha(0);
        pon_reloj(nullptr);
    }
};

TEST_F(Fechas, ComponeFecha)
{
    struct Caso {
        const char* id;
        int32_t d, m, a, modo;
        int32_t esperado;
        const char* error; // expected last error, or null
    };
    // Two-digit years below 50 go to the 2000s and 50 to 99 to the 1900s, while 100 is kept as it
    // is. The error message shows the expanded year, so 23 appears as 2023. A zero month drops the
    // day and gives a year period. Mode 1 fills a zero year or month from the working date. Mode 2
    // needs a full date, though all zeros still give the empty date 0.
    const Caso casos[] = {
        {"leap", 29, 2, 24, 0, 20240229, nullptr},
        {"not leap", 29, 2, 23, 0, -1, "Fecha incorrecta: 29/2/2023"},
        {"49", 1, 1, 49, 0, 20490101, nullptr},
        {"50", 1, 1, 50, 0, 19500101, nullptr},
        {"100 stays", 1, 1, 100, 0, 1000101, nullptr},
        {"month date", 0, 3, 2026, 0, 20260300, nullptr},
        {"year date", 5, 0, 2026, 0, 20260000, nullptr},
        {"all zero", 0, 0, 0, 2, 0, nullptr},
        {"month 13", 1, 13, 2026, 0, -1, "Fecha incorrecta: 1/13/2026"},
        {"negative day", -1, 3, 2026, 0, -1, "Fecha incorrecta: -1/3/2026"},
        {"year 10000", 1, 1, 10000, 0, -1, "Fecha incorrecta: 1/1/10000"},
        {"mode 2 needs day", 0, 3, 2026, 2, -1, "Fecha incorrecta: 0/3/2026"},
        {"mode 1 year", 5, 4, 0, 1, 20260405, nullptr},
        {"mode 1 month", 5, 0, 0, 1, 20260305, nullptr},
        {"1900 not leap", 29, 2, 1900, 0, -1, "Fecha incorrecta: 29/2/1900"},
        {"2000 leap", 29, 2, 2000, 0, 20000229, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Each case starts with an empty error so the message check is exact.
        error_pon("");
        EXPECT_EQ(compone_fecha(c.d, c.m, c.a, c.modo), c.esperado);
        EXPECT_STREQ(ultimo_error, c.error ? c.error : "");
    }
}

TEST_F(Fechas, LenientModeFromTheSettingClamps)
{
    pon_modo_fecha(-2);
    // With the setting at -2, a caller mode of -1 takes that setting and parts are clamped instead
    // of rejected. Day 31 of month 2 becomes 28, month 14 becomes 12, a negative month becomes 0
    // and year 12345 becomes 9999.
    EXPECT_EQ(compone_fecha(31, 2, 2026, -1), 20260228);
    EXPECT_EQ(compone_fecha(1, 14, 2026, -1), 20261201);
    EXPECT_EQ(compone_fecha(1, -3, 2026, -1), 20260000);
    EXPECT_EQ(compone_fecha(1, 1, 12345, -1), 99990101);
    // A caller's -2 still stands for the setting.
    pon_modo_fecha(0);
    EXPECT_EQ(compone_fecha(31, 2, 2026, -2), -1);
}

TEST_F(Fechas, LeeFecha)
{
    struct Caso {
        const char* id;
        const char* texto;
        int32_t modo;
        int32_t esperado;
    };
    // In mode 1 a lone number is a day, and day/month come from the working date. In mode 0 a lone
    // number is a year and two numbers are month/year. Six digits read as ddmmyy and eight as
    // yyyymmdd. Words between the numbers are skipped. Empty, blank or all-zero text gives 0,
    // while an impossible date or a partial one in mode 2 gives -1.
    const Caso casos[] = {
        {"mode 1 day", "5", 1, 20260305},
        {"mode 1 day month", "5/4", 1, 20260405},
        {"mode 0 year", "5", 0, 20050000},
        {"mode 0 month year", "5/4", 0, 20040500},
        {"ddmmyy", "120326", 0, 20260312},
        {"dashes", "12-3-26", 0, 20260312},
        {"yyyymmdd", "20260312", 0, 20260312},
        {"blanks", "  12/03/2026 \r\n", 0, 20260312},
        {"words between", "12 de 3 de 2026", 0, 20260312},
        {"empty", "", 0, 0},
        {"only blanks", " \t ", 0, 0},
        {"zeros", "0/0/0", 0, 0},
        {"impossible", "31/4/2026", 0, -1},
        {"mode 2 partial", "4/2026", 2, -1},
        {"packed", "132776716", 0, 20260312}, // 2026 << 16 | 3 << 8 | 12
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(lee_fecha(c.texto, c.modo), c.esperado);
    }
    EXPECT_EQ(lee_fecha(nullptr), 0);
}

TEST_F(Fechas, SettingModeOneCompletesFromWorkingDate)
{
    // The setting applies when lee_fecha is called without a mode.
    pon_modo_fecha(1);
    EXPECT_EQ(lee_fecha("5"), 20260305);
    EXPECT_EQ(lee_fecha("5/4"), 20260405);
}

TEST_F(Fechas, StarOpensTheSelectorOrReportsItMissing)
{
    error_pon("");
    // With the star allowed but no person that offers a selector, the call fails and the error
    // mentions "selector".
    EXPECT_EQ(lee_fecha("*", 0, true), -1);
    EXPECT_NE(std::strstr(ultimo_error, "selector"), nullptr);

    Cselector_prueba selector;
    // instala_persona returns the previous person, and it is put back before the last check so
    // later tests do not see this one.
    Cpersona* antes = instala_persona(&selector);
    selector.elegida = 20260401;
    EXPECT_EQ(lee_fecha("*", 0, true), 20260401);
    EXPECT_EQ(selector.ofrecida, 20260315);
    instala_persona(antes);
    // Without the star allowed the text is read as a date: no digits, no date.
    EXPECT_EQ(lee_fecha("*", 0, false), 0);
}

TEST_F(Fechas, WorkingDateIsTheLocalDate)
{
    const char* tz = std::getenv("TZ");
    const std::string antes = tz ? tz : "";
    // A POSIX TZ for Central Europe puts this instant on a different local day than in UTC. tzset
    // makes the library reread it, and the old value is restored at the end.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    pon_reloj(reloj_madrid);
    EXPECT_EQ(fecha_hoy(), 20260315);
    // Local time here is 00:30:00, packed as 3000.
    EXPECT_NEAR(ahora(), dia_numero_fecha_hora(20260315, 3000), 1e-9);
    int32_t hora = 0;
    EXPECT_EQ(fecha_de_archivo(MEDIANOCHE_MADRID, &hora), 20260315);
    EXPECT_EQ(hora, 3000);
    // The UTC conversions keep their own meaning.
    EXPECT_EQ(fecha_de_time_t(MEDIANOCHE_MADRID), 20260314);
    if (tz)
        setenv("TZ", antes.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(Fechas, LeeHoraAndCarries)
{
    struct Caso {
        const char* texto;
        int32_t esperado;
    };
    const Caso casos[] = {
        {"10:30", 103000},  {"9.5", 90500}, {"10:61", 110100}, {"10:60", 110000},
        {"8:05:07", 80507}, {"", 0},        {" 7 ", 70000},    {"23:59:60", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(lee_hora(c.texto), c.esperado);
    }
    // Values wrap around the day: -1 second is 23:59:59, and -61 minutes is 22:59:00. suma_horas
    // adds 00:15:00 to 23:50:00 and wraps to 00:05:00, and ajusta_hora carries 9:60:60 to
    // 10:01:00.
    EXPECT_EQ(normaliza_hora(0, 0, -1), 235959);
    EXPECT_EQ(normaliza_hora(23, 59, 61), 1);
    EXPECT_EQ(normaliza_hora(25, 0, 0), 10000);
    EXPECT_EQ(normaliza_hora(-1, 0, 0), 230000);
    EXPECT_EQ(normaliza_hora(0, -61, 0), 225900);
    EXPECT_EQ(suma_horas(235000, 1500), 500);
    EXPECT_EQ(ajusta_hora(96060), 100100);
}

TEST_F(Fechas, HourConversions)
{
    // 90061 seconds is 25 h 1 min 1 s. Decimal 0.1 hours is 6 minutes.
    EXPECT_EQ(hora_de_segundos(90061), 250101); // hours not limited
    EXPECT_EQ(segundos_de_hora(250101), 90061);
    EXPECT_EQ(hora_de_decimal(1.5), 13000);
    EXPECT_EQ(hora_de_decimal(0.1), 600);
    EXPECT_DOUBLE_EQ(hora_decimal(13000), 1.5);
}

TEST_F(Fechas, SumaFecha)
{
    struct Caso {
        const char* id;
        int32_t fecha, dias, meses, anos, esperado;
    };
    // A date on the last day of its month lands on the last day of the target month: 31 Jan and 30
    // Apr do, and so does 29 Feb plus a year. Any other day that does not exist rolls over, so 30
    // Jan plus a month becomes 2 Mar.
    const Caso casos[] = {
        {"31 Jan + 1 month", 20260131, 0, 1, 0, 20260228},
        {"30 Jan + 1 month", 20260130, 0, 1, 0, 20260302},
        {"31 Dec + 1 day", 20261231, 1, 0, 0, 20270101},
        {"15 Mar - 3 months", 20260315, 0, -3, 0, 20251215},
        {"1 Mar - 1 day", 20260301, -1, 0, 0, 20260228},
        {"leap + 1 year", 20240229, 0, 0, 1, 20250228},
        {"- 12 months", 20260115, 0, -12, 0, 20250115},
        {"+ 400 days", 20260101, 400, 0, 0, 20270205},
        {"30 Apr + 1 month", 20260430, 0, 1, 0, 20260531},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(suma_fecha(c.fecha, c.dias, c.meses, c.anos), c.esperado);
    }
}

TEST_F(Fechas, DiasEntreAndWorkingDays)
{
    // Counts include both ends: 1 to 31 March is 31. Month dates cover whole months, so March plus
    // April is 61. The third argument keeps only that month of the range. A zero start gives 0.
    EXPECT_EQ(dias_entre(20260301, 20260331), 31);
    EXPECT_EQ(dias_entre(20260300, 20260400), 61);
    EXPECT_EQ(dias_entre(20260215, 20260410, 20260300), 31);
    EXPECT_EQ(dias_entre(0, 20260410), 0);
    EXPECT_EQ(dias_entre(20260310, 20260301), -8);
    EXPECT_EQ(dias_habiles(20260302, 20260315, true, true), 10);
    EXPECT_EQ(dias_habiles(20260302, 20260315, true, false), 12);
    // 20260302 is day 0 of the week and 20260315 day 6. With both flags, two weeks give 10 working
    // days, and Friday to Monday counts both ends. suma_dias_habiles counts from the day after the
    // start, and with both flags false every day counts.
    EXPECT_EQ(dias_habiles(20260306, 20260309, true, true), 2); // Fri to Mon
    EXPECT_EQ(suma_dias_habiles(20260306, 1, true, true), 20260309);
    EXPECT_EQ(suma_dias_habiles(20260302, 5, true, true), 20260309);
    EXPECT_EQ(suma_dias_habiles(20260302, 5, false, false), 20260307);
}

TEST_F(Fechas, Calendar)
{
    // An invalid month gives 0 days. completa_fecha fills a zero day or month with the last (true)
    // or the first (false) day. A date with no year gives 0.
    EXPECT_EQ(dias_mes(2, 2024), 29);
    EXPECT_EQ(dias_mes(2, 2100), 28);
    EXPECT_EQ(dias_mes(13, 2026), 0);
    EXPECT_EQ(dia_del_ano(20241231), 366);
    EXPECT_EQ(dia_del_ano(20260301), 60);
    EXPECT_EQ(dia_semana(20260302), 0);
    EXPECT_EQ(dia_semana(20260315), 6);
    EXPECT_EQ(dia_semana(18991230), 5);
    EXPECT_EQ(completa_fecha(20260200, true), 20260228);
    EXPECT_EQ(completa_fecha(20260000, false), 20260101);
    EXPECT_EQ(completa_fecha(20260000, true), 20261231);
    EXPECT_EQ(completa_fecha(300, true), 0);
    // Only two-digit day and month separated by '/' are accepted, with a two- or four-digit year.
    EXPECT_EQ(es_texto_fecha("12/03/26"), 1);
    EXPECT_EQ(es_texto_fecha("12/03/2026"), 1);
    EXPECT_EQ(es_texto_fecha("12-03-2026"), 0);
    EXPECT_EQ(es_texto_fecha("1/3/2026"), 0);
    EXPECT_EQ(fecha_de_numero(311299), 19991231);
    EXPECT_EQ(fecha_de_numero(20260312), 20260312);
}

TEST_F(Fechas, ComparaPeriodoComparesTheYear)
{
    struct Caso {
        const char* id;
        int32_t a, b, periodo, esperado;
    };
    // The sign tells whether a's period is before, the same as or after b's. Half-months split
    // after day 15. Weeks run from 20260314, day 5 in dia_semana, to the following 20260320, so
    // 20260313 falls in the week before.
    const Caso casos[] = {
        {"same year", 20260101, 20261231, PERIODO_ANO, 0},
        {"empty a", 0, 20260101, PERIODO_DIA, 0},
        {"empty b", 20260101, 0, PERIODO_DIA, 1},
        {"both empty", 0, 0, PERIODO_DIA, -1},
        {"quarter other year", 20250115, 20260115, PERIODO_TRIMESTRE, -1},
        {"quarter same", 20260101, 20260331, PERIODO_TRIMESTRE, 0},
        {"four months other year", 20270201, 20260201, PERIODO_CUATRIMESTRE, 1},
        {"fortnight other year", 20250305, 20260305, PERIODO_QUINCENA, -1},
        {"day 15 with day 1", 20260315, 20260301, PERIODO_QUINCENA, 0},
        {"day 16 apart", 20260316, 20260315, PERIODO_QUINCENA, 1},
        {"same month", 20260301, 20260331, PERIODO_MES, 0},
        {"week Sat-Fri", 20260314, 20260320, PERIODO_SEMANA, 0},
        {"week boundary", 20260313, 20260314, PERIODO_SEMANA, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(compara_periodo(c.a, c.b, c.periodo), c.esperado);
    }
}

TEST_F(Fechas, DayNumbers)
{
    // Negative day numbers carry the time away from zero: day -1 at 06:00 is -1.25, and
    // descompone_dia_numero reads it back the same way.
    EXPECT_DOUBLE_EQ(dia_numero_fecha(18991230), 0);
    EXPECT_DOUBLE_EQ(dia_numero_fecha(19000101), 2);
    EXPECT_DOUBLE_EQ(dia_numero_fecha(20260312), 46093);
    EXPECT_DOUBLE_EQ(dia_numero_fecha_hora(20260312, 120000), 46093.5);
    EXPECT_DOUBLE_EQ(dia_numero_partes(1899, 12, 29, 6), -1.25);
    EXPECT_DOUBLE_EQ(dia_numero_hora(60000), 1.25);

    partes_fecha p{};
    ASSERT_EQ(descompone_dia_numero(-1.25, &p), 0);
    EXPECT_EQ(p.ano * 10000 + p.mes * 100 + p.dia, 18991229);
    EXPECT_EQ(p.horas, 6);
    ASSERT_EQ(descompone_dia_numero(dia_numero_fecha(20260302), &p), 0);
    // partes_fecha counts weekdays differently from dia_semana: the same date is 2 here and 0
    // there. Day 61 of the year is 2 March in a non-leap year (31 + 28 + 2).
    EXPECT_EQ(p.dia_semana, 2);
    EXPECT_EQ(p.dia_ano, 61);
    ASSERT_EQ(descompone_dia_numero(dia_numero_fecha_hora(20241231, 235959.0), &p), 0);
    EXPECT_EQ(p.dia_ano, 366);
    // Half a second rounds up to the next second, across midnight too.
    ASSERT_EQ(descompone_dia_numero(46093 + 86399.6 / 86400, &p), 0);
    EXPECT_EQ(p.dia, 13);
    EXPECT_EQ(p.horas * 10000 + p.minutos * 100 + p.segundos, 0);

    // Failing calls return 1 and leave every field untouched. The accepted range runs from -657434
    // (year 100, 1 Jan) to 2958465 (year 9999, 31 Dec).
    partes_fecha intacta{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(descompone_dia_numero(0.000001, &intacta), 1);
    EXPECT_EQ(descompone_dia_numero(2958466, &intacta), 1);
    EXPECT_EQ(descompone_dia_numero(-657435, &intacta), 1);
    EXPECT_EQ(intacta.segundos, 1);
    ASSERT_EQ(descompone_dia_numero(-657434, &p), 0);
    EXPECT_EQ(p.ano * 10000 + p.mes * 100 + p.dia, 1000101);
    ASSERT_EQ(descompone_dia_numero(2958465, &p), 0);
    EXPECT_EQ(p.ano * 10000 + p.mes * 100 + p.dia, 99991231);

    // With true the day is rounded: 14:00 goes to the next day while 11:00 stays.
    EXPECT_EQ(dia_de_fecha_hora(dia_numero_fecha_hora(20260131, 140000), true), 20260201);
    EXPECT_EQ(dia_de_fecha_hora(dia_numero_fecha_hora(20260131, 110000), true), 20260131);
    EXPECT_EQ(dia_de_fecha_hora(0), 0);
    EXPECT_EQ(hora_de_dia_numero(46093.75), 180000);
    int32_t f = -5, h = -5;
    fecha_y_hora_de_dia_numero(0, &f, &h);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(h, 0);

    // Day number 25569 is time_t 0. Values past the 32-bit range are clamped to 2147483647.
    EXPECT_DOUBLE_EQ(dia_numero_time_t(0), 25569);
    EXPECT_EQ(time_t_de_dia_numero(25569.5), 43200);
    EXPECT_EQ(time_t_de_dia_numero(1e9), 2147483647);
    EXPECT_EQ(time_t_de_fecha(19700102), 86400);
    EXPECT_EQ(milisegundos_de_dia_numero(25570), 86400000);
    EXPECT_DOUBLE_EQ(dia_numero_de_milisegundos(43200000), 25569.5);
}

} // namespace
