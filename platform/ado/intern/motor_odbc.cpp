/*
 * Runs the engine interface over an ODBC connection, turning 1252 texts into wide SQLWCHAR strings
 * at every driver call and back. abre_odbc connects on a shared environment handle and hands back
 * a MotorOdbc, which owns the connection. Each statement gets a fresh handle through nueva; lanza
 * prepares it, binds it through enlaza and executes it inside vigila. vigila records the running
 * handle under m_mutex so that cancela, called from another thread, or the stop hook can send
 * SQLCancel. Queries and catalogue calls wrap the handle in a CursorOdbc, which describes the
 * columns, fetches the first row early and frees the handle when destroyed. Driver diagnostics are
 * turned into the program's error codes by diagnostico.
 */
#include "platform/ado/intern/motor_odbc.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <vector>

#include <sql.h>
#include <sqlext.h>

#include "framework/core/utf8.h"
#include "platform/ado/intern/fechas.h"
#include "platform/ado/intern/texto.h"

namespace ado::intern
{

namespace
{

constexpr const char* FUENTE_ODBC = "ODBC";
// TROZO is counted in wide characters for texts and in bytes for binaries, both when reading with
// SQLGetData and when sending with SQLPutData.
constexpr size_t TROZO = 16384;             // characters or bytes per SQLGetData/SQLPutData
// Text parameters longer than this many characters, and binaries longer than this many bytes, are
// bound as data-at-execution and streamed in TROZO pieces.
constexpr size_t LARGO_EN_EJECUCION = 8000; // longer values are sent in chunks

using TextoW = std::basic_string<SQLWCHAR>;

TextoW a_w(std::string_view s)
{
    TextoW r;
    r.reserve(s.size());
    for (char c : s)
        r += static_cast<SQLWCHAR>(unicode_1252(static_cast<unsigned char>(c)));
    return r;
}

std::string de_w(const SQLWCHAR* p, size_t n)
{
    std::string r;
    r.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char32_t u = p[i];
        // A high surrogate followed by a low one is a character outside the BMP. It is consumed as
        // a single '?' rather than two.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
            ++i; // a pair beyond the BMP: never in 1252
            r += '?';
            continue;
        }
        const unsigned char b = byte_1252(u);
        // A zero from byte_1252 means the character has no 1252 byte, unless the character itself
        // is 0, which is kept as a 0 byte.
        r += (b != 0 || u == 0) ? static_cast<char>(b) : '?';
    }
    return r;
}

std::string de_w(const SQLWCHAR* p)
{
    size_t n = 0;
    while (p[n])
        ++n;
    return de_w(p, n);
}

bool ok(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

SQLHENV entorno()
{
    // The environment is allocated once, on the first call, and shared by every connection. ODBC 3
    // behaviour is requested before any connection is made on it.
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        if (ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e)))
            SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

bool es_cancelacion(std::string_view sqlstate)
{
    return sqlstate == "HY008" || sqlstate == "57014";
}

int estado_de_sqlstate(std::string_view s)
{
    if (es_cancelacion(s))
        return ERR_CANCELADO;
    // The codes test the SQLSTATE class (the first two characters), for example any "23xxx"
    // integrity violation, or exact codes for locking, read-only and overflow states. Anything
    // unmatched is reported as a provider error.
    if (s.substr(0, 2) == "23")
        return ERR_INTEGRIDAD;
    if (s.substr(0, 2) == "08" || s.substr(0, 2) == "IM" || s.substr(0, 2) == "28")
        return ERR_CONEXION;
    if (s == "40001" || s == "HYT00" || s == "55P03" || s == "40P01")
        return ERR_BLOQUEADO;
    if (s == "25006")
        return ERR_PERMISO;
    if (s == "22003" || s == "22001")
        return ERR_DESBORDAMIENTO;
    return ERR_PROVEEDOR;
}

// Records the diagnostics of a handle; returns ERR_CANCELADO when any of them says the
// statement was cancelled, else the status of the first one; without diagnostics, `defecto`.
int diagnostico(Errores& err, SQLSMALLINT tipo, SQLHANDLE h, int defecto = ERR_PROVEEDOR)
{
    struct Registro {
        std::string sqlstate, texto;
        SQLINTEGER nativo;
    };
    std::vector<Registro> registros;
    // At most 20 records are read, and the loop stops at the first call that fails, usually
    // SQL_NO_DATA after the last record.
    for (SQLSMALLINT i = 1; i <= 20; ++i) {
        SQLWCHAR sqlstate[6] = {};
        SQLINTEGER nativo = 0;
        SQLWCHAR msg[1024];
        SQLSMALLINT largo = 0;
        const SQLRETURN rc = SQLGetDiagRecW(tipo, h, i, sqlstate, &nativo, msg, 1024, &largo);
        if (!ok(rc))
            break;
        registros.push_back({de_w(sqlstate),
                             de_w(msg, static_cast<size_t>(std::min<SQLSMALLINT>(largo, 1023))),
                             nativo});
    }
    // No diagnostics at all happens after a cancel wiped them, so the caller's defecto decides
    // between a cancel message and a generic one.
    if (registros.empty()) {
        if (defecto == ERR_CANCELADO)
            return err.registra(defecto, FUENTE_ODBC, "Operación cancelada");
        return err.registra(defecto, FUENTE_ODBC, "Error ODBC sin diagnóstico");
    }
    const bool cancelada = std::any_of(registros.begin(), registros.end(), [](const Registro& r) {
        return es_cancelacion(r.sqlstate);
    });
    const Registro& primero = registros.front();
    const int estado = cancelada ? ERR_CANCELADO : estado_de_sqlstate(primero.sqlstate);
    // A cancel anywhere in the list wins over the first record's own state. The first record's
    // text is then kept as an added detail under a cancel message.
    if (cancelada) {
        err.registra(estado, FUENTE_ODBC, "Operación cancelada", primero.sqlstate, primero.nativo);
        err.agrega(estado, FUENTE_ODBC, primero.texto, primero.sqlstate, primero.nativo);
    } else {
        err.registra(estado, FUENTE_ODBC, primero.texto, primero.sqlstate, primero.nativo);
    }
    for (size_t k = 1; k < registros.size(); ++k)
        err.agrega(estado, FUENTE_ODBC, registros[k].texto, registros[k].sqlstate,
                   registros[k].nativo);
    return estado;
}

