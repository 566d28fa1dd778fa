/*
 * Rewrites script source before compilation, working on a rough token list rather than a parse
 * tree. trocea splits the text into names, numbers, strings, regular expressions and operators,
 * and marks line breaks. reescribe_guion pairs brackets, collects every distinct name not preceded
 * by "." into r.nombres, and queues edits: member names re-cased to the spelling in miembros, a
 * REESCRIBE_SIGUE call at the start of each catch block, and `x.m(args) = v` turned into
 * `x.m(args, REESCRIBE_PON(v))`. The edits are applied in one pass ordered by position.
 */
#include "framework/script/intern/reescribe.h"

#include <algorithm>
#include <set>

namespace
{
enum class Tipo { nombre, numero, cadena, regex, signo, fin };

struct Pieza {
    Tipo tipo;
    size_t ini, fin; // bytes [ini, fin) of the text
    // Set when a newline, including one inside a block comment, came after the previous piece; the
    // end-of-value scan below uses it.
    bool linea_antes; // a line end between the previous piece and this one
};

bool es_inicio_nombre(unsigned char c)
{
    // Bytes from 0x80 upward count as name characters, so multibyte UTF-8 identifiers stay one
    // piece.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c >= 0x80;
}
bool es_nombre(unsigned char c)
{
    return es_inicio_nombre(c) || (c >= '0' && c <= '9');
}

// Words after which a "/" opens a regular expression.
bool palabra_antes_de_regex(std::string_view w)
{
    static const char* const palabras[] = {"return", "typeof", "instanceof", "in", "of", "new",
                                           "delete", "void", "throw", "case", "do", "else"};
    return std::any_of(std::begin(palabras), std::end(palabras),
                       [&](const char* p) { return w == p; });
}

// Whitespace and comments make no pieces. The result always ends with a fin piece at n, which
// carries any line break seen after the last piece.
std::vector<Pieza> trocea(std::string_view t)
{
    std::vector<Pieza> piezas;
    size_t i = 0, n = t.size();
    bool linea = false;
    // A "/" opens a regex at the start, after an operator other than a lone ")" "]" "}", or after
    // a listed keyword; after other names, numbers, strings or regexes it is division. E.g. `a /
    // b` is division, while `return /x/` and `(/x/` open regexes.
    auto regex_posible = [&]() {
        if (piezas.empty())
            return true;
        const Pieza& p = piezas.back();
        if (p.tipo == Tipo::nombre)
            return palabra_antes_de_regex(t.substr(p.ini, p.fin - p.ini));
        if (p.tipo == Tipo::numero || p.tipo == Tipo::cadena || p.tipo == Tipo::regex)
            return false;
        char c = t[p.ini];
        return !(p.fin - p.ini == 1 && (c == ')' || c == ']' || c == '}'));
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == '\n') {
            linea = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && t[i + 1] == '/') {
            while (i < n && t[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && t[i + 1] == '*') {
            size_t f = t.find("*/", i + 2);
            size_t hasta = f == std::string_view::npos ? n : f + 2;
            if (t.substr(i, hasta - i).find('\n') != std::string_view::npos)
                linea = true;
            i = hasta;
            continue;
        }
        size_t ini = i;
        Tipo tipo;
        if (es_inicio_nombre(c)) {
            while (i < n && es_nombre(static_cast<unsigned char>(t[i])))
                ++i;
            tipo = Tipo::nombre;
        } else if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < n && t[i + 1] >= '0' && t[i + 1] <= '9')) {
            while (i < n && (es_nombre(static_cast<unsigned char>(t[i])) || t[i] == '.' ||
                             ((t[i] == '+' || t[i] == '-') && (t[i - 1] == 'e' || t[i - 1] == 'E'))))
                ++i;
            tipo = Tipo::numero;
        } else if (c == '"' || c == '\'') {
            ++i;
            // A string ends at its closing quote or at a line end, and a backslash skips the next
            // byte, so \" does not close it.
            while (i < n && t[i] != static_cast<char>(c) && t[i] != '\n') {
                if (t[i] == '\\' && i + 1 < n)
                    ++i;
                ++i;
            }
            if (i < n && t[i] == static_cast<char>(c))
                ++i;
            tipo = Tipo::cadena;
        } else if (c == '/' && regex_posible()) {
            ++i;
            // A "/" inside a [...] class does not close the regex; trailing flags join the piece.
            bool clase = false;
            while (i < n && t[i] != '\n') {
                if (t[i] == '\\' && i + 1 < n)
                    ++i;
                else if (t[i] == '[')
                    clase = true;
                else if (t[i] == ']')
                    clase = false;
                else if (t[i] == '/' && !clase)
                    break;
                ++i;
            }
            if (i < n && t[i] == '/')
                ++i;
            while (i < n && es_nombre(static_cast<unsigned char>(t[i])))
                ++i;
            tipo = Tipo::regex;
        } else {
            // Operators: the longest of the ones that matter here; others one by one.
            static const char* const largos[] = {">>>=", "===", "!==", ">>>", "<<=", ">>=",
                                                 "==", "!=", "<=", ">=", "&&", "||", "++",
                                                 "--", "+=", "-=", "*=", "/=", "%=", "&=",
                                                 "|=", "^=", "<<", ">>", "=>"};
            size_t largo = 1;
            for (const char* l : largos) {
                std::string_view lv(l);
                if (t.substr(i, lv.size()) == lv) {
                    largo = lv.size();
                    break;
                }
            }
            i += largo;
            tipo = Tipo::signo;
        }
        piezas.push_back({tipo, ini, i, linea});
        linea = false;
    }
    piezas.push_back({Tipo::fin, n, n, linea});
    return piezas;
}

