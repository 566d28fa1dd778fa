// The connection to one database, in place of ADO's Connection: SQLite files (the
// embedded default) or any ODBC source. Texts are 1252; values reach SQL only as bound
// parameters. No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/Valor.h"
#include "platform/ado/adotipos.h"
#include "platform/ado/textocon.h"

namespace ado
{

class Recordset;
namespace intern
{
struct EstadoConexion;
}

/// How to open a connection.
struct OpcionesConexion {
    bool solo_lectura = false;    // refuse every change
    bool exclusiva = false;       // SQLite: no other process may open the file meanwhile
    int espera_ocupada_ms = 5000; // SQLite: how long to wait for a lock held by another
    int espera_conexion_s = 15;   // ODBC: login timeout
    Controladores controladores;  // ODBC drivers for SQL Server and Oracle texts
};

class Connection
{
public:
    Connection();
    ~Connection(); // closes
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Opens from a connection text (see analiza_conexion). An SQLite file must exist
    /// (Catalog::Create makes one); it is opened in WAL mode with foreign keys on.
    /// 0; ERR_ABIERTO when open; ERR_TEXTO_CONEXION, ERR_CONEXION or the engine's status.
    [[nodiscard]] int Open(std::string_view texto, const OpcionesConexion& opciones = {});
    /// Closes the record sets opened on it, rolls back an open transaction, then closes. 0, or
    /// the status of what the close had to finish (a database file's log written into it).
    int Close();
    /// Takes the writers' lock of a database file now instead of at the first write: no other
    /// process writes it while this connection is open. 0 (also for a server database), or
    /// ERR_BLOQUEADO with "en uso por otro proceso".
    [[nodiscard]] int LockForWriting();
    bool IsOpen() const;
    Motor motor() const;

    /// Runs one statement with `?` parameters. `filas` (may be null) gets the number of
    /// rows an INSERT, UPDATE or DELETE changed. 0; ERR_CERRADO on a closed connection;
    /// ERR_ARGUMENTO for more than one statement or a wrong number of parameters; the
    /// engine's status on failure.
    [[nodiscard]] int Execute(std::string_view sql, std::span<const Valor> parametros = {},
                              int64_t* filas = nullptr);

    /// Transactions; a BeginTrans inside another opens a savepoint, so each level can be
    /// rolled back alone. ERR_TRANSACCION commits or rolls back when none is open.
    [[nodiscard]] int BeginTrans();
    [[nodiscard]] int CommitTrans();
    [[nodiscard]] int RollbackTrans();
    /// Depth of open transactions (0 outside any).
    int NivelTransaccion() const;
    /// A number that changes on every statement run through Execute, every write of a
    /// record set, every open, close and transaction end: while it stays the same, nothing
    /// was written through this connection.
    uint64_t Generacion() const;

    /// Opens `rs` on a schema rowset with ADO's columns (tables: TABLE_CATALOG,
    /// TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE; columns: ... COLUMN_NAME at 3, DATA_TYPE at
    /// 11, CHARACTER_MAXIMUM_LENGTH at 13; indexes: ... INDEX_NAME at 5, COLUMN_NAME at
    /// 17). Restrictions follow ADO's order; empty or null ones do not restrict; names
    /// match without regard to case.
    [[nodiscard]] int OpenSchema(Schema esquema, std::span<const Valor> restricciones,
                                 Recordset& rs);

    /// A property: "Provider Name" ("SQLITE" or "MSDASQL"), "Provider Version",
    /// "Provider Friendly Name", "DBMS Name", "DBMS Version", "Data Source",
    /// "Current Catalog", "User Name", "Server Name" (ODBC). ERR_NO_ENCONTRADO when the
    /// engine has none. Passwords are never handed out.
    [[nodiscard]] int Property(std::string_view nombre, std::string& valor);
    /// The connection text it was opened with, without its password; empty when closed.
    std::string ConnectionString() const;
    /// The version of this layer.
    static std::string Version();

    /// Installs the stop hook, asked about every `intervalo_ms` while a statement runs;
    /// when it answers true the statement stops with ERR_CANCELADO ("Operación
    /// cancelada"). An empty function removes it. It runs on the calling thread and must
    /// not use this connection (it may pump the user interface's events).
    void PonInterruptor(Interruptor hook, int intervalo_ms = 10);
    /// Stops the running statement; may be called from any thread.
    void Cancel();

    /// The errors of the last failure.
    const std::vector<Error>& Errors() const;

private:
    friend class Recordset;
    std::shared_ptr<intern::EstadoConexion> m_estado;
};

} // namespace ado
