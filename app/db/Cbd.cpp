/*
 * Implements the connection root: opening from a connection text or attaching an already open
 * connection, closing, creating database files or server databases, reading provider properties,
 * running dialect-rewritten statements, transactions and failure reports. Both open paths close
 * the previous connection first, then read the kind and dialect from the provider, turn edit on
 * and draw a new testigo. cierra releases the record sets of every registered table before
 * dropping the connection, and calls Close only on a connection opened here. Registered tables are
 * borrowed pointers, which the destructor detaches. Cbdgen::cierra clears its open state only
 * after the base close has succeeded.
 */
#include "app/db/Cbd.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/db/Cconexion.h"
#include "app/db/Cdeftabla.h"
#include "app/db/dialsql.h"
#include "app/db/errbd.h"
#include "app/db/intern/nombres.h"
#include "framework/core/Cadena.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/almacen.h"
#include "framework/sys/carpetas.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/textocon.h"

namespace
{

constexpr size_t MAX_TEXTO_CONEXION = 2047;

// Copies a possibly null text, cutting it to `max` characters; null becomes empty, and a
// 300-character name with max 255 keeps its first 255.
std::string cortado_bd(const char* t, size_t max)
{
    std::string r(t ? t : "");
    if (r.size() > max)
        r.resize(max);
    return r;
}

// The open failed on a file that is not an SQLite database: a project of the earlier
// version (an OLE compound file) is named as such; another existing file gets the warning.
int formato_no_reconocido(const std::string& texto)
{
    // The file is the "Data Source" value of the connection text, cut to 255 characters; an empty
    // value skips both checks below and answers 0.
    const std::string archivo = cortado_bd(ado::clave_conexion(texto, "Data Source").c_str(), 255);
    int compuesto = 0;
    {
        // The compound-file probe runs while this Csilencio object is alive, and that object is
        // gone before any message below is raised.
        Csilencio silencio;
        compuesto = !archivo.empty() && es_almacen(archivo.c_str());
    }
    if (compuesto)
        return error_mensaje("%s", LEN("Versión antigua de Cubrel"));
    // An existing plain file only gets the warning and 0, so the caller goes on to its generic
    // report of the open failure.
    if (!archivo.empty() && arctipo(archivo.c_str()) == ARCTIPO_ARCHIVO)
        persona().mensaje(Ctipo_mensaje::avisa, LEN("Aviso"),
                          LEN("El formato de la BD no se reconoce\nSe debe reparar desde "
                              "Access (abriendola desde Access)"));
    return 0;
}

// Applies only when the text parses to an SQLite destination; the connection's error list is then
// searched for the unrecognised-format message in its Spanish or English form.
bool es_formato_no_reconocido(const std::string& texto, const ado::Connection& c)
{
    ado::DestinoConexion d;
    std::string motivo;
    if (ado::analiza_conexion(texto, {}, d, motivo) != 0 || d.motor != ado::Motor::sqlite)
        return false;
    for (const ado::Error& e : c.Errors())
        if (e.Description.find("No se reconoce el formato de base de datos") != std::string::npos ||
            e.Description.find("Unrecognized database format") != std::string::npos)
            return true;
    return false;
}

} // namespace

Cbd::Cbd()
{
    reinicia();
}

Cbd::~Cbd()
{
    // Detaches every registered table after the close, so no table keeps a pointer to this
    // destroyed connection.
    Cbd::cierra();
    for (Cdeftabla* t : m_tablas)
        t->bd = nullptr;
    m_entradas.libera();
    reinicia();
}

void Cbd::reinicia()
{
    m_conexion.reset();
    m_edicion = 0;
    m_indicador = 0;
    m_propia = false;
    m_transaccion_activa = false;
    // Each reset draws a new testigo, so a value a caller kept from before usually differs from
    // the current one.
    m_testigo = std::rand();
}

bool Cbd::abierta() const
{
    return m_conexion && m_conexion->IsOpen();
}

int Cbd::pon_edicion(int bandera)
{
    // Only the low 8 bits are stored: 256 reads back as 0.
    m_edicion = static_cast<uint8_t>(bandera);
    return 0;
}

int Cbd::pon_indicador(int bandera)
{
    m_indicador = static_cast<uint8_t>(bandera);
    return 0;
}

void Cbd::lee_tipo()
{
    m_tipo = tipo_de_conexion(m_conexion.get(), &m_dialecto);
}

