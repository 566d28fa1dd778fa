/*
 * Turns yyyymmdd dates, hhmmss times and day numbers into texts. fecha_texto and hora_texto walk
 * patterns of letter runs, fecha_hora_patron walks single letters that may take the next character
 * as a modifier, and fecha_hora_texto and fecha_corta print fixed forms. periodo_texto names a
 * day, month, year, week, fortnight, quarter or four-month period, mostly through fecha_corta. The
 * default patterns and the stopwatch's tick source are file-level state set by inicia_fechas, the
 * pon_ functions and Ccronometro::pon_tic. Results are built in a std::string or by formatea and
 * returned as temporary texts of the scratch area.
 */
#include "framework/core/fectex.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/entorno.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// Empty means the default pattern: patron_fecha and patron_hora put the built-in ones in its
// place, so an empty setting never yields an empty pattern.
std::string g_patron_fecha;
std::string g_patron_hora;
// Null means the steady clock; set only through Ccronometro::pon_tic.
Ccronometro::Ftic g_tic = nullptr;

// Appends one integer formatted with a printf pattern; 32 bytes hold any int32_t under the
// patterns used here.
void agrega_formato(std::string& s, const char* formato, int32_t valor)
{
    char b[32];
    std::snprintf(b, sizeof b, formato, valor);
    s += b;
}

// Copies a quoted piece starting at p (on the quote); returns the position after it.
const char* copia_entre_comillas(const char* p, std::string* destino)
{
    // Either quote character opens a piece and only the same character closes it, so an apostrophe
    // inside double quotes is copied as text.
    const char comilla = *p++;
    while (*p && *p != comilla) {
        if (destino)
            *destino += *p;
        ++p;
    }
    // An unclosed quote copies to the end and returns the terminator, which ends the caller's
    // loop.
    return *p ? p + 1 : p;
}

// Length of the run of equal characters at p, at least 1: at "dd/mm" it gives 2. The terminator
// differs from p[0] and stops the count.
size_t longitud_racha(const char* p)
{
    size_t n = 1;
    while (p[n] == p[0])
        ++n;
    return n;
}

