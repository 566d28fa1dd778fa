/*
 * Matches texts against wildcard patterns and against logical expressions built from them, and
 * derives copy names and common-prefix patterns from them. coincide_patron does the matching in
 * one left-to-right walk with a single backtrack point at the last "*", and it can report where
 * the first "*" stopped. coincide_expresion turns the operator words into the bytes 1, 2 and 3 and
 * drops the other blanks. evalua then splits the result recursively at the loosest operator and
 * hands each leaf to coincide_patron. aplica_comodines repeats the walk piece by piece to collect
 * what each "*" and "?" took.
 */
#include "framework/core/patron.h"

#include "framework/core/colacion.h"
#include "framework/core/mem.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Control bytes stand for the operators once the words are replaced, so evalua can find each
// operator with a one-byte scan.
constexpr char Y_LOGICO = 1;
constexpr char O_LOGICO = 2;
constexpr char XOR_LOGICO = 3;

// Operator words, each between blanks; longer spellings first so "&&" is not read as "&".
struct Operador {
    const char* palabra;
    char codigo;
};
constexpr Operador OPERADORES[] = {
    {" && ", Y_LOGICO},    {" || ", O_LOGICO},    {" and ", Y_LOGICO}, {" AND ", Y_LOGICO},
    {" xor ", XOR_LOGICO}, {" XOR ", XOR_LOGICO}, {" or ", O_LOGICO},  {" OR ", O_LOGICO},
    {" y ", Y_LOGICO},     {" Y ", Y_LOGICO},     {" & ", Y_LOGICO},   {" o ", O_LOGICO},
    {" O ", O_LOGICO},     {" | ", O_LOGICO},     {" ^ ", XOR_LOGICO},
};

// Tests c against the set that starts right after '[' or '{' at p. Returns the position after
// the closing bracket, or null when the set is not closed.
const char* prueba_conjunto(const char* p, char cierre, char c, bool& pasa)
{
    // A leading "!" inverts the answer, as "[!0-9]" accepts any byte that is not a digit.
    bool niega = false;
    if (*p == '!') {
        niega = true;
        ++p;
    }
    bool dentro = false;
    // The first member is taken even when it is the closing bracket, so "[]a]" holds "]" and "a".
    bool primero = true;
    for (; *p && (primero || *p != cierre); ++p) {
        primero = false;
        const auto lo = static_cast<signed char>(*p);
        // A "-" between two members makes a range; a "-" right before the closing bracket is a
        // plain member, as in "[a-]".
        if (p[1] == '-' && p[2] && p[2] != cierre) {
            // Ranges compare as signed bytes, so "a-z" leaves out the accented letters.
            const auto hi = static_cast<signed char>(p[2]);
            if (static_cast<signed char>(c) >= lo && static_cast<signed char>(c) <= hi)
                dentro = true;
            p += 2;
        } else if (*p == c) {
            dentro = true;
        }
    }
    // The terminator came before the closing bracket; `pasa` is left as the caller set it.
    if (!*p)
        return nullptr;
    // Example: "[!a-c]" with c = 'b' gives dentro true and niega true, so pasa is false.
    pasa = dentro != niega;
    return p + 1;
}

