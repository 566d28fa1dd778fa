#include "platform/ado/intern/motor_sqlite.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <unordered_map>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "framework/core/utf8.h"
#include "platform/ado/bloqueo.h"
#include "platform/ado/intern/funsqlite.h"
#include "platform/ado/intern/texto.h"

namespace ado::intern
{

namespace
{

// Source name recorded with every error this engine registers.
constexpr const char* FUENTE_SQLITE = "SQLite";
// Once the cache holds this many texts, new texts are prepared as owned statements and finalized
// after their single use.
constexpr size_t MAX_CACHE = 128; // prepared statements kept per connection

// Declared ahead because `Sentencia::suelta` hands cached statements back through
// `MotorSqlite::devuelve`.
class MotorSqlite;

// A failed write of the database or its log whose cause SQLite does not keep: the disk, or the
// file size the process may write, has no room left for a few more pages.
bool sin_espacio(const std::string& archivo)
{
    // Below 64 KiB of room the disk, or the size limit, counts as exhausted.
    constexpr uint64_t HOLGURA = 64 * 1024;
    // The folder holds the log files: "/data/x.db" gives "/data", "x.db" gives "." and "/x.db"
    // gives "/".
    const size_t barra = archivo.rfind('/');
    const std::string carpeta =
        barra == std::string::npos ? "." : (barra == 0 ? "/" : archivo.substr(0, barra));
    // `f_bavail * f_frsize` is the space available to unprivileged processes; if `statvfs` fails,
    // the check falls through to the size limit.
    if (struct statvfs v{}; ::statvfs(carpeta.c_str(), &v) == 0 &&
                            static_cast<uint64_t>(v.f_bavail) * v.f_frsize < HOLGURA)
        return true;
    // With no file-size limit, or none readable, the size cannot be the cause.
    rlimit limite{};
    if (::getrlimit(RLIMIT_FSIZE, &limite) != 0 || limite.rlim_cur == RLIM_INFINITY)
        return false;
    // The database, its WAL and its rollback journal are each checked. With a limit of 1,048,576
    // and a -wal of 1,000,000 bytes, 1,000,000 + 65,536 >= 1,048,576 gives true.
    for (const char* s : {"", "-wal", "-journal"}) {
        struct stat st {
        };
        if (::stat((archivo + s).c_str(), &st) == 0 &&
            static_cast<uint64_t>(st.st_size) + HOLGURA >= limite.rlim_cur)
            return true;
    }
    return false;
}

// Lookup of the statement cache by the text as given, without copying it.
struct HashSql {
    using is_transparent = void;
    // Paired with `std::equal_to<>` in the map, so `find` takes a `string_view` without building a
    // `std::string`.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A statement kept prepared by the connection, with the columns of its results once they
// are known without reading a row (every column has a declared type).
struct EnCache {
    // Owned by the cache: finalized only in `cierra_motor`.
    sqlite3_stmt* st = nullptr;
    // While set, a second use of the same text gets a fresh owned statement instead.
    bool en_uso = false;
    // Null when some column lacks a declared type, because the types then depend on the first row.
    std::shared_ptr<const std::vector<ColumnaRes>> columnas;
    // Compared with `SQLITE_STMTSTATUS_REPREPARE` to tell whether the cached columns are stale.
    int preparaciones = 0; // SQLite prepares it again after a schema change
};

// A prepared statement, borrowed from the connection's cache or owned.
class Sentencia
{
public:
    Sentencia() = default;
    // `cache` non-null means the statement is borrowed and must go back through `devuelve`.
    Sentencia(MotorSqlite* m, sqlite3_stmt* s, EnCache* cache) : m_motor(m), m_st(s), m_cache(cache)
    {
    }
    // The members start default-initialized, so the `suelta` inside the assignment finds nothing
    // to release.
    Sentencia(Sentencia&& o) noexcept { *this = std::move(o); }
    Sentencia& operator=(Sentencia&& o) noexcept;
    // Returns a borrowed statement to the cache or finalizes an owned one, so every early return
    // in the callers cleans up.
    ~Sentencia() { suelta(); }
    sqlite3_stmt* get() const { return m_st; }
    EnCache* cache() const { return m_cache; }
    void suelta();

private:
    MotorSqlite* m_motor = nullptr;
    sqlite3_stmt* m_st = nullptr;
    EnCache* m_cache = nullptr; // null when owned
};

// SQLite connection: owns the handle, the statement cache, the interrupt hook and the process's
// presence on the file.
class MotorSqlite final : public Motor
{
public:
    MotorSqlite(sqlite3* db, std::string archivo, bool solo_lectura, Errores& e)
        : m_db(db), m_archivo(std::move(archivo)), m_solo_lectura(solo_lectura), m_err(e)
    {
    }
    ~MotorSqlite() override;

