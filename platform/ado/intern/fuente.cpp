/*
 * Converts values to a column's kind and carries the edits of a record set's current row to its
 * table as SQL. ajusta_valor checks each value put into a column. Fuente keeps the pending values
 * in m_pend while m_modo is edicion or nuevo, and answers reads from them first. actualiza turns
 * them into an INSERT, or into an UPDATE keyed by the key column or the rowid, run on the
 * connection's engine; elimina deletes by the same key. movido and the tras_ calls follow each
 * completed change, and every failure goes to the connection's shared error list.
 */
#include "platform/ado/intern/fuente.h"

#include <cmath>

#include "platform/ado/intern/texto.h"

namespace ado::intern
{

namespace
{

constexpr const char* FUENTE_RS = "ADODB.Recordset";

int64_t minimo_de(DataType t)
{
    switch (t) {
    case DataType::UnsignedTinyInt:
        return -128; // a byte read signed or unsigned
    case DataType::SmallInt:
        return -32768;
    case DataType::Integer:
        return INT32_MIN;
    default:
        return INT64_MIN;
    }
}

// The ranges depend on the reported DataType; any other type, BigInt and Numeric included, is
// bounded only by int64_t.
int64_t maximo_de(DataType t)
{
    switch (t) {
    case DataType::UnsignedTinyInt:
        return 255;
    case DataType::SmallInt:
        return 32767;
    case DataType::Integer:
        return INT32_MAX;
    default:
        return INT64_MAX;
    }
}

int no_convertible(Errores& err, const InfoColumna& col, const Valor& v)
{
    // Names the kind of the rejected value in the message; integers and reals are both reported as
    // "número".
    const char* tipo = v.tipo() == Valor::Tipo::texto     ? "texto"
                       : v.tipo() == Valor::Tipo::binario ? "binario"
                       : v.tipo() == Valor::Tipo::fecha   ? "fecha"
                                                          : "número";
    return err.registra(
        ERR_CONVERSION, FUENTE_RS,
        formato("Valor de tipo %s no admitido en la columna %s", tipo, col.nombre.c_str()));
}

} // namespace

// Returns the value in the form that the column's kind stores, or a status recorded in err. Null
// passes unchanged for every kind.
int ajusta_valor(const Valor& v, const InfoColumna& col, Valor& salida, Errores& err)
{
    if (v.es_nulo()) {
        salida = v;
        return 0;
    }
    switch (col.clase) {
    case Clase::entero_corto:
    case Clase::entero: {
        int64_t x = 0;
        double d = 0;
        switch (v.tipo()) {
        case Valor::Tipo::entero:
            x = v.entero();
            break;
        case Valor::Tipo::real:
        case Valor::Tipo::fecha:
            d = v.real();
            // A real of 9.2e18 or more cannot be rounded into int64_t and is refused, not wrapped.
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
                return err.registra(
                    ERR_DESBORDAMIENTO, FUENTE_RS,
                    formato("Valor fuera de rango para la columna %s", col.nombre.c_str()));
            x = std::llround(d);
            break;
        case Valor::Tipo::texto:
            // Text is read as an integer first, then as a real and rounded; for example, "12.6"
            // gives 13 and "abc" gives ERR_CONVERSION.
            if (!lee_entero(v.bytes(), x)) {
                if (!lee_real(v.bytes(), d) || std::fabs(d) >= 9.2e18)
                    return err.registra(ERR_CONVERSION, FUENTE_RS,
                                        formato("Valor no numérico para la columna %s: \"%s\"",
                                                col.nombre.c_str(),
                                                v.bytes().substr(0, 48).c_str()));
                x = std::llround(d);
            }
            break;
        default:
            return no_convertible(err, col, v);
        }
        // For example, 40000 into a SmallInt column is above 32767 and gives ERR_DESBORDAMIENTO.
        if (x < minimo_de(col.tipo) || x > maximo_de(col.tipo))
            return err.registra(ERR_DESBORDAMIENTO, FUENTE_RS,
                                formato("Valor fuera de rango para la columna %s: %lld",
                                        col.nombre.c_str(), static_cast<long long>(x)));
        salida = Valor(x);
        return 0;
    }
    case Clase::real:
    case Clase::fecha: {
        double d = 0;
        switch (v.tipo()) {
        case Valor::Tipo::entero:
        case Valor::Tipo::real:
        case Valor::Tipo::fecha:
            d = v.real();
            break;
        case Valor::Tipo::texto:
            // Text is read as a number only for real columns; a date column refuses text.
            if (col.clase == Clase::real && lee_real(v.bytes(), d))
                break;
            [[fallthrough]];
        default:
            return no_convertible(err, col, v);
        }
        salida = col.clase == Clase::fecha ? Valor::fecha(d) : Valor(d);
        return 0;
    }
    case Clase::texto:
    case Clase::memo: {
        std::string t;
        switch (v.tipo()) {
        case Valor::Tipo::texto:
        case Valor::Tipo::binario:
            t = v.bytes();
            break;
        case Valor::Tipo::entero:
            t = std::to_string(v.entero());
            break;
        case Valor::Tipo::real:
        case Valor::Tipo::fecha:
            t = texto_real(v.real());
            break;
        default:
            break;
        }
        // Only texto columns with a size above 0 are limited, and the limit is in bytes of 1252
        // text: 11 bytes into a size of 10 fail. Memo has no limit.
        if (col.clase == Clase::texto && col.tamano > 0 &&
            static_cast<int64_t>(t.size()) > col.tamano)
            return err.registra(
                ERR_DESBORDAMIENTO, FUENTE_RS,
                formato("Texto demasiado largo para la columna %s: %zu caracteres, máximo %lld",
                        col.nombre.c_str(), t.size(), static_cast<long long>(col.tamano)));
        salida = Valor::toma_texto(std::move(t));
        return 0;
    }
    case Clase::binario:
        if (v.tipo() != Valor::Tipo::texto && v.tipo() != Valor::Tipo::binario)
            return no_convertible(err, col, v);
        salida = Valor::binario(v.bytes());
        return 0;
    // Kinds with no rule, such as ninguna, keep the value as it is.
    default:
        salida = v;
        return 0;
    }
}

// The first column whose name matches, ignoring case, wins; -1 when none does.
int Fuente::indice_columna(std::string_view nombre) const
{
    for (size_t i = 0; i < m_cols.size(); ++i)
        if (igual_sin_caso(m_cols[i].nombre, nombre))
            return static_cast<int>(i);
    return -1;
}

// Fuente itself refuses seeking and index ordering with ERR_NO_DISPONIBLE.
int Fuente::busca(std::span<const Valor>, SeekOption)
{
    return registra(ERR_NO_DISPONIBLE,
                    "Solo se busca por índice en una tabla abierta directamente");
}

int Fuente::pon_indice(std::string_view)
{
    return registra(ERR_NO_DISPONIBLE,
                    "Solo una tabla abierta directamente se ordena por un índice");
}

int Fuente::registra(int estado, std::string_view descripcion)
{
    return m_con->errores.registra(estado, FUENTE_RS, descripcion);
}

int Fuente::valor(int col, Valor& v)
{
    if (col < 0 || col >= static_cast<int>(m_cols.size()))
        return registra(ERR_NO_ENCONTRADO, "Columna inexistente");
    const size_t c = static_cast<size_t>(col);
    // m_pend is sized only when an edit or a new record begins, so it is read only outside
    // Modo::ninguno.
    if (m_modo != Modo::ninguno && m_pend[c]) {
        v = *m_pend[c];
        return 0;
    }
    // Columns of a new record that were not set read as null.
    if (m_modo == Modo::nuevo) {
        v = Valor();
        return 0;
    }
    const std::vector<Valor>* f = nullptr;
    if (const int e = fila_actual(f))
        return e;
    if (!f)
        return registra(ERR_SIN_REGISTRO, "No hay registro actual");
    v = (*f)[c];
    return 0;
}

int Fuente::pon_valor(int col, const Valor& v)
{
    if (!m_actualizable)
        return registra(ERR_PERMISO, m_no_actualizable);
    if (col < 0 || col >= static_cast<int>(m_cols.size()))
        return registra(ERR_NO_ENCONTRADO, "Columna inexistente");
    const size_t c = static_cast<size_t>(col);
    // Starting an edit needs a current row; a new record has none to check.
    if (m_modo == Modo::ninguno) {
        const std::vector<Valor>* f = nullptr;
        if (const int e = fila_actual(f))
            return e;
        if (!f)
            return registra(ERR_SIN_REGISTRO, "No hay registro actual");
    }
    // Columns that hazla_actualizable could not match to a column of the base table have an empty
    // name and cannot be written.
    if (m_col_base[c].empty())
        return registra(ERR_PERMISO,
                        formato("La columna %s no es de la tabla %s y no se puede escribir",
                                m_cols[c].nombre.c_str(), m_tabla.c_str()));
    Valor ajustado;
    if (const int e = ajusta_valor(v, m_info_col[c], ajustado, m_con->errores))
        return e;
    // The first value put on the current row starts the edit, with every column unset.
    if (m_modo == Modo::ninguno) {
        m_modo = Modo::edicion;
        m_pend.assign(m_cols.size(), std::nullopt);
    }
    m_pend[c] = std::move(ajustado);
    return 0;
}

int Fuente::agrega()
{
    if (!m_actualizable)
        return registra(ERR_PERMISO, m_no_actualizable);
    // A pending edit of the current row is saved first; if that fails, no new record is started.
    if (const int e = guarda_antes_de_mover())
        return e;
    m_modo = Modo::nuevo;
    m_pend.assign(m_cols.size(), std::nullopt);
    movido();
    return 0;
}

int Fuente::actualiza()
{
    if (m_modo == Modo::ninguno)
        return 0;
    if (const int e = m_con->abierto(FUENTE_RS))
        return e;
    Motor& m = *m_con->motor;
    std::vector<Valor> params;
    std::string sql;
    if (m_modo == Modo::nuevo) {
        std::string nombres, marcas;
        // Only columns that were set go into the INSERT; with none set, the table's defaults fill
        // the row.
        for (size_t i = 0; i < m_pend.size(); ++i) {
            if (!m_pend[i])
                continue;
            if (!params.empty()) {
                nombres += ',';
                marcas += ',';
            }
            nombres += cita(m_col_base[i]);
            marcas += '?';
            params.push_back(*m_pend[i]);
        }
        sql = params.empty()
                  ? "INSERT INTO " + cita(m_tabla) + " DEFAULT VALUES"
                  : "INSERT INTO " + cita(m_tabla) + " (" + nombres + ") VALUES (" + marcas + ")";
        if (const int e = m.ejecuta(sql, params, nullptr))
            return e;
        // The statement has run, so the generation moves on before the key is worked out.
        m_con->cambio(sql);
        // The row is built from the values that were sent; columns left to defaults stay null
        // here.
        std::vector<Valor> fila(m_cols.size() + (m_clave_rowid ? 1 : 0));
        for (size_t i = 0; i < m_pend.size(); ++i)
            if (m_pend[i])
                fila[i] = std::move(*m_pend[i]);
        Valor clave;
        bool rowid = false;
        // The key is the value given for the key column. Otherwise, on SQLite, it is the rowid
        // just assigned. Otherwise it stays null with rowid false.
        if (!m_clave_rowid && m_col_clave >= 0 &&
            !fila[static_cast<size_t>(m_col_clave)].es_nulo()) {
            clave = fila[static_cast<size_t>(m_col_clave)];
        } else if (m.clase() == ado::Motor::sqlite) {
            clave = Valor(m.ultimo_rowid());
            rowid = true;
            if (m_clave_rowid)
                fila[static_cast<size_t>(m_col_clave)] = clave;
        }
        m_modo = Modo::ninguno;
        m_pend.clear();
        movido();
        tras_insertar(std::move(fila), clave, rowid);
        return 0;
    }
    const std::vector<Valor>* f = nullptr;
    if (const int e = fila_actual(f))
        return e;
    if (!f)
        return registra(ERR_SIN_REGISTRO, "No hay registro actual");
    // The key is read from the current row as it was before the edit, so an edit that changes the
    // key column still finds the row.
    const Valor clave = (*f)[static_cast<size_t>(m_col_clave)];
    if (clave.es_nulo())
        return registra(ERR_NO_DISPONIBLE, "El registro no tiene clave y no se puede actualizar");
    std::string asignaciones;
    for (size_t i = 0; i < m_pend.size(); ++i) {
        if (!m_pend[i])
            continue;
        if (!params.empty())
            asignaciones += ',';
        asignaciones += cita(m_col_base[i]) + "=?";
        params.push_back(*m_pend[i]);
    }
    // The key is the last parameter, matching the "=?" at the end of the WHERE.
    params.push_back(clave);
    sql = "UPDATE " + cita(m_tabla) + " SET " + asignaciones + " WHERE " +
          (m_clave_rowid ? std::string("rowid")
                         : cita(m_col_base[static_cast<size_t>(m_col_clave)])) +
          "=?";
    int64_t n = 0;
    if (const int e = m.ejecuta(sql, params, &n))
        return e;
    m_con->cambio(sql);
    // No row matched: another writer deleted it or changed its key. The edit stays pending.
    if (n == 0)
        return registra(ERR_SIN_REGISTRO,
                        formato("El registro ya no existe en la tabla %s", m_tabla.c_str()));
    // The current row is copied and given the saved values, so tras_actualizar receives the row as
    // it now stands.
    std::vector<Valor> nueva = *f;
    for (size_t i = 0; i < m_pend.size(); ++i)
        if (m_pend[i])
            nueva[i] = std::move(*m_pend[i]);
    m_modo = Modo::ninguno;
    m_pend.clear();
    movido();
    tras_actualizar(nueva);
    return 0;
}

int Fuente::cancela_edicion()
{
    m_modo = Modo::ninguno;
    m_pend.clear();
    movido();
    return 0;
}

int Fuente::elimina()
{
    if (!m_actualizable)
        return registra(ERR_PERMISO, m_no_actualizable);
    // A new record that was never saved is dropped without touching the table.
    if (m_modo == Modo::nuevo)
        return cancela_edicion();
    const std::vector<Valor>* f = nullptr;
    if (const int e = fila_actual(f))
        return e;
    if (!f)
        return registra(ERR_SIN_REGISTRO, "No hay registro actual");
    if (const int e = m_con->abierto(FUENTE_RS))
        return e;
    const Valor clave = (*f)[static_cast<size_t>(m_col_clave)];
    if (clave.es_nulo())
        return registra(ERR_NO_DISPONIBLE, "El registro no tiene clave y no se puede eliminar");
    const std::string sql = "DELETE FROM " + cita(m_tabla) + " WHERE " +
                            (m_clave_rowid ? std::string("rowid")
                                           : cita(m_col_base[static_cast<size_t>(m_col_clave)])) +
                            "=?";
    int64_t n = 0;
    if (const int e = m_con->motor->ejecuta(sql, std::span(&clave, 1), &n))
        return e;
    m_con->cambio(sql);
    if (n == 0)
        return registra(ERR_SIN_REGISTRO,
                        formato("El registro ya no existe en la tabla %s", m_tabla.c_str()));
    // A pending edit of the deleted row is discarded along with it.
    m_modo = Modo::ninguno;
    m_pend.clear();
    movido();
    tras_eliminar();
    return 0;
}

int Fuente::guarda_antes_de_mover()
{
    // An edit or a new record still pending is written before the position changes; a failure
    // stops the move.
    return editando() ? actualiza() : 0;
}

// Makes the record set writable through one table. Each base-column name is matched, ignoring
// case, to a column of the table and replaced by the table's spelling; names with no match are
// cleared, so those columns stay read-only.
void Fuente::hazla_actualizable(const InfoTabla& tabla, std::vector<std::string> col_base,
                                int col_clave, bool clave_rowid)
{
    m_tabla = tabla.nombre;
    m_col_base = std::move(col_base);
    // Missing names are padded with empty ones, so every column has an entry.
    m_col_base.resize(m_cols.size());
    m_info_col.assign(m_cols.size(), InfoColumna());
    for (size_t i = 0; i < m_cols.size(); ++i) {
        bool hallada = false;
        for (const InfoColumna& ic : tabla.columnas)
            if (!m_col_base[i].empty() && igual_sin_caso(ic.nombre, m_col_base[i])) {
                m_col_base[i] = ic.nombre;
                m_info_col[i] = ic;
                hallada = true;
                break;
            }
        if (!hallada)
            m_col_base[i].clear();
    }
    m_col_clave = col_clave;
    m_clave_rowid = clave_rowid;
    m_actualizable = true;
}

} // namespace ado::intern
