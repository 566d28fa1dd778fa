/*
 * Text operations on Clis arrays, most of which record "Tamaño incorrecto o insuficiente" and
 * return its answer when the element size is not the one they need. The byte text of a one-byte
 * array is read without relying on a terminator. Transforms that reshape the whole text (line
 * breaks, tabs, columns, escapes) build the result in a std::string and write it back through
 * pon_bytes, so the array's block may move and earlier pointers into it go stale. Number helpers
 * convert int32 (size 4) or double (size 8) arrays to and from separated text. comodines_sql maps
 * *, ? and # patterns onto SQL LIKE wildcards.
 */
#include "framework/core/listxt.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/Cadena.h"
#include "framework/core/busca.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

// Longest formatted result kept: vsnprintf cuts longer output to this many bytes plus the
// terminator.
constexpr int MAX_FORMATO_TEXTO = 4095;

// Passes on whatever error_pon answers, so callers can return it directly.
int tam_no_texto()
{
    return error_pon(LEN("Tamaño incorrecto o insuficiente"));
}

// Any control byte or the space (1..32) is blank; the zero byte is not.
bool es_blanco_texto(unsigned char c)
{
    return c >= 1 && c <= 32;
}

int longitud(const char* t)
{
    return t ? static_cast<int>(std::strlen(t)) : 0;
}

std::string formatea_texto(const char* formato, va_list args)
{
    char buf[MAX_FORMATO_TEXTO + 1];
    // A negative answer (encoding error) gives an empty text, which callers treat as nothing to
    // write.
    const int n = std::vsnprintf(buf, sizeof buf, formato, args);
    return n < 0 ? std::string() : std::string(buf);
}

// Replaces the whole text of a one-byte array.
int pon_bytes(Clis& lista, const std::string& s)
{
    if (s.empty())
        return lista.numero(0);
    // The count is set to the byte length first, then the bytes are copied over the new block.
    if (const int st = lista.numero(static_cast<int>(s.size())); st != 0)
        return st;
    std::memcpy(lista.datos(), s.data(), s.size());
    return 0;
}

bool necesita_escape(unsigned char c)
{
    // '#' itself must be escaped because it introduces an escape in decodifica_escapes.
    return c < 32 || (c >= 128 && c <= 159) || c == '#';
}

// Cuts a writable copy of the text into trimmed fields and hands each to `f`.
template <class F> void por_campos(const char* texto, char separador, F&& f)
{
    // Works on a copy so the field reader gets a writable text; the caller's text is untouched and
    // null reads as empty.
    std::string copia = texto ? texto : "";
    char* lectura = copia.data();
    while (lectura) {
        char* campo = siguiente_campo_recortado(&lectura, separador);
        if (!campo)
            break;
        f(campo);
    }
}

template <class T, class F>
int numeros_de_cadena(Clis& lista, const Cadena& cadena, char separador, F&& convierte)
{
    // Appends without emptying the list; each piece runs from the start or from just after a
    // separator and is read by `convierte`, which stops at the separator itself. Example with atol
    // and ',': "1,x,2," gives 1, 0, 2 and a final 0 from the empty tail.
    if (lista.tam() != sizeof(T))
        return tam_no_texto();
    const std::string t(cadena.texto(), static_cast<size_t>(cadena.longitud()));
    if (t.empty())
        return 0;
    for (size_t p = 0;;) {
        const T v = convierte(t.c_str() + p);
        if (const int st = lista.agrega(&v); st != 0)
            return st;
        const size_t s = t.find(separador, p);
        if (s == std::string::npos)
            break;
        p = s + 1;
    }
    return 0;
}

template <class T> int numeros_a_texto(const Clis& lista, Clis& dest, char separador)
{
    // Values are joined by the separator with none at the end and appended to dest; an empty list
    // leaves dest unchanged. Example: {1, -2} with ';' appends "1;-2", and doubles print with 15
    // significant digits.
    if (lista.tam() != sizeof(T) || dest.tam() != 1)
        return tam_no_texto();
    std::string s;
    for (int i = 0; i < lista.numero(); ++i) {
        char buf[64];
        if constexpr (sizeof(T) == 4)
            std::snprintf(buf, sizeof buf, "%d", *lista.elemento<T>(i));
        else
            std::snprintf(buf, sizeof buf, "%.15g", *lista.elemento<T>(i));
        if (i > 0)
            s += separador;
        s += buf;
    }
    return s.empty() ? 0 : dest.escribe(s.data(), static_cast<int>(s.size()), -1);
}

} // namespace

