/*
 * Turns a typed text into the concept ides it names. busca_conceptos_texto runs a typed SELECT
 * inside a transaction it then rolls back; otherwise it builds pattern queries through
 * Cconsulta_eleccion, which puts the filter's restriction ahead of each condition and binds every
 * typed text as a parameter. Without wildcards, a code is tried as an exact match, then as a
 * prefix, then anywhere in the code, and the first query that fails or finds rows ends the search.
 * busca_concepto_codigo first reads an optional type and class prefix. For "++" it finds the last
 * code that continues the prefix with a digit and proposes the next one; any other text runs a
 * single equality or LIKE query.
 */
#include "app/navigation/eleccion.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/busca.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listxt.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

// The 1252 middle dot. It separates code from summary in a combined text, and type, class and code
// in a code-entry prefix.
constexpr char PUNTO_MEDIO = '\xB7';
// Typed texts are cut to this many characters after trimming.
constexpr size_t LARGO_PATRON = 255;

// A null text reads as empty. The trimmed text is cut to 255 characters, so anything past that
// never reaches a comparison.
std::string recorta_eleccion(const char* t)
{
    std::string s = recortado(t ? t : "");
    if (s.size() > LARGO_PATRON)
        s.resize(LARGO_PATRON);
    return s;
}

// Compares the first six characters with "select" in any case, so "SELECT ide from con" counts.
// Texts shorter than six characters are never queries.
bool empieza_select(const std::string& t)
{
    if (t.size() < 6)
        return false;
    for (size_t i = 0; i < 6; ++i)
        if (std::tolower(static_cast<unsigned char>(t[i])) != "select"[i])
            return false;
    return true;
}

// Codes keep an acute accent where an apostrophe was typed.
std::string codigo_tabla(std::string c)
{
    // Every apostrophe is replaced, so a typed "O'B" is looked up as "O´B".
    for (char& ch : c)
        if (ch == '\'')
            ch = '\xB4';
    return c;
}

// The pattern converted by comodines_sql. When that call returns null, the text is used as typed.
std::string sql_patron(const std::string& p)
{
    const char* s = comodines_sql(p.c_str());
    return s ? s : p;
}

// One query of the search: the restriction, then the pattern condition with its values.
struct Cconsulta_eleccion {
    // Both references are held for the lifetime of the query object, so the document and the
    // filter must outlive it.
    Cpresupuesto& doc;
    const Cfiltro_concepto& f;

    // Builds "select ide from con where ...". A non-empty `extra` replaces type and class
    // entirely, and class is only added with a type. Parameters are bound in the order of the '?'
    // marks: type, class, then each value after sql_patron, including the value of an equality.
    // Example: tipo 3, clase 0, condition "cod=?" with {"E01"} gives "... where tip=? and cod=?
    // order by tip,cla,cod" with 3 and "E01".
    int ejecuta(const std::string& condicion, const std::vector<std::string>& valores, Clis& ides)
    {
        std::string sql = "select ide from con where ";
        std::vector<ado::Valor> p;
        if (!f.extra.empty()) {
            sql += "(" + f.extra + ") and ";
        } else if (f.tipo) {
            sql += "tip=? and ";
            p.emplace_back(f.tipo);
            if (f.clase) {
                sql += "cla=? and ";
                p.emplace_back(f.clase);
            }
        }
        sql += condicion + " order by tip,cla,cod";
        for (const std::string& v : valores)
            p.push_back(ado::Valor::texto(sql_patron(v)));
        return consulta_enteros(sql.c_str(), doc, ides, p);
    }
};

} // namespace

// True when any character of COMODINES_BUSQUEDA appears in the text.
bool tiene_comodin(const std::string& t)
{
    return t.find_first_of(COMODINES_BUSQUEDA) != std::string::npos;
}

