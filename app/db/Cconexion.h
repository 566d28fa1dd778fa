// Connection description: the kind of a database and what locates it (server, database,
// user and password, or the whole ODBC text), with the connection texts and the display
// texts built from it. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

namespace ado
{
class Connection;
}

class Cconexion
{
public:
    Cconexion() = default;
    /// A database file (kind 1) with its user and password; each text cut at 255.
    Cconexion(const char* base, const char* usuario, const char* clave);

    /// The connection text of the kind (temporary text); null for a kind without one. A
    /// file path is made absolute against the program folder. The text carries the
    /// password: it is for opening, never for a log or a settings file.
    const char* texto_conexion() const;
    /// Fills the locating texts from a display text of kind `tipo` ("server - database"
    /// for SQL Server); the kind itself is left to the caller.
    void asigna_texto(int32_t tipo, const char* texto);
    /// Short display text (temporary); null for other kinds.
    const char* texto() const;
    /// Long display text: "server - database (DIALECT  <user>)" (temporary); never shows
    /// the password.
    const char* descripcion() const;
    /// Cleared, then filled from an open connection. With `tipo` 0 the kind is the one of
    /// the connection's provider (tipo_de_conexion). No password is ever read back.
    void lee_de(ado::Connection* conexion, int32_t tipo);

    int32_t tipo = 0;
    std::string servidor; // SQL Server or Oracle data source
    std::string base;     // the database file; SQL Server's initial catalog
    std::string usuario;
    std::string clave;
    std::string odbc; // kind 5: the whole ODBC connection text (at most 2047)
};

/// The kind of a database from the beginning of its provider's name (any case):
/// "MSJETOLEDB" and "SQLITE" give 1 (SQLite files stand in for Jet project files),
/// "SQLOLEDB" 2, "ORAOLEDB" 4, "MSDASQL" 5; an ODBC source whose server (`dbms`, the
/// "DBMS Name") is SQL Server or Oracle gives 2 or 4, since those servers are reached
/// through ODBC here; 0 for another provider. With `dialecto` (may be null) also the
/// dialect: SQLite for kind 1, PostgreSQL for an ODBC source served by PostgreSQL, else
/// the kind.
int32_t tipo_de_proveedor(const char* proveedor, const char* dbms, int* dialecto);
/// tipo_de_proveedor of an open connection; 0 for a closed one.
int32_t tipo_de_conexion(ado::Connection* conexion, int* dialecto);

/// The value of `clave` in a connection text ("k=v;"), ignoring case, up to the next ';'
/// or '"' (at most 255 characters; temporary text); "" when the key is absent or when no
/// ';' or '"' follows the value.
const char* valor_clave(const char* texto, const char* clave);
/// An ODBC text that starts "Provider=MSDASQL" shown as "%s %s (ODBC)" with its
/// Description and SERVER; any other text as it is.
const char* nombre_odbc(const char* texto);
