// Holidays and day kinds: the project's holiday list stored in the header value "festivos"
// (lines "yyyymmdd|comment"), and the day-kind tables of a month (31 bytes) and of a year
// (12 x 31 bytes) that the calendars and the shift hours read. No Qt.
#pragma once
#include <cstdint>

class Cpresupuesto;
struct Clista_festivos;

/// Day kinds: 0 no such day, 1..7 Monday..Sunday, 8 holiday.
inline constexpr char DIA_NINGUNO = 0;
inline constexpr char DIA_SABADO = 6;
inline constexpr char DIA_DOMINGO = 7;
inline constexpr char DIA_FESTIVO = 8;
inline constexpr int DIAS_TABLA_MES = 31;
inline constexpr int DIAS_TABLA_ANYO = 12 * 31;

/// Loads the project's list once (0 at once when loaded). 0 or the status of the read.
[[nodiscard]] int carga_festivos(Cpresupuesto& doc);
/// Sorts `lista` by date, drops the entries without a date (0 or a wrong one) and writes it
/// into the project's "festivos". 0 or the write's status.
[[nodiscard]] int graba_festivos(Clista_festivos& lista, Cpresupuesto& doc);
/// graba_festivos of the project's own list when it is loaded; else nothing.
[[nodiscard]] int guarda_festivos(Cpresupuesto& doc);
/// The day kinds of the month of `fecha` (31 bytes, day d at d - 1).
void tipos_dia_mes(Cpresupuesto& doc, int32_t fecha, char* tabla);
/// The day kinds of a year (372 bytes, day d of month m at (m - 1) * 31 + d - 1).
void tipos_dia_anyo(Cpresupuesto& doc, int32_t anyo, char* tabla);
