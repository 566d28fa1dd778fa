// The forward-only stream and the static set of rows.
#include "platform/ado/intern/fuente.h"
#include "platform/ado/intern/texto.h"

namespace ado::intern
{

namespace
{

// Reads one statement's cursor a row at a time. m_fila holds the current row, and no earlier row
// can be reached again.
class FuenteFlujo final : public Fuente
{
public:
    // The SQL and parameters are copied, so primero can run the statement again after the caller's
    // span is gone.
    FuenteFlujo(std::shared_ptr<EstadoConexion> con, std::string_view sql, std::span<const Valor> p)
        : Fuente(std::move(con)), m_sql(sql), m_params(p.begin(), p.end())
    {
    }
    int abre();

    bool eof() const override { return m_pos != Pos::fila; }
    bool bof() const override { return m_pos == Pos::antes || m_vacia; }
    // The count is unknown without reading every row.
    int64_t cuenta() override { return -1; }
    int primero() override;
    int ultimo() override;
    int siguiente() override;
    int anterior() override { return registra(ERR_NO_DISPONIBLE, "El record set solo avanza"); }

protected:
    int fila_actual(const std::vector<Valor>*& f) override
    {
        f = m_pos == Pos::fila ? &m_fila : nullptr;
        return 0;
    }
    // Nothing to do here: this class never calls hazla_actualizable, so the source stays
    // read-only.
    void tras_insertar(std::vector<Valor>, const Valor&, bool) override {}
    void tras_actualizar(const std::vector<Valor>&) override {}
    void tras_eliminar() override {}

private:
    enum class Pos { antes, fila, despues };
    int tira();

    std::string m_sql;
    std::vector<Valor> m_params;
    std::unique_ptr<Cursor> m_cursor;
    std::vector<Valor> m_fila;
    Pos m_pos = Pos::antes;
    bool m_vacia = false;
};

// Runs the statement, takes the columns from its cursor and reads the first row at once. A
// statement with no rows sets m_vacia, which makes BOF and EOF both true.
int FuenteFlujo::abre()
{
    if (const int e = m_con->abierto("ADODB.Recordset"))
        return e;
    std::unique_ptr<Cursor> c;
    if (const int e = m_con->motor->consulta(m_sql, m_params, c))
        return e;
    m_cursor = std::move(c);
    m_cols = m_cursor->columnas();
    m_pos = Pos::antes;
    if (const int e = tira())
        return e;
    m_vacia = m_pos == Pos::despues;
    return 0;
}

// Every read counts as a move. At the end, or on an error, the position is past the last row. At
// the end the cursor is also released, and later calls find no cursor and stay past the end.
int FuenteFlujo::tira()
{
    movido();
    bool hay = false;
    if (m_cursor)
        if (const int e = m_cursor->siguiente(m_fila, hay)) {
            m_pos = Pos::despues;
            return e;
        }
    m_pos = hay ? Pos::fila : Pos::despues;
    if (!hay)
        m_cursor.reset();
    return 0;
}

int FuenteFlujo::primero()
{
    // Forward only: the statement runs again, as ADO does.
    m_cursor.reset();
    return abre();
}

// Reads on to the end, keeping the last row seen, then makes it current again. At row 1 of 3, rows
// 2 and 3 are read and row 3 becomes current, with the cursor already closed. Past the end of a
// non-empty set the last row is gone, hence the error.
int FuenteFlujo::ultimo()
{
    if (m_pos == Pos::despues && !m_vacia)
        return registra(ERR_NO_DISPONIBLE, "El record set solo avanza");
    std::vector<Valor> ultima;
    bool alguna = m_pos == Pos::fila;
    if (alguna)
        ultima = m_fila;
    for (;;) {
        if (const int e = tira())
            return e;
        if (m_pos != Pos::fila)
            break;
        ultima = m_fila;
        alguna = true;
    }
    if (alguna) {
        m_fila = std::move(ultima);
        m_pos = Pos::fila;
    }
    return 0;
}

int FuenteFlujo::siguiente()
{
    if (m_pos == Pos::despues)
        return registra(ERR_SIN_REGISTRO, "No hay registro actual: fin del record set");
    return tira();
}

// All rows are held in memory and m_pos indexes them. The source starts on the first row (m_pos
// 0), which reads as EOF and BOF at once when there are no rows.
class FuenteEstatica final : public Fuente
{
public:
    explicit FuenteEstatica(std::shared_ptr<EstadoConexion> con) : Fuente(std::move(con)) {}
    int abre(std::string_view sql, std::span<const Valor> p, bool actualizable);
    // Schema rowsets: the rows are given and the source is never made updatable.
    void llena(std::vector<ColumnaRes> cols, std::vector<std::vector<Valor>> filas)
    {
        m_cols = std::move(cols);
        m_filas = std::move(filas);
    }

