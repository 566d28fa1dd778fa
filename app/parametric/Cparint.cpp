/*
 * Interprets FIEBDC parametric statement programs for one family. define normalises the program,
 * splits it into sections and statements, registers the parameters with the family, rewrites each
 * statement into the evaluator's notation (stored '%', brackets for indices, '~' for comparisons)
 * and marks the assignments that can be evaluated once as constants. calcula then loads the
 * choices as variables into the evaluator kept from define and runs the stored statements in
 * order, filling the family's results: decomposition lines, price, summary, text and
 * specification. traduce_js writes the same stored statements as a script program through the
 * translation helpers of the anonymous namespace.
 */
#include "app/parametric/Cparint.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/parametric/gespar.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/script/Cexpresion.h"

namespace
{

// The stored form of "%" outside quoted texts (the formula language's "%" is modulo).
constexpr char MICRO = static_cast<char>(0xB5);
// Line ends inside a section.
constexpr char SALTO_SECCION = 0x01;
// Letters of the family and the global parameters, in parameter order.
constexpr const char* LETRAS_FAMILIA = "ABCDFGHI";
// Global parameters get these letters, in the same order. The family letters above skip E, which
// calcula reads as the error flag %E.
constexpr const char* LETRAS_GLOBALES = "OPQRSTUV";
// Below this a quantity or the error flag counts as zero.
constexpr double CERO_PAR = 0.00001;

// The formula context of the interpreter: a one-character name that is not a variable is an
// option letter and evaluates to its option number.
class Cexp_par : public Cexpresion
{
public:
    // Only a one-character name that is not already a variable is claimed; a letter with an option
    // number is pushed as an integer (-1 if the push fails), anything else is left to other
    // resolvers.
    int variable_externa(const char* nombre) override
    {
        if (nombre && nombre[0] && !nombre[1] && busca_variable(nombre) == 0)
            if (const int32_t o = opcion_de_letra(nombre[0]))
                return apila_entero(o) ? -1 : 0;
        return EXP_NO_ES_MIO;
    }
};

// ASCII letters only; a digit after '%' or '$' makes no variable.
bool letra_par(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A variable reference is the stored '%' or '$' followed by a letter; i must leave room for that
// letter.
bool es_variable_en(const std::string& s, size_t i)
{
    return i + 1 < s.size() && (s[i] == MICRO || s[i] == '$') && letra_par(s[i + 1]);
}

std::string recorta_par(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.substr(a, b - a);
}

// Position of the closer of the bracket at i (same kind, nesting, quotes skipped), or npos.
size_t cierre_par(const std::string& s, size_t i)
{
    // Only brackets of the same kind nest, and quoted text is ignored, so in "(a[1)]" the ')'
    // closes. s[i] must be an opener; anything other than '(' or '[' is paired with '}'.
    const char abre = s[i];
    const char cierra = abre == '(' ? ')' : abre == '[' ? ']' : '}';
    int nivel = 0;
    bool comillas = false;
    for (size_t k = i; k < s.size(); ++k) {
        const char c = s[k];
        if (c == '"')
            comillas = !comillas;
        if (comillas)
            continue;
        if (c == abre)
            ++nivel;
        else if (c == cierra && --nivel == 0)
            return k;
    }
    return std::string::npos;
}

// First position of `que` outside quoted texts, or npos.
size_t busca_fuera(const std::string& s, const char* que)
{
    // A match inside a quoted text is skipped.
    bool comillas = false;
    const size_t n = std::strlen(que);
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '"')
            comillas = !comillas;
        else if (!comillas && s.compare(k, n, que) == 0)
            return k;
    }
    return std::string::npos;
}

// Statement notation of an internal text, for messages.
std::string notacion_par(const std::string& s)
{
    // Undoes the stored forms for messages: '%' back from its stored byte, braces and brackets to
    // parentheses, '|' to '@'; '~' is left as it is.
    std::string r = s;
    for (char& c : r) {
        if (c == MICRO)
            c = '%';
        else if (c == '{' || c == '[')
            c = '(';
        else if (c == '}' || c == ']')
            c = ')';
        else if (c == '|')
            c = '@';
    }
    return r;
}

int error_notacion()
{
    // Re-records the last error text in statement notation.
    const std::string t = notacion_par(ultimo_error);
    return error_pon(t.c_str());
}

// Rewriting of a statement, a quantity or a price (step 8 of the parse): "==" and a free "="
// become "~", "@" "|", a variable's parentheses its index brackets, or its dimension braces
// at the start of a statement.
int reescribe_par(const std::string& s, bool sentencia, std::string& salida)
{
    // In a statement starting with a variable, the '=' after it (and after any index in
    // parentheses) is the assignment and stays '='; other lone '=' become the comparison '~'.
    // Quoted texts are copied unchanged.
    size_t asigna = std::string::npos;
    if (sentencia && es_variable_en(s, 0)) {
        size_t k = 2;
        if (k < s.size() && s[k] == '(') {
            const size_t f = cierre_par(s, k);
            k = f == std::string::npos ? s.size() : f + 1;
        }
        if (k < s.size() && s[k] == '=' && (k + 1 >= s.size() || s[k + 1] != '='))
            asigna = k;
    }
    std::string r;
    bool comillas = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            comillas = !comillas;
            r += c;
            continue;
        }
        if (comillas) {
            r += c;
            continue;
        }
        const char sig = i + 1 < s.size() ? s[i + 1] : 0;
        const char ant = i ? s[i - 1] : 0;
        if (c == '=' && sig == '=') {
            r += '~';
            ++i;
        } else if (c == '@') {
            r += '|';
        } else if (c == '=') {
            // An '=' next to '<', '>' or '!' belongs to a relational operator and is kept.
            const bool junto = ant == '<' || ant == '>' || ant == '!' || sig == '<' || sig == '>';
            r += (i == asigna || junto) ? '=' : '~';
        } else if (es_variable_en(s, i) && i + 2 < s.size() && s[i + 2] == '(') {
            const size_t f = cierre_par(s, i + 2);
            if (f == std::string::npos)
                return error_mensaje("%s (%s)", LEN("Paréntesis sin cerrar"),
                                     notacion_par(s).c_str());
            std::string dentro;
            if (const int e = reescribe_par(s.substr(i + 3, f - i - 3), false, dentro))
                return e;
            const bool declara = sentencia && i == 0;
            r += s.substr(i, 2);
            r += declara ? '{' : '[';
            r += dentro;
            r += declara ? '}' : ']';
            i = f;
        } else {
            r += c;
        }
    }
    // Only the plain parentheses left are counted; a surplus of '(' is refused.
    int nivel = 0;
    comillas = false;
    for (char c : r) {
        if (c == '"')
            comillas = !comillas;
        else if (!comillas && c == '(')
            ++nivel;
        else if (!comillas && c == ')')
            --nivel;
    }
    if (nivel > 0)
        return error_mensaje("%s (%s)", LEN("Paréntesis sin cerrar"), notacion_par(s).c_str());
    salida = std::move(r);
    return 0;
}

