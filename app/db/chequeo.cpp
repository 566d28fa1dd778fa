/*
 * Compares the database schema with the table definitions and repairs what differs.
 * chequea_tabla_sql reads the schema rowsets for one table through lee_tabla_esquema and creates a
 * missing table, column or index. A column whose type or size differs goes to compara_columna,
 * which tries ALTER TABLE or, for text and long-text swaps, a rebuild through a temporary column.
 * The Cbd members walk all registered tables to create them, check them or drop and recreate their
 * indexes. They print a line per step and stop when the person interrupts. Helpers for SQL Server
 * default constraints, null repair and timing sit beside them.
 */
#include "app/db/chequeo.h"

#include <chrono>
#include <string>
#include <vector>

#include "app/db/Cbd.h"
#include "app/db/Cconsulta.h"
#include "app/db/Cdeftabla.h"
#include "app/db/consultas.h"
#include "app/db/dialsql.h"
#include "app/db/errbd.h"
#include "framework/core/Cvalores.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Ordinals of the schema rowsets.
constexpr int ESQ_COLUMNA_NOMBRE = 3;
// NOMBRE, TIPO and LARGO are read from the columns rowset (the ado type and the length);
// INDICE_NOMBRE is read from the indexes rowset.
constexpr int ESQ_COLUMNA_TIPO = 11;
constexpr int ESQ_COLUMNA_LARGO = 13;
constexpr int ESQ_INDICE_NOMBRE = 5;

// Only on Oracle is the owner part of a schema restriction filled; elsewhere, and when no Oracle
// user is known, it stays empty.
const char* dueno_esquema(Cbd& bd)
{
    const char* u = bd.es_oracle() ? bd.usuario_oracle() : nullptr;
    return u ? u : "";
}

int ejecuta_texto(Cbd& bd, const std::string& sql, int32_t* cuenta = nullptr)
{
    return bd.ejecuta(sql.c_str(), cuenta);
}

// Missing cells and null texts read as empty strings and missing numbers as 0, so an absent cell
// simply fails to match.
std::string texto_celda(const Cvalores& v, int32_t fila, int32_t columna)
{
    const Cdato* d = v.valor(fila, columna);
    return d && d->texto() ? d->texto() : "";
}

int32_t entero_celda(const Cvalores& v, int32_t fila, int32_t columna)
{
    const Cdato* d = v.valor(fila, columna);
    return d ? d->entero() : 0;
}

// A rowset row whose column `columna` equals `nombre` ignoring case; -1 for none.
int32_t fila_con_nombre(const Cvalores& v, int32_t columna, const std::string& nombre)
{
    for (int32_t f = 0; f < v.filas(); ++f)
        if (compara_texto(texto_celda(v, f, columna).c_str(), nombre.c_str(), 1) == 0)
            return f;
    return -1;
}

// Creates the table, then its indexes when asked, then on Oracle a <table>_seq sequence starting
// at 1. The first failing statement stops the rest, so a failed index leaves out the later indexes
// and the sequence.
int crea_tabla_def(Cbd& bd, Cdeftabla& def, bool indices)
{
    Clis texto(1);
    if (const int e = texto_create_table(texto, def, bd.dialecto()))
        return e;
    if (const int e = bd.ejecuta(texto.texto()))
        return e;
    if (indices) {
        Clistex textos;
        textos_indices(textos, def, bd.dialecto());
        for (int32_t i = 0; i < textos.numero(); ++i)
            if (const int e = bd.ejecuta(textos.texto(i)))
                return e;
    }
    if (bd.es_oracle())
        return ejecuta_texto(
            bd, formatea("create sequence %s_seq start with 1", def.nombre_sql().c_str()));
    return 0;
}