// PostgreSQL's longest declared VARCHAR.
constexpr SQLULEN MAX_TEXTO_ACOTADO = 10485760;

// A character type declared with a length. psqlodbc reports a VARCHAR(n) longer than its
// MaxVarcharSize option (255 by default) as a long varchar, with n as its size; the
// declared type name still tells it from TEXT.
bool es_texto_acotado(std::string_view nombre_tipo, SQLULEN tam)
{
    // A size of zero or above PostgreSQL's VARCHAR limit is not a declared length, so the column
    // stays a long text.
    if (tam == 0 || tam > MAX_TEXTO_ACOTADO)
        return false;
    for (std::string_view n :
         {"varchar", "character varying", "nvarchar", "char", "character", "bpchar", "nchar"})
        if (igual_sin_caso(nombre_tipo, n))
            return true;
    return false;
}

// Type and kind of an ODBC SQL type with its declared type name (may be empty).
void tipo_odbc(SQLSMALLINT sql, SQLULEN tam, SQLSMALLINT decimales, std::string_view nombre_tipo,
               DataType& t, Clase& c, int64_t& tamano)
{
    tamano = 0;
    switch (sql) {
    case SQL_TINYINT:
        t = DataType::UnsignedTinyInt;
        break;
    case SQL_SMALLINT:
        t = DataType::SmallInt;
        break;
    case SQL_INTEGER:
        t = DataType::Integer;
        break;
    case SQL_BIGINT:
        t = DataType::BigInt;
        break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        // NUMERIC and DECIMAL with no decimal places keep an exact numeric type. With any decimal
        // places they are read as doubles.
        t = decimales == 0 ? DataType::Numeric : DataType::Double;
        break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        t = DataType::Double;
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
        t = DataType::DBTimeStamp;
        break;
    case SQL_CHAR:
    case SQL_WCHAR:
        t = DataType::WChar;
        tamano = static_cast<int64_t>(tam);
        break;
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
        t = DataType::VarWChar;
        tamano = static_cast<int64_t>(tam);
        break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        // A long character type keeps a bounded VarWChar only when its declared type name is one
        // of the length-carrying names below. With an empty name it stays LongVarWChar.
        if (es_texto_acotado(nombre_tipo, tam)) {
            t = DataType::VarWChar;
            tamano = static_cast<int64_t>(tam);
        } else {
            t = DataType::LongVarWChar;
        }
        break;
    case SQL_BINARY:
        t = DataType::Binary;
        break;
    case SQL_VARBINARY:
        t = DataType::VarBinary;
        break;
    case SQL_LONGVARBINARY:
        t = DataType::LongVarBinary;
        break;
    case SQL_BIT:
        t = DataType::Boolean;
        break;
    default:
        // Unknown SQL types become VarWChar, so that CursorOdbc::lee fetches them with its text
        // branch.
        t = DataType::VarWChar; // read as text
    }
    c = clase_de_tipo(t);
}

class MotorOdbc;

// The cursor owns m_st and frees it through the engine in its destructor. arranca must run before
// siguiente: it fills m_columnas and fetches the first row, which siguiente hands out first.
class CursorOdbc final : public Cursor
{
public:
    CursorOdbc(MotorOdbc& m, SQLHSTMT st) : m_motor(m), m_st(st) {}
    ~CursorOdbc() override;
    const std::vector<ColumnaRes>& columnas() const override { return m_columnas; }
    int siguiente(std::vector<Valor>& fila, bool& hay) override;
    /// Describes the columns and fetches the first row.
    int arranca();

private:
    int busca(bool& hay);
    int lee(std::vector<Valor>& fila);

    MotorOdbc& m_motor;
    SQLHSTMT m_st;
    std::vector<ColumnaRes> m_columnas;
    // The raw ODBC SQL type of each column, parallel to m_columnas.
    std::vector<SQLSMALLINT> m_sql;
    // True when arranca fetched a row that siguiente has not yet read.
    bool m_fila_pendiente = false;
    // Set once SQLFetch returns no data or fails, so that later siguiente calls report no rows
    // without fetching again.
    bool m_fin = false;
};

// Buffers of the parameters of one execution; they live until it ends.
struct Parametro {
    TextoW w;
    std::string b;
    int64_t i = 0;
    double d = 0;
    SQL_TIMESTAMP_STRUCT ts{};
    SQLLEN ind = 0;
    // Set when the value is sent by SQLPutData instead of from w or b.
    bool en_ejecucion = false;
    // Points into the caller's span. lanza uses it during the data-at-execution loop to tell texts
    // from binaries.
    const Valor* valor = nullptr;
};

class MotorOdbc final : public Motor
{
public:
    MotorOdbc(SQLHDBC dbc, Errores& e) : m_dbc(dbc), m_err(e) {}
    ~MotorOdbc() override;

