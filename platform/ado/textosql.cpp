/*
 * ASCII text helpers, plus conversions between civil dates and day numbers. Dates pass through
 * days since 1970, computed by dias_civiles and civil_de_dias and shifted by DIA_1970 to the
 * 1899-12-30 origin. fecha_de_dia rounds to whole seconds before it splits the value into days and
 * time.
 */
#include "platform/ado/textosql.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ado
{

namespace
{

char mayuscula_ascii(char c)
{
    // Only a-z change, so bytes above 127, the accented 1252 letters among them, stay as they are.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool es_blanco(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}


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

// The inverse of dias_civiles: 0 gives 1970-01-01.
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

// For example, 1970-01-01 gives 0 from dias_civiles, so dia_de_fecha returns 25569.0.
constexpr int64_t DIA_1970 = 25569; // 1970-01-01 as a day number

} // namespace

bool igual_sin_caso(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (mayuscula_ascii(a[i]) != mayuscula_ascii(b[i]))
            return false;
    return true;
}

std::string mayusculas(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = mayuscula_ascii(c);
    return r;
}

std::string_view recorta(std::string_view s)
{
    while (!s.empty() && es_blanco(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && es_blanco(s.back()))
        s.remove_suffix(1);
    return s;
}

bool lee_entero(std::string_view s, int64_t& v)
{
    s = recorta(s);
    // std::from_chars rejects a leading '+', so it is removed first. An empty text, trailing
    // characters or an int64_t overflow return false and leave v unchanged.
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    int64_t x = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size())
        return false;
    v = x;
    return true;
}

std::string texto_real(double v)
{
    char b[32];
    // Tries 15 digits first for the short form and goes up to 17, which is enough for any finite
    // double. For 0.1, the loop stops at 15 digits with "0.1".
    for (int p = 15; p <= 17; ++p) {
        std::snprintf(b, sizeof b, "%.*g", p, v);
        if (std::strtod(b, nullptr) == v)
            break;
    }
    return b;
}

double dia_de_fecha(const FechaHora& f)
{
    const int64_t dias = dias_civiles(f.anio, f.mes, f.dia) + DIA_1970;
    const int segundos = f.hora * 3600 + f.minuto * 60 + f.segundo;
    return static_cast<double>(dias) + segundos / 86400.0;
}

FechaHora fecha_de_dia(double dia)
{
    FechaHora f;
    // Non-finite values, and those more than 3.0e6 days away, give the default day 0.
    if (!std::isfinite(dia) || std::fabs(dia) > 3.0e6)
        return f;
    int64_t segundos = std::llround(dia * 86400.0);
    int64_t dias = segundos / 86400;
    int64_t resto = segundos % 86400;
    // Division truncates toward zero, so negative values need a borrow. -0.25 is -21600 s, which
    // gives dias 0 and resto -21600, then dias -1 and resto 64800: 18:00 on 1899-12-29.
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

} // namespace ado
