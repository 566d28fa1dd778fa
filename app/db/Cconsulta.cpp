/*
 * Runs statements and opens tables, index by index, through one record set that lives on the
 * database's shared connection, then moves over that set, reads and writes its columns and seeks
 * by key. asegura binds m_rs to the current connection. Each opening calls cierra first, and
 * cierra frees the temporary texts and resets m_posicion. m_abierta records that ejecuta or
 * prepara_indice has already opened the set, so prepara_indice opens the table "tabla_indice" at
 * most once. Status codes are reported through informa and informa_error, and caught exceptions
 * become error_fatal reports. Free functions at the end convert between ado::Valor, Cdato and
 * Clis, and hand out temporary Cdato from a ring of 16.
 */
#include "app/db/Cconsulta.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "app/db/Cbd.h"
#include "app/db/Cdeftabla.h"
#include "app/db/dialsql.h"
#include "app/db/errbd.h"
#include "app/db/intern/nombres.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cvalores.h"
#include "framework/core/colacion.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/parrafo.h"
#include "framework/core/persona.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace
{

// ejecutaf formats into a stack buffer one larger than this, so vsnprintf cuts a longer statement
// at 1023 characters before it runs.
constexpr int MAX_EJECUTAF = 1023;
constexpr int SONDEOS_CURSOR = 10;     // about 100 ms before the wait pointer shows
constexpr int SONDEOS_TIEMPO = 20;     // the elapsed time is shown about every 200 ms
constexpr int32_t CORTO_MINIMO = -128; // a byte read signed or unsigned
constexpr int32_t CORTO_MAXIMO = 255;

// One shared empty list, built on first use, so informa can pass a reference even when there is no
// connection.
const std::vector<ado::Error>& sin_errores()
{
    static const std::vector<ado::Error> ninguno;
    return ninguno;
}

// "{ < 7|0 }", "{ >= abc }", "{ 3|4|x }": the key of a failed seek in its report.
std::string texto_de_clave(std::span<const ado::Valor> clave, ado::SeekOption opcion)
{
    std::string t = "{ ";
    // SeekFirstEQ and every other option add no prefix, so an exact seek shows only its values, as
    // in "{ 3|4|x }".
    if (opcion == ado::SeekOption::SeekBefore)
        t += "< ";
    else if (opcion == ado::SeekOption::SeekAfterEQ)
        t += ">= ";
    for (size_t i = 0; i < clave.size(); ++i) {
        if (i)
            t += "|";
        // Text keys appear as their bytes; any other key appears through entero().
        t += clave[i].tipo() == ado::Valor::Tipo::texto ? clave[i].bytes()
                                                        : std::to_string(clave[i].entero());
    }
    return t + " }";
}

// What the user may do while a long statement runs: counted polls, the wait pointer
// after about 100 ms, Escape (and Ctrl+Break once the pointer shows), or the progress
// window's stop with the elapsed time.
struct EsperaConsulta {
    explicit EsperaConsulta(int m) : modo(m) {}
    int modo;
    int sondeos = 0;
    bool interrumpida = false;
    std::unique_ptr<Cespera_persona> puntero;
    Ccronometro cronometro;

    // Called by the connection's interrupter while Open runs; returning true asks the connection
    // to cancel.
    bool pregunta()
    {
        ++sondeos;
        // In key mode the events are pumped only once the wait pointer exists, and the pointer
        // appears at the 10th poll. Ctrl+Break counts only from then on, while Escape counts at
        // every poll.
        if (modo == ESPERA_TECLA) {
            if (puntero)
                persona().bombea();
            if (!puntero && sondeos >= SONDEOS_CURSOR)
                puntero = std::make_unique<Cespera_persona>();
            interrumpida = (puntero && persona().tecla_pulsada(TECLA_CANCELAR)) ||
                           persona().tecla_pulsada(TECLA_ESCAPE);
        } else {
            persona().bombea();
            // The elapsed time is shown at polls 20, 40, 60 and so on, and a nonzero answer from
            // aviso_texto stops the statement. Between those polls interrumpida keeps its last
            // value.
            if (sondeos % SONDEOS_TIEMPO == 0)
                interrumpida = aviso_texto("%s : %s", LEN("Tiempo transcurrido"),
                                           cronometro.texto(false, true)) != 0;
        }
        return interrumpida;
    }
};

} // namespace

// When the database has no connection, asegura leaves m_rs null, and the methods below then return
// their empty results.
Cconsulta::Cconsulta(Cbd& bd, int32_t modo) : m_bd(bd), m_modo(modo)
{
    asegura();
}

// Null names become empty. prepara_indice later joins the two as the index name "tabla_indice".
Cconsulta::Cconsulta(Cbd& bd, const char* tabla, const char* indice)
    : m_bd(bd), m_modo(2), m_tabla(tabla ? tabla : ""), m_indice(indice ? indice : "")
{
    asegura();
}

