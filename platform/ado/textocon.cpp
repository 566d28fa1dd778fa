/*
 * Parses connection texts into key/value pairs with their offsets, and builds key lookup, password
 * masking and removal, and the choice of engine on top of them. lee_pares is the only parser. The
 * editing functions copy the untouched stretches between the recorded offsets and replace or drop
 * only the pairs they target, so the rest, spacing included, passes through as written.
 * analiza_conexion either passes a file or ODBC text on, or rebuilds an OLE DB provider text as an
 * ODBC text through agrega_odbc.
 */
#include "platform/ado/textocon.h"

#include <algorithm>
#include <vector>

#include "platform/ado/intern/texto.h"

namespace ado
{

namespace
{

using intern::empieza_sin_caso;
using intern::igual_sin_caso;
using intern::recorta;

// One pair as lee_pares found it. The offsets index the parsed text, so they only apply to that
// same text.
struct ParConexion {
    std::string clave;    // trimmed
    std::string valor;    // without quotes
    size_t inicio = 0;    // of the key
    size_t fin = 0;       // past the value and its ';'
    size_t valor_ini = 0; // the value as written, quotes included
    size_t valor_fin = 0;
};

// Separators and blanks before a key are skipped, and a piece with no '=' before its ';' is
// dropped without a pair. A value that starts with '"', '\'' or '{' runs to its closing mark, and
// a doubled mark counts as one literal character: "Pwd={a;b}}c}" gives a;b}c. Text between the
// closing mark and the next ';' is left out of the value but stays inside the pair. A quote that
// never closes takes the rest of the text.
std::vector<ParConexion> lee_pares(std::string_view t)
{
    std::vector<ParConexion> r;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && (t[i] == ';' || static_cast<unsigned char>(t[i]) <= ' '))
            ++i;
        if (i >= t.size())
            break;
        ParConexion p;
        p.inicio = i;
        const size_t igual = t.find('=', i);
        const size_t pc = t.find(';', i);
        if (igual == std::string_view::npos || (pc != std::string_view::npos && pc < igual)) {
            i = pc == std::string_view::npos ? t.size() : pc + 1; // a key without value
            continue;
        }
        p.clave.assign(recorta(t.substr(i, igual - i)));
        size_t v = igual + 1;
        while (v < t.size() && (t[v] == ' ' || t[v] == '\t'))
            ++v;
        p.valor_ini = v;
        if (v < t.size() && (t[v] == '"' || t[v] == '\'' || t[v] == '{')) {
            const char cierre = t[v] == '{' ? '}' : t[v];
            size_t k = v + 1;
            for (; k < t.size(); ++k) {
                if (t[k] == cierre) {
                    if (k + 1 < t.size() && t[k + 1] == cierre) { // doubled: literal
                        p.valor += cierre;
                        ++k;
                        continue;
                    }
                    break;
                }
                p.valor += t[k];
            }
            p.valor_fin = k < t.size() ? k + 1 : t.size();
            const size_t f = t.find(';', p.valor_fin);
            p.fin = f == std::string_view::npos ? t.size() : f + 1;
        } else {
            const size_t f = t.find(';', v);
            p.valor_fin = f == std::string_view::npos ? t.size() : f;
            p.valor.assign(recorta(t.substr(v, p.valor_fin - v)));
            p.fin = f == std::string_view::npos ? t.size() : f + 1;
        }
        i = p.fin;
        r.push_back(std::move(p));
    }
    return r;
}

bool es_clave_secreta(std::string_view clave)
{
    return igual_sin_caso(clave, "Password") || igual_sin_caso(clave, "Pwd") ||
           igual_sin_caso(clave, "Jet OLEDB:Database Password") ||
           igual_sin_caso(clave, "Jet OLEDB:New Database Password");
}

// A value as ODBC wants it: braces when it holds ';', braces or edge blanks.
std::string valor_odbc(std::string_view v)
{
    // Only a space counts as an edge blank. For example, a;b} becomes {a;b}}}, with the inner '}'
    // doubled the way lee_pares reads it.
    const bool llaves = v.find_first_of(";{}") != std::string_view::npos ||
                        (!v.empty() && (v.front() == ' ' || v.back() == ' '));
    if (!llaves)
        return std::string(v);
    std::string r = "{";
    for (char c : v) {
        r += c;
        if (c == '}')
            r += '}';
    }
    r += '}';
    return r;
}

void agrega_odbc(std::string& s, std::string_view clave, std::string_view valor)
{
    // An empty value writes nothing, so a key missing from the OLE DB text, or an empty driver
    // name, leaves no pair in the ODBC text.
    if (valor.empty())
        return;
    s += clave;
    s += '=';
    s += valor_odbc(valor);
    s += ';';
}

// ODBC text of an MSDASQL text: its "Extended Properties", or the text without the keys
// that belong to OLE DB.
std::string odbc_de_msdasql(std::string_view t)
{
    // A non-empty Extended Properties wins, and the other keys are then ignored.
    const std::string ext = clave_conexion(t, "Extended Properties");
    if (!ext.empty())
        return ext;
    std::string r;
    size_t desde = 0;
    // Dropped pairs are cut from inicio to fin, separators included, and the gaps between them are
    // copied: "Provider=MSDASQL.1;Persist Security Info=False;DSN=obra;" leaves "DSN=obra;".
    for (const ParConexion& p : lee_pares(t)) {
        if (igual_sin_caso(p.clave, "Provider") ||
            igual_sin_caso(p.clave, "Persist Security Info") || igual_sin_caso(p.clave, "Prompt")) {
            r.append(t.substr(desde, p.inicio - desde));
            desde = p.fin;
        }
    }
    r.append(t.substr(desde));
    return std::string(recorta(r));
}

} // namespace