    ado::Motor clase() const override { return ado::Motor::odbc; }
    int ejecuta(std::string_view sql, std::span<const Valor> p, int64_t* filas) override;
    int consulta(std::string_view sql, std::span<const Valor> p,
                 std::unique_ptr<Cursor>& cursor) override;
    int transaccion(OpTransaccion op) override;
    int lista_tablas(std::vector<InfoTabla>& tablas) override;
    int describe(std::string_view tabla, InfoTabla& info) override;
    int propiedad(std::string_view nombre, std::string& valor) override;
    std::string limite(int n) const override
    {
        return formato(" OFFSET 0 ROWS FETCH NEXT %d ROWS ONLY", n);
    }
    bool valores_de_fila() const override { return m_valores_fila; }
    void pon_interruptor(Interruptor hook, int intervalo_ms) override;
    void cancela() override;

    int inicia(bool solo_lectura);
    Errores& errores() { return m_err; }
    /// The error of `st`. A failed call that was sent a cancel and has no diagnostics left
    /// was cancelled: a cancel that reaches the statement just after the call returned
    /// wipes the diagnostics the cancelled call left.
    int error_st(SQLHSTMT st)
    {
        return diagnostico(m_err, SQL_HANDLE_STMT, st, m_cancelada ? ERR_CANCELADO : ERR_PROVEEDOR);
    }
    /// Runs `llamada` on `st` so that Cancel reaches it; with `gancho`, on a worker while
    /// this thread polls the stop hook (when there is one).
    SQLRETURN vigila(SQLHSTMT st, const std::function<SQLRETURN()>& llamada, bool gancho = true);
    void libera(SQLHSTMT st);

private:
    int nueva(SQLHSTMT& st);
    /// Runs `sql`: prepared, with its parameters checked and bound, when it has any.
    int lanza(SQLHSTMT st, std::string_view sql, std::span<const Valor> p);
    int enlaza(SQLHSTMT st, std::span<const Valor> p, std::vector<Parametro>& buf);
    int catalogo(const std::function<SQLRETURN(SQLHSTMT)>& llamada, std::unique_ptr<Cursor>& c);
    std::string info(SQLUSMALLINT tipo);

    SQLHDBC m_dbc;
    Errores& m_err;
    std::string m_esquema;       // the schema catalogue calls are confined to (PostgreSQL)
    bool m_valores_fila = false; // (a, b) > (?, ?) understood
    Interruptor m_hook;
    int m_intervalo_ms = 10;
    std::mutex m_mutex;
    // The statement currently inside vigila, or null. It is guarded by m_mutex so that cancela
    // from another thread never cancels a freed handle.
    SQLHSTMT m_en_curso = SQL_NULL_HSTMT;
    bool m_cancelada = false; // a cancel was sent to the last watched call
};

CursorOdbc::~CursorOdbc()
{
    m_motor.libera(m_st);
}

int CursorOdbc::arranca()
{
    SQLSMALLINT n = 0;
    if (!ok(SQLNumResultCols(m_st, &n)))
        return m_motor.error_st(m_st);
    m_columnas.resize(static_cast<size_t>(n));
    m_sql.resize(static_cast<size_t>(n));
    for (SQLUSMALLINT i = 1; i <= n; ++i) {
        SQLWCHAR nombre[256];
        SQLSMALLINT largo = 0, tipo = 0, dec = 0, nula = 0;
        SQLULEN tam = 0;
        // Column names are read into 256 units, and the reported length is capped at 255 to stay
        // inside the buffer.
        if (!ok(SQLDescribeColW(m_st, i, nombre, 256, &largo, &tipo, &tam, &dec, &nula)))
            return m_motor.error_st(m_st);
        ColumnaRes& c = m_columnas[i - 1u];
        c.nombre = de_w(nombre, static_cast<size_t>(std::min<SQLSMALLINT>(largo, 255)));
        SQLWCHAR base[256];
        SQLSMALLINT lb = 0;
        std::string nombre_tipo;
        // The declared type name is fetched only for long character types, the one case where
        // tipo_odbc needs it to tell a bounded VARCHAR from TEXT.
        if ((tipo == SQL_LONGVARCHAR || tipo == SQL_WLONGVARCHAR) &&
            ok(SQLColAttributeW(m_st, i, SQL_DESC_TYPE_NAME, base, sizeof base, &lb, nullptr)))
            nombre_tipo =
                de_w(base, static_cast<size_t>(std::min<SQLSMALLINT>(lb, 510)) / sizeof(SQLWCHAR));
        tipo_odbc(tipo, tam, dec, nombre_tipo, c.tipo, c.clase, c.tamano);
        m_sql[i - 1u] = tipo;
        if (ok(SQLColAttributeW(m_st, i, SQL_DESC_BASE_TABLE_NAME, base, sizeof base, &lb,
                                nullptr)))
            c.tabla_base =
                de_w(base, static_cast<size_t>(std::min<SQLSMALLINT>(lb, 510)) / sizeof(SQLWCHAR));
        if (ok(SQLColAttributeW(m_st, i, SQL_DESC_BASE_COLUMN_NAME, base, sizeof base, &lb,
                                nullptr)))
            c.columna_base =
                de_w(base, static_cast<size_t>(std::min<SQLSMALLINT>(lb, 510)) / sizeof(SQLWCHAR));
    }
    // A statement with no result columns has no rows to fetch. The cursor starts as finished.
    if (n == 0) {
        m_fin = true;
        return 0;
    }
    bool hay = false;
    // Fetching here makes a failing query report its error from consulta, not from the first
    // siguiente.
    if (const int e = busca(hay))
        return e;
    m_fila_pendiente = hay;
    return 0;
}

int CursorOdbc::busca(bool& hay)
{
    // Drivers deliver the rows when the statement runs (psqlODBC by default), so fetches
    // are not worth a worker each; Cancel still reaches them.
    const SQLRETURN rc = m_motor.vigila(
        m_st, [this] { return SQLFetch(m_st); }, false);
    // The first SQL_NO_DATA and any failure both mark the cursor as finished.
    if (rc == SQL_NO_DATA) {
        m_fin = true;
        hay = false;
        return 0;
    }
    if (!ok(rc)) {
        m_fin = true;
        return m_motor.error_st(m_st);
    }
    hay = true;
    return 0;
}