// Delegates with the definition's database and SQL name, so the table is named as the dialect
// writes it.
Cconsulta::Cconsulta(const Cdeftabla& tabla, const char* indice)
    : Cconsulta(*tabla.bd, tabla.nombre_sql().c_str(), indice)
{
}

// These are qualified calls to this class's cierra. The second one runs whether or not the flag
// was set, so the record set is closed before m_rs is released.
Cconsulta::~Cconsulta()
{
    if (m_abierta) {
        Cconsulta::cierra();
        m_abierta = 0;
    }
    Cconsulta::cierra();
    m_rs.reset();
}

// Keeps the record set while it already belongs to the current shared connection; after a
// reconnection it builds a new one. With no connection it returns and leaves any earlier record
// set and connection as they were.
void Cconsulta::asegura()
{
    const std::shared_ptr<ado::Connection>& c = m_bd.conexion_compartida();
    if (!c || (m_rs && m_con == c))
        return;
    // The old record set is released before the new one is made on the other connection.
    m_rs.reset();
    m_con = c;
    m_rs = std::make_unique<ado::Recordset>(*c);
}

int Cconsulta::informa(int estado, const char* extra)
{
    // Returns what informa_fallo returns for this status, with the connection's errors or with the
    // empty list.
    return informa_fallo(m_con ? m_con->Errors() : sin_errores(), estado, extra);
}

// Used for move results; with no connection the status is dropped and 0 is returned.
int Cconsulta::informa_error(int estado)
{
    if (!m_con)
        return 0;
    return informa_resultado(m_con->Errors(), estado, nullptr);
}

// Opening and closing

int Cconsulta::ejecuta(const char* texto, std::span<const ado::Valor> parametros)
{
    // The statement opens forward-only and read-only with no watcher. m_abierta is set only on
    // success, and it stops prepara_indice from replacing this result with a table.
    if (m_abierta) {
        cierra();
        m_abierta = 0;
    }
    cierra();
    const int e = abre(texto, ado::CursorType::OpenForwardOnly, ado::LockType::LockReadOnly,
                       ESPERA_NO, false, parametros);
    if (e == 0)
        m_abierta = 1;
    return e;
}

int Cconsulta::ejecutaf(const char* formato, ...)
{
    // A null format runs nothing and returns 0.
    if (!formato)
        return 0;
    char texto[MAX_EJECUTAF + 1];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(texto, sizeof texto, formato, a);
    va_end(a);
    return ejecuta(texto);
}

// Returns 0 without opening when the source is null or empty or there is no connection; -1 when
// the dialect cannot rewrite the text; otherwise the reported status.
int Cconsulta::abre(const char* fuente, ado::CursorType cursor, ado::LockType bloqueo, int espera,
                    bool reescribe, std::span<const ado::Valor> parametros)
{
    if (const int e = cierra())
        return e;
    if (!fuente || !*fuente || !m_bd.conexion())
        return 0;
    asegura();
    if (!m_rs)
        return 0;
    const std::string origen = fuente;
    std::string texto = origen;
    try {
        ado::CommandType tipo = ado::CommandType::CmdText;
        // The kind is chosen from the text. "mis datos.xml" ends in ".xml" and becomes CmdFile
        // despite its space; "clientes" has no space and is opened directly as a table; "select *
        // from clientes" stays command text.
        if (texto.size() >= 4 && compara_texto(texto.c_str() + texto.size() - 4, ".xml", 1) == 0)
            tipo = ado::CommandType::CmdFile;
        else if (texto.find(' ') == std::string::npos)
            tipo = ado::CommandType::CmdTableDirect;
        // Only sources that es_sentencia_datos accepts run with a watcher; everything else runs
        // without one.
        if (espera != ESPERA_NO && !es_sentencia_datos(fuente))
            espera = ESPERA_NO;
        // Only command text goes through the dialect. origen keeps the untouched source for the
        // fatal report.
        if (tipo == ado::CommandType::CmdText &&
            Cdialecto(m_bd.dialecto()).reescribe(origen, reescribe, texto) != 0)
            return -1;
        EsperaConsulta vigila(espera);
        // The callback captures vigila by reference. It is cleared after Open and in the catch, so
        // the connection holds no callback once abre returns.
        if (espera != ESPERA_NO)
            m_con->PonInterruptor([&vigila] { return vigila.pregunta(); });
        const int e = m_rs->Open(texto, cursor, bloqueo, tipo, parametros);
        if (espera != ESPERA_NO)
            m_con->PonInterruptor({});
        // Drops the wait pointer before any message is shown.
        vigila.puntero.reset();
        // Only a cancellation that the watcher asked for takes this path; any other ERR_CANCELADO
        // is reported as an ordinary error. reinicia replaces the record set before the cancel
        // message.
        if (e == ado::ERR_CANCELADO && vigila.interrumpida) {
            aviso_titulo("%s", LEN("Interrumpiendo"));
            aviso_texto("%s", LEN("Interrumpiendo... por favor espere"));
            persona().descarta_teclado();
            reinicia();
            return error_mensaje("%s", LEN("Operación cancelada"));
        }
        if (e)
            return informa_resultado(m_con->Errors(), e, texto.c_str());
        return 0;
    } catch (...) {
        if (m_con)
            m_con->PonInterruptor({});
        return error_fatal_texto(FATAL_ABRE_FUENTE, origen.c_str());
    }
}