// The variable a statement assigns ("µX" or "$X"), or empty.
std::string asignada_par(const std::string& s)
{
    // Works on rewritten statements, where only the assignment keeps '='; gives the two characters
    // of the target, "$X" from "$X{2}=...".
    if (!es_variable_en(s, 0))
        return {};
    size_t k = 2;
    if (k < s.size() && (s[k] == '{' || s[k] == '[')) {
        const size_t f = cierre_par(s, k);
        if (f == std::string::npos)
            return {};
        k = f + 1;
    }
    return k < s.size() && s[k] == '=' ? s.substr(0, 2) : std::string();
}

std::vector<std::string> parte_comas(const std::string& s);

// An array declaration whose constant dimensions ask for more elements than any family
// needs is refused before the evaluator reserves them (a program comes from outside).
constexpr double MAX_ELEMENTOS_PAR = 1 << 20;

// Only declarations "%X{...}" are checked. Each dimension is evaluated by a silent throwaway
// evaluator, and if any fails (reading a variable, say) the declaration passes unchecked.
// Non-positive dimensions count as 1, so "$X{1024,2048}" asks for 2097152 elements and is refused
// against 1048576.
int comprueba_dimensiones(const std::string& s)
{
    if (!es_variable_en(s, 0) || s.size() < 3 || s[2] != '{')
        return 0;
    const size_t f = cierre_par(s, 2);
    if (f == std::string::npos)
        return 0;
    double n = 1;
    {
        Cexp_par x;
        x.formato_numeros = EXP_PUNTO_COMA;
        Csilencio silencio;
        for (const std::string& d : parte_comas(s.substr(3, f - 3))) {
            int32_t v = 0;
            if (x.evalua_entero(d.c_str(), v) != 0)
                return 0;
            n *= v > 0 ? v : 1;
        }
    }
    if (n > MAX_ELEMENTOS_PAR)
        return error_mensaje("%s (%s)", LEN("Matriz demasiado grande"), notacion_par(s).c_str());
    return 0;
}

std::string numero_par(double x)
{
    return real_texto(x, -1);
}

// --- Translation helpers ---

// Items of a comma-separated list at the top level (quotes and brackets kept whole).
std::vector<std::string> parte_comas(const std::string& s)
{
    // Brackets of every kind share one depth; empty input gives one empty item, and a,(b,c),"d,e"
    // gives three items.
    std::vector<std::string> r;
    int nivel = 0;
    bool comillas = false;
    std::string cur;
    for (char c : s) {
        if (c == '"')
            comillas = !comillas;
        if (!comillas) {
            if (c == '(' || c == '[' || c == '{')
                ++nivel;
            else if (c == ')' || c == ']' || c == '}')
                --nivel;
            else if (c == ',' && nivel == 0) {
                r.push_back(cur);
                cur.clear();
                continue;
            }
        }
        cur += c;
    }
    r.push_back(cur);
    return r;
}

// Script string literal: backslash and quote escaped, CR dropped, LF written as \n and a section
// line end as \r\n.
std::string literal_js(const std::string& s)
{
    std::string r = "\"";
    for (char c : s) {
        switch (c) {
        case '\\':
            r += "\\\\";
            break;
        case '\r':
            break;
        case '\n':
            r += "\\n";
            break;
        case SALTO_SECCION:
            r += "\\r\\n";
            break;
        case '"':
            r += "\\\"";
            break;
        default:
            r += c;
        }
    }
    return r + "\"";
}

std::string expresion_js(const std::string& e);