int CursorOdbc::lee(std::vector<Valor>& fila)
{
    fila.resize(m_columnas.size());
    for (size_t k = 0; k < m_columnas.size(); ++k) {
        const SQLUSMALLINT col = static_cast<SQLUSMALLINT>(k + 1);
        const ColumnaRes& c = m_columnas[k];
        SQLLEN ind = 0;
        SQLRETURN rc;
        Valor& v = fila[k];
        // Integers of any width are read as 64-bit values, and reals as doubles. Dates are read as
        // a timestamp, whose fraction of a second is not carried into the Valor.
        switch (c.clase) {
        case Clase::entero_corto:
        case Clase::entero: {
            SQLBIGINT x = 0;
            rc = SQLGetData(m_st, col, SQL_C_SBIGINT, &x, sizeof x, &ind);
            v = Valor(static_cast<int64_t>(x));
            break;
        }
        case Clase::real: {
            double x = 0;
            rc = SQLGetData(m_st, col, SQL_C_DOUBLE, &x, sizeof x, &ind);
            v = Valor(x);
            break;
        }
        case Clase::fecha: {
            SQL_TIMESTAMP_STRUCT ts{};
            rc = SQLGetData(m_st, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind);
            FechaHora f;
            f.anio = ts.year;
            f.mes = ts.month;
            f.dia = ts.day;
            f.hora = ts.hour;
            f.minuto = ts.minute;
            f.segundo = ts.second;
            v = Valor::fecha(dia_de_fecha(f));
            break;
        }
        case Clase::binario: {
            std::string b;
            char trozo[TROZO];
            for (;;) {
                rc = SQLGetData(m_st, col, SQL_C_BINARY, trozo, sizeof trozo, &ind);
                // The value comes in pieces. SQL_SUCCESS_WITH_INFO means more remains, and ind
                // holds the total left or SQL_NO_TOTAL, so a full buffer was filled. The final
                // piece returns SQL_SUCCESS with its exact length.
                if (rc == SQL_NO_DATA || !ok(rc) || ind == SQL_NULL_DATA)
                    break;
                const size_t n = (ind == SQL_NO_TOTAL || ind > static_cast<SQLLEN>(sizeof trozo))
                                     ? sizeof trozo
                                     : static_cast<size_t>(ind);
                b.append(trozo, n);
                if (rc == SQL_SUCCESS)
                    break;
            }
            // SQL_NO_DATA after a piece only signals that the value was used up, so it is not an
            // error.
            if (rc == SQL_NO_DATA)
                rc = SQL_SUCCESS;
            v = Valor::binario(b);
            break;
        }
        default: { // texts, and any other type read as text
            TextoW w;
            SQLWCHAR trozo[TROZO];
            for (;;) {
                rc = SQLGetData(m_st, col, SQL_C_WCHAR, trozo, sizeof trozo, &ind);
                if (rc == SQL_NO_DATA || !ok(rc) || ind == SQL_NULL_DATA)
                    break;
                // Wide text buffers always reserve one unit for the terminator the driver writes.
                // So a truncated piece holds TROZO - 1 characters, while binary pieces use the
                // whole buffer.
                const size_t cabe = sizeof trozo / sizeof(SQLWCHAR) - 1; // room for the terminator
                const size_t n =
                    (ind == SQL_NO_TOTAL ||
                     ind / static_cast<SQLLEN>(sizeof(SQLWCHAR)) > static_cast<SQLLEN>(cabe))
                        ? cabe
                        : static_cast<size_t>(ind) / sizeof(SQLWCHAR);
                w.append(trozo, n);
                if (rc == SQL_SUCCESS)
                    break;
            }
            if (rc == SQL_NO_DATA)
                rc = SQL_SUCCESS;
            v = Valor::toma_texto(de_w(w.data(), w.size()));
            break;
        }
        }
        if (!ok(rc))
            return m_motor.error_st(m_st);
        // A NULL column replaces whatever the branch built, for example the 0 read into an
        // integer.
        if (ind == SQL_NULL_DATA)
            v = Valor();
    }
    return 0;
}

int CursorOdbc::siguiente(std::vector<Valor>& fila, bool& hay)
{
    hay = false;
    // The row fetched by arranca is read here on the first call. Later calls fetch first and then
    // read.
    if (m_fila_pendiente) {
        m_fila_pendiente = false;
        if (const int e = lee(fila))
            return e;
        hay = true;
        return 0;
    }
    if (m_fin)
        return 0;
    if (const int e = busca(hay))
        return e;
    if (!hay)
        return 0;
    return lee(fila);
}

MotorOdbc::~MotorOdbc()
{
    // The destructor disconnects and frees the connection handle. CursorOdbc objects hold a
    // reference to this engine, so they must be destroyed first.
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
}