struct Insercion {
    size_t pos;
    std::string texto;
    // The text goes in at pos, replacing borra bytes of the original.
    size_t borra = 0; // bytes removed at pos
};
} // namespace

Creescrito reescribe_guion(std::string_view t,
                           const std::unordered_map<std::string, std::string>* miembros)
{
    std::vector<Pieza> p = trocea(t);
    auto txt = [&](size_t k) { return t.substr(p[k].ini, p[k].fin - p[k].ini); };
    auto es = [&](size_t k, std::string_view s) {
        return k < p.size() && p[k].tipo == Tipo::signo && txt(k) == s;
    };
    std::vector<Insercion> cambios;
    std::set<std::string> vistos;
    Creescrito r;

    // Matching brackets.
    std::vector<size_t> pareja(p.size(), SIZE_MAX);
    std::vector<size_t> pila;
    for (size_t k = 0; k < p.size(); ++k) {
        if (es(k, "(") || es(k, "[") || es(k, "{"))
            pila.push_back(k);
        else if ((es(k, ")") || es(k, "]") || es(k, "}")) && !pila.empty()) {
            pareja[pila.back()] = k;
            pareja[k] = pila.back();
            pila.pop_back();
        }
    }

    // Stops before the fin piece, so k + 1 is always a valid index.
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        // Keywords are included; each name is recorded once, in first-seen order.
        if (p[k].tipo == Tipo::nombre && !(k > 0 && es(k - 1, "."))) {
            std::string nombre(txt(k));
            if (vistos.insert(nombre).second)
                r.nombres.push_back(nombre);
        } else if (p[k].tipo == Tipo::nombre && miembros) {
            std::string minus(txt(k));
            for (char& c : minus)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto it = miembros->find(minus);
            if (it != miembros->end() && it->second.size() == minus.size() && it->second != txt(k))
                cambios.push_back({p[k].ini, it->second, it->second.size()});
        }
        // catch (e) {  ->  catch (e) {__xjs_sigue();
        if (p[k].tipo == Tipo::nombre && txt(k) == "catch" && es(k + 1, "(") &&
            pareja[k + 1] != SIZE_MAX && es(pareja[k + 1] + 1, "{")) {
            cambios.push_back({p[pareja[k + 1] + 1].fin, std::string(REESCRIBE_SIGUE) + "();"});
        }
        // x.m(args) = v  ->  x.m(args, __xjs_pon(v))
        if (es(k, ")") && pareja[k] != SIZE_MAX && es(k + 1, "=")) {
            size_t abre = pareja[k];
            // With "(" as the first piece there is no callee, so nothing is rewritten.
            if (abre == 0)
                continue;
            size_t antes = abre - 1;
            // The "(" must follow a name, ")" or "]" to be a call; control keywords and `function`
            // rule out `if (a) = ...` and the like.
            bool llamada = p[antes].tipo == Tipo::nombre || es(antes, ")") || es(antes, "]");
            if (!llamada || (p[antes].tipo == Tipo::nombre &&
                             (txt(antes) == "if" || txt(antes) == "while" || txt(antes) == "for" ||
                              txt(antes) == "switch" || txt(antes) == "catch" ||
                              txt(antes) == "function" || txt(antes) == "with")))
                continue;
            // End of the value: at depth 0, a ";", "," or a closer, or a line end after a
            // piece that can end an expression.
            size_t j = k + 2;
            int hondo = 0;
            for (; j < p.size() && p[j].tipo != Tipo::fin; ++j) {
                // termina: the previous piece is not an operator, or is a lone closer. sigue: the
                // next piece is an operator other than an opener, "!", "++" or "--", which
                // continues the value across the break. E.g. `a` then a new line starting `+ b`
                // goes on, while `a` then a new line starting `foo()` stops.
                if (hondo == 0 && j > k + 2 && p[j].linea_antes) {
                    const Pieza& q = p[j - 1];
                    bool termina = q.tipo != Tipo::signo ||
                                   (q.fin - q.ini == 1 && (t[q.ini] == ')' || t[q.ini] == ']' ||
                                                           t[q.ini] == '}'));
                    bool sigue = p[j].tipo == Tipo::signo && !(es(j, "(") || es(j, "[") ||
                                                              es(j, "{") || es(j, "!") ||
                                                              es(j, "++") || es(j, "--"));
                    if (termina && !sigue)
                        break;
                }
                if (es(j, "(") || es(j, "[") || es(j, "{"))
                    ++hondo;
                else if (es(j, ")") || es(j, "]") || es(j, "}")) {
                    if (hondo == 0)
                        break;
                    --hondo;
                } else if (hondo == 0 && (es(j, ";") || es(j, ",")))
                    break;
            }
            // With no arguments ")" is simply removed: `o.m() = v` becomes `o.m( PON( v))`, where
            // PON stands for REESCRIBE_PON.
            bool sin_argumentos = abre + 1 == k;
            // Remove ")" and "=" (keeping what lies between), then close after the value.
            cambios.push_back({p[k].ini, sin_argumentos ? "" : ",", 1});
            cambios.push_back({p[k + 1].ini, std::string(REESCRIBE_PON) + "(", 1});
            // The "))" closes REESCRIBE_PON( and the original call, after the last piece of the
            // value.
            cambios.push_back({p[j - 1].fin, "))"});
        }
    }

    // Stable, so edits at the same position keep the order in which they were queued.
    std::stable_sort(cambios.begin(), cambios.end(),
                     [](const Insercion& a, const Insercion& b) { return a.pos < b.pos; });
    r.texto.reserve(t.size() + cambios.size() * 16);
    size_t desde = 0;
    for (const Insercion& c : cambios) {
        // An edit positioned inside bytes already removed by an earlier edit is dropped.
        if (c.pos < desde)
            continue;
        r.texto.append(t.substr(desde, c.pos - desde));
        r.texto += c.texto;
        desde = c.pos + c.borra;
    }
    r.texto.append(t.substr(desde));
    return r;
}