int busca_conceptos_texto(Cpresupuesto& doc, const char* texto, int modo, const Cfiltro_concepto& f,
                          Clis& ides, bool* mostrar_unico, int ref2)
{
    // Cleared first, so every return, the errors included, leaves only this search's rows.
    ides.libera();
    const std::string t = recorta_eleccion(texto);
    // Set before the empty check, so an empty text also clears it. It is true only for a type 6
    // filter whose extra condition contains "exists", with wildcards switched on and present in
    // the text.
    if (mostrar_unico)
        *mostrar_unico = f.tipo == 6 && f.extra.find("exists") != std::string::npos &&
                         f.comodines && tiene_comodin(t);
    if (t.empty())
        return 0;
    if (empieza_select(t)) {
        // A typed query: one statement, and whatever it might change is undone.
        if (std::strchr(t.c_str(), ';') && recorta_eleccion(std::strchr(t.c_str(), ';') + 1) != "")
            return error_mensaje("%s", LEN("Sólo se admite una consulta"));
        Ctransaccion tr(doc);
        // A transaction that cannot begin returns -1 without running the query. The rollback's
        // result is ignored, and the query's result is returned.
        if (tr.inicia() != 0)
            return -1;
        const int e = consulta_enteros(t.c_str(), doc, ides);
        (void)tr.deshace();
        return e;
    }
    Cconsulta_eleccion q{doc, f};
    // Wildcards count only when the program-wide switch allows them. Otherwise '*' or '%' are
    // matched as plain characters.
    const auto comodin = [&](const std::string& s) { return f.comodines && tiene_comodin(s); };
    if (modo == ELIGE_COMBINADO) {
        const size_t p = t.find(PUNTO_MEDIO);
        // With no dot, the whole text is searched again as a summary when ref2 is 1, else as a
        // code. `mostrar_unico` is passed as null so it is not recomputed.
        if (p == std::string::npos)
            return busca_conceptos_texto(doc, t.c_str(), ref2 == 1 ? ELIGE_RESUMEN : ELIGE_CODIGO, f,
                                         ides, nullptr, ref2);
        // The text is split at the first middle dot, and both halves are trimmed again. An empty
        // half falls back to a search on the other half alone.
        const std::string cod = codigo_tabla(recorta_eleccion(t.substr(0, p).c_str()));
        const std::string res = recorta_eleccion(t.substr(p + 1).c_str());
        if (cod.empty())
            return busca_conceptos_texto(doc, res.c_str(), ELIGE_RESUMEN, f, ides, nullptr, ref2);
        if (res.empty())
            return busca_conceptos_texto(doc, cod.c_str(), ELIGE_CODIGO, f, ides, nullptr, ref2);
        // A summary without wildcards is wrapped in '*', so it matches anywhere in the summary.
        const std::string pr = comodin(res) ? res : "*" + res + "*";
        if (comodin(cod))
            return q.ejecuta("cod like ? and res like ?", {cod, pr}, ides);
        // The cascade stops at the first error or the first query with rows. For "E01·muro" it
        // tries cod='E01', then 'E01*', then '*E01*', each with res like '*muro*'.
        if (const int e = q.ejecuta("cod=? and res like ?", {cod, pr}, ides); e || ides.numero())
            return e;
        if (const int e = q.ejecuta("cod like ? and res like ?", {cod + "*", pr}, ides);
            e || ides.numero())
            return e;
        return q.ejecuta("cod like ? and res like ?", {"*" + cod + "*", pr}, ides);
    }
    // The same exact, prefix, then anywhere cascade, on the code alone.
    if (modo == ELIGE_CODIGO) {
        const std::string c = codigo_tabla(t);
        if (comodin(c))
            return q.ejecuta("cod like ?", {c}, ides);
        if (const int e = q.ejecuta("cod=?", {c}, ides); e || ides.numero())
            return e;
        if (const int e = q.ejecuta("cod like ?", {c + "*"}, ides); e || ides.numero())
            return e;
        return q.ejecuta("cod like ?", {"*" + c + "*"}, ides);
    }
    // Summary mode: a single LIKE, wrapped in '*' unless the text already has wildcards.
    return q.ejecuta("res like ?", {comodin(t) ? t : "*" + t + "*"}, ides);
}

