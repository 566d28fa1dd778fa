/*
 * Rewrites one Jet statement by splitting it into tokens that keep what was written (`s`) and what
 * it means (`v`), then running passes that change `s` in place or queue text in `m_antes` before a
 * token. The constructor records each token's parenthesis depth, which keeps each edit inside its
 * own SELECT, UPDATE or function call. `traduce` runs `textos`, `actualizaciones`, `funciones` and
 * `primeros`, stopping at the first failure with its reason, then `comparaciones_nulas` and
 * `semejanzas`, and joins every queued text with its token. Whitespace and comments survive as
 * blank tokens, so the output keeps the statement's layout.
 */
#include "app/db/intern/jet.h"

#include <cstdint>
#include <vector>

#include "app/db/dialsql.h"
#include "platform/ado/textosql.h"

namespace
{

// `blanco` covers whitespace and comments together; `nombre` is a bracketed or backquoted name,
// `fecha` a #...# literal.
enum class TipoJet { blanco, palabra, numero, texto, nombre, fecha, signo };

// Passes clear or replace `s` but keep `v`, so a later pass can still test the original word after
// an earlier one hid it.
struct FichaJet {
    TipoJet tipo;
    std::string s; // as written; what is emitted (edits change it)
    std::string v; // content of texts, quoted names and dates; the word or sign itself
};

// Letters, '_' and any byte from 0x80 start a word; digits and '$' may only follow, so "x1$" is
// one word while "1x" is the number 1 then the word x.
bool de_palabra_jet(char c, bool primera)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || u >= 0x80 ||
           (!primera && ((c >= '0' && c <= '9') || c == '$'));
}

bool es_digito_jet(char c)
{
    return c >= '0' && c <= '9';
}

// Splits a statement into words; false with `motivo` for an open quote.
bool trocea_jet(std::string_view sql, std::vector<FichaJet>& r, std::string& motivo)
{
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const size_t ini = i;
        if (static_cast<unsigned char>(c) <= ' ' || sql.substr(i, 2) == "--" ||
            sql.substr(i, 2) == "/*") {
            while (i < sql.size()) {
                if (static_cast<unsigned char>(sql[i]) <= ' ') {
                    ++i;
                } else if (sql.substr(i, 2) == "--") {
                    while (i < sql.size() && sql[i] != '\n')
                        ++i;
                } else if (sql.substr(i, 2) == "/*") {
                    const size_t f = sql.find("*/", i + 2);
                    i = f == std::string_view::npos ? sql.size() : f + 2;
                } else {
                    break;
                }
            }
            r.push_back({TipoJet::blanco, std::string(sql.substr(ini, i - ini)), {}});
        } else if (c == '\'' || c == '"' || c == '[' || c == '`' || c == '#') {
            // '[' closes with ']'; every other quote closes with itself, '#' being the date
            // delimiter.
            const char cierre = c == '[' ? ']' : c;
            std::string v;
            size_t k = i + 1;
            for (; k < sql.size(); ++k) {
                if (sql[k] == cierre) {
                    // Only texts read a doubled quote as one quote inside them: 'it''s' gives `v`
                    // "it's"; names and dates end at their first closing character.
                    if ((c == '\'' || c == '"') && k + 1 < sql.size() && sql[k + 1] == cierre) {
                        v += cierre; // doubled: part of the text
                        ++k;
                        continue;
                    }
                    break;
                }
                v += sql[k];
            }
            // The loop ran off the end without finding the closer, so the whole statement is
            // refused.
            if (k >= sql.size()) {
                motivo = std::string("Falta el cierre ") + cierre + " en la sentencia";
                return false;
            }
            i = k + 1;
            const TipoJet t = (c == '\'' || c == '"') ? TipoJet::texto
                              : c == '#'              ? TipoJet::fecha
                                                      : TipoJet::nombre;
            r.push_back({t, std::string(sql.substr(ini, i - ini)), std::move(v)});
        } else if (de_palabra_jet(c, true)) {
            while (i < sql.size() && de_palabra_jet(sql[i], false))
                ++i;
            r.push_back({TipoJet::palabra, std::string(sql.substr(ini, i - ini)),
                         std::string(sql.substr(ini, i - ini))});
        } else if (es_digito_jet(c) ||
                   (c == '.' && i + 1 < sql.size() && es_digito_jet(sql[i + 1]))) {
            while (i < sql.size() && (es_digito_jet(sql[i]) || sql[i] == '.'))
                ++i;
            // The exponent is taken only when a digit follows the optional sign: "1e5" is one
            // number, while in "1e" the number stops at 1 and "e" starts a word.
            if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
                size_t k = i + 1;
                if (k < sql.size() && (sql[k] == '+' || sql[k] == '-'))
                    ++k;
                if (k < sql.size() && es_digito_jet(sql[k])) {
                    i = k;
                    while (i < sql.size() && es_digito_jet(sql[i]))
                        ++i;
                }
            }
            r.push_back({TipoJet::numero, std::string(sql.substr(ini, i - ini)),
                         std::string(sql.substr(ini, i - ini))});
        } else {
            // Two-character operators are matched first; any other character, including '(' ')'
            // ',' ';' '&' '*', becomes a one-character sign.
            static constexpr std::string_view DOBLES[] = {"<>", "<=", ">=", "!=", "||"};
            size_t n = 1;
            for (std::string_view d : DOBLES)
                if (sql.substr(i, 2) == d)
                    n = 2;
            i += n;
            r.push_back(
                {TipoJet::signo, std::string(sql.substr(ini, n)), std::string(sql.substr(ini, n))});
        }
    }
    return true;
}

