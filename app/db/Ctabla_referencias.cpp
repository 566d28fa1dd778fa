// Ctabla: references to a record (counted, moved, cleared or deleted with it), the delete
// modes, and the check that repairs dangling references.
#include <string>

#include "app/db/Cbasedatos.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/db/intern/nombres.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Role of a field in its table, as papel_campo reports it: plain field, first key, second key, or
// the class field.
constexpr int PAPEL_SIMPLE = 0;
constexpr int PAPEL_CLAVE1 = 1;
constexpr int PAPEL_CLAVE2 = 2;
constexpr int PAPEL_CLAVE3 = 3;

// A null text on either side never counts as equal.
bool igual0(const char* a, const char* b)
{
    return a && b && compara_texto(a, b, 0) == 0;
}

int nombre_no_valido(const char* tabla, const char* campo)
{
    return error_mensaje("%s (%s.%s)", LEN("Nombre no válido en la tabla"), tabla,
                         campo ? campo : "");
}

} // namespace

// Checks first key, second key and class field in that order, so a name that is both keys reports
// PAPEL_CLAVE1.
int Ctabla::papel_campo(const char* campo) const
{
    if (igual0(campo, m_def.clave1))
        return PAPEL_CLAVE1;
    if (igual0(campo, m_def.clave2))
        return PAPEL_CLAVE2;
    if (igual0(campo, m_def.campo_clase))
        return PAPEL_CLAVE3;
    return PAPEL_SIMPLE;
}

// Sums count(*) over every stored field of every table in the database whose tabla_ref names this
// table; a field that names only tabla_base is not counted. An unreadable count adds 0, and a
// failed query returns its error code as the total.
int32_t Ctabla::cuenta_referencias(int32_t ide)
{
    if (ide == 0)
        return 0;
    int32_t total = 0;
    for (Ctabla* q : m_base.tablas())
        for (const Ccampo& c : q->diccionario()) {
            if (!c.nombre || c.calculado() || !igual0(c.tabla_ref, nombre.c_str()))
                continue;
            if (!es_nombre_sql(q->nombre) || !es_nombre_sql(c.nombre))
                return nombre_no_valido(q->nombre_tabla(), c.nombre);
            Cconsulta r(m_base);
            const ado::Valor p[] = {ado::Valor(ide)};
            const std::string sql =
                "select count(*) from " + q->nombre + " where " + c.nombre + "=?;";
            if (const int e = r.ejecuta(sql.c_str(), p))
                return e;
            if (!r.fin())
                total += r.lee_columna(0, r.dato()) == 0 ? r.dato().entero() : 0;
        }
    return total;
}

// With nuevo nonzero and modo other than 1 every reference moves from ide to nuevo. With modo 1
// only second-key and class fields are handled. With nuevo 0 a plain field is set to 0 while a key
// or class field deletes its row, so deleting record 7 removes relation rows whose key is 7.
int Ctabla::actualiza_referencias(int32_t ide, int32_t nuevo, int modo)
{
    if (ide == 0)
        return 0;
    Cespera_persona espera;
    for (Ctabla* q : m_base.tablas())
        for (const Ccampo& c : q->diccionario()) {
            if (!c.nombre || c.calculado() || !c.tabla_ref)
                continue;
            // Records of an extension share the ide of their base record.
            if (!igual0(c.tabla_ref, nombre.c_str()) && !igual0(c.tabla_ref, m_def.tabla_base))
                continue;
            if (!es_nombre_sql(q->nombre) || !es_nombre_sql(c.nombre))
                return nombre_no_valido(q->nombre_tabla(), c.nombre);
            const std::string t = q->nombre, f = c.nombre;
            const std::string actualiza = "update " + t + " set " + f + "=? where " + f + "=?";
            const ado::Valor mueve[] = {ado::Valor(nuevo), ado::Valor(ide)};
            if (nuevo != 0 && modo != 1) {
                if (const int e = ejecuta_sql(actualiza.c_str(), m_base, mueve))
                    return e;
                continue;
            }
            const int papel = q->papel_campo(c.nombre);
            if (modo == 1 && (papel == PAPEL_CLAVE1 || papel == PAPEL_SIMPLE))
                continue;
            if (nuevo != 0 || papel == PAPEL_SIMPLE) {
                if (const int e = ejecuta_sql(actualiza.c_str(), m_base, mueve))
                    return e;
            } else {
                const ado::Valor borra[] = {ado::Valor(ide)};
                const std::string sql = "delete from " + t + " where " + f + "=?";
                if (const int e = ejecuta_sql(sql.c_str(), m_base, borra))
                    return e;
            }
        }
    return 0;
}

// The first seek runs under Csilencio so that a missing row gets a message naming table and ide;
// any other failure repeats the seek so its own error is the one reported. After the delete,
// olvida_cambios gets the table and ide.
int Ctabla::elimina_fisico(int32_t ide)
{
    Cconsulta& q = consulta(1);
    int e;
    {
        Csilencio silencio;
        e = q.busca_ide(ide);
    }
    if (e == BD_NO_ENCONTRADO)
        return error_mensaje("%s: %s (%d)", nombre.c_str(), LEN("No existe registro"), ide);
    if (e)
        return q.busca_ide(ide); // the failure of the seek, recorded this time
    if (const int r = q.elimina())
        return r;
    m_base.olvida_cambios(*this, ide);
    return 0;
}

// Clears or deletes the references first and then the row, with no transaction here.
int Ctabla::elimina_registro(int32_t ide)
{
    Cespera_persona espera;
    if (const int e = actualiza_referencias(ide, 0, 0))
        return e;
    return elimina_fisico(ide);
}

