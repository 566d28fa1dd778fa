/*
 * Implements bounded copying and appending, forward and backward searches, replacement, small
 * builders of temporary texts and input checks over zero-terminated byte strings. The searches
 * share two helpers: mapa_de turns the comparison mode into a folding table or none, and recorre
 * walks the text for the skipping searches, jumping over escaped characters and quoted or
 * bracketed parts and testing each remaining position through a callback. Most builders copy their
 * result into the scratch area through temporal_n, texto_temporal or memoria_temporal, while a few
 * return the caller's text or a pointer into it. Failures are recorded through error_pon or
 * error_mensaje before the nonzero or null return.
 */
#include "framework/core/busca.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/intern/texto.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

using intern::es_blanco;
using intern::es_digito;
using intern::temporal_n;

namespace
{

constexpr int MAX_REEMPLAZOS = 10000;

// The table of a comparison mode that maps characters, or null when it compares exactly.
const unsigned char* mapa_de(int modo)
{
    return modo >= 1 && modo <= 3 ? tablas_comparacion[modo].data() : nullptr;
}

unsigned char mapea(const unsigned char* mapa, char c)
{
    // The unsigned conversion keeps bytes above 127 indexing the 256-entry table at 128-255 rather
    // than at a negative offset.
    const auto u = static_cast<unsigned char>(c);
    return mapa ? mapa[u] : u;
}

bool abre_salto(char c, int salto)
{
    // Mode 1 skips double-quoted parts only; any other nonzero mode also opens on an apostrophe or
    // an opening bracket.
    if (salto == 1)
        return c == '"';
    return c == '"' || c == '\'' || c == '(' || c == '[' || c == '{';
}

// Where the search may look: the text's length, cut to `cuenta` when that is positive.
std::size_t limite_busqueda(const char* texto, int cuenta)
{
    // strnlen stops at the terminator, so a `cuenta` larger than the text still limits the search
    // to the text itself.
    return cuenta > 0 ? strnlen(texto, static_cast<std::size_t>(cuenta)) : std::strlen(texto);
}

// Walks the text as the skipping searches do and calls prueba(i) at each position that
// takes part; returns the first position where it answers true, or null.
template <class F> char* recorre(const char* texto, std::size_t lim, int salto, F prueba)
{
    for (std::size_t i = 0; i < lim; ++i) {
        const char c = texto[i];
        if (salto) {
            if (c == '\\') {
                // Together with the loop's own increment this moves two places, so neither the
                // backslash nor the character it escapes is ever tested.
                ++i; // steps over the escaped character
                continue;
            }
            if (abre_salto(c, salto)) {
                // The opening character and everything up to the closing one are never tested; a
                // null answer ends the whole search with null, and a closing position past `lim`
                // ends the loop on the next increment.
                const char* q = strcie(texto + i, true);
                if (!q)
                    return nullptr;
                i = static_cast<std::size_t>(q - texto);
                continue;
            }
        }
        if (prueba(i))
            return const_cast<char*>(texto + i);
    }
    return nullptr;
}

bool esta_en(const char* conjunto, char c, const unsigned char* mapa)
{
    // Both the text's character and each member of the set go through the same table, so in modes
    // 1 to 3 a set written in one case also matches the other.
    const unsigned char x = mapea(mapa, c);
    for (const char* p = conjunto; *p; ++p)
        if (mapea(mapa, *p) == x)
            return true;
    return false;
}

char* temporal_de(const std::string& s)
{
    return temporal_n(s.data(), s.size());
}

int sobrepasado()
{
    return error_pon(LEN("Sobrepasado tamaño máximo de cadena"));
}

int comprueba_caracteres(char* texto, const char* validos, const char* mensaje)
{
    // Trailing blanks are cut and leading ones skipped, but an inner blank is not in either valid
    // set: " 12 3" fails on the blank after "12".
    if (!texto)
        return 0;
    recorta_derecha(texto);
    for (const char* p = salta_blancos(texto); *p; ++p)
        if (!std::strchr(validos, *p))
            return error_mensaje("%s (%s)", mensaje, texto);
    return 0;
}

} // namespace