// Doubles each quote inside the value: a'b quoted with ' gives 'a''b'.
std::string entre_comillas_jet(std::string_view v, char comilla)
{
    std::string r(1, comilla);
    for (char c : v) {
        r += c;
        if (c == comilla)
            r += comilla;
    }
    r += comilla;
    return r;
}

// A Jet date literal's content as a date and time: y/m/d or m/d/y (2-digit years from 30
// are 19xx), '-' or '.' also separating, an optional time h:m[:s] with AM or PM.
bool lee_fecha_jet(std::string_view texto, Cfecha_sql& f)
{
    // Space-separated parts are at most three: a date, a time and AM or PM. "1/2/03 3:04 PM" gives
    // month 1, day 2, year 2003 and 15:04:00.
    std::string s(ado::recorta(texto));
    std::vector<std::string> partes;
    std::string actual;
    for (char c : s) {
        if (c == ' ') {
            if (!actual.empty())
                partes.push_back(std::move(actual));
            actual.clear();
        } else {
            actual += c;
        }
    }
    if (!actual.empty())
        partes.push_back(actual);
    if (partes.empty() || partes.size() > 3)
        return false;
    // Every piece must be 1 to 4 digits, so "1//2" or "12345" fails and `std::stoi` below cannot
    // overflow.
    const auto numeros = [](const std::string& t, const std::string& seps,
                            std::vector<std::string>& n) {
        n.clear();
        std::string x;
        for (char c : t) {
            if (seps.find(c) != std::string::npos) {
                n.push_back(x);
                x.clear();
            } else if (es_digito_jet(c)) {
                x += c;
            } else {
                return false;
            }
        }
        n.push_back(x);
        for (const std::string& k : n)
            if (k.empty() || k.size() > 4)
                return false;
        return true;
    };
    // Reset first so a text holding only a time leaves the date fields at their defaults.
    f = Cfecha_sql();
    size_t p = 0;
    std::vector<std::string> n;
    // A first part without ':' is the date; otherwise the whole text is read as a time.
    if (partes[0].find(':') == std::string::npos) {
        if (!numeros(partes[0], "/-.", n) || n.size() != 3)
            return false;
        const int a = std::stoi(n[0]), b = std::stoi(n[1]), c = std::stoi(n[2]);
        // Year first when the first piece has four digits or exceeds 31; otherwise month, day,
        // year.
        if (n[0].size() == 4 || a > 31) {
            f.anio = a;
            f.mes = b;
            f.dia = c;
        } else {
            f.mes = a;
            f.dia = b;
            // A two-digit year below 30 is 20xx, from 30 it is 19xx: 29 gives 2029, 30 gives 1930.
            f.anio = n[2].size() <= 2 ? (c < 30 ? 2000 + c : 1900 + c) : c;
        }
        // The table allows the 29th of February; the leap-year test then rejects it in other
        // years. Years must be 100 to 9999.
        static constexpr int DIAS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool bisiesto = (f.anio % 4 == 0 && f.anio % 100 != 0) || f.anio % 400 == 0;
        if (f.anio < 100 || f.anio > 9999 || f.mes < 1 || f.mes > 12 || f.dia < 1 ||
            f.dia > DIAS[f.mes - 1] || (f.mes == 2 && f.dia == 29 && !bisiesto))
            return false;
        // `p` counts the parts consumed; the final check requires every part to be used.
        p = 1;
    }
    if (p < partes.size()) {
        if (!numeros(partes[p], ":", n) || n.size() < 2 || n.size() > 3)
            return false;
        f.hora = std::stoi(n[0]);
        f.minuto = std::stoi(n[1]);
        f.segundo = n.size() == 3 ? std::stoi(n[2]) : 0;
        ++p;
        if (p < partes.size()) {
            const bool pm = ado::igual_sin_caso(partes[p], "PM");
            if (!pm && !ado::igual_sin_caso(partes[p], "AM"))
                return false;
            if (f.hora < 1 || f.hora > 12)
                return false;
            // 12-hour clock: 12 AM gives 0, 12 PM gives 12, 3 PM gives 15.
            f.hora = f.hora % 12 + (pm ? 12 : 0);
            ++p;
        }
        if (f.hora > 23 || f.minuto > 59 || f.segundo > 59)
            return false;
    }
    return p == partes.size();
}

