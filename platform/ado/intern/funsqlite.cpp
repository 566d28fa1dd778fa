/*
 * Adds Jet-style SQL functions, a Jet LIKE and two collations to an SQLite connection, and works
 * on texts as 1252 bytes. SQLite hands over UTF-8. Each scalar function converts its arguments to
 * 1252 through texto_arg, works one byte per character using the rows of tablas_comparacion, and
 * converts the result back through devuelve_texto. The collations never convert whole strings:
 * they decode the UTF-8 one character at a time. registra_funciones installs everything from the
 * FUNCIONES table and then the collations COLACION and COLACION_SIN_CASO.
 */
#include "platform/ado/intern/funsqlite.h"

#include <cmath>
#include <string>

#include <sqlite3.h>

#include "framework/core/colacion.h"
#include "framework/core/utf8.h"
#include "platform/ado/intern/texto.h"

namespace ado::intern
{

namespace
{

// Each row is indexed by a 1252 byte. RANGO gives the byte's sort rank, MINUSCULA its small form
// and MAYUSCULA its capital form. Comparisons here fold with MINUSCULA where case is ignored and
// then compare RANGO values, never the raw bytes.
const auto& RANGO = tablas_comparacion[0];
const auto& MINUSCULA = tablas_comparacion[1];
const auto& MAYUSCULA = tablas_comparacion[2];

// Every table lookup goes through this, so that bytes from 0x80 up index 128–255 instead of going
// negative where char is signed.
unsigned char u(char c)
{
    return static_cast<unsigned char>(c);
}

// The argument as 1252 text; null stays null (false).
bool texto_arg(sqlite3_value* v, std::string& s)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return false;
    // The text pointer is fetched before the byte count. A null pointer is read as an empty text,
    // so a non-null argument always yields true.
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    s = de_utf8(std::string_view(t ? t : "", static_cast<size_t>(sqlite3_value_bytes(v))));
    return true;
}

void devuelve_texto(sqlite3_context* ctx, std::string_view s1252)
{
    const std::string u8 = a_utf8(s1252);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u8 is destroyed when
    // this returns.
    sqlite3_result_text64(ctx, u8.data(), u8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool algun_nulo(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// The next 1252 character of a UTF-8 text, advancing `i` ('?' for what 1252 lacks).
unsigned char siguiente_1252(const unsigned char* p, int n, int& i)
{
    const unsigned char c = p[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte gives the number of continuation bytes: 0xC3 is a 2-byte lead, so resto is 1
    // and i advances by 2. A stray continuation byte such as 0x85 matches no pattern and gets
    // resto 0.
    int resto = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    char32_t cp = resto == 1 ? (c & 0x1F) : resto == 2 ? (c & 0x0F) : (c & 0x07);
    int k = 1;
    for (; k <= resto && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k)
        cp = (cp << 6) | (p[i + k] & 0x3F);
    i += k;
    // Invalid leads and sequences cut short by the end or by a non-continuation byte give '?', but
    // `i` has already moved past what was read. The caller's loop therefore always progresses.
    if (resto == 0 || k <= resto)
        return '?';
    const unsigned char b = byte_1252(cp);
    return b ? b : '?';
}

// Collations: the rank table, after folding case for the second one.
template <bool SIN_CASO> int compara(void*, int na, const void* a, int nb, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    int i = 0, j = 0;
    while (i < na && j < nb) {
        unsigned char x = siguiente_1252(pa, na, i);
        unsigned char y = siguiente_1252(pb, nb, j);
        if (SIN_CASO) {
            x = MINUSCULA[x];
            y = MINUSCULA[y];
        }
        // Characters with equal rank compare equal even when their bytes differ, so the order is
        // wholly that of the RANGO table.
        if (RANGO[x] != RANGO[y])
            return RANGO[x] < RANGO[y] ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter one sorts first: "ab" against "abc" ends
    // with i == 2 and j == 2, which gives 0 - 1 = -1.
    return (i < na) - (j < nb);
}

// A set "[...]" at p[i] (after the '['); advances `i` past the ']'. False when the set is
// not closed: then the '[' is taken literally.
bool en_conjunto(std::string_view p, size_t& i, unsigned char c, bool& dentro)
{
    size_t k = i;
    bool niega = false;
    if (k < p.size() && p[k] == '!') {
        niega = true;
        ++k;
    }
    const size_t inicio = k;
    bool hallado = false;
    const unsigned char cm = MINUSCULA[c];
    // The k == inicio test lets a ']' right after "[" or "[!" count as a member instead of closing
    // the set, so "[]]" matches ']'.
    while (k < p.size() && (p[k] != ']' || k == inicio)) {
        const unsigned char a = MINUSCULA[u(p[k])];
        // "a-z" is a range when a '-' is followed by something other than ']'. The test is by rank
        // after folding, so "[A-C]" accepts 'b'. A '-' just before ']' is taken literally.
        if (k + 2 < p.size() && p[k + 1] == '-' && p[k + 2] != ']') {
            const unsigned char b = MINUSCULA[u(p[k + 2])];
            if (RANGO[cm] >= RANGO[a] && RANGO[cm] <= RANGO[b])
                hallado = true;
            k += 3;
        } else {
            if (cm == a)
                hallado = true;
            ++k;
        }
    }
    // The pattern ran out before a closing ']'. `i` is left untouched so that the caller can treat
    // the '[' as a plain character.
    if (k >= p.size())
        return false;
    i = k + 1;
    dentro = hallado != niega;
    return true;
}

void fn_like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string patron, texto, escape;
    // SQLite calls like(X, Y) for "Y LIKE X", so the pattern comes first. A null pattern or text
    // gives NULL.
    if (!texto_arg(argv[0], patron) || !texto_arg(argv[1], texto))
        return sqlite3_result_null(ctx);
    char esc = 0;
    if (argc == 3) {
        // The escape must be a single byte after conversion to 1252. An empty escape or a longer
        // one raises the error.
        if (!texto_arg(argv[2], escape) || escape.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        esc = escape[0];
    }
    sqlite3_result_int(ctx, coincide_like(texto, patron, esc) ? 1 : 0);
}

void fn_mid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string s;
    if (!texto_arg(argv[0], s) || algun_nulo(argc, argv))
        return sqlite3_result_null(ctx);
    const sqlite3_int64 inicio = sqlite3_value_int64(argv[1]);
    const sqlite3_int64 largo =
        argc == 3 ? sqlite3_value_int64(argv[2]) : static_cast<sqlite3_int64>(s.size());
    // For example, MID("abcdef", 3, 2) gives "cd". A start below 1 or a negative length is an
    // error. Without a length, the whole text length is used, and substr clamps it to the text's
    // end.
    if (inicio < 1 || largo < 0)
        return sqlite3_result_error(ctx, "MID: argumento fuera de rango", -1);
    // A start past the end gives an empty text. It cannot go to substr, which would throw for an
    // offset beyond size().
    if (static_cast<size_t>(inicio) > s.size())
        return devuelve_texto(ctx, "");
    devuelve_texto(ctx, std::string_view(s).substr(static_cast<size_t>(inicio - 1),
                                                   static_cast<size_t>(largo)));
}

void fn_izquierda(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string s;
    if (!texto_arg(argv[0], s) || algun_nulo(argc, argv))
        return sqlite3_result_null(ctx);
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "LEFT: argumento fuera de rango", -1);
    devuelve_texto(ctx, std::string_view(s).substr(0, static_cast<size_t>(n)));
}

void fn_derecha(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string s;
    if (!texto_arg(argv[0], s) || algun_nulo(argc, argv))
        return sqlite3_result_null(ctx);
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "RIGHT: argumento fuera de rango", -1);
    // k is clamped so that RIGHT("abc", 5) returns "abc" instead of underflowing s.size() - k.
    const size_t k = std::min(s.size(), static_cast<size_t>(n));
    devuelve_texto(ctx, std::string_view(s).substr(s.size() - k));
}

void fn_len(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string s;
    if (!texto_arg(argv[0], s))
        return sqlite3_result_null(ctx);
    // The count is of 1252 bytes, which is one per character, not UTF-8 bytes.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(s.size()));
}

void fn_nz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        return sqlite3_result_value(ctx, argv[0]);
    if (argc == 2)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC); // Jet gives an empty text in queries
}

template <bool MAYUS> void fn_caso(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string s;
    if (!texto_arg(argv[0], s))
        return sqlite3_result_null(ctx);
    // The case is mapped byte by byte through the tables, so accented letters are converted as
    // well.
    for (char& c : s)
        c = static_cast<char>(MAYUS ? MAYUSCULA[u(c)] : MINUSCULA[u(c)]);
    devuelve_texto(ctx, s);
}

// INSTR([start,] text, sought): 1-based position, 0 when absent; letters without regard to case.
void fn_instr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (algun_nulo(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_int64 inicio = 1;
    int k = 0;
    if (argc == 3) {
        // With three arguments the first one is the start position, and the text and the sought
        // text shift by one.
        inicio = sqlite3_value_int64(argv[0]);
        k = 1;
        if (inicio < 1)
            return sqlite3_result_error(ctx, "INSTR: argumento fuera de rango", -1);
    }
    std::string s, b;
    texto_arg(argv[k], s);
    texto_arg(argv[k + 1], b);
    for (char& c : s)
        c = static_cast<char>(MINUSCULA[u(c)]);
    for (char& c : b)
        c = static_cast<char>(MINUSCULA[u(c)]);
    // A start past the end plus one gives 0. Example: INSTR(2, "abcab", "AB") folds both texts to
    // lower case, searches from index 1, finds "ab" at index 3 and returns 4.
    if (static_cast<size_t>(inicio) > s.size() + 1)
        return sqlite3_result_int(ctx, 0);
    const size_t p = s.find(b, static_cast<size_t>(inicio - 1));
    sqlite3_result_int64(ctx, p == std::string::npos ? 0 : static_cast<sqlite3_int64>(p + 1));
}

// VAL(text): the number at the start of the text, blanks skipped; 0 when none.
void fn_val(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string s;
    if (!texto_arg(argv[0], s))
        return sqlite3_result_null(ctx);
    std::string limpio;
    // Blanks are removed anywhere in the text, not only at its start, so "1 2" reads as 12.
    for (char c : s)
        if (c != ' ' && c != '\t')
            limpio += c;
    size_t n = 0;
    if (n < limpio.size() && (limpio[n] == '-' || limpio[n] == '+'))
        ++n;
    bool punto = false;
    // The scan takes one sign, digits and at most one point. "-12.5abc" keeps "-12.5", and "1.2.3"
    // keeps "1.2".
    while (n < limpio.size() &&
           ((limpio[n] >= '0' && limpio[n] <= '9') || (limpio[n] == '.' && !punto))) {
        punto = punto || limpio[n] == '.';
        ++n;
    }
    double v = 0;
    // A prefix that lee_real rejects, such as a lone "-" or an empty one, gives 0.
    if (!lee_real(limpio.substr(0, n), v))
        v = 0;
    sqlite3_result_double(ctx, v);
}

void fn_cstr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_FLOAT:
        // Reals are turned into text through texto_real. Every other type is read as SQLite's own
        // text of the value.
        return devuelve_texto(ctx, texto_real(sqlite3_value_double(argv[0])));
    default: {
        std::string s;
        texto_arg(argv[0], s);
        devuelve_texto(ctx, s);
    }
    }
}

