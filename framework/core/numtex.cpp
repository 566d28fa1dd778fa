/*
 * Converts numbers to and from the texts the user sees. Writing formats with snprintf, using "."
 * as the decimal point and rounding through redondea. aplica_separadores then puts in the user's
 * separators. Reading reverses this: limpia_numero strips the thousands separators and turns the
 * decimal one back into "." before atol, atoll or atof. The three separator globals are set by
 * inicia_separadores or pon_separadores and read by every conversion here. Roman numerals use Q
 * for 5000 and H for 10000 both ways. Formulas go to the evaluator installed by
 * pon_evaluador_formulas. Texts come back as temporary texts from texto_temporal.
 */
#include "framework/core/numtex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <langinfo.h>
#include <locale.h>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/redondeo.h"
#include "framework/core/utf8.h"

namespace
{

// Null until pon_evaluador_formulas installs one; texto_a_real_expresion reports an error and
// gives 0 while it is null.
Fevalua_formula g_evaluador = nullptr;

// The number text as a temporary copy without the characters `quita`, with the first
// `decimal` made ".".
char* limpia_numero(const char* texto, char quita, char decimal)
{
    // Only the first decimal character becomes "."; a later one is copied unchanged, so atof stops
    // there. With decimal '\0' nothing is replaced, because the loop ends at the terminator.
    std::string s;
    bool punto = false;
    for (const char* p = texto; *p; ++p) {
        if (*p == quita)
            continue;
        if (!punto && *p == decimal) {
            s += '.';
            punto = true;
            continue;
        }
        s += *p;
    }
    return texto_temporal(s.c_str());
}

// One decimal place of a Roman numeral: the letters of one, five and ten.
void agrega_romano(std::string& s, int d, char uno, char cinco, char diez)
{
    // Each pattern writes '1' as uno, '5' as cinco and anything else as diez, so digit 4 gives
    // "IV" and digit 9 gives "IX" in the units place.
    static constexpr const char* FORMAS[10] = {"",  "1",  "11",  "111",  "15",
                                               "5", "51", "511", "5111", "1X"};
    for (const char* f = FORMAS[d]; *f; ++f)
        s += *f == '1' ? uno : *f == '5' ? cinco : diez;
}

void agrega_aditivo(std::string& s, int d, const char* nueve, char cinco, char uno)
{
    // d is one decimal digit. 9 takes the subtractive pair, while 4 stays additive: d = 4 appends
    // "IIII" and d = 7 appends "V" then "II".
    if (d == 9) {
        s += nueve;
        return;
    }
    if (d >= 5) {
        s += cinco;
        d -= 5;
    }
    s.append(static_cast<size_t>(std::min(d, 255)), uno);
}

} // namespace

char separador_decimal = '.';
char separador_miles = ',';
char separador_lista = ';';

char* real_texto(double x, int n)
{
    if (std::fabs(x) > 1e25 || n > 16)
        return texto_temporal("************************");
    if (n == -1)
        return real_texto_corto(x);
    // n = -3 is written with 3 decimals; only -1 selects the shortest form.
    if (n < 0)
        n = -n;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.*f", n, redondea(x, n));
    return texto_temporal(buf);
}

char* real_texto_corto(double x)
{
    char buf[512];
    // a is the width of the integer part, sign included, so 14 - a decimals keep 14 characters of
    // digits. For 2.5, a = 1, 13 decimals are written and the trimming below leaves "2.5".
    const int a = std::snprintf(buf, sizeof buf, "%.0f", x);
    const int decimales = 14 - a; // negative: the C library's default of 6
    std::snprintf(buf, sizeof buf, "%.*f", decimales, redondea(x, decimales));
    if (std::strchr(buf, '.')) {
        std::size_t l = std::strlen(buf);
        while (l > 0 && buf[l - 1] == '0')
            --l;
        if (l > 0 && buf[l - 1] == '.')
            --l;
        buf[l] = 0;
    }
    return texto_temporal(buf);
}

void pon_separadores(const char* decimal, const char* miles)
{
    // A separator is accepted only when its UTF-8 text converts to exactly one byte other than
    // "?"; otherwise it comes out as '\0'.
    auto un_byte = [](const char* utf8) -> char {
        const std::string b = de_utf8(utf8 ? utf8 : "");
        return b.size() == 1 && b != "?" ? b[0] : '\0';
    };
    const char d = un_byte(decimal);
    if (d)
        separador_decimal = d;
    char m = un_byte(miles);
    // A missing thousands separator, or one equal to the decimal separator, is replaced by the
    // other of "." and ",". With decimal "," and thousands ",", the thousands separator becomes
    // ".".
    if (!m || m == separador_decimal)
        m = separador_decimal == ',' ? '.' : ',';
    separador_miles = m;
    separador_lista = separador_decimal == ',' ? ';' : ',';
}

void conserva_numeros_c()
{
    (void)setlocale(LC_NUMERIC, "C");
}

void inicia_separadores(const char* localidad)
{
    locale_t l = newlocale(LC_NUMERIC_MASK, localidad ? localidad : "", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0))
        return;
    // nl_langinfo_l's texts belong to the locale object, so pon_separadores has to read them
    // before freelocale releases it.
    pon_separadores(nl_langinfo_l(RADIXCHAR, l), nl_langinfo_l(THOUSEP, l));
    freelocale(l);
}

char* entero_texto(int32_t i)
{
    return formatea("%d", i);
}

char* entero_texto_miles(int32_t i)
{
    return aplica_separadores(entero_texto(i), false);
}