// A Jet pattern as an anchored POSIX regular expression.
std::string patron_regex(std::string_view p)
{
    // '*' and '%' become ".*", '?' and '_' become '.', '#' becomes a digit class, so "a*#" gives
    // "^a.*[0-9]$".
    std::string r = "^";
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '*' || c == '%') {
            r += ".*";
        } else if (c == '?' || c == '_') {
            r += '.';
        } else if (c == '#') {
            r += "[0-9]";
        } else if (c == '[' && p.find(']', i + 2) != std::string_view::npos) {
            size_t k = i + 1;
            r += '[';
            // A leading '!' negates the set: "[!a-c]" gives "[^a-c]". A ']' right after '[' or
            // "[!" is a member, escaped.
            if (p[k] == '!') {
                r += '^';
                ++k;
            }
            const size_t inicio = k;
            for (; k < p.size() && (p[k] != ']' || k == inicio); ++k) {
                if (p[k] == '\\' || p[k] == ']' || p[k] == '[' || p[k] == '^')
                    r += '\\';
                r += p[k];
            }
            r += ']';
            i = k;
        } else {
            // Other regular-expression metacharacters are escaped to match themselves: "a.b" gives
            // "^a\.b$".
            if (std::string_view(".^$+(){}|\\[]").find(c) != std::string_view::npos)
                r += '\\';
            r += c;
        }
    }
    return r + "$";
}

class TraductorJet
{
public:
    // `m_antes` has one slot more than the tokens so text can be queued after the last one.
    TraductorJet(std::vector<FichaJet> f, const Cdialecto& d)
        : m_f(std::move(f)), m_d(d), m_antes(m_f.size() + 1)
    {
        // A ')' is lowered before it is recorded and a '(' raised after, so both parentheses share
        // the outer depth: "f(a)" gives depths 0, 0, 1, 0.
        int nivel = 0;
        for (const FichaJet& x : m_f) {
            if (x.tipo == TipoJet::signo && x.v == ")")
                --nivel;
            m_prof.push_back(nivel);
            if (x.tipo == TipoJet::signo && x.v == "(")
                ++nivel;
        }
    }

