// Record transfer between databases (or within one): the field copy of Ctabla::traslada
// and the entry points of each table class that find or create the destination record.
#include <string>
#include <vector>

#include "app/db/Cbasedatos.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctabcod.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctabrel.h"
#include "app/db/Ctransaccion.h"
#include "framework/core/Cdato.h"
#include "framework/core/busca.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "platform/ado/Recordset.h"

namespace
{

int sin_edicion()
{
    return error_mensaje("%s", LEN("La base de datos destino no está en edición"));
}

int distinto_tipo(const Ctabla& destino, const Ctabla& origen)
{
    return error_mensaje("%s (%s <> %s)",
                         LEN("Traslado: Las tablas origen y destino son de distinto tipo"),
                         destino.nombre_tabla(), origen.nombre_tabla());
}

// The checks of every entry point: 0, or -1 with the error recorded.
int comprueba_traslado(const Ctabla& destino, const Ctabla& origen)
{
    // The destination database must be in edit mode and both tables must carry the same name. The
    // source database may be in any mode.
    if (!destino.base().modo_edicion)
        return sin_edicion();
    if (compara_texto(destino.nombre_tabla(), origen.nombre_tabla(), 1) != 0)
        return distinto_tipo(destino, origen);
    return 0;
}

// True when the name matches an entry of the list; a null list skips nothing.
bool en_lista(const Clistex* lista, const char* nombre)
{
    if (!lista)
        return false;
    for (int i = 0; i < lista->numero(); ++i)
        if (compara_texto(lista->texto(i), nombre, 1) == 0)
            return true;
    return false;
}

// The table of that name in a database, or its base table when it extends one.
Ctabla* tabla_de_referencia(Cbasedatos& bd, const char* nombre)
{
    Ctabla* t = bd.busca_tabla(nombre);
    // A base table that is not found in the database falls back to the named table.
    if (t && t->definicion().tabla_base)
        if (Ctabla* base = bd.busca_tabla(t->definicion().tabla_base))
            return base;
    return t;
}

// Copies a referenced record with overwrite and follow-references off, keeping the
// caller's options and "existed" flag as they were.
int32_t copia_referida(Ctabla& destino, Ctabla& origen, int32_t ide, Copciones_traslado& op)
{
    const Copciones_traslado guardadas = op;
    op.sobrescribe = 0;
    op.sigue_referencias = 0;
    const int32_t r = destino.copia_registro(origen, ide, op);
    op = guardadas;
    return r;
}

// A reference field of a record copied across files, with the source ide it held. It is written
// once the referenced record has its ide in the destination.
struct Diferida {
    const Ccampo* campo;
    int32_t valor;
};

} // namespace

