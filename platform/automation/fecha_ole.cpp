/*
 * Converts between OLE day numbers, calendar parts and text. Parts become a day number by counting
 * days from 1970 in the proleptic Gregorian calendar, shifting by DIAS_HASTA_1970 and adding the
 * time as a fraction of a day. The reverse splits the number into whole days and rounded seconds.
 * The text functions sit on top of these: fecha_ole_a_texto goes through partes_de_fecha_ole, and
 * fecha_ole_de_texto scans with the helpers above and then validates through fecha_ole_de_partes.
 */
#include "platform/automation/fecha_ole.h"

#include "platform/automation/hresult.h"

#include <cmath>
#include <cstdio>

namespace
{

constexpr int64_t DIAS_HASTA_1970 = 25569; // 1899-12-30 to 1970-01-01
constexpr int SEGUNDOS_DIA = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t dias_de_civil(int64_t a, unsigned m, unsigned d)
{
    // Counts the year from March, so January and February belong to the year before and the leap
    // day falls at the end of that year.
    a -= m <= 2;
    const int64_t era = (a >= 0 ? a : a - 399) / 400;
    const auto ae = static_cast<unsigned>(a - era * 400);
    const unsigned da = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned de = ae * 365 + ae / 4 - ae / 100 + da;
    return era * 146097 + static_cast<int64_t>(de) - 719468;
}

void civil_de_dias(int64_t z, int32_t& a, int32_t& m, int32_t& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto de = static_cast<unsigned>(z - era * 146097);
    const unsigned ae = (de - de / 1460 + de / 36524 - de / 146096) / 365;
    const unsigned da = de - (365 * ae + ae / 4 - ae / 100);
    const unsigned mp = (5 * da + 2) / 153;
    d = static_cast<int32_t>(da - (153 * mp + 2) / 5 + 1);
    m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    a = static_cast<int32_t>(static_cast<int64_t>(ae) + era * 400 + (m <= 2));
}

int dias_del_mes(int a, int m)
{
    static constexpr int DIAS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bisiesto = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
    return m == 2 && bisiesto ? 29 : DIAS[m - 1];
}

// A run of digits; false when there is none or it is too long.
bool lee_cifras(std::string_view t, size_t& i, int& valor, int& cifras)
{
    valor = 0;
    cifras = 0;
    // At most five digits are taken, and a sixth makes the return below false, so a run that is
    // too long is rejected rather than split: "123456" fails.
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && cifras < 5) {
        valor = valor * 10 + (t[i++] - '0');
        ++cifras;
    }
    return cifras > 0 && !(i < t.size() && t[i] >= '0' && t[i] <= '9');
}

bool lee_hora_ole(std::string_view t, size_t& i, FechaOle& f)
{
    int v, n;
    if (!lee_cifras(t, i, v, n) || n > 2 || i >= t.size() || t[i] != ':')
        return false;
    f.hora = v;
    ++i;
    if (!lee_cifras(t, i, v, n) || n > 2)
        return false;
    f.minuto = v;
    f.segundo = 0;
    if (i < t.size() && t[i] == ':') {
        ++i;
        if (!lee_cifras(t, i, v, n) || n > 2)
            return false;
        f.segundo = v;
    }
    return true;
}

bool lee_fecha_ole(std::string_view t, size_t& i, FechaOle& f)
{
    int n1, c1, n2, c2, n3, c3;
    if (!lee_cifras(t, i, n1, c1) || i >= t.size())
        return false;
    const char sep = t[i];
    if (sep != '/' && sep != '-' && sep != '.')
        return false;
    ++i;
    if (!lee_cifras(t, i, n2, c2) || i >= t.size() || t[i] != sep)
        return false;
    ++i;
    if (!lee_cifras(t, i, n3, c3))
        return false;
    // Four digits in the first field mean year, month, day with any of the three separators;
    // otherwise the order is day, month, year.
    if (c1 == 4) { // ISO order
        f.anio = n1;
        f.mes = n2;
        f.dia = n3;
        return c3 <= 2 && c2 <= 2;
    }
    if (c1 > 2 || c2 > 2 || c3 > 4)
        return false;
    f.dia = n1;
    f.mes = n2;
    f.anio = c3 <= 2 ? (n3 < 30 ? 2000 + n3 : 1900 + n3) : n3;
    return true;
}

} // namespace