char* copia_texto(char* dest, const char* src, int n, bool trunca)
{
    if (!dest)
        return dest;
    // memmove allows `src` to overlap `dest`. Example with trunca and n = 5, src "abcdefg": max is
    // 4, so "abcd" and a terminator are written; without trunca max is 5 and "abcde" is written
    // with no terminator.
    if (n == -1) {
        if (!src)
            src = "";
        std::memmove(dest, src, std::strlen(src) + 1);
        return dest;
    }
    const int max = trunca ? n - 1 : n;
    // With trunca and n = 1 max is 0, so dest is left untouched, not even terminated.
    if (max <= 0)
        return dest;
    if (!src) {
        dest[0] = 0;
        return dest;
    }
    const std::size_t l = strnlen(src, static_cast<std::size_t>(max));
    std::memmove(dest, src, l);
    if (trunca || l < static_cast<std::size_t>(max))
        dest[l] = 0;
    return dest;
}

char* concatena_texto(char* dest, const char* src, int n, bool trunca)
{
    if (!dest)
        return dest;
    const std::size_t l = std::strlen(dest);
    if (n == -1) {
        copia_texto(dest + l, src, -1, trunca);
        return dest + l;
    }
    // n counts the whole of dest, so only n - l bytes remain for the copy: dest "ab", n = 5 with
    // trunca appends at most two characters.
    if (n < 0 || l >= static_cast<std::size_t>(n))
        return dest + l;
    copia_texto(dest + l, src, n - static_cast<int>(l), trunca);
    return dest + l;
}

char* busca_caracter(const char* texto, char c, int modo, int cuenta, int salto)
{
    // With cuenta 0 and a nonzero salto, limite_busqueda takes the whole length, since only a
    // positive cuenta cuts it.
    if (!texto || (cuenta == 0 && salto == 0))
        return nullptr;
    const unsigned char* mapa = mapa_de(modo);
    const unsigned char x = mapea(mapa, c);
    const std::size_t lim = limite_busqueda(texto, cuenta);
    if (!salto) {
        for (std::size_t i = 0; i < lim; ++i)
            if (mapea(mapa, texto[i]) == x)
                return const_cast<char*>(texto + i);
        return nullptr;
    }
    return recorre(texto, lim, salto, [&](std::size_t i) { return mapea(mapa, texto[i]) == x; });
}

char* busca_caracter_atras(const char* texto, char c, int modo, int cuenta)
{
    if (!texto || cuenta == 0)
        return nullptr;
    const unsigned char* mapa = mapa_de(modo);
    const unsigned char x = mapea(mapa, c);
    // The post-decrement runs i from lim - 1 down to 0 without wrapping below zero.
    for (std::size_t i = limite_busqueda(texto, cuenta); i-- > 0;)
        if (mapea(mapa, texto[i]) == x)
            return const_cast<char*>(texto + i);
    return nullptr;
}

char* busca_texto(const char* texto, const char* que, int modo, int cuenta, int salto)
{
    if (!texto || !que || !*que || (cuenta == 0 && salto == 0))
        return nullptr;
    const std::size_t lq = std::strlen(que);
    const std::size_t lim = limite_busqueda(texto, cuenta);
    if (lim < lq)
        return nullptr;
    return recorre(texto, lim, salto, [&](std::size_t i) {
        // The length guard keeps a match from reaching past the cut made by cuenta, so cuenta
        // bounds where a match ends.
        return i + lq <= lim && compara_texto(texto + i, que, modo, static_cast<int>(lq)) == 0;
    });
}

char* busca_texto_atras(const char* texto, const char* que, int modo, int cuenta)
{
    if (!texto || !que || !*que || cuenta == 0)
        return nullptr;
    const std::size_t lq = std::strlen(que);
    const std::size_t l = std::strlen(texto);
    if (l < lq)
        return nullptr;
    std::size_t i = l - lq;
    // Here cuenta bounds where a match may start, not where it ends. Example: "abcabc", que "bc",
    // cuenta 3: start is min(4, 2) = 2, "ca" fails, and index 1 "bc" is returned.
    if (cuenta > 0 && static_cast<std::size_t>(cuenta - 1) < i)
        i = static_cast<std::size_t>(cuenta - 1);
    for (;; --i) {
        if (compara_texto(texto + i, que, modo, static_cast<int>(lq)) == 0)
            return const_cast<char*>(texto + i);
        if (i == 0)
            return nullptr;
    }
}