    int traduce(std::string& salida, std::string& motivo);

private:
    size_t n() const { return m_f.size(); }
    // Returns n() past the end; `es` and `signo` are false for n(), so chained `sig` calls never
    // index out of range.
    size_t sig(size_t i) const
    {
        ++i;
        while (i < n() && m_f[i].tipo == TipoJet::blanco)
            ++i;
        return i;
    }
    // Returns n() rather than 0 when nothing precedes, since 0 is a valid token.
    size_t ant(size_t i) const
    {
        while (i > 0) {
            --i;
            if (m_f[i].tipo != TipoJet::blanco)
                return i;
        }
        return n();
    }
    bool es(size_t i, std::string_view palabra) const
    {
        return i < n() && m_f[i].tipo == TipoJet::palabra && ado::igual_sin_caso(m_f[i].v, palabra);
    }
    bool signo(size_t i, std::string_view s) const
    {
        return i < n() && m_f[i].tipo == TipoJet::signo && m_f[i].v == s;
    }
    /// Drops a token and the blank after it.
    void quita(size_t i)
    {
        m_f[i].s.clear();
        if (i + 1 < n() && m_f[i + 1].tipo == TipoJet::blanco)
            m_f[i + 1].s.clear();
    }
    /// The first token after `i` at depth below `prof`, or the end (before a final ';').
    size_t fin_de_ambito(size_t i, int prof) const
    {
        for (size_t k = i + 1; k < n(); ++k)
            if (m_prof[k] < prof)
                return k;
        // With no shallower token, trailing blanks and ';' are left out, so "select top 5 a from
        // t;" becomes "select a from t LIMIT 5;".
        size_t k = n();
        while (k > 0 && (m_f[k - 1].tipo == TipoJet::blanco || signo(k - 1, ";")))
            --k;
        return k;
    }
    /// The closing ')' of the '(' at `i`, or n().
    size_t cierre(size_t i) const
    {
        // Matching on depth works because a ')' carries the depth of its '('.
        for (size_t k = i + 1; k < n(); ++k)
            if (signo(k, ")") && m_prof[k] == m_prof[i])
                return k;
        return n();
    }
    // Only tokens at the UPDATE's own depth count, so a comparison inside parentheses within SET
    // still becomes IS NULL.
    bool en_asignacion(size_t i) const
    {
        for (const auto& [desde, hasta, prof] : m_asignaciones)
            if (i > desde && i < hasta && m_prof[i] == prof)
                return true;
        return false;
    }

    bool textos(std::string& motivo);
    bool actualizaciones(std::string& motivo);
    bool funciones(std::string& motivo);
    bool primeros(std::string& motivo);
    void comparaciones_nulas();
    void semejanzas();

    std::vector<FichaJet> m_f;
    const Cdialecto& m_d;
    std::vector<std::string> m_antes; // text inserted before each token
    std::vector<int> m_prof;
    struct Asignaciones {
        size_t desde, hasta;
        int prof;
    };
    std::vector<Asignaciones> m_asignaciones; // SET clauses of UPDATE statements
};

bool TraductorJet::textos(std::string& motivo)
{
    for (size_t i = 0; i < n(); ++i) {
        FichaJet& x = m_f[i];
        // Double-quoted texts are requoted with single quotes, doubling any inside: "it's" gives
        // 'it''s'. Single-quoted texts stay as written.
        if (x.tipo == TipoJet::texto && x.s[0] == '"') {
            x.s = entre_comillas_jet(x.v, '\'');
        } else if (x.tipo == TipoJet::nombre && m_d.nombres_entre_comillas()) {
            x.s = entre_comillas_jet(x.v, '"');
        } else if (x.tipo == TipoJet::fecha) {
            Cfecha_sql f;
            if (!lee_fecha_jet(x.v, f)) {
                motivo = "Fecha incorrecta: " + x.s;
                return false;
            }
            // An unreadable date refuses the whole statement; a readable one becomes the dialect's
            // literal.
            x.s = m_d.fecha_sql(f);
        } else if (es(i, "DISTINCTROW")) {
            x.s = "DISTINCT";
        } else if (es(i, "DELETE")) {
            const size_t j = sig(i);
            // "DELETE *" loses the star and its blank; "DELETE t.* FROM" loses t, '.' and '*'.
            // Other DELETE forms are left alone.
            if (signo(j, "*")) {
                quita(j);
            } else if (j < n() &&
                       (m_f[j].tipo == TipoJet::palabra || m_f[j].tipo == TipoJet::nombre) &&
                       signo(sig(j), ".") && signo(sig(sig(j)), "*") &&
                       es(sig(sig(sig(j))), "FROM")) {
                const size_t punto = sig(j), asterisco = sig(punto);
                m_f[j].s.clear();
                m_f[punto].s.clear();
                quita(asterisco);
            }
        } else if (x.tipo == TipoJet::signo && x.v == "&") {
            x.s = "||";
        }
    }
    return true;
}