// The name of an index in its CREATE INDEX text: the word after " INDEX ".
std::string nombre_de_indice(const char* texto)
{
    // The search is case-sensitive. "CREATE UNIQUE INDEX obra_indide ON obra (ide)" gives
    // "obra_indide"; the 7 is the length of " INDEX ". A text without it gives an empty name.
    const std::string t = texto ? texto : "";
    const size_t p = t.find(" INDEX ");
    if (p == std::string::npos)
        return {};
    const size_t a = p + 7;
    const size_t b = t.find(' ', a);
    return t.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

bool es_texto_largo(int clase)
{
    return clase == 11 || clase == 12;
}

// One column present in the database, compared with its definition.
int compara_columna(Cbd& bd, Cdeftabla& def, const Cdefcampo& c, const Cvalores& cols, int32_t fila)
{
    const int d = bd.dialecto();
    const char* t = def.nombre_sql().c_str();
    const char* n = c.nombre_sql().c_str();
    const int32_t tipo_ado = entero_celda(cols, fila, ESQ_COLUMNA_TIPO);
    const int32_t largo = entero_celda(cols, fila, ESQ_COLUMNA_LARGO);
    // The ado type is mapped to the class numbering of the definitions; a class 10 column reported
    // with a length under 1 is taken as class 12 with size 0.
    int hallada = static_cast<int>(ado::clase_de_tipo(static_cast<ado::DataType>(tipo_ado)));
    int tam_hallado = 0;
    if (hallada == 10) {
        tam_hallado = largo;
        if (largo < 1) {
            hallada = 12;
            tam_hallado = 0;
        }
    }
    const int querida = c.clase;
    int tam_querido = querida == 10 ? c.tamano : 0;
    // On Access a wanted size of 256 or more is compared as 255 when 255 is found, so a definition
    // of 300 against a found 255 counts as equal.
    if (d == DIALECTO_ACCESS && querida == 10 && tam_querido >= 256 && tam_hallado == 255)
        tam_querido = 255;
    // Both sides go through the dialect's column-type text, so different classes that map to the
    // same SQL type and size count as equal.
    const std::string tq = Cdialecto(d).tipo_columna(querida, tam_querido);
    const std::string th = Cdialecto(d).tipo_columna(hallada, tam_hallado);
    if (tq == th && tam_querido == tam_hallado)
        return 0;
    // On Oracle a SMALLINT definition found as INTEGER is accepted.
    if (d == DIALECTO_ORACLE && tq == "SMALLINT" && th == "INTEGER")
        return 0;
    imprime_salida("%s.%s: %s (%d.%d[%s] <> %d.%d[%s] {Schema %d.%d})...\n", t, n,
                   LEN("Definición de campo: Tipo o tamaño de campo distinto de actual"), querida,
                   tam_querido, tq.c_str(), hallada, tam_hallado, th.c_str(), tipo_ado, largo);
    // Text to long-text swaps in either direction, and FLOAT/INTEGER swaps on SQL Server, are not
    // altered in place but rebuilt by convierte_columna. Truncation is asked only when going from
    // class 12 to a sized text.
    const bool memo = (querida == 10 && es_texto_largo(hallada)) ||
                      (es_texto_largo(querida) && hallada == 10) ||
                      (d == DIALECTO_SQLSERVER &&
                       ((tq == "FLOAT" && th == "INTEGER") || (tq == "INTEGER" && th == "FLOAT")));
    if (memo) {
        if (convierte_columna(c, def, querida, hallada, querida == 10 && hallada == 12) == 0) {
            imprime_salida("%s\n", LEN("Modificado correctamente."));
            return 0;
        }
        imprime_salida("%s(%s)\n", LEN("ERROR AL CONVERTIR"), ultimo_error);
        return 1;
    }
    Clis alter(1);
    int e = texto_alter_table(d, c, alter, false, t);
    if (e == 0)
        e = bd.ejecuta(alter.texto());
    if (e == 0) {
        imprime_salida("%s\n", LEN("Modificado correctamente."));
        return 0;
    }
    // Only SQL Server gets the retries below: first after dropping the column's default
    // constraint, then after dropping the index named <table>_<column>.
    if (d != DIALECTO_SQLSERVER) {
        imprime_salida("ERROR (%s)\n", ultimo_error);
        return 1;
    }
    // A default that cannot be dropped is only a warning; the ALTER is tried again anyway.
    if (elimina_defecto(def, n) != 0)
        imprime_salida("%s: %s\n", LEN("AVISO"), ultimo_error);
    if (bd.ejecuta(alter.texto()) == 0) {
        imprime_salida("%s\n", LEN("Modificado correctamente."));
        return 0;
    }
    // The second ALTER error is saved so that a failed index drop reports it instead of the drop's
    // own error.
    const std::string guardado = ultimo_error;
    if (bd.ejecuta(texto_drop_index(formatea("%s_%s", t, n), t, bd)) != 0) {
        imprime_salida("ERROR (%s)\n", guardado.c_str());
        return 1;
    }
    if (bd.ejecuta(alter.texto()) == 0) {
        imprime_salida("%s\n", LEN("Modificado correctamente."));
        return 0;
    }
    imprime_salida("ERROR (%s)\n", ultimo_error);
    return 1;
}

} // namespace