char* busca_alguno(const char* texto, const char* conjunto, int modo, int cuenta)
{
    if (!texto || !conjunto || !*conjunto || cuenta == 0)
        return nullptr;
    const unsigned char* mapa = mapa_de(modo);
    const std::size_t lim = limite_busqueda(texto, cuenta);
    for (std::size_t i = 0; i < lim; ++i)
        if (esta_en(conjunto, texto[i], mapa))
            return const_cast<char*>(texto + i);
    return nullptr;
}

char* busca_alguno_atras(const char* texto, const char* conjunto, int modo, int cuenta)
{
    if (!texto || !conjunto || !*conjunto || cuenta == 0)
        return nullptr;
    const unsigned char* mapa = mapa_de(modo);
    for (std::size_t i = limite_busqueda(texto, cuenta); i-- > 0;)
        if (esta_en(conjunto, texto[i], mapa))
            return const_cast<char*>(texto + i);
    return nullptr;
}

char* busca_ninguno(const char* texto, const char* conjunto, int modo, int cuenta)
{
    // An empty set is accepted here: no character belongs to it, so the first character of a
    // nonempty text is returned.
    if (!texto || !conjunto || cuenta == 0)
        return nullptr;
    const unsigned char* mapa = mapa_de(modo);
    const std::size_t lim = limite_busqueda(texto, cuenta);
    for (std::size_t i = 0; i < lim; ++i)
        if (!esta_en(conjunto, texto[i], mapa))
            return const_cast<char*>(texto + i);
    return nullptr;
}

void* busca_memoria(const void* bytes, char c, int n)
{
    if (!bytes || n <= 0)
        return nullptr;
    // Converting c to unsigned char makes memchr compare the same byte value whether char is
    // signed or not.
    return const_cast<void*>(
        std::memchr(bytes, static_cast<unsigned char>(c), static_cast<std::size_t>(n)));
}

int termina_en(const char* texto, const char* fin, int modo)
{
    if (!texto || !*texto || !fin || !*fin)
        return -1;
    const std::size_t lt = std::strlen(texto), lf = std::strlen(fin);
    if (lt < lf)
        return -1;
    // The result is compara_texto's own, so a mismatch may give any nonzero value, not only -1.
    return compara_texto(texto + lt - lf, fin, modo, -1);
}

int cuenta_caracter(const char* texto, char c)
{
    int n = 0;
    if (texto)
        for (; *texto; ++texto)
            n += *texto == c;
    return n;
}

int mide_lineas(const char* texto, int* corta, int* larga)
{
    int lineas = 0, min = 0, max = 0;
    if (texto) {
        lineas = 1;
        int actual = 0;
        bool primera = true;
        auto cierra = [&](int l) {
            if (primera || l < min)
                min = l;
            if (primera || l > max)
                max = l;
            primera = false;
        };
        for (const char* p = texto;; ++p) {
            if (*p == '\n' || !*p) {
                // actual > 0 means p is past the text's start, so reading p[-1] stays inside it.
                // "ab\r\ncd" gives two lines, both of length 2; "ab\n" gives two lines, the last
                // empty, so the shortest is 0.
                cierra(actual > 0 && p[-1] == '\r' ? actual - 1 : actual);
                if (!*p)
                    break;
                ++lineas;
                actual = 0;
            } else {
                ++actual;
            }
        }
    }
    if (corta)
        *corta = min;
    if (larga)
        *larga = max;
    return lineas;
}

const char* ultimos_caracteres(const char* texto, int n)
{
    if (n <= 0)
        return nullptr;
    if (!texto || !*texto)
        return texto;
    const std::size_t l = std::strlen(texto);
    // Example: "abcdef" with n = 2 returns texto + 4, "ef", with no copy.
    return l <= static_cast<std::size_t>(n) ? texto : texto + l - n;
}

char* reemplaza_caracter(char* texto, char c1, char c2)
{
    if (!texto)
        return nullptr;
    for (; *texto; ++texto)
        if (*texto == c1)
            *texto = c2;
    // texto has been advanced during the loop, so this is the terminator, not the start.
    return texto;
}

