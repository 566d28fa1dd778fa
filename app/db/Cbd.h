// The connection of the program to one database, the root of the database chain
// (Cbd -> Cbdgen -> the document layers): opening from a connection text or attaching an
// open connection, closing, creating a database file or a server database, its
// properties, running statements with the SQL log, and transactions. Every failure is
// recorded as the last error (errbd.h) and answered with a nonzero status. Texts are 1252.
// No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/core/Cdato.h"
#include "framework/core/lis.h"

namespace ado
{
class Connection;
class Valor;
} // namespace ado
class Cdeftabla;
struct Cdefcampo;

class Cbd
{
public:
    /// Closed: no connection object, kind 0.
    Cbd();
    /// Closes.
    virtual ~Cbd();
    Cbd(const Cbd&) = delete;
    Cbd& operator=(const Cbd&) = delete;

    // Operations the layers above replace.

    bool es_oracle() const { return m_tipo == 4; }
    /// True when a connection object exists and is open.
    virtual bool abierta() const;
    /// Edit flag: set to 1 by every open or attach; bulk changes refuse to run while it is
    /// 0 ("No hay edición"). Returns 0.
    virtual int pon_edicion(int bandera);
    virtual int edicion() const { return m_edicion; }
    /// A flag kept for the layers above. Returns 0.
    virtual int pon_indicador(int bandera);
    virtual int indicador() const { return m_indicador; }
    /// Creates an empty database file from its connection text (a Jet or SQLite text);
    /// this connection is not opened.
    [[nodiscard]] virtual int crea_archivo(const char* texto);
    /// Creates database `nombre` (an identifier) on the server of the connection text.
    [[nodiscard]] virtual int crea_base_sql(const char* texto, const char* nombre);
    /// Attaches a connection opened by someone else; closing leaves it open. A null
    /// connection: "No se existe BD".
    [[nodiscard]] virtual int asigna_conexion(std::shared_ptr<ado::Connection> conexion);
    /// Opens from a connection text (at most 2047 characters); `proveedor`, when not
    /// empty, is used when the text names none. `opcion` is kept for callers (no effect).
    /// A database file whose format is not recognised is told apart from a project of
    /// the earlier version ("Versión antigua de Cubrel").
    [[nodiscard]] virtual int abre_conexion(const char* texto, const char* proveedor, bool opcion);
    /// Releases the record sets of the registered tables and closes; an attached
    /// connection stays open. 0.
    virtual int cierra();
    /// Whether record sets may read and write columns: here, while the connection is
    /// open; the database layers above answer their own open flag.
    virtual bool en_uso() const { return abierta(); }
    /// Run after a transaction scope rolled back: the layers above reread their tables.
    virtual int tras_deshacer() { return 0; }

    // State.

    /// Database kind (dialsql.h BD_*), 0 while closed.
    int32_t tipo() const { return m_tipo; }
    /// Dialect of the open connection (dialsql.h DIALECTO_*), 0 while closed.
    int dialecto() const { return m_dialecto; }
    uint16_t estado() const { return m_estado; }
    void pon_estado(uint16_t estado) { m_estado = estado; }
    /// A new pseudo-random number after every reset, open and attach.
    int32_t testigo() const { return m_testigo; }
    /// Whether the connection was opened here (and is closed here).
    bool propia() const { return m_propia; }
    /// The connection object, null while there is none (borrowed).
    ado::Connection* conexion() const { return m_conexion.get(); }
    const std::shared_ptr<ado::Connection>& conexion_compartida() const { return m_conexion; }
    /// 12-byte entries kept for the layers above; emptied on close.
    Clis& entradas() { return m_entradas; }
    /// The scratch value that single-value queries answer (consultas.h).
    Cdato& valor() { return m_valor; }

    // Properties (temporary texts).

    /// A property of the connection as text; null without a connection object or when it
    /// cannot be read (reported with "{ name }").
    const char* propiedad(const char* nombre);
    /// The connection text, never with its password; null when closed.
    const char* texto_conexion();
    /// Kind 4: the user's name in capitals, the owner of the schema; null otherwise.
    const char* usuario_oracle();
    /// Kind 1: the path of the database file; null otherwise.
    const char* archivo_jet();
    /// The long display text of the connection (Cconexion::descripcion).
    const char* descripcion();
    /// Provider and server report: "Versión MDAC: ...", the provider, the OLE DB version
    /// and "DBMS: name version"; null without a connection object.
    const char* informe_proveedor();

