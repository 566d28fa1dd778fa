/*
 * Reads and writes project properties kept as rows of the header table, and runs the SQL page's
 * typed query or command. lee_propiedad answers "bloqueo" and "coeci" from dedicated fields, the
 * other cached keys from the project's settings copy, and every other key from its header row.
 * graba_propiedad writes the row first and only then updates the lock field.
 * cambia_costes_indirectos orders the "calculado" flag writes around the coeci write so that a
 * recalculation follows, and recodifica_con_numeracion rewrites concept codes inside one
 * transaction.
 */
#include "app/works/propiedades.h"

#include <cctype>
#include <cmath>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "app/db/Cedicion.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/works/clave.h"
#include "app/works/decimales.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{

// The keys propiedad_en_cache reports as copied. "bloqueo" and "coeci" are answered by
// lee_propiedad before its settings table; the other fourteen are answered through that table.
constexpr const char* CLAVES_CACHE[] = {"monb",   "deci",      "decu",  "decp",   "decc", "decm",
                                        "decr",   "decdfs",    "decdn", "decd",   "decs", "decdec",
                                        "decdes", "calculado", "coeci", "bloqueo"};

// Every key match in this file goes through this comparison, using compara_texto with mode 1.
bool es_clave(const char* a, const char* b)
{
    return compara_texto(a, b, 1) == 0;
}

} // namespace

bool propiedad_en_cache(const char* clave)
{
    // A null key is never cached, so lee_propiedad hands it straight to the header-row lookup.
    if (!clave)
        return false;
    for (const char* c : CLAVES_CACHE)
        if (es_clave(c, clave))
            return true;
    return false;
}

int lee_propiedad(Cpresupuesto& doc, const char* clave, Cdato& v)
{
    if (clave && es_clave(clave, "bloqueo")) {
        v = Cdato::Cdato_entero(doc.bloqueo);
        return 0;
    }
    if (clave && es_clave(clave, "coeci")) {
        v = Cdato::Cdato_doble(doc.ajustes().coeci, -1);
        return 0;
    }
    if (propiedad_en_cache(clave)) {
        // The header table's copy follows every write through the table.
        const Cajustes& a = doc.ajustes();
        struct Copia {
            const char* clave;
            int32_t valor;
        };
        // coeci and bloqueo are left out because they return earlier. Every other key of
        // CLAVES_CACHE has an entry here, so a cached key never falls through to the row.
        const Copia copias[] = {
            {"monb", a.monb},     {"deci", a.deci},          {"decu", a.decu}, {"decp", a.decp},
            {"decc", a.decc},     {"decm", a.decm},          {"decr", a.decr}, {"decdfs", a.decdfs},
            {"decdn", a.decdn},   {"decd", a.decd},          {"decs", a.decs}, {"decdec", a.decdec},
            {"decdes", a.decdes}, {"calculado", a.calculado}};
        for (const Copia& c : copias)
            if (es_clave(c.clave, clave)) {
                v = Cdato::Cdato_entero(c.valor);
                return 0;
            }
    }
    return valor(doc.cabecera(), clave, v);
}

int graba_propiedad(Cpresupuesto& doc, const char* clave, const Cdato& v)
{
    Cdato copia = Cdato::Cdato_copia(v);
    if (const int e = doc.cabecera().pon_valor(clave, copia))
        return e;
    // The lock field changes only after the row write succeeds, so a failed write leaves both the
    // row and the field as they were.
    if (es_clave(clave, "bloqueo"))
        doc.bloqueo = v.entero();
    return 0;
}