// The formula language's product of a text and a condition ("texto"*(cond)) as a script
// conditional; anything else converted piece by piece.
std::string convierte_js(const std::string& e)
{
    // An escaped quote doesn't toggle; quoted texts are copied whole.
    std::string r;
    bool comillas = false;
    for (size_t i = 0; i < e.size(); ++i) {
        const char c = e[i];
        if (c == '"' && (i == 0 || e[i - 1] != '\\'))
            comillas = !comillas;
        if (comillas || c == '"') {
            r += c;
            continue;
        }
        // Below, the stored '%' is dropped so "%A" becomes the script variable A, '~' becomes
        // "==", '&' and '|' the logical operators, and "<>", "=<", "=>" their script forms.
        const char sig = i + 1 < e.size() ? e[i + 1] : 0;
        if (c == '[') {
            // Arrays of the statement language count from 1, script arrays from 0.
            const size_t f = cierre_par(e, i);
            // Each comma-separated index becomes its own 0-based subscript: [%A,2] gives
            // [(A)-1][(2)-1]; an unclosed bracket takes the rest of the text.
            const std::string dentro =
                e.substr(i + 1, (f == std::string::npos ? e.size() : f) - i - 1);
            r += '[';
            bool primero = true;
            for (const std::string& p : parte_comas(dentro)) {
                if (!primero)
                    r += "][";
                primero = false;
                r += "(" + expresion_js(p) + ")-1";
            }
            r += ']';
            i = f == std::string::npos ? e.size() : f;
        } else if (c == MICRO) {
        } else if (c == '~') {
            r += "==";
        } else if (c == '&') {
            r += " && ";
        } else if (c == '|') {
            r += " || ";
        } else if (c == '<' && sig == '>') {
            r += "!=";
            ++i;
        } else if (c == '=' && sig == '<') {
            r += "<=";
            ++i;
        } else if (c == '=' && sig == '>') {
            r += ">=";
            ++i;
        } else {
            r += c;
        }
    }
    return r;
}

std::string expresion_js(const std::string& e)
{
    // A top-level product of two factors, one a text: text*(condition).
    int nivel = 0;
    bool comillas = false;
    std::vector<size_t> productos;
    // Any other top-level operator, a unary minus included, sends the whole expression to
    // convierte_js.
    for (size_t i = 0; i < e.size(); ++i) {
        const char c = e[i];
        if (c == '"')
            comillas = !comillas;
        if (comillas)
            continue;
        if (c == '(' || c == '[')
            ++nivel;
        else if (c == ')' || c == ']')
            --nivel;
        else if (nivel == 0 && std::strchr("+-/~|&<>=", c))
            return convierte_js(e);
        else if (nivel == 0 && c == '*')
            productos.push_back(i);
    }
    // Exactly one top-level '*', a text (quote or '$') on one side only, ')' or '"' before it and
    // '(' or '"' after it: "m2"*(%A~1) becomes ((A==1)?"m2":"").
    if (productos.size() == 1) {
        const size_t k = productos[0];
        const std::string izq = e.substr(0, k), der = e.substr(k + 1);
        auto es_texto = [](const std::string& s) {
            return s.find('"') != std::string::npos || s.find('$') != std::string::npos;
        };
        if (!izq.empty() && !der.empty() && (izq.back() == ')' || izq.back() == '"') &&
            (der.front() == '(' || der.front() == '"') && (es_texto(izq) != es_texto(der))) {
            const std::string texto = es_texto(izq) ? izq : der;
            std::string cond = convierte_js(es_texto(izq) ? der : izq);
            if (cond.empty() || cond.front() != '(')
                cond = "(" + cond + ")";
            return "(" + cond + "?" + convierte_js(texto) + ":\"\")";
        }
    }
    return convierte_js(e);
}

// A text with variable references as a script text expression; "%X" is always the option
// letter (CC), as the interpreter writes it.
std::string texto_js(const std::string& t)
{
    // Literal runs become string literals, and "$$" or a doubled stored '%' give a literal '$' or
    // '%'. "$X" is the text variable, "%X" is CC(X), and an index in parentheses becomes a 0-based
    // subscript; pieces join with '+', so Tubo $A de %B gives "Tubo "+$A+" de "+CC(B).
    std::vector<std::string> piezas;
    std::string lit;
    auto vuelca = [&] {
        if (!lit.empty())
            piezas.push_back(literal_js(lit));
        lit.clear();
    };
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        const char sig = i + 1 < t.size() ? t[i + 1] : 0;
        if ((c == '$' || c == MICRO) && sig == c) {
            lit += c == '$' ? '$' : '%';
            ++i;
        } else if (es_variable_en(t, i)) {
            vuelca();
            std::string v = c == '$' ? std::string("$") + sig : std::string(1, sig);
            i += 1;
            if (i + 1 < t.size() && t[i + 1] == '(') {
                const size_t f = cierre_par(t, i + 1);
                // An unclosed parenthesis stays in the literal text.
                if (f != std::string::npos) {
                    v += "[(" + expresion_js(t.substr(i + 2, f - i - 2)) + ")-1]";
                    i = f;
                }
            }
            piezas.push_back(c == '$' ? v : "CC(" + v + ")");
        } else if (c == MICRO) {
            lit += '%';
        } else {
            lit += c;
        }
    }
    vuelca();
    // An empty text still gives a valid literal.
    if (piezas.empty())
        return "\"\"";
    std::string r;
    for (size_t k = 0; k < piezas.size(); ++k)
        r += (k ? "+" : "") + piezas[k];
    return r;
}

// Target of an assignment in script form, with the dimensions of a declaration.
std::string destino_js(const std::string& d, std::vector<int>& dimensiones)
{
    // With braces the dimensions come back as integers and the target is the bare name: "%X{2,3}"
    // gives X and {2,3}. Without them, brackets become 0-based subscripts.
    dimensiones.clear();
    const size_t a = d.find('{');
    if (a == std::string::npos)
        return convierte_js(d);
    const size_t f = d.find('}', a);
    for (const std::string& p :
         parte_comas(d.substr(a + 1, (f == std::string::npos ? d.size() : f) - a - 1)))
        dimensiones.push_back(std::atoi(p.c_str()));
    return convierte_js(d.substr(0, a));
}