// ELIMINA_BD deletes through elimina_registro_bd inside a transaction. ELIMINA_SIN_REFERENCIAS
// refuses any referenced record and deletes only the row. ELIMINA_PREGUNTA asks when there are
// references and returns ELIMINA_RECHAZADO if declined. ELIMINA_PREGUNTA and the remaining modes
// delete the row and then, unless the mode is ELIMINA_FILA, its references inside one transaction.
int Ctabla::elimina(int32_t ide, int modo)
{
    if (modo == ELIMINA_BD) {
        // The references and the row go together or not at all.
        Ctransaccion t(m_base);
        if (t.inicia() != 0)
            return -1;
        if (const int e = elimina_registro_bd(*this, ide))
            return e;
        return t.confirma();
    }
    if (modo == ELIMINA_SIN_REFERENCIAS || modo == ELIMINA_PREGUNTA) {
        const int32_t n = cuenta_referencias(ide);
        // A negative count is the error code of a failed query and is returned as it is.
        if (n < 0)
            return n;
        if (n > 0 && modo == ELIMINA_SIN_REFERENCIAS)
            return error_mensaje("%s (%d)", LEN("No se puede eliminar un objeto con referencias"),
                                 n);
        if (modo == ELIMINA_SIN_REFERENCIAS)
            return elimina_fisico(ide);
        if (n > 0) {
            const char* texto =
                formatea("%s\n(%d)",
                         LEN("El objeto a eliminar tiene referencias\n¿Esta seguro que quiere "
                             "eliminarlo?"),
                         n);
            if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Eliminar objeto"), texto) != 0)
                return ELIMINA_RECHAZADO;
        }
    }
    Cespera_persona espera;
    Ctransaccion t(m_base);
    if (t.inicia() != 0)
        return -1;
    if (const int e = elimina_fisico(ide))
        return e;
    if (modo != ELIMINA_FILA && actualiza_referencias(ide, 0, 0) != 0)
        return -1;
    return t.confirma() != 0 ? -1 : 0;
}

// For each reference field, dangling values are found by walking two sorted lists: the field's
// distinct values and the ides of the referenced table. A required field loses the rows with such
// a value, and any other field has it set to 0. Returns 1 when the progress text is cancelled; a
// referenced table that is not found is printed and skipped.
int chequea_relaciones(Ctabla& tabla)
{
    if (tabla.nombre.empty())
        return 0;
    Cbasedatos& bd = tabla.base();
    for (const Ccampo& c : tabla.diccionario()) {
        if (!c.nombre || c.calculado() || !c.es_referencia())
            continue;
        const std::string progreso =
            formatea("%s (%s.%s)", LEN("Chequeando relaciones"), tabla.nombre_tabla(), c.nombre);
        if (aviso_texto("%s", progreso.c_str()) != 0)
            return 1;
        Ctabla* ref = bd.busca_tabla(c.tabla_ref);
        if (!ref) {
            imprime_salida("%s: %s %s\n", tabla.nombre_tabla(), LEN("No econtrada tabla"),
                           c.tabla_ref);
            continue;
        }
        if (!es_nombre_sql(tabla.nombre) || !es_nombre_sql(c.nombre) || !es_nombre_sql(ref->nombre))
            return nombre_no_valido(tabla.nombre_tabla(), c.nombre);
        const bool requerida = (c.atributos & CAMPO_REQUERIDO) != 0;
        const std::string t = tabla.nombre, f = c.nombre;
        Clis valores(4), ides(4);
        // In a field that is not required, 0 means no reference, so those values are left out of
        // the check.
        const std::string sql_valores = "select distinctrow " + f + " from " + t +
                                        (requerida ? "" : " where " + f + "<>0") + " order by 1";
        const std::string sql_ides = "select ide from " + ref->nombre + " order by 1";
        if (consulta_enteros(sql_valores.c_str(), bd, valores) != 0 ||
            consulta_enteros(sql_ides.c_str(), bd, ides) != 0) {
            const std::string ultimo = ultimo_error;
            return error_mensaje("%s\r\n%s", progreso.c_str(), ultimo.c_str());
        }
        // With values 3, 5, 9 and ides 1, 3, 4, 9, value 3 matches, value 5 moves j to 9 and is
        // reported as dangling, and value 9 matches; j never moves back because both lists are
        // ascending.
        int j = 0;
        for (int i = 0; i < valores.numero(); ++i) {
            const int32_t v = *valores.elemento<int32_t>(i);
            while (j < ides.numero() && *ides.elemento<int32_t>(j) < v)
                ++j;
            if (j < ides.numero() && *ides.elemento<int32_t>(j) == v)
                continue;
            imprime_salida("%s (%s.%s) %d", LEN("No existe registro en tabla ajena"), t.c_str(),
                           f.c_str(), v);
            const ado::Valor p[] = {ado::Valor(v)};
            const std::string sql = requerida
                                        ? "delete from " + t + " where " + f + "=?"
                                        : "update " + t + " set " + f + "=0 where " + f + "=?";
            if (ejecuta_sql(sql.c_str(), bd, p) != 0) {
                imprime_salida("\n");
                const std::string ultimo = ultimo_error;
                return error_mensaje("%s: %s\r\n%s", progreso.c_str(),
                                     requerida ? LEN("ELIMINANDO") : LEN("ANULANDO"),
                                     ultimo.c_str());
            }
            imprime_salida("%s", requerida ? " > ELIMINADO\n" : " > ANULADO\n");
        }
    }
    return 0;
}

// Stops at the first table that returns nonzero, which includes the 1 of a cancelled progress
// text.
int chequea_relaciones_bd(Cbasedatos& bd)
{
    for (Ctabla* t : bd.tablas())
        if (const int e = chequea_relaciones(*t))
            return e;
    return 0;
}