// Milliseconds of the steady clock, meaningful only as differences, which tiempo_transcurrido
// prints.
int64_t reloj_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* tiempo_transcurrido(int64_t inicio)
{
    // 3725042 ms gives s 3725 and prints "1:02:05.042"; under an hour, 65042 ms prints
    // "01:05.042", minutes not wrapping at 60.
    const int64_t ms = reloj_ms() - inicio;
    const int64_t s = ms / 1000;
    const std::string mil = formatea(".%03d", static_cast<int>(ms % 1000));
    if (s >= 3600)
        return formatea("%d:%02d:%02d%s", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                        static_cast<int>(s % 60), mil.c_str());
    return formatea("%02d:%02d%s", static_cast<int>(s / 60), static_cast<int>(s % 60), mil.c_str());
}

void anota_correccion(int resultado)
{
    if (resultado == 0)
        imprime_salida("%s.\n", LEN("Corregido"));
    else
        imprime_salida("%s (%s).\n", LEN("ERROR: No se ha podido corregir"), ultimo_error);
}

// The rowset is flattened into salida cell by cell, n cells per row. At least one column is set,
// so an empty rowset still has a shape. A failing read returns with the cells already added, and
// any exception becomes error_fatal.
int lee_tabla_esquema(Cvalores& salida, Cbd& bd, ado::Schema esquema, const char* restricciones)
{
    salida.vacia();
    try {
        Cconsulta q(bd);
        if (const int e = q.lee_esquema(restricciones, esquema))
            return e;
        const int n = q.columnas();
        salida.pon_columnas(n > 0 ? n : 1);
        for (; !q.fin(); (void)q.siguiente())
            for (int i = 0; i < n; ++i) {
                Cdato d;
                if (const int e = q.lee_columna(i, d))
                    return e;
                if (const int e = salida.agrega(d))
                    return e;
            }
        return 0;
    } catch (...) {
        return error_fatal("(0008-1)");
    }
}

// Only the first column of the first row is read; an empty or null statement and a statement with
// no rows both give 0 with valor emptied.
int valor_consulta(const char* sql, Cbd& bd, Cdato& valor)
{
    valor.libera();
    if (!sql || !*sql)
        return 0;
    Cconsulta q(bd);
    if (const int e = q.ejecuta(sql))
        return e;
    if (q.fin())
        return 0;
    return q.lee_columna(0, valor);
}