std::string matriz_js(const std::vector<std::string>& valores, const std::vector<int>& dim,
                      size_t nivel, size_t& k)
{
    // Nested arrays filled in order, missing values as 0: dims {2,3} and six values give
    // [[v0,v1,v2],[v3,v4,v5]]. Nesting stops at the fourth level, where values are written
    // directly.
    std::string r = "[";
    const int n = nivel < dim.size() ? dim[nivel] : 0;
    for (int i = 0; i < n; ++i) {
        if (i)
            r += ",";
        if (nivel + 1 < dim.size() && nivel < 3)
            r += matriz_js(valores, dim, nivel + 1, k);
        else
            r += k < valores.size() ? expresion_js(valores[k++]) : "0";
    }
    return r + "]";
}

std::string valor_js(const std::string& valor, const std::vector<int>& dim)
{
    if (dim.empty())
        return expresion_js(valor);
    const std::vector<std::string> valores = parte_comas(valor);
    // A non-positive dimension makes the product 0, which never matches, since parte_comas always
    // returns at least one value.
    double n = 1;
    for (int d : dim)
        n *= d > 0 ? d : 0;
    if (n != static_cast<double>(valores.size())) {
        // Dimensions that do not match the values: the evaluator refuses such a declaration,
        // so the values are written as they stand rather than padded.
        std::string r = "[";
        for (size_t i = 0; i < valores.size(); ++i)
            r += (i ? "," : "") + expresion_js(valores[i]);
        return r + "]";
    }
    size_t k = 0;
    return matriz_js(valores, dim, 0, k);
}

} // namespace

Cparint::Cparint(Cparametrico& familia, bool estricto)
    : m_familia(familia), m_estricto(estricto), m_exp(std::make_unique<Cexp_par>())
{
}

Cparint::~Cparint() = default;