// "update a, b set a.x = b.y where ..." -> "update a set x = b.y from b where ...". Also
// records every SET clause, where "= null" is an assignment.
bool TraductorJet::actualizaciones(std::string& motivo)
{
    for (size_t i = 0; i < n(); ++i) {
        if (!es(i, "UPDATE"))
            continue;
        const int prof = m_prof[i];
        size_t set = n();
        // SET is looked for at the UPDATE's depth, stopping when that scope closes.
        for (size_t k = i + 1; k < n() && m_prof[k] >= prof; ++k)
            if (m_prof[k] == prof && es(k, "SET")) {
                set = k;
                break;
            }
        if (set == n())
            continue;
        // The assignments run to WHERE at the same depth, or to the end of the scope.
        size_t donde = fin_de_ambito(set, prof);
        for (size_t k = set + 1; k < donde; ++k)
            if (m_prof[k] == prof && es(k, "WHERE")) {
                donde = k;
                break;
            }
        // Recorded even for one table, so `comparaciones_nulas` leaves "SET x = null" as an
        // assignment.
        m_asignaciones.push_back({set, donde, prof});

        // The tables between UPDATE and SET, split at commas.
        std::vector<std::pair<size_t, size_t>> tablas; // [from, to) of each
        size_t desde = sig(i);
        for (size_t k = desde; k <= set; ++k)
            if (k == set || (signo(k, ",") && m_prof[k] == prof)) {
                tablas.emplace_back(desde, k);
                desde = sig(k);
            }
        // A single table needs no FROM rewrite.
        if (tablas.size() < 2)
            continue;
        // The first table is the one updated; its name and its alias qualify the columns.
        std::vector<std::string> nombres;
        // Every word or name of the first table except AS is kept, so "update t as a, b" accepts
        // both t and a as qualifiers.
        for (size_t k = tablas[0].first; k < tablas[0].second; ++k)
            if ((m_f[k].tipo == TipoJet::palabra || m_f[k].tipo == TipoJet::nombre) && !es(k, "AS"))
                nombres.push_back(m_f[k].v);
        std::string otras;
        // The other tables' text is moved whole, trimmed, joined with ", " and cleared in place.
        for (size_t t = 1; t < tablas.size(); ++t) {
            std::string texto;
            for (size_t k = tablas[t].first; k < tablas[t].second; ++k) {
                texto += m_f[k].s;
                m_f[k].s.clear();
            }
            otras += (t > 1 ? ", " : "") + std::string(ado::recorta(texto));
        }
        for (size_t k = tablas[0].second; k < tablas[1].first; ++k) // the comma and blanks
            m_f[k].s.clear();
        // The token just before the second table becomes one space so the first table and SET stay
        // apart.
        m_f[tablas[1].first - 1].s = " ";
        // Columns set: "a.x =" loses "a.", a column of another table cannot be set.
        for (size_t k = sig(set); k < donde; k = sig(k)) {
            // A column starts an assignment right after SET or after a comma at the UPDATE's
            // depth; only such a column followed by '.' is a qualifier.
            const bool inicio = ant(k) == set || (signo(ant(k), ",") && m_prof[ant(k)] == prof);
            if (!inicio || m_prof[k] != prof || !signo(sig(k), "."))
                continue;
            bool propia = false;
            for (const std::string& nom : nombres)
                propia = propia || ado::igual_sin_caso(nom, m_f[k].v);
            if (!propia) {
                motivo = "Solo se pueden cambiar columnas de la primera tabla: " + m_f[k].v;
                return false;
            }
            // Both the qualifier and its dot are dropped: "a.x =" becomes "x =".
            m_f[sig(k)].s.clear();
            m_f[k].s.clear();
        }
        // "update a, b set a.x = b.y where ..." ends as "update a set x = b.y FROM b where ...";
        // without WHERE the FROM goes at the end of the scope with a leading space.
        if (donde < n() && es(donde, "WHERE"))
            m_antes[donde] += "FROM " + otras + " ";
        else
            m_antes[donde] += " FROM " + otras;
    }
    return true;
}

