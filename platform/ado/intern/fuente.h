// The row sources behind a Recordset: a forward-only stream, a static set of rows (a query
// read whole, updatable by `ide`) and an index cursor on a table (seeks and moves in index
// order). The base class holds what they share: columns, the pending edit and the writes
// to the base table. Internal to platform/ado.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ado/intern/estado.h"
#include "platform/ado/intern/motor.h"

namespace ado::intern
{

/// `v` made fit for column `col`: numbers parsed from texts, reals rounded half away from
/// zero for integer columns, range and size checked. 0 with `salida`; ERR_CONVERSION or
/// ERR_DESBORDAMIENTO recorded in `err` otherwise.
int ajusta_valor(const Valor& v, const InfoColumna& col, Valor& salida, Errores& err);

/// The condition comparing the columns `nombres` (quoted) with as many values by `op`
/// ("=", "<", "<=", ">", ">="), appending the values to `params`: row values
/// "(a,b)>(?,?)" where the engine has them, else written out: a>? OR (a=? AND b>?).
std::string compara_clave(const std::vector<std::string>& nombres, std::string_view op,
                          std::span<const Valor> v, bool valores_de_fila,
                          std::vector<Valor>& params);

class Fuente
{
public:
    explicit Fuente(std::shared_ptr<EstadoConexion> con) : m_con(std::move(con)) {}
    virtual ~Fuente() = default;

    const std::vector<ColumnaRes>& columnas() const { return m_cols; }
    /// Position of a column by name without regard to case; -1 when none.
    int indice_columna(std::string_view nombre) const;

    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    virtual int64_t cuenta() = 0;
    virtual int primero() = 0;
    virtual int ultimo() = 0;
    virtual int siguiente() = 0;
    virtual int anterior() = 0;
    virtual int busca(std::span<const Valor> clave, SeekOption opcion);
    /// Index cursors only: orders by another index and moves to the first row.
    virtual int pon_indice(std::string_view indice);

    /// The value of a column in the current record (the pending one while editing).
    int valor(int col, Valor& v);
    bool actualizable() const { return m_actualizable; }
    bool editando() const { return m_modo != Modo::ninguno; }
    bool nuevo() const { return m_modo == Modo::nuevo; }
    /// Sets a pending value of the current or new record.
    int pon_valor(int col, const Valor& v);
    int agrega();
    int actualiza();
    int cancela_edicion();
    int elimina();
    /// Changes on every move, write or cancelled edit (chunk reads and appends restart).
    uint64_t version() const { return m_version; }

protected:
    enum class Modo { ninguno, edicion, nuevo };

    /// The current row in `f`, null without one (BOF, EOF, deleted). It may be read
    /// again from the table; a failure of that read is returned.
    virtual int fila_actual(const std::vector<Valor>*& f) = 0;
    /// After an insert: the new row (visible columns, pending values in place) and how
    /// to find it again (its key value, or an SQLite rowid when `rowid` is set).
    virtual void tras_insertar(std::vector<Valor> fila, const Valor& clave, bool rowid) = 0;
    virtual void tras_actualizar(const std::vector<Valor>& fila) = 0;
    virtual void tras_eliminar() = 0;

    /// Writes pending changes before a move (ADO does the same).
    int guarda_antes_de_mover();
    /// Makes the source updatable on `tabla` (the actual name), with the base column of
    /// each visible column (empty for expressions) and the key column (`ide`, or the
    /// hidden rowid at `col_clave` when `clave_rowid`).
    void hazla_actualizable(const InfoTabla& tabla, std::vector<std::string> col_base,
                            int col_clave, bool clave_rowid);
    int registra(int estado, std::string_view descripcion);
    void movido() { ++m_version; }

    std::shared_ptr<EstadoConexion> m_con;
    std::vector<ColumnaRes> m_cols; // visible columns
    bool m_actualizable = false;
    std::string m_no_actualizable = "El record set es de solo lectura"; // why not
    std::string m_tabla;                                                // base table
    std::vector<std::string> m_col_base;                                // per visible column
    std::vector<InfoColumna> m_info_col; // per visible column: its definition
    int m_col_clave = -1;                // position in the row of the key
    bool m_clave_rowid = false;          // the key is SQLite's rowid
    Modo m_modo = Modo::ninguno;
    std::vector<std::optional<Valor>> m_pend;
    uint64_t m_version = 0;
};

/// Forward-only, read-only stream of a statement's rows.
int crea_flujo(std::shared_ptr<EstadoConexion> con, std::string_view sql, std::span<const Valor> p,
               std::unique_ptr<Fuente>& f);
/// The rows of a statement read whole; updatable by `ide` when `actualizable` and the
/// rows come from one table.
int crea_estatica(std::shared_ptr<EstadoConexion> con, std::string_view sql,
                  std::span<const Valor> p, bool actualizable, std::unique_ptr<Fuente>& f);
/// Given rows (schema rowsets), read-only.
std::unique_ptr<Fuente> crea_en_memoria(std::shared_ptr<EstadoConexion> con,
                                        std::vector<ColumnaRes> cols,
                                        std::vector<std::vector<Valor>> filas);
/// A table opened on an index (empty: its primary key), positioned on its first row.
int crea_indice(std::shared_ptr<EstadoConexion> con, std::string_view tabla,
                std::string_view indice, bool actualizable, std::unique_ptr<Fuente>& f);

} // namespace ado::intern