// Always frees the temporary texts and forgets the position, but closes the record set only when
// it is open. Returns 0 unless Close throws.
int Cconsulta::cierra()
{
    m_textos.libera();
    m_posicion = -1;
    try {
        if (abierta())
            m_rs->Close();
        return 0;
    } catch (...) {
        return error_fatal(FATAL_CIERRA_CONSULTA);
    }
}

// Drops both the record set and the held connection, so asegura builds a fresh record set on
// whatever shared connection the database has now.
void Cconsulta::reinicia()
{
    m_posicion = -1;
    m_rs.reset();
    m_con.reset();
    asegura();
}

// A keyset, optimistic, direct-table open, so the rows can be updated and sought with the index
// set by pon_indice. A null name opens "".
int Cconsulta::abre_tabla(const char* tabla)
{
    if (const int e = cierra())
        return e;
    if (!m_bd.conexion())
        return 0;
    asegura();
    try {
        const char* t = tabla ? tabla : "";
        if (const int e = m_rs->Open(t, ado::CursorType::OpenKeyset, ado::LockType::LockOptimistic,
                                     ado::CommandType::CmdTableDirect))
            return informa(e, t);
        return 0;
    } catch (...) {
        return error_fatal(FATAL_ABRE_TABLA);
    }
}

// The index is set on the record set before it is opened. A failure is reported with the name, for
// example "{ clientes_ide }".
int Cconsulta::pon_indice(const char* indice)
{
    asegura();
    if (!m_rs)
        return 0;
    try {
        if (const int e = m_rs->PutIndex(indice ? indice : ""))
            return informa(e, formatea("{ %s }", indice ? indice : ""));
        return 0;
    } catch (...) {
        return error_fatal(FATAL_INDICE);
    }
}

// With table "clientes" and index "ide", this sets the index "clientes_ide" and then opens
// "clientes". It also returns 0, leaving the set closed, when the database is not in use.
int Cconsulta::prepara_indice()
{
    if (m_abierta || !m_bd.en_uso())
        return 0;
    if (const int e = pon_indice(formatea("%s_%s", m_tabla.c_str(), m_indice.c_str())))
        return e;
    if (const int e = abre_tabla(m_tabla.c_str()))
        return e;
    m_abierta = 1;
    return 0;
}

// The restrictions are cut to 255 characters, upper-cased and split at '|'. Each piece becomes a
// text value and each empty piece a null value: "|dbo|clientes" gives null, "DBO", "CLIENTES",
// while "" gives an empty list.
int Cconsulta::lee_esquema(const char* restricciones, ado::Schema esquema)
{
    m_posicion = -1;
    asegura();
    if (!m_rs)
        return 0;
    std::string r(restricciones ? restricciones : "");
    if (r.size() > 255)
        r.resize(255);
    Cadena mayusculas(r.c_str());
    mayusculas.mayusculas();
    r = mayusculas.texto();
    if (const int e = cierra())
        return e;
    if (!m_bd.conexion())
        return 0;
    try {
        std::vector<ado::Valor> lista;
        if (!r.empty()) {
            size_t desde = 0;
            for (;;) {
                const size_t barra = r.find('|', desde);
                // At the last piece barra is npos, so the length wraps and substr takes the rest
                // of the text.
                const std::string item = r.substr(desde, barra - desde);
                lista.push_back(item.empty() ? ado::Valor() : ado::Valor::texto(item));
                if (barra == std::string::npos)
                    break;
                desde = barra + 1;
            }
        }
        if (const int e = m_con->OpenSchema(esquema, lista, *m_rs))
            return informa(e, nullptr);
        return 0;
    } catch (...) {
        return error_fatal(FATAL_ESQUEMA);
    }
}

// State

bool Cconsulta::abierta() const
{
    return m_rs && m_rs->IsOpen();
}

bool Cconsulta::fin() const
{
    // A missing record set counts as the end (and, in inicio, as the beginning), so reading loops
    // stop.
    return !m_rs || m_rs->Eof();
}

bool Cconsulta::inicio() const
{
    return !m_rs || m_rs->Bof();
}

int64_t Cconsulta::numero() const
{
    return m_rs ? m_rs->RecordCount() : 0;
}

int32_t Cconsulta::cuenta_registros()
{
    // Opens the table through its index if needed and moves to the last record before reading the
    // count. Returns -1 on any failure or when the set is closed; the count is narrowed to 32
    // bits.
    if (prepara_indice() != 0 || !abierta())
        return -1;
    if (ultimo() != 0)
        return -1;
    return static_cast<int32_t>(numero());
}