// A number argument, texts parsed; false (and an error set) when it is not one.
bool numero_arg(sqlite3_context* ctx, sqlite3_value* v, double& d)
{
    // sqlite3_value_numeric_type converts numeric-looking texts to numbers. Anything left is tried
    // once more through lee_real on its 1252 form.
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        d = sqlite3_value_double(v);
        return true;
    default: {
        std::string s;
        if (texto_arg(v, s) && lee_real(s, d))
            return true;
        sqlite3_result_error(ctx, "Tipos de datos no coinciden", -1);
        return false;
    }
    }
}

// CLNG and CINT round half to even, as Jet does, and refuse what does not fit.
template <int64_t MINIMO, int64_t MAXIMO>
void fn_entero(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double d = 0;
    if (!numero_arg(ctx, argv[0], d))
        return;
    // std::nearbyint follows the current rounding mode. Under the default round-to-nearest it
    // gives 2.5 → 2 and 3.5 → 4.
    const double r = std::nearbyint(d);
    // Written as a negated range test so that NaN also fails and reports overflow. For CINT,
    // 32767.5 rounds to 32768 and is refused.
    if (!(r >= static_cast<double>(MINIMO) && r <= static_cast<double>(MAXIMO)))
        return sqlite3_result_error(ctx, "Desbordamiento", -1);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
}

