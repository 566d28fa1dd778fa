// Hours of shift assignments per day: the hours that the shifts (`tur`) assigned to people
// or equipment (`contur`) give each day of a period, by day kind. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cpresupuesto;

/// Layouts of the day values: a month (31 slots, day d in slot d - 1) or a year (372 slots,
/// 31 per month, day d of month m in slot (m - 1) * 31 + d - 1).
inline constexpr int TURNOS_MES = 0;
inline constexpr int TURNOS_ANIO = 1;

/// The slot of a date yyyymmdd in a layout.
int indice_dia_turnos(int32_t fecha, int modo);

/// horas_periodo_turnos: clears the day values and adds, for every shift assignment of the
/// selected units of table `tabla` ("equ" or "per") that overlaps the days `primero` to
/// `ultimo`, the shift's hours of each overlapping day by its kind (`tipos_dia`, one byte
/// per slot: 1 Monday to 7 Sunday, 8 holiday, 0 adds nothing). The units: those whose
/// resource is `concepto` (type 7), the unit itself (types 20 and 25), or every unit of
/// the table. Null, or the error text of the query.
const char* horas_periodo_turnos(int32_t concepto, Cpresupuesto& doc, const char* tabla,
                                 int32_t primero, int32_t ultimo, double* valores,
                                 const char* tipos_dia, int modo);

/// The hours of a day's timetable text ("h:m-h:m" pieces joined by ";"), the text rebuilt
/// with the times in the default pattern in `reconstruido`. A piece that ends on or before
/// its start runs past midnight (24 hours added); a piece without "-" adds nothing.
double horas_horario(const char* horario, std::string& reconstruido);
/// The eight hours of a shift's `hor` (Monday..Sunday, holiday); missing lines are 0.
void horas_turno(const char* hor, double horas[8]);
/// The timetable part of a `hor` line (after its first "|"), empty without one.
std::string horario_linea(const std::string& linea);
/// A `hor` line: the hours ("%.15g"), "|" and the timetable text.
std::string linea_turno(double horas, const std::string& horario);

/// Hours available per day for the people ("per") or equipment ("equ") of `recurso` (a
/// resource: its people or machines; a person or machine: itself; else all of them) over
/// the month of `fecha` (31 values), a year (372 values) or a year summed per month (12).
/// 0 or the query's status (the error recorded).
[[nodiscard]] int disponibilidad_mes(Cpresupuesto& doc, const char* tabla, int32_t recurso,
                                     int32_t fecha, double* valores, const char* tipos_dia);
[[nodiscard]] int disponibilidad_anyo(Cpresupuesto& doc, const char* tabla, int32_t recurso,
                                      int32_t anyo, double* valores, const char* tipos_dia);
[[nodiscard]] int disponibilidad_meses(Cpresupuesto& doc, const char* tabla, int32_t recurso,
                                       int32_t anyo, double* valores12, const char* tipos_dia);