    ado::Motor clase() const override { return ado::Motor::sqlite; }
    int ejecuta(std::string_view sql, std::span<const Valor> p, int64_t* filas) override;
    int consulta(std::string_view sql, std::span<const Valor> p,
                 std::unique_ptr<Cursor>& cursor) override;
    int transaccion(OpTransaccion op) override;
    int lista_tablas(std::vector<InfoTabla>& tablas) override;
    int describe(std::string_view tabla, InfoTabla& info) override;
    int propiedad(std::string_view nombre, std::string& valor) override;
    std::string limite(int) const override { return {}; }
    // Rowid of the last successful INSERT on this connection.
    int64_t ultimo_rowid() override { return sqlite3_last_insert_rowid(m_db); }
    void pon_interruptor(Interruptor hook, int intervalo_ms) override;
    // The running statement fails with `SQLITE_INTERRUPT`, which `error` records as
    // `ERR_CANCELADO`.
    void cancela() override { sqlite3_interrupt(m_db); }

    sqlite3* db() const { return m_db; }
    /// The process's locks on the file.
    Presencia& presencia() { return m_presencia; }
    /// Takes the writers' lock before the first statement that writes.
    int antes_de_escribir(sqlite3_stmt* st);
    // Called once, at the end of `abre_sqlite`; until then `antes_de_escribir` takes no lock.
    void abierto() { m_abriendo = false; }
    int cierra() override;
    int toma_escritura() override;
    // `informa` false (destructor) skips recording the checkpoint failure and only yields -1.
    int cierra_motor(bool informa);
    /// Records the engine's error for `rc`; returns the status.
    int error(int rc);
    int prepara(std::string_view sql, Sentencia& s);
    int enlaza(sqlite3_stmt* st, std::span<const Valor> p);
    /// Back to the cache, reset, for the next use.
    void devuelve(sqlite3_stmt* st, EnCache& cache);
    Errores& errores() { return m_err; }

private:
    // SQLite progress callback; `yo` is the engine registered in `pon_interruptor`.
    static int progreso(void* yo);

    sqlite3* m_db;
    std::string m_archivo;
    bool m_solo_lectura;
    Errores& m_err;
    // Keyed by the 1252 text of the statement: one text, one UTF-8 form.
    std::unordered_map<std::string, EnCache, HashSql, std::equal_to<>> m_cache;
    Interruptor m_hook;
    // Minimum gap between calls to the hook.
    std::chrono::milliseconds m_intervalo{10};
    // When the hook was last called; reset by `pon_interruptor`.
    std::chrono::steady_clock::time_point m_ultima;
    Presencia m_presencia; // released after the database is closed
    bool m_cerrada = false;
    bool m_abriendo = true; // the open's own settings take no writers' lock
};

// The current statement is released first. Only `o.m_st` is cleared, which is enough because
// `suelta` checks `m_st` alone.
Sentencia& Sentencia::operator=(Sentencia&& o) noexcept
{
    if (this != &o) {
        suelta();
        m_motor = o.m_motor;
        m_st = o.m_st;
        m_cache = o.m_cache;
        o.m_st = nullptr;
    }
    return *this;
}

// Idempotent: after the first call `m_st` is null and later calls do nothing.
void Sentencia::suelta()
{
    if (!m_st)
        return;
    if (m_cache)
        m_motor->devuelve(m_st, *m_cache);
    else
        sqlite3_finalize(m_st);
    m_st = nullptr;
}

// Kind of a column without a declared type, from the value in the current row.
void tipo_de_valor(int tipo_sqlite, DataType& t, Clase& c)
{
    // Only the four storage classes map to a type; NULL or any other code gives `Empty`.
    switch (tipo_sqlite) {
    case SQLITE_INTEGER:
        t = DataType::Integer;
        break;
    case SQLITE_FLOAT:
        t = DataType::Double;
        break;
    case SQLITE_TEXT:
        t = DataType::VarWChar;
        break;
    case SQLITE_BLOB:
        t = DataType::LongVarBinary;
        break;
    default:
        t = DataType::Empty;
    }
    c = clase_de_tipo(t);
}

// Reads by the value's storage class in this row, not by its declared type. `clase` only decides
// whether a number becomes a date. Text is converted from UTF-8.
void lee_valor(sqlite3_stmt* st, int i, Clase clase, Valor& v)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 x = sqlite3_column_int64(st, i);
        v = clase == Clase::fecha ? Valor::fecha(static_cast<double>(x))
                                  : Valor(static_cast<int64_t>(x));
        break;
    }
    case SQLITE_FLOAT: {
        const double x = sqlite3_column_double(st, i);
        v = clase == Clase::fecha ? Valor::fecha(x) : Valor(x);
        break;
    }
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int n = sqlite3_column_bytes(st, i);
        v = Valor::toma_texto(de_utf8(std::string_view(t, static_cast<size_t>(n))));
        break;
    }
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, i));
        const int n = sqlite3_column_bytes(st, i);
        // A zero-length blob may come back as a null pointer, so `""` keeps the `string_view`
        // valid.
        v = Valor::binario(std::string_view(b ? b : "", static_cast<size_t>(n)));
        break;
    }
    default:
        v = Valor();
    }
}

// The columns of a statement's results; those without a declared type take the type
// of their value in the current row (`con_fila`).
std::shared_ptr<const std::vector<ColumnaRes>> describe_columnas(sqlite3_stmt* st, bool con_fila);