int Clis::pon_texto(const char* texto)
{
    const std::string t = texto ? texto : ""; // the text may lie in the array itself
    // Only whole elements are kept: with element size 4 a 7-byte text gives n = 1 and its last 3
    // bytes are dropped.
    const int n = static_cast<int>(t.size()) / tam();
    if (n == 0)
        return numero(0);
    if (const int st = numero(n); st != 0)
        return st;
    std::memcpy(datos(), t.data(), static_cast<size_t>(n) * static_cast<size_t>(tam()));
    return 0;
}

int Clis::formato(const char* formato, ...)
{
    if (tam() != 1)
        return tam_no_texto();
    // Replaces the whole text, but a null or empty format leaves the array as it was rather than
    // emptying it.
    if (!formato || !*formato)
        return 0;
    va_list args;
    va_start(args, formato);
    const std::string s = formatea_texto(formato, args);
    va_end(args);
    return pon_bytes(*this, s);
}

int Clis::agrega_texto(const char* texto)
{
    // The terminator is not stored; a null or empty text appends nothing.
    const int n = longitud(texto) / tam();
    return n > 0 ? escribe(texto, n, -1) : 0;
}

int Clis::agrega_elementos(const void* src, int n)
{
    return escribe(src, n, -1);
}

int Clis::agrega_formato(const char* formato, ...)
{
    if (tam() != 1)
        return tam_no_texto();
    if (!formato || !*formato)
        return 0;
    va_list args;
    va_start(args, formato);
    const std::string s = formatea_texto(formato, args);
    va_end(args);
    return s.empty() ? 0 : escribe(s.data(), static_cast<int>(s.size()), -1);
}

int Clis::agrega_linea(const char* formato, ...)
{
    if (tam() != 1)
        return tam_no_texto();
    std::string s;
    // Only a format containing '%' goes through vsnprintf and its 4095-byte limit; a null format
    // still appends the bare CR LF.
    if (formato && std::strchr(formato, '%')) {
        va_list args;
        va_start(args, formato);
        s = formatea_texto(formato, args);
        va_end(args);
    } else if (formato) {
        s = formato; // written as it is, however long
    }
    s += "\r\n";
    return escribe(s.data(), static_cast<int>(s.size()), -1);
}

int Clis::agrega_renglon(const char* texto)
{
    if (tam() != 1)
        return tam_no_texto();
    if (!texto || !*texto)
        return 0;
    // Copied before the array changes, since the text may lie inside it.
    const std::string t = texto;
    // Trailing blanks, an old CR LF among them, are cut and one CR LF written, so lines end up
    // separated by exactly one break; when the trim leaves nothing no break is written.
    if (numero() > 0) {
        if (const int st = recorta_final(); st != 0)
            return st;
        if (numero() > 0)
            if (const int st = escribe("\r\n", 2, -1); st != 0)
                return st;
    }
    return escribe(t.data(), static_cast<int>(t.size()), -1);
}

int Clis::inserta_texto(int pos, const char* texto)
{
    const std::string t = texto ? texto : "";
    if (t.empty())
        return 0;
    // Whole elements only, as in pon_texto.
    return inserta(pos, static_cast<int>(t.size()) / tam(), t.data());
}

int Clis::sustituye_texto(int pos, int m, const char* texto)
{
    const std::string t = texto ? texto : "";
    return sustituye(pos, m, t.data(), static_cast<int>(t.size()) / tam());
}

int Clis::reemplaza_texto(const char* que, const char* con, bool todos, int modo)
{
    if (tam() != 1)
        return tam_no_texto();
    if (!que || !*que)
        return 0;
    // Copies: either text may lie in the array, whose block moves as it grows.
    const std::string buscado = que;
    const std::string nuevo = con ? con : "";
    int desde = 0;
    // The base is reread on each pass because sustituye may move the block. The search resumes
    // after the inserted text, so replacing "a" with "aa" in "ab" gives "aab" and then searches
    // from position 2, never revisiting the new text.
    while (desde <= numero()) {
        const char* base = texto();
        const char* p = busca_texto(base + desde, buscado.c_str(), modo, -1, 0);
        if (!p)
            break;
        const int pos = static_cast<int>(p - base);
        if (const int st = sustituye(pos, static_cast<int>(buscado.size()), nuevo.data(),
                                     static_cast<int>(nuevo.size()));
            st != 0)
            return st;
        if (!todos)
            break;
        desde = pos + static_cast<int>(nuevo.size());
    }
    return 0;
}