// Moving

int Cconsulta::primero()
{
    if (!m_rs)
        return 0;
    // Each move forgets m_posicion, as cierra does, and passes the raw status to informa_error.
    m_posicion = -1;
    return informa_error(m_rs->MoveFirst());
}

int Cconsulta::ultimo()
{
    if (!m_rs)
        return 0;
    m_posicion = -1;
    return informa_error(m_rs->MoveLast());
}

int Cconsulta::siguiente()
{
    if (!m_rs)
        return 0;
    m_posicion = -1;
    return informa_error(m_rs->MoveNext());
}

int Cconsulta::anterior()
{
    if (!m_rs)
        return 0;
    m_posicion = -1;
    return informa_error(m_rs->MovePrevious());
}

// Columns

int Cconsulta::columnas() const
{
    return m_rs ? m_rs->FieldCount() : 0;
}

const char* Cconsulta::nombre_columna(int n)
{
    if (!m_rs)
        return nullptr;
    // A missing column is reported with its number, such as "{ 3 }", and gives null. A found name
    // is copied into a temporary text.
    const ado::Field f = m_rs->Fields(n);
    if (!f.existe()) {
        informa(ado::ERR_NO_ENCONTRADO, formatea("{ %d }", n));
        return nullptr;
    }
    return texto_temporal(f.Name().c_str());
}

int Cconsulta::clase_columna(const char* nombre)
{
    // Without a record set, or for a column that does not exist (which is also reported), the
    // result is CLASE_NINGUNA.
    if (!m_rs)
        return CLASE_NINGUNA;
    const ado::Field f = m_rs->Fields(nombre ? nombre : "");
    if (!f.existe()) {
        informa(ado::ERR_NO_ENCONTRADO, formatea("{ %s }", nombre ? nombre : ""));
        return CLASE_NINGUNA;
    }
    return static_cast<int>(f.clase());
}

int Cconsulta::clase_columna_n(int n)
{
    if (!m_rs)
        return CLASE_NINGUNA;
    const ado::Field f = m_rs->Fields(n);
    if (!f.existe()) {
        informa(ado::ERR_NO_ENCONTRADO, formatea("{ %d }", n));
        return CLASE_NINGUNA;
    }
    return static_cast<int>(f.clase());
}

bool Cconsulta::columna_larga(const char* nombre)
{
    if (!m_rs)
        return false;
    const ado::Field f = m_rs->Fields(nombre ? nombre : "");
    if (!f.existe()) {
        informa(ado::ERR_NO_ENCONTRADO, formatea("{ %s }", nombre ? nombre : ""));
        return false;
    }
    return f.EsLargo();
}

int64_t Cconsulta::tamano_columna(const char* nombre)
{
    // Unlike columna_larga, this requires an open set, not just a record set; otherwise it gives
    // 0.
    if (!abierta())
        return 0;
    const ado::Field f = m_rs->Fields(nombre ? nombre : "");
    if (!f.existe()) {
        informa(ado::ERR_NO_ENCONTRADO, formatea("{ %s }", nombre ? nombre : ""));
        return 0;
    }
    return f.ActualSize();
}

const char* Cconsulta::tabla_base()
{
    // The base table of the first column stands for the whole set. The result is null when there
    // are no columns or the name is empty.
    if (!m_rs || m_rs->FieldCount() == 0)
        return nullptr;
    const std::string t = m_rs->Fields(0).BaseTableName();
    return t.empty() ? nullptr : texto_temporal(t.c_str());
}

// Reading

int Cconsulta::valor_columna(const char* nombre, ado::Valor& valor)
{
    // `valor` is replaced only on success. A closed set, or a failed read, leaves the caller's
    // value as it was.
    if (!abierta())
        return 0;
    try {
        ado::Valor v;
        if (const int e = m_rs->Fields(nombre ? nombre : "").Value(v))
            return informa(e, formatea("{ %s }", nombre ? nombre : ""));
        valor = std::move(v);
        return 0;
    } catch (...) {
        return error_fatal(FATAL_VALOR);
    }
}

int Cconsulta::valor_columna_n(int n, ado::Valor& valor)
{
    if (!abierta())
        return 0;
    try {
        ado::Valor v;
        if (const int e = m_rs->Fields(n).Value(v))
            return informa(e, formatea("{ %d }", n));
        valor = std::move(v);
        return 0;
    } catch (...) {
        return error_fatal(FATAL_VALOR_N);
    }
}