// Forward-only cursor over one statement, which it holds until the rows run out or it is
// destroyed.
class CursorSqlite final : public Cursor
{
public:
    CursorSqlite(MotorSqlite& m, Sentencia s) : m_motor(m), m_st(std::move(s)) {}
    const std::vector<ColumnaRes>& columnas() const override { return *m_columnas; }
    int siguiente(std::vector<Valor>& fila, bool& hay) override;
    /// First step; fills the columns.
    int arranca();

private:
    MotorSqlite& m_motor;
    Sentencia m_st;
    std::shared_ptr<const std::vector<ColumnaRes>> m_columnas;
    bool m_fila_pendiente = false; // the first row was fetched by arranca
    bool m_fin = false;
};

// Steps once so that columns without a declared type can take the type of the first row; that row
// is kept pending for `siguiente`.
int CursorSqlite::arranca()
{
    sqlite3_stmt* st = m_st.get();
    // A null statement (blanks or comments only) behaves as an empty result.
    const int rc = st ? sqlite3_step(st) : SQLITE_DONE;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return m_motor.error(rc);
    m_fila_pendiente = rc == SQLITE_ROW;
    m_fin = rc == SQLITE_DONE;
    EnCache* cache = m_st.cache();
    const int preparaciones = st ? sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
    // Cached columns are reused only if SQLite has not re-prepared the statement since they were
    // stored.
    if (cache && cache->columnas && cache->preparaciones == preparaciones) {
        m_columnas = cache->columnas;
    } else {
        m_columnas = describe_columnas(st, m_fila_pendiente);
        bool declaradas = true;
        // The columns go into the cache only when every column has a non-empty declared type.
        // Otherwise their types came from this row and must be worked out again on the next run.
        for (int i = 0; st && i < sqlite3_column_count(st); ++i)
            declaradas =
                declaradas && sqlite3_column_decltype(st, i) && *sqlite3_column_decltype(st, i);
        if (cache) {
            cache->columnas = declaradas ? m_columnas : nullptr;
            cache->preparaciones = preparaciones;
        }
    }
    // An empty result gives the statement back at once, freeing its cache entry for the next call.
    if (m_fin)
        m_st.suelta();
    return 0;
}

// Builds a fresh vector that the cursor and the cache share through `shared_ptr`.
std::shared_ptr<const std::vector<ColumnaRes>> describe_columnas(sqlite3_stmt* st, bool con_fila)
{
    const int n = st ? sqlite3_column_count(st) : 0;
    auto r = std::make_shared<std::vector<ColumnaRes>>(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ColumnaRes& c = (*r)[static_cast<size_t>(i)];
        // A null name becomes an empty one.
        c.nombre = de_utf8(sqlite3_column_name(st, i) ? sqlite3_column_name(st, i) : "");
        const char* decl = sqlite3_column_decltype(st, i);
        if (decl && *decl)
            tipo_declarado(decl, c.tipo, c.clase, c.tamano);
        else
            tipo_de_valor(con_fila ? sqlite3_column_type(st, i) : SQLITE_NULL, c.tipo, c.clase);
        // Expression columns have no base table or column, so these stay empty.
        if (const char* t = sqlite3_column_table_name(st, i))
            c.tabla_base = de_utf8(t);
        if (const char* o = sqlite3_column_origin_name(st, i))
            c.columna_base = de_utf8(o);
    }
    return r;
}

// The pending row from `arranca` is returned without stepping. After DONE or an error the
// statement is released and `m_fin` makes later calls return 0 with `hay` false.
int CursorSqlite::siguiente(std::vector<Valor>& fila, bool& hay)
{
    hay = false;
    if (m_fin)
        return 0;
    sqlite3_stmt* st = m_st.get();
    if (!m_fila_pendiente) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            m_fin = true;
            m_st.suelta();
            return 0;
        }
        if (rc != SQLITE_ROW) {
            m_fin = true;
            const int e = m_motor.error(rc);
            m_st.suelta();
            return e;
        }
    }
    m_fila_pendiente = false;
    // The column types are fixed at `arranca`; `lee_valor` still reads each row's value by its own
    // storage class.
    const std::vector<ColumnaRes>& cols = *m_columnas;
    fila.resize(cols.size());
    for (size_t i = 0; i < cols.size(); ++i)
        lee_valor(st, static_cast<int>(i), cols[i].clase, fila[i]);
    hay = true;
    return 0;
}

// The destructor closes without recording a checkpoint failure.
MotorSqlite::~MotorSqlite()
{
    (void)cierra_motor(false);
}

int MotorSqlite::cierra()
{
    return cierra_motor(true);
}