int reemplaza_en_texto(char* buffer, int offset, int quitados, const char* texto, int n,
                       int capacidad)
{
    if (!buffer)
        return sobrepasado();
    const std::size_t l = std::strlen(buffer);
    if (!texto)
        texto = "";
    const std::size_t ln = n < 0 ? std::strlen(texto) : strnlen(texto, static_cast<std::size_t>(n));
    // A range that reaches past the end cuts the text at offset; the check counts what
    // really remains, so that nothing is written past the capacity.
    const std::size_t ini = offset < 0 ? 0 : std::min<std::size_t>(offset, l);
    const std::size_t quita = quitados < 0 ? 0 : std::min<std::size_t>(quitados, l - ini);
    // Example: buffer "hello", offset 1, quitados 3, texto "XY": ini 1, quita 3, nuevo 4 ("hXYo").
    const std::size_t nuevo = l - quita + ln;
    // A negative capacity always fails, whatever the lengths.
    if (capacidad < 0 || nuevo > static_cast<std::size_t>(capacidad))
        return sobrepasado();
    // The new text may lie in the buffer itself.
    const std::string copia(texto, ln);
    // The tail, terminator included, moves before the new text is written, so a growing
    // replacement does not overwrite it; memmove handles the overlap in both directions.
    std::memmove(buffer + ini + ln, buffer + ini + quita, l - ini - quita + 1);
    std::memcpy(buffer + ini, copia.data(), ln);
    return 0;
}

char* reemplaza_texto(char* buffer, const char* que, const char* con, int capacidad, bool todos)
{
    if (!buffer || !que || !con)
        return nullptr;
    // Mode 1 ignores case, the whole buffer is searched and nothing is skipped.
    char* p = busca_texto(buffer, que, 1, -1, 0);
    if (!p)
        return nullptr;
    const int lq = static_cast<int>(std::strlen(que));
    if (!todos) {
        if (reemplaza_en_texto(buffer, static_cast<int>(p - buffer), lq, con, -1, capacidad) != 0)
            return nullptr;
        // The single replacement is done in the buffer itself, so p still marks where `con` now
        // starts.
        return p;
    }
    // Worked on a copy: a result that does not fit leaves the buffer as it was.
    std::string r = buffer;
    const std::size_t lc = std::strlen(con);
    int veces = 0;
    // The branch is chosen by whether `con` itself holds `que`; if it did, restarting from the
    // start could find it again indefinitely.
    if (!busca_texto(con, que, 1, -1, 0)) {
        // Again and again from the start, so that occurrences formed by a replacement are
        // replaced too (runs of blanks collapse).
        for (std::size_t i = static_cast<std::size_t>(p - buffer); veces < MAX_REEMPLAZOS;) {
            r.replace(i, static_cast<std::size_t>(lq), con);
            ++veces;
            // Checked after every replacement; the caller's buffer is untouched until the final
            // copy.
            if (r.size() > static_cast<std::size_t>(capacidad)) {
                sobrepasado();
                return nullptr;
            }
            const char* q = busca_texto(r.c_str(), que, 1, -1, 0);
            if (!q)
                break;
            i = static_cast<std::size_t>(q - r.c_str());
        }
    } else {
        // The replacement holds the searched text (ignoring case): one pass, each search
        // starting after the text just inserted, so it cannot run on its own output.
        for (std::size_t i = static_cast<std::size_t>(p - buffer); veces < MAX_REEMPLAZOS;) {
            r.replace(i, static_cast<std::size_t>(lq), con);
            ++veces;
            if (r.size() > static_cast<std::size_t>(capacidad)) {
                sobrepasado();
                return nullptr;
            }
            // Example: que "a", con "aa", buffer "xa": after "xaa" the search starts at 1 + 2 = 3
            // and finds nothing.
            const char* q = busca_texto(r.c_str() + i + lc, que, 1, -1, 0);
            if (!q)
                break;
            i = static_cast<std::size_t>(q - r.c_str());
        }
    }
    // At least one replacement has passed the capacity check, so the terminated result fits the
    // buffer.
    std::memcpy(buffer, r.c_str(), r.size() + 1);
    return nullptr;
}