int Cconsulta::lee(int columna, const char* nombre, Cdato& dato)
{
    // The Cdato is emptied first, so every early return leaves it empty.
    dato.libera();
    if (!m_bd.en_uso())
        return 0;
    const int clase = nombre ? clase_columna(nombre) : clase_columna_n(columna);
    ado::Valor v;
    if (const int e = nombre ? valor_columna(nombre, v) : valor_columna_n(columna, v))
        return e;
    // Classes 9 through CLASE_MEMO arrive as byte lists; every other class goes through
    // dato_de_valor.
    if (clase >= 9 && clase <= CLASE_MEMO) {
        Clis lista(1);
        if (const int e = variante_a_lis(v, lista))
            return e;
        return dato.toma_lis(lista);
    }
    return dato_de_valor(v, dato);
}

int Cconsulta::lee_campo(const char* nombre, Cdato& dato)
{
    // A null name becomes "", so lee still takes the name path and does not fall back to column 0.
    return lee(0, nombre ? nombre : "", dato);
}

int Cconsulta::lee_columna(int n, Cdato& dato)
{
    return lee(n, nullptr, dato);
}

Cdato& Cconsulta::ide()
{
    // The result comes from the temporary ring and lasts until 16 more dato_temporal calls. It
    // stays empty, with nothing reported, when the set is closed, the "ide" column is missing or
    // its read fails.
    Cdato& d = dato_temporal();
    d.libera();
    if (!abierta())
        return d;
    const ado::Field f = m_rs->Fields("ide");
    ado::Valor v;
    if (f.existe() && f.Value(v) == 0)
        dato_de_valor(v, d);
    return d;
}

// Writing

int Cconsulta::graba_campo(const Cdato& dato, const char* nombre)
{
    if (!m_bd.en_uso())
        return error_mensaje("%s", LEN("No hay base de datos abierta"));
    // The column's class decides the conversion. For a short column, 300 is refused with
    // "tabla.columna = 300", while -128 and 255 pass. Other classes not listed below pass the
    // Cdato unchanged.
    const int clase = clase_columna(nombre);
    switch (clase) {
    case CLASE_CORTO: {
        const int32_t x = dato.entero();
        if (x < CORTO_MINIMO || x > CORTO_MAXIMO) {
            const char* base = tabla_base();
            return error_mensaje("%s: %s.%s = %d", LEN("Valor fuera de rango para el campo"),
                                 base ? base : m_tabla.c_str(), nombre, x);
        }
        return pon_dato(nombre, Cdato::Cdato_entero(x));
    }
    case CLASE_ENTERO:
        return pon_dato(nombre, Cdato::Cdato_entero(dato.entero()));
    case CLASE_REAL:
        return pon_dato(nombre, Cdato::Cdato_doble(dato.real(), -1));
    case 9:
    case CLASE_BINARIO:
    case CLASE_MEMO: {
        Clis lista(1);
        // Text is stored as its raw bytes, and an empty text leaves the list empty, which pon_lis
        // writes as null. Any other kind is stored as its formatted text.
        if (dato.tipo() == DATO_TEXTO) {
            if (dato.longitud() > 0 && lista.escribe(dato.texto(), dato.longitud(), -1) != 0)
                return -1;
        } else if (lista.pon_texto(dato.texto_formato(true, true, true)) != 0) {
            return -1;
        }
        return pon_lis(nombre, lista, clase == CLASE_MEMO);
    }
    default:
        return pon_dato(nombre, dato);
    }
}

int Cconsulta::graba_y_actualiza(const Cdato& dato, const char* nombre)
{
    // A failed write returns -1 without calling Update.
    if (graba_campo(dato, nombre) != 0)
        return -1;
    return actualiza();
}

int Cconsulta::actualiza()
{
    if (!m_rs)
        return 0;
    try {
        // A failed Update is reported, its pending changes are discarded with CancelUpdate, and -1
        // is returned instead of the status.
        if (const int e = m_rs->Update()) {
            informa(e, nullptr);
            m_rs->CancelUpdate();
            return -1;
        }
        return 0;
    } catch (...) {
        return error_fatal(FATAL_ACTUALIZA);
    }
}

int Cconsulta::graba()
{
    // Opens the table through its index if needed, then starts a new record with AddNew;
    // graba_campo fills its fields and actualiza stores it.
    if (prepara_indice() != 0)
        return -1;
    return agrega();
}

int Cconsulta::agrega()
{
    if (!m_rs)
        return 0;
    m_posicion = -1;
    return informa_error(m_rs->AddNew());
}