int MotorOdbc::inicia(bool solo_lectura)
{
    // The read-only mode is set without checking the result. A driver that ignores it still opens.
    if (solo_lectura)
        SQLSetConnectAttr(m_dbc, SQL_ATTR_ACCESS_MODE,
                          reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    const std::string dbms = info(SQL_DBMS_NAME);
    // Row-value comparisons such as (a, b) > (?, ?) are enabled only for DBMS names known to
    // support them.
    m_valores_fila = dbms == "PostgreSQL" || dbms == "MySQL" || dbms == "SQLite";
    if (dbms == "PostgreSQL") {
        std::unique_ptr<Cursor> c;
        // On PostgreSQL the current schema is stored so that catalogue calls are limited to it and
        // the "Schema" property can report it.
        if (const int e = consulta("SELECT current_schema()", {}, c))
            return e;
        std::vector<Valor> f;
        bool hay = false;
        if (const int e = c->siguiente(f, hay))
            return e;
        if (hay)
            m_esquema = f[0].bytes();
    }
    return 0;
}

std::string MotorOdbc::info(SQLUSMALLINT tipo)
{
    SQLWCHAR b[512];
    SQLSMALLINT n = 0;
    if (!ok(SQLGetInfoW(m_dbc, tipo, b, sizeof b, &n)))
        return {};
    // SQLGetInfoW returns a byte count. It is capped at 1022 bytes, since the 512-unit buffer
    // needs room for the terminator.
    return de_w(b, static_cast<size_t>(std::min<SQLSMALLINT>(n, 1022)) / sizeof(SQLWCHAR));
}

int MotorOdbc::nueva(SQLHSTMT& st)
{
    // A new statement starts with no pending cancel, so that error_st does not take its errors for
    // cancels.
    m_cancelada = false;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st)))
        return diagnostico(m_err, SQL_HANDLE_DBC, m_dbc);
    return 0;
}

void MotorOdbc::libera(SQLHSTMT st)
{
    if (st != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, st);
}

SQLRETURN MotorOdbc::vigila(SQLHSTMT st, const std::function<SQLRETURN()>& llamada, bool gancho)
{
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_en_curso = st;
        m_cancelada = false;
    }
    SQLRETURN rc;
    // Without a hook, or when the caller asks for none, the call runs on this thread. It can still
    // be stopped through cancela from another thread, because m_en_curso is already set.
    if (!m_hook || !gancho) {
        rc = llamada();
    } else {
        // The call runs on a worker while this thread asks the hook; SQLCancel is meant to
        // be called from another thread than the one executing. A cancel that comes before
        // the server runs the statement is lost, so once stopped it is repeated each
        // interval until the call returns.
        auto tarea = std::async(std::launch::async, llamada);
        const auto intervalo = std::chrono::milliseconds(m_intervalo_ms);
        bool cancelado = false;
        while (tarea.wait_for(intervalo) != std::future_status::ready) {
            if (!cancelado) {
                try {
                    // A hook that throws is treated as a request to stop.
                    cancelado = m_hook();
                } catch (...) {
                    cancelado = true;
                }
            }
            if (cancelado) {
                std::lock_guard<std::mutex> g(m_mutex);
                m_cancelada = true;
                SQLCancel(st);
            }
        }
        rc = tarea.get();
    }
    // Taking the lock waits for a cancel in progress: the server has its request before the
    // next statement is sent, and drops it while idle.
    std::lock_guard<std::mutex> g(m_mutex);
    m_en_curso = SQL_NULL_HSTMT;
    return rc;
}

// cancela may be called from any thread. It cancels only while vigila has a statement running, and
// sets m_cancelada so that error_st reports the cancel even if the diagnostics are lost.
void MotorOdbc::cancela()
{
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_en_curso != SQL_NULL_HSTMT) {
        m_cancelada = true;
        SQLCancel(m_en_curso);
    }
}

void MotorOdbc::pon_interruptor(Interruptor hook, int intervalo_ms)
{
    m_hook = std::move(hook);
    // A non-positive interval becomes 1 ms, so that the polling loop in vigila never waits for
    // zero time.
    m_intervalo_ms = intervalo_ms > 0 ? intervalo_ms : 1;
}

int MotorOdbc::enlaza(SQLHSTMT st, std::span<const Valor> p, std::vector<Parametro>& buf)
{
    SQLSMALLINT n = 0;
    if (!ok(SQLNumParams(st, &n)))
        return error_st(st);
    // A mismatch between the markers the driver counted and the values given is refused before
    // anything is bound.
    if (static_cast<size_t>(n) != p.size())
        return m_err.registra(
            ERR_ARGUMENTO, FUENTE_ODBC,
            formato("Número de parámetros incorrecto: %d esperados, %zu dados", n, p.size()));
    buf.resize(p.size());
    for (size_t k = 0; k < p.size(); ++k) {
        const Valor& v = p[k];
        Parametro& b = buf[k];
        b.valor = &v;
        const SQLUSMALLINT i = static_cast<SQLUSMALLINT>(k + 1);
        SQLRETURN rc = SQL_SUCCESS;
        switch (v.tipo()) {
        case Valor::Tipo::nulo:
            b.ind = SQL_NULL_DATA;
            // NULL is bound as a one-character wide text with a null indicator, which works for
            // any column type.
            rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr,
                                  0, &b.ind);
            break;
        case Valor::Tipo::entero:
            b.i = v.entero();
            rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.i, 0,
                                  nullptr);
            break;
        case Valor::Tipo::real:
            b.d = v.real();
            rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &b.d, 0,
                                  nullptr);
            break;
        case Valor::Tipo::fecha: {
            const FechaHora f = fecha_de_dia(v.real());
            b.ts.year = static_cast<SQLSMALLINT>(f.anio);
            b.ts.month = static_cast<SQLUSMALLINT>(f.mes);
            b.ts.day = static_cast<SQLUSMALLINT>(f.dia);
            b.ts.hour = static_cast<SQLUSMALLINT>(f.hora);
            b.ts.minute = static_cast<SQLUSMALLINT>(f.minuto);
            b.ts.second = static_cast<SQLUSMALLINT>(f.segundo);
            rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                  19, 0, &b.ts, sizeof b.ts, nullptr);
            break;
        }
        case Valor::Tipo::texto: {
            b.w = a_w(v.bytes());
            const SQLLEN bytes = static_cast<SQLLEN>(b.w.size() * sizeof(SQLWCHAR));
            // The column size must be at least 1, so an empty text is declared as size 1 with a
            // byte length of 0.
            const SQLULEN tam = std::max<SQLULEN>(b.w.size(), 1);
            if (b.w.size() > LARGO_EN_EJECUCION) {
                b.en_ejecucion = true;
                // For data-at-execution, the value pointer carries k + 1 as a token. SQLParamData
                // returns that token in lanza to find the buffer. The length macro tells the
                // driver the total bytes to expect.
                b.ind = SQL_LEN_DATA_AT_EXEC(bytes);
                rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WLONGVARCHAR, tam, 0,
                                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(k + 1)), 0,
                                      &b.ind);
            } else {
                b.ind = bytes;
                rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, tam, 0,
                                      b.w.data(), bytes, &b.ind);
            }
            break;
        }
        case Valor::Tipo::binario: {
            const SQLLEN bytes = static_cast<SQLLEN>(v.bytes().size());
            const SQLULEN tam = std::max<SQLULEN>(v.bytes().size(), 1);
            if (v.bytes().size() > LARGO_EN_EJECUCION) {
                b.en_ejecucion = true;
                b.ind = SQL_LEN_DATA_AT_EXEC(bytes);
                rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, tam, 0,
                                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(k + 1)), 0,
                                      &b.ind);
            } else {
                b.b = v.bytes();
                b.ind = bytes;
                rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, tam, 0,
                                      b.b.data(), bytes, &b.ind);
            }
            break;
        }
        }
        if (!ok(rc))
            return error_st(st);
    }
    return 0;
}

