/*
 * Builds, stores and runs concept searches. compone_sql turns the criteria into a query over con,
 * joined with the type's table and with the tables named by advanced paths. It writes the query
 * twice: once for display with the values written in, and once to run with typed texts as ?
 * parameters in placeholder order. campos_menu and camino_menu produce the field items and
 * table.field/… paths those criteria use, and lee_busquedas_programadas reads stored searches.
 * ejecuta_busqueda checks for a single select, adapts LIKE parameters to the dialect and runs the
 * query in a rolled-back transaction.
 */
#include "app/navigation/busqueda_conceptos.h"

#include <cctype>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/db/dialsql.h"
#include "app/navigation/eleccion.h"
#include "framework/core/campos.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listxt.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"

namespace
{

// Only the first character is tested, so ">100", "<>A" or "=5" count as operator texts, and they
// are copied into the SQL as typed.
constexpr const char* OPERADORES_TEXTO = "<>=!";

std::string recorta_bus(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32 && s[a] != 0)
        ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32 && s[b - 1] != 0)
        --b;
    return s.substr(a, b - a);
}

bool es_operador(const std::string& t)
{
    return !t.empty() && std::strchr(OPERADORES_TEXTO, t[0]) != nullptr;
}

// The typed pattern: wildcards as LIKE's, less one pair of enclosing quotes or brackets.
std::string prepara_patron(const std::string& t)
{
    // quita_delimitadores edits in place, so the text goes through a writable NUL-terminated copy
    // and is read back up to its first NUL.
    const char* c = comodines_sql(t.c_str());
    std::string s = c ? c : t;
    std::vector<char> b(s.begin(), s.end());
    b.push_back(0);
    (void)quita_delimitadores(b.data());
    return b.data();
}

bool igual_sin_caso(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string campo_sql(const std::string& campo)
{
    // The names are compared without case, so "Imp" becomes "[Imp]"; the brackets make the
    // statement read these words as column names.
    for (const char* r : {"mod", "imp", "sum"})
        if (igual_sin_caso(campo, r))
            return "[" + campo + "]";
    return campo;
}

// A number typed as the user writes it, in its shortest form; false when it is not one.
bool numero_completo(const std::string& t, std::string& salida)
{
    // Only digits, signs, both separators, '.' and e/E are accepted, and at least one digit is
    // needed: "12" and "-3e2" pass, while "-" and "12a" fail.
    if (t.empty())
        return false;
    bool cifra = false;
    for (char ch : t) {
        if (std::isdigit(static_cast<unsigned char>(ch)))
            cifra = true;
        else if (ch != '-' && ch != '+' && ch != separador_decimal && ch != separador_miles &&
                 ch != '.' && ch != 'e' && ch != 'E')
            return false;
    }
    if (!cifra)
        return false;
    salida = real_texto_corto(texto_a_real(t.c_str()));
    return true;
}

// The four lists the query is built from, each as shown and as run.
struct Ccompositor {
    // Each list starts with its separator (",con" here, and " and " for each condition), which
    // compone_sql cuts off with substr(1) and substr(5).
    std::string desde = ",con";
    std::string donde, donde_sql;
    std::vector<ado::Valor> parametros;
    std::string orden;

    void tabla(const std::string& t)
    {
        // A text already contained in the list is not added again, so a join repeated by several
        // paths is written only once.
        if (desde.find(t) == std::string::npos)
            desde += t;
    }
    void condicion(const std::string& texto) { condicion(texto, texto, {}); }
    void condicion(const std::string& texto, const std::string& sql,
                   std::vector<ado::Valor> valores)
    {
        // A duplicate is recognised by its shown text. When it is skipped its parameters are
        // dropped with it, which keeps placeholders and parameters aligned.
        if (donde.find(texto) != std::string::npos)
            return;
        donde += texto;
        donde_sql += sql;
        for (ado::Valor& v : valores)
            parametros.push_back(std::move(v));
    }
    void ordena(const std::string& clave)
    {
        if (orden.find(clave) == std::string::npos)
            orden += clave;
    }
};

// A typed pattern condition on a text field: bound, shown with its value inside quotes.
void condicion_patron(Ccompositor& q, const char* campo, const std::string& texto, bool comodines,
                      bool contiene)
{
    if (es_operador(texto)) {
        // The operator texts are the user's own SQL: they stay as typed.
        q.condicion(formatea(" and con.%s%s", campo, texto.c_str()));
        return;
    }
    // Operator texts add no parameter. Without wildcards the pattern gets "%" after it, and also
    // before it for contains: code A1 gives "A1%" and summary muro gives "%muro%". With the switch
    // on, a pattern that has a wildcard is used as it stands.
    const std::string p = prepara_patron(texto);
    const char* sufijo = comodines && tiene_comodin(p) ? "" : "%";
    const std::string valor = contiene ? std::string(sufijo) + p + sufijo : p + sufijo;
    q.condicion(formatea(" and con.%s like \"%s\"", campo, valor.c_str()),
                formatea(" and con.%s like ?", campo), {ado::Valor::texto(valor)});
}

struct Csegmento {
    std::string tabla, campo, extra;
};

std::vector<Csegmento> segmentos(const std::string& camino)
{
    // Only the text before the first ':' is the path. It is split on '/' into table.field.extra
    // segments, so "rcc.des/con.cod: Código" gives rcc with des and con with cod. Blank segments
    // are skipped, and an empty path gives no segments.
    std::vector<Csegmento> r;
    const std::string c = camino.substr(0, camino.find(':'));
    size_t i = 0;
    while (i <= c.size()) {
        size_t j = c.find('/', i);
        if (j == std::string::npos)
            j = c.size();
        const std::string s = recorta_bus(c.substr(i, j - i));
        if (!s.empty()) {
            Csegmento g;
            const size_t p = s.find('.');
            g.tabla = s.substr(0, p);
            if (p != std::string::npos) {
                const std::string resto = s.substr(p + 1);
                const size_t q = resto.find('.');
                g.campo = resto.substr(0, q);
                if (q != std::string::npos)
                    g.extra = resto.substr(q + 1);
            }
            r.push_back(g);
        }
        i = j + 1;
    }
    return r;
}

bool es_texto_campo(const Ccampo& c)
{
    return c.clase == TC_TEXTO_N || c.clase == TC_MEMO;
}

} // namespace