// Idempotent through `m_cerrada`. Cached statements are finalized before the close.
int MotorSqlite::cierra_motor(bool informa)
{
    if (m_cerrada)
        return 0;
    m_cerrada = true;
    for (auto& [sql, e] : m_cache)
        sqlite3_finalize(e.st);
    m_cache.clear();
    // What was written goes from the log into the file before the file is let go; a failure
    // here (a full disk) is the close's answer.
    int e = 0;
    // Only the process holding the writers' lock checkpoints, and `TRUNCATE` empties the -wal
    // file.
    if (m_presencia.escritor() && !m_solo_lectura) {
        const int rc =
            sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        // The low 8 bits are the primary code; a busy or locked checkpoint, from another
        // connection still using the log, is not treated as a failure.
        if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED)
            e = informa ? error(rc) : -1;
    }
    // The presence is released only after the database is closed.
    sqlite3_close_v2(m_db);
    m_presencia.suelta();
    return e;
}

// No lock is taken while opening, for a null statement, or for a statement SQLite reports as
// read-only.
int MotorSqlite::antes_de_escribir(sqlite3_stmt* st)
{
    if (m_abriendo || !st || sqlite3_stmt_readonly(st))
        return 0;
    return toma_escritura();
}

int MotorSqlite::toma_escritura()
{
    // Nothing to take on a read-only connection, when this process is already the writer, or when
    // no presence was opened (as for ":memory:").
    if (m_solo_lectura || m_presencia.escritor() || !m_presencia.abierta())
        return 0;
    std::string motivo;
    if (m_presencia.escribe(motivo) != 0)
        return m_err.registra(ERR_BLOQUEADO, FUENTE_SQLITE, motivo, "HY000", SQLITE_BUSY);
    return 0;
}

// A full disk is tested before the switch, so an I/O error caused by lack of space is reported as
// a full disk rather than as a generic provider error.
int MotorSqlite::error(int rc)
{
    // The primary code, e.g. `SQLITE_BUSY_SNAPSHOT` reduces to `SQLITE_BUSY`.
    const int base = rc & 0xFF;
    const std::string msg = de_utf8(sqlite3_errmsg(m_db));
    const int sistema = sqlite3_system_errno(m_db);
    if (base == SQLITE_FULL ||
        (base == SQLITE_IOERR && (sistema == ENOSPC || sistema == EFBIG || sistema == EDQUOT)) ||
        ((rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_FSYNC || rc == SQLITE_IOERR_TRUNCATE ||
          rc == SQLITE_IOERR_SHMSIZE) &&
         sin_espacio(a_utf8(m_archivo))))
        return m_err.registra(ERR_PROVEEDOR, FUENTE_SQLITE,
                              "No se ha podido grabar: disco lleno (" + m_archivo + ")", "HY000",
                              rc);
    switch (base) {
    case SQLITE_INTERRUPT:
        return m_err.registra(ERR_CANCELADO, FUENTE_SQLITE, "Operación cancelada", "HY008", rc);
    case SQLITE_CONSTRAINT:
        return m_err.registra(ERR_INTEGRIDAD, FUENTE_SQLITE, msg, "23000", rc);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return m_err.registra(ERR_BLOQUEADO, FUENTE_SQLITE, msg, "HY000", rc);
    case SQLITE_READONLY:
        return m_err.registra(ERR_PERMISO, FUENTE_SQLITE, msg, "HY000", rc);
    case SQLITE_NOTADB:
        return m_err.registra(ERR_PROVEEDOR, FUENTE_SQLITE,
                              "No se reconoce el formato de base de datos", "HY000", rc);
    default:
        return m_err.registra(ERR_PROVEEDOR, FUENTE_SQLITE, msg, "HY000", rc);
    }
}

// A free cached statement is borrowed. The same text still in use is prepared again as an owned
// statement, because `cachear` is false when the text is already present. A new text is cached,
// marked in use, while there is room.
int MotorSqlite::prepara(std::string_view sql, Sentencia& s)
{
    // A statement found in the cache was checked when it was first prepared.
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && !it->second.en_uso) {
        it->second.en_uso = true;
        s = Sentencia(this, it->second.st, &it->second);
        return 0;
    }
    // Several statements in one text are refused before any conversion or preparation.
    if (!una_sentencia(sql))
        return m_err.registra(ERR_ARGUMENTO, FUENTE_SQLITE,
                              "Solo se admite una sentencia por llamada");
    // SQLite gets UTF-8; the cache key stays the caller's text.
    const std::string u = a_utf8(sql);
    const bool cachear = it == m_cache.end() && m_cache.size() < MAX_CACHE;
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, u.data(), static_cast<int>(u.size()),
                                      cachear ? SQLITE_PREPARE_PERSISTENT : 0, &st, nullptr);
    if (rc != SQLITE_OK) {
        // `st` may be null on failure; finalizing null is harmless in SQLite.
        sqlite3_finalize(st);
        return error(rc);
    }
    // A null `st` (blanks or comments) is never cached and goes out as an owned null `Sentencia`,
    // which callers treat as having nothing to run.
    if (cachear && st) {
        EnCache& e = m_cache.emplace(std::string(sql), EnCache{st, true, nullptr, 0}).first->second;
        s = Sentencia(this, st, &e);
    } else {
        s = Sentencia(this, st, nullptr);
    }
    return 0;
}