int cambia_costes_indirectos(Cpresupuesto& doc, double valor, int& refresco)
{
    refresco = 0;
    // A change below the tolerance counts as none: for example 10.000004 against 10 returns 0 with
    // refresco still 0.
    if (std::fabs(valor - doc.ajustes().coeci) < 0.00001)
        return 0;
    const bool calculado = doc.calculo_automatico();
    // Any answer other than 0 is taken as "no" and returns 0 with refresco 0.
    if (calculado &&
        persona().mensaje(Ctipo_mensaje::pregunta, LEN("Costes indirectos"),
                          LEN("La modificación de este valor significa el recálculo de "
                              "otros\n¿Está seguro de que quiere modificarlo?")) != 0)
        return 0;
    Cedicion edicion(doc);
    if (const int e = edicion.exclusiva())
        return e;
    // The flag is cleared before coeci is written. If recalcula_todo fails, it stays at 0, so the
    // budget reads as not calculated.
    if (calculado)
        if (const int e = graba_propiedad(doc, "calculado", Cdato::Cdato_entero(0)))
            return e;
    if (const int e = graba_propiedad(doc, "coeci", Cdato::Cdato_doble(valor, -1)))
        return e;
    // refresco is set before the recalculation, so a failing recalculation still returns with
    // REFRESCO_TODO.
    refresco = calculado ? REFRESCO_TODO : REFRESCO_VALORES;
    if (!calculado)
        return 0;
    if (const int e = doc.conceptos().recalcula_todo())
        return e;
    return graba_propiedad(doc, "calculado", Cdato::Cdato_entero(1));
}

namespace
{

// Line ends become blanks and both ends are trimmed, as the page prepares its text.
std::string prepara_sql(const char* texto)
{
    // Only spaces and tabs are trimmed. For example " select *\r\nfrom con " becomes "select *
    // from con".
    std::string s = texto ? texto : "";
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

} // namespace

int consulta_sql_proyecto(Cpresupuesto& doc, const char* texto, std::string& salida)
{
    salida.clear();
    if (const int e = comprueba_sin_clave(doc))
        return e;
    std::string sql = prepara_sql(texto);
    // Trailing semicolons and blanks are dropped so that "select 1;" passes the one-statement
    // check below.
    while (!sql.empty() && (sql.back() == ';' || sql.back() == ' '))
        sql.pop_back();
    if (sql.empty())
        return 0;
    // Only a reading: one statement whose first word is "select".
    std::string primera;
    // The first word is the leading run of letters, lower-cased: "SELECT*" gives "select", while
    // "(select" gives an empty word and is refused. Any ';' left anywhere in the text, even inside
    // a quoted string, also refuses.
    for (char c : sql) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        primera += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (primera != "select" || sql.find(';') != std::string::npos)
        return error_mensaje("%s", LEN("La consulta debe ser una única sentencia select"));
    Cconsulta q(doc, 1);
    if (const int e = q.ejecuta(sql.c_str()))
        return e;
    // The output starts with a line of column names, then one line per row, with fields separated
    // by tabs and lines ending in CRLF.
    const int n = q.columnas();
    for (int i = 0; i < n; ++i) {
        const char* nombre = q.nombre_columna(i);
        salida += (i ? "\t" : "") + std::string(nombre ? nombre : "");
    }
    salida += "\r\n";
    while (!q.fin()) {
        for (int i = 0; i < n; ++i) {
            Cdato d;
            if (const int e = q.lee_columna(i, d))
                return e;
            const char* t = d.texto_formato(true, true, true);
            salida += (i ? "\t" : "") + std::string(t ? t : "");
        }
        salida += "\r\n";
        if (const int e = q.siguiente())
            return e;
    }
    return 0;
}

int orden_sql_proyecto(Cpresupuesto& doc, const char* texto)
{
    if (const int e = comprueba_sin_clave(doc))
        return e;
    const std::string sql = prepara_sql(texto);
    if (sql.empty())
        return 0;
    Cedicion edicion(doc);
    if (const int e = edicion.exclusiva())
        return e;
    // The permission is checked only after the exclusive scope has been taken.
    if (!tiene_permiso("ADM"))
        return error_mensaje("%s", LEN("No tiene permisos para realizar esta operación"));
    Cconsulta q(doc, 0);
    return q.ejecuta(sql.c_str());
}

int recodifica_con_numeracion(Cpresupuesto& doc)
{
    Ctransaccion tr(doc);
    int e = tr.inicia();
    if (e == 0)
        e = ejecuta_sql("update con set cod=(select max(num) from rcc where rcc.des=con.ide and "
                        "length(rcc.num)>0) where ide in (select des from rcc where "
                        "length(num)>0)",
                        doc);
    if (e == 0)
        e = tr.confirma();
    // ultimo_error is copied before deshace and put back afterwards, so the error reported is the
    // one from the update or the commit.
    if (e != 0) {
        const std::string error = ultimo_error;
        (void)tr.deshace();
        (void)error_pon(error.c_str());
        return e;
    }
    // Runs only after a successful commit.
    doc.conceptos().olvida();
    return 0;
}