int chequea_tabla_sql(Cdeftabla& def, int* fallidas)
{
    // Without an open database it fails at once. Afterwards each missing column or index and each
    // differing column is printed and counted rather than returned.
    int fallos = 0;
    if (!def.bd || !def.bd->abierta())
        return error_mensaje("%s", LEN("No hay base de datos abierta"));
    Cbd& bd = *def.bd;
    const std::string tabla = def.nombre_sql();
    const char* t = tabla.c_str();
    const std::string dueno = dueno_esquema(bd);
    Cvalores tablas;
    // Restrictions are positional and |-separated: |owner|table|TABLE for tables, |owner|table for
    // columns, and |owner|||table for indexes.
    if (const int e = lee_tabla_esquema(tablas, bd, ado::Schema::SchemaTables,
                                        formatea("|%s|%s|TABLE", dueno.c_str(), t)))
        return e;
    // A missing table is created with its indexes and the check ends there; its columns are not
    // compared.
    if (tablas.filas() == 0) {
        imprime_salida("%s: %s", t, LEN("Tabla no existe."));
        if (const int e = crea_tabla_def(bd, def, true))
            return e;
        imprime_salida("%s\n", LEN("Creada OK."));
        return 0;
    }
    Cvalores cols;
    if (const int e = lee_tabla_esquema(cols, bd, ado::Schema::SchemaColumns,
                                        formatea("|%s|%s", dueno.c_str(), t)))
        return e;
    // Each defined column is looked up by name ignoring case. A missing one is added and its nulls
    // filled with the default, the add and the repair each counting one failure.
    for (const Cdefcampo& c : def.campos) {
        const char* n = c.nombre_sql().c_str();
        const int32_t fila = fila_con_nombre(cols, ESQ_COLUMNA_NOMBRE, c.nombre_sql());
        if (fila < 0) {
            imprime_salida("%s.%s: %s", t, n, LEN("Campo no existe. Se va a crear..."));
            Clis alter(1);
            int e = texto_alter_table(bd.dialecto(), c, alter, true, t);
            if (e == 0)
                e = bd.ejecuta(alter.texto());
            if (e == 0) {
                imprime_salida("%s\n", LEN("Creado."));
            } else {
                imprime_salida("ERROR (%s)\n", ultimo_error);
                ++fallos;
            }
            if (repara_nulos(def, n) != 0) {
                imprime_salida("%s: %s\n", LEN("ERROR chequeo campos null"), ultimo_error);
                ++fallos;
            }
            continue;
        }
        fallos += compara_columna(bd, def, c, cols, fila);
        // On SQL Server a column without a default constraint gets one named DF_<table>_<column>
        // with the dialect's default for its class; classes without a default are left alone.
        if (bd.dialecto() == DIALECTO_SQLSERVER && !restriccion_defecto(def, n)) {
            const char* defecto = valor_defecto_sql(c.clase, bd.dialecto());
            if (defecto) {
                const std::string v = defecto;
                imprime_salida("%s.%s: %s", t, n, LEN("Campo sin DEFAULT. Se debe crear ..."));
                if (ejecuta_texto(bd, formatea("ALTER TABLE %s ADD CONSTRAINT DF_%s_%s DEFAULT "
                                               "(%s) FOR %s",
                                               t, t, n, v.c_str(), n)) == 0) {
                    imprime_salida("%s\n", LEN("Creado OK"));
                } else {
                    imprime_salida("ERROR %s\n", ultimo_error);
                    ++fallos;
                }
            }
        }
    }
    Cvalores ind;
    if (const int e = lee_tabla_esquema(ind, bd, ado::Schema::SchemaIndexes,
                                        formatea("|%s|||%s", dueno.c_str(), t)))
        return e;
    Clistex textos;
    if (const int e = textos_indices(textos, def, bd.dialecto()))
        return e;
    // Indexes are matched only by name, so an existing index with the defined name but other
    // columns is kept as it is.
    for (int32_t i = 0; i < textos.numero(); ++i) {
        const std::string nombre = nombre_de_indice(textos.texto(i));
        if (fila_con_nombre(ind, ESQ_INDICE_NOMBRE, nombre) >= 0)
            continue;
        imprime_salida("%s: %s (%s). %s", t, LEN("Índice no existe"), nombre.c_str(),
                       LEN("Se va a crear..."));
        if (bd.ejecuta(textos.texto(i)) == 0) {
            imprime_salida("%s\n", LEN("Creado."));
        } else {
            imprime_salida("ERROR (%s)\n", ultimo_error);
            ++fallos;
        }
    }
    // Failures are added to *fallidas, so one counter can sum several tables. The result stays 0
    // unless a schema read, the table creation or the index texts fail.
    if (fallidas)
        *fallidas += fallos;
    return 0;
}

