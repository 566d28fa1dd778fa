// The engine interface under the ADO objects: statements, result cursors, transactions and
// schema. One implementation over SQLite, one over ODBC. Texts crossing this interface
// are 1252; each engine converts at its own edge. Internal to platform/ado.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/Valor.h"
#include "platform/ado/adotipos.h"
#include "platform/ado/intern/errores.h"

namespace ado::intern
{

/// A column of a result.
struct ColumnaRes {
    std::string nombre;
    DataType tipo = DataType::Empty;
    Clase clase = Clase::ninguna;
    int64_t tamano = 0;     // declared size of a text column, 0 when unknown
    std::string tabla_base; // the table and column it comes from; empty for expressions
    std::string columna_base;
};

/// A column of a table as the schema holds it.
struct InfoColumna {
    std::string nombre;
    DataType tipo = DataType::Empty;
    Clase clase = Clase::ninguna;
    int64_t tamano = 0;
    bool nula = true;    // accepts NULL
    std::string defecto; // default as SQL text; empty when none
    bool tiene_defecto = false;
};

struct InfoIndice {
    std::string nombre;
    bool unico = false;
    bool primario = false;
    std::vector<std::string> columnas; // in key order
};

struct InfoTabla {
    std::string nombre;  // as stored
    std::string esquema; // owner or schema; empty when the engine has none
    std::string tipo;    // "TABLE", "VIEW" or "SYSTEM TABLE"
    std::vector<InfoColumna> columnas;
    std::vector<InfoIndice> indices;
    bool rowid = false; // SQLite: rows have a rowid
};

/// Rows of a running statement.
class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ColumnaRes>& columnas() const = 0;
    /// 0 with the next row in `fila` and `hay` true; `hay` false after the last row.
    virtual int siguiente(std::vector<Valor>& fila, bool& hay) = 0;
};

enum class OpTransaccion { inicia, confirma, deshace };

class Motor
{
public:
    virtual ~Motor() = default;
    virtual ado::Motor clase() const = 0;

    /// Runs one statement; `filas` gets the rows changed by INSERT, UPDATE or DELETE.
    virtual int ejecuta(std::string_view sql, std::span<const Valor> p, int64_t* filas) = 0;
    /// Runs one statement that returns rows. The first row is fetched before returning,
    /// so errors of a long query are reported here.
    virtual int consulta(std::string_view sql, std::span<const Valor> p,
                         std::unique_ptr<Cursor>& cursor) = 0;
    /// SQLite: the rowid of the last row inserted; 0 where the engine has none.
    virtual int64_t ultimo_rowid() { return 0; }
    /// The engine compares row values: (a, b) > (?, ?).
    virtual bool valores_de_fila() const { return true; }
    /// Outermost transaction; inner levels are savepoints run through `ejecuta`.
    virtual int transaccion(OpTransaccion op) = 0;

    /// Tables and views, names and kinds only (no columns).
    virtual int lista_tablas(std::vector<InfoTabla>& tablas) = 0;
    /// One table found without regard to case, with its columns and indexes;
    /// ERR_NO_ENCONTRADO when it does not exist.
    virtual int describe(std::string_view tabla, InfoTabla& info) = 0;

    /// A property of the connection ("DBMS Name" ...); ERR_NO_ENCONTRADO when unknown.
    virtual int propiedad(std::string_view nombre, std::string& valor) = 0;

    /// Text appended to an ordered SELECT to take at most `n` rows; empty when the engine
    /// streams rows lazily, so that no limit is needed.
    virtual std::string limite(int n) const = 0;

    /// Installs or removes (empty function) the stop hook.
    virtual void pon_interruptor(Interruptor hook, int intervalo_ms) = 0;
    /// Stops the running statement; may be called from any thread.
    virtual void cancela() = 0;
    /// Takes the writers' lock now; 0 where the engine needs none.
    virtual int toma_escritura() { return 0; }
    /// Closes the engine's connection; the status of what the close had to finish.
    virtual int cierra() { return 0; }
};

} // namespace ado::intern
