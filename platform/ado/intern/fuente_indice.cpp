// A table opened directly on one of its indexes: seeks and moves in index order.
//
// The cursor is a stream of rows ordered by the index columns (and `ide`, or SQLite's
// rowid, to break ties): a seek or a move opens a stream that starts at a key, and when
// the direction changes, or the table changed under it, a new stream starts after the
// current row's key. SQLite steps a stream lazily; ODBC streams take batches of rows
// (OFFSET/FETCH) that grow as the caller keeps moving. Rows whose index columns are NULL
// are not reached by moves.
#include <algorithm>

#include "platform/ado/intern/fuente.h"
#include "platform/ado/intern/texto.h"

namespace ado::intern
{

namespace
{

// Rows asked of the first stream after a seek, MoveFirst or MoveLast. abre_flujo doubles it for
// each later stream, up to LOTE_MAXIMO (16, 32, 64, … 1024), so short scans read little and long
// ones make few queries. It applies only where the engine gives a limit clause.
constexpr int LOTE_INICIAL = 16;
constexpr int LOTE_MAXIMO = 1024;

// The position is a Pos plus m_fila. The last row reached stays in m_fila even at BOF, EOF or
// after a delete, because its key is where the next stream starts.
class FuenteIndice final : public Fuente
{
public:
    FuenteIndice(std::shared_ptr<EstadoConexion> con, bool actualizable)
        : Fuente(std::move(con)), m_pedido_actualizable(actualizable)
    {
    }
    int abre(std::string_view tabla, std::string_view indice);

    // m_vacia makes EOF and BOF both true after MoveFirst or MoveLast found no rows.
    bool eof() const override { return m_pos == Pos::despues || m_vacia; }
    bool bof() const override { return m_pos == Pos::antes || m_vacia; }
    int64_t cuenta() override;
    int primero() override { return extremo(true); }
    int ultimo() override { return extremo(false); }
    int siguiente() override;
    int anterior() override;
    int busca(std::span<const Valor> clave, SeekOption opcion) override;
    int pon_indice(std::string_view indice) override;

protected:
    int fila_actual(const std::vector<Valor>*& f) override;
    void tras_insertar(std::vector<Valor> fila, const Valor& clave, bool rowid) override;
    void tras_actualizar(const std::vector<Valor>& fila) override { m_fila = fila; }
    // The row stays in m_fila, so the next move continues from its key; fila_actual gives null
    // until that move.
    void tras_eliminar() override { m_borrada = true; }

private:
    enum class Pos { antes, fila, despues };

    int resuelve(std::string_view indice);
    std::string nombre_orden(size_t k) const;
    /// Condition comparing the first `k` order columns with `valores` by `op`.
    std::string comparacion(size_t k, std::string_view op, std::span<const Valor> valores,
                            std::vector<Valor>& params) const;
    int abre_flujo(bool adelante, const std::string& condicion, std::vector<Valor> params,
                   bool hasta_fin);
    /// Opens a stream that starts after (or before) the current row's key.
    int continua(bool adelante);
    /// The next row in a direction into m_fila; `hay` false at the end.
    int tira(bool adelante, bool& hay);
    int extremo(bool primero);
    int refresca();

    InfoTabla m_info;
    bool m_pedido_actualizable;
    std::string m_select;        // SELECT every column [, rowid] FROM the table
    std::vector<size_t> m_orden; // positions in the row of the order columns
    // busca takes at most this many values; order columns past it serve only to break ties.
    size_t m_n_indice = 0;       // how many leading order columns belong to the index
    std::string m_asc, m_desc;

    Pos m_pos = Pos::antes;
    bool m_vacia = false;      // the last MoveFirst or MoveLast found no row
    bool m_borrada = false;    // the current row was deleted
    std::vector<Valor> m_fila; // the current row, or the last one reached
    bool m_releer = false;     // after an insert, read the row back by its key
    Valor m_releer_clave;
    bool m_releer_rowid = false;

