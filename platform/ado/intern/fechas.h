// Day numbers (days since 1899-12-30, time as the fraction) to and from calendar dates.
// Internal to platform/ado.
#pragma once

namespace ado::intern
{

struct FechaHora {
    int anio = 1899, mes = 12, dia = 30;
    int hora = 0, minuto = 0, segundo = 0;
};

/// The day number of a date and time (proleptic Gregorian calendar).
double dia_de_fecha(const FechaHora& f);
/// The date and time of a day number, to the nearest second. Days before 1899-12-30 count
/// as a continuous line (-0.25 is 1899-12-29 18:00).
FechaHora fecha_de_dia(double dia);

} // namespace ado::intern