int Cbd::crea_archivo(const char* texto)
{
    try {
        ado::Catalog catalogo;
        // A failed create is reported from the catalog's own error list, because this connection
        // has no connection object involved; any exception becomes FATAL_CREA_ARCHIVO.
        if (const int e = catalogo.Create(texto ? texto : ""))
            return informa_fallo(catalogo.Errors(), e, nullptr);
        return 0;
    } catch (...) {
        return error_fatal(FATAL_CREA_ARCHIVO);
    }
}

int Cbd::crea_base_sql(const char* texto, const char* nombre)
{
    // The name is spliced straight into the "create database" text, so it is cut to 255 characters
    // and must pass es_nombre_sql first.
    const std::string base = cortado_bd(nombre, 255);
    if (!es_nombre_sql(base))
        return error_mensaje("%s: %s", LEN("Nombre de base de datos no válido"), base.c_str());
    // A temporary connection to the server text runs the create and then the dialect's
    // simple-recovery statement, if the dialect gives one. A failure of that second statement is
    // ignored; the temporary is closed either way, and the create's status is answered.
    Cbd temporal;
    int e = temporal.abre_conexion(texto, nullptr, false);
    if (e == 0) {
        e = temporal.ejecuta(("create database " + base).c_str(), nullptr, false, true);
        const std::string simple = Cdialecto(temporal.dialecto()).recuperacion_simple(base);
        if (e == 0 && !simple.empty())
            (void)temporal.ejecuta(simple.c_str(), nullptr, false, true);
    }
    temporal.cierra();
    return e;
}

int Cbd::asigna_conexion(std::shared_ptr<ado::Connection> conexion)
{
    if (!conexion)
        return error_mensaje("%s", LEN("No se existe BD"));
    // The current connection is closed first; if that close fails, its error is answered and the
    // new connection is not taken.
    if (const int e = Cbd::cierra())
        return e;
    try {
        // Marked as not owned, so cierra only drops the shared reference and never calls Close on
        // it.
        m_propia = false;
        m_conexion = std::move(conexion);
        lee_tipo();
        // State reset, edit flag and testigo exactly as after abre_conexion.
        m_estado = 0;
        pon_edicion(1);
        m_testigo = std::rand();
        return 0;
    } catch (...) {
        return error_fatal(FATAL_ASIGNA);
    }
}

int Cbd::abre_conexion(const char* texto, const char* proveedor, bool opcion)
{
    (void)opcion; // options of the OLE DB open: nothing here makes use of them
    std::string t = cortado_bd(texto, MAX_TEXTO_CONEXION);
    if (const int e = Cbd::cierra())
        return e;
    try {
        m_propia = true;
        if (!m_conexion)
            m_conexion = std::make_shared<ado::Connection>();
        // The provider is prefixed only when the text has no Provider key: "Data Source=x.db" with
        // proveedor "SQLITE" becomes "Provider=SQLITE;Data Source=x.db".
        if (proveedor && *proveedor && ado::clave_conexion(t, "Provider").empty())
            t = "Provider=" + std::string(proveedor) + ";" + t;
        // No driver asks for what the text lacks: there is no prompt to set.
        if (const int e = m_conexion->Open(t)) {
            // An SQLite format failure may end with the old-version error; a 0 from
            // formato_no_reconocido falls through to the generic report.
            if (es_formato_no_reconocido(t, *m_conexion))
                if (const int r = formato_no_reconocido(t))
                    return r;
            return informa_com(e, nullptr);
        }
        lee_tipo();
        m_estado = 0;
        pon_edicion(1);
        m_testigo = std::rand();
        return 0;
    } catch (...) {
        return error_fatal(FATAL_ABRE);
    }
}

int Cbd::cierra()
{
    // Record sets are released for every registered table before the connection goes, even when it
    // is not open.
    for (Cdeftabla* t : m_tablas)
        t->libera_consultas();
    try {
        // A failed close is reported; the connection is dropped and the close succeeds.
        if (abierta() && m_propia)
            if (const int e = m_conexion->Close())
                informa_com(e, nullptr);
    } catch (...) {
        return error_fatal(FATAL_CIERRA);
    }
    // Kind and dialect are cleared here because reinicia leaves them; reinicia then drops the
    // connection object.
    m_tipo = BD_NINGUNA;
    m_dialecto = 0;
    reinicia();
    m_entradas.numero(0);
    return 0;
}

// Properties

