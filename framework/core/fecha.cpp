/*
 * Handles date and time arithmetic in two encodings. Calendar dates are integers yyyymmdd, with
 * month or day 0 for a missing part, and times are hhmmss. Day numbers are doubles counting days,
 * with the time of day as the fraction. Text and numbers become dates through lee_fecha and
 * compone_fecha, which validate, complete or clamp the parts according to the date mode kept in
 * g_modo_fecha. Conversion between the two encodings goes through dia_numero_partes one way and
 * descompone_dia_numero the other. The current time comes from an installable clock, and file
 * state caches both the working date and the day number last computed by ahora.
 */
#include "framework/core/fecha.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{

// Days before each month in a common year.
constexpr int32_t DIAS_ANTES_MES[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// The OLE date range: 1 January 100 to 31 December 9999.
constexpr double DIA_MINIMO = -657434.0;
constexpr double DIA_MAXIMO = 2958465.0;
// Day numbers closer to zero than this are treated as no date by descompone_dia_numero.
constexpr double SIN_FECHA = 0.00001;

// Mode used whenever a caller passes a negative one. compone_fecha fills missing parts from the
// working date under 1, requires every part under 2, and clamps instead of failing when this holds
// -2.
int32_t g_modo_fecha = 0;
// Working date cache: 0 until fecha_trabajo sets it or fills it from the clock.
int32_t g_fecha_trabajo = 0;
Freloj g_reloj = nullptr;
// Second for which g_ahora_dia was computed; -1 makes ahora recompute.
std::time_t g_ahora_segundo = -1;
double g_ahora_dia = 0;

bool es_bisiesto(int32_t ano)
{
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

bool es_blanco_fecha(char c)
{
    // Space and every control character count as blank; the zero terminator does not, so the trims
    // stop at it.
    return c >= 1 && c <= 32;
}

// The text without leading and trailing blanks and control characters, as [ini, fin).
void recorta_fecha(const char* texto, const char*& ini, const char*& fin)
{
    ini = texto;
    while (es_blanco_fecha(*ini))
        ++ini;
    fin = ini + std::strlen(ini);
    while (fin > ini && es_blanco_fecha(fin[-1]))
        --fin;
}

// An optional sign and digits at p; false when there are no digits (value 0).
bool lee_entero_fecha(const char*& p, const char* fin, int64_t& valor)
{
    bool negativo = false;
    const char* q = p;
    if (q < fin && (*q == '-' || *q == '+')) {
        negativo = *q == '-';
        ++q;
    }
    if (q >= fin || *q < '0' || *q > '9') {
        valor = 0;
        // p is left in place when no digits follow, so the caller sees that nothing was read.
        return false;
    }
    int64_t v = 0;
    while (q < fin && *q >= '0' && *q <= '9') {
        // Digits past the limit are consumed but ignored, keeping v below 10^12 so acota_entero
        // can clamp it.
        if (v < 100000000000LL)
            v = v * 10 + (*q - '0');
        ++q;
    }
    valor = negativo ? -v : v;
    p = q;
    return true;
}

// Division rounded towards minus infinity.
int64_t divide_abajo(int64_t a, int64_t b)
{
    // divide_abajo(-1, 60) is -1, not 0, so normaliza_hora turns -1 second into 59 seconds of the
    // previous minute.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int32_t acota_entero(int64_t v)
{
    if (v > 2147483647)
        return 2147483647;
    if (v < -2147483647)
        return -2147483647;
    return static_cast<int32_t>(v);
}

// Like atol at p: leading blanks, sign, digits.
int32_t atol_fecha(const char* p, const char* fin)
{
    while (p < fin && (*p == ' ' || (*p >= 9 && *p <= 13)))
        ++p;
    int64_t v = 0;
    lee_entero_fecha(p, fin, v);
    return acota_entero(v);
}

// Excluded weekend days from a to b.
int32_t dias_excluidos(int32_t a, int32_t b, bool sin_sabados, bool sin_domingos)
{
    // dias_entre with no month limit counts every day, so the difference is the weekend days that
    // dias_habiles dropped.
    return dias_entre(a, b, 0) - dias_habiles(a, b, sin_sabados, sin_domingos);
}

std::time_t lee_reloj()
{
    // An installed clock replaces the system time in every function here that asks for now.
    return g_reloj ? g_reloj() : std::time(nullptr);
}

bool local_de(std::time_t t, std::tm& tm)
{
    // localtime_r fills the caller's tm rather than a shared buffer.
    return localtime_r(&t, &tm) != nullptr;
}

} // namespace

int32_t modo_fecha()
{
    return g_modo_fecha;
}

void pon_modo_fecha(int32_t modo)
{
    g_modo_fecha = modo;
}

void pon_reloj(Freloj reloj)
{
    g_reloj = reloj;
    // Drops the cached now so that ahora reads the new clock at once.
    g_ahora_segundo = -1;
}

int32_t fecha_hoy()
{
    std::tm tm{};
    if (!local_de(lee_reloj(), tm))
        return 0;
    // yyyymmdd: 5 March 2024 gives 20240305.
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

double ahora()
{
    const std::time_t t = lee_reloj();
    // Within the same second the cached day number is returned without another conversion.
    if (t == g_ahora_segundo)
        return g_ahora_dia;
    std::tm tm{};
    if (!local_de(t, tm))
        return 0;
    g_ahora_dia = dia_numero_tm(tm);
    g_ahora_segundo = t;
    return g_ahora_dia;
}

int32_t fecha_trabajo(int32_t fecha)
{
    // A nonzero argument sets the working date; zero only reads it.
    if (fecha != 0) {
        g_fecha_trabajo = fecha;
        return fecha;
    }
    // The local date, not the UTC one: past midnight in Spain UTC still gives yesterday.
    if (g_fecha_trabajo == 0)
        g_fecha_trabajo = fecha_hoy();
    return g_fecha_trabajo;
}

int32_t fecha_de_archivo(std::time_t instante, int32_t* hora)
{
    std::tm tm{};
    if (!local_de(instante, tm)) {
        error_mensaje("%s: %s", LEN("Fecha de archivo incorrecta"), std::strerror(errno));
        return 0;
    }
    if (hora)
        *hora = tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

std::tm hora_local(const std::time_t* instante)
{
    std::tm tm{};
    const std::time_t t = instante ? *instante : lee_reloj();
    local_de(t, tm);
    return tm;
}

std::time_t hora_sistema(std::time_t* t)
{
    const std::time_t ahora_s = lee_reloj();
    if (t)
        *t = ahora_s;
    return ahora_s;
}

void pausa(int32_t milisegundos)
{
    if (milisegundos > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milisegundos));
}

int32_t dias_mes(int32_t mes, int32_t ano)
{
    if (mes < 1 || mes > 12)
        return 0;
    if (mes == 2 && es_bisiesto(ano))
        return 29;
    // Difference of consecutive entries of the table: March is 90 - 59 = 31.
    return DIAS_ANTES_MES[mes] - DIAS_ANTES_MES[mes - 1];
}

int32_t dias_mes_fecha(int32_t fecha)
{
    return dias_mes(mes_de(fecha), ano_de(fecha));
}

int32_t dia_del_ano(int32_t fecha)
{
    const int32_t mes = mes_de(fecha);
    if (mes < 1 || mes > 12)
        return 0;
    int32_t n = DIAS_ANTES_MES[mes - 1] + dia_de(fecha);
    // The leap day counts only from March on: 1 March 2024 is day 61.
    if (mes > 2 && es_bisiesto(ano_de(fecha)))
        ++n;
    return n;
}

int32_t dia_semana(int32_t fecha)
{
    double x = dia_numero_fecha(fecha);
    // Half a second (1/172800 of a day), added away from zero, keeps a value just short of a whole
    // day from truncating to the previous day.
    x += x < 0 ? -1.0 / 172800 : 1.0 / 172800;
    const int64_t d = static_cast<int64_t>(x) + 693957;
    // The double modulo keeps the result in 0..6 for negative day numbers; dias_habiles treats 5
    // as Saturday and 6 as Sunday.
    return static_cast<int32_t>(((d % 7) + 7) % 7);
}

int32_t completa_fecha(int32_t fecha, bool al_final)
{
    int32_t ano = ano_de(fecha);
    if (ano == 0)
        return 0;
    int32_t mes = mes_de(fecha);
    int32_t dia = dia_de(fecha);
    // A missing month or day becomes the first or, with al_final, the last: 20240200 with al_final
    // gives 20240229, and without it gives 20240201.
    if (mes == 0)
        mes = al_final ? 12 : 1;
    if (dia == 0)
        dia = al_final ? dias_mes(mes, ano) : 1;
    return compone_fecha(dia, mes, ano, -1);
}

int32_t suma_fecha(int32_t fecha, int32_t dias, int32_t meses, int32_t anos)
{
    int32_t dia = dia_de(fecha);
    int32_t mes = mes_de(fecha);
    int32_t ano = ano_de(fecha);
    int64_t d = static_cast<int64_t>(dia) + dias;
    bool fin_de_mes = false;
    // Adding only months or years to a month's last day keeps it on the last day. For 30 April
    // plus one month, d becomes 1, the loops give 20240501, and the adjustment below turns that
    // into 20240531.
    if (dias == 0 && dia != 0 && dia == dias_mes(mes, ano)) {
        fin_de_mes = true;
        d = 1;
    }
    int64_t m = static_cast<int64_t>(mes) + meses;
    int64_t a = static_cast<int64_t>(ano) + anos;
    // Month overflow carries into years: month 14 gives (14-1)/12 = 1 more year and month
    // (14-1)%12+1 = 2.
    if (m > 12) {
        a += (m - 1) / 12;
        m = (m - 1) % 12 + 1;
    } else if (m <= 0) {
        const int64_t k = (-m) / 12 + 1;
        a -= k;
        m += 12 * k;
    }
    // Years this far out skip the day loops, which would otherwise run for a very long time, and
    // go to compone_fecha as 1 January of the clamped year.
    if (a < -1000000 || a > 1000000)
        return compone_fecha(1, 1, acota_entero(a), -1);
    // Zero or negative days borrow whole months backwards. 20240301 minus one day gives d = 0, so
    // the month becomes February and d becomes 29, giving 20240229.
    while (d <= 0) {
        if (--m < 1) {
            m = 12;
            --a;
        }
        d += dias_mes(static_cast<int32_t>(m), static_cast<int32_t>(a));
    }
    // Days past the end of the month carry into later months one month at a time.
    for (int32_t dm; d > (dm = dias_mes(static_cast<int32_t>(m), static_cast<int32_t>(a)));) {
        d -= dm;
        if (++m > 12) {
            m = 1;
            ++a;
        }
    }
    int32_t r = compone_fecha(static_cast<int32_t>(d), static_cast<int32_t>(m),
                              static_cast<int32_t>(a), -1);
    // Only a positive result is moved to the last day of its month.
    if (fin_de_mes && r > 0)
        r = r - dia_de(r) + dias_mes_fecha(r);
    return r;
}

int32_t dias_entre(int32_t inicio, int32_t fin, int32_t mes_limite)
{
    if (inicio == 0 || fin == 0)
        return 0;
    int32_t a = 0;
    // A start with no year stays 0; a missing month or day in the start counts as the first.
    if (ano_de(inicio) != 0) {
        const int32_t m = mes_de(inicio) == 0 ? 1 : mes_de(inicio);
        const int32_t d = dia_de(inicio) == 0 ? 1 : dia_de(inicio);
        a = ano_de(inicio) * 10000 + m * 100 + d;
    }
    // The end is completed to its last day: an end of 20240000 counts through 31 December 2024.
    int32_t b = completa_fecha(fin, true);
    if (mes_limite != 0) {
        // mes_limite - dia_de(mes_limite) is day 0 of that month, so the count is cut to that
        // month: 20240215 bounds it to 20240201..20240229.
        const int32_t primero = completa_fecha(mes_limite - dia_de(mes_limite), false);
        const int32_t ultimo = completa_fecha(mes_limite - dia_de(mes_limite), true);
        if (a < primero)
            a = primero;
        if (b > ultimo)
            b = ultimo;
    }
    // A start without year counts as the date 0, whose day number is 1.
    const double xa = a > 0 ? std::trunc(dia_numero_fecha(a)) : 1.0;
    const double xb = b > 0 ? std::trunc(dia_numero_fecha(b)) : 0.0;
    // Both ends are included: 20240101 to 20240131 gives 31.
    return static_cast<int32_t>(xb - xa + 1);
}

int32_t dias_habiles(int32_t inicio, int32_t fin, bool sin_sabados, bool sin_domingos)
{
    const int32_t n = dias_entre(inicio, fin, 0);
    if ((!sin_sabados && !sin_domingos) || n <= 0)
        return n;
    int32_t a = inicio;
    if (dia_de(a) == 0 || mes_de(a) == 0)
        a = completa_fecha(a, false);
    const int32_t semana = a > 0 ? dia_semana(a) : 0;
    bool sabado = false;
    bool domingo = false;
    // Each whole week holds one Saturday and one Sunday. The n % 7 leftover days, starting at the
    // first day's weekday, are checked for one more of each. Ten days from a Monday are one week
    // plus Monday to Wednesday, so one Saturday and one Sunday are removed, leaving 8.
    for (int32_t i = 0; i < n % 7; ++i) {
        const int32_t ds = (semana + i) % 7;
        sabado = sabado || ds == 5;
        domingo = domingo || ds == 6;
    }
    int32_t r = n;
    if (sin_sabados)
        r -= n / 7 + (sabado ? 1 : 0);
    if (sin_domingos)
        r -= n / 7 + (domingo ? 1 : 0);
    return r;
}

int32_t suma_dias_habiles(int32_t fecha, int32_t dias, bool sin_sabados, bool sin_domingos)
{
    if (!sin_sabados && !sin_domingos)
        return suma_fecha(fecha, dias);
    int32_t r = suma_fecha(fecha, dias);
    int32_t s = dias_excluidos(fecha, r, sin_sabados, sin_domingos);
    // Each pass moves the end forward by the weekend days skipped since the previous end, counting
    // from the day after it, until none are skipped; 50 passes bound the loop.
    for (int32_t vuelta = 0; s != 0 && vuelta < 50 && r > 0; ++vuelta) {
        const int32_t f = suma_fecha(r, 1);
        r = suma_fecha(r, s);
        s = dias_excluidos(f, r, sin_sabados, sin_domingos);
    }
    return r;
}

int32_t quincena_de_dia(int32_t dia)
{
    return dia <= 15 ? 1 : 2;
}

int32_t compara_periodo(int32_t a, int32_t b, int32_t periodo)
{
    if (a == 0)
        return b != 0 ? 0 : -1;
    if (b == 0)
        return 1;
    bool igual = true;
    const bool mismo_ano = ano_de(a) == ano_de(b);
    switch (periodo) {
    case PERIODO_DIA:
        igual = a == b;
        break;
    case PERIODO_MES:
        igual = a / 100 == b / 100;
        break;
    case PERIODO_ANO:
        igual = mismo_ano;
        break;
    case PERIODO_SEMANA:
        // Two dates share a week when their day numbers, divided by 7, fall in the same block of
        // seven.
        igual = std::floor(std::trunc(dia_numero_fecha(a)) / 7) ==
                std::floor(std::trunc(dia_numero_fecha(b)) / 7);
        break;
    case PERIODO_QUINCENA:
        igual = a / 100 == b / 100 && quincena_de_dia(dia_de(a)) == quincena_de_dia(dia_de(b));
        break;
    case PERIODO_TRIMESTRE:
        igual = mismo_ano && (mes_de(a) - 1) / 3 == (mes_de(b) - 1) / 3;
        break;
    case PERIODO_CUATRIMESTRE:
        igual = mismo_ano && (mes_de(a) - 1) / 4 == (mes_de(b) - 1) / 4;
        break;
    default:
        break;
    }
    if (igual)
        return 0;
    // Dates outside the same period are ordered by their yyyymmdd value, which follows the
    // calendar.
    return a < b ? -1 : 1;
}

int32_t compone_fecha(int32_t dia, int32_t mes, int32_t ano, int32_t modo)
{
    // All parts zero is the empty date 0, which no mode rejects.
    if (dia == 0 && mes == 0 && ano == 0)
        return 0;
    if (modo < 0)
        modo = g_modo_fecha;
    const bool laxo = modo == -2;
    bool error = false;
    if (modo == 1) {
        // Mode 1 takes a missing year from the working date, and the month too when both are
        // missing.
        if (ano == 0) {
            const int32_t t = fecha_trabajo();
            ano = ano_de(t);
            if (mes == 0)
                mes = mes_de(t);
        }
    } else if (modo == 2) {
        error = dia == 0 || mes == 0 || ano == 0;
    }
    if (ano < 0) {
        if (laxo)
            ano = 2000;
        else
            error = true;
    } else if (ano > 9999) {
        if (laxo)
            ano = 9999;
        else
            error = true;
    } else if (ano < 50) {
        ano += 2000;
    } else if (ano < 100) {
        ano += 1900;
    }
    if (mes < 0) {
        if (laxo)
            mes = dia = 0;
        else
            error = true;
    } else if (mes > 12) {
        if (laxo)
            mes = 12;
        else
            error = true;
    }
    // A date without a month cannot keep a day.
    if (mes == 0)
        dia = 0;
    if (dia < 0) {
        if (laxo)
            dia = 0;
        else
            error = true;
    } else if (dia > dias_mes(mes, ano)) {
        if (laxo)
            dia = dias_mes(mes, ano);
        else
            error = true;
    }
    if (error) {
        error_mensaje("%s: %d/%d/%d", LEN("Fecha incorrecta"), dia, mes, ano);
        return FECHA_INCORRECTA;
    }
    // 15/3/2024 gives 20240315.
    return ano * 10000 + mes * 100 + dia;
}

int32_t fecha_de_ddmmaa(int32_t n)
{
    // 150324 splits into day 15, month 3 and year 24, which compone_fecha turns into 2024.
    return compone_fecha(n / 10000, n / 100 % 100, n % 100, -1);
}

int32_t fecha_de_numero(int32_t n)
{
    if (n == 0)
        return 0;
    // Up to 311299 the number is read as ddmmyy, and below 99991232 as yyyymmdd. Anything larger
    // is packed, with the day in the low byte, the month in the next byte and the year above bit
    // 16.
    if (n <= 311299)
        return fecha_de_ddmmaa(n);
    if (n < 99991232)
        return compone_fecha(n % 100, n / 100 % 100, n / 10000, -1);
    const int32_t dia = static_cast<int8_t>(n & 0xFF);
    const int32_t mes = static_cast<int8_t>((n >> 8) & 0xFF);
    return compone_fecha(dia, mes, n >> 16, -1);
}

int32_t lee_fecha(const char* texto, int32_t modo, bool asterisco)
{
    if (asterisco && texto && std::strcmp(texto, "*") == 0) {
        // "*" hands the working date to persona().elige_fecha and returns whatever date it gives
        // back.
        return persona().elige_fecha(fecha_trabajo());
    }
    if (modo < 0)
        modo = g_modo_fecha;
    if (!texto)
        return 0;
    const char* p;
    const char* fin;
    recorta_fecha(texto, p, fin);
    if (p == fin)
        return 0;
    int64_t n64 = 0;
    lee_entero_fecha(p, fin, n64);
    const int32_t n = acota_entero(n64);
    // A number above the ddmmyy range is taken whole, so "20240315" reads as yyyymmdd.
    if (n > 311299)
        return fecha_de_numero(n);
    int32_t partes[3] = {n, 0, 0};
    int32_t cuantos = 1;
    // Up to three numbers, separated by any run of non-digits: "15/3/24", "15-3-2024" and "15 3
    // 24" all give 15, 3 and the year.
    while (cuantos < 3) {
        // The next number starts after a run of characters that are not digits.
        if (p < fin && *p >= '0' && *p <= '9')
            break;
        while (p < fin && (*p < '0' || *p > '9'))
            ++p;
        if (p == fin)
            break;
        int64_t v = 0;
        lee_entero_fecha(p, fin, v);
        partes[cuantos++] = acota_entero(v);
    }
    int32_t dia = partes[0];
    int32_t mes = partes[1];
    int32_t ano = partes[2];
    if (dia == 0 && mes == 0 && ano == 0)
        return 0;
    // A lone number of five or six digits is split as ddmmyy: "150324" becomes 15, 3, 24.
    if (dia >= 10000 && mes == 0 && ano == 0) {
        ano = dia % 100;
        mes = dia / 100 % 100;
        dia = dia / 10000;
        cuantos = 3;
    }
    if (modo == 0) {
        // In mode 0 a single number is a year and two are month and year: "3/2024" gives March
        // 2024 with day 0.
        if (cuantos == 1) {
            ano = dia;
            dia = mes = 0;
        } else if (cuantos == 2) {
            ano = mes;
            mes = dia;
            dia = 0;
        }
    } else if (modo == 1) {
        // In mode 1 a missing month and year come from the working date.
        const int32_t t = fecha_trabajo();
        if (mes == 0)
            mes = mes_de(t);
        if (ano == 0)
            ano = ano_de(t);
    }
    return compone_fecha(dia, mes, ano, modo);
}

double dia_numero_de_texto(const char* texto, int32_t modo)
{
    const int32_t f = lee_fecha(texto, modo, true);
    // Only a positive date is converted; anything else gives 0.
    return f > 0 ? dia_numero_fecha(f) : 0;
}

int32_t es_texto_fecha(const char* texto)
{
    if (!texto)
        return 0;
    const size_t n = std::strlen(texto);
    // Only the shapes dd/mm/yy and dd/mm/yyyy pass; digits and slashes are checked, not the
    // values.
    if (n != 8 && n != 10)
        return 0;
    for (size_t i = 0; i < n; ++i) {
        const bool barra = i == 2 || i == 5;
        if (barra ? texto[i] != '/' : (texto[i] < '0' || texto[i] > '9'))
            return 0;
    }
    return 1;
}

int32_t normaliza_hora(int32_t horas, int32_t minutos, int32_t segundos)
{
    int64_t s = segundos;
    // Carries seconds into minutes and minutes into hours, then wraps hours into 0..23. 25:61:70
    // gives 020210, and 0:0:-1 gives 235959.
    int64_t m = minutos + divide_abajo(s, 60);
    s -= divide_abajo(s, 60) * 60;
    int64_t h = horas + divide_abajo(m, 60);
    m -= divide_abajo(m, 60) * 60;
    h -= divide_abajo(h, 24) * 24;
    return static_cast<int32_t>(h * 10000 + m * 100 + s);
}

int32_t ajusta_hora(int32_t hora)
{
    return normaliza_hora(hora / 10000, hora / 100 % 100, hora % 100);
}

int32_t suma_horas(int32_t a, int32_t b)
{
    // Adds component by component and lets normaliza_hora carry: 233000 plus 004500 gives 001500.
    return normaliza_hora(a / 10000 + b / 10000, a / 100 % 100 + b / 100 % 100, a % 100 + b % 100);
}

int32_t lee_hora(const char* texto)
{
    if (!texto)
        return 0;
    const char* p;
    const char* fin;
    recorta_fecha(texto, p, fin);
    if (p == fin)
        return 0;
    const int32_t horas = atol_fecha(p, fin);
    int32_t minutos = 0;
    int32_t segundos = 0;
    int32_t separadores = 0;
    // The first non-digit starts the minutes and the second starts the seconds; atol_fecha reads
    // only leading digits, so "9:5:30" gives 090530.
    for (const char* q = p; q < fin; ++q) {
        if (*q >= '0' && *q <= '9')
            continue;
        if (++separadores == 1) {
            minutos = atol_fecha(q + 1, fin);
        } else {
            segundos = atol_fecha(q + 1, fin);
            break;
        }
    }
    return normaliza_hora(horas, minutos, segundos);
}

int32_t hora_de_segundos(int32_t segundos)
{
    // Hours do not wrap: 90000 seconds gives 250000.
    return segundos / 3600 * 10000 + segundos / 60 % 60 * 100 + segundos % 60;
}

int32_t segundos_de_hora(int32_t hora)
{
    return hora / 10000 * 3600 + hora / 100 % 100 * 60 + hora % 100;
}

int32_t hora_de_decimal(double horas)
{
    // A millionth of a second absorbs the binary error of values such as 0.1 h.
    const double s = horas * 3600 + (horas < 0 ? -1e-6 : 1e-6);
    return hora_de_segundos(acota_entero(static_cast<int64_t>(s)));
}

double hora_decimal(int32_t hora)
{
    return segundos_de_hora(hora) / 3600.0;
}

double dia_numero_partes(int32_t ano, int32_t mes, int32_t dia, int32_t horas, int32_t minutos,
                         int32_t segundos)
{
    // Years below 200 are offsets from 1900, so 99 is 1999.
    if (ano < 200)
        ano += 1900;
    const int64_t a = ano;
    const int32_t m = (mes < 1 || mes > 12) ? 1 : mes;
    // For 1 January 1970: 1 + 1970*365 + 492 - 19 + 4 + 0 = 719528, and 719528 - 693959 = 25569.
    int64_t n = dia + a * 365 + a / 4 - a / 100 + a / 400 + DIAS_ANTES_MES[m - 1];
    // a/4 already counts the leap day of the current year, which applies only from March on.
    if (m <= 2 && es_bisiesto(ano))
        --n;
    double x = static_cast<double>(n - 693959);
    const double fraccion = (horas * 3600.0 + minutos * 60.0 + segundos) / 86400.0;
    // For negative day numbers the time moves away from zero, so the fraction is subtracted.
    return x >= 0 ? x + fraccion : x - fraccion;
}

double dia_numero_tm(const std::tm& t)
{
    return dia_numero_partes(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                             t.tm_sec);
}

double dia_numero_fecha(int32_t fecha)
{
    if (fecha == 0)
        return 0;
    return dia_numero_partes(ano_de(fecha), mes_de(fecha), dia_de(fecha));
}

double dia_numero_fecha_hora(int32_t fecha, int32_t hora)
{
    return dia_numero_partes(ano_de(fecha), mes_de(fecha), dia_de(fecha), hora / 10000,
                             hora / 100 % 100, hora % 100);
}

double dia_numero_hora(int32_t hora)
{
    // A bare time is placed on day number 1.
    return 1.0 + segundos_de_hora(hora) / 86400.0;
}

int32_t descompone_dia_numero(double x, partes_fecha* partes)
{
    // Returns 1 for no date, a value outside the range or NaN, and leaves partes untouched.
    if (std::fabs(x) < SIN_FECHA || x > DIA_MAXIMO || x < DIA_MINIMO || std::isnan(x))
        return 1;
    const double r = x + (x < 0 ? -1.0 / 172800 : 1.0 / 172800);
    const int64_t d = static_cast<int64_t>(r);
    partes_fecha p{};
    // The offset keeps the sum positive over the whole accepted range, so the weekday falls in
    // 1..7.
    p.dia_semana = static_cast<int32_t>((d + 693958) % 7 + 1);
    // Civil date from the days since 1 March of year 0, over 400-year cycles of 146097 days
    // (day number 25569 is 1 January 1970, which is day 719468 of that count).
    const int64_t z0 = d - 25569 + 719468;
    const int64_t era = (z0 >= 0 ? z0 : z0 - 146096) / 146097;
    const int64_t doe = z0 - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t dia = doy - (153 * mp + 2) / 5 + 1;
    const int64_t mes = mp < 10 ? mp + 3 : mp - 9;
    const int64_t ano = yoe + era * 400 + (mes <= 2 ? 1 : 0);
    p.dia = static_cast<int32_t>(dia);
    p.mes = static_cast<int32_t>(mes);
    p.ano = static_cast<int32_t>(ano);
    p.dia_ano = DIAS_ANTES_MES[p.mes - 1] + p.dia + (p.mes > 2 && es_bisiesto(p.ano) ? 1 : 0);
    const double m = std::fabs(r);
    // The time comes from the fraction of |r|, so negative day numbers read their time like
    // positive ones; the half second already added to r makes the truncation round to the nearest
    // second.
    const int32_t s = static_cast<int32_t>((m - std::floor(m)) * 86400);
    p.horas = s / 3600;
    p.minutos = s / 60 % 60;
    p.segundos = s % 60;
    if (partes)
        *partes = p;
    return 0;
}

int32_t dia_de_fecha_hora(double x, bool mediodia)
{
    partes_fecha p;
    if (descompone_dia_numero(x, &p) != 0)
        return 0;
    // With mediodia, times from noon on count as the next day.
    if (mediodia && p.horas >= 12) {
        const int32_t f = p.ano * 10000 + p.mes * 100 + p.dia;
        return suma_fecha(f, 1);
    }
    return compone_fecha(p.dia, p.mes, p.ano, -1);
}

int32_t hora_de_dia_numero(double x)
{
    partes_fecha p;
    if (descompone_dia_numero(x, &p) != 0)
        return 0;
    return normaliza_hora(p.horas, p.minutos, p.segundos);
}

int32_t fecha_y_hora_de_dia_numero(double x, int32_t* fecha, int32_t* hora)
{
    partes_fecha p;
    const bool hay = descompone_dia_numero(x, &p) == 0;
    if (fecha)
        *fecha = hay ? compone_fecha(p.dia, p.mes, p.ano, -1) : 0;
    if (hora)
        *hora = hay ? normaliza_hora(p.horas, p.minutos, p.segundos) : 0;
    // Always returns 0; a day number outside the range shows only as a zero date and time.
    return 0;
}

double dia_numero_time_t(std::time_t segundos)
{
    return static_cast<double>(segundos) / 86400.0 + 25569.0;
}

int32_t time_t_de_dia_numero(double x)
{
    const double s = (x - 25569.0) * 86400.0;
    // Rounds half away from zero, then clamps to the int32 range.
    const double r = s >= 0 ? std::floor(s + 0.5) : std::ceil(s - 0.5);
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(r);
}

int64_t milisegundos_de_dia_numero(double x)
{
    // llround gives the nearest millisecond, half away from zero.
    return std::llround((x - 25569.0) * 86400000.0);
}

double dia_numero_de_milisegundos(int64_t milisegundos)
{
    return static_cast<double>(milisegundos) / 86400000.0 + 25569.0;
}

int32_t fecha_de_time_t(std::time_t segundos, bool mediodia)
{
    return dia_de_fecha_hora(dia_numero_time_t(segundos), mediodia);
}

int32_t time_t_de_fecha(int32_t fecha)
{
    return time_t_de_dia_numero(dia_numero_fecha(fecha));
}