void fn_cdbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double d = 0;
    if (numero_arg(ctx, argv[0], d))
        sqlite3_result_double(ctx, d);
}

// INT (towards minus infinity), FIX (towards zero) and SGN keep integers integers.
template <int CUAL> void fn_parte(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int t = sqlite3_value_numeric_type(argv[0]);
    if (t == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (t == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(argv[0]);
        // For integer input, INT and FIX return the value unchanged, and SGN returns -1, 0 or 1.
        return sqlite3_result_int64(ctx, CUAL == 2 ? (x > 0) - (x < 0) : x);
    }
    double d = 0;
    if (!numero_arg(ctx, argv[0], d))
        return;
    if (CUAL == 2)
        return sqlite3_result_int(ctx, (d > 0) - (d < 0));
    // INT(-2.5) gives -3 through floor, and FIX(-2.5) gives -2 through trunc. Both stay reals.
    sqlite3_result_double(ctx, CUAL == 0 ? std::floor(d) : std::trunc(d));
}

void fn_space(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const sqlite3_int64 n = sqlite3_value_int64(argv[0]);
    // The count is capped at one million blanks, and negative counts are refused.
    if (n < 0 || n > 1000000)
        return sqlite3_result_error(ctx, "SPACE: argumento fuera de rango", -1);
    devuelve_texto(ctx, std::string(static_cast<size_t>(n), ' '));
}

struct Funcion {
    const char* nombre;
    int argumentos;
    void (*f)(sqlite3_context*, int, sqlite3_value**);
};

// Each name is registered once per accepted argument count. SQLite picks the entry by name and
// arity, so "mid" with 2 and with 3 arguments share fn_mid. memo_a_texto reuses LEFT's
// implementation.
constexpr Funcion FUNCIONES[] = {
    {"like", 2, fn_like},
    {"like", 3, fn_like},
    {"mid", 2, fn_mid},
    {"mid", 3, fn_mid},
    {"left", 2, fn_izquierda},
    {"right", 2, fn_derecha},
    {"memo_a_texto", 2, fn_izquierda},
    {"len", 1, fn_len},
    {"nz", 1, fn_nz},
    {"nz", 2, fn_nz},
    {"ucase", 1, fn_caso<true>},
    {"lcase", 1, fn_caso<false>},
    {"instr", 2, fn_instr},
    {"instr", 3, fn_instr},
    {"val", 1, fn_val},
    {"cstr", 1, fn_cstr},
    {"clng", 1, fn_entero<INT32_MIN, INT32_MAX>},
    {"cint", 1, fn_entero<-32768, 32767>},
    {"cdbl", 1, fn_cdbl},
    {"int", 1, fn_parte<0>},
    {"fix", 1, fn_parte<1>},
    {"sgn", 1, fn_parte<2>},
    {"space", 1, fn_space},
};

} // namespace