const char* Cbd::propiedad(const char* nombre)
{
    if (!m_conexion)
        return nullptr;
    try {
        std::string v;
        // A property the provider cannot give is reported with the name wrapped in braces and
        // answers null.
        if (const int e = m_conexion->Property(nombre ? nombre : "", v)) {
            informa_com(e, formatea("{ %s }", nombre ? nombre : ""));
            return nullptr;
        }
        return texto_temporal(v.c_str());
    } catch (...) {
        error_fatal(FATAL_PROPIEDAD);
        return nullptr;
    }
}

const char* Cbd::texto_conexion()
{
    if (!abierta())
        return nullptr;
    return texto_temporal(
        cortado_bd(m_conexion->ConnectionString().c_str(), MAX_TEXTO_CONEXION).c_str());
}

const char* Cbd::usuario_oracle()
{
    if (m_tipo != BD_ORACLE)
        return nullptr;
    // The user name comes back uppercased, as the schema owner; null when the property cannot be
    // read.
    const char* usuario = propiedad("User Name");
    if (!usuario)
        return nullptr;
    Cadena c(usuario);
    c.mayusculas();
    return texto_temporal_cadena(c);
}

const char* Cbd::archivo_jet()
{
    if (m_tipo != BD_JET)
        return nullptr;
    Cconexion c;
    // Both file path and description come from a Cconexion refilled from the live connection's
    // properties.
    c.lee_de(m_conexion.get(), 0);
    return texto_temporal(c.base.c_str());
}

const char* Cbd::descripcion()
{
    Cconexion c;
    c.lee_de(m_conexion.get(), 0);
    return c.descripcion();
}

const char* Cbd::informe_proveedor()
{
    if (!m_conexion)
        return nullptr;
    // A property the provider lacks reads as empty; each report line is appended only when at
    // least one of its values is non-empty.
    const auto lee = [this](const char* nombre) {
        std::string v;
        if (m_conexion->Property(nombre, v) != 0) // a property the provider lacks is skipped
            v.clear();
        return cortado_bd(v.c_str(), 255);
    };
    std::string t = formatea("Versión MDAC: %s  [ Connection Version: %s ]\n", version_mdac(),
                             ado::Connection::Version().c_str());
    const std::string nombre = lee("Provider Name");
    const std::string version = lee("Provider Version");
    const std::string amigable = lee("Provider Friendly Name");
    if (!nombre.empty() || !version.empty() || !amigable.empty())
        t += formatea("%s (%s %s)\n", amigable.c_str(), nombre.c_str(), version.c_str());
    const std::string oledb = lee("OLE DB Version");
    if (!oledb.empty())
        t += formatea("Versión OLE DB: %s\n", oledb.c_str());
    const std::string dbms = lee("DBMS Name");
    const std::string dbms_version = lee("DBMS Version");
    if (!dbms.empty() || !dbms_version.empty())
        t += formatea("DBMS: %s %s", dbms.c_str(), dbms_version.c_str());
    return t.empty() ? nullptr : texto_temporal(t.c_str());
}

// Registered tables

void Cbd::registra_tabla(Cdeftabla* tabla)
{
    // Null and an already registered pointer are ignored, so each table appears once, in
    // registration order.
    if (tabla && std::find(m_tablas.begin(), m_tablas.end(), tabla) == m_tablas.end())
        m_tablas.push_back(tabla);
}

void Cbd::quita_tabla(Cdeftabla* tabla)
{
    // Removes every occurrence; a pointer never registered leaves the list unchanged.
    m_tablas.erase(std::remove(m_tablas.begin(), m_tablas.end(), tabla), m_tablas.end());
}

Cdeftabla* Cbd::busca_tabla_registrada(const char* nombre) const
{
    if (!nombre || !*nombre)
        return nullptr;
    for (Cdeftabla* t : m_tablas)
        if (compara_texto(t->nombre_sql().c_str(), nombre, 1) == 0)
            return t;
    return nullptr;
}

const Cdefcampo* Cbd::busca_campo(const char* texto) const
{
    // The text is cut to 255 characters, trimmed of blanks, and split at its first dot: " t.c "
    // looks up table "t" and field "c".
    std::string t = cortado_bd(texto, 255);
    const size_t a = t.find_first_not_of(" \t\r\n");
    const size_t b = t.find_last_not_of(" \t\r\n");
    t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    const size_t punto = t.find('.');
    if (punto == std::string::npos)
        return nullptr;
    const Cdeftabla* tabla = busca_tabla_registrada(t.substr(0, punto).c_str());
    if (!tabla)
        return nullptr;
    const int i = tabla->indice_campo(t.substr(punto + 1).c_str());
    // indice_campo counts from 1, so 3 selects campos[2]; 0 or less means no such field.
    return i > 0 ? &tabla->campos[static_cast<size_t>(i - 1)] : nullptr;
}