int32_t fecha_ole_de_partes(const FechaOle& f, double& dia)
{
    // The month is checked before dias_del_mes is called; this short-circuit order keeps its table
    // index in range.
    if (f.anio < 100 || f.anio > 9999 || f.mes < 1 || f.mes > 12 || f.dia < 1 ||
        f.dia > dias_del_mes(f.anio, f.mes) || f.hora < 0 || f.hora > 23 || f.minuto < 0 ||
        f.minuto > 59 || f.segundo < 0 || f.segundo > 59)
        return E_INVALIDARG;
    const int64_t n =
        dias_de_civil(f.anio, static_cast<unsigned>(f.mes), static_cast<unsigned>(f.dia)) +
        DIAS_HASTA_1970;
    const double t =
        (f.hora * 3600 + f.minuto * 60 + f.segundo) / static_cast<double>(SEGUNDOS_DIA);
    // The fraction's size is the time even before day 0, so it is subtracted from a negative day:
    // day -1 at 06:00 is -1.25.
    dia = n >= 0 ? static_cast<double>(n) + t : static_cast<double>(n) - t;
    return S_OK;
}

int32_t partes_de_fecha_ole(double dia, FechaOle& f)
{
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(dia > FECHA_OLE_MIN - 1 && dia < FECHA_OLE_MAX + 1))
        return E_INVALIDARG;
    const double entero = std::trunc(dia);
    int64_t n = static_cast<int64_t>(entero);
    // The absolute fraction is the time for negative days too; -0.5 truncates to day 0 and gives
    // 12:00, just as 0.5 does.
    auto s = static_cast<int64_t>(std::llround(std::fabs(dia - entero) * SEGUNDOS_DIA));
    FechaOle r;
    civil_de_dias(n - DIAS_HASTA_1970, r.anio, r.mes, r.dia);
    if (s >= SEGUNDOS_DIA) { // rounded up to midnight: the next calendar day
        s = 0;
        const int64_t siguiente =
            dias_de_civil(r.anio, static_cast<unsigned>(r.mes), static_cast<unsigned>(r.dia)) + 1;
        civil_de_dias(siguiente, r.anio, r.mes, r.dia);
        // Rounding at the very end of the last valid day would step past year 9999, so it is
        // refused.
        if (r.anio > 9999)
            return E_INVALIDARG;
    }
    r.hora = static_cast<int32_t>(s / 3600);
    r.minuto = static_cast<int32_t>(s / 60 % 60);
    r.segundo = static_cast<int32_t>(s % 60);
    f = r;
    return S_OK;
}

std::string fecha_ole_a_texto(double dia)
{
    FechaOle f;
    if (partes_de_fecha_ole(dia, f) != S_OK)
        return "";
    // Day 0 prints as a time alone, so its time is always shown, even 0:00:00.
    const bool con_fecha = !(f.anio == 1899 && f.mes == 12 && f.dia == 30);
    const bool con_hora = f.hora || f.minuto || f.segundo || !con_fecha;
    char buf[48];
    int n = 0;
    if (con_fecha)
        n = std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", f.dia, f.mes, f.anio);
    // The hour has no leading zero, while minutes and seconds have two digits: 2.5 gives
    // "01/01/1900 12:00:00".
    if (con_hora)
        std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "%s%d:%02d:%02d",
                      con_fecha ? " " : "", f.hora, f.minuto, f.segundo);
    return buf;
}

int32_t fecha_ole_de_texto(std::string_view t, double& dia)
{
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    FechaOle f;
    FechaOle leida;
    // The date is scanned on a copy of the index and into its own FechaOle, because a failed
    // attempt moves the index and may fill fields; the time-alone path then restarts from i on day
    // 0.
    size_t j = i;
    if (lee_fecha_ole(t, j, leida)) {
        f = leida;
        i = j;
        if (i < t.size()) {
            if (t[i] != ' ' && t[i] != 'T')
                return DISP_E_TYPEMISMATCH;
            while (i < t.size() && (t[i] == ' ' || t[i] == 'T'))
                ++i;
            if (!lee_hora_ole(t, i, f))
                return DISP_E_TYPEMISMATCH;
        }
    } else if (!lee_hora_ole(t, i, f)) {
        return DISP_E_TYPEMISMATCH;
    }
    if (i != t.size())
        return DISP_E_TYPEMISMATCH;
    double r;
    // Text that reads but names an impossible date or time, such as 31/02, is reported as a type
    // mismatch, not E_INVALIDARG.
    if (fecha_ole_de_partes(f, r) != S_OK)
        return DISP_E_TYPEMISMATCH;
    dia = r;
    return S_OK;
}