// ASCII-only lowering, so single-letter patterns accept upper case; other bytes pass unchanged.
char minuscula_patron(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name (weekday or month) written whole or by its first three characters.
void agrega_nombre(std::string& s, const char* nombre, bool corto)
{
    // strnlen keeps a name shorter than three characters whole without reading past it; "Lunes"
    // gives "Lun".
    if (corto)
        s.append(nombre, strnlen(nombre, 3));
    else
        s += nombre;
}

// Milliseconds from the installed hook or the steady clock, truncated to 32 bits.
uint32_t tic_reloj()
{
    if (g_tic)
        return g_tic();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

// Last date of the fortnight that holds the date: the 15th or the month's last day.
int32_t fin_quincena(int32_t fecha)
{
    // For 20240210, day 10 is in the first fortnight: 20240210 - 10 + 15 = 20240215. For 20240220
    // the result is 20240200 + 29 = 20240229.
    if (quincena_de_dia(dia_de(fecha)) == 1)
        return fecha - dia_de(fecha) + 15;
    return fecha - dia_de(fecha) + dias_mes_fecha(fecha);
}

} // namespace

void pon_patron_fecha(const char* patron)
{
    // Null is stored as empty, which patron_fecha reads as the default.
    g_patron_fecha = patron ? patron : "";
}

void pon_patron_hora(const char* patron)
{
    g_patron_hora = patron ? patron : "";
}

const char* patron_fecha()
{
    return g_patron_fecha.empty() ? "dd/mm/aaaa" : g_patron_fecha.c_str();
}

const char* patron_hora()
{
    return g_patron_hora.empty() ? "h:mm" : g_patron_hora.c_str();
}

void inicia_fechas()
{
    // atol of an absent or non-numeric setting gives 0, the mode that allows partial dates.
    pon_modo_fecha(static_cast<int32_t>(std::atol(lee_ajuste("estado", "fec2"))));
    pon_patron_fecha(lee_ajuste("estado", "fechas"));
    pon_patron_hora(lee_ajuste("estado", "horas"));
}

const char* nombre_dia(int32_t n)
{
    // A value outside 0-6 is taken as a date yyyymmdd and replaced by its weekday, so a date can
    // be passed directly.
    if (n < 0 || n > 6)
        n = dia_semana(n);
    switch (n) {
    case 0:
        return LEN("Lunes");
    case 1:
        return LEN("Martes");
    case 2:
        return LEN("Miércoles");
    case 3:
        return LEN("Jueves");
    case 4:
        return LEN("Viernes");
    case 5:
        return LEN("Sábado");
    // The default branch also serves 6.
    default:
        return LEN("Domingo");
    }
}

const char* nombre_mes(int32_t n)
{
    // Outside 1-12 the value is read as a date with fecha_de_numero and its month is used; a
    // reading with no month in 1-12 reaches the default branch and gives "".
    if (n < 1 || n > 12) {
        Csilencio silencio;
        n = mes_de(fecha_de_numero(n));
    }
    switch (n) {
    case 1:
        return LEN("Enero");
    case 2:
        return LEN("Febrero");
    case 3:
        return LEN("Marzo");
    case 4:
        return LEN("Abril");
    case 5:
        return LEN("Mayo");
    case 6:
        return LEN("Junio");
    case 7:
        return LEN("Julio");
    case 8:
        return LEN("Agosto");
    case 9:
        return LEN("Septiembre");
    case 10:
        return LEN("Octubre");
    case 11:
        return LEN("Noviembre");
    case 12:
        return LEN("Diciembre");
    default:
        return "";
    }
}

const char* fecha_texto(int32_t fecha, const char* patron)
{
    // 0 is no date and gives ""; a negative value such as FECHA_INCORRECTA gives "ERROR".
    if (fecha == 0)
        return "";
    if (fecha < 0)
        return "ERROR";
    if (!patron || !*patron)
        patron = patron_fecha();
    const int32_t dia = dia_de(fecha);
    const int32_t mes = mes_de(fecha);
    const int32_t ano = ano_de(fecha);
    std::string s;
    // With "dd/mm/aaaa" and 20240300 (day 0), the "dd" run is zero, so it and the "/" after it are
    // dropped, giving "03/2024".
    bool callado = false; // a field was 0: drop what follows up to the next field
    for (const char* p = patron; *p;) {
        const char c = *p;
        // Quoted text is literal even when it holds d, m or a, and it is dropped too while a zero
        // field silences.
        if (c == '"' || c == '\'') {
            p = copia_entre_comillas(p, callado ? nullptr : &s);
            continue;
        }
        // Only lower-case d, m and a are fields; every other character is copied as written.
        if (c != 'd' && c != 'm' && c != 'a') {
            if (!callado)
                s += c;
            ++p;
            continue;
        }
        const size_t n = longitud_racha(p);
        p += n;
        const int32_t valor = c == 'd' ? dia : c == 'm' ? mes : ano;
        // Each field resets callado, so only the literals between a zero field and the next field
        // are lost.
        callado = valor == 0;
        if (callado)
            continue;
        // A year run of exactly two gives the last two digits and any other length gives the whole
        // year, so "a" and "aaaa" both print 2024.
        if (c == 'a') {
            if (n == 2)
                agrega_formato(s, "%02d", ano % 100);
            else
                agrega_formato(s, "%d", ano);
        } else if (n == 1) {
            // For d and m, a run of one prints the plain number, two pads to two digits, three
            // gives a name's first three characters and four or more the whole name; for d the
            // name is the date's weekday.
            agrega_formato(s, "%d", valor);
        } else if (n == 2) {
            agrega_formato(s, "%02d", valor);
        } else {
            agrega_nombre(s, c == 'd' ? nombre_dia(dia_semana(fecha)) : nombre_mes(mes), n == 3);
        }
    }
    // s dies on return, so the text goes back as a temporary copy.
    return texto_temporal(s.c_str());
}

const char* hora_texto(int32_t hora, const char* patron)
{
    // The time 00:00:00 is 0 too and also gives "".
    if (hora == 0)
        return "";
    if (!patron || !*patron)
        patron = patron_hora();
    std::string s;
    // Unlike fecha_texto there is no silencing, m stands for minutes, and a run longer than two
    // still prints two digits.
    for (const char* p = patron; *p;) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            p = copia_entre_comillas(p, &s);
            continue;
        }
        if (c != 'h' && c != 'm' && c != 's') {
            s += c;
            ++p;
            continue;
        }
        const size_t n = longitud_racha(p);
        p += n;
        // hhmmss is split by division: 143005 gives h 14, m 30 and s 5.
        const int32_t valor = c == 'h' ? hora / 10000 : c == 'm' ? hora / 100 % 100 : hora % 100;
        agrega_formato(s, n == 1 ? "%d" : "%02d", valor);
    }
    return texto_temporal(s.c_str());
}

