/*
 * Provides the ADO layer's text helpers: it checks and quotes identifiers, reads reals with either
 * decimal sign and scans SQL text. The scanners share salta_blancos, which steps over blanks and
 * both comment forms. fichas_sql splits a statement into words, primera_palabra takes its leading
 * keyword, cuenta_marcas counts '?' markers and una_sentencia tells whether anything but blanks,
 * comments and ';' follows the first ';'. The last three skip quoted text and brackets, so a '?'
 * or ';' inside them is not counted.
 */
#include "platform/ado/intern/texto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ado::intern
{

namespace
{

// Every byte up to and including space counts as blank, so tabs, newlines and other control bytes
// do too. The unsigned cast keeps bytes 0x80 and above, which are negative as signed char, from
// counting as blank.
bool es_blanco(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Skips blanks and SQL comments from `i`; returns the new position.
size_t salta_blancos(std::string_view s, size_t i)
{
    // The loop repeats because a comment may be followed by more blanks or another comment. A line
    // comment stops at its '\n', which the next pass skips as a blank. An unclosed block comment
    // runs to the end of the text.
    for (;;) {
        while (i < s.size() && es_blanco(s[i]))
            ++i;
        if (s.substr(i, 2) == "--") {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (s.substr(i, 2) == "/*") {
            const size_t f = s.find("*/", i + 2);
            i = f == std::string_view::npos ? s.size() : f + 2;
        } else {
            return i;
        }
    }
}

} // namespace

bool empieza_sin_caso(std::string_view a, std::string_view b)
{
    return a.size() >= b.size() && igual_sin_caso(a.substr(0, b.size()), b);
}

bool nombre_valido(std::string_view s)
{
    // A digit is refused only in the first position, so "a1" passes and "1a" fails.
    if (s.empty() || s.size() > 128 || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string cita(std::string_view nombre)
{
    std::string r;
    r.reserve(nombre.size() + 2);
    r += '"';
    r += nombre;
    r += '"';
    return r;
}

bool lee_real(std::string_view s, double& v)
{
    s = recorta(s);
    if (s.empty() || s.size() > 64)
        return false;
    // A copy is needed because strtod wants a terminated string and the comma must become '.', so
    // "1,5" reads as 1.5.
    std::string t(s);
    for (char& c : t)
        if (c == ',')
            c = '.';
    char* fin = nullptr;
    const double x = std::strtod(t.c_str(), &fin);
    // The whole text must be consumed, so "1.5x" fails. "inf" is parsed by strtod but then refused
    // by isfinite.
    if (fin != t.c_str() + t.size() || !std::isfinite(x))
        return false;
    v = x;
    return true;
}

std::vector<std::string> fichas_sql(std::string_view sql)
{
    // Bytes 0x80 and above count as name characters, so a multibyte UTF-8 letter stays inside one
    // word.
    const auto de_nombre = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || static_cast<unsigned char>(c) >= 0x80;
    };
    std::vector<std::string> r;
    size_t i = 0;
    while ((i = salta_blancos(sql, i)) < sql.size()) {
        const char c = sql[i];
        if (c == '[' || c == '"' || c == '`' || c == '\'') {
            const char cierre = c == '[' ? ']' : c;
            size_t f = i + 1;
            for (; f < sql.size(); ++f) {
                if (sql[f] != cierre)
                    continue;
                // A doubled closing quote stays in the text, as in 'O''Brien'. Brackets have no
                // such escape, so "[a]]" ends at the first ']'.
                if (cierre != ']' && f + 1 < sql.size() && sql[f + 1] == cierre) {
                    ++f; // doubled: part of the text
                    continue;
                }
                break;
            }
            // A text constant becomes a single "'" whatever its content. For an unclosed quote f
            // equals the size; the min keeps the length in range, and i moves past the end, which
            // ends the loop.
            r.emplace_back(c == '\'' ? std::string_view("'")
                                     : sql.substr(i + 1, std::min(f, sql.size()) - i - 1));
            i = f + 1;
        } else if (de_nombre(c)) {
            size_t f = i;
            while (f < sql.size() && de_nombre(sql[f]))
                ++f;
            r.emplace_back(sql.substr(i, f - i));
            i = f;
        } else {
            // Any other character, such as '(', ',' or ';', becomes a word of its own.
            r.emplace_back(1, c);
            ++i;
        }
    }
    return r;
}

std::string primera_palabra(std::string_view sql)
{
    size_t i = 0;
    for (;;) {
        i = salta_blancos(sql, i);
        // Leading '(' are skipped, so "(SELECT 1)" gives "SELECT". Only ASCII letters form the
        // word, so "select*" gives "SELECT".
        if (i < sql.size() && sql[i] == '(')
            ++i;
        else
            break;
    }
    size_t f = i;
    while (f < sql.size() && ((sql[f] >= 'a' && sql[f] <= 'z') || (sql[f] >= 'A' && sql[f] <= 'Z')))
        ++f;
    return mayusculas(sql.substr(i, f - i));
}

int cuenta_marcas(std::string_view sql)
{
    int n = 0;
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            // Doubled quotes need no special case here: '' ends one quoted run and starts the next
            // at once. A '?' inside 'it''s ?' is therefore still skipped.
            const size_t f = sql.find(c == '[' ? ']' : c, i + 1);
            i = f == std::string_view::npos ? sql.size() : f + 1;
        } else if (sql.substr(i, 2) == "--" || sql.substr(i, 2) == "/*") {
            i = salta_blancos(sql, i);
        } else {
            n += c == '?';
            ++i;
        }
    }
    return n;
}

bool una_sentencia(std::string_view sql)
{
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const char cierre = c == '[' ? ']' : c;
            const size_t f = sql.find(cierre, i + 1);
            if (f == std::string_view::npos)
                return true; // the engine reports the open quote
            i = f + 1;
        } else if (sql.substr(i, 2) == "--" || sql.substr(i, 2) == "/*") {
            i = salta_blancos(sql, i);
        } else if (c == ';') {
            // Any run of ';' with blanks or comments between them may end the text. "DELETE FROM
            // con;" gives true; "DELETE FROM con; DROP TABLE con" gives false.
            i = salta_blancos(sql, i + 1);
            while (i < sql.size() && sql[i] == ';')
                i = salta_blancos(sql, i + 1);
            return i >= sql.size();
        } else {
            ++i;
        }
    }
    return true;
}

} // namespace ado::intern