int Cparint::define(const std::string& programa)
{
    // Each define starts a new evaluator, so variables of an earlier program are gone; indices
    // count from 1 as in the statement language.
    m_sentencias.clear();
    m_tipos.clear();
    m_exp = std::make_unique<Cexp_par>();
    m_exp->formato_numeros = EXP_PUNTO_COMA;
    m_exp->indices_base1 = 1;
    m_exp->estricto = m_estricto ? 1 : 0;

    // Line ends as LF; ATOF$X and INT%X as calls; comments out; "%" stored as 0xB5.
    std::string t;
    t.reserve(programa.size());
    // Step 1: CR and CRLF become LF; outside strict mode "ATOF$X" becomes "ATOF($X)" and "INT%X"
    // becomes "INT(%X)", each needing a character after the prefix.
    for (size_t i = 0; i < programa.size(); ++i) {
        const char c = programa[i];
        if (c == '\r') {
            t += '\n';
            if (i + 1 < programa.size() && programa[i + 1] == '\n')
                ++i;
            continue;
        }
        if (!m_estricto && i + 5 < programa.size() && programa.compare(i, 5, "ATOF$") == 0) {
            t += "ATOF($";
            t += programa[i + 5];
            t += ')';
            i += 5;
            continue;
        }
        if (!m_estricto && i + 4 < programa.size() && programa.compare(i, 4, "INT%") == 0) {
            t += "INT(%";
            t += programa[i + 4];
            t += ')';
            i += 4;
            continue;
        }
        t += c;
    }
    std::vector<std::string> lineas;
    {
        size_t i = 0;
        // '<=' so a last line without LF is still read. A '#' cuts the rest of its line, quotes
        // included; tabs become blanks and blank lines drop out.
        while (i <= t.size()) {
            size_t f = t.find('\n', i);
            if (f == std::string::npos)
                f = t.size();
            std::string l = t.substr(i, f - i);
            if (const size_t h = l.find('#'); h != std::string::npos)
                l.resize(h);
            for (char& c : l)
                if (c == '\t')
                    c = ' ';
            l = recorta_par(l);
            if (!l.empty())
                lineas.push_back(l);
            i = f + 1;
        }
    }
    // Sections, quoted texts and joined lines.
    struct Cent {
        std::string texto;
        bool seccion;
    };
    std::vector<Cent> entradas;
    {
        std::string cur;
        bool en_seccion = false, comillas = false;
        for (const std::string& l : lineas) {
            // Inside a section, lines are joined with SALTO_SECCION until one ends with a
            // backslash.
            if (en_seccion) {
                cur += SALTO_SECCION;
                cur += l;
                if (l.back() == '\\') {
                    entradas.push_back({cur, true});
                    cur.clear();
                    en_seccion = false;
                }
                continue;
            }
            if (cur.empty() && l[0] == '\\') {
                cur = l;
                if (l.size() > 1 && l.back() == '\\') {
                    entradas.push_back({cur, true});
                    cur.clear();
                } else
                    en_seccion = true;
                continue;
            }
            cur += l;
            for (char c : l)
                if (c == '"')
                    comillas = !comillas;
            // A line continues the statement while a quote is open or it ends with an operator or
            // comma; the blank inserted goes later unless it lies inside quotes.
            if (comillas || std::strchr("<>=,+-/^@&*", l.back())) {
                cur += ' ';
                continue;
            }
            entradas.push_back({cur, false});
            cur.clear();
        }
        if (en_seccion)
            return error_mensaje("%s", LEN("Barras inclinadas a la izquierda sin cerrar"));
        if (comillas)
            return error_mensaje("%s", LEN("Comillas sin cerrar"));
        // A last statement still waiting for its continuation is kept.
        if (!recorta_par(cur).empty())
            entradas.push_back({cur, false});
    }
    // Blanks, "%" and the kinds of the entries.
    bool hay_precio = false, hay_descompuesto = false;
    // One flag per text-section kind, indexed by the SENT_ kind, so each of those sections may
    // appear once.
    bool vistos[9] = {};
    for (Cent& en : entradas) {
        std::string s;
        bool comillas = false;
        for (size_t i = 0; i < en.texto.size(); ++i) {
            const char c = en.texto[i];
            if (c == '"')
                comillas = !comillas;
            // Outside quotes '%' takes its stored form and, outside sections, blanks go.
            if (!comillas && c == '%') {
                s += MICRO;
                continue;
            }
            if (!en.seccion && !comillas && c == ' ')
                continue;
            s += c;
        }
        if (en.seccion) {
            // Blanks next to each "\" go.
            std::string r;
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] == ' ') {
                    size_t k = i;
                    while (k < s.size() && s[k] == ' ')
                        ++k;
                    const bool antes = k < s.size() && s[k] == '\\';
                    const bool despues = !r.empty() && r.back() == '\\';
                    if (antes || despues) {
                        i = k - 1;
                        continue;
                    }
                }
                r += s[i];
            }
            // The key runs from the first to the second backslash; resto is what follows.
            const size_t f = r.find('\\', 1);
            if (f == std::string::npos)
                return error_mensaje("%s", LEN("Separador '' sin cerrar"));
            std::string clave = r.substr(1, f - 1);
            std::string resto = r.substr(f + 1);
            const bool cerrado = !resto.empty() && resto.back() == '\\';
            auto texto_seccion = [&](const char* msg, int tipo) -> int {
                if (vistos[tipo])
                    return error_mensaje("%s", msg);
                vistos[tipo] = true;
                std::string x = resto;
                if (cerrado)
                    x.pop_back();
                // Strict mode wants comment, summary and text to end with a backslash and to hold
                // no other.
                if (m_estricto &&
                    (tipo == SENT_COMENTARIO || tipo == SENT_RESUMEN || tipo == SENT_TEXTO) &&
                    (!cerrado || x.find('\\') != std::string::npos))
                    return error_mensaje("%s: %s", LEN("MODO ESTRICTO"),
                                         tipo == SENT_COMENTARIO
                                             ? LEN("Final de comentario incorrecto")
                                         : tipo == SENT_RESUMEN ? LEN("Final de resumen incorrecto")
                                                                : LEN("Final de texto incorrecto"));
                // Comments keep their line ends as LF; summaries join lines with blanks and are
                // trimmed; text and specification keep SALTO_SECCION, which calcula writes as
                // CRLF.
                if (tipo == SENT_COMENTARIO)
                    for (char& c : x)
                        if (c == SALTO_SECCION)
                            c = '\n';
                if (tipo == SENT_RESUMEN) {
                    for (char& c : x)
                        if (c == SALTO_SECCION)
                            c = ' ';
                    x = recorta_par(x);
                }
                m_sentencias.push_back(x);
                m_tipos.push_back(tipo);
                return 0;
            };
            int e = 0;
            if (clave == "COMENTARIO" || clave == "C")
                e = texto_seccion(LEN("Comentario duplicado"), SENT_COMENTARIO);
            else if (clave == "RESUMEN" || clave == "R")
                e = texto_seccion(LEN("Resumen duplicado"), SENT_RESUMEN);
            else if (clave == "TEXTO" || clave == "T")
                e = texto_seccion(LEN("Texto duplicado"), SENT_TEXTO);
            else if (clave == "PLIEGO" || clave == "P")
                e = texto_seccion(LEN("Pliego duplicado"), SENT_PLIEGO);
            else if (clave == "CLAVES" || clave == "K")
                e = texto_seccion(LEN("Claves duplicado"), SENT_CLAVES);
            else if (clave == "COMERCIAL" || clave == "F")
                e = texto_seccion(LEN("Comercial duplicado"), SENT_COMERCIAL);
            else {
                // Any other key is a parameter label and its options are the trimmed pieces
                // between backslashes: "10\12\" gives 10 and 12, the closing backslash adding
                // none; an empty rest gives no options, which agrega_parametro refuses.
                for (char& c : clave)
                    if (c == SALTO_SECCION)
                        c = ' ';
                std::vector<std::string> opciones;
                size_t i = 0;
                while (i < resto.size()) {
                    size_t g = resto.find('\\', i);
                    if (g == std::string::npos)
                        g = resto.size();
                    std::string o = resto.substr(i, g - i);
                    for (char& c : o)
                        if (c == SALTO_SECCION)
                            c = ' ';
                    opciones.push_back(recorta_par(o));
                    i = g + 1;
                }
                // The interpreter caps parameters at its own limit before the family's general
                // one.
                if (m_familia.parametros() >= PAR_MAX_PARAMETROS_FIEBDC)
                    return error_mensaje("%s (%s: %d)", LEN("Demasiados parámetros en la familia"),
                                         recorta_par(clave).c_str(), PAR_MAX_PARAMETROS_FIEBDC);
                e = m_familia.agrega_parametro(recorta_par(clave), opciones);
            }
            if (e)
                return e;
            continue;
        }
        // A price "::expr" must start the entry, come once and exclude decompositions; only the
        // rewritten expression after "::" is stored.
        if (const size_t p = busca_fuera(s, "::"); p != std::string::npos) {
            if (p != 0)
                return error_mensaje("%s (%s)", LEN("Precio incorrecto"), notacion_par(s).c_str());
            if (hay_precio)
                return error_mensaje("%s", LEN("Precio duplicado"));
            if (hay_descompuesto)
                return error_mensaje("%s", LEN("Precio y descomposición a la vez"));
            hay_precio = true;
            std::string r;
            if (const int e = reescribe_par(s.substr(2), false, r))
                return e;
            m_sentencias.push_back(r);
            m_tipos.push_back(SENT_PRECIO);
        } else if (const size_t q = busca_fuera(s, ":"); q != std::string::npos) {
            if (hay_precio)
                return error_mensaje("%s", LEN("Precio y descomposición a la vez"));
            hay_descompuesto = true;
            std::string r;
            if (const int e = reescribe_par(s.substr(q + 1), false, r))
                return e;
            m_sentencias.push_back(s.substr(0, q + 1) + r);
            m_tipos.push_back(SENT_DESCOMPUESTO);
        } else {
            // Anything else is a statement, rewritten with its assignment recognised; a
            // declaration of constant size is checked against the element limit.
            std::string r;
            if (const int e = reescribe_par(s, true, r))
                return e;
            if (const int e = comprueba_dimensiones(r))
                return e;
            m_sentencias.push_back(r);
            m_tipos.push_back(SENT_SENTENCIA);
        }
    }
    // Default error text for $E, kept when the program sets none.
    if (m_exp->pon_texto("$E", "¿?") != 0)
        return -1;
    // Constants: assigned once, by a statement that reads no variable and evaluates now.
    std::string parametros;
    // Letters of the family's parameters; their variables are set at each calculation, so they are
    // never constants.
    for (int p = 0; p < m_familia.parametros() && p < PAR_MAX_PARAMETROS_FIEBDC; ++p)
        parametros += LETRAS_FAMILIA[p];
    // A statement becomes SENT_CONSTANTE when no other statement assigns its target, nothing after
    // the target reads a variable and it evaluates now without error; calcula skips it, as its
    // value stays in the evaluator.
    for (size_t i = 0; i < m_sentencias.size(); ++i) {
        if (m_tipos[i] != SENT_SENTENCIA)
            continue;
        const std::string v = asignada_par(m_sentencias[i]);
        if (v.empty() || parametros.find(v[1]) != std::string::npos)
            continue;
        int veces = 0;
        for (size_t k = 0; k < m_sentencias.size(); ++k)
            if (m_tipos[k] == SENT_SENTENCIA && asignada_par(m_sentencias[k]) == v)
                ++veces;
        if (veces != 1)
            continue;
        const std::string& s = m_sentencias[i];
        bool otra = false;
        bool comillas = false;
        for (size_t k = 2; k < s.size() && !otra; ++k) {
            if (s[k] == '"')
                comillas = !comillas;
            else if (!comillas && es_variable_en(s, k))
                otra = true;
        }
        if (otra)
            continue;
        // A failing trial stays silent and the statement stays a plain one.
        Csilencio silencio;
        m_exp->limpia_pila();
        if (m_exp->calcula(s.c_str()) == 0)
            m_tipos[i] = SENT_CONSTANTE;
    }
    m_exp->limpia_pila();
    return 0;
}