    std::unique_ptr<Cursor> m_flujo;
    bool m_flujo_adelante = true;
    bool m_hasta_fin = true; // the stream runs to the end of the index
    int m_limite = 0;        // rows asked of it (0: no limit)
    // Rows read from the current stream; tira compares this with m_limite to tell a used-up batch
    // from the end of the index.
    int m_leidas = 0;
    // The connection's generation when the stream was opened; tira starts a new stream when the
    // two differ.
    uint64_t m_gen = 0;
    int m_lote = LOTE_INICIAL;
    // Scratch row: a read lands here and is swapped into m_fila only when a row came, so m_fila
    // keeps the last key when a stream ends.
    std::vector<Valor> m_tmp;
};

// Copies the table's definition, shows every table column, resolves the order, decides whether
// writes are possible and then moves to the first row, so an empty table ends with EOF and BOF
// both set.
int FuenteIndice::abre(std::string_view tabla, std::string_view indice)
{
    if (const int e = m_con->abierto("ADODB.Recordset"))
        return e;
    const InfoTabla* info = nullptr;
    if (const int e = m_con->tabla(tabla, info))
        return e;
    m_info = *info;
    m_cols.clear();
    for (const InfoColumna& c : m_info.columnas) {
        ColumnaRes r;
        r.nombre = c.nombre;
        r.tipo = c.tipo;
        r.clase = c.clase;
        r.tamano = c.tamano;
        r.tabla_base = m_info.nombre;
        r.columna_base = c.nombre;
        m_cols.push_back(std::move(r));
    }
    if (const int e = resuelve(indice))
        return e;
    // Asked-for updates need a key. Without `ide` (or rowid on SQLite) the source stays read-only
    // and m_no_actualizable says why, but opening still succeeds.
    if (m_pedido_actualizable) {
        if (m_col_clave < 0) {
            m_no_actualizable = formato("La tabla %s no tiene columna ide", m_info.nombre.c_str());
        } else {
            std::vector<std::string> base;
            for (const InfoColumna& c : m_info.columnas)
                base.push_back(c.nombre);
            const int clave = m_col_clave;
            const bool rowid = m_clave_rowid;
            hazla_actualizable(m_info, std::move(base), clave, rowid);
        }
    }
    return primero();
}

int FuenteIndice::resuelve(std::string_view indice)
{
    const auto posicion = [this](std::string_view nombre) -> int {
        for (size_t i = 0; i < m_info.columnas.size(); ++i)
            if (igual_sin_caso(m_info.columnas[i].nombre, nombre))
                return static_cast<int>(i);
        return -1;
    };
    // The key of writes and of ties: `ide`, else SQLite's rowid as a hidden last column.
    m_col_clave = posicion("ide");
    m_clave_rowid = false;
    // The rowid gets position columnas.size(), one past the table's columns, because m_select
    // appends it to every row.
    if (m_col_clave < 0 && m_info.rowid && m_con->motor->clase() == ado::Motor::sqlite) {
        m_col_clave = static_cast<int>(m_info.columnas.size());
        m_clave_rowid = true;
    }
    const InfoIndice* ix = nullptr;
    if (!indice.empty()) {
        for (const InfoIndice& i : m_info.indices)
            if (igual_sin_caso(i.nombre, indice))
                ix = &i;
        if (!ix)
            return registra(ERR_NO_ENCONTRADO, formato("No existe el índice %.*s en la tabla %s",
                                                       static_cast<int>(indice.size()),
                                                       indice.data(), m_info.nombre.c_str()));
    } else {
        // With no index named, the primary one is used; when there is none, the order falls back
        // to the key alone.
        for (const InfoIndice& i : m_info.indices)
            if (i.primario)
                ix = &i;
    }
    std::vector<size_t> orden;
    if (ix)
        for (const std::string& c : ix->columnas) {
            const int p = posicion(c);
            if (p < 0)
                return registra(ERR_NO_DISPONIBLE,
                                formato("El índice %s no es de columnas de la tabla %s",
                                        ix->nombre.c_str(), m_info.nombre.c_str()));
            orden.push_back(static_cast<size_t>(p));
        }
    const size_t propias = orden.size();
    // A non-unique index gets the key appended so that rows with equal index values still have a
    // strict order. For example, index (apellido) with `ide` at 0 gives m_orden {position of
    // apellido, 0} and m_n_indice 1.
    if ((!ix || !ix->unico) && m_col_clave >= 0 &&
        std::find(orden.begin(), orden.end(), static_cast<size_t>(m_col_clave)) == orden.end())
        orden.push_back(static_cast<size_t>(m_col_clave));
    // With neither an index nor a key, a new stream could not start strictly after a given row.
    if (orden.empty())
        return registra(ERR_NO_DISPONIBLE, formato("La tabla %s no tiene clave por la que ordenar",
                                                   m_info.nombre.c_str()));
    m_orden = std::move(orden);
    m_n_indice = propias;
    m_select = "SELECT ";
    for (size_t i = 0; i < m_info.columnas.size(); ++i)
        m_select += (i ? "," : "") + cita(m_info.columnas[i].nombre);
    if (m_clave_rowid)
        m_select += ",rowid";
    m_select += " FROM " + cita(m_info.nombre);
    m_asc.clear();
    m_desc.clear();
    // ORDER BY lists for both directions, e.g. a,b and a DESC,b DESC, with the names quoted by
    // cita.
    for (size_t k = 0; k < m_orden.size(); ++k) {
        m_asc += (k ? "," : "") + nombre_orden(k);
        m_desc += (k ? "," : "") + nombre_orden(k) + " DESC";
    }
    m_flujo.reset();
    return 0;
}

std::string FuenteIndice::nombre_orden(size_t k) const
{
    const size_t p = m_orden[k];
    return p < m_info.columnas.size() ? cita(m_info.columnas[p].nombre) : std::string("rowid");
}

std::string FuenteIndice::comparacion(size_t k, std::string_view op, std::span<const Valor> v,
                                      std::vector<Valor>& params) const
{
    std::vector<std::string> nombres;
    for (size_t i = 0; i < k; ++i)
        nombres.push_back(nombre_orden(i));
    return compara_clave(nombres, op, v.first(k), m_con->motor->valores_de_fila(), params);
}

// Builds SELECT … WHERE condition ORDER BY the order in one direction, with the engine's limit for
// m_lote. m_limite stays 0 when the engine gives no limit text, and the stream then runs
// unbounded. The batch doubles after each open, so a caller that keeps moving gets larger reads.
int FuenteIndice::abre_flujo(bool adelante, const std::string& condicion, std::vector<Valor> params,
                             bool hasta_fin)
{
    if (const int e = m_con->abierto("ADODB.Recordset"))
        return e;
    m_flujo.reset();
    const std::string limite = m_con->motor->limite(m_lote);
    const std::string sql = m_select + (condicion.empty() ? "" : " WHERE " + condicion) +
                            " ORDER BY " + (adelante ? m_asc : m_desc) + limite;
    std::unique_ptr<Cursor> c;
    if (const int e = m_con->motor->consulta(sql, params, c))
        return e;
    m_flujo = std::move(c);
    m_flujo_adelante = adelante;
    m_hasta_fin = hasta_fin;
    m_limite = limite.empty() ? 0 : m_lote;
    m_leidas = 0;
    m_gen = m_con->generacion;
    m_lote = std::min(m_lote * 2, LOTE_MAXIMO);
    return 0;
}

// Rereads an inserted row first so its key holds stored values, then compares all order columns
// strictly with the current row's. Going forward from ("Ruiz", 7) asks for
// (apellido,ide)>("Ruiz",7), so the current row is not returned again. The new stream always runs
// to the end of the index.
int FuenteIndice::continua(bool adelante)
{
    if (const int e = refresca())
        return e;
    std::vector<Valor> clave;
    for (size_t p : m_orden)
        clave.push_back(m_fila[p]);
    std::vector<Valor> params;
    const std::string cond = comparacion(m_orden.size(), adelante ? ">" : "<", clave, params);
    return abre_flujo(adelante, cond, std::move(params), true);
}

// Each pass first makes sure the stream can be used: a missing stream, one in the other direction,
// or one opened before the table changed is replaced by one that continues from m_fila.
int FuenteIndice::tira(bool adelante, bool& hay)
{
    hay = false;
    for (;;) {
        if (!m_flujo || m_flujo_adelante != adelante || m_gen != m_con->generacion) {
            if (const int e = continua(adelante))
                return e;
            continue;
        }
        // A read error drops the stream, so the next move starts a new one.
        if (const int e = m_flujo->siguiente(m_tmp, hay)) {
            m_flujo.reset();
            return e;
        }
        if (hay) {
            ++m_leidas;
            m_fila.swap(m_tmp);
            return 0;
        }
        // An empty stream means the end in this direction, and so does a short batch of a stream
        // that runs to the end. A full batch (16 read of 16 asked) or the end of a
        // SeekFirstEQ/SeekLastEQ range only means these rows ran out, so a new stream continues
        // after the last key.
        const bool fin = m_leidas == 0 || (m_hasta_fin && (m_limite == 0 || m_leidas < m_limite));
        m_flujo.reset();
        if (fin)
            return 0;
        if (const int e = continua(adelante))
            return e;
    }
}

// Resets the batch size and drops any deleted or reread state before a fresh whole-index stream.
// MoveLast reads the descending order, whose first row is the last.
int FuenteIndice::extremo(bool primero)
{
    // Pending edits are written first; a failed write returns before the position changes.
    if (const int e = guarda_antes_de_mover())
        return e;
    movido();
    m_lote = LOTE_INICIAL;
    m_borrada = false;
    m_releer = false;
    if (const int e = abre_flujo(primero, "", {}, true))
        return e;
    bool hay = false;
    if (const int e = tira(primero, hay))
        return e;
    m_pos = hay ? Pos::fila : Pos::despues;
    m_vacia = !hay;
    return 0;
}

// From BOF the next row is the first. From a deleted row, tira continues from the deleted row's
// key, so the row after it comes next.
int FuenteIndice::siguiente()
{
    if (eof())
        return registra(ERR_SIN_REGISTRO, "No hay registro actual: fin del record set");
    if (m_pos == Pos::antes)
        return primero();
    if (const int e = guarda_antes_de_mover())
        return e;
    movido();
    bool hay = false;
    if (const int e = tira(true, hay))
        return e;
    m_borrada = false;
    m_pos = hay ? Pos::fila : Pos::despues;
    return 0;
}

// Mirror of siguiente: from EOF the previous row is the last, and running past the start leaves
// BOF.
int FuenteIndice::anterior()
{
    if (bof())
        return registra(ERR_SIN_REGISTRO, "No hay registro actual: principio del record set");
    if (m_pos == Pos::despues)
        return ultimo();
    if (const int e = guarda_antes_de_mover())
        return e;
    movido();
    bool hay = false;
    if (const int e = tira(false, hay))
        return e;
    m_borrada = false;
    m_pos = hay ? Pos::fila : Pos::antes;
    return 0;
}

// Accepts 1 to m_n_indice values, matched to the leading index columns. A shorter key compares
// only those columns: for index (a,b), key {5} with SeekAfter asks for a>5.
int FuenteIndice::busca(std::span<const Valor> clave, SeekOption opcion)
{
    if (clave.empty() || clave.size() > m_n_indice)
        return registra(ERR_ARGUMENTO,
                        formato("La clave tiene %zu valores y el índice %zu columnas", clave.size(),
                                m_n_indice));
    std::vector<Valor> valores(clave.size());
    // Each value is converted to its column's type before anything moves, so a bad value leaves
    // the position and any pending edit untouched.
    for (size_t i = 0; i < clave.size(); ++i)
        if (const int e =
                ajusta_valor(clave[i], m_info.columnas[m_orden[i]], valores[i], m_con->errores))
            return e;
    if (const int e = guarda_antes_de_mover())
        return e;
    const char* op = "=";
    bool adelante = true;
    bool hasta_fin = true;
    // The EQ options read only the equal rows, forward for the first and backward for the last,
    // and do not run to the end. The other options start at the key by their comparison and run on
    // in their direction.
    switch (opcion) {
    case SeekOption::SeekFirstEQ:
        hasta_fin = false;
        break;
    case SeekOption::SeekLastEQ:
        adelante = hasta_fin = false;
        break;
    case SeekOption::SeekAfterEQ:
        op = ">=";
        break;
    case SeekOption::SeekAfter:
        op = ">";
        break;
    case SeekOption::SeekBeforeEQ:
        op = "<=";
        adelante = false;
        break;
    case SeekOption::SeekBefore:
        op = "<";
        adelante = false;
        break;
    // An unknown option fails before the version changes, so the position is kept.
    default:
        return registra(ERR_ARGUMENTO, "Opción de búsqueda desconocida");
    }
    movido();
    m_lote = LOTE_INICIAL;
    m_borrada = false;
    m_releer = false;
    m_vacia = false;
    std::vector<Valor> params;
    const std::string cond = comparacion(valores.size(), op, valores, params);
    if (const int e = abre_flujo(adelante, cond, std::move(params), hasta_fin)) {
        m_pos = Pos::despues;
        return e;
    }
    bool hay = false;
    if (const int e = tira(adelante, hay)) {
        m_pos = Pos::despues;
        return e;
    }
    m_pos = hay ? Pos::fila : Pos::despues; // not found: EOF, as ADO leaves it
    return 0;
}

int FuenteIndice::pon_indice(std::string_view indice)
{
    if (const int e = guarda_antes_de_mover())
        return e;
    if (const int e = resuelve(indice))
        return e;
    return primero();
}

// Counts every row of the table, including rows whose index columns are NULL, with a COUNT(*)
// query; any failure, including a closed connection, gives 0.
int64_t FuenteIndice::cuenta()
{
    if (m_con->abierto("ADODB.Recordset") != 0)
        return 0;
    std::unique_ptr<Cursor> c;
    std::vector<Valor> f;
    bool hay = false;
    if (m_con->motor->consulta("SELECT COUNT(*) FROM " + cita(m_info.nombre), {}, c) != 0 ||
        c->siguiente(f, hay) != 0 || !hay)
        return 0;
    return f[0].entero();
}

// Null without a current row or after a delete; an inserted row is reread first so the caller sees
// stored values.
int FuenteIndice::fila_actual(const std::vector<Valor>*& f)
{
    f = nullptr;
    if (m_pos != Pos::fila || m_borrada)
        return 0;
    if (const int e = refresca())
        return e;
    f = &m_fila;
    return 0;
}

// The row is kept as given. It is reread by its key on the next access only when the key is known,
// that is, not null.
void FuenteIndice::tras_insertar(std::vector<Valor> fila, const Valor& clave, bool rowid)
{
    m_fila = std::move(fila);
    m_pos = Pos::fila;
    m_borrada = false;
    m_vacia = false;
    m_releer = !clave.es_nulo();
    m_releer_clave = clave;
    m_releer_rowid = rowid;
}

// Reads the inserted row back once, by `ide` or rowid equal to the key. The flag is cleared before
// the query, so a failed or empty read is not retried and m_fila keeps the inserted values.
int FuenteIndice::refresca()
{
    if (!m_releer)
        return 0;
    m_releer = false;
    if (const int e = m_con->abierto("ADODB.Recordset"))
        return e;
    const std::string donde = m_releer_rowid
                                  ? std::string("rowid")
                                  : cita(m_info.columnas[static_cast<size_t>(m_col_clave)].nombre);
    std::unique_ptr<Cursor> c;
    if (const int e = m_con->motor->consulta(m_select + " WHERE " + donde + "=?",
                                             std::span(&m_releer_clave, 1), c))
        return e;
    bool hay = false;
    if (const int e = c->siguiente(m_tmp, hay))
        return e;
    if (hay)
        m_fila.swap(m_tmp);
    return 0;
}

} // namespace

// Three forms: "=" joins a=? AND b=?; one column, or an engine with row values, gives a>? or
// (a,b)>(?,?); otherwise the ordered comparison is written out. Each ? has its value appended to
// params in order.
std::string compara_clave(const std::vector<std::string>& nombres, std::string_view op,
                          std::span<const Valor> v, bool valores_de_fila,
                          std::vector<Valor>& params)
{
    const size_t k = nombres.size();
    std::string s;
    if (op == "=") {
        for (size_t i = 0; i < k; ++i) {
            s += (i ? " AND " : "") + nombres[i] + "=?";
            params.push_back(v[i]);
        }
        return s;
    }
    if (k == 1 || valores_de_fila) {
        std::string lista, marcas;
        for (size_t i = 0; i < k; ++i) {
            lista += (i ? "," : "") + nombres[i];
            marcas += i ? ",?" : "?";
            params.push_back(v[i]);
        }
        return k == 1 ? lista + std::string(op) + marcas
                      : "(" + lista + ")" + std::string(op) + "(" + marcas + ")";
    }
    // For servers without row values: every column but the last strictly, the last by op.
    const std::string estricto(op.substr(0, 1));
    // Leading columns use the strict form of op, its first character. For k=2 and ">=" the text is
    // ((a>?) OR (a=? AND b>=?)) with params v0, v0, v1.
    for (size_t i = 0; i < k; ++i) {
        s += i ? " OR (" : "(";
        for (size_t j = 0; j < i; ++j) {
            s += nombres[j] + "=? AND ";
            params.push_back(v[j]);
        }
        s += nombres[i] + (i + 1 == k ? std::string(op) : estricto) + "?)";
        params.push_back(v[i]);
    }
    return "(" + s + ")";
}

// f is set only when the table opened and moved to its first row; on failure the partly built
// source is destroyed and f is left as it was.
int crea_indice(std::shared_ptr<EstadoConexion> con, std::string_view tabla,
                std::string_view indice, bool actualizable, std::unique_ptr<Fuente>& f)
{
    auto r = std::make_unique<FuenteIndice>(std::move(con), actualizable);
    if (const int e = r->abre(tabla, indice))
        return e;
    f = std::move(r);
    return 0;
}

} // namespace ado::intern
