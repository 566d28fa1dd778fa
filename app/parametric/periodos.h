// Hours per day of equipment over a calendar year or month: the bounds of the period
// handed to the works control's shift hours. No Qt.
#pragma once
#include <cstdint>

class Cpresupuesto;

/// First and last day of a year (a year below 100 completed as dates are).
void periodo_anio(int32_t anio, int32_t& primero, int32_t& ultimo);
/// First and last day of the month of a date yyyymmdd.
void periodo_mes(int32_t fecha, int32_t& primero, int32_t& ultimo);

/// horas_equipo_anio: the hours of equipment `concepto` (a resource, a unit, or 0 for all)
/// per day of the year, 372 slots. Null, or the error text.
const char* horas_equipo_anio(Cpresupuesto& doc, int32_t concepto, int32_t anio, double* valores,
                              const char* tipos_dia);
/// horas_equipo_mes: the same over the month of `fecha`, 31 slots.
const char* horas_equipo_mes(Cpresupuesto& doc, int32_t concepto, int32_t fecha, double* valores,
                             const char* tipos_dia);