int Cconsulta::graba_sql(const char* nombre, const Cdato& dato)
{
    // Writes one column of the current record with a parameterised UPDATE on its ide, then reopens
    // the table filtered to that ide. An ide of 0 (a closed set or no "ide" column) writes nothing
    // and returns 0.
    const int32_t ide = this->ide().entero();
    if (ide == 0)
        return 0;
    const char* base = tabla_base();
    const std::string tabla = base ? base : "";
    const std::string columna = nombre ? nombre : "";
    // Names go into the statement as they are: only names of this record set's table.
    if (!es_nombre_sql(tabla) || !es_nombre_sql(columna) || !m_rs->Fields(columna).existe())
        return error_mensaje("%s: %s.%s", LEN("Campo no encontrado"), tabla.c_str(),
                             columna.c_str());
    const ado::Valor valores[] = {valor_de_dato(dato), ado::Valor(ide)};
    if (const int e =
            m_bd.ejecuta(formatea("update %s set %s=? where ide=?", tabla.c_str(), columna.c_str()),
                         nullptr, false, true, valores))
        return e;
    const ado::Valor clave[] = {ado::Valor(ide)};
    // The statement contains spaces, so abre opens it as command text, keyset and optimistic, with
    // the ide as its only parameter.
    return abre(formatea("select * from %s where ide=?", tabla.c_str()),
                ado::CursorType::OpenKeyset, ado::LockType::LockOptimistic, ESPERA_NO, false,
                clave);
}

int Cconsulta::pon_valor(const char* nombre, const ado::Valor& valor)
{
    if (!m_rs)
        return 0;
    const char* columna = nombre ? nombre : "";
    try {
        // Large columns on Oracle are written through valor_largo instead of PutValue.
        if (m_bd.es_oracle() && columna_larga(columna))
            return valor_largo(columna, valor);
        const int e = m_rs->Fields(columna).PutValue(valor);
        if (e == 0)
            return 0;
        informa(e, nullptr);
        // The report of this failure is copied before tabla_base and busca_campo run, so the
        // message carries it.
        const std::string previo = ultimo_error;
        const char* b = tabla_base();
        const std::string base = b ? b : "";
        std::string detalle;
        // For text with a known field definition, the message compares sizes. A 60-byte value for
        // a field of size 50 shows the maximum 50 beside the size 60, with the value shortened by
        // abrevia_palabras(…, 48).
        if (valor.tipo() == ado::Valor::Tipo::texto) {
            const Cdefcampo* c = m_bd.busca_campo(formatea("%s.%s", base.c_str(), columna));
            if (c) {
                const std::string corto = abrevia_palabras(valor.bytes().c_str(), 48);
                detalle = formatea("\n\n\n%s : \"%s\" -> %s : %d\n\n%s : \"%s\" -> %s : %d\n",
                                   LEN("Campo"), c->nombre_alt.c_str(), LEN("TAMAÑO MÁXIMO"),
                                   c->tamano, LEN("Valor"), corto.c_str(), LEN("TAMAÑO"),
                                   static_cast<int>(valor.bytes().size()));
            }
        }
        return error_mensaje("%s: %s.%s %s%s\n\n%s", LEN("Al grabar campo"), base.c_str(), columna,
                             FATAL_GRABA_COM, detalle.c_str(), previo.c_str());
    } catch (...) {
        return error_fatal(FATAL_GRABA);
    }
}

int Cconsulta::pon_dato(const char* nombre, const Cdato& dato)
{
    // Any failure from pon_valor becomes -1.
    return pon_valor(nombre, valor_de_dato(dato)) != 0 ? -1 : 0;
}

int Cconsulta::pon_lis(const char* nombre, const Clis& lista, bool memo)
{
    // The byte length is the element count times the element size, so 10 elements of 4 bytes give
    // 40 bytes.
    const std::string_view bytes(lista.datos() ? lista.datos() : "",
                                 static_cast<size_t>(lista.numero()) *
                                     static_cast<size_t>(lista.tam()));
    // An empty list is written as null; a memo is written as text except on Oracle; everything
    // else is written as binary.
    if (bytes.empty())
        return pon_valor(nombre, ado::Valor());
    if (memo && !m_bd.es_oracle())
        return pon_valor(nombre, ado::Valor::texto(bytes));
    return pon_valor(nombre, ado::Valor::binario(bytes));
}

int Cconsulta::valor_largo(const char* nombre, const ado::Valor& valor)
{
    if (!m_rs)
        return 0;
    const char* columna = nombre ? nombre : "";
    ado::Field f = m_rs->Fields(columna);
    // A non-null, non-empty value is sent in a single AppendChunk. A null or empty value sets the
    // column to null instead.
    if (!valor.es_nulo() && !valor.bytes().empty()) {
        try {
            if (const int e = f.AppendChunk(valor.bytes()))
                return informa(e, formatea("{ %s }", columna));
            return 0;
        } catch (...) {
            return error_fatal(FATAL_ANEXA_LARGO);
        }
    }
    try {
        if (const int e = f.PutValue(ado::Valor())) {
            informa(e, formatea("{ %s }", columna));
            const std::string previo = ultimo_error;
            const char* base = tabla_base();
            return error_mensaje("%s: %s.%s %s\n\n%s", LEN("Al grabar campo"), base ? base : "",
                                 columna, FATAL_NULO_LARGO_COM, previo.c_str());
        }
        return 0;
    } catch (...) {
        return error_fatal(FATAL_NULO_LARGO);
    }
}