int compone_sql(Cpresupuesto& doc, const Ccriterios_busqueda& c, Cconsulta_busqueda& salida)
{
    Ccompositor q;
    std::string cabeza = "select\tcon.ide";
    bool relaciones = false;
    // Type 5 whose code in the type table is "mat" adds ",mat" and " and con.tip=5 and
    // con.ide=mat.ide".
    if (c.tipo != 0) {
        const char* codigo = doc.tipos().codigo(c.tipo, 0, false);
        const std::string t = codigo ? codigo : "";
        q.tabla("," + t);
        q.condicion(formatea(" and con.tip=%d and con.ide=%s.ide", c.tipo, t.c_str()));
    }
    // eleccion_clase is one above the class, so 0 means any class and 1 filters con.cla=0.
    if (c.eleccion_clase != 0)
        q.condicion(formatea(" and con.cla=%d", c.eleccion_clase - 1));
    if (const std::string t = recorta_bus(c.codigo); !t.empty())
        condicion_patron(q, "cod", t, c.comodines, false);
    if (const std::string t = recorta_bus(c.resumen); !t.empty())
        condicion_patron(q, "res", t, c.comodines, true);
    // A date operator text is copied after con.fec. Any other text is read as a date, and
    // completa_fecha with false and true gives its two bounds: equal bounds give an equality,
    // different ones a range. An unreadable or zero date stops with a recorded error.
    if (const std::string t = recorta_bus(c.fecha); !t.empty()) {
        if (es_operador(t)) {
            q.condicion(" and con.fec" + t);
        } else {
            const std::int32_t f = lee_fecha(t.c_str());
            if (f == FECHA_INCORRECTA || f == 0)
                return error_mensaje("%s: %s", LEN("Fecha incorrecta"), t.c_str());
            const std::int32_t a = completa_fecha(f, false), b = completa_fecha(f, true);
            if (a == b)
                q.condicion(formatea(" and con.fec=%d", a));
            else
                q.condicion(formatea(" and con.fec>=%d and con.fec<=%d", a, b));
        }
    }
    // The price is not trimmed. An operator text is copied after con.pre, and anything else is
    // normalised as a number.
    if (!c.precio.empty()) {
        const std::string t = c.precio;
        if (es_operador(t))
            q.condicion(" and con.pre" + t);
        else
            q.condicion(formatea(" and con.pre=%s", real_texto_corto(texto_a_real(t.c_str()))));
    }
    // Indices 0 and 1 are the two conditions and 2 and 3 the two orders; alias_con numbers extra
    // concept aliases from con2 across all four paths.
    if (c.avanzada) {
        int alias_con = 2;
        for (int b = 0; b < 4; ++b) {
            const bool es_orden = b >= 2;
            const std::string& camino = es_orden ? c.ordenes[b - 2].campo : c.condiciones[b].campo;
            const std::vector<Csegmento> s = segmentos(camino);
            if (s.empty())
                continue;
            std::string alias, previo_alias, previo_campo, previo_extra;
            for (size_t i = 0; i < s.size(); ++i) {
                const Csegmento& g = s[i];
                // A table already named earlier in the same path is joined a second time under its
                // name with "2" appended.
                bool repetida = false;
                for (size_t k = 0; k < i; ++k)
                    repetida = repetida || s[k].tabla == g.tabla;
                alias = g.tabla;
                if (repetida) {
                    alias = g.tabla + "2";
                    q.tabla(formatea(",%s as %s", g.tabla.c_str(), alias.c_str()));
                } else {
                    q.tabla("," + g.tabla);
                }
                if (g.tabla == "rcc")
                    relaciones = true;
                // Each later segment is joined to the one before it. Without an extra part the
                // join is prev_alias.prev_field=alias.ide. A concept segment gets a fresh alias,
                // so "rcc.des/con.cod" adds ",rcc" and ",con as con2" with " and
                // rcc.des=con2.ide".
                if (i > 0) {
                    if (alias == "con") {
                        alias = formatea("con%d", alias_con);
                        q.tabla(formatea(",con as %s", alias.c_str()));
                        ++alias_con;
                    }
                    if (previo_extra.empty())
                        q.condicion(formatea(" and %s.%s=%s.ide", previo_alias.c_str(),
                                             campo_sql(previo_campo).c_str(), alias.c_str()));
                    else
                        q.condicion(formatea(" and %s.%s=%s.ide", campo_sql(previo_campo).c_str(),
                                             previo_extra.c_str(), previo_alias.c_str()));
                }
                previo_alias = alias;
                previo_campo = g.campo;
                previo_extra = g.extra;
            }
            const Csegmento& ultimo = s.back();
            if (es_orden) {
                q.ordena(formatea(",%s.%s%s", alias.c_str(), ultimo.campo.c_str(),
                                  c.ordenes[b - 2].descendente ? " desc" : ""));
                continue;
            }
            const Ccriterios_busqueda::Ccondicion& k = c.condiciones[b];
            std::string op = k.operador >= 0 && k.operador < NUM_OPERADORES_BUSQUEDA
                                 ? OPERADORES_BUSQUEDA[k.operador]
                                 : "";
            const std::string v = recorta_bus(k.valor);
            // The field definition is looked up by the alias name, so it is found only when that
            // name is a table of the document; without one, the untyped branch below handles the
            // value.
            Ctabla* t = doc.tabla(alias.c_str());
            const Ccampo* d = t ? t->busca_campo(ultimo.campo.c_str()) : nullptr;
            // Shown as the value is written in; run with typed texts bound.
            std::string muestra, sql;
            std::vector<ado::Valor> p;
            std::string texto_valor; // the bound text, when one is
            bool ligado = false;
            // For text fields, an empty value compares with null; any other value is shown quoted
            // and bound with its delimiters removed.
            if (d && es_texto_campo(*d)) {
                if (v.empty()) {
                    muestra = sql = "null";
                } else {
                    muestra = v[0] == '"' ? v : "\"" + v + "\"";
                    std::vector<char> b2(v.begin(), v.end());
                    b2.push_back(0);
                    (void)quita_delimitadores(b2.data());
                    texto_valor = b2.data();
                    ligado = true;
                }
            } else if (d) {
                // Known non-text fields take the normalised number, or 0 when empty, written into
                // both versions.
                muestra = sql = v.empty() ? "0" : real_texto_corto(texto_a_real(v.c_str()));
            } else {
                // Unknown fields write a number-looking value into the SQL and bind anything else
                // as text.
                std::string n;
                muestra = v;
                if (numero_completo(v, n)) {
                    sql = n;
                } else {
                    std::vector<char> b2(v.begin(), v.end());
                    b2.push_back(0);
                    (void)quita_delimitadores(b2.data());
                    texto_valor = b2.data();
                    ligado = true;
                }
            }
            // With the switch on, "=" against a value with wildcards becomes a like comparison.
            if (op == "=" && c.comodines && tiene_comodin(v))
                op = " like ";
            // Double quotes become single ones and '*' becomes '%'. The bound text gets the same
            // change, so a typed mu*o is bound as mu%o, just as it is shown.
            for (char& ch : muestra) {
                if (ch == '"')
                    ch = '\'';
                else if (ch == '*')
                    ch = '%';
            }
            if (ligado) {
                for (char& ch : texto_valor) {
                    if (ch == '"')
                        ch = '\'';
                    else if (ch == '*')
                        ch = '%';
                }
                sql = "?";
                p.push_back(ado::Valor::texto(texto_valor));
            }
            const std::string f = campo_sql(ultimo.campo);
            q.condicion(
                formatea(" and %s.%s%s%s", alias.c_str(), f.c_str(), op.c_str(), muestra.c_str()),
                formatea(" and %s.%s%s%s", alias.c_str(), f.c_str(), op.c_str(), sql.c_str()),
                std::move(p));
        }
    }
    // Once rcc is joined the rows are relation lines: the head selects rcc.ide and the concept
    // must be their child.
    if (relaciones) {
        cabeza = "select\trcc.ide";
        q.condicion(" and con.ide=rcc.des ");
    }
    const std::string orden = q.orden.empty() ? "\norder by\tcon.tip,con.cla,con.cod"
                                              : "\norder by\t" + q.orden.substr(1);
    const std::string desde = "\nfrom\t" + q.desde.substr(1);
    Cconsulta_busqueda r;
    // substr(5) drops the leading " and ". A code A1 alone shows select con.ide from con where
    // con.cod like "A1%" order by con.tip,con.cla,con.cod; the version that runs has ? in place of
    // the value and the parameter A1%.
    r.texto = cabeza + desde + (q.donde.empty() ? "" : "\nwhere\t" + q.donde.substr(5)) + orden;
    r.filtro.sql =
        cabeza + desde + (q.donde_sql.empty() ? "" : "\nwhere\t" + q.donde_sql.substr(5)) + orden;
    r.filtro.parametros = std::move(q.parametros);
    r.relaciones = relaciones;
    salida = std::move(r);
    return 0;
}