int MotorOdbc::lanza(SQLHSTMT st, std::string_view sql, std::span<const Valor> p)
{
    if (!una_sentencia(sql))
        return m_err.registra(ERR_ARGUMENTO, FUENTE_ODBC,
                              "Solo se admite una sentencia por llamada");
    TextoW w = a_w(sql);
    // Without parameters the text runs directly: psqlODBC then sees the application's
    // own SAVEPOINT statements and keeps them apart from its per-statement ones.
    std::vector<Parametro> buf;
    // A statement runs directly only when it has no values and the text has no markers. Any
    // markers force preparation, so that enlaza can check the count.
    const bool directa = p.empty() && cuenta_marcas(sql) == 0;
    if (!directa) {
        if (!ok(SQLPrepareW(st, w.data(), static_cast<SQLINTEGER>(w.size()))))
            return error_st(st);
        if (const int e = enlaza(st, p, buf))
            return e;
    }
    const SQLRETURN rc = vigila(st, [&]() -> SQLRETURN {
        SQLRETURN r = directa ? SQLExecDirectW(st, w.data(), static_cast<SQLINTEGER>(w.size()))
                              : SQLExecute(st);
        // Long values go in chunks.
        while (r == SQL_NEED_DATA) {
            SQLPOINTER marca = nullptr;
            r = SQLParamData(st, &marca);
            if (r != SQL_NEED_DATA)
                break;
            // The token is turned back into an index: token 3 means buf[2].
            const Parametro& b = buf[static_cast<size_t>(reinterpret_cast<intptr_t>(marca)) - 1];
            if (b.valor->tipo() == Valor::Tipo::texto) {
                for (size_t i = 0; i < b.w.size(); i += TROZO)
                    SQLPutData(
                        st, const_cast<SQLWCHAR*>(b.w.data() + i),
                        static_cast<SQLLEN>(std::min(TROZO, b.w.size() - i) * sizeof(SQLWCHAR)));
            } else {
                const std::string& d = b.valor->bytes();
                for (size_t i = 0; i < d.size(); i += TROZO)
                    SQLPutData(st, const_cast<char*>(d.data() + i),
                               static_cast<SQLLEN>(std::min(TROZO, d.size() - i)));
            }
        }
        return r;
    });
    // SQL_NO_DATA is reported by drivers for searched UPDATE or DELETE statements that touch no
    // rows, so it counts as success.
    if (!ok(rc) && rc != SQL_NO_DATA)
        return error_st(st);
    return 0;
}

int MotorOdbc::ejecuta(std::string_view sql, std::span<const Valor> p, int64_t* filas)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (const int e = nueva(st))
        return e;
    const int e = lanza(st, sql, p);
    // Only INSERT, UPDATE and DELETE report a row count. Negative counts, meaning unknown, and
    // other statements give 0.
    if (e == 0 && filas) {
        SQLLEN n = 0;
        const std::string w = primera_palabra(sql);
        const bool cambia = w == "INSERT" || w == "UPDATE" || w == "DELETE";
        *filas = (cambia && ok(SQLRowCount(st, &n)) && n > 0) ? n : 0;
    }
    libera(st);
    return e;
}

int MotorOdbc::consulta(std::string_view sql, std::span<const Valor> p,
                        std::unique_ptr<Cursor>& cursor)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (const int e = nueva(st))
        return e;
    // The cursor is created before execution so that every early return below frees the statement
    // handle through its destructor.
    auto c = std::make_unique<CursorOdbc>(*this, st); // frees the statement
    if (const int e = lanza(st, sql, p))
        return e;
    if (const int e = c->arranca())
        return e;
    cursor = std::move(c);
    return 0;
}

int MotorOdbc::transaccion(OpTransaccion op)
{
    SQLRETURN rc;
    if (op == OpTransaccion::inicia) {
        // Starting a transaction only turns autocommit off. The driver opens the transaction with
        // the next statement.
        rc = SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                               reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        return ok(rc) ? 0 : diagnostico(m_err, SQL_HANDLE_DBC, m_dbc);
    }
    rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc,
                    op == OpTransaccion::confirma ? SQL_COMMIT : SQL_ROLLBACK);
    const int e = ok(rc) ? 0 : diagnostico(m_err, SQL_HANDLE_DBC, m_dbc);
    if (e != 0 && op == OpTransaccion::confirma)
        return e; // still in the transaction: the caller may roll back
    // After a commit or a rollback, autocommit is turned back on, including after a failed
    // rollback.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
    return e;
}

