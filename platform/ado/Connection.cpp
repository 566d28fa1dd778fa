/*
 * Opens one database through an SQLite or ODBC engine and keeps all its state in a shared
 * EstadoConexion, which record sets also hold, so they stay usable after the Connection object
 * goes. Open parses the text and opens the engine, and only then installs it under mutex_motor.
 * Close first closes every registered record set, rolls back any open transaction and then drops
 * the engine. Transactions nest through the counter `nivel`: the outermost uses the engine's own
 * transaction, and deeper levels use named savepoints. OpenSchema builds ADO-style schema rowsets
 * in memory from the engine's table list.
 */
#include "platform/ado/Connection.h"

#include <sqlite3.h>

#include "platform/ado/Recordset.h"
#include "platform/ado/intern/estado.h"
#include "platform/ado/intern/fuente.h"
#include "platform/ado/intern/motor_odbc.h"
#include "platform/ado/intern/motor_sqlite.h"
#include "platform/ado/intern/registros.h"
#include "platform/ado/intern/texto.h"

namespace ado
{

namespace
{

constexpr const char* FUENTE_CONEXION = "ADODB.Connection";

using intern::ColumnaRes;
using intern::InfoTabla;

// 0 when the connection is open and inside a transaction, else the recorded error.
int con_transaccion_con(intern::EstadoConexion& s)
{
    // abierto answers nonzero when there is no engine; it is checked before `nivel` so that a
    // closed connection reports that rather than a transaction error.
    if (const int e = s.abierto(FUENTE_CONEXION))
        return e;
    if (s.nivel == 0)
        return s.errores.registra(ERR_TRANSACCION, FUENTE_CONEXION,
                                  "No hay ninguna transacción abierta");
    return 0;
}

// Runs "<orden>SAVEPOINT cubrel_<n>": the savepoints that nest transactions.
int punto_guardado_con(intern::EstadoConexion& s, const char* orden, int n)
{
    // The level numbers pair up: BeginTrans at nivel 1 makes cubrel_1, and CommitTrans or
    // RollbackTrans at nivel 2 names cubrel_1 again. `orden` must end in a space, as "RELEASE "
    // does. No row count is wanted, hence nullptr.
    return s.motor->ejecuta(intern::formato("%sSAVEPOINT cubrel_%d", orden, n), {}, nullptr);
}

// Every text column of a schema rowset is a VarWChar of class texto.
ColumnaRes col_texto(const char* nombre)
{
    ColumnaRes c;
    c.nombre = nombre;
    c.tipo = DataType::VarWChar;
    c.clase = Clase::texto;
    return c;
}

// The class follows the type through clase_de_tipo, so a Boolean or SmallInt column gets its own
// class.
ColumnaRes col_entero(const char* nombre, DataType t = DataType::Integer)
{
    ColumnaRes c;
    c.nombre = nombre;
    c.tipo = t;
    c.clase = clase_de_tipo(t);
    return c;
}

// A table without a schema name gets a null TABLE_SCHEMA rather than an empty text.
Valor texto_o_nulo(const std::string& s)
{
    return s.empty() ? Valor() : Valor::texto(s);
}

// An empty or null restriction lets everything pass; names match without regard to case.
bool pasa(std::span<const Valor> r, size_t i, std::string_view valor)
{
    // A span shorter than `i` also lets everything pass, so callers may give only the first
    // restrictions.
    if (i >= r.size() || r[i].es_nulo() || r[i].bytes().empty())
        return true;
    return intern::igual_sin_caso(r[i].bytes(), valor);
}

} // namespace

// The state is shared because each Recordset keeps a pointer to it.
Connection::Connection() : m_estado(std::make_shared<intern::EstadoConexion>()) {}

Connection::~Connection()
{
    // The status of Close is dropped; a closed connection returns at once.
    Close();
}

int Connection::Open(std::string_view texto, const OpcionesConexion& op)
{
    intern::EstadoConexion& s = *m_estado;
    // A second Open is refused; the caller must Close first.
    if (s.motor)
        return s.errores.registra(ERR_ABIERTO, FUENTE_CONEXION, "La conexión ya está abierta");
    DestinoConexion d;
    std::string motivo;
    // On failure `motivo` holds the reason, which becomes the recorded error's text.
    if (analiza_conexion(texto, op.controladores, d, motivo) != 0)
        return s.errores.registra(ERR_TEXTO_CONEXION, FUENTE_CONEXION, motivo);
    std::unique_ptr<intern::Motor> motor;
    if (d.motor == Motor::sqlite) {
        intern::OpcionesSqlite o;
        o.solo_lectura = op.solo_lectura;
        o.exclusiva = op.exclusiva;
        o.espera_ms = op.espera_ocupada_ms;
        // The engine opener records its own errors, and s.motor stays empty, so a failed Open
        // leaves the connection closed.
        if (const int e = intern::abre_sqlite(d.archivo, o, s.errores, motor))
            return e;
    } else {
        intern::OpcionesOdbc o;
        o.solo_lectura = op.solo_lectura;
        o.espera_conexion_s = op.espera_conexion_s;
        if (const int e = intern::abre_odbc(d.odbc, o, s.errores, motor))
            return e;
    }
    // A hook set by PonInterruptor while closed is applied here, before the engine becomes
    // visible.
    if (s.hook)
        motor->pon_interruptor(s.hook, s.intervalo_ms);
    {
        // Cancel reads s.motor from other threads under this mutex, so it never sees a
        // half-assigned pointer.
        std::lock_guard<std::mutex> g(s.mutex_motor);
        s.motor = std::move(motor);
    }
    // The text is stored through quita_clave, and ConnectionString returns it as stored.
    s.texto = quita_clave(texto);
    s.solo_lectura = op.solo_lectura;
    s.nivel = 0;
    s.esquema.clear();
    // Opening counts as a change for anyone comparing Generacion.
    ++s.generacion;
    return 0;
}

int Connection::Close()
{
    intern::EstadoConexion& s = *m_estado;
    if (!s.motor)
        return 0;
    // The loop runs over a copy, so it does not rely on the registered list staying unchanged
    // while record sets close.
    const std::vector<Recordset*> abiertos = s.recordsets;
    for (Recordset* rs : abiertos)
        rs->Close();
    if (s.nivel > 0) // nothing half done stays behind
        (void)s.motor->transaccion(intern::OpTransaccion::deshace);
    // The engine is released even when its close fails; that status is what Close returns.
    const int e = s.motor->cierra();
    {
        std::lock_guard<std::mutex> g(s.mutex_motor);
        s.motor.reset();
    }
    s.nivel = 0;
    s.texto.clear();
    s.esquema.clear();
    ++s.generacion;
    return e;
}

int Connection::LockForWriting()
{
    intern::EstadoConexion& s = *m_estado;
    // Unlike the other calls, this one records ERR_CERRADO here itself.
    if (!s.motor)
        return s.errores.registra(ERR_CERRADO, FUENTE_CONEXION, "La conexión está cerrada");
    return s.motor->toma_escritura();
}

bool Connection::IsOpen() const
{
    return m_estado->motor != nullptr;
}

Motor Connection::motor() const
{
    return m_estado->motor ? m_estado->motor->clase() : Motor::ninguno;
}

int Connection::Execute(std::string_view sql, std::span<const Valor> parametros, int64_t* filas)
{
    intern::EstadoConexion& s = *m_estado;
    if (const int e = s.abierto(FUENTE_CONEXION))
        return e;
    int64_t n = 0;
    const int e = s.motor->ejecuta(sql, parametros, &n);
    // The state is told of the statement before the status is checked, so this runs even when the
    // statement failed.
    s.cambio(sql);
    if (e)
        return e;
    // `filas` is written only on success.
    if (filas)
        *filas = n;
    return 0;
}

int Connection::BeginTrans()
{
    intern::EstadoConexion& s = *m_estado;
    if (const int e = s.abierto(FUENTE_CONEXION))
        return e;
    // Example: three BeginTrans calls run the engine's begin, then SAVEPOINT cubrel_1, then
    // SAVEPOINT cubrel_2, leaving nivel at 3.
    const int e = s.nivel == 0 ? s.motor->transaccion(intern::OpTransaccion::inicia)
                               : punto_guardado_con(s, "", s.nivel);
    if (e)
        return e;
    ++s.nivel;
    return 0;
}

int Connection::CommitTrans()
{
    intern::EstadoConexion& s = *m_estado;
    if (const int e = con_transaccion_con(s))
        return e;
    // At nivel 3 this runs RELEASE SAVEPOINT cubrel_2, and only nivel 1 commits the engine
    // transaction.
    const int e = s.nivel == 1 ? s.motor->transaccion(intern::OpTransaccion::confirma)
                               : punto_guardado_con(s, "RELEASE ", s.nivel - 1);
    if (e)
        return e;
    // The level drops only when the engine succeeded; on failure nivel and generacion stay as they
    // were.
    --s.nivel;
    ++s.generacion;
    return 0;
}

int Connection::RollbackTrans()
{
    intern::EstadoConexion& s = *m_estado;
    if (const int e = con_transaccion_con(s))
        return e;
    int e;
    if (s.nivel == 1) {
        e = s.motor->transaccion(intern::OpTransaccion::deshace);
    } else {
        // ROLLBACK TO undoes the work but keeps the savepoint, so RELEASE follows to drop it and
        // keep the savepoints in step with nivel.
        e = punto_guardado_con(s, "ROLLBACK TO ", s.nivel - 1);
        if (!e)
            e = punto_guardado_con(s, "RELEASE ", s.nivel - 1);
    }
    // A schema change may have been undone too.
    s.esquema.clear();
    // The cache is cleared and the generation bumped even on failure, since part of the rollback
    // may have happened.
    ++s.generacion;
    // On failure nivel is kept, so the caller may retry at the same level.
    if (e)
        return e;
    --s.nivel;
    return 0;
}

int Connection::NivelTransaccion() const
{
    return m_estado->nivel;
}

uint64_t Connection::Generacion() const
{
    return m_estado->generacion;
}

int Connection::OpenSchema(Schema esquema, std::span<const Valor> r, Recordset& rs)
{
    intern::EstadoConexion& s = *m_estado;
    // Both must share the same state object; identity of the shared pointer decides.
    if (rs.m->con != m_estado)
        return s.errores.registra(ERR_ARGUMENTO, FUENTE_CONEXION,
                                  "El record set es de otra conexión");
    // `rs` is closed before any other check, so a failed call always leaves it closed.
    rs.Close();
    if (const int e = s.abierto(FUENTE_CONEXION))
        return e;
    std::vector<InfoTabla> tablas;
    if (const int e = s.motor->lista_tablas(tablas))
        return e;
    std::vector<ColumnaRes> cols;
    std::vector<std::vector<Valor>> filas;
    // Restrictions: TABLE_CATALOG, TABLE_SCHEMA, then TABLE_NAME (and TABLE_TYPE) for
    // tables and columns; INDEX_NAME, TYPE, TABLE_NAME for indexes.
    const size_t r_tabla = esquema == Schema::SchemaIndexes ? 4 : 2;
    // The catalog restriction is matched against an empty name, as no catalog is reported.
    const auto elegida = [&](const InfoTabla& t) {
        return pasa(r, 0, "") && pasa(r, 1, t.esquema) && pasa(r, r_tabla, t.nombre) &&
               (esquema != Schema::SchemaTables || pasa(r, 3, t.tipo));
    };
    switch (esquema) {
    case Schema::SchemaTables:
        cols = {col_texto("TABLE_CATALOG"), col_texto("TABLE_SCHEMA"), col_texto("TABLE_NAME"),
                col_texto("TABLE_TYPE"),    col_texto("TABLE_GUID"),   col_texto("DESCRIPTION")};
        // Each row follows the order of `cols`; catalog, GUID and description stay null.
        for (const InfoTabla& t : tablas)
            if (elegida(t))
                filas.push_back({Valor(), texto_o_nulo(t.esquema), Valor::texto(t.nombre),
                                 Valor::texto(t.tipo), Valor(), Valor()});
        break;
    case Schema::SchemaColumns:
        cols = {col_texto("TABLE_CATALOG"),
                col_texto("TABLE_SCHEMA"),
                col_texto("TABLE_NAME"),
                col_texto("COLUMN_NAME"),
                col_texto("COLUMN_GUID"),
                col_entero("COLUMN_PROPID"),
                col_entero("ORDINAL_POSITION"),
                col_entero("COLUMN_HASDEFAULT", DataType::Boolean),
                col_texto("COLUMN_DEFAULT"),
                col_entero("COLUMN_FLAGS"),
                col_entero("IS_NULLABLE", DataType::Boolean),
                col_entero("DATA_TYPE", DataType::SmallInt),
                col_texto("TYPE_GUID"),
                col_entero("CHARACTER_MAXIMUM_LENGTH"),
                col_entero("CHARACTER_OCTET_LENGTH"),
                col_entero("NUMERIC_PRECISION"),
                col_entero("NUMERIC_SCALE"),
                col_entero("DATETIME_PRECISION")};
        for (const InfoTabla& t : tablas) {
            if (!elegida(t))
                continue;
            const InfoTabla* info = nullptr;
            // A failed lookup of the table's details aborts the whole rowset, leaving `rs` closed.
            if (const int e = s.tabla(t.nombre, info))
                return e;
            // `pos` counts every column before the name filter, so restricting to a table's third
            // column yields one row with ORDINAL_POSITION 3.
            int pos = 0;
            for (const intern::InfoColumna& c : info->columnas) {
                ++pos;
                if (!pasa(r, 3, c.nombre))
                    continue;
                const bool largo = c.clase == Clase::memo || c.clase == Clase::binario;
                // Example: a nullable long column gets 0x80 | 0x60 = 0xE0; a non-null short one
                // gets 0.
                const int flags =
                    (largo ? 0x80 : 0) | (c.nula ? 0x60 : 0); // ISLONG, ISNULLABLE|MAYBENULL
                // DATA_TYPE is the DataType value as an int. Both length columns take `tamano`, or
                // null when it is 0 or less.
                filas.push_back({Valor(), texto_o_nulo(t.esquema), Valor::texto(t.nombre),
                                 Valor::texto(c.nombre), Valor(), Valor(), Valor(pos),
                                 Valor(c.tiene_defecto ? 1 : 0),
                                 c.tiene_defecto ? Valor::texto(c.defecto) : Valor(), Valor(flags),
                                 Valor(c.nula ? 1 : 0), Valor(static_cast<int>(c.tipo)), Valor(),
                                 c.tamano > 0 ? Valor(c.tamano) : Valor(),
                                 c.tamano > 0 ? Valor(c.tamano) : Valor(), Valor(), Valor(),
                                 Valor()});
            }
        }
        break;
    case Schema::SchemaIndexes:
        cols = {col_texto("TABLE_CATALOG"),
                col_texto("TABLE_SCHEMA"),
                col_texto("TABLE_NAME"),
                col_texto("INDEX_CATALOG"),
                col_texto("INDEX_SCHEMA"),
                col_texto("INDEX_NAME"),
                col_entero("PRIMARY_KEY", DataType::Boolean),
                col_entero("UNIQUE", DataType::Boolean),
                col_entero("CLUSTERED", DataType::Boolean),
                col_entero("TYPE", DataType::SmallInt),
                col_entero("FILL_FACTOR"),
                col_entero("INITIAL_SIZE"),
                col_entero("NULLS"),
                col_entero("SORT_BOOKMARKS", DataType::Boolean),
                col_entero("AUTO_UPDATE", DataType::Boolean),
                col_entero("NULL_COLLATION"),
                col_entero("ORDINAL_POSITION"),
                col_texto("COLUMN_NAME")};
        for (const InfoTabla& t : tablas) {
            // Only entries of type "TABLE" have indexes listed; other types are skipped.
            if (!elegida(t) || t.tipo != "TABLE")
                continue;
            const InfoTabla* info = nullptr;
            if (const int e = s.tabla(t.nombre, info))
                return e;
            for (const intern::InfoIndice& ix : info->indices) {
                // For indexes, position 2 restricts INDEX_NAME.
                if (!pasa(r, 2, ix.nombre))
                    continue;
                // There is one row per column of the index, numbered from 1 within each index.
                // CLUSTERED, TYPE, SORT_BOOKMARKS and AUTO_UPDATE get fixed values.
                int pos = 0;
                for (const std::string& c : ix.columnas)
                    filas.push_back({Valor(), texto_o_nulo(t.esquema), Valor::texto(t.nombre),
                                     Valor(), texto_o_nulo(t.esquema), Valor::texto(ix.nombre),
                                     Valor(ix.primario ? 1 : 0), Valor(ix.unico ? 1 : 0), Valor(0),
                                     Valor(1), Valor(), Valor(), Valor(), Valor(0), Valor(1),
                                     Valor(), Valor(++pos), Valor::texto(c)});
            }
        }
        break;
    default:
        return s.errores.registra(ERR_NO_DISPONIBLE, FUENTE_CONEXION, "Esquema no disponible");
    }
    // `rs` becomes open only here, on rows held in memory that share this connection's state.
    rs.m->fuente = intern::crea_en_memoria(m_estado, std::move(cols), std::move(filas));
    return 0;
}

int Connection::Property(std::string_view nombre, std::string& valor)
{
    intern::EstadoConexion& s = *m_estado;
    if (const int e = s.abierto(FUENTE_CONEXION))
        return e;
    std::string v;
    if (const int e = s.motor->propiedad(nombre, v))
        return e;
    // `valor` is left untouched when the engine has no such property.
    valor = std::move(v);
    return 0;
}

std::string Connection::ConnectionString() const
{
    return m_estado->texto;
}

std::string Connection::Version()
{
    // The SQLite part is read at run time from the linked library.
    return std::string("Cubrel ADO 1.0 (SQLite ") + sqlite3_libversion() + ", unixODBC)";
}

void Connection::PonInterruptor(Interruptor hook, int intervalo_ms)
{
    intern::EstadoConexion& s = *m_estado;
    // The hook is kept even while closed, so a later Open installs it on the new engine.
    s.hook = std::move(hook);
    s.intervalo_ms = intervalo_ms;
    if (s.motor)
        s.motor->pon_interruptor(s.hook, s.intervalo_ms);
}

void Connection::Cancel()
{
    intern::EstadoConexion& s = *m_estado;
    // The same mutex as Open and Close, so the engine cannot be replaced or reset while it is
    // being cancelled.
    std::lock_guard<std::mutex> g(s.mutex_motor);
    if (s.motor)
        s.motor->cancela();
}

const std::vector<Error>& Connection::Errors() const
{
    // A reference into the shared state; its contents change with the next recorded error.
    return m_estado->errores.lista();
}

} // namespace ado