// Copies the field values of source record ide_origen onto the existing destination record
// ide_destino inside one transaction. It returns 0 on success or a non-zero status. A zero ide on
// either side, or the same record of the same file, does nothing and returns 0.
int Ctabla::traslada(int32_t ide_destino, Ctabla& origen, int32_t ide_origen,
                     Copciones_traslado& opciones, const Clistex* salta)
{
    if (ide_destino == 0 || ide_origen == 0)
        return 0;
    // Unlike comprueba_traslado, this failure returns -1 whatever error_mensaje returns.
    if (!m_base.modo_edicion) {
        sin_edicion();
        return -1;
    }
    if (compara_texto(nombre.c_str(), origen.nombre_tabla(), 1) != 0)
        return distinto_tipo(*this, origen);
    // Within one file, references stay valid and are copied as they are; across files, their ides
    // mean nothing in the destination.
    const bool mismo = m_base.mismo_archivo(origen.base());
    if (mismo && ide_destino == ide_origen)
        return 0;
    Cconsulta fuente(origen.base(), origen.nombre_tabla(), "indide");
    Ctransaccion t(m_base);
    if (t.inicia() != 0)
        return -1;
    // Both records are positioned first. The field loop then reads from fuente and writes into the
    // destination query q.
    if (const int e = fuente.busca_ide(ide_origen))
        return e;
    Cconsulta& q = consulta(1);
    if (const int e = q.busca_ide(ide_destino))
        return e;
    // These fields aren't copied: the entry points find or create the destination record with its
    // own ide, keys and class, and pon_al_final sets the order field at the end. Each name
    // excludes only the first field that matches it, and null names exclude nothing.
    bool vistos[5] = {};
    const char* claves[5] = {"ide", m_def.campo_orden, m_def.clave1, m_def.clave2,
                             m_def.campo_clase};
    std::vector<Diferida> diferidas;
    for (const Ccampo& c : m_campos) {
        // Unnamed and calculated fields are never written.
        if (!c.nombre || c.calculado())
            continue;
        bool salta_campo = false;
        for (int k = 0; k < 5; ++k)
            if (!vistos[k] && claves[k] && compara_texto(c.nombre, claves[k], 1) == 0) {
                vistos[k] = true;
                salta_campo = true;
                break;
            }
        if (salta_campo || en_lista(salta, c.nombre))
            continue;
        Cdato v;
        // For a non-reference field missing from the source recordset, v stays empty, and that
        // empty value is still written to the destination.
        const bool existe = fuente.registros() && fuente.registros()->Fields(c.nombre).existe();
        if (existe)
            if (const int e = fuente.lee_campo(c.nombre, v))
                return e;
        if (!c.es_referencia() || mismo) {
            if (const int e = q.graba_campo(v, c.nombre))
                return e;
            continue;
        }
        // Across files the reference is cleared first, so the record never points at a source ide.
        // With sigue_referencias and a referenced table, the value is kept for the second pass.
        if (const int e = q.graba_campo(Cdato::Cdato_entero(0), c.nombre))
            return e;
        if (opciones.sigue_referencias && c.tabla && v.entero() != 0)
            diferidas.push_back({&c, v.entero()});
    }
    // The record is stored before the referenced copies run. Those copies go through other
    // queries, and their results are written onto the stored record with graba_campo_ide.
    if (const int e = q.actualiza())
        return e;
    for (const Diferida& d : diferidas) {
        // When the referenced table extends a base table, both ends resolve to the base. A missing
        // table on either side returns 1.
        Ctabla* o = tabla_de_referencia(origen.base(), d.campo->tabla_ref);
        Ctabla* ds = tabla_de_referencia(m_base, d.campo->tabla_ref);
        if (!o || !ds)
            return 1;
        // The referenced record is found or created in the destination, and a failed copy yields
        // 0, which is written as the reference. Example: a source value 42 whose copy becomes
        // record 7 in the destination is stored as 7.
        const int32_t copia = copia_referida(*ds, *o, d.valor, opciones);
        if (const int e = graba_campo_ide(ide_destino, d.campo->nombre, Cdato::Cdato_entero(copia)))
            return e;
    }
    // Tables with an order field put the copied record last in its group. The group is read from
    // the already written group field, or is 0 when there is none.
    if (m_def.campo_orden) {
        const int32_t grupo =
            m_def.campo_grupo ? lee_campo_ide_dato(ide_destino, m_def.campo_grupo).entero() : 0;
        if (const int e = pon_al_final(ide_destino, grupo))
            return e;
    }
    return t.confirma();
}

// Base tables: a new record, or the one with the source's ide.
int32_t Ctabla::copia_registro(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones)
{
    // Returns the destination ide, or 0 when nothing was copied or a step failed. Without
    // conserva_ide, a new record is always added and existia is left as it was. With it, an
    // existing ide 57 is returned untouched unless sobrescribe is set, in which case 57 itself is
    // overwritten. A missing 57 gives 0 unless crea is set, in which case a new record from
    // agrega_ide is used, whose ide need not be 57.
    if (ide_origen == 0 || comprueba_traslado(*this, origen) != 0)
        return 0;
    int32_t destino = 0;
    if (opciones.conserva_ide) {
        const int existe = consulta(1).existe_ide(ide_origen);
        if (existe < 0)
            return 0;
        opciones.existia = existe;
        if (existe) {
            if (!opciones.sobrescribe)
                return ide_origen;
            destino = ide_origen;
        } else if (!opciones.crea) {
            return 0;
        }
    }
    Ctransaccion t(m_base);
    if (t.inicia() != 0)
        return 0;
    if (destino == 0) {
        // The new record is stored before traslada, which positions it again by ide.
        if (agrega_ide() != 0)
            return 0;
        destino = ide_actual();
        if (consulta(1).actualiza() != 0)
            return 0;
    }
    if (traslada(destino, origen, ide_origen, opciones, nullptr) != 0)
        return 0;
    return t.confirma() == 0 ? destino : 0;
}