// With an empty or null columna every field is repaired, otherwise only the field with that SQL
// name. Progress is (i+1)*100/n, so field 3 of 12 shows 25 %. Null rows are counted first and
// updated only when there are some; a failed update is a warning and the loop goes on.
int repara_nulos(Cdeftabla& def, const char* columna)
{
    if (!def.bd || !def.bd->abierta())
        return error_mensaje("%s", LEN("No hay edición"));
    Cbd& bd = *def.bd;
    const std::string tabla = def.nombre_sql();
    const int n = static_cast<int>(def.campos.size());
    for (int i = 0; i < n; ++i) {
        const Cdefcampo& c = def.campos[static_cast<size_t>(i)];
        if (columna && *columna && c.nombre_sql() != columna)
            continue;
        if (aviso_texto("%s  %d %%", tabla.c_str(), (i + 1) * 100 / n))
            return error_mensaje("%s", LEN("Proceso cancelado"));
        const char* d = valor_defecto_sql(c.clase, bd.dialecto());
        if (!d)
            continue;
        const std::string defecto = d;
        const std::string col = c.nombre_sql();
        const int32_t cuenta = entero_sql(
            bd, formatea("select count(*) from %s where %s is null", tabla.c_str(), col.c_str()));
        if (cuenta <= 0)
            continue;
        imprime_salida("%s.%s %s (%d) <- %s  ", tabla.c_str(), col.c_str(),
                       LEN("Tiene filas con valor NULL"), cuenta, defecto.c_str());
        int32_t filas = 0;
        if (ejecuta_texto(bd,
                          formatea("update %s set %s=%s where %s is null", tabla.c_str(),
                                   col.c_str(), defecto.c_str(), col.c_str()),
                          &filas) != 0)
            imprime_salida("%s: %s\n", LEN("AVISO"), ultimo_error);
        imprime_salida("[%d %s]\n", filas, LEN("Cambios realizados"));
    }
    return 0;
}

// Rebuilds a column: a copy of the wanted definition named <column>_tmp (cut to 24 characters) is
// added and filled, the old column is dropped and re-added as wanted, filled back and the
// temporary one dropped. Failing to add the temporary column is only a warning.
int convierte_columna(const Cdefcampo& campo, Cdeftabla& def, int querida, int hallada, bool trunca)
{
    Cbd& bd = *def.bd;
    const std::string tabla = def.nombre_sql();
    const char* t = tabla.c_str();
    const std::string col = campo.nombre_sql();
    imprime_salida("  %s.%s: %s (%d <> %d)\n", t, col.c_str(),
                   LEN("Conversión especial campos Memo"), querida, hallada);
    Cdefcampo tmp = campo;
    tmp.nombre = col + "_tmp";
    if (tmp.nombre.size() > 24)
        tmp.nombre.resize(24);
    tmp.nombre_alt.clear();
    Clis alter(1);
    if (texto_alter_table(bd.dialecto(), tmp, alter, true, t) != 0 ||
        bd.ejecuta(alter.texto()) != 0)
        imprime_salida("%s: %s\n", LEN("AVISO"), ultimo_error);
    if (trunca) {
        imprime_salida("   %s.%s: %s  (%s -> %s) ...", t, col.c_str(), LEN("Pasar datos"),
                       col.c_str(), tmp.nombre.c_str());
        int32_t filas = 0;
        // The truncating copy keeps the first tamano characters with MID in SQL; the other path
        // goes row by row through pasa_columna, which cuts and reports each long text itself.
        if (bd.ejecuta(formatea("UPDATE %s set %s=MID(%s,1,%d)", t, tmp.nombre.c_str(), col.c_str(),
                                campo.tamano),
                       &filas, false, true) != 0)
            imprime_salida("%s: %s\n", LEN("AVISO"), ultimo_error);
        imprime_salida(" (%d %s)\n", filas, LEN("Cambios"));
    } else {
        imprime_salida("   %s.%s: %s  (%s -> %s)\n", t, col.c_str(), LEN("Pasar datos"),
                       col.c_str(), tmp.nombre.c_str());
        if (const int e = pasa_columna(def, col.c_str(), tmp))
            return e;
    }
    if (const int e = elimina_columna(def, col.c_str()))
        return e;
    // From here the old column is dropped, so the data lives only in the temporary column until
    // the copy back below.
    if (texto_alter_table(bd.dialecto(), campo, alter, true, t) != 0 ||
        bd.ejecuta(alter.texto()) != 0)
        return -1;
    imprime_salida("   %s.%s: %s  (%s -> %s) ...", t, col.c_str(), LEN("Pasar datos directos"),
                   tmp.nombre.c_str(), col.c_str());
    int32_t filas = 0;
    (void)bd.ejecuta(formatea("UPDATE %s set %s=%s", t, col.c_str(), tmp.nombre.c_str()), &filas);
    imprime_salida(" (%d %s)\n", filas, LEN("Cambios"));
    return elimina_columna(def, tmp.nombre.c_str());
}