void Cparint::pon_variables()
{
    // For each parameter %X gets the option number (a deduced choice counts as its option) and $X
    // the option's label, or empty while unset.
    auto pon = [&](const Cparametrico& f, const char* letras) {
        for (int p = 0; p < f.parametros() && p < PAR_MAX_PARAMETROS_FIEBDC; ++p) {
            const int32_t e = std::abs(f.elecciones()[static_cast<size_t>(p)]);
            const char nom[3] = {MICRO, letras[p], 0};
            const char tex[3] = {'$', letras[p], 0};
            (void)m_exp->pon_entero(nom, e);
            (void)m_exp->pon_texto(tex,
                                   e >= 1 ? f.texto_opcion(f.indice_opcion(p, e - 1)).c_str() : "");
        }
    };
    // Global variables first, only when this family is not the global one and the global choices
    // are sized; then the family's own, skipped while its choices aren't prepared.
    if (m_familia.dueno() && !m_familia.es_global())
        if (const Cparametrico* g = m_familia.dueno()->global();
            g && g->elecciones().size() == static_cast<size_t>(g->parametros()))
            pon(*g, LETRAS_GLOBALES);
    if (m_familia.elecciones().size() == static_cast<size_t>(m_familia.parametros()))
        pon(m_familia, LETRAS_FAMILIA);
}

int Cparint::sustituye_variables(const std::string& texto, std::string& salida)
{
    std::string r;
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        const char sig = i + 1 < texto.size() ? texto[i + 1] : 0;
        // Doubled markers give a literal '$' or '%'; a lone stored '%' is written as '%'.
        if ((c == '$' || c == MICRO) && sig == c) {
            r += c == '$' ? '$' : '%';
            ++i;
            continue;
        }
        if (!es_variable_en(texto, i)) {
            r += c == MICRO ? '%' : c;
            continue;
        }
        std::string expr = texto.substr(i, 2);
        i += 1;
        // An index in parentheses becomes brackets here, since section texts were not rewritten.
        if (i + 1 < texto.size() && texto[i + 1] == '(') {
            const size_t f = cierre_par(texto, i + 1);
            if (f == std::string::npos)
                return error_mensaje("%s (%s)", LEN("Paréntesis sin cerrar"),
                                     notacion_par(texto).c_str());
            expr += "[" + texto.substr(i + 2, f - i - 2) + "]";
            i = f;
        }
        m_exp->limpia_pila();
        if (c == '$') {
            Clis v{1};
            if (m_exp->evalua_texto(expr.c_str(), v) != 0)
                return -1;
            r += v.texto();
        } else {
            double x = 0;
            if (m_exp->evalua_doble(expr.c_str(), x) != 0)
                return -1;
            // A number becomes the letter of its rounded absolute value, 2.6 the letter of option
            // 3; above 1e9, or with no letter as for 0, '*' is written.
            const double ax = std::fabs(x);
            const int32_t n = ax > 1e9 ? 0 : static_cast<int32_t>(std::floor(ax + 0.5));
            const char l = letra_de_opcion(n);
            r += l ? l : '*';
        }
    }
    salida = std::move(r);
    return 0;
}

// Errors get the statement appended to the message; modo is not used.
int Cparint::evalua_sentencia(const std::string& s, int modo)
{
    (void)modo;
    m_exp->limpia_pila();
    if (m_exp->calcula(s.c_str()) != 0) {
        const std::string e = ultimo_error;
        (void)error_mensaje("%s\n(%s)", e.c_str(), s.c_str());
        return -1;
    }
    return 0;
}