// Statements and transactions

int Cbd::ejecuta(const char* sql, int32_t* cuenta, bool log, bool reescribe,
                 std::span<const ado::Valor> parametros)
{
    if (!abierta())
        return error_mensaje("%s", LEN("No hay base de datos abierta"));
    // Once the connection is known open, any failure below leaves the count at 0.
    if (cuenta)
        *cuenta = 0;
    const std::string copia = sql ? sql : ""; // the text may live in the scratch area
    const char* original = copia.c_str();
    if (log)
        imprime_salida("SQL>\t%s \t...", original);
    std::string texto;
    try {
        // Rewrites the statement for the open dialect; a refusal has already recorded its error,
        // and answers -1.
        if (Cdialecto(m_dialecto).reescribe(original, reescribe, texto) != 0) {
            if (log)
                imprime_salida("ERROR (0006): %s\n", ultimo_error);
            return -1;
        }
        int64_t filas = 0;
        if (const int e = m_conexion->Execute(texto, parametros, &filas)) {
            const int r = informa_com(e, texto.c_str());
            if (log)
                imprime_salida("ERROR (0006): %s\n", ultimo_error);
            return r;
        }
        // The row count is narrowed to 32 bits.
        if (cuenta)
            *cuenta = static_cast<int32_t>(filas);
        if (log)
            imprime_salida("\tOK\t%d cambios.\n", static_cast<int>(filas));
        return 0;
    } catch (...) {
        // The fatal report names the rewritten text when the rewrite got that far, else the
        // original.
        const char* corrido = texto.empty() ? original : texto.c_str();
        imprime_salida("FATAL en SQL (0006): %s\n", corrido);
        return error_fatal_texto(FATAL_EJECUTA, corrido);
    }
}

int Cbd::inicia_transaccion()
{
    // Without a connection object the transaction calls do nothing and answer 0.
    if (!m_conexion)
        return 0;
    try {
        if (const int e = m_conexion->BeginTrans())
            return informa_com(e, nullptr);
        return 0;
    } catch (...) {
        return error_fatal(FATAL_TRANSACCION);
    }
}

int Cbd::confirma_transaccion()
{
    if (!m_conexion)
        return 0;
    // informa_error answers 0 for a 0 result, so a successful commit or rollback reports nothing.
    return informa_error(m_conexion->CommitTrans(), nullptr);
}

int Cbd::deshace_transaccion()
{
    if (!m_conexion)
        return 0;
    return informa_error(m_conexion->RollbackTrans(), nullptr);
}

uint64_t Cbd::generacion_escritura() const
{
    const ado::Connection* c = m_conexion.get();
    // 0 when there is no connection object, it is closed, or no transaction is open.
    return c && c->IsOpen() && c->NivelTransaccion() > 0 ? c->Generacion() : 0;
}

// Reports

int Cbd::informa_error(int estado, const char* extra)
{
    if (!m_conexion)
        return 0;
    return informa_resultado(m_conexion->Errors(), estado, extra);
}

int Cbd::informa_com(int estado, const char* extra)
{
    // The static empty list stands in for the connection's error list when there is no connection
    // object.
    static const std::vector<ado::Error> ninguno;
    return informa_fallo(m_conexion ? m_conexion->Errors() : ninguno, estado, extra);
}

// Cbdgen

int Cbdgen::cierra()
{
    // A Cbdgen not marked open answers 0 without closing the base connection.
    if (!abierto)
        return 0;
    if (const int e = Cbd::cierra())
        return e;
    abierto = 0;
    archivo.clear();
    modo_exclusivo = 0;
    modo_edicion = 0;
    return 0;
}

bool es_sentencia_datos(const char* texto)
{
    if (!texto || !*texto)
        return false;
    // Compares only the first six letters ignoring case, so "Update t set x=1" and also
    // "selection" answer true.
    for (const char* p : {"select", "insert", "delete", "update"})
        if (compara_texto(texto, p, 1, 6) == 0)
            return true;
    return false;
}

const char* version_mdac()
{
    // There is no MDAC here: the version of the data-access layer stands in for it.
    return texto_temporal(ado::Connection::Version().c_str());
}
