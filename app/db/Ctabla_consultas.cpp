// Ctabla: counts and lists of related rows, and the copy of a whole table from another
// database.
#include <string>

#include "app/db/Cbasedatos.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/db/intern/nombres.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Valor.h"

namespace
{

// copia_tabla shows a progress text before rows 0, 100, 200 and so on, and a nonzero answer from
// aviso_texto stops the copy with -2.
constexpr int FILAS_AVISO = 100; // rows between two progress texts

// Null and "" both count as no text, so callers may pass either to mean that a clause is absent.
bool vacio(const char* t)
{
    return !t || !*t;
}

// A dot in an order or condition text is read as a qualified column such as table.column, and that
// sends lista_relaciones to its join query.
bool con_punto(const char* t)
{
    return t && std::string(t).find('.') != std::string::npos;
}

} // namespace

// Returns 0 without any query when the database is closed or the table name is empty or fails
// es_nombre_sql, so 0 stands for those cases as well as for no rows; condicion goes verbatim after
// " where ".
int32_t Ctabla::cuenta(const char* condicion)
{
    if (!m_base.abierto || nombre.empty() || !es_nombre_sql(nombre))
        return 0;
    std::string sql = "select count(*) from " + nombre;
    if (!vacio(condicion))
        sql += std::string(" where ") + condicion;
    sql += ";";
    return entero_sql(m_base, sql.c_str());
}

// Counts rows whose second key equals valor; for a second key named ide2 and valor 7 the condition
// is "ide2=7". Returns 0 when the table has no second key.
int32_t Ctabla::cuenta_igual(int32_t valor)
{
    if (!m_def.clave2 || !es_nombre_sql(m_def.clave2))
        return 0;
    return cuenta(formatea("%s=%d", m_def.clave2, valor));
}

// The list is cleared first, so a failed name check leaves it empty; the key is bound as a
// parameter, and rows come in campo_orden order when the definition has one.
int Ctabla::hijos_de(int32_t clave, Clis& lista)
{
    lista.libera();
    if (!m_def.clave1 || !es_nombre_sql(nombre) || !es_nombre_sql(m_def.clave1))
        return error_mensaje("%s (%s)", LEN("Nombre no válido en la tabla"), nombre.c_str());
    std::string sql = "select ide from " + nombre + " where " + m_def.clave1 + "=?";
    if (m_def.campo_orden)
        sql += std::string(" order by ") + m_def.campo_orden;
    const ado::Valor p[] = {ado::Valor(clave)};
    return consulta_enteros(sql.c_str(), m_base, lista, p);
}

// Shared body of relaciones_de, destinos_de and relaciones_hacia. por_segunda picks which key is
// matched against clave, and destino picks between the values the other key points to and the ides
// of the matching rows. A zero clave gives an empty list and 0.
int Ctabla::lista_relaciones(int32_t clave, Clis& lista, const char* orden, const char* condicion,
                             bool por_segunda, bool destino)
{
    lista.libera();
    if (clave == 0)
        return 0;
    const char* campo = por_segunda ? m_def.clave2 : m_def.clave1;
    const char* otro = por_segunda ? m_def.clave1 : m_def.clave2;
    if (!campo || !otro || !es_nombre_sql(nombre) || !es_nombre_sql(campo) || !es_nombre_sql(otro))
        return error_mensaje("%s (%s)", LEN("Nombre no válido en la tabla"), nombre.c_str());
    if (vacio(orden))
        orden = nullptr;
    if (vacio(condicion))
        condicion = nullptr;
    const std::string t = nombre;
    const ado::Valor p[] = {ado::Valor(clave)};
    // With no qualified column this is a single-table query; with keys a and b, destino true and
    // por_segunda false it reads "select b from T where a=? order by <campo_orden>".
    if (!con_punto(orden) && !con_punto(condicion)) {
        const std::string columna = destino ? otro : "ide";
        std::string sql = "select " + columna + " from " + t + " where " + campo + "=?";
        if (condicion)
            sql += std::string(" and ") + condicion;
        // campo_orden is the default order only when matching by the first key; matching by the
        // second key leaves the rows unordered unless orden is given.
        const std::string o = orden                                 ? orden
                              : (!por_segunda && m_def.campo_orden) ? m_def.campo_orden
                                                                    : "";
        if (!o.empty())
            sql += " order by " + o;
        return consulta_enteros(sql.c_str(), m_base, lista, p);
    }
    // A column of the referenced table: join the table the other key points to.
    Ccampo* c = busca_campo(otro);
    // When the other key references no table, or the table name fails the check, the result is an
    // empty list and 0, not an error.
    if (!c || !c->tabla_ref || !es_nombre_sql(c->tabla_ref))
        return 0;
    const std::string r = c->tabla_ref;
    // For relation table R, referenced table P, other key b and matched key a without destino this
    // reads "select R.ide from R,P where R.b=P.ide and R.a=?", so the condition and order may name
    // P.columns.
    std::string sql = "select " + (destino ? r : t) + ".ide from " + t + "," + r + " where " + t +
                      "." + otro + "=" + r + ".ide and " + t + "." + campo + "=?";
    if (condicion)
        sql += std::string(" and ") + condicion;
    std::string o = orden ? orden : "";
    // The default order gets the table prefix because both tables in the from list may have a
    // column of that name.
    if (o.empty() && !por_segunda && m_def.campo_orden)
        o = t + "." + m_def.campo_orden;
    if (!o.empty())
        sql += " order by " + o;
    return consulta_enteros(sql.c_str(), m_base, lista, p);
}