void TraductorJet::comparaciones_nulas()
{
    for (size_t i = 0; i < n(); ++i) {
        if (!(signo(i, "=") || signo(i, "<>") || signo(i, "!=")) || !es(sig(i), "NULL") ||
            en_asignacion(i))
            continue;
        const size_t j = sig(i);
        // Blanks between the operator and NULL are cleared so the operator's new text reads
        // directly into NULL.
        for (size_t k = i + 1; k < j; ++k)
            m_f[k].s.clear();
        const bool blanco = i > 0 && m_f[i - 1].tipo == TipoJet::blanco;
        // A space is added when no blank precedes: "x=null" gives "x IS null"; "<>" and "!=" both
        // give IS NOT.
        m_f[i].s = std::string(blanco ? "" : " ") + (m_f[i].v == "=" ? "IS " : "IS NOT ");
    }
}

void TraductorJet::semejanzas()
{
    if (m_d.like_jet())
        return; // the connection's own LIKE, with Jet's rules
    for (size_t i = 0; i < n(); ++i) {
        if (!es(i, "LIKE"))
            continue;
        const size_t j = sig(i);
        std::string p;
        // A literal pattern without '#' or sets becomes ILIKE with an empty ESCAPE, so no
        // character acts as escape.
        if (j < n() && m_f[j].tipo == TipoJet::texto) {
            if (patron_ilike(m_f[j].v, p)) {
                m_f[i].s = "ILIKE";
                m_f[j].s = entre_comillas_jet(p, '\'') + " ESCAPE ''";
            } else {
                // Otherwise a preceding NOT is dropped and folded into the operator: NOT LIKE 'a#'
                // gives !~* '^a[0-9]$'.
                const size_t no = ant(i);
                const bool niega = es(no, "NOT");
                if (niega)
                    quita(no);
                m_f[i].s = niega ? "!~*" : "~*";
                m_f[j].s = entre_comillas_jet(patron_regex(m_f[j].v), '\'');
            }
        } else {
            // A right side that is not a literal text keeps its pattern as written; a '?'
            // parameter also gets an empty ESCAPE.
            m_f[i].s = "ILIKE";
            if (signo(j, "?"))
                m_f[j].s = "? ESCAPE ''";
        }
    }
}

bool TraductorJet::funciones(std::string& motivo)
{
    for (size_t i = 0; i < n(); ++i) {
        // A word followed by '(' is a call, unless '.' precedes it as a qualified name.
        if (m_f[i].tipo != TipoJet::palabra || !signo(sig(i), "(") || signo(ant(i), "."))
            continue;
        const std::string nombre = ado::mayusculas(m_f[i].v);
        const size_t abre = sig(i);
        // The dialect's own name replaces the word when it gives one; the rewrites below happen
        // only when the dialect lacks Jet's functions.
        if (const char* propio = m_d.funcion(nombre))
            m_f[i].s = propio;
        if (m_d.funciones_jet())
            continue;
        if (nombre != "NZ" && nombre != "IIF" && nombre != "INSTR")
            continue;
        const size_t cierra = cierre(abre);
        if (cierra == n())
            continue; // the server reports the open parenthesis
        std::vector<size_t> comas;
        // Only commas at the call's own inner depth count, so IIF(a, f(b, c), d) has two.
        for (size_t k = abre + 1; k < cierra; ++k)
            if (signo(k, ",") && m_prof[k] == m_prof[abre] + 1)
                comas.push_back(k);
        if (nombre == "NZ" && comas.empty()) {
            // A one-argument NZ gets a second argument queued before its ')'.
            m_antes[cierra] += ", ''"; // Jet gives an empty text in queries
        } else if (nombre == "INSTR" && comas.size() != 1) {
            motivo = "INSTR con posición inicial no se traduce";
            return false;
        } else if (nombre == "IIF") {
            if (comas.size() != 2) {
                motivo = "IIF necesita tres argumentos";
                return false;
            }
            // A space is added after a keyword only when the next token is not blank, so IIF(c, x,
            // y) gives (CASE WHEN c THEN x ELSE y END).
            const auto separa = [this](size_t k) {
                return k + 1 < n() && m_f[k + 1].tipo == TipoJet::blanco ? "" : " ";
            };
            m_f[i].s = "(CASE WHEN";
            m_f[abre].s = separa(abre);
            m_f[comas[0]].s = std::string(" THEN") + separa(comas[0]);
            m_f[comas[1]].s = std::string(" ELSE") + separa(comas[1]);
            m_f[cierra].s = " END)";
        }
    }
    return true;
}