int Cparint::calcula(int modo)
{
    Cresultado_par& res = m_familia.resultado();
    // The code set by the family, or a trial code, survives the reset of the results; without one
    // it is derived.
    const std::string codigo = res.codigo.empty() ? m_familia.codigo_derivado() : res.codigo;
    res = {};
    const char ERR[3] = {MICRO, 'E', 0};
    (void)m_exp->pon_entero(ERR, 0);
    // %E starts at 0 on every run; then the choices are loaded as variables.
    pon_variables();
    res.codigo = codigo;
    int estado = 0;
    // Statements run in program order, each reading variables left by earlier ones and the
    // constants kept since define.
    for (size_t i = 0; i < m_sentencias.size() && estado == 0; ++i) {
        const std::string& s = m_sentencias[i];
        switch (m_tipos[i]) {
        case SENT_SENTENCIA: {
            if (evalua_sentencia(s, modo) != 0)
                return error_notacion();
            // Strict mode: after the statement a '$' target must hold a text and a '%' target a
            // number.
            if (m_estricto) {
                const std::string v = asignada_par(s);
                if (!v.empty()) {
                    const int t = m_exp->tipo_variable(v.c_str());
                    const bool bien = v[0] == '$' ? t == 's' : (t == 'i' || t == 'd');
                    if (!bien) {
                        (void)error_mensaje("%s: %s (%s)\n(%s)", LEN("MODO ESTRICTO"),
                                            t < 0 ? LEN("Variable no encontrada")
                                                  : LEN("Variable de tipo incorrecto"),
                                            v.c_str(), s.c_str());
                        return error_notacion();
                    }
                }
            }
            // Only a statement mentioning %E can raise it; a nonzero %E marks the combination not
            // valid, clears the price and records $E as the error.
            if (s.find(ERR) != std::string::npos) {
                double e = 0;
                if (m_exp->lee_doble(ERR, e) == 0 && std::fabs(e) >= CERO_PAR) {
                    Clis t{1};
                    (void)m_exp->lee_texto("$E", t);
                    res.precio.clear();
                    error_pon(t.texto());
                    return PAR_NO_VALIDA;
                }
            }
            break;
        }
        case SENT_DESCOMPUESTO: {
            const size_t dp = s.find(':');
            const std::string cant = s.substr(dp + 1);
            double q = 0;
            m_exp->limpia_pila();
            if (m_exp->evalua_doble(cant.c_str(), q) != 0) {
                const std::string e = ultimo_error;
                (void)error_mensaje("%s\n%s", e.c_str(), s.c_str());
                return error_notacion();
            }
            // A zero quantity drops the line.
            if (std::fabs(q) < CERO_PAR)
                break;
            std::string cod;
            if (sustituye_variables(s.substr(0, dp), cod) != 0) {
                const std::string e = ultimo_error;
                (void)error_mensaje("%s\n%s", e.c_str(), s.c_str());
                return error_notacion();
            }
            if (cod.empty()) {
                (void)error_mensaje("%s (%s)\n%s", LEN("Descompuesto incorrecto"), "NULO",
                                    s.c_str());
                return error_notacion();
            }
            // The code "%" is a percentage, and above 1 it is taken as hundredths: 5 becomes 0.05,
            // 0.05 stays.
            if (cod == "%" && q > 1 + CERO_PAR)
                q /= 100;
            // Lines "code|quantity" joined by LF, the form valora splits.
            if (!res.precio.empty())
                res.precio += '\n';
            res.precio += cod + "|" + numero_par(q);
            break;
        }
        case SENT_PRECIO: {
            // The stored price holds just the expression.
            const std::string p = s.substr(0, s.find(':'));
            double x = 0;
            m_exp->limpia_pila();
            if (m_exp->evalua_doble(p.c_str(), x) != 0) {
                const std::string e = ultimo_error;
                (void)error_mensaje("%s\n%s", e.c_str(), s.c_str());
                return error_notacion();
            }
            res.precio = numero_par(x);
            break;
        }
        case SENT_RESUMEN: {
            // The summary is built in validation mode too, so an empty one is reported there as
            // well.
            std::string t;
            if (sustituye_variables(s, t) != 0) {
                const std::string e = ultimo_error;
                (void)error_mensaje("%s (%s)\n%s", LEN("Resumen sustitución"), codigo.c_str(),
                                    e.c_str());
                (void)error_notacion();
                return PAR_ERROR_TEXTO;
            }
            if (t.empty()) {
                (void)error_mensaje("%s (%s)", LEN("Resumen nulo"), codigo.c_str());
                return PAR_RESUMEN_NULO;
            }
            res.resumen = t;
            break;
        }
        case SENT_TEXTO:
        case SENT_PLIEGO: {
            // Text and specification are skipped while validating (modo nonzero).
            if (modo != 0)
                break;
            std::string t;
            if (sustituye_variables(s, t) != 0) {
                const std::string e = ultimo_error;
                (void)error_mensaje("%s (%s)\n%s",
                                    m_tipos[i] == SENT_TEXTO ? LEN("Texto sustitución")
                                                             : LEN("Pliego sustitución"),
                                    codigo.c_str(), e.c_str());
                (void)error_notacion();
                return PAR_ERROR_TEXTO;
            }
            std::string u;
            // Section line ends become CRLF.
            for (char c : t) {
                if (c == SALTO_SECCION)
                    u += "\r\n";
                else
                    u += c;
            }
            (m_tipos[i] == SENT_TEXTO ? res.texto : res.pliego) = u;
            break;
        }
        default:
            break;
        }
    }
    return estado;
}

