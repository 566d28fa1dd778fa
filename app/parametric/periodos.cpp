/*
 * Turns a calendar year, or the month of a yyyymmdd date, into its first and last day, then passes
 * those bounds with the kind "equ" to the works control's shift hours to fill the caller's per-day
 * values.
 */
#include "app/parametric/periodos.h"

#include "app/works/turnos.h"
#include "framework/core/fecha.h"

void periodo_anio(int32_t anio, int32_t& primero, int32_t& ultimo)
{
    primero = compone_fecha(1, 1, anio);
    ultimo = compone_fecha(31, 12, anio);
}

void periodo_mes(int32_t fecha, int32_t& primero, int32_t& ultimo)
{
    // A date such as 20240315 splits into year 2024 and month 3; the day is dropped because the
    // period always starts on day 1.
    const int32_t anio = fecha / 10000, mes = fecha / 100 % 100;
    primero = compone_fecha(1, mes, anio);
    // The days of the month of the completed year (24 is 2024).
    ultimo = compone_fecha(dias_mes_fecha(primero), mes, anio);
}

const char* horas_equipo_anio(Cpresupuesto& doc, int32_t concepto, int32_t anio, double* valores,
                              const char* tipos_dia)
{
    int32_t a = 0, b = 0;
    periodo_anio(anio, a, b);
    return horas_periodo_turnos(concepto, doc, "equ", a, b, valores, tipos_dia, TURNOS_ANIO);
}

const char* horas_equipo_mes(Cpresupuesto& doc, int32_t concepto, int32_t fecha, double* valores,
                             const char* tipos_dia)
{
    int32_t a = 0, b = 0;
    // Only the month of `fecha` matters here, so any day of that month gives the same bounds.
    periodo_mes(fecha, a, b);
    return horas_periodo_turnos(concepto, doc, "equ", a, b, valores, tipos_dia, TURNOS_MES);
}
