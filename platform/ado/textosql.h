// Text and day-number helpers of SQL texts, shared with the database layer that writes
// them. ASCII only; texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ado
{

/// Equal ignoring ASCII letter case.
bool igual_sin_caso(std::string_view a, std::string_view b);
/// ASCII upper case.
std::string mayusculas(std::string_view s);
/// Blanks and control characters removed at both ends.
std::string_view recorta(std::string_view s);
/// A whole text read as an integer (blanks around and a leading '+' allowed).
bool lee_entero(std::string_view s, int64_t& v);
/// The shortest text that reads back as the same real.
std::string texto_real(double v);

/// A date and time; the default is day 0.
struct FechaHora {
    int anio = 1899, mes = 12, dia = 30;
    int hora = 0, minuto = 0, segundo = 0;
};

/// The day number of a date and time (days since 1899-12-30, the time as the fraction;
/// proleptic Gregorian calendar).
double dia_de_fecha(const FechaHora& f);
/// The date and time of a day number, to the nearest second. Days before 1899-12-30 count
/// as a continuous line (-0.25 is 1899-12-29 18:00).
FechaHora fecha_de_dia(double dia);

} // namespace ado