std::string clave_conexion(std::string_view texto, std::string_view clave)
{
    // The key asked for is trimmed before the comparison. When a key repeats, the first pair wins.
    for (const ParConexion& p : lee_pares(texto))
        if (igual_sin_caso(p.clave, recorta(clave)))
            return p.valor;
    return {};
}

std::string oculta_clave(std::string_view texto)
{
    std::string r;
    size_t desde = 0;
    for (const ParConexion& p : lee_pares(texto)) {
        const bool secreta = es_clave_secreta(p.clave);
        const bool extendida = igual_sin_caso(p.clave, "Extended Properties");
        if (!secreta && !extendida)
            continue;
        r.append(texto.substr(desde, p.valor_ini - desde));
        if (secreta) {
            // Whatever follows a quoted value up to the pair's end is hidden with it.
            r += "****";
            // desde stops at the pair's ';' so the separator is kept. In "PWD={pa;ss}ss};UID=ana"
            // the stray "ss}" falls inside the hidden span.
            const size_t fin = p.fin > p.valor_fin && texto[p.fin - 1] == ';' ? p.fin - 1 : p.fin;
            desde = std::max(fin, p.valor_fin);
            continue;
        } else {
            // The inner text is masked by this same function, recursively. Only a '"' or '\''
            // around it is written back.
            const std::string_view bruto = texto.substr(p.valor_ini, p.valor_fin - p.valor_ini);
            const bool comillas = !bruto.empty() && (bruto[0] == '"' || bruto[0] == '\'');
            if (comillas)
                r += bruto[0];
            r += oculta_clave(p.valor);
            if (comillas)
                r += bruto[0];
        }
        desde = p.valor_fin;
    }
    r.append(texto.substr(desde));
    return r;
}

std::string quita_clave(std::string_view texto)
{
    std::string r;
    size_t desde = 0;
    for (const ParConexion& p : lee_pares(texto)) {
        if (!es_clave_secreta(p.clave))
            continue;
        // The whole pair goes with its ';': "Jet OLEDB:Database Password=zz;Data Source=b" becomes
        // "Data Source=b".
        r.append(texto.substr(desde, p.inicio - desde));
        desde = p.fin;
    }
    r.append(texto.substr(desde));
    return r;
}

int analiza_conexion(std::string_view texto, const Controladores& controladores,
                     DestinoConexion& destino, std::string& motivo)
{
    const std::string prov = clave_conexion(texto, "Provider");
    DestinoConexion d;
    // Jet, ACE, MSDASQL, SQLOLEDB, SQLNCLI and OraOLEDB match as prefixes, and SQLite only as the
    // whole name. A text with no Provider and none of DSN, FILEDSN and Driver also opens a file,
    // so "Data Source=b.qub" reaches SQLite.
    if (empieza_sin_caso(prov, "Microsoft.Jet.OLEDB") ||
        empieza_sin_caso(prov, "Microsoft.ACE.OLEDB") || igual_sin_caso(prov, "SQLite") ||
        (prov.empty() && clave_conexion(texto, "DSN").empty() &&
         clave_conexion(texto, "FILEDSN").empty() && clave_conexion(texto, "Driver").empty())) {
        d.motor = Motor::sqlite;
        d.archivo = clave_conexion(texto, "Data Source");
        if (d.archivo.empty()) {
            motivo = "Falta el archivo de la base de datos (Data Source)";
            return ERR_TEXTO_CONEXION;
        }
    } else if (prov.empty() || empieza_sin_caso(prov, "MSDASQL")) {
        d.motor = Motor::odbc;
        d.odbc = prov.empty() ? std::string(recorta(texto)) : odbc_de_msdasql(texto);
    } else if (empieza_sin_caso(prov, "SQLOLEDB") || empieza_sin_caso(prov, "SQLNCLI")) {
        d.motor = Motor::odbc;
        agrega_odbc(d.odbc, "Driver", controladores.sqlserver);
        agrega_odbc(d.odbc, "Server", clave_conexion(texto, "Data Source"));
        agrega_odbc(d.odbc, "Database", clave_conexion(texto, "Initial Catalog"));
        agrega_odbc(d.odbc, "UID", clave_conexion(texto, "User ID"));
        agrega_odbc(d.odbc, "PWD", clave_conexion(texto, "Password"));
        agrega_odbc(d.odbc, "Trusted_Connection", clave_conexion(texto, "Trusted_Connection"));
    } else if (empieza_sin_caso(prov, "OraOLEDB")) {
        d.motor = Motor::odbc;
        agrega_odbc(d.odbc, "Driver", controladores.oracle);
        agrega_odbc(d.odbc, "DBQ", clave_conexion(texto, "Data Source"));
        agrega_odbc(d.odbc, "UID", clave_conexion(texto, "User ID"));
        agrega_odbc(d.odbc, "PWD", clave_conexion(texto, "Password"));
    } else {
        motivo = "Proveedor no disponible: " + prov;
        return ERR_TEXTO_CONEXION;
    }
    // This catches, for example, an MSDASQL text that held only OLE DB keys.
    if (d.motor == Motor::odbc && d.odbc.empty()) {
        motivo = "Texto de conexión ODBC vacío";
        return ERR_TEXTO_CONEXION;
    }
    // destino is written only on success.
    destino = std::move(d);
    return 0;
}

} // namespace ado