bool coincide_like(std::string_view texto, std::string_view patron, char escape)
{
    // Greedy match with one backtrack point per '*': linear in practice.
    size_t t = 0, p = 0;
    // estrella is the pattern index just after the last '*' or '%', and marca is the text index
    // that star currently stands at. npos means there is no star to fall back to.
    size_t estrella = std::string_view::npos, marca = 0;
    while (t < texto.size()) {
        const unsigned char c = u(texto[t]);
        bool avanza = false;
        if (p < patron.size()) {
            const char q = patron[p];
            // An escape as the last pattern byte is not treated as one. It falls through to the
            // literal comparison at the end of the chain.
            if (escape && q == escape && p + 1 < patron.size()) {
                if (MINUSCULA[c] == MINUSCULA[u(patron[p + 1])]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (q == '*' || q == '%') {
                estrella = ++p;
                marca = t;
                continue;
            } else if (q == '?' || q == '_') {
                avanza = true;
            } else if (q == '#') {
                avanza = c >= '0' && c <= '9';
            } else if (q == '[') {
                size_t k = p + 1;
                bool dentro = false;
                if (en_conjunto(patron, k, c, dentro)) {
                    if (dentro) {
                        p = k;
                        ++t;
                        continue;
                    }
                } else if (c == '[') {
                    // An unclosed '[' matches a literal '['.
                    avanza = true;
                }
            } else {
                avanza = MINUSCULA[c] == MINUSCULA[u(q)];
            }
        }
        if (avanza) {
            ++p;
            ++t;
        } else if (estrella != std::string_view::npos) {
            p = estrella;
            // Backtracking: "a*d" against "abcd" fails on 'b' and then on 'c', each time
            // restarting after the '*' one character further on, until 'd' matches at t == 3.
            t = ++marca;
        } else {
            return false;
        }
    }
    // Once the text is used up, only trailing stars may remain for a match. So "ab*" matches "ab",
    // but "ab?" does not.
    while (p < patron.size() && (patron[p] == '*' || patron[p] == '%'))
        ++p;
    return p == patron.size();
}

int registra_funciones(sqlite3* db)
{
    // SQLITE_DETERMINISTIC lets SQLite use these functions in indexes and constant folding.
    // SQLITE_INNOCUOUS lets them run inside schema code.
    const int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Funcion& f : FUNCIONES)
        if (const int rc = sqlite3_create_function_v2(db, f.nombre, f.argumentos, banderas, nullptr,
                                                      f.f, nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            return rc;
    // Both collations are registered for UTF-8, which is why compara decodes characters itself.
    if (const int rc = sqlite3_create_collation_v2(db, COLACION, SQLITE_UTF8, nullptr,
                                                   compara<false>, nullptr);
        rc != SQLITE_OK)
        return rc;
    return sqlite3_create_collation_v2(db, COLACION_SIN_CASO, SQLITE_UTF8, nullptr, compara<true>,
                                       nullptr);
}

} // namespace ado::intern