const char* fecha_hora_texto(double x, int32_t tipo)
{
    // For kinds below 10, a day number within 0.00001 of zero is no date; kinds 10 and 11 skip
    // this test and leave it to descompone_dia_numero.
    if (tipo < 10 && std::fabs(x) < 0.00001)
        return "";
    partes_fecha p;
    // A failed split leaves p unset, so return before reading it.
    if (descompone_dia_numero(x, &p) != 0)
        return "";
    // Two-digit year, used by kinds 0 and 4.
    const int32_t a2 = p.ano % 100;
    switch (tipo) {
    case 0:
        return formatea("%02d/%02d/%02d", p.dia, p.mes, a2);
    case 1:
        return formatea("%02d/%02d/%04d", p.dia, p.mes, p.ano);
    case 2:
        return formatea("%02d/%02d/%04d %02d:%02d:%02d", p.dia, p.mes, p.ano, p.horas, p.minutos,
                        p.segundos);
    case 3:
        return formatea("%02d:%02d:%02d", p.horas, p.minutos, p.segundos);
    case 4:
        return formatea("%02d:%02d:%02d %02d/%02d/%02d", p.horas, p.minutos, p.segundos, p.dia,
                        p.mes, a2);
    case 5:
        return formatea("%02d:%02d:%02d %02d/%02d/%04d", p.horas, p.minutos, p.segundos, p.dia,
                        p.mes, p.ano);
    case 10:
        // Kinds 10 and 11 put the year first and pad nothing, e.g. #2024/3/5 14:0:0#.
        return formatea("#%d/%d/%d %d:%d:%d#", p.ano, p.mes, p.dia, p.horas, p.minutos, p.segundos);
    case 11:
        return formatea("'%d/%d/%d %d:%d:%d'", p.ano, p.mes, p.dia, p.horas, p.minutos, p.segundos);
    default:
        return "";
    }
}

