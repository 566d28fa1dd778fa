/*
 * Lays out fixed-width text counted in characters. justifica stretches one line into a static
 * buffer, and justificada copies that buffer so the line survives the next call. parte_en_lineas
 * breaks text into list entries at newlines and blanks, while formatea_parrafo collapses blanks
 * and breaks only at "@" and at the width. Both justify only the lines they break, never a
 * paragraph's last line. centra_texto pads a text on both sides. abrevia_palabras shortens words
 * using the capital and small-letter tables to tell letters apart.
 */
#include "framework/core/parrafo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/colacion.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

namespace
{

constexpr int MAX_LINEA = 255;

bool es_control(unsigned char c)
{
    // Tab, line feed and carriage return fall in this range too, so formatea_parrafo turns line
    // breaks into blanks.
    return c >= 1 && c < 32;
}

// A letter is a character that the capital or small-letter table changes.
bool es_letra(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return tablas_comparacion[1][u] != u || tablas_comparacion[2][u] != u;
}

bool es_puntuacion_corta(char c)
{
    // The zero check matters because strchr also finds the terminator, which would count '\0' as
    // punctuation.
    return c && std::strchr(" .,;:", c);
}

std::string justificada(const char* t, int n, int ancho)
{
    // justifica returns its static buffer, which the next call overwrites, so the line is copied
    // out.
    const char* j = justifica(t, n, ancho);
    return j ? std::string(j) : std::string();
}

std::string expande_tabuladores_linea(const char* t)
{
    std::string r;
    int columna = 0;
    for (; *t; ++t) {
        if (*t == '\t') {
            // Tab stops fall every 8 columns: a tab at column 3 becomes 5 blanks, reaching column
            // 8.
            const int k = 8 - columna % 8;
            r.append(static_cast<size_t>(k), ' ');
            columna += k;
        } else {
            r += *t;
            columna = *t == '\n' ? 0 : columna + 1;
        }
    }
    return r;
}

} // namespace

const char* justifica(const char* texto, int n, int ancho)
{
    static char buf[MAX_LINEA + 1];
    buf[0] = '\0';
    if (!texto)
        return buf;
    n = std::clamp(n, 0, MAX_LINEA);
    ancho = std::clamp(ancho, 0, MAX_LINEA);
    int len = 0;
    while (len < n && texto[len])
        ++len;
    while (len > 0 && texto[len - 1] == ' ')
        --len;
    int i = 0;
    int o = 0;
    while (i < len && texto[i] == ' ')
        buf[o++] = texto[i++];
    if (i + 1 < len && texto[i + 1] == ' ') { // a one-letter bullet or label keeps its blank
        buf[o++] = texto[i++];
        buf[o++] = texto[i++];
    }
    const int resto = len - i;
    const int w = ancho - o;
    const int k = static_cast<int>(std::count(texto + i, texto + len, ' '));
    // Each inner blank gets extra more, and the last sobra blanks one more. "ab cd ef" to 11 has 3
    // spare across 2 blanks: extra 1, sobra 1, giving "ab  cd   ef". A line without blanks, or one
    // not shorter than the room left, is copied as it is.
    if (resto < w && k > 0) {
        const int extra = (w - resto) / k;
        const int sobra = (w - resto) % k;
        int blanco = 0;
        for (; i < len; ++i) {
            buf[o++] = texto[i];
            if (texto[i] == ' ') {
                const int mas = extra + (blanco >= k - sobra ? 1 : 0);
                for (int m = 0; m < mas; ++m)
                    buf[o++] = ' ';
                ++blanco;
            }
        }
    } else {
        for (; i < len; ++i)
            buf[o++] = texto[i];
    }
    buf[o] = '\0';
    return buf;
}

int parte_en_lineas(const char* texto, int opciones, int sangria, int ancho, Clistex& lista)
{
    lista.libera();
    if (!texto || !*texto || sangria >= ancho || ancho - sangria > MAX_LINEA)
        return 0;
    // A negative indent widens the line while the margin stays empty.
    const int w = ancho - sangria;
    const std::string fuente = expande_tabuladores_linea(texto);
    const std::string margen(static_cast<size_t>(std::max(sangria, 0)), ' ');
    auto agrega = [&](const std::string& linea) { return lista.agrega((margen + linea).c_str()); };

    const char* s = fuente.c_str();
    while (*s) {
        const char* p = s;
        const char* blanco = nullptr;
        // Blanks are break points only after the line's first character, so a line never breaks
        // before its first character and comes out empty.
        while (*p && *p != '\n' && p - s < w) {
            if (*p == ' ' && p > s)
                blanco = p;
            ++p;
        }
        // End of text or a newline reached within w characters: the line goes out whole, without
        // justification and with a trailing CR dropped. A line of exactly w characters followed by
        // a newline also goes here.
        if (!*p || *p == '\n') {
            size_t l = static_cast<size_t>(p - s);
            if (l > 0 && s[l - 1] == '\r')
                --l;
            if (int e = agrega(std::string(s, l)); e != 0)
                return e;
            s = *p ? p + 1 : p;
            if (!*p)
                break;
            continue;
        }
        // The line is full: break at its last blank, or at the width when it has none.
        const char* fin = *p == ' ' ? p : (blanco ? blanco : p);
        // When the break is at a blank, the blanks before it are dropped; the loop below skips the
        // ones after it.
        while (fin > s && fin[-1] == ' ')
            --fin;
        const int l = static_cast<int>(fin - s);
        const std::string linea =
            (opciones & 1) ? justificada(s, l, w) : std::string(s, static_cast<size_t>(l));
        if (int e = agrega(linea); e != 0)
            return e;
        s = fin;
        while (*s == ' ')
            ++s;
    }
    return 0;
}