    bool eof() const override { return m_pos >= static_cast<int64_t>(m_filas.size()); }
    bool bof() const override { return m_pos < 0 || m_filas.empty(); }
    int64_t cuenta() override { return static_cast<int64_t>(m_filas.size()); }
    int primero() override;
    int ultimo() override;
    int siguiente() override;
    int anterior() override;

protected:
    int fila_actual(const std::vector<Valor>*& f) override
    {
        f = (!m_borrada && m_pos >= 0 && !eof()) ? &m_filas[static_cast<size_t>(m_pos)] : nullptr;
        return 0;
    }
    // The new row goes at the end, whatever its key, and becomes current.
    void tras_insertar(std::vector<Valor> fila, const Valor&, bool) override
    {
        m_filas.push_back(std::move(fila));
        m_pos = static_cast<int64_t>(m_filas.size()) - 1;
        m_borrada = false;
    }
    void tras_actualizar(const std::vector<Valor>& fila) override
    {
        m_filas[static_cast<size_t>(m_pos)] = fila;
    }
    void tras_eliminar() override
    {
        // Erasing makes cuenta drop at once and puts the following row at m_pos.
        m_filas.erase(m_filas.begin() + m_pos);
        m_borrada = true; // current until the next move, as in ADO
    }

private:
    void prepara_escritura(std::string_view sql);

