/*
 * Converts between day numbers and calendar dates through days since 1970, using the civil-date
 * algorithm and the fixed offset DIA_1970. Times are whole seconds: the fraction of the day
 * becomes hours, minutes and seconds, and back.
 */
#include "platform/ado/intern/fechas.h"

#include <cmath>
#include <cstdint>

namespace ado::intern
{

namespace
{

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
int64_t dias_civiles(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_de_dias(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr int64_t DIA_1970 = 25569; // 1970-01-01 as a day number

} // namespace

double dia_de_fecha(const FechaHora& f)
{
    // For example, 1970-01-01 12:00:00 gives 0 + 25569 days plus 43200 / 86400, that is 25569.5.
    const int64_t dias = dias_civiles(f.anio, f.mes, f.dia) + DIA_1970;
    const int segundos = f.hora * 3600 + f.minuto * 60 + f.segundo;
    return static_cast<double>(dias) + segundos / 86400.0;
}

FechaHora fecha_de_dia(double dia)
{
    FechaHora f;
    // Values that are not finite or lie beyond 3.0e6 in magnitude give a default FechaHora.
    if (!std::isfinite(dia) || std::fabs(dia) > 3.0e6)
        return f;
    // The value is rounded to whole seconds before it is split, so a time a hair short of midnight
    // becomes the next day's 00:00:00, not 23:59:59.
    int64_t segundos = std::llround(dia * 86400.0);
    int64_t dias = segundos / 86400;
    int64_t resto = segundos % 86400;
    // Division truncates toward zero, so negative values are moved down one day. For example,
    // -0.25 gives -21600 s, which becomes day -1 with 64800 s left, that is 1899-12-29 18:00:00.
    if (resto < 0) {
        resto += 86400;
        --dias;
    }
    civil_de_dias(dias - DIA_1970, f.anio, f.mes, f.dia);
    f.hora = static_cast<int>(resto / 3600);
    f.minuto = static_cast<int>(resto / 60 % 60);
    f.segundo = static_cast<int>(resto % 60);
    return f;
}

} // namespace ado::intern