// Reset and cleared bindings mean the next borrower starts with no pending row and no values from
// this use.
void MotorSqlite::devuelve(sqlite3_stmt* st, EnCache& cache)
{
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    cache.en_uso = false;
}

// Values are bound by position from 1. The count SQLite reports is the largest index, so a text
// using ?1 and ?3 needs three values.
int MotorSqlite::enlaza(sqlite3_stmt* st, std::span<const Valor> p)
{
    const int n = st ? sqlite3_bind_parameter_count(st) : 0;
    if (static_cast<size_t>(n) != p.size())
        return m_err.registra(
            ERR_ARGUMENTO, FUENTE_SQLITE,
            formato("Número de parámetros incorrecto: %d esperados, %zu dados", n, p.size()));
    for (int i = 0; i < n; ++i) {
        const Valor& v = p[static_cast<size_t>(i)];
        int rc = SQLITE_OK;
        switch (v.tipo()) {
        case Valor::Tipo::nulo:
            rc = sqlite3_bind_null(st, i + 1);
            break;
        case Valor::Tipo::entero:
            rc = sqlite3_bind_int64(st, i + 1, v.entero());
            break;
        case Valor::Tipo::real:
        // Dates are bound as their double value.
        case Valor::Tipo::fecha:
            rc = sqlite3_bind_double(st, i + 1, v.real());
            break;
        case Valor::Tipo::texto: {
            // The UTF-8 copy dies at the end of the case, so `SQLITE_TRANSIENT` makes SQLite copy
            // it.
            const std::string u = a_utf8(v.bytes());
            rc = sqlite3_bind_text64(st, i + 1, u.data(), u.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case Valor::Tipo::binario:
            rc = sqlite3_bind_blob64(st, i + 1, v.bytes().data(), v.bytes().size(),
                                     SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK)
            return error(rc);
    }
    return 0;
}

// Prepare, bind, lock, then step to the end and discard the rows. An early return lets the
// `Sentencia` destructor give the statement back.
int MotorSqlite::ejecuta(std::string_view sql, std::span<const Valor> p, int64_t* filas)
{
    Sentencia s;
    if (const int e = prepara(sql, s))
        return e;
    if (const int e = enlaza(s.get(), p))
        return e;
    if (const int e = antes_de_escribir(s.get()))
        return e;
    if (!s.get()) { // only blanks or comments
        if (filas)
            *filas = 0;
        return 0;
    }
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        return error(rc);
    if (filas) {
        // `sqlite3_changes64` keeps the count of the last INSERT, UPDATE or DELETE, so any other
        // statement reports 0 instead of a stale count.
        const std::string w = primera_palabra(sql);
        const bool cambia = w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "REPLACE";
        *filas = cambia ? sqlite3_changes64(m_db) : 0;
    }
    return 0;
}

int MotorSqlite::consulta(std::string_view sql, std::span<const Valor> p,
                          std::unique_ptr<Cursor>& cursor)
{
    Sentencia s;
    if (const int e = prepara(sql, s))
        return e;
    if (const int e = enlaza(s.get(), p))
        return e;
    if (const int e = antes_de_escribir(s.get()))
        return e;
    // On a failing `arranca` the cursor is destroyed and so returns its statement; `cursor` is
    // left untouched.
    auto c = std::make_unique<CursorSqlite>(*this, std::move(s));
    if (const int e = c->arranca())
        return e;
    cursor = std::move(c);
    return 0;
}

int MotorSqlite::transaccion(OpTransaccion op)
{
    // A read-only connection uses plain BEGIN, since IMMEDIATE asks for SQLite's write lock from
    // the start.
    const char* sql = op == OpTransaccion::inicia
                          ? (m_solo_lectura ? "BEGIN" : "BEGIN IMMEDIATE")
                          : (op == OpTransaccion::confirma ? "COMMIT" : "ROLLBACK");
    return ejecuta(sql, {}, nullptr);
}

// Tables and views in name order; names starting with "sqlite_", in any case, are listed as system
// tables. `tablas` is replaced only on success.
int MotorSqlite::lista_tablas(std::vector<InfoTabla>& tablas)
{
    std::unique_ptr<Cursor> c;
    if (const int e =
            consulta("SELECT name, type FROM sqlite_schema WHERE type IN ('table','view') "
                     "ORDER BY name",
                     {}, c))
        return e;
    std::vector<InfoTabla> r;
    std::vector<Valor> f;
    for (bool hay = true;;) {
        if (const int e = c->siguiente(f, hay))
            return e;
        if (!hay)
            break;
        InfoTabla t;
        t.nombre = f[0].bytes();
        t.tipo = f[1].bytes() == "view"                  ? "VIEW"
                 : empieza_sin_caso(t.nombre, "sqlite_") ? "SYSTEM TABLE"
                                                         : "TABLE";
        r.push_back(std::move(t));
    }
    tablas = std::move(r);
    return 0;
}

// Name of the constraint that makes the primary key in a CREATE TABLE text
// ("CONSTRAINT [con_indide] PRIMARY KEY ..."), or empty.
std::string restriccion_primaria(std::string_view sql)
{
    // The first run of CONSTRAINT, a name, PRIMARY and KEY as consecutive tokens wins. For the
    // tokens "CONSTRAINT", "pk_x", "PRIMARY", "KEY" the result is "pk_x". The `k + 3` bound keeps
    // all four tokens in range.
    const std::vector<std::string> tokens = fichas_sql(sql);
    for (size_t k = 0; k + 3 < tokens.size(); ++k)
        if (igual_sin_caso(tokens[k], "CONSTRAINT") && igual_sin_caso(tokens[k + 2], "PRIMARY") &&
            igual_sin_caso(tokens[k + 3], "KEY"))
            return tokens[k + 1];
    return {};
}

int MotorSqlite::describe(std::string_view tabla, InfoTabla& info)
{
    const Valor nombre = Valor::texto(tabla);
    std::unique_ptr<Cursor> c;
    if (const int e =
            consulta("SELECT name, type, sql FROM sqlite_schema WHERE type IN ('table','view') "
                     "AND name = ?1 COLLATE NOCASE",
                     std::span(&nombre, 1), c))
        return e;
    std::vector<Valor> f;
    bool hay = false;
    if (const int e = c->siguiente(f, hay))
        return e;
    // A name found in neither tables nor views is reported as not found.
    if (!hay)
        return m_err.registra(
            ERR_NO_ENCONTRADO, FUENTE_SQLITE,
            formato("No existe la tabla %.*s", static_cast<int>(tabla.size()), tabla.data()));
    InfoTabla t;
    t.nombre = f[0].bytes();
    const bool vista = f[1].bytes() == "view";
    t.tipo = vista ? "VIEW" : empieza_sin_caso(t.nombre, "sqlite_") ? "SYSTEM TABLE" : "TABLE";
    const std::string sql_tabla = f[2].bytes();
    // Views and texts containing WITHOUT ROWID, in any case, have no rowid.
    t.rowid = !vista && mayusculas(sql_tabla).find("WITHOUT ROWID") == std::string::npos;
    // The previous cursor is let go before the next query, so its statement is reset and free.
    c.reset();

    const Valor real = Valor::texto(t.nombre);
    std::vector<std::string> primarias;
    if (const int e =
            consulta("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) "
                     "ORDER BY cid",
                     std::span(&real, 1), c))
        return e;
    std::vector<std::pair<int64_t, std::string>> pk;
    for (;;) {
        if (const int e = c->siguiente(f, hay))
            return e;
        if (!hay)
            break;
        InfoColumna col;
        col.nombre = f[0].bytes();
        tipo_declarado(f[1].bytes(), col.tipo, col.clase, col.tamano);
        // A `notnull` of 0 means the column admits nulls.
        col.nula = f[2].entero() == 0;
        col.tiene_defecto = !f[3].es_nulo();
        col.defecto = f[3].bytes();
        // `pk` is the column's position in the key. Sorting by it puts a composite key's columns
        // in key order: (2,"b"),(1,"a") gives a, b.
        if (f[4].entero() > 0)
            pk.emplace_back(f[4].entero(), col.nombre);
        t.columnas.push_back(std::move(col));
    }
    std::sort(pk.begin(), pk.end());
    c.reset();

    if (const int e =
            consulta("SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY seq",
                     std::span(&real, 1), c))
        return e;
    for (;;) {
        if (const int e = c->siguiente(f, hay))
            return e;
        if (!hay)
            break;
        InfoIndice ix;
        ix.nombre = f[0].bytes();
        ix.unico = f[1].entero() != 0;
        // Origin "pk" marks the index SQLite made for a PRIMARY KEY.
        ix.primario = f[2].bytes() == "pk";
        t.indices.push_back(std::move(ix));
    }
    c.reset();
    // Each index gets its columns in key order.
    for (InfoIndice& ix : t.indices) {
        const Valor n = Valor::texto(ix.nombre);
        if (const int e = consulta("SELECT name FROM pragma_index_info(?1) ORDER BY seqno",
                                   std::span(&n, 1), c))
            return e;
        for (;;) {
            if (const int e = c->siguiente(f, hay))
                return e;
            if (!hay)
                break;
            ix.columnas.push_back(f[0].bytes());
        }
        c.reset();
    }
    // The primary key keeps its constraint's name; an INTEGER PRIMARY KEY has no index of
    // its own (it is the rowid), so it is listed as one.
    const std::string restriccion = restriccion_primaria(sql_tabla);
    bool con_primario = false;
    // The PRIMARY KEY index takes the constraint's name when the CREATE text gives one.
    for (InfoIndice& ix : t.indices)
        if (ix.primario) {
            con_primario = true;
            if (!restriccion.empty())
                ix.nombre = restriccion;
        }
    // Key columns with no key index get a made-up index, named after the constraint or
    // "PrimaryKey", placed first.
    if (!con_primario && !pk.empty()) {
        InfoIndice ix;
        ix.nombre = restriccion.empty() ? "PrimaryKey" : restriccion;
        ix.unico = ix.primario = true;
        for (auto& [orden, col] : pk)
            ix.columnas.push_back(col);
        t.indices.insert(t.indices.begin(), std::move(ix));
    }
    info = std::move(t);
    return 0;
}

// Names are matched without case. "Journal Mode" is read from the connection; any other unknown
// name is an error.
int MotorSqlite::propiedad(std::string_view nombre, std::string& valor)
{
    if (igual_sin_caso(nombre, "Provider Name")) {
        valor = "SQLITE";
    } else if (igual_sin_caso(nombre, "Provider Friendly Name") ||
               igual_sin_caso(nombre, "DBMS Name")) {
        valor = "SQLite";
    } else if (igual_sin_caso(nombre, "Provider Version") ||
               igual_sin_caso(nombre, "DBMS Version")) {
        valor = sqlite3_libversion();
    } else if (igual_sin_caso(nombre, "Data Source")) {
        valor = m_archivo;
    } else if (igual_sin_caso(nombre, "Current Catalog")) {
        valor = "main";
    } else if (igual_sin_caso(nombre, "Journal Mode")) {
        std::unique_ptr<Cursor> c;
        if (const int e = consulta("PRAGMA journal_mode", {}, c))
            return e;
        std::vector<Valor> f;
        bool hay = false;
        if (const int e = c->siguiente(f, hay))
            return e;
        valor = hay ? f[0].bytes() : std::string();
    } else {
        return m_err.registra(
            ERR_NO_ENCONTRADO, FUENTE_SQLITE,
            formato("Propiedad desconocida: %.*s", static_cast<int>(nombre.size()), nombre.data()));
    }
    return 0;
}

// A nonzero return makes SQLite interrupt the statement, which `error` records as cancelled. Calls
// within the interval return 0 without calling the hook.
int MotorSqlite::progreso(void* yo)
{
    auto* m = static_cast<MotorSqlite*>(yo);
    if (!m->m_hook)
        return 0;
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora - m->m_ultima < m->m_intervalo)
        return 0;
    m->m_ultima = ahora;
    try {
        return m->m_hook() ? 1 : 0;
    } catch (...) {
        return 1; // a failing hook stops the statement
    }
}

// An interval of 0 or less becomes 1 ms. An empty hook removes the progress handler.
void MotorSqlite::pon_interruptor(Interruptor hook, int intervalo_ms)
{
    m_hook = std::move(hook);
    m_intervalo = std::chrono::milliseconds(intervalo_ms > 0 ? intervalo_ms : 1);
    m_ultima = std::chrono::steady_clock::now();
    // About every thousand virtual-machine steps: a few microseconds.
    sqlite3_progress_handler(m_db, m_hook ? 1000 : 0, m_hook ? &MotorSqlite::progreso : nullptr,
                             this);
}

} // namespace

// The first substring match wins, so order matters: "BIGINT" is caught before "INT", "LONGCHAR" by
// the TEXT test before CHAR, and "TIMESTAMP" gives `Date`.
void tipo_declarado(std::string_view declarado, DataType& tipo, Clase& clase, int64_t& tamano)
{
    const std::string d = mayusculas(declarado);
    const auto tiene = [&d](const char* s) { return d.find(s) != std::string::npos; };
    tamano = 0;
    if (d.empty())
        tipo = DataType::Empty;
    else if (tiene("TINYINT"))
        tipo = DataType::UnsignedTinyInt;
    else if (tiene("SMALLINT"))
        tipo = DataType::SmallInt;
    else if (tiene("BIGINT"))
        tipo = DataType::BigInt;
    else if (tiene("INT"))
        tipo = DataType::Integer;
    else if (tiene("TEXT") || tiene("MEMO") || tiene("CLOB") || tiene("LONGCHAR"))
        tipo = DataType::LongVarWChar;
    else if (tiene("CHAR")) {
        tipo = DataType::VarWChar;
        // The size is the number inside the parentheses, so "VARCHAR(50)" gives 50. Without
        // parentheses, or without a readable number, `tamano` stays 0.
        const size_t a = d.find('(');
        int64_t n = 0;
        if (a != std::string::npos &&
            lee_entero(std::string_view(d).substr(a + 1, d.find(')', a) - a - 1), n))
            tamano = n;
    } else if (tiene("BLOB") || tiene("BINARY") || tiene("IMAGE") || tiene("BYTEA") ||
               tiene("OLEOBJECT"))
        tipo = DataType::LongVarBinary;
    else if (tiene("DATE") || tiene("TIME"))
        tipo = DataType::Date;
    else if (tiene("REAL") || tiene("FLOA") || tiene("DOUB") || tiene("NUMERIC") ||
             tiene("DECIMAL") || tiene("CURRENCY") || tiene("MONEY"))
        tipo = DataType::Double;
    else if (tiene("BOOL") || tiene("BIT") || tiene("YESNO"))
        tipo = DataType::Boolean;
    else
        tipo = DataType::Empty;
    clase = clase_de_tipo(tipo);
}

int abre_sqlite(const std::string& archivo, const OpcionesSqlite& op, Errores& errores,
                std::unique_ptr<Motor>& motor)
{
    const std::string ruta = a_utf8(archivo);
    // A file or a folder that may not be written is opened for reading: SQLite would
    // otherwise fail to make the log beside it.
    bool solo_lectura = op.solo_lectura;
    bool inmutable = false;
    // ":memory:" and files that do not yet exist skip these checks and keep the requested mode.
    if (struct stat a{}; archivo != ":memory:" && ::stat(ruta.c_str(), &a) == 0) {
        const size_t barra = ruta.rfind('/');
        const std::string carpeta =
            barra == std::string::npos ? "." : (barra == 0 ? "/" : ruta.substr(0, barra));
        const bool carpeta_fija = ::access(carpeta.c_str(), W_OK) != 0;
        // Read-only if asked for, if the file has no write bits, if the process may not write it,
        // or if the folder is not writable.
        solo_lectura = solo_lectura || (a.st_mode & 0222) == 0 ||
                       ::access(ruta.c_str(), W_OK) != 0 || carpeta_fija;
        // Without a log beside it, and no way to make one, the file is read as it stands.
        struct stat w {
        };
        // Immutable only when the folder is fixed and no -wal exists; an existing -wal still has
        // to be read, so the file is then opened plainly read-only.
        inmutable = carpeta_fija && ::stat((ruta + "-wal").c_str(), &w) != 0;
    }
    int flags = (solo_lectura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (op.crea && !solo_lectura)
        flags |= SQLITE_OPEN_CREATE;
    std::string nombre = ruta;
    // '%', '?' and '#' are escaped so that they are not read as URI syntax: "/d/a#1.db" becomes
    // "file:/d/a%231.db?immutable=1".
    if (inmutable) {
        flags |= SQLITE_OPEN_URI;
        nombre = "file:";
        for (const char c : ruta) {
            if (c == '%' || c == '?' || c == '#')
                nombre += formato("%%%02X", static_cast<unsigned char>(c));
            else
                nombre += c;
        }
        nombre += "?immutable=1";
    }
    // A file is marked as open by this process before SQLite opens it; a new file once made.
    const bool en_archivo =
        archivo != ":memory:" && !archivo.empty() && archivo.compare(0, 5, "file:") != 0;
    auto presencia = std::make_unique<Presencia>();
    std::string motivo;
    struct stat st {
    };
    // An existing file is marked before SQLite opens it; if another holder refuses, nothing is
    // opened.
    if (en_archivo && ::stat(ruta.c_str(), &st) == 0 && presencia->abre(ruta, motivo) != 0)
        return errores.registra(ERR_BLOQUEADO, FUENTE_SQLITE, motivo, "HY000", SQLITE_BUSY);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(nombre.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // With no handle there was not even memory for an error message.
        const std::string msg = db ? de_utf8(sqlite3_errmsg(db)) : std::string("sin memoria");
        sqlite3_close_v2(db);
        return errores.registra(
            ERR_CONEXION, FUENTE_SQLITE,
            formato("No se puede abrir la base de datos %s: %s", archivo.c_str(), msg.c_str()),
            "08001", rc);
    }
    // A file just created by the open is marked now that it exists.
    if (en_archivo && !presencia->abierta() && presencia->abre(ruta, motivo) != 0) {
        sqlite3_close_v2(db);
        return errores.registra(ERR_BLOQUEADO, FUENTE_SQLITE, motivo, "HY000", SQLITE_BUSY);
    }
    // Extended codes let `error` tell a failed write or fsync from other I/O errors.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, op.espera_ms);
    auto m = std::make_unique<MotorSqlite>(db, archivo, solo_lectura, errores);
    // The presence moves into the engine, so it is released together with the close.
    m->presencia().toma(*presencia);
    // A database opened alone is held alone; one made here is written by this process.
    if (op.exclusiva && !solo_lectura && m->presencia().exclusiva(motivo) != 0)
        return errores.registra(ERR_BLOQUEADO, FUENTE_SQLITE, motivo, "HY000", SQLITE_BUSY);
    // Reading the schema tells a database from any other file.
    if (const int e = m->ejecuta("SELECT count(*) FROM sqlite_schema", {}, nullptr))
        return e;
    if (op.exclusiva)
        if (const int e = m->ejecuta("PRAGMA locking_mode=EXCLUSIVE", {}, nullptr))
            return e;
    // WAL is set only on writable files, not in memory.
    if (!solo_lectura && archivo != ":memory:")
        if (const int e = m->ejecuta("PRAGMA journal_mode=WAL", {}, nullptr))
            return e;
    if (const int e = m->ejecuta("PRAGMA foreign_keys=ON", {}, nullptr))
        return e;
    if (const int rf = registra_funciones(db); rf != SQLITE_OK)
        return m->error(rf);
    // From here on, writing statements take the writers' lock.
    m->abierto();
    motor = std::move(m);
    return 0;
}

// Non-SQLite engines yield null.
sqlite3* manejador_sqlite(Motor& motor)
{
    return motor.clase() == ado::Motor::sqlite ? static_cast<MotorSqlite&>(motor).db() : nullptr;
}

} // namespace ado::intern