int busca_concepto_codigo(Cpresupuesto& doc, const char* texto, int modo, int32_t actual,
                          int32_t abierto, bool comodines, Clis& ides, Centrada_codigo& s)
{
    // Both outputs are reset, so the "++" branch returns with `ides` empty.
    ides.libera();
    s = Centrada_codigo{};
    Ccontab& con = doc.conceptos();
    std::string t = recorta_eleccion(texto);
    // Type and class come from the current concept. When there is none, or its type is 0, the type
    // is 1 if `abierto` is 1, else 2, and the class is 0.
    int32_t tipo = actual > 0 ? con.tip(actual) : 0, clase = actual > 0 ? con.cla(actual) : 0;
    if (tipo == 0) {
        tipo = abierto == 1 ? 1 : 2;
        clase = 0;
    }
    int32_t tp = 0, kp = 0;
    if (modo == ELIGE_CODIGO) {
        const size_t u = t.rfind(PUNTO_MEDIO);
        // A text ending in the middle dot, such as "3·0·", becomes "3·0·++" and so asks for the
        // next code of that type and class.
        if (u != std::string::npos && u + 1 == t.size()) {
            t += "++"; // a prefix alone asks for the next code
        }
        std::string codigo;
        // lee_tipo_clase is tried first, and only a positive type counts as a prefix. If it fails,
        // the text is split by hand: for "3·2·E01" the type is 3, the class 2 and the code "E01".
        // With a single dot the class is 0.
        if (t != "++" && lee_tipo_clase(t.c_str(), tp, kp, codigo, &doc.tipos()) == 0) {
            if (tp > 0) {
                s.con_prefijo = true;
                t = codigo;
            }
        } else if (t != "++" && t.find(PUNTO_MEDIO) != std::string::npos) {
            const size_t a = t.find(PUNTO_MEDIO);
            tp = std::atoi(t.substr(0, a).c_str());
            const size_t b = t.find(PUNTO_MEDIO, a + 1);
            kp = b == std::string::npos ? 0 : std::atoi(t.substr(a + 1, b - a - 1).c_str());
            s.con_prefijo = tp > 0;
            t = b == std::string::npos ? t.substr(a + 1) : t.substr(b + 1);
        }
        // A prefix with no code after it asks for the next code.
        if (t.empty())
            t = "++";
    }
    s.tipo = s.con_prefijo ? tp : tipo;
    s.clase = s.con_prefijo ? kp : clase;
    const bool solo = t == "++";
    // A trailing "++" counts in code mode. In summary mode it counts only when the whole text is
    // "++".
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "++") == 0 && (modo == ELIGE_CODIGO || solo)) {
        s.siguiente = true;
        t.resize(t.size() - 2);
        // A bare "++" with a current concept continues from that concept's code.
        if (solo && actual > 0) {
            const char* c = con.texto_clave1(actual);
            t = c ? c : "";
        }
        // The level the number counts in: the code without its last digit ("E0109" looks
        // among "E010" and digits).
        std::string prefijo = codigo_sin_numero(t.c_str());
        // For a code ending in a digit, the prefix is the code without that digit. Otherwise
        // codigo_sin_numero decides the prefix.
        if (!t.empty() && std::isdigit(static_cast<unsigned char>(t.back())))
            prefijo = t.substr(0, t.size() - 1);
        std::string encontrado, resumen;
        Cconsulta c(doc);
        int e = 0;
        // Codes of the type and class that start with the prefix are read in descending code
        // order. With no base code, all concepts of the type and class are read by descending ide.
        if (!t.empty()) {
            const ado::Valor p[] = {ado::Valor(s.tipo), ado::Valor(s.clase),
                                    ado::Valor::texto(prefijo + "%")};
            e = c.ejecuta("select cod,res from con where tip=? and cla=? and cod like ? order by "
                          "cod desc",
                          p);
        } else {
            const ado::Valor p[] = {ado::Valor(s.tipo), ado::Valor(s.clase)};
            e = c.ejecuta("select cod,res from con where tip=? and cla=? order by ide desc", p);
        }
        if (e != 0)
            return e;
        // Takes the first row whose character right after the prefix is a digit. With prefix
        // "E010", "E010A" is skipped and "E0109" is taken. A failed read leaves an empty code, and
        // a failed step ends the scan.
        while (!c.fin()) {
            Cdato d[2];
            (void)c.lee_columna(0, d[0]);
            (void)c.lee_columna(1, d[1]);
            const std::string cod = d[0].texto() ? d[0].texto() : "";
            // The prefix followed by a digit ("#"), whatever comes after.
            if (t.empty() || (cod.size() > prefijo.size() &&
                              std::isdigit(static_cast<unsigned char>(cod[prefijo.size()])))) {
                encontrado = cod;
                resumen = d[1].texto() ? d[1].texto() : "";
                break;
            }
            if (c.siguiente() != 0)
                break;
        }
        // The proposal is the found code and its summary with their numbers incremented. If
        // incrementa_numero returns null, the original text is kept.
        if (!encontrado.empty()) {
            const char* n = incrementa_numero(encontrado.c_str(), false);
            s.propuesta = n ? n : encontrado;
            const char* r = resumen.empty() ? nullptr : incrementa_numero(resumen.c_str(), false);
            s.resumen_propuesto = r ? r : resumen;
        } else {
            // With no match, a numbering is started: prefix "E010" proposes "E0100000", and an
            // empty prefix proposes "000000".
            s.propuesta = prefijo + (prefijo.empty() ? "000000" : "0000");
        }
        return 0;
    }
    std::string sql = "select ide from con where ";
    std::vector<ado::Valor> p;
    // Type and class restrict the search only when a prefix was given in code mode.
    if (modo == ELIGE_CODIGO && s.con_prefijo) {
        sql += "tip=? and cla=? and ";
        p.emplace_back(tp);
        p.emplace_back(kp);
    }
    const bool comodin = comodines && tiene_comodin(t);
    // A code is matched exactly unless it has wildcards. A summary is always matched with LIKE,
    // wrapped in '*' when it has none.
    if (modo == ELIGE_CODIGO) {
        t = codigo_tabla(t);
        sql += comodin ? "cod like ?" : "cod=?";
        p.push_back(ado::Valor::texto(comodin ? sql_patron(t) : t));
    } else {
        sql += "res like ?";
        p.push_back(ado::Valor::texto(sql_patron(comodin ? t : "*" + t + "*")));
    }
    sql += " order by tip,cla,cod";
    return consulta_enteros(sql.c_str(), doc, ides, p);
}