    // Table objects registered with the connection (borrowed).

    void registra_tabla(Cdeftabla* tabla);
    void quita_tabla(Cdeftabla* tabla);
    /// The first registered table named `nombre` (ignoring case); null for none.
    Cdeftabla* busca_tabla_registrada(const char* nombre) const;
    /// The column named "table.column" of a registered table; null for none.
    const Cdefcampo* busca_campo(const char* texto) const;
    const std::vector<Cdeftabla*>& tablas_registradas() const { return m_tablas; }

    // Schema of the registered tables (chequeo.cpp); findings go to the output channel.

    /// Creates every registered table (with its indexes when `indices`); an existing table
    /// stops with "AVISO: No se puede crear la Base de datos...". `leniente` logs a failed
    /// table and goes on. 0 or the error.
    [[nodiscard]] int crea_tablas(bool indices, bool leniente);
    /// Checks and repairs every registered table (chequea_tabla_sql); a failed table is
    /// logged and the check goes on. 0, or "Proceso interrumpido".
    [[nodiscard]] virtual int chequea();
    /// Drops and (unless `solo_elimina`) recreates the indexes of table `nombre`, or of
    /// every table when it is empty; the primary key is never touched. 0 or the error.
    [[nodiscard]] int regenera_indices(bool solo_elimina, const char* nombre);

    // Statements and transactions.

    /// Runs one statement that returns no rows, with `?` parameters bound to
    /// `parametros`. `cuenta` (may be null) gets the rows changed. With `log` the SQL log
    /// gets "SQL>\t<statement> \t..." and then "\tOK\t<n> cambios.\n" or
    /// "ERROR (0006): <error>\n". With `reescribe`, MID, LEN and MEMO_A_TEXTO are rewritten
    /// for the dialect; SQLite and PostgreSQL rewrite every statement from Jet's form.
    /// 0; -1 after recording the error ("No hay base de datos abierta" when closed).
    [[nodiscard]] int ejecuta(const char* sql, int32_t* cuenta = nullptr, bool log = false,
                              bool reescribe = false, std::span<const ado::Valor> parametros = {});
    [[nodiscard]] int inicia_transaccion();
    [[nodiscard]] int confirma_transaccion();
    [[nodiscard]] int deshace_transaccion();
    /// A transaction begun by a transaction scope is pending on this connection.
    bool transaccion_activa() const { return m_transaccion_activa; }
    void pon_transaccion_activa(bool activa) { m_transaccion_activa = activa; }
    /// While a transaction is open on the connection, a number that changes on every write
    /// through it (ado::Connection::Generacion); 0 outside one. What a cache keeps of the
    /// database holds while this stays the same and is not 0.
    uint64_t generacion_escritura() const;

    // Reports.

    /// Report of a failed result `estado` of the data-access layer: the last entry of
    /// the connection's error list ("[ADO Error]"), or "[ADO]" when the list is empty.
    /// 0 without a connection object or when `estado` is 0.
    int informa_error(int estado, const char* extra);
    /// Report of a failure raised by the data-access layer ("[COM Error]"), made from the
    /// first entry of the connection's error list. Returns -1.
    int informa_com(int estado, const char* extra);

protected:
    void reinicia();

private:
    void lee_tipo();

    int32_t m_tipo = 0;
    int m_dialecto = 0;
    uint16_t m_estado = 0;
    uint8_t m_edicion = 0;
    uint8_t m_indicador = 0;
    bool m_propia = false;
    bool m_transaccion_activa = false;
    int32_t m_testigo = 0;
    std::shared_ptr<ado::Connection> m_conexion;
    Clis m_entradas{12};
    std::vector<Cdeftabla*> m_tablas;
    Cdato m_valor;
};

/// The connection with the open state that the document layers set when they open a
/// database.
class Cbdgen : public Cbd
{
public:
    Cbdgen() = default;
    /// Does nothing when not open; otherwise closes and clears the open state. 0, or the
    /// error of the close (the state then stays).
    int cierra() override;
    bool en_uso() const override { return abierto != 0; }

    int32_t abierto = 0;        // nonzero while open for use
    int32_t modo_edicion = 0;   // 1 = on
    int32_t modo_exclusivo = 0; // 1 = on
    std::string usuario;        // at most 255 characters each
    std::string clave;
    std::string archivo;
};

/// 1 when the text begins with "select", "insert", "delete" or "update" (any case).
bool es_sentencia_datos(const char* texto);
/// The version of the data-access components (temporary text).
const char* version_mdac();
