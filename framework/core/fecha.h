// Dates as yyyymmdd, times as hhmmss and date-times as OLE day numbers (days since
// 30 December 1899): today, the working date, validation, reading and calendar arithmetic.
// No Qt; the date selector is the installed person's (persona.h), the clock a hook for tests.
#pragma once
#include <cstdint>
#include <ctime>

/// Status of a date that failed validation ("Fecha incorrecta" recorded).
constexpr int32_t FECHA_INCORRECTA = -1;

/// A day number split into its parts.
struct partes_fecha {
    int32_t segundos;
    int32_t minutos;
    int32_t horas;
    int32_t dia; // 1-31
    int32_t mes; // 1-12
    int32_t ano;
    int32_t dia_semana; // 1 Sunday .. 7 Saturday
    int32_t dia_ano;    // 1-366
};

/// Kinds of period for `compara_periodo` and `periodo_texto` (numbers scripts pass too).
constexpr int32_t PERIODO_DIA = 0;
constexpr int32_t PERIODO_MES = 1;
constexpr int32_t PERIODO_ANO = 2;
constexpr int32_t PERIODO_SEMANA = 3;   // seven days from a Saturday
constexpr int32_t PERIODO_QUINCENA = 4; // days 1-15 and 16 to the month's end
constexpr int32_t PERIODO_TRIMESTRE = 5;
constexpr int32_t PERIODO_CUATRIMESTRE = 6;

// Process-wide settings, filled by the framework's start-up

/// Completion mode of partial dates (setting "fec2" of "estado"): 0 partial dates allowed,
/// 1 missing month and year from the working date, 2 all parts required, -2 lenient.
int32_t modo_fecha();
void pon_modo_fecha(int32_t modo);

/// The clock: seconds since 1970. Tests install their own; null restores the system clock.
using Freloj = std::time_t (*)();
void pon_reloj(Freloj reloj);

// Today, now and the working date

/// Today's local date, or 0 when the local time cannot be had.
int32_t fecha_hoy();
/// The current local date and time as a day number (0 when the local time cannot be had).
double ahora();
/// Sets the working date when `fecha` is not 0; returns the working date (today's local date
/// until one is set).
int32_t fecha_trabajo(int32_t fecha = 0);
/// Local date of a file time (seconds since 1970), its time in `hora`; 0 after recording
/// the error when the local time cannot be had.
int32_t fecha_de_archivo(std::time_t instante, int32_t* hora);
/// The broken-down local time of a C time value.
std::tm hora_local(const std::time_t* instante);
/// The clock in seconds since 1970, also stored in `t` when given.
std::time_t hora_sistema(std::time_t* t = nullptr);
/// Waits the given milliseconds.
void pausa(int32_t milisegundos);

// Calendar

/// Days of a month (29 for February of a leap year); 0 for a month outside 1-12.
int32_t dias_mes(int32_t mes, int32_t ano);
int32_t dias_mes_fecha(int32_t fecha);
/// Day of the year 1-366; 0 for a month outside 1-12.
int32_t dia_del_ano(int32_t fecha);
/// Weekday, 0 Monday to 6 Sunday.
int32_t dia_semana(int32_t fecha);
/// A partial date completed to the first day (al_final false) or the last day of its month or
/// year; 0 for a date without year.
int32_t completa_fecha(int32_t fecha, bool al_final);
/// The date moved by days, months and years (each may be negative). Adding months to the last
/// day of a month gives the last day of the resulting month.
int32_t suma_fecha(int32_t fecha, int32_t dias, int32_t meses = 0, int32_t anos = 0);
/// Days from `inicio` to `fin`, both counted; `mes_limite` (a month date, 0 for none) clips
/// the range to that month.
int32_t dias_entre(int32_t inicio, int32_t fin, int32_t mes_limite = 0);
/// `dias_entre` less the Saturdays and/or Sundays excluded.
int32_t dias_habiles(int32_t inicio, int32_t fin, bool sin_sabados, bool sin_domingos);
/// The date moved by so many days counting only the days not excluded.
int32_t suma_dias_habiles(int32_t fecha, int32_t dias, bool sin_sabados, bool sin_domingos);
/// 0 when both dates fall in the same period (year included), else -1 (a before b) or 1.
/// An empty `a` matches every date; an empty `b` after a date gives 1.
int32_t compara_periodo(int32_t a, int32_t b, int32_t periodo);
/// Fortnight of a day of the month: 1 for days 1 to 15, 2 from day 16.
int32_t quincena_de_dia(int32_t dia);

