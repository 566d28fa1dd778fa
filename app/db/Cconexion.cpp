/*
 * Builds, parses and describes connection settings for four database kinds (Jet file, SQL Server,
 * Oracle, ODBC), and classifies an open connection by its provider name. A Cconexion keeps base,
 * server, user, password and an ODBC text: texto_conexion turns them into a provider connection
 * text, asigna_texto fills them from the short text a user edits, texto and descripcion build
 * display texts, and lee_de refills them from an open connection's properties. Each setting is cut
 * to 255 characters, and the ODBC text to 2047. Answers come from formatea or texto_temporal.
 */
#include "app/db/Cconexion.h"

#include <cstring>
#include <string_view>

#include "app/db/dialsql.h"
#include "framework/core/busca.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/mem.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "platform/ado/Connection.h"

namespace
{

constexpr size_t MAX_TEXTO = 255;
constexpr size_t MAX_ODBC = 2047;

std::string cortado(const char* t, size_t max = MAX_TEXTO)
{
    std::string r(t ? t : "");
    if (r.size() > max)
        r.resize(max);
    return r;
}

bool empieza_sin_caso_con(const std::string& texto, const char* prefijo)
{
    return compara_texto(texto.c_str(), prefijo, 1, static_cast<int>(std::strlen(prefijo))) == 0;
}

std::string propiedad_de(ado::Connection* c, const char* nombre, size_t max = MAX_TEXTO)
{
    std::string v;
    if (c->Property(nombre, v) != 0)
        return {};
    if (v.size() > max)
        v.resize(max);
    return v;
}

// nombre_odbc of a kept ODBC text as a temporary text: nombre_odbc hands an ordinary text
// back as it is, which would be the caller's member, gone with a temporary description.
const char* nombre_odbc_temporal(const std::string& odbc)
{
    const char* n = nombre_odbc(odbc.c_str());
    return n == odbc.c_str() ? texto_temporal(n) : n;
}

} // namespace

// Starts as the Jet kind; each text is cut to 255 characters, and null becomes empty.
Cconexion::Cconexion(const char* base_, const char* usuario_, const char* clave_)
    : tipo(BD_JET), base(cortado(base_)), usuario(cortado(usuario_)), clave(cortado(clave_))
{
}

const char* Cconexion::texto_conexion() const
{
    switch (tipo) {
    case BD_JET:
        // The Jet file path is made absolute against the public folder; user and password go into
        // the text as stored.
        return formatea("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;User Id=%s;Password=%s;",
                        camino_absoluto(carpeta_publica(), base.c_str(), nullptr), usuario.c_str(),
                        clave.c_str());
    case BD_SQLSERVER:
        // With a user or a password the text logs in with them; with neither it asks for
        // integrated Windows security.
        if (!usuario.empty() || !clave.empty())
            return formatea(
                "Provider=SQLOLEDB;Data Source=%s;Initial Catalog=%s;User ID=%s;Password=%s;",
                servidor.c_str(), base.c_str(), usuario.c_str(), clave.c_str());
        return formatea(
            "Provider=SQLOLEDB;Data Source=%s;Initial Catalog=%s;Trusted_Connection=yes;",
            servidor.c_str(), base.c_str());
    case BD_ORACLE:
        return formatea("Provider=OraOLEDB.Oracle;Persist Security Info=True;User ID=\"%s\";Data "
                        "Source=\"%s\";Password=%s;",
                        usuario.c_str(), servidor.c_str(), clave.c_str());
    case BD_ODBC:
        // The kept ODBC text is handed out as a temporary copy.
        return texto_temporal(odbc.c_str());
    default:
        return nullptr;
    }
}

void Cconexion::asigna_texto(int32_t tipo_, const char* texto_)
{
    const std::string t = texto_ ? texto_ : "";
    switch (tipo_) {
    case BD_JET:
        base = cortado(t.c_str());
        break;
    case BD_SQLSERVER: {
        // The SQL Server short form is "server - base", split at the first '-' with both sides
        // trimmed: "srv - b" gives servidor "srv" and base "b"; without a dash the whole text is
        // the server and base is empty.
        const size_t guion = t.find('-');
        servidor = cortado(recortado(std::string_view(t).substr(0, guion)).c_str());
        base = guion == std::string::npos
                   ? std::string()
                   : cortado(recortado(std::string_view(t).substr(guion + 1)).c_str());
        break;
    }
    case BD_ORACLE:
        servidor = cortado(t.c_str());
        break;
    case BD_ODBC:
        odbc = cortado(t.c_str(), MAX_ODBC);
        break;
    default:
        break;
    }
}

const char* Cconexion::texto() const
{
    switch (tipo) {
    case BD_JET:
        return texto_temporal(base.c_str());
    case BD_SQLSERVER:
        return formatea("%s - %s", servidor.c_str(), base.c_str());
    case BD_ORACLE:
        return texto_temporal(servidor.c_str());
    case BD_ODBC:
        return nombre_odbc_temporal(odbc);
    default:
        return nullptr;
    }
}