// "select top n ..." -> "select ... limit n", at the end of the SELECT's own scope.
bool TraductorJet::primeros(std::string& motivo)
{
    for (size_t i = 0; i < n(); ++i) {
        if (!es(i, "SELECT"))
            continue;
        size_t j = sig(i);
        // One DISTINCT, DISTINCTROW or ALL may stand between SELECT and TOP.
        if (es(j, "DISTINCT") || es(j, "DISTINCTROW") || es(j, "ALL"))
            j = sig(j);
        if (!es(j, "TOP"))
            continue;
        const size_t k = sig(j);
        int64_t cuantos = 0;
        // The count must be a number token reading as a non-negative integer.
        if (k >= n() || m_f[k].tipo != TipoJet::numero || !ado::lee_entero(m_f[k].v, cuantos) ||
            cuantos < 0) {
            motivo = "TOP necesita un número de filas";
            return false;
        }
        if (es(sig(k), "PERCENT")) {
            motivo = "TOP ... PERCENT no se traduce";
            return false;
        }
        // `quita` clears only `s`, so `m_f[k].v` still holds the count used for LIMIT.
        quita(j);
        quita(k);
        const size_t fin = fin_de_ambito(i, m_prof[i]);
        // Prepended, so LIMIT comes before any text already queued at that token.
        m_antes[fin] = " LIMIT " + m_f[k].v + m_antes[fin];
    }
    return true;
}

int TraductorJet::traduce(std::string& salida, std::string& motivo)
{
    // `actualizaciones` must run before `comparaciones_nulas`, which needs its SET ranges; on
    // failure `salida` is left untouched.
    if (!textos(motivo) || !actualizaciones(motivo) || !funciones(motivo) || !primeros(motivo))
        return -1;
    comparaciones_nulas();
    semejanzas();
    std::string r;
    for (size_t i = 0; i < n(); ++i)
        r += m_antes[i] + m_f[i].s;
    salida = r + m_antes[n()];
    return 0;
}

} // namespace

int traduce_jet(std::string_view sql, const Cdialecto& dialecto, std::string& salida,
                std::string& motivo)
{
    std::vector<FichaJet> f;
    // A statement with an open quote is refused before any rewrite.
    if (!trocea_jet(sql, f, motivo))
        return -1;
    TraductorJet t(std::move(f), dialecto);
    return t.traduce(salida, motivo);
}

double dia_de_fecha_sql(const Cfecha_sql& f)
{
    return ado::dia_de_fecha({f.anio, f.mes, f.dia, f.hora, f.minuto, f.segundo});
}

std::string texto_real_sql(double v)
{
    return ado::texto_real(v);
}

bool patron_ilike(std::string_view p, std::string& r)
{
    // '%' and '_' pass through unchanged; on false `r` holds only the part before the '#' or '['.
    r.clear();
    for (char c : p) {
        if (c == '#' || c == '[')
            return false;
        r += c == '*' ? '%' : c == '?' ? '_' : c;
    }
    return true;
}
