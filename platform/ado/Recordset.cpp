/*
 * Reads and edits rows through one of the intern sources (Fuente), which the record set picks at
 * Open from the command type, cursor and lock. The record set holds the connection's shared state
 * and registers itself in its `recordsets` list, so Connection::Close can close it, and the state
 * outlives the Connection object. Moves, edits and seeks are passed on to that source; while
 * closed, most calls answer through m->cerrado(). Field is a handle made of a record set pointer
 * and a column number, and it rechecks the column on every call. GetChunk and AppendChunk keep
 * their position or gathered bytes in Impl, keyed on column and source version, so a move restarts
 * them.
 */
#include "platform/ado/Recordset.h"

#include <algorithm>

#include "platform/ado/Connection.h"
#include "platform/ado/intern/estado.h"
#include "platform/ado/intern/fuente.h"
#include "platform/ado/intern/registros.h"
#include "platform/ado/intern/texto.h"

namespace ado
{

namespace
{
constexpr const char* FUENTE_REGISTROS = "ADODB.Recordset";
constexpr const char* FUENTE_CAMPO = "ADODB.Field";
} // namespace

Recordset::Recordset(Connection& conexion) : m(std::make_unique<Impl>())
{
    m->con = conexion.m_estado;
    // This registration is undone in the destructor; Connection::Close walks this list.
    m->con->recordsets.push_back(this);
}

Recordset::~Recordset()
{
    // Closing first and then unregistering means Connection::Close never reaches a destroyed
    // record set.
    Close();
    auto& v = m->con->recordsets;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

int Recordset::PutIndex(std::string_view indice)
{
    // On an open set the source must accept the index first; a rejected name leaves Index()
    // unchanged. When closed, the name is stored unchecked and used at the next table Open.
    if (m->fuente)
        if (const int e = m->fuente->pon_indice(indice))
            return e;
    m->indice.assign(indice);
    return 0;
}

const std::string& Recordset::Index() const
{
    return m->indice;
}

int Recordset::Open(std::string_view fuente, CursorType cursor, LockType bloqueo, CommandType tipo,
                    std::span<const Valor> parametros)
{
    if (m->fuente)
        return m->con->errores.registra(ERR_ABIERTO, FUENTE_REGISTROS,
                                        "El record set ya está abierto");
    if (const int e = m->con->abierto(FUENTE_REGISTROS))
        return e;
    // Every lock except LockReadOnly asks for an updatable source.
    const bool actualizable = bloqueo != LockType::LockReadOnly;
    std::unique_ptr<intern::Fuente> f;
    int e = 0;
    switch (tipo) {
    case CommandType::CmdText:
        // Only forward-only plus read-only streams; forward-only with any other lock reads the
        // whole static set.
        if (cursor == CursorType::OpenForwardOnly && !actualizable)
            e = intern::crea_flujo(m->con, fuente, parametros, f);
        else
            e = intern::crea_estatica(m->con, fuente, parametros, actualizable, f);
        break;
    case CommandType::CmdTable:
    case CommandType::CmdTableDirect:
        // The table name is trimmed, and the index set by PutIndex chooses the order.
        e = intern::crea_indice(m->con, intern::recorta(fuente), m->indice, actualizable, f);
        break;
    default:
        e = m->con->errores.registra(ERR_NO_DISPONIBLE, FUENTE_REGISTROS,
                                     "Los record sets guardados en archivo no están disponibles");
    }
    if (e)
        return e;
    // The source is stored only on success, so a failed Open leaves the set closed.
    m->fuente = std::move(f);
    // -1 matches no column, so the next GetChunk or AppendChunk starts fresh.
    m->trozo_col = m->anexo_col = -1;
    return 0;
}

int Recordset::Close()
{
    // Dropping the source discards any pending edit; the gathered AppendChunk bytes go with it.
    m->fuente.reset();
    m->anexo.clear();
    return 0;
}

bool Recordset::IsOpen() const
{
    return m->fuente != nullptr;
}
bool Recordset::Eof() const
{
    // A closed set is at both EOF and BOF.
    return !m->fuente || m->fuente->eof();
}
bool Recordset::Bof() const
{
    return !m->fuente || m->fuente->bof();
}
int64_t Recordset::RecordCount() const
{
    return m->fuente ? m->fuente->cuenta() : 0;
}

int Recordset::MoveFirst()
{
    // cerrado records and returns the status for a closed set.
    return m->fuente ? m->fuente->primero() : m->cerrado();
}
int Recordset::MoveLast()
{
    return m->fuente ? m->fuente->ultimo() : m->cerrado();
}
int Recordset::MoveNext()
{
    return m->fuente ? m->fuente->siguiente() : m->cerrado();
}
int Recordset::MovePrevious()
{
    return m->fuente ? m->fuente->anterior() : m->cerrado();
}

int Recordset::FieldCount() const
{
    return m->fuente ? static_cast<int>(m->fuente->columnas().size()) : 0;
}

Field Recordset::Fields(int i)
{
    // An out-of-range number gives a -1 handle whose calls fail, but unlike the lookup by name it
    // records no error here.
    return Field(this, (m->fuente && i >= 0 && i < FieldCount()) ? i : -1);
}

Field Recordset::Fields(std::string_view nombre)
{
    const int i = m->fuente ? m->fuente->indice_columna(nombre) : -1;
    // The error is recorded, yet a Field with -1 is still returned.
    if (i < 0)
        m->con->errores.registra(ERR_NO_ENCONTRADO, FUENTE_REGISTROS,
                                 intern::formato("No existe la columna %.*s",
                                                 static_cast<int>(nombre.size()), nombre.data()));
    return Field(this, i);
}

int Recordset::AddNew()
{
    return m->fuente ? m->fuente->agrega() : m->cerrado();
}
int Recordset::Update()
{
    return m->fuente ? m->fuente->actualiza() : m->cerrado();
}
int Recordset::CancelUpdate()
{
    // On a closed set there is nothing to drop, so this answers 0, not an error.
    return m->fuente ? m->fuente->cancela_edicion() : 0;
}
int Recordset::Delete()
{
    return m->fuente ? m->fuente->elimina() : m->cerrado();
}
bool Recordset::EditMode() const
{
    return m->fuente && m->fuente->editando();
}

int Recordset::Seek(std::span<const Valor> clave, SeekOption opcion)
{
    return m->fuente ? m->fuente->busca(clave, opcion) : m->cerrado();
}

void Recordset::Cancel()
{
    // This cancels whatever runs on the connection's engine, not only this set's statement; it
    // uses the same mutex as Connection::Cancel.
    std::lock_guard<std::mutex> g(m->con->mutex_motor);
    if (m->con->motor)
        m->con->motor->cancela();
}

// Field

const intern::ColumnaRes* Field::columna() const
{
    const Recordset::Impl* m = m_rs->m.get();
    // Rechecked on each call, because the set may have closed or reopened with other columns since
    // the handle was made.
    if (m_i < 0 || !m->fuente || m_i >= static_cast<int>(m->fuente->columnas().size()))
        return nullptr;
    return &m->fuente->columnas()[static_cast<size_t>(m_i)];
}

bool Field::existe() const
{
    return columna() != nullptr;
}

std::string Field::Name() const
{
    const auto* c = columna();
    return c ? c->nombre : std::string();
}

DataType Field::Type() const
{
    const auto* c = columna();
    return c ? c->tipo : DataType::Empty;
}

Clase Field::clase() const
{
    const auto* c = columna();
    return c ? c->clase : Clase::ninguna;
}

int64_t Field::DefinedSize() const
{
    const auto* c = columna();
    return c ? c->tamano : 0;
}

int64_t Field::ActualSize() const
{
    Valor v;
    // A failed read, such as having no current record, counts as size 0.
    if (!existe() || m_rs->m->fuente->valor(m_i, v) != 0)
        return 0;
    switch (v.tipo()) {
    case Valor::Tipo::texto:
    case Valor::Tipo::binario:
        return static_cast<int64_t>(v.bytes().size());
    case Valor::Tipo::nulo:
        return 0;
    default:
        // Every other kind of value counts as 8 bytes.
        return 8;
    }
}

bool Field::EsLargo() const
{
    const Clase c = clase();
    return c == Clase::memo || c == Clase::binario;
}

std::string Field::BaseTableName() const
{
    const auto* c = columna();
    return c ? c->tabla_base : std::string();
}

std::string Field::BaseColumnName() const
{
    const auto* c = columna();
    return c ? c->columna_base : std::string();
}

int Field::Value(Valor& v) const
{
    Recordset::Impl* m = m_rs->m.get();
    if (!m->fuente)
        return m->cerrado();
    if (!existe())
        return m->con->errores.registra(ERR_NO_ENCONTRADO, FUENTE_CAMPO, "Columna inexistente");
    return m->fuente->valor(m_i, v);
}

int Field::PutValue(const Valor& v)
{
    Recordset::Impl* m = m_rs->m.get();
    if (!m->fuente)
        return m->cerrado();
    if (!existe())
        return m->con->errores.registra(ERR_NO_ENCONTRADO, FUENTE_CAMPO, "Columna inexistente");
    return m->fuente->pon_valor(m_i, v);
}

int Field::GetChunk(size_t n, std::string& trozo)
{
    Recordset::Impl* m = m_rs->m.get();
    Valor v;
    if (const int e = Value(v))
        return e;
    // Example: with n = 4 on "abcdefghij", calls give "abcd", "efgh", "ij" and then "". A change
    // of column or source version restarts at 0.
    if (m->trozo_col != m_i || m->trozo_ver != m->fuente->version()) {
        m->trozo_col = m_i;
        m->trozo_ver = m->fuente->version();
        m->trozo_pos = 0;
    }
    const std::string& b = v.bytes();
    // Clamping to the value's size makes every call after the last chunk return empty.
    const size_t desde = std::min(m->trozo_pos, b.size());
    trozo = b.substr(desde, n);
    m->trozo_pos = desde + trozo.size();
    return 0;
}

int Field::AppendChunk(std::string_view trozo)
{
    Recordset::Impl* m = m_rs->m.get();
    if (!m->fuente)
        return m->cerrado();
    if (!existe())
        return m->con->errores.registra(ERR_NO_ENCONTRADO, FUENTE_CAMPO, "Columna inexistente");
    std::string valor;
    // Earlier bytes are kept only for the same column and the same source version, so the first
    // call after a move replaces the value.
    if (m->anexo_col == m_i && m->anexo_ver == m->fuente->version())
        valor = m->anexo;
    valor.append(trozo);
    const Valor v =
        clase() == Clase::binario ? Valor::binario(valor) : Valor::toma_texto(std::string(valor));
    // If the write fails, the gathered bytes and keys stay as they were.
    if (const int e = m->fuente->pon_valor(m_i, v))
        return e;
    m->anexo_col = m_i;
    // The version is read after the write, so the next append on this record continues the value.
    m->anexo_ver = m->fuente->version();
    m->anexo = std::move(valor);
    return 0;
}

} // namespace ado