const char* Cconexion::descripcion() const
{
    switch (tipo) {
    case BD_JET:
    case BD_SQLSERVER:
    case BD_ORACLE: {
        const bool con_usuario = !usuario.empty();
        // With servidor "s", base "b" and user "u" this gives "s - b (<dialect name>  <u>)"; an
        // empty server drops the " - ", and an empty user drops the angle part.
        return formatea("%s%s%s (%s%s%s%s)%s", servidor.c_str(), servidor.empty() ? "" : " - ",
                        base.c_str(), nombre_dialecto(dialecto_de_tipo(tipo)),
                        con_usuario ? "  <" : "", usuario.c_str(), con_usuario ? ">" : "", "");
    }
    case BD_ODBC:
        return nombre_odbc_temporal(odbc);
    default:
        return nullptr;
    }
}

void Cconexion::lee_de(ado::Connection* conexion, int32_t tipo_)
{
    *this = Cconexion();
    if (!conexion || !conexion->IsOpen())
        return;
    // A tipo_ of 0 asks for detection from the provider name.
    tipo = tipo_ ? tipo_ : tipo_de_conexion(conexion, nullptr);
    if (!tipo)
        return;
    // Properties a provider lacks read as empty. "Password" is never handed out.
    servidor = propiedad_de(conexion, "Server Name");
    base = propiedad_de(conexion, "Current Catalog");
    usuario = propiedad_de(conexion, "User Id");
    switch (tipo) {
    case BD_JET:
        base = propiedad_de(conexion, "Data Source");
        break;
    case BD_SQLSERVER:
        servidor = propiedad_de(conexion, "Data Source");
        break;
    case BD_ORACLE:
        usuario = propiedad_de(conexion, "User Name");
        break;
    case BD_ODBC: {
        std::string t = conexion->ConnectionString(); // without its password
        if (t.size() > MAX_ODBC)
            t.resize(MAX_ODBC);
        odbc = std::move(t);
        break;
    }
    default:
        break;
    }
}

int32_t tipo_de_proveedor(const char* proveedor_, const char* dbms_, int* dialecto)
{
    const std::string proveedor = proveedor_ ? proveedor_ : "";
    const std::string dbms = dbms_ ? dbms_ : "";
    int32_t tipo = BD_NINGUNA;
    // The provider prefix, compared ignoring case, picks the kind; SQLite providers are counted as
    // the Jet kind, and an unknown provider stays BD_NINGUNA.
    if (empieza_sin_caso_con(proveedor, "MSJETOLEDB") || empieza_sin_caso_con(proveedor, "SQLITE"))
        tipo = BD_JET;
    else if (empieza_sin_caso_con(proveedor, "SQLOLEDB"))
        tipo = BD_SQLSERVER;
    else if (empieza_sin_caso_con(proveedor, "ORAOLEDB"))
        tipo = BD_ORACLE;
    else if (empieza_sin_caso_con(proveedor, "MSDASQL"))
        tipo = BD_ODBC;
    int d = dialecto_de_tipo(tipo);
    // Under ODBC, the DBMS name refines the answer: SQL Server and Oracle take both kind and
    // dialect, while PostgreSQL keeps the ODBC kind with the PostgreSQL dialect.
    if (tipo == BD_ODBC) {
        if (empieza_sin_caso_con(dbms, "Microsoft SQL Server"))
            d = tipo = BD_SQLSERVER;
        else if (empieza_sin_caso_con(dbms, "Oracle"))
            d = tipo = BD_ORACLE;
        else if (empieza_sin_caso_con(dbms, "PostgreSQL"))
            d = DIALECTO_POSTGRESQL;
    }
    if (dialecto)
        *dialecto = d;
    return tipo;
}

int32_t tipo_de_conexion(ado::Connection* conexion, int* dialecto)
{
    if (dialecto)
        *dialecto = 0;
    if (!conexion || !conexion->IsOpen())
        return BD_NINGUNA;
    const std::string proveedor = propiedad_de(conexion, "Provider Name");
    // The DBMS name is read only for an ODBC provider, the one case tipo_de_proveedor uses it.
    const std::string dbms =
        empieza_sin_caso_con(proveedor, "MSDASQL") ? propiedad_de(conexion, "DBMS Name") : "";
    return tipo_de_proveedor(proveedor.c_str(), dbms.c_str(), dialecto);
}

const char* valor_clave(const char* texto, const char* clave)
{
    if (!texto || !clave || !*clave)
        return texto_temporal("");
    const std::string buscada = std::string(clave) + "=";
    // Searches for "key=" and reads the value up to the next ';' or '"'.
    const char* p = busca_texto(texto, buscada.c_str(), 1);
    if (!p)
        return texto_temporal("");
    const char* v = p + buscada.size();
    size_t n = 0;
    while (v[n] && v[n] != ';' && v[n] != '"')
        ++n;
    // "SERVER=s;" gives "s", but "SERVER=s" alone at the end of the text gives "".
    if (!v[n]) // a value that ends the text is not taken
        return texto_temporal("");
    return texto_temporal(cortado(std::string(v, n).c_str()).c_str());
}

const char* nombre_odbc(const char* texto)
{
    // Any text that is not an MSDASQL text comes back as the same pointer, which
    // nombre_odbc_temporal checks for.
    if (!texto || compara_texto(texto, "Provider=MSDASQL", 1, 16) != 0)
        return texto;
    const std::string descripcion = valor_clave(texto, "Description");
    const std::string servidor = valor_clave(texto, "SERVER");
    // Gives "<Description> <SERVER> (ODBC)", with missing keys left empty.
    return formatea("%s %s (ODBC)", descripcion.c_str(), servidor.c_str());
}
