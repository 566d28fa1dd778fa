// Connection texts ("Provider=...;Data Source=...;"): reading keys, hiding passwords, and
// choosing the engine and its target from the providers that the database layer writes.
// Texts are 1252. No Qt.
#pragma once
#include <string>
#include <string_view>

#include "platform/ado/adotipos.h"

namespace ado
{

/// The value of a key of a connection text ("key=value;" pairs; keys without regard to
/// case; a value may be quoted with '"' or, as ODBC does, with '{' '}'). The quotes are
/// removed. Empty when the key is absent.
std::string clave_conexion(std::string_view texto, std::string_view clave);

/// The text with the value of every password key ("Password", "Pwd" and Jet's
/// "Jet OLEDB:Database Password", also inside "Extended Properties") replaced by "****".
/// For logs and settings: a connection text is never written anywhere with its password.
std::string oculta_clave(std::string_view texto);

/// The text without its password keys, as ADO hands out a connection text once open.
std::string quita_clave(std::string_view texto);

/// ODBC drivers that stand in for the OLE DB providers of server databases.
struct Controladores {
    std::string sqlserver = "FreeTDS"; // for "Provider=SQLOLEDB" texts
    std::string oracle = "Oracle";     // for "Provider=OraOLEDB.Oracle" texts
};

/// Where a connection text leads.
struct DestinoConexion {
    Motor motor = Motor::ninguno;
    std::string archivo; // SQLite: the database file (1252), ":memory:" for a memory one
    std::string odbc;    // ODBC: the connection string handed to the driver manager
};

inline constexpr int ERR_TEXTO_CONEXION = ERR_ARGUMENTO; // see analiza_conexion

/// Reads a connection text: Jet and "Provider=SQLite" texts (or a text with only a
/// "Data Source") open an SQLite file; "MSDASQL", "SQLOLEDB" and "OraOLEDB" texts, and
/// texts with "DSN", "FILEDSN" or "Driver", go to ODBC. 0 with `destino` filled, or
/// ERR_TEXTO_CONEXION with the reason in `motivo` (1252).
[[nodiscard]] int analiza_conexion(std::string_view texto, const Controladores& controladores,
                                   DestinoConexion& destino, std::string& motivo);

} // namespace ado