std::string Cparint::variable(const char* nombre)
{
    Clis t{1};
    // Empty for a null name, an unknown variable or one lee_texto can't read.
    if (!nombre || m_exp->busca_variable(nombre) == 0 || m_exp->lee_texto(nombre, t) != 0)
        return {};
    return t.texto();
}

int Cparint::traduce_js(std::string& salida, Clistex* log) const
{
    // Script header, then the parameters as an array of [label, options...] rows.
    std::string r = "js\r\nvar par= [\r\n";
    for (int p = 0; p < m_familia.parametros(); ++p) {
        r += "\t[" + literal_js(m_familia.etiqueta(p));
        for (int o = 0; o < m_familia.opciones(p); ++o)
            r += "," + literal_js(m_familia.texto_opcion(m_familia.indice_opcion(p, o)));
        r += "]";
        r += p + 1 < m_familia.parametros() ? ",\r\n" : "\r\n";
    }
    r += "]\r\n";
    std::string error_js = literal_js("¿?");
    const std::string ERR = std::string(1, MICRO) + "E";
    std::vector<int> dim;
    // When logging, a %-variable of a family or global letter compared with a number from 1 to 26
    // is reported in statement notation.
    auto comprueba = [&](const std::string& e) {
        // A parameter compared with a number: the option letters are the safe form.
        if (!log)
            return;
        for (size_t k = 0; k + 3 < e.size(); ++k)
            if (e[k] == MICRO && std::strchr("ABCDFGHIOPQRSTUV", e[k + 1]) && e[k + 2] == '~' &&
                e[k + 3] >= '0' && e[k + 3] <= '9') {
                const int n = std::atoi(e.c_str() + k + 3);
                if (n >= 1 && n <= 26)
                    log->agrega_formato(" *CONVERSIÓN NO SEGURA (%s)\n", notacion_par(e).c_str());
            }
    };
    // Constants come first as var declarations; an assignment of $E only sets the error text used
    // by later checks.
    for (size_t i = 0; i < m_sentencias.size(); ++i) {
        if (m_tipos[i] != SENT_CONSTANTE)
            continue;
        const std::string& s = m_sentencias[i];
        const size_t eq = s.find('=');
        const std::string d = s.substr(0, eq), v = s.substr(eq + 1);
        comprueba(v);
        if (d == "$E") {
            error_js = expresion_js(v);
            continue;
        }
        const std::string t = destino_js(d, dim);
        r += "var " + t + "=" + valor_js(v, dim) + "\r\n";
    }
    std::string cuerpo;
    size_t tras_error = std::string::npos;
    // Body in program order; statements without an assignment are dropped. Assigning %E becomes
    // E=... and a return of the error text current at that point, so a later $E assignment leaves
    // earlier checks unchanged; tras_error marks the point after the last such check.
    for (size_t i = 0; i < m_sentencias.size(); ++i) {
        const std::string& s = m_sentencias[i];
        switch (m_tipos[i]) {
        case SENT_SENTENCIA: {
            const std::string v = asignada_par(s);
            if (v.empty())
                break;
            const size_t eq = s.find('=');
            const std::string d = s.substr(0, eq), valor = s.substr(eq + 1);
            comprueba(valor);
            if (d == "$E") {
                error_js = expresion_js(valor);
            } else if (d == ERR) {
                cuerpo += "\tE=" + expresion_js(valor) + ";\r\n";
                cuerpo += "\tif (E) return " + error_js + ";\r\n";
                tras_error = cuerpo.size();
            } else {
                const std::string t = destino_js(d, dim);
                cuerpo += "\t" + t + "=" + valor_js(valor, dim) + ";\r\n";
            }
            break;
        }
        case SENT_DESCOMPUESTO: {
            const size_t dp = s.find(':');
            const std::string cod = s.substr(0, dp), cant = s.substr(dp + 1);
            comprueba(cant);
            std::string q = expresion_js(cant);
            if (texto_js(cod) == "\"%\"")
                // The interpreter's rule: a percentage above 1 is a number of hundredths.
                q = "bdc_porcentaje(" + q + ")";
            cuerpo += "\tdescompuesto (" + texto_js(cod) + ",\t" + q + ");\r\n";
            break;
        }
        case SENT_PRECIO:
            cuerpo += "\tpre = " + expresion_js(s.substr(0, s.find(':'))) + ";\r\n";
            break;
        case SENT_RESUMEN:
            cuerpo += "\tres = " + texto_js(s) + ";\r\n";
            break;
        case SENT_TEXTO:
            cuerpo += "\ttex = " + texto_js(s) + ";\r\n";
            break;
        case SENT_PLIEGO:
            cuerpo += "\tpli = " + texto_js(s) + ";\r\n";
            break;
        default:
            break;
        }
    }
    // In validation mode the script's calcula returns right after the last error check, or at once
    // when there is none, so the rest of the body is not run.
    const std::string valida = "\tif (valida) return;\r\n";
    if (tras_error == std::string::npos)
        cuerpo.insert(0, valida);
    else
        cuerpo.insert(tras_error, valida);
    // The body starts with E=0, as calcula resets %E.
    r += "function calcula (valida)\r\n{\r\n\tE=0;\r\n" + cuerpo + "}\r\n";
    salida = std::move(r);
    return 0;
}

// Empty and 0 unless the family's engine kind is the interpreter; that kind is what allows the
// cast.
int traduce_familia_js(const Cparametrico& familia, std::string& salida)
{
    salida.clear();
    if (familia.tipo_motor() != MOTOR_FIEBDC || !familia.motor())
        return 0;
    return static_cast<const Cparint*>(familia.motor())->traduce_js(salida, nullptr);
}