const char* duplica_apostrofos(const char* texto)
{
    const int n = cuenta_caracter(texto, '\'');
    // A null text counts no apostrophe, so null comes back as it went in; a text without
    // apostrophes is returned itself, not a scratch copy.
    if (n == 0)
        return texto;
    // No length cap: a cut could split a doubled pair and unbalance the quoting.
    std::string r;
    // Reserves exactly the final length: each apostrophe adds one character.
    r.reserve(std::strlen(texto) + static_cast<std::size_t>(n));
    for (const char* p = texto; *p; ++p) {
        r += *p;
        if (*p == '\'')
            r += '\'';
    }
    return temporal_de(r);
}

char* quita_apostrofos(const char* texto)
{
    if (!texto)
        return nullptr;
    char* t = texto_temporal(texto);
    // Only the scratch copy is changed; the caller's text keeps its apostrophes.
    reemplaza_caracter(t, '\'', '\xB4');
    return t;
}

char* entrecomilla(char* texto)
{
    if (!texto)
        texto = const_cast<char*>("");
    if (std::strchr(texto, '"')) {
        // This changes the caller's text before the copy: He said "it's" becomes 'He said "it´s"'.
        reemplaza_caracter(texto, '\'', '\xB4');
        return temporal_de(std::string("'") + texto + "'");
    }
    return temporal_de(std::string("\"") + texto + "\"");
}

char* duplica_caracter(const char* texto, char c)
{
    if (!texto)
        return nullptr;
    std::string r;
    for (const char* p = texto; *p; ++p) {
        r += *p;
        if (*p == c)
            r += c;
    }
    return temporal_de(r);
}

void decodifica_rtf_hex(Clis& lista)
{
    // Works only on a list that holds items and whose tam() is 1, so its data can be treated as
    // one byte string.
    if (lista.numero() == 0 || lista.tam() != 1)
        return;
    auto hex = [](char c) {
        // Only lower-case hex digits are decoded; "\'E9" stays as it is, while "\'e9" becomes the
        // byte 14 * 16 + 9 = 233.
        return es_digito(c) ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
    };
    char* d = lista.datos();
    const char* p = lista.datos();
    while (*p) {
        if (p[0] == '\\' && p[1] == '\'' && hex(p[2]) >= 0 && hex(p[3]) >= 0) {
            *d++ = static_cast<char>(hex(p[2]) * 16 + hex(p[3]));
            p += 4;
        } else {
            *d++ = *p++;
        }
    }
    *d = 0;
}

const char* trunca_texto(const char* texto, int n)
{
    if (n <= 0)
        return nullptr;
    if (!texto || !*texto || std::strlen(texto) <= static_cast<std::size_t>(n))
        return texto;
    return temporal_n(texto, static_cast<std::size_t>(n));
}

const char* subtexto(const char* texto, int desde, int n)
{
    if (!texto || !*texto)
        return texto;
    if (n <= 0 || desde < 0)
        return nullptr;
    const std::size_t l = std::strlen(texto);
    if (static_cast<std::size_t>(desde) >= l)
        return nullptr;
    // Example: "abcdef", desde 2: n = 3 gives the scratch copy "cde"; n = 4 or more reaches the
    // end, so texto + 2 is returned without copying.
    if (static_cast<std::size_t>(desde) + static_cast<std::size_t>(n) < l)
        return temporal_n(texto + desde, static_cast<std::size_t>(n));
    return texto + desde;
}

char* prefijo_comun_texto(const char* a, const char* b)
{
    if (!a || !*a || !b || !*b)
        return nullptr;
    std::size_t k = 0;
    // A differing b, including its terminator, stops the loop; the comparison is exact, case
    // included.
    while (a[k] && a[k] == b[k])
        ++k;
    return k ? temporal_n(a, k) : nullptr;
}

char* repite_caracter(char c, int n)
{
    if (n < 1)
        n = 0;
    if (n > 255)
        n = 255;
    // n is clamped to 0-255 first, so the request is one to 256 bytes; a null answer is passed on
    // unfilled.
    char* t = static_cast<char*>(memoria_temporal(n + 1, -1));
    if (t) {
        std::memset(t, static_cast<unsigned char>(c), static_cast<std::size_t>(n));
        t[n] = 0;
    }
    return t;
}