std::vector<Citem_campo> campos_menu(Cpresupuesto& doc, const char* tabla, bool orden)
{
    std::vector<Citem_campo> r;
    Ctabla* t = tabla && *tabla ? doc.tabla(tabla) : nullptr;
    if (!t)
        return r;
    // A table with a base table lists the base's items first, followed by an empty item as
    // separator.
    if (const char* padre = t->definicion().tabla_base; padre && *padre) {
        std::vector<Citem_campo> p = campos_menu(doc, padre, orden);
        if (!p.empty()) {
            r = std::move(p);
            r.push_back({});
        }
    }
    for (const Ccampo& c : t->diccionario()) {
        // Unnamed fields and names starting with '_' are skipped. For an order menu, binary and
        // memo fields are skipped too unless they are references.
        if (!c.nombre || !*c.nombre || c.nombre[0] == '_')
            continue;
        if (!c.es_referencia() && orden && (c.clase == TC_BINARIO || c.clase == TC_MEMO))
            continue;
        const char* e = c.etiqueta ? c.etiqueta : "";
        Citem_campo i;
        i.texto = formatea("%s.%s: %s", t->nombre_tabla(), c.nombre, traduce(e));
        if (c.es_referencia())
            i.tabla_ref = c.tabla_ref;
        r.push_back(std::move(i));
    }
    return r;
}