const char* fecha_hora_patron(const char* patron, int32_t fecha, int32_t hora)
{
    if (fecha == 0)
        return "";
    // Only null gets "d/m/a"; an empty pattern gives "".
    if (!patron)
        patron = "d/m/a";
    const int32_t dia = dia_de(fecha);
    const int32_t mes = mes_de(fecha);
    const int32_t ano = ano_de(fecha);
    std::string s;
    // When a letter uses the next character as a modifier, p is advanced once more, so the loop's
    // ++p moves past both.
    for (const char* p = patron; *p; ++p) {
        // Letters match in either case, but the default branch copies the original character.
        const char c = minuscula_patron(*p);
        const char mod = p[1] ? minuscula_patron(p[1]) : '\0';
        switch (c) {
        case 'a':
            // A zero year prints nothing but still consumes a 2 or 4 modifier, so "a4" leaves no
            // stray 4.
            if (ano == 0) {
                if (mod == '2' || mod == '4')
                    ++p;
            } else if (mod == '2') {
                // "a2" prints two digits, "a4" four padded digits, and "a" alone the unpadded
                // year.
                agrega_formato(s, "%02d", ano % 100);
                ++p;
            } else if (mod == '4') {
                agrega_formato(s, "%04d", ano);
                ++p;
            } else {
                agrega_formato(s, "%d", ano);
            }
            break;
        case 'c':
            // c is the four-month period: month 5 gives (5-1)/4+1 = 2.
            agrega_formato(s, "%d", (mes - 1) / 4 + 1);
            break;
        case 'd':
            // A zero day prints nothing and consumes any modifier it would have used, so "d0",
            // "da", "ds", "dc" and "dl" vanish whole.
            if (dia == 0) {
                if (mod && std::strchr("0ascl", mod))
                    ++p;
                break;
            }
            // "d0" pads, "da" is the day of the year, "dc" and "dl" are the short and whole
            // weekday name, and "ds" is the weekday number 0 Monday to 6 Sunday; any other next
            // character is left for the next turn.
            switch (mod) {
            case '0':
                agrega_formato(s, "%02d", dia);
                ++p;
                break;
            case 'a':
                agrega_formato(s, "%d", dia_del_ano(fecha));
                ++p;
                break;
            case 'c':
            case 'l':
                agrega_nombre(s, nombre_dia(dia_semana(fecha)), mod == 'c');
                ++p;
                break;
            case 's':
                agrega_formato(s, "%d", dia_semana(fecha));
                ++p;
                break;
            default:
                agrega_formato(s, "%d", dia);
                break;
            }
            break;
        case 'h':
        case 'i':
        case 's': {
            // h, i and s are the hours, minutes and seconds of hhmmss (m already names the month);
            // only the 0 modifier pads.
            const int32_t v = c == 'h' ? hora / 10000 : c == 'i' ? hora / 100 % 100 : hora % 100;
            if (mod == '0') {
                agrega_formato(s, "%02d", v);
                ++p;
            } else {
                agrega_formato(s, "%d", v);
            }
            break;
        }
        case 'm':
            // A zero month prints nothing and consumes a 0, c or l modifier.
            if (mes == 0) {
                if (mod && std::strchr("0cl", mod))
                    ++p;
                break;
            }
            switch (mod) {
            case '0':
                agrega_formato(s, "%02d", mes);
                ++p;
                break;
            case 'c':
            case 'l':
                agrega_nombre(s, nombre_mes(mes), mod == 'c');
                ++p;
                break;
            default:
                agrega_formato(s, "%d", mes);
                break;
            }
            break;
        case 'q':
            // q is the fortnight of the day, 1 or 2; t below is the quarter, so month 8 gives
            // (8-1)/3+1 = 3.
            agrega_formato(s, "%d", quincena_de_dia(dia));
            break;
        case 't':
            agrega_formato(s, "%d", (mes - 1) / 3 + 1);
            break;
        default:
            // Every character that is not a pattern letter is copied in its original case.
            s += *p;
            break;
        }
    }
    return texto_temporal(s.c_str());
}

const char* fecha_hora_formato(double x, const char* patron)
{
    int32_t fecha = 0;
    int32_t hora = 0;
    // A day number without a date leaves fecha 0, and fecha_hora_patron then returns "".
    fecha_y_hora_de_dia_numero(x, &fecha, &hora);
    return fecha_hora_patron(patron, fecha, hora);
}

const char* fecha_corta(int32_t fecha, const char* separador, int32_t tipo)
{
    if (!separador)
        separador = "";
    const int32_t dia = dia_de(fecha);
    const int32_t mes = mes_de(fecha);
    const int32_t ano = ano_de(fecha);
    // Types 1 and 2 print the day, or day and month, even when they are zero; types 3 to 5 drop
    // missing parts, so type 3 with "/" turns 20240300 into "03/2024" and 20240000 into "2024".
    switch (tipo) {
    case 1:
        return formatea("%.2d", dia);
    case 2:
        return formatea("%.2d%s%.2d", dia, separador, mes);
    case 3:
    case 4:
    case 5: {
        // Type 5 differs from 3 and 4 only by its two-digit year; types 3 and 4 print alike.
        const int32_t a = tipo == 5 ? ano % 100 : ano;
        const char* fa = tipo == 5 ? "%.2d" : "%.4d";
        if (fecha == 0)
            return "";
        if (mes == 0)
            return formatea(fa, a);
        if (dia == 0)
            return formatea(tipo == 5 ? "%.2d%s%.2d" : "%.2d%s%.4d", mes, separador, a);
        return formatea(tipo == 5 ? "%.2d%s%.2d%s%.2d" : "%.2d%s%.2d%s%.4d", dia, separador, mes,
                        separador, a);
    }
    default:
        return "";
    }
}