// On SQL Server a failed drop is retried once after dropping the column's default constraint; on
// other dialects the first status is final.
int elimina_columna(Cdeftabla& def, const char* columna)
{
    Cbd& bd = *def.bd;
    const std::string t = def.nombre_sql();
    const std::string sql = formatea("ALTER TABLE %s DROP COLUMN %s", t.c_str(), columna);
    const int e = bd.ejecuta(sql.c_str());
    if (e == 0 || bd.dialecto() != DIALECTO_SQLSERVER)
        return e;
    if (const char* r = restriccion_defecto(def, columna)) {
        const std::string restr = r;
        if (const int e2 =
                ejecuta_texto(bd, formatea("ALTER TABLE %s DROP %s", t.c_str(), restr.c_str())))
            return e2;
    }
    return bd.ejecuta(sql.c_str());
}

int elimina_defecto(Cdeftabla& def, const char* columna)
{
    const char* r = restriccion_defecto(def, columna);
    if (!r)
        return 0;
    const std::string restr = r;
    return def.bd->ejecuta(
        formatea("ALTER TABLE %s DROP %s", def.nombre_sql().c_str(), restr.c_str()));
}

// Follows sysobjects and syscolumns: the table's id, the column's cdefault, then that object's
// name; a 0 at any step gives null. The name comes back as a temporary text, which the callers
// here copy at once.
const char* restriccion_defecto(Cdeftabla& def, const char* columna)
{
    Cbd& bd = *def.bd;
    if (bd.dialecto() != DIALECTO_SQLSERVER)
        return nullptr;
    const std::string t = def.nombre_sql();
    const std::string c = columna ? columna : "";
    const std::string p1 = "select id from sysobjects where name=?";
    const ado::Valor v1[] = {ado::Valor::texto(t)};
    const int32_t id = entero_sql(bd, p1.c_str(), v1);
    if (id == 0)
        return nullptr;
    const ado::Valor v2[] = {ado::Valor::texto(c), ado::Valor(static_cast<int>(id))};
    const int32_t cid = entero_sql(bd, "select cdefault from syscolumns where name=? and id=?", v2);
    if (cid == 0)
        return nullptr;
    const ado::Valor v3[] = {ado::Valor(static_cast<int>(cid))};
    const Cdato& nombre = consulta_valor(bd, "select name from sysobjects where id=?", v3);
    return nombre.texto() ? texto_temporal(nombre.texto()) : nullptr;
}

// Walks the table with a keyset cursor and optimistic locking, writing each row's source value
// into the destination column and updating the row. A row that cannot be read is reported and
// skipped, and write or update errors are printed, so the result is 0 once the cursor opens.
int pasa_columna(Cdeftabla& def, const char* origen, const Cdefcampo& destino)
{
    Cbd& bd = *def.bd;
    const std::string t = def.nombre_sql();
    const std::string dst = destino.nombre_sql();
    Cconsulta q(bd);
    if (const int e =
            q.abre(formatea("select ide,%s,%s from %s", origen, dst.c_str(), t.c_str()),
                   ado::CursorType::OpenKeyset, ado::LockType::LockOptimistic, ESPERA_NO, false))
        return e;
    (void)q.ultimo();
    (void)q.primero();
    int32_t fila = 0;
    for (; !q.fin(); (void)q.siguiente()) {
        ++fila;
        if (fila % 100 == 0)
            aviso_texto("%s.%s (%d)", t.c_str(), origen, fila);
        Cdato valor, ide;
        if (q.lee_campo(origen, valor) != 0 || q.lee_campo("ide", ide) != 0) {
            imprime_salida("%s (pos=%d). %s\n", t.c_str(), fila, LEN("Error fatal 0016b"));
            continue;
        }
        if (destino.clase == 10 && valor.texto() &&
            valor.longitud() > static_cast<int32_t>(destino.tamano)) {
            const std::string viejo = valor.texto();
            const std::string nuevo = viejo.substr(0, static_cast<size_t>(destino.tamano));
            imprime_salida("  *** %s: %s.%d (ide=%d). %s (%s):\n[%s]->\n[%s]\n", LEN("AVISO"),
                           t.c_str(), fila, ide.entero(), LEN("TRUNCADO"), dst.c_str(),
                           viejo.c_str(), nuevo.c_str());
            (void)valor.pon_texto(nuevo.c_str());
        }
        if (q.graba_campo(valor, dst.c_str()) != 0)
            imprime_salida("%s.%d (ide=%d). %s (%s). [%s]\n", t.c_str(), fila, ide.entero(),
                           LEN("Al grabar campo"), dst.c_str(), ultimo_error);
        if (q.actualiza() != 0)
            imprime_salida("%s.%d (ide=%d). %s. [%s]\n", t.c_str(), fila, ide.entero(),
                           LEN("Al grabar registro"), ultimo_error);
    }
    return 0;
}