// Like copia_registro, but the caller names the destination ide. A missing record is created with
// exactly that ide when crea is set, and crea_ide returning any other value counts as failure. An
// existing record is returned untouched without sobrescribe, or when it is the source record
// itself in the same file.
int32_t Ctabext::copia_ide(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                           int32_t ide_destino)
{
    if (ide_origen == 0 || ide_destino == 0 || comprueba_traslado(*this, origen) != 0)
        return 0;
    const int existe = consulta(1).existe_ide(ide_destino);
    if (existe < 0)
        return 0;
    opciones.existia = existe;
    const bool mismo = m_base.mismo_archivo(origen.base()) && ide_destino == ide_origen;
    if (existe && (!opciones.sobrescribe || mismo))
        return ide_destino;
    if (!existe && !opciones.crea)
        return 0;
    Ctransaccion t(m_base);
    if (t.inicia() != 0)
        return 0;
    if (!existe && crea_ide(ide_destino) != ide_destino)
        return 0;
    if (traslada(ide_destino, origen, ide_origen, opciones, nullptr) != 0)
        return 0;
    return t.confirma() == 0 ? ide_destino : 0;
}

// Code tables

int32_t Ctabcod::copia_registro(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones)
{
    // Within the same database object, the source record is its own copy: the ide is returned with
    // no check and no copy.
    if (&origen.base() == &m_base)
        return ide_origen;
    if (ide_origen == 0)
        return 0;
    Cdato codigo;
    if (origen.lee_valor(origen.clave1(), ide_origen, codigo) != 0)
        return 0;
    std::string c(codigo.texto() ? codigo.texto() : "", static_cast<size_t>(codigo.longitud()));
    // The key count decides what identifies the code: with one extra key, tipo comes from the
    // source's clave2, and with two, the class comes as well. This matches the search in
    // copia_codigo.
    int32_t tipo = 0, clase = 0;
    if (claves() >= 1)
        tipo = origen.lee_campo_ide_dato(ide_origen, origen.clave2()).entero();
    if (claves() >= 2)
        clase = origen.lee_campo_ide_dato(ide_origen, origen.campo_clase()).entero();
    return copia_codigo(origen, ide_origen, opciones, c.c_str(), tipo, clase);
}

// Finds the destination record by code (plus tipo, and clase, as claves() asks), or creates it
// with crea_codigo when crea is set, then copies the source fields onto it. Example: claves() 1,
// tipo 3 and code A1 search with busca_clave2(3, A1). An empty code gives 0. A found record is
// returned unchanged without sobrescribe, or when it is the source record of the same file.
int32_t Ctabcod::copia_codigo(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                              const char* codigo, int32_t tipo, int32_t clase)
{
    if (ide_origen == 0 || !codigo || !*codigo || comprueba_traslado(*this, origen) != 0)
        return 0;
    int32_t hallado = 0;
    switch (claves()) {
    case 0:
        hallado = busca_codigo(codigo, BUSCA);
        break;
    case 1:
        hallado = busca_clave2(tipo, codigo, BUSCA);
        break;
    default:
        hallado = busca_clave3(tipo, codigo, clase, BUSCA);
        break;
    }
    if (hallado < 0)
        return 0;
    opciones.existia = hallado > 0;
    if (hallado > 0 &&
        (!opciones.sobrescribe || (m_base.mismo_archivo(origen.base()) && hallado == ide_origen)))
        return hallado;
    if (hallado == 0 && !opciones.crea)
        return 0;
    Ctransaccion t(m_base);
    if (t.inicia() != 0)
        return 0;
    if (hallado == 0)
        hallado = crea_codigo(codigo, tipo, clase);
    if (hallado <= 0)
        return 0;
    if (traslada(hallado, origen, ide_origen, opciones, nullptr) != 0)
        return 0;
    return t.confirma() == 0 ? hallado : 0;
}

// Copies record ide within this table under the first free code after its own. The code must be
// text, and incrementa_numero is applied repeatedly until busca_normalizado finds no record with
// that code, tipo and clase; a search error gives 0. crea is forced on for the copy and restored
// afterwards, so the caller's options keep their value.
int32_t Ctabcod::duplica(int32_t ide, Copciones_traslado& opciones)
{
    if (ide == 0)
        return 0;
    Cdato codigo;
    if (lee_valor(m_def.clave1, ide, codigo) != 0 || codigo.tipo() != DATO_TEXTO)
        return 0;
    std::string c(codigo.texto() ? codigo.texto() : "", static_cast<size_t>(codigo.longitud()));
    int32_t tipo = 0, clase = 0;
    lee_tipo_clase(ide, tipo, clase);
    for (;;) {
        c = incrementa_numero(c.c_str(), false);
        const int32_t hallado = busca_normalizado(c, tipo, clase);
        if (hallado < 0)
            return 0;
        if (hallado == 0)
            break;
    }
    const int32_t crea = opciones.crea;
    opciones.crea = 1;
    const int32_t r = copia_codigo(*this, ide, opciones, c.c_str(), tipo, clase);
    opciones.crea = crea;
    return r;
}