const char* periodo_texto(int32_t fecha, int32_t periodo, int32_t forma)
{
    const int32_t mes = mes_de(fecha);
    const int32_t ano = ano_de(fecha);
    switch (periodo) {
    case PERIODO_DIA: {
        // Forms 0-3 map to fecha_corta types 3, 4, 5 and 2; any other form falls back to type 3.
        static constexpr int32_t TIPOS[] = {3, 4, 5, 2};
        return fecha_corta(fecha, "/", forma >= 0 && forma < 4 ? TIPOS[forma] : 3);
    }
    case PERIODO_MES: {
        const char* nombre = nombre_mes(mes);
        if (forma <= 1)
            return formatea("%s %d", nombre, ano);
        if (forma == 2)
            return formatea("%.3s %d", nombre, ano % 100);
        return formatea("%s %s", nombre, "");
    }
    case PERIODO_ANO:
        return formatea("%d", forma == 2 ? ano % 100 : ano);
    case PERIODO_SEMANA:
        // The week is named by the date as passed; no start of week is computed here.
        return formatea("%s %s", LEN("Semana"), fecha_corta(fecha, "/", 3));
    case PERIODO_QUINCENA: {
        const int32_t fin = fin_quincena(fecha);
        // Forms 1 and 4 name the day range: 20240220 gives "16-29/2/2024" or "16-29/2". Forms 2, 3
        // and any other print the fortnight's last day through fecha_corta types 5, 2 and 3.
        if (forma == 1 || forma == 4) {
            const char* dias = quincena_de_dia(dia_de(fecha)) == 1
                                   ? "1-15"
                                   : formatea("16-%d", dias_mes_fecha(fecha));
            if (forma == 4)
                return formatea("%s/%d", dias, mes);
            return formatea("%s/%d/%d", dias, mes, ano);
        }
        if (forma == 2)
            return fecha_corta(fin, "/", 5);
        if (forma == 3)
            return fecha_corta(fin, "/", 2);
        return fecha_corta(fin, "/", 3);
    }
    case PERIODO_TRIMESTRE:
        // Form 0 gives the long name and the full year, any other form the short name and a
        // two-digit year; month 11 is quarter (11-1)/3+1 = 4.
        if (forma == 0)
            return formatea("%s %dº %d", LEN("Trimestre"), (mes - 1) / 3 + 1, ano);
        return formatea("%s %dº %d", LEN("Trim."), (mes - 1) / 3 + 1, ano % 100);
    case PERIODO_CUATRIMESTRE:
        if (forma == 0)
            return formatea("%s %dº %d", LEN("Cuatrimestre"), (mes - 1) / 4 + 1, ano);
        return formatea("%s %dº %d", LEN("Cuatrim."), (mes - 1) / 4 + 1, ano % 100);
    default:
        return "";
    }
}

int32_t invierte_fecha_corta(int32_t n)
{
    // Swaps the first and last two-digit pairs: 240315 becomes 150324, and 150324 becomes 240315
    // again. Digits beyond the sixth are dropped.
    return n % 100 * 10000 + n / 100 % 100 * 100 + n / 10000 % 100;
}

// Counting starts at construction; inicia restarts it.
Ccronometro::Ccronometro() : m_inicio(tic_reloj()) {}

void Ccronometro::inicia()
{
    m_inicio = tic_reloj();
}

const char* Ccronometro::texto(bool completo, bool milisegundos) const
{
    // Unsigned subtraction keeps the elapsed count right when the 32-bit tick wraps between the
    // two readings.
    const uint32_t e = tic_reloj() - m_inicio;
    char sufijo[8] = "";
    if (milisegundos)
        std::snprintf(sufijo, sizeof sufijo, ".%03u", e % 1000);
    // 3725042 ms gives 1 h, 2 min, 5 s and .042, printed "1:02:05" or, with completo, "01:02:05".
    const uint32_t horas = e / 3600000;
    const uint32_t minutos = e / 60000 % 60;
    const uint32_t segundos = e / 1000 % 60;
    if (completo)
        return formatea("%02u:%02u:%02u%s", horas, minutos, segundos, sufijo);
    // Without completo, hours appear only when there are any.
    if (horas > 0)
        return formatea("%u:%02u:%02u%s", horas, minutos, segundos, sufijo);
    return formatea("%02u:%02u%s", minutos, segundos, sufijo);
}

void Ccronometro::pon_tic(Ftic tic)
{
    // The tick source is shared by every stopwatch; null sends tic_reloj back to the steady clock.
    g_tic = tic;
}
