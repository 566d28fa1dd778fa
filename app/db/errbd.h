// Reports of the database layer: the texts recorded as the last error when a call of the
// data-access layer fails ("[COM Error]", "[ADO Error]", "[ADO]"), the names of ADO's
// error values, and the numbered fatal codes ("Error fatal (0041)"). Each report returns
// the status of error_mensaje (-1), also while errors are silenced. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <vector>

namespace ado
{
struct Error;
}

// Fatal codes of the database layer: the operation whose failure, other than a failure
// reported by the data-access layer, is being recorded.
inline constexpr const char* FATAL_TRANSACCION = "(0004)";      // begin a transaction
inline constexpr const char* FATAL_PROPIEDAD = "(0005)";        // read a connection property
inline constexpr const char* FATAL_SQL_LOG = "(0006)";          // SQL log lines only
inline constexpr const char* FATAL_EJECUTA = "(0007)";          // run a statement
inline constexpr const char* FATAL_CREA_ARCHIVO = "(0009)";     // create a database file
inline constexpr const char* FATAL_ABRE = "(0010)";             // open from a connection text
inline constexpr const char* FATAL_ASIGNA = "(0011)";           // attach a connection
inline constexpr const char* FATAL_CREA_TABLAS = "(0012)";      // create the missing tables
inline constexpr const char* FATAL_CIERRA = "(0014)";           // close a connection
inline constexpr const char* FATAL_COPIA_ANTERIOR = "(0016)";   // copy rows of an older file
inline constexpr const char* FATAL_REPARA_COLUMNA = "(0016b)";  // rewrite a column in repair
inline constexpr const char* FATAL_ACTUALIZA = "(0020)";        // write a pending record
inline constexpr const char* FATAL_CLASE_N = "(0025)";          // column kind by index
inline constexpr const char* FATAL_CLASE = "(0026)";            // column kind by name
inline constexpr const char* FATAL_NOMBRE_COLUMNA = "(0027)";   // column name by index
inline constexpr const char* FATAL_TABLA_BASE = "(0028)";       // base table of a record set
inline constexpr const char* FATAL_INDICE = "(0029)";           // set the index
inline constexpr const char* FATAL_NULO_LARGO = "(0033)";       // NULL into a long column
inline constexpr const char* FATAL_NULO_LARGO_COM = "(0033.0)"; // the same, reported
inline constexpr const char* FATAL_ANEXA_LARGO = "(0034)";      // append a long value
inline constexpr const char* FATAL_VALOR = "(0037)";            // column value by name
inline constexpr const char* FATAL_VALOR_N = "(0038)";          // column value by index
inline constexpr const char* FATAL_TAMANO = "(0039)";           // actual size of a value
inline constexpr const char* FATAL_GRABA = "(0041)";            // write a column value
inline constexpr const char* FATAL_GRABA_COM = "(0041.0)";      // the same, reported
inline constexpr const char* FATAL_ABRE_FUENTE = "(0048)";      // open a record set
inline constexpr const char* FATAL_ESQUEMA = "(0048a)";         // open a schema rowset
inline constexpr const char* FATAL_ABRE_TABLA = "(0048c)";      // open a table directly
inline constexpr const char* FATAL_ESTADO = "(0049)";           // state of a record set
inline constexpr const char* FATAL_ESPERA = "(0051)";           // state while waiting
inline constexpr const char* FATAL_CIERRA_CONSULTA = "(0052)";  // close a record set
inline constexpr const char* FATAL_COMPACTA = "(0303)";         // compact a database file
inline constexpr const char* FATAL_BUSCA_ENTERO = "(1030)";     // seek one integer
inline constexpr const char* FATAL_BUSCA = "(1031)";            // seek any other key

/// ADO's name of an error value without its prefix "ad" ("ErrItemNotFound" for 3265), for
/// the low 16 bits of an HRESULT; null when ADO has no such value.
const char* nombre_error_ado(uint32_t codigo);

/// "[ADO]\n%08lx\n%s (%d)" with the HRESULT, the ADO name of its low 16 bits (or
/// "(Error Desconocido)") and those bits; "\n\n%s" with `extra` when not empty.
int informa_error_ado(const char* extra, uint32_t hresult);
/// "[ADO Error]\n%08lx\n%s\n%s" with the error's number, source and description, then
/// "\n\n%s" with `extra` when not empty.
int informa_error_ado_conexion(const ado::Error& error, const char* extra);
/// "[COM Error]\n%08lx\n%s\n%s\n%s": the failure the data-access layer raised, as its
/// number, the text of that number, its source and its description, then "\n\n%s" with
/// `extra` (the SQL text, a table or column name, a key in braces) when not empty.
int informa_error_com(const char* extra, const ado::Error& error);

/// Report of a failed result `estado` from a connection's error list: its last entry
/// ("[ADO Error]"), or "[ADO]" when the list is empty. 0 when `estado` is 0.
int informa_resultado(const std::vector<ado::Error>& errores, int estado, const char* extra);
/// Report of a failure raised by the data-access layer ("[COM Error]") from the first entry
/// of the list, or from `estado` alone when the list is empty. Returns -1.
int informa_fallo(const std::vector<ado::Error>& errores, int estado, const char* extra);

/// "Error fatal" translated and the code ("%s %s").
int error_fatal(const char* codigo);
/// The same followed by a blank line and a text ("%s %s\n\n%s").
int error_fatal_texto(const char* codigo, const char* texto);
/// The failure of a whole table's rows (FATAL_COPIA_ANTERIOR, FATAL_REPARA_COLUMNA):
/// "%s: Fatal %s " with the table name and the code.
int error_fatal_tabla(const char* codigo, const char* tabla);