// Validation and reading

/// The date of its parts; 0 when all three are 0; FECHA_INCORRECTA with "Fecha incorrecta"
/// recorded for an impossible date. A negative mode stands for `modo_fecha`.
int32_t compone_fecha(int32_t dia, int32_t mes, int32_t ano, int32_t modo = -1);
/// A date from a number written as ddmmyy, yyyymmdd or a packed date; 0 for 0.
int32_t fecha_de_numero(int32_t n);
/// A date from a number ddmmyy.
int32_t fecha_de_ddmmaa(int32_t n);
/// The date typed in a text (1252); 0 for an empty text, FECHA_INCORRECTA for an invalid one.
/// With `asterisco` the text "*" opens the date selector.
int32_t lee_fecha(const char* texto, int32_t modo = -1, bool asterisco = false);
/// Day number of `lee_fecha` (star allowed); 0 for no date or an invalid one.
double dia_numero_de_texto(const char* texto, int32_t modo = -1);
/// 1 when the text has the shape dd/mm/yy or dd/mm/yyyy, else 0.
int32_t es_texto_fecha(const char* texto);

// Times

/// The time hhmmss of any three integers, carried at 60 seconds, 60 minutes and 24 hours
/// (whole days dropped).
int32_t normaliza_hora(int32_t horas, int32_t minutos, int32_t segundos);
int32_t ajusta_hora(int32_t hora);
int32_t suma_horas(int32_t a, int32_t b);
/// The time typed in a text; 0 for an empty text.
int32_t lee_hora(const char* texto);
/// The time of a count of seconds (hours not limited).
int32_t hora_de_segundos(int32_t segundos);
int32_t segundos_de_hora(int32_t hora);
/// The time of a number of hours, seconds truncated.
int32_t hora_de_decimal(double horas);
double hora_decimal(int32_t hora);

// Day numbers

/// Day number of the parts (not validated; a year below 200 has 1900 added).
double dia_numero_partes(int32_t ano, int32_t mes, int32_t dia, int32_t horas = 0,
                         int32_t minutos = 0, int32_t segundos = 0);
double dia_numero_tm(const std::tm& t);
/// Day number of a date at 00:00 (0 for the date 0).
double dia_numero_fecha(int32_t fecha);
double dia_numero_fecha_hora(int32_t fecha, int32_t hora);
/// Day number of a time alone: 1 plus the fraction of the day.
double dia_numero_hora(int32_t hora);
/// 0 with the parts filled, or 1 for no date or a day number out of range (parts untouched).
int32_t descompone_dia_numero(double x, partes_fecha* partes);
/// The date of a day number; with `mediodia` a time from 12:00 counts as the next day.
int32_t dia_de_fecha_hora(double x, bool mediodia = false);
int32_t hora_de_dia_numero(double x);
/// Date and time of a day number (0 and 0 for no date). Returns 0.
int32_t fecha_y_hora_de_dia_numero(double x, int32_t* fecha, int32_t* hora);
double dia_numero_time_t(std::time_t segundos);
/// Seconds since 1970, rounded half away from zero and held within ±2147483647.
int32_t time_t_de_dia_numero(double x);
int64_t milisegundos_de_dia_numero(double x);
double dia_numero_de_milisegundos(int64_t milisegundos);
int32_t fecha_de_time_t(std::time_t segundos, bool mediodia = false);
int32_t time_t_de_fecha(int32_t fecha);

/// Parts of a date yyyymmdd.
inline int32_t dia_de(int32_t fecha)
{
    return fecha % 100;
}
inline int32_t mes_de(int32_t fecha)
{
    return fecha / 100 % 100;
}
inline int32_t ano_de(int32_t fecha)
{
    return fecha / 10000;
}
