// Record sets and their fields, in place of ADO's Recordset and Field: a forward-only
// stream of a statement's rows, a static updatable set, or a table opened on an index
// with seeks and moves in index order. Texts are 1252. No Qt.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/ado/Valor.h"
#include "platform/ado/adotipos.h"

namespace ado
{

class Connection;
class Recordset;
namespace intern
{
struct ColumnaRes;
}

/// A column of the current record. A light handle: valid while its record set is open;
/// a handle for a column that does not exist answers ERR_NO_ENCONTRADO.
class Field
{
public:
    bool existe() const;
    std::string Name() const;
    DataType Type() const;
    Clase clase() const;
    /// Declared size of a text column; 0 when unknown or not a text.
    int64_t DefinedSize() const;
    /// Bytes of the value in the current record (texts and binaries), 8 for numbers,
    /// 0 for null or without a current record.
    int64_t ActualSize() const;
    /// ADO's adFldLong: long text or long binary.
    bool EsLargo() const;
    /// The table and column it comes from (ADO's BASETABLENAME); empty for expressions.
    std::string BaseTableName() const;
    std::string BaseColumnName() const;

    /// The value in the current record (the pending one while editing). 0;
    /// ERR_SIN_REGISTRO at BOF or EOF or on a deleted record; ERR_NO_ENCONTRADO.
    [[nodiscard]] int Value(Valor& v) const;
    /// Sets the value of the current or new record, written by Update. The value is made
    /// to fit the column: ERR_CONVERSION when it cannot, ERR_DESBORDAMIENTO when a number
    /// is out of the column's range or a text longer than its size (never cut);
    /// ERR_PERMISO on a read-only record set.
    [[nodiscard]] int PutValue(const Valor& v);
    /// The next `n` bytes of a long value; empty after the last. Reading restarts after
    /// a move or on another field.
    [[nodiscard]] int GetChunk(size_t n, std::string& trozo);
    /// The first call after a move or on another field replaces the value; the next ones
    /// append to it.
    [[nodiscard]] int AppendChunk(std::string_view trozo);

private:
    friend class Recordset;
    Field(Recordset* rs, int i) : m_rs(rs), m_i(i) {}
    const intern::ColumnaRes* columna() const;
    Recordset* m_rs;
    int m_i;
};

class Recordset
{
public:
    /// A closed record set on `conexion`. It may outlive the Connection object; it is
    /// closed when the connection closes.
    explicit Recordset(Connection& conexion);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    /// The index a table opened directly is ordered by: "con_cod"; empty for the
    /// primary key. On an open table it reorders and moves to the first record.
    [[nodiscard]] int PutIndex(std::string_view indice);
    const std::string& Index() const;

    /// Opens on a source, positioned on the first record:
    /// - CmdText: an SQL statement with `?` parameters. A forward-only read-only cursor
    ///   streams the rows; any other reads them whole (static), updatable by the `ide`
    ///   of their one table unless the lock is read-only.
    /// - CmdTableDirect or CmdTable: a table name, opened on Index(); seeks need it.
    /// - CmdFile: saved record sets are not available (ERR_NO_DISPONIBLE).
    /// 0; ERR_ABIERTO, ERR_CERRADO (connection), ERR_NO_ENCONTRADO (table or index),
    /// ERR_ARGUMENTO (bad name) or the engine's status.
    [[nodiscard]] int Open(std::string_view fuente, CursorType cursor = CursorType::OpenForwardOnly,
                           LockType bloqueo = LockType::LockReadOnly,
                           CommandType tipo = CommandType::CmdText,
                           std::span<const Valor> parametros = {});
    /// Drops a pending edit and closes. Always 0.
    int Close();
    bool IsOpen() const;

    bool Eof() const;
    bool Bof() const;
    /// Records in the set; -1 for a forward-only stream; 0 when closed.
    int64_t RecordCount() const;

    /// Moves; a pending edit is written first. MoveNext at EOF and MovePrevious at BOF
    /// give ERR_SIN_REGISTRO; a forward-only stream cannot move back (ERR_NO_DISPONIBLE).
    [[nodiscard]] int MoveFirst();
    [[nodiscard]] int MoveLast();
    [[nodiscard]] int MoveNext();
    [[nodiscard]] int MovePrevious();

    int FieldCount() const;
    Field Fields(int i);
    /// By name without regard to case; a missing name records ERR_NO_ENCONTRADO and
    /// gives a field whose calls fail.
    Field Fields(std::string_view nombre);

    /// Starts a new record; its values are set with Field::PutValue and written by Update.
    [[nodiscard]] int AddNew();
    /// Writes the pending record; it stays current. On failure the edit stays pending.
    [[nodiscard]] int Update();
    /// Drops the pending edit.
    int CancelUpdate();
    /// Deletes the current record; it stays current (its fields unreadable) until a move.
    [[nodiscard]] int Delete();
    bool EditMode() const;

    /// Seeks on the index of a table opened directly. The key holds values of the first
    /// columns of the index. 0 whether found or not: not found leaves EOF true. A key
    /// that does not fit its columns, a closed set or an engine failure return their
    /// status, so a failure is never taken for "not found".
    [[nodiscard]] int Seek(std::span<const Valor> clave,
                           SeekOption opcion = SeekOption::SeekFirstEQ);

    /// Stops the statement running on the connection (any thread).
    void Cancel();

private:
    friend class Field;
    friend class Connection;
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace ado