char* incrementa_numero(const char* texto, bool antes_extension)
{
    std::string t = texto ? texto : "";
    if (antes_extension) {
        const std::size_t punto = t.rfind('.');
        if (punto != std::string::npos) {
            // The recursion passes false so the part before the dot is not split again: "v2.txt"
            // gives "v3.txt", ".txt" gives "0.txt".
            const std::string base = incrementa_numero(t.substr(0, punto).c_str(), false);
            return temporal_de(base + "." + t.substr(punto + 1));
        }
    }
    std::size_t i = 0, j = t.size();
    while (i < j && es_blanco(t[i]))
        ++i;
    while (j > i && es_blanco(t[j - 1]))
        --j;
    t = t.substr(i, j - i);
    if (t.empty())
        return texto_temporal("0");
    std::size_t ancho = 0;
    // At most six trailing digits are read: "1234567" takes "234567" and yields "1234568".
    while (ancho < 6 && ancho < t.size() && es_digito(t[t.size() - 1 - ancho]))
        ++ancho;
    const std::string cifras = t.substr(t.size() - ancho);
    const long numero = ancho ? std::strtol(cifras.c_str(), nullptr, 10) : 0;
    char buf[32];
    // The width is a minimum, so a carry widens the number: "A99" becomes "A100"; with no digits
    // width 0 gives "1", so "A" becomes "A1".
    std::snprintf(buf, sizeof buf, "%0*ld", static_cast<int>(ancho), numero + 1);
    return temporal_de(t.substr(0, t.size() - ancho) + buf);
}

char* solo_caracteres_codigo(const char* texto)
{
    if (!texto)
        return nullptr;
    static const char VALIDOS[] =
        "#$%&+-.0123456789ABCDEFGHIJKLMNÑOPQRSTUVWXYZ_abcdefghijklmnñopqrstuvwxyz";
    std::string r;
    for (const char* p = texto; *p; ++p)
        if (std::strchr(VALIDOS, *p))
            r += *p;
    return temporal_de(r);
}

int comprueba_entero(char* texto)
{
    // Only membership is checked, not order: "1-2" passes.
    return comprueba_caracteres(texto, "0123456789+-",
                                LEN("Número entero con caracteres incorrectos"));
}

int comprueba_real(char* texto)
{
    return comprueba_caracteres(texto, "0123456789.eE+-",
                                LEN("Número real con caracteres incorrectos"));
}

int comprueba_texto(char* texto, int max, bool sin_saltos)
{
    if (!texto)
        return 0;
    recorta_derecha(texto);
    bool malo = false;
    for (char* p = texto; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const bool salto = c == '\r' || c == '\n';
        // Tab is always allowed; CR and LF only when sin_saltos is false. Each rejected byte is
        // overwritten with 0xB6, so the message shows the marked text.
        if ((c < 32 && c != '\t' && (!salto || sin_saltos)) || (c >= 128 && c <= 159)) {
            *p = '\xB6';
            malo = true;
        }
    }
    if (malo)
        error_mensaje("%s (%s)", LEN("Texto con caracteres incorrectos"), texto);
    // Runs even after bad characters were found, so both messages may be recorded. Example: max 5
    // and "abcdef" (6 characters) is cut to "abcd".
    if (max > 0 && std::strlen(texto) >= static_cast<std::size_t>(max)) {
        error_mensaje("%s (%s)", LEN("Texto de longitud excesiva"), texto);
        texto[max - 1] = 0;
        return -1;
    }
    return malo ? -1 : 0;
}

std::int32_t firma_letras(const char* texto)
{
    std::uint32_t firma = 0;
    if (!texto)
        return 0;
    std::uint32_t k = 0;
    for (const char* p = texto; *p; ++p) {
        // Table 3 folds case and accents; only results in A-Z count, and k counts letters alone,
        // so other characters shift no weights.
        const unsigned char c = tablas_comparacion[3][static_cast<unsigned char>(*p)];
        if (c < 'A' || c > 'Z')
            continue;
        ++k;
        // The k-th letter c adds c * c * k * k, so a folded 'A' (65) as second letter adds 65 * 65
        // * 4 = 16900; unsigned arithmetic wraps modulo 2^32 without overflow.
        firma += static_cast<std::uint32_t>(c) * c * k * k;
    }
    return static_cast<std::int32_t>(firma);
}