// Cbd members

int Cbd::crea_tablas(bool indices, bool leniente)
{
    // The first table that already exists stops everything with an error, leaving earlier tables
    // created. With leniente a schema read or creation failure is printed and the next table
    // tried, otherwise -1 is returned. Only a finished loop sets the edition to 1 and draws a new
    // random testigo.
    if (!abierta())
        return error_mensaje("%s", LEN("No hay base de datos abierta"));
    const std::vector<Cdeftabla*> tablas = m_tablas;
    const int n = static_cast<int>(tablas.size());
    const std::string dueno = dueno_esquema(*this);
    for (int i = 0; i < n; ++i) {
        Cdeftabla& def = *tablas[static_cast<size_t>(i)];
        const std::string nombre = def.nombre_sql();
        if (aviso_avance(i + 1, n, "[%d/%d] %s: %s", i + 1, n, LEN("Creando tabla"),
                         nombre.c_str()))
            return error_mensaje("%s", LEN("Proceso interrumpido"));
        Cvalores existe;
        if (lee_tabla_esquema(existe, *this, ado::Schema::SchemaTables,
                              formatea("|%s|%s|TABLE", dueno.c_str(), nombre.c_str())) != 0) {
            if (!leniente)
                return -1;
            imprime_salida("Schema %s: %s\n", nombre.c_str(), ultimo_error);
            continue;
        }
        if (existe.filas() > 0)
            return error_mensaje(
                "%s\n\n(%s : %s)",
                LEN("AVISO: No se puede crear la Base de datos. Actualmente tiene información.\n"
                    "Deberá primero eliminar la base de datos manualmente y posteriormente volver "
                    "a ejecutar la operación"),
                LEN("Al comprobar existencia de la tabla"), nombre.c_str());
        if (crea_tabla_def(*this, def, indices) != 0) {
            if (!leniente)
                return -1;
            imprime_salida("ERROR(%s)  : %s\n", nombre.c_str(), ultimo_error);
        }
    }
    pon_edicion(1);
    m_testigo = std::rand();
    return 0;
}

int Cbd::chequea()
{
    // Each table's failures are printed by chequea_tabla_sql, not counted here; a table whose
    // check returns an error gets a warning line and the next one is checked, so the result is 0
    // unless interrupted.
    if (!abierta())
        return error_mensaje("%s", LEN("No hay base de datos abierta"));
    const int64_t inicio = reloj_ms();
    const std::string desc = descripcion() ? descripcion() : "";
    imprime_salida("[%s]  %s: %s\n", tiempo_transcurrido(inicio),
                   LEN("INICIO Chequeo base de datos"), desc.c_str());
    const std::vector<Cdeftabla*> tablas = m_tablas;
    const int n = static_cast<int>(tablas.size());
    for (int i = 0; i < n; ++i) {
        if (aviso_texto("%s %d/%d", LEN("Chequeando tabla"), i + 1, n))
            return error_mensaje("%s", LEN("Proceso interrumpido"));
        if (chequea_tabla_sql(*tablas[static_cast<size_t>(i)]) != 0)
            imprime_salida("%s: %s\n", LEN("AVISO"), ultimo_error);
    }
    imprime_salida("[%s]  %s: %s\n", tiempo_transcurrido(inicio),
                   LEN("FINAL Chequeo base de datos"), desc.c_str());
    return 0;
}