std::string camino_menu(const std::vector<std::string>& items)
{
    std::string r;
    for (size_t i = 0; i < items.size(); ++i) {
        // All items but the last are cut at ':' and joined with '/', and the last is kept whole.
        // "rcc.des: Hijo" and "con.cod: Código" give "rcc.des/con.cod: Código", which segmentos
        // reads back without its label.
        if (i + 1 < items.size())
            r += items[i].substr(0, items[i].find(':')) + "/";
        else
            r += items[i];
    }
    return r;
}

std::vector<Cbusqueda_programada> lee_busquedas_programadas(const char* texto)
{
    std::vector<Cbusqueda_programada> r;
    // Text before the first '~' is ignored. Each following '~' record is split on '|' and its
    // fields trimmed, and records with fewer than three fields are dropped, so "x~A|B|C~D" gives
    // one search of A, B and C.
    const char* p = texto ? std::strchr(texto, '~') : nullptr;
    if (!p)
        return r;
    const std::string resto = p + 1;
    size_t i = 0;
    while (i <= resto.size()) {
        size_t j = resto.find('~', i);
        if (j == std::string::npos)
            j = resto.size();
        const std::string reg = resto.substr(i, j - i);
        std::vector<std::string> campos;
        size_t a = 0;
        while (a <= reg.size()) {
            size_t b = reg.find('|', a);
            if (b == std::string::npos)
                b = reg.size();
            campos.push_back(recorta_bus(reg.substr(a, b - a)));
            a = b + 1;
        }
        if (campos.size() >= 3)
            r.push_back({campos[0], campos[1], campos[2]});
        i = j + 1;
    }
    return r;
}