char* entero64_texto(int64_t i)
{
    return formatea("%lld", static_cast<long long>(i));
}

char* entero64_texto_miles(int64_t i)
{
    return aplica_separadores(entero64_texto(i), false);
}

char* real_texto_miles(double x, int n, bool solo_decimal)
{
    return aplica_separadores(real_texto(x, n), solo_decimal);
}

char* aplica_separadores(char* texto, bool solo_decimal)
{
    // The overflow filler of real_texto starts with '*' and gets no separators.
    if (!texto || *texto == '*')
        return texto;
    if (solo_decimal) {
        if (char* p = std::strchr(texto, '.'))
            *p = separador_decimal;
        return texto;
    }
    const char* punto = std::strchr(texto, '.');
    const size_t entero = punto ? static_cast<size_t>(punto - texto) : std::strlen(texto);
    std::string s;
    for (size_t i = 0; i < entero; ++i) {
        const char c = texto[i];
        // A separator goes before every digit that has a multiple of three integer characters from
        // it to the end, except right after a minus sign. "-1234567.5" becomes "-1,234,567.5", and
        // "-123" stays unchanged.
        if (i > 0 && c >= '0' && c <= '9' && (entero - i) % 3 == 0 && texto[i - 1] != '-')
            s += separador_miles;
        s += c;
    }
    if (punto) {
        s += separador_decimal;
        s += punto + 1;
    }
    return texto_temporal(s.c_str());
}

char* romano(int32_t i)
{
    if (i < 1 || i > 39999)
        return texto_temporal("");
    std::string s;
    // i is at most 39999, so at most three H are written before the thousands digit; 39999 gives
    // "HHH" "MH" "CM" "XC" "IX".
    s.append(static_cast<size_t>(i / 10000), 'H');
    agrega_romano(s, i / 1000 % 10, 'M', 'Q', 'H');
    agrega_romano(s, i / 100 % 10, 'C', 'D', 'M');
    agrega_romano(s, i / 10 % 10, 'X', 'L', 'C');
    agrega_romano(s, i % 10, 'I', 'V', 'X');
    return texto_temporal(s.c_str());
}

char* romano_aditivo(int32_t i)
{
    if (i < 1)
        return texto_temporal("");
    std::string s;
    const int32_t miles = i / 1000;
    // Nine thousand is "MH", and five to eight thousand are Q followed by M. 1994 gives "M", "CM",
    // "XC", "IIII".
    if (miles == 9)
        s += "MH";
    else if (miles >= 5)
        s += 'Q', s.append(static_cast<size_t>(std::min(miles - 5, 255)), 'M');
    else
        s.append(static_cast<size_t>(miles), 'M');
    agrega_aditivo(s, i / 100 % 10, "CM", 'D', 'C');
    agrega_aditivo(s, i / 10 % 10, "XC", 'L', 'X');
    agrega_aditivo(s, i % 10, "IX", 'V', 'I');
    return texto_temporal(s.c_str());
}

int32_t texto_a_entero(const char* texto)
{
    if (!texto)
        return 0;
    // The text is copied only when a thousands separator occurs; the decimal separator is left
    // alone, and atol stops at it.
    if (std::strchr(texto, separador_miles))
        texto = limpia_numero(texto, separador_miles, '\0');
    return static_cast<int32_t>(std::atol(texto));
}

int64_t texto_a_entero64(const char* texto)
{
    if (!texto)
        return 0;
    if (std::strchr(texto, separador_miles))
        texto = limpia_numero(texto, separador_miles, '\0');
    return static_cast<int64_t>(std::atoll(texto));
}

double texto_a_real(const char* texto)
{
    if (!texto)
        return 0;
    return std::atof(limpia_numero(texto, separador_miles, separador_decimal));
}

double texto_a_real_expresion(const char* texto)
{
    if (!texto)
        return 0;
    // The search starts after the first character so that a leading sign, as in "-5", is not taken
    // for a formula; an empty text reads as 0.
    if (!*texto || !std::strpbrk(texto + 1, "+-*/^()"))
        return texto_a_real(texto);
    if (!g_evaluador) {
        error_mensaje("%s", LEN("El evaluador de expresiones no está disponible"));
        return 0;
    }
    double v = 0;
    // A failing evaluator gives 0 whatever it left in v.
    return g_evaluador(texto, v) == 0 ? v : 0;
}

int32_t lee_romano(const char* texto)
{
    // (suma + v) % v is the part of the sum so far that lies below v, written with smaller
    // numerals before this one. That part is subtracted twice. MCM: 1000, then C adds 100, then M
    // adds 1000 - 2 * 100, giving 1900.
    int64_t suma = 0;
    for (const char* p = texto ? texto : ""; *p; ++p) {
        int64_t v = 0;
        bool resta = false;
        switch (*p) {
        case 'I':
            v = 1;
            break;
        case 'V':
            v = 5;
            break;
        case 'L':
            v = 50;
            break;
        case 'D':
            v = 500;
            break;
        case 'Q':
            v = 5000;
            break;
        case 'X':
            v = 10, resta = true;
            break;
        case 'C':
            v = 100, resta = true;
            break;
        case 'M':
            v = 1000, resta = true;
            break;
        case 'H':
            v = 10000, resta = true;
            break;
        default:
            continue;
        }
        // A smaller numeral before X, C, M or H is subtracted: IX 9, XC 90, CM 900.
        suma += resta ? v - 2 * ((suma + v) % v) : v;
    }
    return static_cast<int32_t>(suma);
}

void pon_evaluador_formulas(Fevalua_formula evaluador)
{
    g_evaluador = evaluador;
}