int Clis::recorta()
{
    if (tam() != 1)
        return tam_no_texto();
    const int n = numero();
    if (n == 0)
        return 0;
    // Finds the last and the first non-blank bytes, slides the kept part to the start and
    // shortens: "  ab \r\n" becomes "ab".
    char* d = datos();
    int fin = n;
    while (fin > 0 && es_blanco_texto(static_cast<unsigned char>(d[fin - 1])))
        --fin;
    int ini = 0;
    while (ini < fin && es_blanco_texto(static_cast<unsigned char>(d[ini])))
        ++ini;
    if (ini > 0)
        std::memmove(d, d + ini, static_cast<size_t>(fin - ini));
    return numero(fin - ini);
}

int Clis::recorta_final()
{
    if (tam() != 1)
        return tam_no_texto();
    const char* d = datos();
    int fin = numero();
    while (fin > 0 && es_blanco_texto(static_cast<unsigned char>(d[fin - 1])))
        --fin;
    return numero(fin);
}

int Clis::normaliza_lineas()
{
    if (tam() != 1)
        return tam_no_texto();
    // Compacts in place; o never gets ahead of i, so each write lands on a byte already read.
    // Tabs, CR and 0x1A become spaces, and spaces before each LF and at the end are dropped:
    // "a\t\r\nb " becomes "a\nb".
    char* d = datos();
    const int n = numero();
    int o = 0;
    for (int i = 0; i < n; ++i) {
        char c = d[i];
        if (c == '\t' || c == '\r' || c == '\x1A')
            c = ' ';
        if (c == '\n')
            while (o > 0 && d[o - 1] == ' ')
                --o;
        d[o++] = c;
    }
    while (o > 0 && d[o - 1] == ' ')
        --o;
    return numero(o);
}

int Clis::lineas_crlf()
{
    // Normalizing first removes every CR, so each LF then gets exactly one CR before it and
    // "a\r\nb" stays "a\r\nb" with no doubled CR.
    if (const int st = normaliza_lineas(); st != 0)
        return st;
    std::string s;
    for (int i = 0; i < numero(); ++i) {
        const char c = datos()[i];
        if (c == '\n')
            s += '\r';
        s += c;
    }
    return pon_bytes(*this, s);
}

int Clis::expande_tabuladores(int ancho)
{
    if (tam() != 1)
        return tam_no_texto();
    // A width below 1 or a text without tabs is left unchanged.
    if (ancho < 1 || !std::memchr(texto(), '\t', static_cast<size_t>(numero())))
        return 0;
    std::string s;
    int columna = 0;
    for (int i = 0; i < numero(); ++i) {
        const char c = datos()[i];
        if (c == '\t') {
            // Spaces up to the next multiple of the width: with width 4 a tab at column 5 adds 3
            // spaces to reach column 8; an LF resets the column and any other byte counts one.
            const int k = ancho - columna % ancho;
            s.append(static_cast<size_t>(k), ' ');
            columna += k;
        } else {
            s += c;
            columna = c == '\n' ? 0 : columna + 1;
        }
    }
    return pon_bytes(*this, s);
}

int Clis::alinea_columnas(char separador)
{
    if (tam() != 1)
        return tam_no_texto();
    // Lines (a final LF ends the last one), each cut into trimmed fields.
    std::vector<std::vector<std::string>> filas;
    const std::string texto(this->texto(), static_cast<size_t>(numero()));
    for (size_t p = 0; p < texto.size();) {
        size_t lf = texto.find('\n', p);
        if (lf == std::string::npos)
            lf = texto.size();
        std::string linea = texto.substr(p, lf - p);
        std::vector<std::string> campos;
        std::string copia = linea;
        char* lectura = copia.data();
        while (lectura) {
            char* c = siguiente_campo_recortado(&lectura, separador);
            if (!c)
                break;
            campos.emplace_back(c);
        }
        filas.push_back(std::move(campos));
        p = lf + 1;
    }
    // The width of column k is the longest field k of any line.
    std::vector<size_t> anchos;
    for (const auto& f : filas)
        for (size_t k = 0; k < f.size(); ++k) {
            if (anchos.size() <= k)
                anchos.push_back(0);
            anchos[k] = std::max(anchos[k], f[k].size());
        }
    std::string s;
    for (const auto& f : filas) {
        // Every field but the last of its line is padded to its column width and followed by the
        // separator, and every line, the last included, ends with CR LF. Example with '|': "a|bbb"
        // and "cc|d" give "a |bbb\r\ncc|d\r\n".
        for (size_t k = 0; k < f.size(); ++k) {
            s += f[k];
            if (k + 1 < f.size()) {
                s.append(anchos[k] - f[k].size(), ' ');
                s += separador;
            }
        }
        s += "\r\n";
    }
    return pon_bytes(*this, s);
}