std::string archivo_busquedas(bool visor)
{
    const char* c = camino_macros(visor ? "panbusv" : "panbus", "mac");
    return c ? c : "";
}

std::vector<Cbusqueda_programada> busquedas_programadas(bool visor)
{
    const std::string a = archivo_busquedas(visor);
    if (a.empty())
        return {};
    Clis texto{1};
    Csilencio s; // a missing file gives no searches
    if (arclee(a.c_str(), texto) != 0)
        return {};
    return lee_busquedas_programadas(texto.texto());
}

int valida_busqueda(const std::string& sql)
{
    const std::string t = recorta_bus(sql);
    // The text must start with "select" in any case followed by whitespace, so "select * from con"
    // passes and "selection" fails.
    bool vale = t.size() > 6 && strncasecmp(t.c_str(), "select", 6) == 0 &&
                std::isspace(static_cast<unsigned char>(t[6]));
    if (vale) {
        const size_t p = t.find(';');
        if (p != std::string::npos && !recorta_bus(t.substr(p + 1)).empty())
            vale = false;
    }
    if (vale) {
        // No SELECT ... INTO: a word "into" outside quotes.
        char comilla = 0;
        // A quote opens a span that closes at the same character, and into counts only as a whole
        // word: "select 'into' from con" passes, while "select a into b from c" fails.
        for (size_t i = 0; i < t.size() && vale; ++i) {
            const char ch = t[i];
            if (comilla) {
                if (ch == comilla)
                    comilla = 0;
                continue;
            }
            if (ch == '"' || ch == '\'') {
                comilla = ch;
                continue;
            }
            if (i + 4 <= t.size() && strncasecmp(t.c_str() + i, "into", 4) == 0 &&
                (i == 0 || !std::isalnum(static_cast<unsigned char>(t[i - 1]))) &&
                (i + 4 == t.size() || !std::isalnum(static_cast<unsigned char>(t[i + 4]))))
                vale = false;
        }
    }
    if (!vale)
        return error_mensaje("%s", LEN("Sólo se admite una consulta de selección"));
    return 0;
}

int ejecuta_busqueda(Cpresupuesto& doc, const Cfiltro_ruta& filtro, Clis& ides)
{
    ides.libera();
    if (const int e = valida_busqueda(filtro.sql))
        return e;
    std::vector<ado::Valor> p = filtro.parametros;
    const Cdialecto d(doc.dialecto());
    // Outside Jet, each parameter whose '?' follows "like " is converted by patron_like, with
    // parameters paired to placeholders in order. A failed conversion returns -1 before the query
    // runs.
    if (!d.like_jet()) {
        size_t pos = 0, i = 0;
        const std::string& s = filtro.sql;
        while (i < p.size() && (pos = s.find('?', pos)) != std::string::npos) {
            if (pos >= 5 && strncasecmp(s.c_str() + pos - 5, "like ", 5) == 0) {
                std::string conv;
                if (d.patron_like(p[i].bytes(), conv) != 0)
                    return -1;
                p[i] = ado::Valor::texto(conv);
            }
            ++pos;
            ++i;
        }
    }
    // Whatever the statement might change is undone.
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    const int e = consulta_enteros(filtro.sql.c_str(), doc, ides, p);
    (void)tr.deshace();
    return e;
}