const char* formatea_parrafo(const char* texto, int n, int opciones, int sangria, int ancho,
                             int primera)
{
    // The checks keep both line widths, indent included, within the 255-character buffer of
    // justifica.
    if (!texto || n <= 0 || sangria < 0 || primera < 0 || sangria >= ancho || primera >= ancho ||
        ancho - sangria + 1 > MAX_LINEA || ancho - primera + 1 > MAX_LINEA)
        return nullptr;
    // Control characters to blanks, runs of blanks to one, both ends trimmed.
    std::string t;
    for (int k = 0; k < n && texto[k]; ++k) {
        char c = texto[k];
        if (es_control(static_cast<unsigned char>(c)))
            c = ' ';
        if (c == ' ' && (t.empty() || t.back() == ' '))
            continue;
        t += c;
    }
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (t.empty())
        return texto_temporal("");

    std::string r;
    bool primera_linea = true;
    const char* s = t.c_str();
    for (;;) {
        // Room on a line is ancho - indent + 1 characters: ancho 10 with sangria 2 leaves 9.
        const int cap = ancho - (primera_linea ? primera : sangria) + 1;
        const std::string margen(static_cast<size_t>(primera_linea ? primera : sangria), ' ');
        const char* p = s;
        const char* blanco = nullptr;
        // After the collapsing above, "@" is the only paragraph break; newlines and tabs have
        // become single blanks.
        while (*p && *p != '@' && p - s < cap) {
            if (*p == ' ')
                blanco = p;
            ++p;
        }
        if (!*p || *p == '@') {
            const char* fin = p;
            while (fin > s && fin[-1] == ' ')
                --fin;
            // An "@" always ends a line, so "x@@y" gives an empty line between "x" and "y"; the
            // end of text adds no empty line.
            if (fin > s || *p == '@')
                r += margen + std::string(s, fin) + "\r\n";
            if (!*p)
                break;
            s = p + 1;
            while (*s == ' ')
                ++s;
            primera_linea = true;
            continue;
        }
        // A line breaks at its last blank after its start; a word longer than the room is cut at
        // cap characters.
        if (blanco && blanco > s) {
            const int l = static_cast<int>(blanco - s);
            r += margen +
                 ((opciones & 1) ? justificada(s, l, cap) : std::string(s, static_cast<size_t>(l)));
            s = blanco + 1;
        } else {
            r += margen + std::string(s, static_cast<size_t>(cap));
            s += cap;
        }
        r += "\r\n";
        primera_linea = false;
        if (!*s)
            break;
    }
    return texto_temporal(r.c_str());
}

const char* centra_texto(const char* texto, int ancho)
{
    if (ancho <= 0)
        return texto_temporal("");
    ancho = std::min(ancho, MAX_LINEA);
    if (!texto)
        texto = "";
    const int l = static_cast<int>(std::min<size_t>(std::strlen(texto), size_t(ancho)));
    // The extra blank goes to the right: "abc" in 10 gets 3 blanks before it and 4 after. Longer
    // texts are cut to ancho.
    const int izq = (ancho - l) / 2;
    std::string r(static_cast<size_t>(izq), ' ');
    r.append(texto, static_cast<size_t>(l));
    r.append(static_cast<size_t>(ancho - izq - l), ' ');
    return texto_temporal(r.c_str());
}

const char* abrevia_palabras(const char* texto, int maximo)
{
    // A text that fits comes back as the same pointer, not a copy.
    if (!texto || static_cast<int>(std::strlen(texto)) <= maximo)
        return texto;
    maximo = std::min(maximo, MAX_LINEA);
    std::string r;
    if (maximo > 4) {
        auto normal = [](char c) { return c == '\t' || c == '\n' || c == '\r' ? ' ' : c; };
        size_t inicio_palabra = 0; // where the word being written began
        bool completo = false;
        // Words of more than four letters are cut to three and a period, and as soon as the rest
        // of the source fits it is appended unchanged. "Banco de Comercio Exterior" with maximo 20
        // gives "Ban.de Com. Exterior".
        for (const char* p = texto;; ++p) {
            const char c = normal(*p);
            if (!c || !es_letra(c)) {
                if (r.size() - inicio_palabra > 4) {
                    r.resize(inicio_palabra + 3);
                    r += '.';
                }
                const size_t resto = std::strlen(p);
                if (r.size() + resto <= static_cast<size_t>(maximo)) {
                    r += p;
                    completo = true;
                    break;
                }
            }
            // Four characters stay free so that the closing "..." fits after a stop.
            if (!c || static_cast<int>(r.size()) >= maximo - 4)
                break;
            // A blank is dropped at the start, after short punctuation such as the period of a cut
            // word, and before short punctuation.
            if (c == ' ' &&
                (r.empty() || es_puntuacion_corta(r.back()) || es_puntuacion_corta(normal(p[1])))) {
                inicio_palabra = r.size();
                continue;
            }
            r += c;
            if (!es_letra(c))
                inicio_palabra = r.size();
        }
        if (completo)
            return texto_temporal(r.c_str());
        // A lone letter that began a new word says nothing: drop it, then the periods.
        if (r.size() >= 2 && es_letra(r.back()) && !es_letra(r[r.size() - 2]))
            r.pop_back();
        while (!r.empty() && (r.back() == '.' || r.back() == ' '))
            r.pop_back();
    }
    // With maximo of 4 or less the result is only "...".
    r += "...";
    return texto_temporal(r.c_str());
}