int Clis::codifica_escapes(const void* datos, int n)
{
    if (tam() != 1)
        return tam_no_texto();
    std::string s;
    const auto* b = static_cast<const unsigned char*>(datos);
    for (int i = 0; b && i < n; ++i) {
        // An escaped byte becomes '#' and the byte plus 32: LF (10) gives "#*", '#' (35) gives
        // "#C", 0x80 gives 0xA0. A null source gives an empty text.
        if (necesita_escape(b[i])) {
            s += '#';
            s += static_cast<char>(b[i] + 32);
        } else {
            s += static_cast<char>(b[i]);
        }
    }
    return pon_bytes(*this, s);
}

int Clis::decodifica_escapes(void* dest, int n) const
{
    if (tam() != 1)
        return tam_no_texto();
    std::string s;
    const char* d = texto();
    for (int i = 0; i < numero(); ++i) {
        if (d[i] == '#') {
            // Each byte after '#' is decoded by subtracting 32, the reverse of codifica_escapes.
            if (++i >= numero())
                return tam_no_texto(); // a "#" with nothing after it
            s += static_cast<char>(static_cast<unsigned char>(d[i]) - 32);
        } else {
            s += d[i];
        }
    }
    // The decoded length must equal n exactly; otherwise the size error is recorded and dest is
    // not written.
    if (static_cast<int>(s.size()) != n || (n > 0 && !dest))
        return tam_no_texto();
    if (n > 0)
        std::memcpy(dest, s.data(), s.size());
    return 0;
}

int Clis::enteros_a_texto(Clis& dest, char separador) const
{
    return numeros_a_texto<int32_t>(*this, dest, separador);
}

int Clis::reales_a_texto(Clis& dest, char separador) const
{
    return numeros_a_texto<double>(*this, dest, separador);
}

Cadena Clis::enteros_a_cadena(char separador) const
{
    Clis t(1);
    // Any failure returns an empty Cadena, the same as for an empty list.
    if (enteros_a_texto(t, separador) != 0)
        return Cadena();
    return Cadena(t.texto(), t.numero());
}

Cadena Clis::reales_a_cadena(char separador) const
{
    Clis t(1);
    if (reales_a_texto(t, separador) != 0)
        return Cadena();
    return Cadena(t.texto(), t.numero());
}

int Clis::enteros_de_texto(const char* texto, char separador, bool agrega)
{
    if (tam() != 4)
        return tam_no_texto();
    if (!agrega)
        libera();
    int st = 0;
    por_campos(texto, separador, [&](const char* c) {
        // Fields are trimmed and read with atol, so a non-numeric field gives 0; after the first
        // failed append later fields are skipped and that answer is returned.
        const auto v = static_cast<int32_t>(std::atol(c));
        if (st == 0)
            st = this->agrega(&v);
    });
    return st;
}

int Clis::reales_de_texto(const char* texto, char separador, bool agrega)
{
    if (tam() != 8)
        return tam_no_texto();
    if (!agrega)
        libera();
    int st = 0;
    por_campos(texto, separador, [&](const char* c) {
        const double v = std::atof(c);
        if (st == 0)
            st = this->agrega(&v);
    });
    return st;
}

int Clis::enteros_de_cadena(const Cadena& cadena, char separador)
{
    // Unlike enteros_de_texto it never empties the list first, and its pieces are not trimmed.
    return numeros_de_cadena<int32_t>(
        *this, cadena, separador, [](const char* c) { return static_cast<int32_t>(std::atol(c)); });
}

int Clis::reales_de_cadena(const Cadena& cadena, char separador)
{
    return numeros_de_cadena<double>(*this, cadena, separador,
                                     [](const char* c) { return std::atof(c); });
}

const char* comodines_sql(const char* patron)
{
    // A null pattern or one without *, ? or # is returned as it is; otherwise a temporary copy
    // with * as % and ? or # as _, so "a*b#" gives "a%b_".
    if (!patron || !std::strpbrk(patron, "*?#"))
        return patron;
    char* r = texto_temporal(patron);
    for (char* c = r; *c; ++c) {
        if (*c == '*')
            *c = '%';
        else if (*c == '?' || *c == '#')
            *c = '_';
    }
    return r;
}