int Cconsulta::elimina()
{
    if (!m_rs)
        return 0;
    m_posicion = -1;
    // Deletes the current record and forgets the position.
    return informa_error(m_rs->Delete());
}

// Seeks

int Cconsulta::seek(std::span<const ado::Valor> clave, ado::SeekOption opcion, const char* fatal)
{
    if (!m_rs)
        return 0;
    try {
        // The failure report shows the key and the option, as in "{ < 7|0 }". The fatal text is
        // chosen by the caller.
        if (const int e = m_rs->Seek(clave, opcion))
            return informa(e, texto_de_clave(clave, opcion).c_str());
        return 0;
    } catch (...) {
        return error_fatal(fatal);
    }
}

int Cconsulta::busca_clave(std::span<const ado::Valor> clave, ado::SeekOption opcion)
{
    // A key of one integer gets its own fatal text.
    const bool un_entero = clave.size() == 1 && clave[0].tipo() == ado::Valor::Tipo::entero;
    return seek(clave, opcion, un_entero ? FATAL_BUSCA_ENTERO : FATAL_BUSCA);
}

int Cconsulta::busca_con_mensaje(std::span<const ado::Valor> clave, ado::SeekOption opcion,
                                 const char* detalle)
{
    // The callers pass a formatea result, and prepara_indice calls formatea again, so the detail
    // is copied first.
    const std::string d = detalle;
    if (prepara_indice() != 0 || busca_clave(clave, opcion) != 0)
        return -1;
    // A failed seek or open gives -1; reaching the end means no match, which shows a message and
    // returns BD_NO_ENCONTRADO.
    if (fin()) {
        error_mensaje("%s %s", LEN("No encontrado registro con"), d.c_str());
        return BD_NO_ENCONTRADO;
    }
    return 0;
}

int Cconsulta::busca_anterior(int32_t a)
{
    // The key (a, 0) with SeekBefore reaches the record just before (a, 0) in index order. With a
    // = 7 the report shows "(7,0)".
    const ado::Valor k[] = {ado::Valor(a), ado::Valor(0)};
    return busca_con_mensaje(k, ado::SeekOption::SeekBefore, formatea("(%d,%d)", a, 0));
}

int Cconsulta::busca_desde(int32_t a)
{
    // The record at or after (a, 0); busca_desde_texto does the same with a one-text key.
    const ado::Valor k[] = {ado::Valor(a), ado::Valor(0)};
    return busca_con_mensaje(k, ado::SeekOption::SeekAfterEQ, formatea("(%d,%d)", a, 0));
}

int Cconsulta::busca_desde_texto(const char* texto)
{
    const ado::Valor k[] = {ado::Valor::texto(texto ? texto : "")};
    return busca_con_mensaje(k, ado::SeekOption::SeekAfterEQ, formatea("(%s)", texto ? texto : ""));
}

int Cconsulta::busca_entero(int32_t a)
{
    const ado::Valor k[] = {ado::Valor(a)};
    return busca_con_mensaje(k, ado::SeekOption::SeekFirstEQ, formatea("(%d)", a));
}

int Cconsulta::busca_par(int32_t a, int32_t b)
{
    const ado::Valor k[] = {ado::Valor(a), ado::Valor(b)};
    return busca_con_mensaje(k, ado::SeekOption::SeekFirstEQ,
                             formatea("ide1 (%d) e ide2 (%d)", a, b));
}

int Cconsulta::busca_ide(int32_t a)
{
    const ado::Valor k[] = {ado::Valor(a)};
    return busca_con_mensaje(k, ado::SeekOption::SeekFirstEQ, formatea("ide (%d)", a));
}

int Cconsulta::existe(std::span<const ado::Valor> clave)
{
    // Returns 1 when found and 0 when not, with the cursor left on the match or at the end, and -1
    // on failure.
    if (prepara_indice() != 0 || busca_clave(clave, ado::SeekOption::SeekFirstEQ) != 0)
        return -1;
    return fin() ? 0 : 1;
}

int Cconsulta::existe_terna(int32_t a, int32_t b, int32_t c)
{
    // When a and b are both 0 the result is 0 without a seek, as in existe_par; existe_ide does
    // the same for a 0 ide.
    if (a == 0 && b == 0)
        return 0;
    const ado::Valor k[] = {ado::Valor(a), ado::Valor(b), ado::Valor(c)};
    return existe(k);
}

int Cconsulta::existe_enteros_texto(int32_t a, int32_t b, const char* texto)
{
    // A null text gives 0 without a seek, as in the other text forms.
    if (!texto)
        return 0;
    const ado::Valor k[] = {ado::Valor(a), ado::Valor(b), ado::Valor::texto(texto)};
    return existe(k);
}

int Cconsulta::existe_entero_texto(int32_t a, const char* texto)
{
    if (!texto)
        return 0;
    const ado::Valor k[] = {ado::Valor(a), ado::Valor::texto(texto)};
    return existe(k);
}