// Relation and line tables

int32_t Ctabrel::copia_registro(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones)
{
    // A relation copy with neither end given, so both ends are copied from the source relation's
    // ends.
    return traslada_relacion(origen, ide_origen, opciones, 0, 0);
}

// Ends passed as 0 are derived. The source relation's clave1 or clave2 field names a record of
// tabla1 or tabla2, which copia_referida copies to the destination, and its new ide is used. If an
// end is still zero after that (the source field was 0, a table is missing or the copy failed),
// the result is 0.
int32_t Ctabrel::traslada_relacion(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                                   int32_t primero, int32_t segundo)
{
    if (ide_origen == 0 || comprueba_traslado(*this, origen) != 0)
        return 0;
    Ctransaccion t(m_base);
    if (t.inicia() != 0)
        return 0;
    const auto extremo = [&](const char* campo, const char* tabla_ref) -> int32_t {
        Ctabla* o = tabla_de_referencia(origen.base(), tabla_ref);
        Ctabla* d = tabla_de_referencia(m_base, tabla_ref);
        if (!o || !d) {
            error_mensaje("%s (%s)", LEN("No encontrada tabla"), tabla_ref ? tabla_ref : "");
            return 0;
        }
        const int32_t v = origen.lee_campo_ide_dato(ide_origen, campo).entero();
        return v ? copia_referida(*d, *o, v, opciones) : 0;
    };
    if (primero == 0 && (primero = extremo(m_def.clave1, m_def.tabla1)) == 0)
        return 0;
    if (segundo == 0 && (segundo = extremo(m_def.clave2, m_def.tabla2)) == 0)
        return 0;
    int32_t r = 0;
    // nueva_relacion always adds a relation, even when one already joins the same two records, and
    // leaves existia as it was.
    if (opciones.nueva_relacion) {
        r = crea_relacion(primero, segundo);
    } else {
        r = busca_relacion(primero, segundo, BUSCA);
        if (r < 0)
            return 0;
        opciones.existia = r > 0;
        // An existing relation is used unchanged unless overwrite is set.
        if (r > 0 && !opciones.sobrescribe)
            return t.confirma() == 0 ? r : 0;
        if (r == 0)
            r = crea_relacion(primero, segundo);
    }
    if (r <= 0)
        return 0;
    if (traslada(r, origen, ide_origen, opciones, nullptr) != 0)
        return 0;
    return t.confirma() == 0 ? r : 0;
}

// The owner record named by the source line's clave1 is copied first with the caller's own
// options, unlike the reference copies elsewhere here. A new line is then added under it.
int32_t Ctablin::copia_registro(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones)
{
    if (ide_origen == 0 || comprueba_traslado(*this, origen) != 0)
        return 0;
    Ctabla* o = tabla_de_referencia(origen.base(), m_def.tabla1);
    Ctabla* d = tabla_de_referencia(m_base, m_def.tabla1);
    if (!o || !d) {
        error_mensaje("%s (%s)", LEN("No encontrada tabla"), m_def.tabla1 ? m_def.tabla1 : "");
        return 0;
    }
    const int32_t dueno = d->copia_registro(*o, origen.entero_clave1(ide_origen), opciones);
    if (dueno == 0)
        return 0;
    return traslada_linea(origen, ide_origen, opciones, dueno);
}

// Always adds a new line under dueno with crea_linea and copies the source line's fields onto it;
// no existing line is searched for.
int32_t Ctablin::traslada_linea(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                                int32_t dueno)
{
    if (ide_origen == 0 || dueno == 0 || comprueba_traslado(*this, origen) != 0)
        return 0;
    Ctransaccion t(m_base);
    if (t.inicia() != 0)
        return 0;
    const int32_t linea = crea_linea(dueno);
    if (linea == 0)
        return 0;
    if (traslada(linea, origen, ide_origen, opciones, nullptr) != 0)
        return 0;
    return t.confirma() == 0 ? linea : 0;
}