// True when what is left of the pattern can match an empty text: only "*" and runs.
bool resto_vacio(const char* p)
{
    // A "{...}" run may take nothing, so it only has to be closed; the answer for the byte '\0' is
    // not used.
    while (*p) {
        if (*p == '*') {
            ++p;
        } else if (*p == '{') {
            bool pasa = false;
            p = prueba_conjunto(p + 1, '}', '\0', pasa);
            if (!p)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Plain texts compare by their first bytes as signed characters, then by the sort order.
int compara_plano(const char* a, const char* b)
{
    // A nonzero sign here is what coincide_patron returns for a pattern without wildcards, so any
    // nonzero means no match.
    if (*a != *b)
        return static_cast<signed char>(*a) < static_cast<signed char>(*b) ? -1 : 1;
    return compara_texto(a, b, 0, -1);
}

// Position of the parenthesis that closes the one at p, or null.
const char* cierra_parentesis(const char* p)
{
    // p must point at the opening parenthesis; a backslash makes the next byte neither open nor
    // close, so "(a\)b)" closes at its last byte.
    int nivel = 0;
    for (; *p; ++p) {
        if (*p == '\\' && p[1]) {
            ++p;
        } else if (*p == '(') {
            ++nivel;
        } else if (*p == ')') {
            if (--nivel == 0)
                return p;
        }
    }
    return nullptr;
}

int evalua(const std::string& e, bool contiene, const char* texto);

} // namespace

int coincide_patron(const char* texto, const char* patron, bool contiene, const char** hasta)
{
    // Cleared first so every early return leaves it null.
    if (hasta)
        *hasta = nullptr;
    if (!texto)
        return contiene ? 1 : 0;
    if (!patron)
        patron = "";
    // The negation is recursive and does not pass `hasta` on, so `hasta` stays null for negated
    // patterns.
    if (*patron == '!')
        return coincide_patron(texto, patron + 1, contiene) == 0 ? 1 : 0;
    // Without wildcard bytes the pattern is plain text: a substring search with `contiene`,
    // otherwise an ordered comparison. A "!" anywhere sends the pattern down the walk below, where
    // a non-leading "!" matches itself.
    if (!std::strpbrk(patron, "*?![{")) {
        if (contiene)
            return std::strstr(texto, patron) ? 0 : 1;
        return compara_plano(texto, patron);
    }

    const char* p = patron;
    const char* t = texto;
    // Backtrack point: the pattern after the last "*" and the text where that attempt began.
    // `contiene` works as a "*" in front of the pattern.
    const char* retro_p = contiene ? p : nullptr;
    const char* retro_t = t;
    // Counts the stars met; only the part taken by the first one is reported through `h`.
    int estrellas = contiene ? 1 : 0;
    bool graba = contiene; // still recording where the first "*" ends
    const char* h = nullptr;
    // The first element after the "*" marks where the "*" ended.
    auto marca = [&](const char* en) {
        if (graba && p == retro_p)
            h = en;
    };
    for (;;) {
        if (*p == '*') {
            // A run of stars acts as one. Meeting a second star while still recording ends the
            // recording, because only the first star's part is reported.
            while (*p == '*') {
                if (++estrellas == 1) {
                    graba = true;
                } else if (graba) {
                    marca(t);
                    graba = false;
                }
                ++p;
            }
            // On a later mismatch the star takes one more byte of text, and the pattern restarts
            // here.
            retro_p = p;
            retro_t = t;
            continue;
        }
        bool falla = false;
        // Pattern used up: without `contiene` the text must be used up too, else a backtrack is
        // tried.
        if (!*p) {
            if (retro_p == p && !contiene)
                t += std::strlen(t); // a trailing "*" takes the rest
            if (contiene || !*t) {
                marca(t);
                break;
            }
            falla = true;
        } else if (!*t) {
            if (!resto_vacio(p))
                return 1;
            marca(t);
            break;
        } else if (*p == '[' || *p == '{') {
            const char cierre = *p == '[' ? ']' : '}';
            bool pasa = false;
            const char* tras = prueba_conjunto(p + 1, cierre, *t, pasa);
            if (!tras)
                return 1; // an unclosed set matches nothing
            if (cierre == ']' && !pasa) {
                falla = true;
            } else {
                marca(t);
                if (cierre == ']')
                    ++t;
                else
                    while (*t && pasa)
                        prueba_conjunto(p + 1, cierre, *++t, pasa);
                p = tras;
            }
        } else if (*p == '?' || *p == *t) {
            marca(t);
            ++p;
            ++t;
        } else {
            falla = true;
        }
        // No star seen, or the star's attempt already at the end of the text, leaves no other
        // split. Example: "a*c" on "abc" fails at 'b' against 'c', retries from "c" and matches,
        // so `hasta` points at "c" and the star took "b".
        if (falla) {
            if (!retro_p || !*retro_t)
                return 1;
            p = retro_p;
            t = ++retro_t;
        }
    }
    if (hasta)
        *hasta = h;
    return 0;
}

namespace
{

int evalua(const std::string& e, bool contiene, const char* texto)
{
    // An empty operand matches nothing.
    if (e.empty())
        return 1;
    // The scan skips a leading "!", so the "!" stays with the leftmost operand or with the whole
    // group.
    const size_t ini = e[0] == '!' ? 1 : 0;
    size_t pos_y = std::string::npos, pos_o = std::string::npos, pos_x = std::string::npos;
    // Finds the first xor, or and and outside parentheses; nested groups are jumped over whole.
    for (size_t k = ini; k < e.size(); ++k) {
        const char c = e[k];
        if (c == '(') {
            const char* fin = cierra_parentesis(e.c_str() + k);
            if (!fin)
                return 0; // unbalanced: the filter lets everything through
            k = static_cast<size_t>(fin - e.c_str());
        } else if (c == XOR_LOGICO && pos_x == std::string::npos) {
            pos_x = k;
        } else if (c == O_LOGICO && pos_o == std::string::npos) {
            pos_o = k;
        } else if (c == Y_LOGICO && pos_y == std::string::npos) {
            pos_y = k;
        }
    }
    // Xor binds loosest, then or, then and. Splitting at the first occurrence groups operators of
    // one kind to the right, so "a o b o c" is a or (b or c).
    const size_t corte =
        pos_x != std::string::npos ? pos_x : (pos_o != std::string::npos ? pos_o : pos_y);
    if (corte == std::string::npos) {
        // Only a group that spans the whole operand is unwrapped, and a "!" negates its result.
        // Anything else, such as "(a)b", is one pattern in which the parentheses are plain bytes.
        if (e[ini] == '(' && cierra_parentesis(e.c_str() + ini) == e.c_str() + e.size() - 1) {
            const int r = evalua(e.substr(ini + 1, e.size() - ini - 2), contiene, texto);
            return ini ? (r == 0 ? 1 : 0) : r;
        }
        return coincide_patron(texto, e.c_str(), contiene);
    }
    const char op = e[corte];
    // The left operand keeps any leading "!", which then negates just that operand, so "!a y b" is
    // (not a) and b.
    const int izq = evalua(e.substr(0, corte), contiene, texto);
    // Short-circuit: a failed left side settles an and, and a matched one settles an or.
    if (op == Y_LOGICO && izq != 0)
        return 1;
    if (op == O_LOGICO && izq == 0)
        return 0;
    const int der = evalua(e.substr(corte + 1), contiene, texto);
    // Xor matches when exactly one side matches.
    if (op == XOR_LOGICO)
        return (izq == 0) != (der == 0) ? 0 : 1;
    return der;
}

} // namespace

int evalua_patron(const char* texto, const char* expresion, bool contiene)
{
    // A null or empty expression matches nothing.
    if (!expresion || !*expresion)
        return 1;
    return evalua(expresion, contiene, texto);
}

int coincide_expresion(const char* texto, const char* expresion, bool contiene)
{
    // A null text answers 1 here, while coincide_patron answers `contiene` for it.
    if (!texto || !expresion)
        return 1;
    std::string e(expresion);
    // Tabs and line breaks count as blanks, so operator words may be split across lines.
    for (char& c : e)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    // Without a blank no operator word can occur, and the original expression is a single pattern.
    if (e.find(' ') == std::string::npos)
        return coincide_patron(texto, expresion, contiene);
    std::string r;
    // At each position the operator words are tried in table order, and a word that matches takes
    // its blanks with it. Every other blank is dropped, so "pre* o *sup*" becomes "pre*", the byte
    // 2 and "*sup*", and a blank inside a pattern does not survive.
    for (size_t k = 0; k < e.size();) {
        bool hecho = false;
        for (const Operador& op : OPERADORES) {
            const size_t l = std::strlen(op.palabra);
            if (e.compare(k, l, op.palabra) == 0) {
                r += op.codigo;
                k += l;
                hecho = true;
                break;
            }
        }
        if (!hecho) {
            if (e[k] != ' ')
                r += e[k];
            ++k;
        }
    }
    return evalua_patron(texto, r.c_str(), contiene);
}

const char* aplica_comodines(const char* de, const char* a, const char* nombre)
{
    // The whole name is checked first, so the walk below only has to split a known match.
    if (!de || !a || !nombre || coincide_patron(nombre, de, false) != 0)
        return nullptr;
    // What each "*" and each "?" of `de` took from the name, in order.
    std::vector<std::string> estrellas, preguntas;
    const char* p = de;
    const char* n = nombre;
    // Walks the name by the rules of coincide_patron, collecting what each "*" and "?" took.
    // Pattern left once the name ends takes nothing.
    while (*n) {
        if (!*p)
            return nullptr;
        // The rest of the pattern, from the last star of the run, is matched against the rest of
        // the name, and `hasta` says where this star stopped, null meaning the rest of the name.
        // Example: "*.txt" on "carta.txt" gives `hasta` at ".txt", so the star took "carta".
        if (*p == '*') {
            while (*p == '*')
                ++p;
            const char* hasta = nullptr;
            if (coincide_patron(n, p - 1, false, &hasta) != 0)
                return nullptr;
            const char* fin = hasta ? hasta : n + std::strlen(n);
            estrellas.emplace_back(n, fin);
            n = fin;
        } else if (*p == '?') {
            preguntas.emplace_back(1, *n++);
            ++p;
        } else if (*p == '[' || *p == '{') {
            const char cierre = *p == '[' ? ']' : '}';
            bool pasa = false;
            const char* tras = prueba_conjunto(p + 1, cierre, *n, pasa);
            if (!tras)
                return nullptr;
            if (cierre == ']') {
                if (!pasa)
                    return nullptr;
                ++n;
            } else {
                while (*n && pasa)
                    prueba_conjunto(p + 1, cierre, *++n, pasa);
            }
            p = tras;
        } else {
            if (*p != *n)
                return nullptr;
            ++p;
            ++n;
        }
    }
    std::string r;
    size_t ie = 0, ip = 0;
    // Example: `a` "*.bak" with a star that took "carta" gives "carta.bak". A "*" or "?" of `a`
    // beyond the ones collected adds nothing.
    for (const char* q = a; *q; ++q) {
        if (*q == '*')
            r += ie < estrellas.size() ? estrellas[ie++] : std::string();
        else if (*q == '?')
            r += ip < preguntas.size() ? preguntas[ip++] : std::string();
        else
            r += *q;
    }
    return texto_temporal(r.c_str());
}

char* patron_comun(char* patron, size_t tam, const char* nombre)
{
    // Nothing can be written into a null or zero-sized buffer.
    if (!patron || tam == 0)
        return patron;
    if (!nombre)
        nombre = "";
    // When the name and its "*" do not fit, the name is cut to tam - 1 bytes and gets no "*".
    if (!*patron) {
        const size_t l = std::strlen(nombre);
        if (l + 1 < tam) {
            std::memcpy(patron, nombre, l);
            patron[l] = '*';
            patron[l + 1] = '\0';
        } else {
            std::memcpy(patron, nombre, tam - 1);
            patron[tam - 1] = '\0';
        }
        return patron;
    }
    // Common prefix, stopping at the pattern's first "*", which already covers whatever follows.
    // Example: "carta*" and "casa" stop at 2 and give "ca*".
    size_t i = 0;
    while (patron[i] && patron[i] != '*' && patron[i] == nombre[i])
        ++i;
    // Both changes need room for the "*" and its terminator at i and i + 1; without that room the
    // pattern stays as it was.
    if (patron[i] && patron[i] != '*' && i + 1 < tam) {
        patron[i] = '*';
        patron[i + 1] = '\0';
    } else if (!patron[i] && nombre[i] && i + 1 < tam) {
        patron[i] = '*'; // the name goes on past the pattern
        patron[i + 1] = '\0';
    }
    return patron;
}