int MotorOdbc::catalogo(const std::function<SQLRETURN(SQLHSTMT)>& llamada,
                        std::unique_ptr<Cursor>& c)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (const int e = nueva(st))
        return e;
    // The cursor owns the handle from here, as in consulta, so a failing catalogue call still
    // frees it.
    auto cur = std::make_unique<CursorOdbc>(*this, st);
    if (!ok(llamada(st)))
        return error_st(st);
    if (const int e = cur->arranca())
        return e;
    c = std::move(cur);
    return 0;
}

int MotorOdbc::lista_tablas(std::vector<InfoTabla>& tablas)
{
    TextoW esquema = a_w(m_esquema);
    TextoW tipos = a_w("TABLE,VIEW");
    std::unique_ptr<Cursor> c;
    if (const int e = catalogo(
            [&](SQLHSTMT st) {
                // A null schema pattern means any schema. Once PostgreSQL's current schema is
                // known, the list is limited to it. Only TABLE and VIEW rows are requested.
                return SQLTablesW(st, nullptr, 0, m_esquema.empty() ? nullptr : esquema.data(),
                                  m_esquema.empty() ? 0 : static_cast<SQLSMALLINT>(esquema.size()),
                                  nullptr, 0, tipos.data(), static_cast<SQLSMALLINT>(tipos.size()));
            },
            c))
        return e;
    std::vector<InfoTabla> r;
    std::vector<Valor> f;
    for (bool hay = true;;) {
        if (const int e = c->siguiente(f, hay))
            return e;
        if (!hay)
            break;
        InfoTabla t;
        // SQLTables columns, counted from 0: 1 is the schema, 2 the name and 3 the type. Every
        // type other than VIEW is reported as TABLE.
        t.esquema = f[1].bytes();
        t.nombre = f[2].bytes();
        t.tipo = igual_sin_caso(f[3].bytes(), "VIEW") ? "VIEW" : "TABLE";
        r.push_back(std::move(t));
    }
    tablas = std::move(r);
    return 0;
}

int MotorOdbc::describe(std::string_view tabla, InfoTabla& info)
{
    std::vector<InfoTabla> todas;
    // The table is found by listing all tables and comparing names without regard to case. The
    // catalogue calls below then use the exact stored schema and name.
    if (const int e = lista_tablas(todas))
        return e;
    auto it = std::find_if(todas.begin(), todas.end(),
                           [&](const InfoTabla& t) { return igual_sin_caso(t.nombre, tabla); });
    if (it == todas.end())
        return m_err.registra(
            ERR_NO_ENCONTRADO, FUENTE_ODBC,
            formato("No existe la tabla %.*s", static_cast<int>(tabla.size()), tabla.data()));
    InfoTabla t = *it;
    const TextoW esq = a_w(t.esquema);
    const TextoW nom = a_w(t.nombre);
    // An empty schema is passed as null, so the driver does not restrict to a schema named "".
    SQLWCHAR* pe = t.esquema.empty() ? nullptr : const_cast<SQLWCHAR*>(esq.data());
    const SQLSMALLINT le = static_cast<SQLSMALLINT>(esq.size());
    SQLWCHAR* pn = const_cast<SQLWCHAR*>(nom.data());
    const SQLSMALLINT ln = static_cast<SQLSMALLINT>(nom.size());

    std::unique_ptr<Cursor> c;
    std::vector<Valor> f;
    bool hay = false;
    if (const int e = catalogo(
            [&](SQLHSTMT st) { return SQLColumnsW(st, nullptr, 0, pe, le, pn, ln, nullptr, 0); },
            c))
        return e;
    std::vector<std::pair<int64_t, InfoColumna>> cols;
    for (;;) {
        if (const int e = c->siguiente(f, hay))
            return e;
        if (!hay)
            break;
        InfoColumna col;
        // SQLColumns columns, counted from 0: 3 name, 4 SQL type, 5 type name, 6 size, 8 decimal
        // digits, 10 nullability, 12 default and 16 ordinal position.
        col.nombre = f[3].bytes();
        tipo_odbc(static_cast<SQLSMALLINT>(f[4].entero()), static_cast<SQLULEN>(f[6].entero()),
                  static_cast<SQLSMALLINT>(f[8].entero()), f[5].bytes(), col.tipo, col.clase,
                  col.tamano);
        col.nula = f[10].entero() != SQL_NO_NULLS;
        col.tiene_defecto = !f[12].es_nulo();
        col.defecto = f[12].bytes();
        // Drivers that return fewer than 17 columns fall back to the order of arrival. The stable
        // sort then keeps that order.
        cols.emplace_back(f.size() > 16 ? f[16].entero() : static_cast<int64_t>(cols.size() + 1),
                          std::move(col));
    }
    std::stable_sort(cols.begin(), cols.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [pos, col] : cols)
        t.columnas.push_back(std::move(col));
    c.reset();

    if (const int e = catalogo(
            [&](SQLHSTMT st) {
                return SQLStatisticsW(st, nullptr, 0, pe, le, pn, ln, SQL_INDEX_ALL, SQL_QUICK);
            },
            c))
        return e;
    struct Fila {
        std::string indice;
        bool unico;
        int64_t pos;
        std::string columna;
    };
    std::vector<Fila> filas;
    for (;;) {
        if (const int e = c->siguiente(f, hay))
            return e;
        if (!hay)
            break;
        // The SQL_TABLE_STAT row describes the table, not an index, and has no index name, so it
        // is skipped.
        if (f[6].entero() == SQL_TABLE_STAT || f[5].es_nulo())
            continue;
        // SQLStatistics columns, counted from 0: 3 non-unique flag (0 means unique), 5 index name,
        // 7 position in the key and 8 column name.
        filas.push_back({f[5].bytes(), f[3].entero() == 0, f[7].entero(), f[8].bytes()});
    }
    std::stable_sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
        // Sorting by name and then by key position makes each index's rows adjacent and in key
        // order, so the loop below can group them by watching the name change.
        return a.indice != b.indice ? a.indice < b.indice : a.pos < b.pos;
    });
    for (const Fila& fi : filas) {
        if (t.indices.empty() || t.indices.back().nombre != fi.indice) {
            InfoIndice ix;
            ix.nombre = fi.indice;
            ix.unico = fi.unico;
            t.indices.push_back(std::move(ix));
        }
        t.indices.back().columnas.push_back(fi.columna);
    }
    c.reset();

    // The primary key is optional information. A failing call, or a failure while reading its
    // rows, leaves the indexes as SQLStatistics gave them.
    if (catalogo([&](SQLHSTMT st) { return SQLPrimaryKeysW(st, nullptr, 0, pe, le, pn, ln); }, c) ==
        0) {
        std::vector<std::pair<int64_t, std::string>> pk;
        std::string nombre_pk;
        for (;;) {
            if (c->siguiente(f, hay) != 0 || !hay)
                break;
            // SQLPrimaryKeys columns, counted from 0: 3 column name, 4 key sequence and 5 key
            // name. Sorting the pairs puts the columns in key order.
            pk.emplace_back(f[4].entero(), f[3].bytes());
            nombre_pk = f[5].bytes();
        }
        std::sort(pk.begin(), pk.end());
        bool hallado = false;
        for (InfoIndice& ix : t.indices)
            if (!nombre_pk.empty() && ix.nombre == nombre_pk)
                hallado = ix.primario = true;
        // When no index carries the key's name, or the driver gives no name, the key is added as
        // its own unique index at the front. Its name is "PrimaryKey" when the driver gave none.
        if (!hallado && !pk.empty()) {
            InfoIndice ix;
            ix.nombre = nombre_pk.empty() ? "PrimaryKey" : nombre_pk;
            ix.unico = ix.primario = true;
            for (auto& [s, col] : pk)
                ix.columnas.push_back(col);
            t.indices.insert(t.indices.begin(), std::move(ix));
        }
    }
    // Clears errors recorded by the optional primary-key step, so that a successful describe
    // leaves no error behind.
    m_err.limpia();
    info = std::move(t);
    return 0;
}