int Cbd::regenera_indices(bool solo_elimina, const char* nombre)
{
    // With a name only the table of that name (ignoring case) is handled; with solo_elimina its
    // indexes are dropped and not recreated.
    if (!abierta())
        return error_mensaje("%s", LEN("No hay base de datos abierta"));
    const int64_t inicio = reloj_ms();
    const std::string desc = descripcion() ? descripcion() : "";
    imprime_salida("[%s]  %s: %s\n", tiempo_transcurrido(inicio),
                   LEN("INICIO regeneración de indices base de datos"), desc.c_str());
    const std::vector<Cdeftabla*> tablas = m_tablas;
    const int n = static_cast<int>(tablas.size());
    const std::string dueno = dueno_esquema(*this);
    for (int i = 0; i < n; ++i) {
        Cdeftabla& def = *tablas[static_cast<size_t>(i)];
        const std::string t = def.nombre_sql();
        if (nombre && *nombre && compara_texto(t.c_str(), nombre, 1) != 0)
            continue;
        // The bar runs from 0 to n - 1 of n - 1, while the text shows the 1-based count.
        if (aviso_avance(i, n - 1, "%s %d/%d",
                         solo_elimina ? LEN("Eliminando índices de tabla")
                                      : LEN("Re-creando índices de tabla"),
                         i + 1, n))
            return error_mensaje("%s", LEN("Proceso interrumpido"));
        Cvalores ind;
        if (const int e = lee_tabla_esquema(ind, *this, ado::Schema::SchemaIndexes,
                                            formatea("|%s|||%s", dueno.c_str(), t.c_str())))
            return e;
        std::vector<std::string> nombres;
        // Index names can repeat across rows of the rowset, so each is collected once; empty names
        // are skipped.
        for (int32_t f = 0; f < ind.filas(); ++f) {
            const std::string x = texto_celda(ind, f, ESQ_INDICE_NOMBRE);
            bool visto = x.empty();
            for (const std::string& y : nombres)
                visto = visto || y == x;
            if (!visto)
                nombres.push_back(x);
        }
        const std::string primaria = t + "_indide";
        for (const std::string& x : nombres) {
            // Keys are never dropped: <table>_indide compared whole, Oracle names starting SYS_C
            // and SQL Server names starting PK__, all ignoring case.
            if (compara_texto(x.c_str(), primaria.c_str(), 1) == 0 ||
                (es_oracle() && compara_texto(x.c_str(), "SYS_C", 1, 5) == 0) ||
                (m_dialecto == DIALECTO_SQLSERVER && compara_texto(x.c_str(), "PK__", 1, 4) == 0))
                continue;
            // SQLite names the key of a table "sqlite_autoindex_...": it cannot be dropped.
            if (compara_texto(x.c_str(), "sqlite_autoindex_", 1, 17) == 0)
                continue;
            imprime_salida("[%s] %s.%s: %s", tiempo_transcurrido(inicio), t.c_str(), x.c_str(),
                           LEN("Eliminando índice..."));
            // A failed drop is printed and the recreation still runs.
            if (ejecuta(texto_drop_index(x.c_str(), t.c_str(), *this)) == 0)
                imprime_salida(" OK\n");
            else
                imprime_salida(" %s (%s)\n", LEN("Error al eliminar índice"), ultimo_error);
        }
        if (solo_elimina)
            continue;
        Clistex textos;
        if (const int e = textos_indices(textos, def, m_dialecto))
            return e;
        imprime_salida("[%s] %s: %s (%d)\n", tiempo_transcurrido(inicio), t.c_str(),
                       LEN("Creación de nuevos índices"), static_cast<int>(textos.numero()));
        // Each CREATE INDEX prints OK or its error; a failure neither stops the others nor changes
        // the result.
        for (int32_t k = 0; k < textos.numero(); ++k) {
            if (ejecuta(textos.texto(k)) == 0)
                imprime_salida(" OK\n");
            else
                imprime_salida(" %s (%s)\n", LEN("Error al crear índice"), ultimo_error);
        }
    }
    imprime_salida("[%s]  %s: %s\n", tiempo_transcurrido(inicio),
                   LEN("FINAL re-creación de índices base de datos"), desc.c_str());
    return 0;
}
