// Built-in functions of the formula language for texts, number texts, dates and times,
// and amounts in words: thin bindings to the core's text and date services.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/letras.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/patron.h"
#include "framework/script/Cexpresion.h"
#include "framework/script/intern/funciones.h"
#include "framework/script/intern/lexico.h"

namespace
{

// Pushes a text result, turning a null pointer from a service into the empty text, and returns the
// status empuja makes of the push.
int empuja_texto(Cexpresion& x, const char* t)
{
    return empuja(x.apila_texto(t ? t : ""));
}

// Packs the local wall-clock time as HHMMSS in one integer: 14:05:09 gives 14 * 10000 + 5 * 100 +
// 9 = 140509.
int32_t hora_actual()
{
    const std::time_t s = hora_sistema();
    const std::tm t = hora_local(&s);
    return t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec;
}

// Number and text conversions

int fn_a2d(Cexpresion& x, int)
{
    // Arguments come off the evaluation stack last one first. A failed pop ends the call with
    // EXP_FALLO_ARGUMENTO before anything is pushed.
    Clis t(1);
    if (x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    // a2d reads the text with texto_a_real where e2d uses atof0, and a2l uses texto_a_entero where
    // atoi uses atol32.
    return empuja(x.apila_doble(texto_a_real(t.texto())));
}

int fn_e2d(Cexpresion& x, int)
{
    Clis t(1);
    if (x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_doble(atof0(t.texto())));
}

int fn_atoi(Cexpresion& x, int)
{
    Clis t(1);
    if (x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_entero(atol32(t.texto())));
}

int fn_a2l(Cexpresion& x, int)
{
    Clis t(1);
    if (x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_entero(texto_a_entero(t.texto())));
}

int fn_ftoaf(Cexpresion& x, int argumentos)
{
    // The optional second argument is on top of the stack, so it is popped before the number. When
    // it is absent, n stays -1 for real_texto_miles.
    int32_t n = -1;
    double v = 0;
    if ((argumentos == 2 && x.saca_entero(n)) || x.saca_doble(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, real_texto_miles(v, n, false));
}

int fn_itoa(Cexpresion& x, int)
{
    int32_t v = 0;
    if (x.saca_entero(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, entero_texto(v));
}

int fn_l2a(Cexpresion& x, int)
{
    int32_t v = 0;
    if (x.saca_entero(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, entero_texto_miles(v));
}

int fn_itoz(Cexpresion& x, int)
{
    int32_t v = 0, w = 0;
    // The width comes off first because it is the last argument: itoz(42, 5) pops w = 5 and v = 42
    // and formats "00042". A value longer than the width is not cut.
    if (x.saca_entero(w) || x.saca_entero(v))
        return EXP_FALLO_ARGUMENTO;
    // The width is capped at 255 before it reaches the * of the format. A negative width is taken
    // by printf as left-justified, which drops the zero padding.
    if (w > 255)
        w = 255;
    return empuja_texto(x, formatea("%0*d", w, v));
}

int fn_chr(Cexpresion& x, int)
{
    int32_t c = 0;
    if (x.saca_entero(c))
        return EXP_FALLO_ARGUMENTO;
    const char t[2] = {static_cast<char>(c), 0};
    // Codes below 32 give the empty text. Other values keep only the low byte through the char
    // cast, so 321 gives the same character as 65.
    return empuja_texto(x, c < 32 ? "" : t);
}

// Texts

int fn_len(Cexpresion& x, int)
{
    Clis t(1);
    if (x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    // Gives the length in bytes, not characters, since strlen counts up to the first zero byte.
    return empuja(x.apila_entero(static_cast<int32_t>(std::strlen(t.texto()))));
}

int fn_may(Cexpresion& x, int argumentos)
{
    int32_t f = 1;
    Clis t(1);
    // The flag defaults to 1. A nonzero flag uses comparison table 2, and zero uses table 1.
    if ((argumentos == 2 && x.saca_entero(f)) || x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    const auto& tabla = tablas_comparacion[f ? 2 : 1];
    std::string r(t.texto());
    // Each byte indexes the table by its unsigned value, so bytes above 127 never give a negative
    // index.
    for (char& c : r)
        c = static_cast<char>(tabla[static_cast<unsigned char>(c)]);
    return empuja_texto(x, r.c_str());
}

int fn_str(Cexpresion& x, int argumentos)
{
    int32_t s = 0, n = 0;
    Clis t(1);
    if ((argumentos == 3 && x.saca_entero(n)) || x.saca_entero(s) || x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    // Start and count are clamped into the text. str("abcdef", 1, -2) makes n = -2 + 6 = 4, which
    // fits in the 5 characters left after s, and returns "bcde". A start past the end gives the
    // empty text.
    const int32_t largo = static_cast<int32_t>(std::strlen(t.texto()));
    if (s < 0)
        s = 0;
    if (s > largo)
        s = largo;
    if (argumentos == 3) {
        // A negative count is taken relative to the whole length, not to what is left after s.
        if (n < 0)
            n += largo;
        if (n < 0)
            n = 0;
        if (n > largo - s)
            n = largo - s;
    }
    if (n == 0) // also the three-argument form: the rest of the text
        return empuja_texto(x, t.texto() + s);
    return empuja_texto(x, std::string(t.texto() + s, static_cast<std::size_t>(n)).c_str());
}

int fn_sus(Cexpresion& x, int argumentos)
{
    int32_t todas = 0;
    Clis t(1), a(1), b(1);
    // Pops the all-occurrences flag (only with 4 arguments), then the replacement b, the searched
    // text a and the subject t.
    if ((argumentos == 4 && x.saca_entero(todas)) || x.saca_texto(b) || x.saca_texto(a) ||
        x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    // An empty searched text leaves t unchanged. A failed replacement fails the call instead of
    // pushing a partial text.
    if (a.numero() && t.reemplaza_texto(a.texto(), b.texto(), todas != 0, 0))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, t.texto());
}

int fn_strsimple(Cexpresion& x, int)
{
    Clis t(1);
    if (x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, normaliza_blancos(t.texto(), true));
}

int fn_linea(Cexpresion& x, int)
{
    int32_t n = 0;
    Clis t(1);
    if (x.saca_entero(n) || x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    // Lines end at LF, CR, CR LF or the two characters "\n".
    auto fin_de_linea = [](const char* p) {
        while (*p && *p != '\n' && *p != '\r' && !(p[0] == '\\' && p[1] == 'n'))
            ++p;
        return p;
    };
    if (n < 0)
        return empuja_texto(x, "");
    const char* p = t.texto();
    // Skips n line ends. Running out of text before that gives the empty text rather than the last
    // line.
    for (int32_t k = 0; k < n; ++k) {
        p = fin_de_linea(p);
        if (!*p)
            return empuja_texto(x, "");
        // CR LF and the two-character "\n" are each stepped over as one end, and a lone CR or LF
        // as one. fin_de_linea stops at a backslash only when n follows it, so the 2 for '\\'
        // always skips exactly that pair.
        p += (p[0] == '\r' && p[1] == '\n') || p[0] == '\\' ? 2 : 1;
    }
    return empuja_texto(x, std::string(p, fin_de_linea(p)).c_str());
}

int fn_reg(Cexpresion& x, int)
{
    Clis t(1), patron(1);
    if (x.saca_texto(patron) || x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    // Pushes 1 when coincide_expresion returns 0, else 0. The pattern is the second argument, so
    // it is popped first.
    return empuja(x.apila_entero(coincide_expresion(t.texto(), patron.texto(), false) == 0));
}

// Dates and times

int fn_dateactual(Cexpresion& x, int)
{
    return empuja(x.apila_doble(ahora()));
}

int fn_fecactual(Cexpresion& x, int)
{
    return empuja(x.apila_entero(fecha_trabajo(0)));
}

int fn_horactual(Cexpresion& x, int)
{
    return empuja(x.apila_entero(hora_actual()));
}

int fn_hora(Cexpresion& x, int)
{
    // Formats the current time with hora_texto's default pattern, the same result hor2str gives
    // when called with no pattern.
    return empuja_texto(x, hora_texto(hora_actual(), nullptr));
}

/// An integer and an optional pattern text, for the functions below.
int saca_con_patron(Cexpresion& x, int argumentos, int32_t& v, Clis& patron)
{
    // With two arguments, the pattern on top of the stack comes off before the integer. With one,
    // patron is left untouched, and the callers pass nullptr instead of its text.
    if ((argumentos == 2 && x.saca_texto(patron)) || x.saca_entero(v))
        return EXP_FALLO_ARGUMENTO;
    return 0;
}

int fn_hor2str(Cexpresion& x, int argumentos)
{
    int32_t v = 0;
    Clis patron(1);
    if (saca_con_patron(x, argumentos, v, patron))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, hora_texto(v, argumentos == 2 ? patron.texto() : nullptr));
}

int fn_fec2str(Cexpresion& x, int argumentos)
{
    int32_t v = 0;
    Clis patron(1);
    if (saca_con_patron(x, argumentos, v, patron))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, fecha_texto(v, argumentos == 2 ? patron.texto() : nullptr));
}

enum class Parte { ANO, ANO_LARGO, MES, DIA };

template <Parte P> int fn_parte(Cexpresion& x, int)
{
    // d is read as the decimal digits YYYYMMDD: 12345678 gives ANO 34, ANO_LARGO 1234, MES 56 and
    // DIA 78. The switch on the template argument picks one case per instantiation.
    int32_t d = 0;
    if (x.saca_entero(d))
        return EXP_FALLO_ARGUMENTO;
    int32_t r = 0;
    switch (P) {
    case Parte::ANO:
        r = d / 10000 % 100;
        break;
    case Parte::ANO_LARGO:
        r = d / 10000;
        break;
    case Parte::MES:
        r = d / 100 % 100;
        break;
    case Parte::DIA:
        r = d % 100;
        break;
    }
    return empuja(x.apila_entero(r));
}

int fn_mesl(Cexpresion& x, int)
{
    int32_t v = 0;
    if (x.saca_entero(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, nombre_mes(v));
}

int fn_dial(Cexpresion& x, int)
{
    int32_t v = 0;
    if (x.saca_entero(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, nombre_dia(v));
}

int fn_fecha(Cexpresion& x, int argumentos)
{
    // modo stays -1 with three arguments. Day, month and year come off in reverse order, year
    // first.
    int32_t d = 0, m = 0, a = 0, modo = -1;
    if ((argumentos == 4 && x.saca_entero(modo)) || x.saca_entero(a) || x.saca_entero(m) ||
        x.saca_entero(d))
        return EXP_FALLO_ARGUMENTO;
    // An impossible date pushes the service's answer with its message recorded.
    return empuja(x.apila_entero(compone_fecha(d, m, a, modo)));
}

int fn_fecmas(Cexpresion& x, int argumentos)
{
    int32_t f = 0, dias = 0, meses = 0, anos = 0;
    // The later arguments are optional: fecmas(f, d) adds only days, and fecmas(f, d, m) adds
    // months too, with the missing counts left at 0.
    if ((argumentos == 4 && x.saca_entero(anos)) || (argumentos >= 3 && x.saca_entero(meses)) ||
        x.saca_entero(dias) || x.saca_entero(f))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_entero(suma_fecha(f, dias, meses, anos)));
}

int fn_fec2sql(Cexpresion& x, int)
{
    int32_t f = 0;
    if (x.saca_entero(f))
        return EXP_FALLO_ARGUMENTO;
    // The date is first turned into a day number with dia_numero_fecha, then fecha_hora_texto
    // formats it with 10.
    return empuja_texto(x, fecha_hora_texto(dia_numero_fecha(f), 10));
}

int fn_str2fec(Cexpresion& x, int)
{
    Clis t(1);
    if (x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_entero(lee_fecha(t.texto(), -1, true)));
}

int fn_date2cad(Cexpresion& x, int argumentos)
{
    double v = 0;
    Clis patron(1);
    if ((argumentos == 2 && x.saca_texto(patron)) || x.saca_doble(v))
        return EXP_FALLO_ARGUMENTO;
    // v is a date-time double, like the one dateactual pushes. Without a pattern, it is formatted
    // with "d/m/a h:m:s".
    return empuja_texto(x, fecha_hora_formato(v, argumentos == 2 ? patron.texto() : "d/m/a h:m:s"));
}

// Amounts in words. The flag goes to the services' masculine flag as it is, so the
// one-argument forms, with 0, give the feminine words.

int fn_letra(Cexpresion& x, int argumentos)
{
    int32_t flag = 0;
    double v = 0;
    int decimales = -1;
    // The number's pop also reports decimales, which starts at -1, and letras_real receives it
    // together with the value.
    if ((argumentos == 2 && x.saca_entero(flag)) || x.saca_doble(v, -1, &decimales))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, letras_real(v, decimales, flag != 0));
}

int fn_l2let(Cexpresion& x, int argumentos)
{
    int32_t flag = 0, v = 0;
    if ((argumentos == 2 && x.saca_entero(flag)) || x.saca_entero(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja_texto(x, letras_entero(v, flag != 0));
}

} // namespace

// Each entry gives the name scripts call, the least and most argument counts, and the handler.
// Several names share one handler, as atoi and e2l do. The handlers branch on argumentos assuming
// these ranges, so a range changed here must match the tests in its function.
const Cfuncion FUNCIONES_TEXTO[] = {
    {"atof", 1, 1, fn_atof},
    {"a2d", 1, 1, fn_a2d},
    {"e2d", 1, 1, fn_e2d},
    {"atoi", 1, 1, fn_atoi},
    {"e2l", 1, 1, fn_atoi},
    {"a2l", 1, 1, fn_a2l},
    {"ftoa", 1, 2, fn_ftoa},
    {"d2e", 1, 2, fn_ftoa},
    {"ftoaf", 1, 2, fn_ftoaf},
    {"d2a", 1, 2, fn_ftoaf},
    {"itoa", 1, 1, fn_itoa},
    {"l2e", 1, 1, fn_itoa},
    {"l2a", 1, 1, fn_l2a},
    {"itoz", 2, 2, fn_itoz},
    {"chr", 1, 1, fn_chr},
    {"len", 1, 1, fn_len},
    {"may", 1, 2, fn_may},
    {"str", 2, 3, fn_str},
    {"sus", 3, 4, fn_sus},
    {"strsimple", 1, 1, fn_strsimple},
    {"linea", 2, 2, fn_linea},
    {"reg", 2, 2, fn_reg},
    {"dateactual", 0, 0, fn_dateactual},
    {"fecactual", 0, 0, fn_fecactual},
    {"horactual", 0, 0, fn_horactual},
    {"hora", 0, 0, fn_hora},
    {"hor2str", 1, 2, fn_hor2str},
    {"año", 1, 1, fn_parte<Parte::ANO>},
    {"añol", 1, 1, fn_parte<Parte::ANO_LARGO>},
    {"mes", 1, 1, fn_parte<Parte::MES>},
    {"mesl", 1, 1, fn_mesl},
    {"dia", 1, 1, fn_parte<Parte::DIA>},
    {"dial", 1, 1, fn_dial},
    {"fecha", 3, 4, fn_fecha},
    {"fecmas", 2, 4, fn_fecmas},
    {"fec2str", 1, 2, fn_fec2str},
    {"fec2sql", 1, 1, fn_fec2sql},
    {"str2fec", 1, 1, fn_str2fec},
    {"date2cad", 1, 2, fn_date2cad},
    {"ftolet", 1, 1, fn_letra},
    {"letra", 1, 2, fn_letra},
    {"d2let", 1, 1, fn_letra},
    {"l2let", 1, 2, fn_l2let},
};

// Counted from the array itself, so adding or removing an entry keeps the count right.
const int NUMERO_FUNCIONES_TEXTO =
    static_cast<int>(sizeof FUNCIONES_TEXTO / sizeof FUNCIONES_TEXTO[0]);