int MotorOdbc::propiedad(std::string_view nombre, std::string& valor)
{
    struct Prop {
        const char* nombre;
        SQLUSMALLINT info;
    };
    static constexpr Prop PROPIEDADES[] = {
        {"Provider Friendly Name", SQL_DRIVER_NAME},
        {"Provider Version", SQL_DRIVER_VER},
        {"DBMS Name", SQL_DBMS_NAME},
        {"DBMS Version", SQL_DBMS_VER},
        {"Data Source", SQL_DATA_SOURCE_NAME},
        {"Server Name", SQL_SERVER_NAME},
        {"Current Catalog", SQL_DATABASE_NAME},
        {"User Name", SQL_USER_NAME},
        {"User Id", SQL_USER_NAME},
        {"ODBC Version", SQL_DRIVER_ODBC_VER},
    };
    if (igual_sin_caso(nombre, "Provider Name")) {
        // This name and "Schema" are answered without the driver. All other names go to SQLGetInfo
        // through the table above, and "User Name" and "User Id" give the same value.
        valor = "MSDASQL";
        return 0;
    }
    if (igual_sin_caso(nombre, "Schema")) {
        valor = m_esquema;
        return 0;
    }
    for (const Prop& p : PROPIEDADES)
        if (igual_sin_caso(nombre, p.nombre)) {
            valor = info(p.info);
            return 0;
        }
    return m_err.registra(
        ERR_NO_ENCONTRADO, FUENTE_ODBC,
        formato("Propiedad desconocida: %.*s", static_cast<int>(nombre.size()), nombre.data()));
}

} // namespace

int abre_odbc(const std::string& texto, const OpcionesOdbc& op, Errores& errores,
              std::unique_ptr<Motor>& motor)
{
    // A null environment means its one-time allocation failed, and that result stays cached.
    SQLHENV env = entorno();
    if (env == SQL_NULL_HENV)
        return errores.registra(ERR_CONEXION, FUENTE_ODBC, "No se puede iniciar el gestor ODBC");
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        return diagnostico(errores, SQL_HANDLE_ENV, env, ERR_CONEXION);
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(op.espera_conexion_s)), 0);
    TextoW w = a_w(texto);
    SQLWCHAR salida[1024];
    SQLSMALLINT largo = 0;
    const SQLRETURN rc =
        SQLDriverConnectW(dbc, nullptr, w.data(), static_cast<SQLSMALLINT>(w.size()), salida, 1024,
                          &largo, SQL_DRIVER_NOPROMPT);
    std::fill(w.begin(), w.end(), SQLWCHAR(0)); // the text may hold a password
    if (!ok(rc)) {
        const int e = diagnostico(errores, SQL_HANDLE_DBC, dbc, ERR_CONEXION);
        // On a failed connect the handle is freed here. After success, MotorOdbc owns it and frees
        // it in its destructor, including when inicia fails below.
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return e;
    }
    auto m = std::make_unique<MotorOdbc>(dbc, errores);
    if (const int e = m->inicia(op.solo_lectura))
        return e;
    // Clears warnings recorded while connecting, so that a successful open reports no errors.
    errores.limpia();
    motor = std::move(m);
    return 0;
}

} // namespace ado::intern