int Ctabla::relaciones_de(int32_t clave, Clis& lista, const char* orden, const char* condicion)
{
    return lista_relaciones(clave, lista, orden, condicion, false, false);
}

int Ctabla::destinos_de(int32_t clave, Clis& lista, const char* orden)
{
    return lista_relaciones(clave, lista, orden, nullptr, false, true);
}

int Ctabla::relaciones_hacia(int32_t clave, Clis& lista, const char* orden, const char* condicion)
{
    return lista_relaciones(clave, lista, orden, condicion, true, false);
}

// Copies row by row: each source ide is looked up in query 1, added with that ide when missing,
// then every stored field that also exists in the source is written and the row is updated.
// condicion is appended after a space and may hold any trailing clause. Lookup or add failures
// return -1.
int Ctabla::copia_tabla(Cbasedatos& origen, const char* condicion)
{
    if (!es_nombre_sql(nombre))
        return error_mensaje("%s (%s)", LEN("Nombre no válido en la tabla"), nombre.c_str());
    Cconsulta fuente(origen);
    const std::string sql = "select * from " + nombre + " " + (condicion ? condicion : "");
    if (const int e = fuente.ejecuta(sql.c_str()))
        return e;
    Cconsulta& q = consulta(1);
    const char* etiqueta_t = traduce(m_def.etiqueta ? m_def.etiqueta : nombre.c_str());
    int32_t fila = 0;
    Cdato v;
    while (!fuente.fin()) {
        if (fila % FILAS_AVISO == 0 && aviso_texto("%s %d", etiqueta_t, fila) != 0)
            return -2;
        if (const int e = fuente.lee_campo("ide", v))
            return e;
        const int32_t ide = v.entero();
        const int existe = q.existe_ide(ide);
        if (existe < 0)
            return -1;
        if (!existe) {
            if (q.agrega() != 0 || q.graba_campo(Cdato::Cdato_entero(ide), "ide") != 0)
                return -1;
        }
        for (const Ccampo& c : m_campos) {
            // ide is skipped because it is written only when the row is added, and calculated
            // fields have no stored column.
            if (!c.nombre || c.calculado() || compara_texto(c.nombre, "ide", 1) == 0)
                continue;
            // A column missing from the source keeps the value the row already has.
            if (!fuente.registros()->Fields(c.nombre).existe())
                continue;
            if (fuente.lee_campo(c.nombre, v) != 0 || q.graba_campo(v, c.nombre) != 0) {
                // ultimo_error is copied first so the text reported is that of the failed read or
                // write, and CancelUpdate discards the pending changes of the current row.
                const std::string ultimo = ultimo_error;
                if (q.registros())
                    q.registros()->CancelUpdate();
                return error_mensaje("%s (%s.%s.%d)\n%s", LEN("Al grabar campo"), nombre.c_str(),
                                     c.nombre, fila, ultimo.c_str());
            }
        }
        if (const int e = q.actualiza())
            return e;
        // fila counts copied rows and appears in the progress text and in the error message.
        ++fila;
        if (const int e = fuente.siguiente())
            return e;
    }
    return 0;
}