int Cconsulta::existe_entero(int32_t a)
{
    const ado::Valor k[] = {ado::Valor(a)};
    return existe(k);
}

int Cconsulta::existe_texto(const char* texto)
{
    if (!texto)
        return 0;
    const ado::Valor k[] = {ado::Valor::texto(texto)};
    return existe(k);
}

int Cconsulta::existe_par(int32_t a, int32_t b)
{
    if (a == 0 && b == 0)
        return 0;
    const ado::Valor k[] = {ado::Valor(a), ado::Valor(b)};
    return existe(k);
}

int Cconsulta::existe_ide(int32_t a)
{
    if (a == 0)
        return 0;
    const ado::Valor k[] = {ado::Valor(a)};
    return existe(k);
}

int Cconsulta::cuenta_clave(const char* columna, int32_t a, int32_t limite)
{
    // Counts the run of records, starting at the first whose key equals a, for which `columna`
    // still reads a, up to limite. With six matches and limite 5 the result is 5; with a limite of
    // 1 or less a match gives 1.
    if (a == 0)
        return 0;
    const ado::Valor k[] = {ado::Valor(a)};
    if (prepara_indice() != 0 || busca_clave(k, ado::SeekOption::SeekFirstEQ) != 0)
        return -1;
    if (fin())
        return 0;
    int32_t cuenta = 1;
    Csilencio silencio;
    while (cuenta < limite) {
        // The end of the set, a failed move or a failed read ends the count without an error.
        if (siguiente() != 0 || fin())
            break;
        if (lee_campo(columna, m_dato) != 0 || m_dato.entero() != a)
            break;
        ++cuenta;
    }
    return cuenta;
}

// Values

int variante_a_lis(const ado::Valor& valor, Clis& lista)
{
    // The list is emptied first; only text and binary values fill it.
    lista.libera();
    if (valor.tipo() != ado::Valor::Tipo::texto && valor.tipo() != ado::Valor::Tipo::binario)
        return 0;
    const std::string& b = valor.bytes();
    // Trailing bytes that do not make a whole element are dropped: 10 bytes with an element size
    // of 4 give 2 elements.
    const int n = static_cast<int>(b.size()) / lista.tam();
    return n > 0 ? lista.escribe(b.data(), n, -1) : 0;
}

int dato_de_valor(const ado::Valor& valor, Cdato& dato)
{
    switch (valor.tipo()) {
    case ado::Valor::Tipo::entero: {
        const int64_t x = valor.entero();
        // Integers beyond 32 bits become reals, so 3000000000 is stored as 3e9.
        if (x >= INT32_MIN && x <= INT32_MAX)
            return dato.pon_entero(static_cast<int32_t>(x));
        return dato.pon_real(static_cast<double>(x), -1);
    }
    case ado::Valor::Tipo::real:
        return dato.pon_real(valor.real(), -1);
    case ado::Valor::Tipo::fecha:
        return dato.pon_fecha_hora(valor.real());
    case ado::Valor::Tipo::texto:
    case ado::Valor::Tipo::binario:
        return dato.pon_memoria(valor.bytes().data(), static_cast<int32_t>(valor.bytes().size()));
    // Null and any other kind leave the Cdato empty and count as success.
    default:
        dato.libera();
        return 0;
    }
}

ado::Valor valor_de_dato(const Cdato& dato)
{
    const uint8_t t = dato.tipo();
    if (t == DATO_VACIO)
        return ado::Valor();
    // Text and date kinds are tested before es_tipo_real and es_tipo_entero, so they keep their
    // own conversion; an unknown kind gives null.
    if (t == DATO_TEXTO)
        return ado::Valor::texto(std::string_view(dato.texto() ? dato.texto() : "",
                                                  static_cast<size_t>(dato.longitud())));
    if (t == DATO_FECHA_HORA)
        return ado::Valor::fecha(dato.real());
    if (es_tipo_real(t))
        return ado::Valor(dato.real());
    if (es_tipo_entero(t))
        return ado::Valor(dato.entero());
    return ado::Valor();
}

Cdato& dato_temporal()
{
    // Each call hands out the next of 16 slots without clearing it, so a reference stays valid
    // until 16 more calls.
    static Cdato anillo[16];
    static int siguiente = 0;
    Cdato& d = anillo[siguiente];
    siguiente = (siguiente + 1) % 16;
    return d;
}

Cdato& celda_resultado(const Cvalores& rejilla, int32_t fila, int32_t columna)
{
    Cdato& d = dato_temporal();
    d.libera();
    // A column out of range gives an empty Cdato. Rows are left to rejilla.valor, and a null from
    // it also leaves the result empty.
    if (columna < 0 || columna >= rejilla.columnas())
        return d;
    if (const Cdato* c = rejilla.valor(fila, columna))
        d.asigna_prestado(*c);
    return d;
}