    std::vector<std::vector<Valor>> m_filas;
    int64_t m_pos = 0; // -1 before the first, size() after the last
    bool m_borrada = false;
};

// The single table named after FROM in a simple SELECT ("select * from con where ..."),
// or empty when there are several or none.
std::string tabla_de_select(std::string_view sql)
{
    // Scans the tokens for FROM. Any JOIN, a second FROM, or a comma after the table name means
    // several tables: "select a from t1, t2" gives empty.
    const std::vector<std::string> t = fichas_sql(sql);
    std::string tabla;
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        if (igual_sin_caso(t[k], "JOIN"))
            return {};
        if (!igual_sin_caso(t[k], "FROM"))
            continue;
        if (!tabla.empty() || !nombre_valido(t[k + 1]))
            return {};
        tabla = t[k + 1];
        if (k + 2 < t.size() && t[k + 2] == ",")
            return {};
    }
    return tabla;
}

// Reads every row, then releases the statement before looking up the table for writes. The
// position stays at the first row.
int FuenteEstatica::abre(std::string_view sql, std::span<const Valor> p, bool actualizable)
{
    if (const int e = m_con->abierto("ADODB.Recordset"))
        return e;
    std::unique_ptr<Cursor> c;
    if (const int e = m_con->motor->consulta(sql, p, c))
        return e;
    m_cols = c->columnas();
    for (std::vector<Valor> fila;;) {
        bool hay = false;
        if (const int e = c->siguiente(fila, hay))
            return e;
        if (!hay)
            break;
        m_filas.push_back(std::move(fila));
        // The moved-from row is cleared before the next read reuses it.
        fila.clear();
    }
    c.reset();
    if (actualizable)
        prepara_escritura(sql);
    return 0;
}

void FuenteEstatica::prepara_escritura(std::string_view sql)
{
    // The rows must come from one table and carry its `ide`.
    std::string tabla;
    // Columns without a base table (expressions) are skipped; two different base tables make the
    // set read-only.
    for (const ColumnaRes& c : m_cols) {
        if (c.tabla_base.empty())
            continue;
        if (!tabla.empty() && !igual_sin_caso(tabla, c.tabla_base)) {
            m_no_actualizable = "Las filas del record set vienen de varias tablas";
            return;
        }
        tabla = c.tabla_base;
    }
    if (tabla.empty())
        tabla = tabla_de_select(sql);
    const InfoTabla* info = nullptr;
    if (tabla.empty() || m_con->tabla(tabla, info) != 0) {
        // An unknown table only makes the set read-only, so its error is discarded.
        m_con->errores.limpia();
        m_no_actualizable = "No se sabe de qué tabla vienen las filas del record set";
        return;
    }
    // Columns whose origin the engine does not tell are expressions, unless it tells
    // none at all (some ODBC drivers): then a name equal to a column of the table counts.
    bool informa = false;
    for (const ColumnaRes& c : m_cols)
        informa = informa || !c.tabla_base.empty();
    std::vector<std::string> base(m_cols.size());
    int clave = -1;
    for (size_t i = 0; i < m_cols.size(); ++i) {
        const ColumnaRes& c = m_cols[i];
        if (!informa)
            base[i] = c.nombre;
        else if (igual_sin_caso(c.tabla_base, info->nombre))
            base[i] = c.columna_base.empty() ? c.nombre : c.columna_base;
        // The first column based on `ide` is the key, so an alias still works when the engine
        // reports its base column.
        if (igual_sin_caso(base[i], "ide") && clave < 0)
            clave = static_cast<int>(i);
    }
    if (clave < 0) {
        m_no_actualizable =
            formato("El record set no trae la columna ide de la tabla %s", info->nombre.c_str());
        return;
    }
    hazla_actualizable(*info, std::move(base), clave, false);
}

// Position 0 even with no rows, which then reads as EOF and BOF.
int FuenteEstatica::primero()
{
    if (const int e = guarda_antes_de_mover())
        return e;
    m_pos = 0;
    m_borrada = false;
    movido();
    return 0;
}

int FuenteEstatica::ultimo()
{
    if (const int e = guarda_antes_de_mover())
        return e;
    m_pos = m_filas.empty() ? 0 : static_cast<int64_t>(m_filas.size()) - 1;
    m_borrada = false;
    movido();
    return 0;
}

int FuenteEstatica::siguiente()
{
    if (eof())
        return registra(ERR_SIN_REGISTRO, "No hay registro actual: fin del record set");
    if (const int e = guarda_antes_de_mover())
        return e;
    if (!m_borrada)
        ++m_pos; // after a delete the next row has taken the current place
    m_borrada = false;
    movido();
    return 0;
}

// Fails only at BOF or on an empty set. After deleting the last remaining row, the move to BOF is
// still allowed; from EOF it reaches the last row.
int FuenteEstatica::anterior()
{
    if (m_pos < 0 || (m_filas.empty() && !m_borrada))
        return registra(ERR_SIN_REGISTRO, "No hay registro actual: principio del record set");
    if (const int e = guarda_antes_de_mover())
        return e;
    --m_pos;
    m_borrada = false;
    movido();
    return 0;
}

} // namespace

// f is set only when the statement ran and its first row was read.
int crea_flujo(std::shared_ptr<EstadoConexion> con, std::string_view sql, std::span<const Valor> p,
               std::unique_ptr<Fuente>& f)
{
    auto r = std::make_unique<FuenteFlujo>(std::move(con), sql, p);
    if (const int e = r->abre())
        return e;
    f = std::move(r);
    return 0;
}

int crea_estatica(std::shared_ptr<EstadoConexion> con, std::string_view sql,
                  std::span<const Valor> p, bool actualizable, std::unique_ptr<Fuente>& f)
{
    auto r = std::make_unique<FuenteEstatica>(std::move(con));
    if (const int e = r->abre(sql, p, actualizable))
        return e;
    f = std::move(r);
    return 0;
}

// No engine query: the given columns and rows, read-only and positioned on the first row.
std::unique_ptr<Fuente> crea_en_memoria(std::shared_ptr<EstadoConexion> con,
                                        std::vector<ColumnaRes> cols,
                                        std::vector<std::vector<Valor>> filas)
{
    auto r = std::make_unique<FuenteEstatica>(std::move(con));
    r->llena(std::move(cols), std::move(filas));
    return r;
}

} // namespace ado::intern
