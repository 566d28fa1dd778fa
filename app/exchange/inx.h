// INX, this system's own exchange of project records table by table: each row written with
// an exchange key in place of its ide and every reference as the key of the row it names, so
// that another project finds or creates what they refer to. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cbasedatos;
class Clistex;
class Ctabla;
class Ctraslada;

/// Version written in the header record.
inline constexpr const char* VERSION_INX = "19990917";

/// The exchange key of a row of `tabla`, by its table kind. 0, or -1 after recording the
/// error (a relation row whose referenced row has no key: "Registro NN sin registro 1 (%d)").
[[nodiscard]] int clave_inx(Ctabla& tabla, int32_t ide, std::string& clave);
/// The ide of the row with that key: found (modo 0), created when missing (above 0; 2 always
/// creates relation rows). `calificador` (may be null or empty): "field[.code]", a lookup of
/// the key text in that field. `modos` (may be null) allows duplicate relations. 0 after
/// recording the error.
int32_t resuelve_inx(Ctabla& tabla, const std::string& clave, int modo, const char* calificador,
                     const Ctraslada* modos);

/// Writes every table of the project (but "baseli") to the INX file `ruta` (1252), under the
/// progress title "Exportando INX". 0, or the status of the first failing query or write.
[[nodiscard]] int exporta_inx(Cbasedatos& doc, const char* ruta);
/// Reads one INX file into the project: a bad record adds a message with its line number to
/// `mensajes` and the import goes on. `modos` (may be null: create missing rows) gives `mcre`.
/// 0, or nonzero after recording the error (the file cannot be read, a wrong header).
[[nodiscard]] int importa_archivo_inx(Cbasedatos& doc, const char* ruta, const Ctraslada* modos,
                                      Clistex& mensajes);
/// Imports the files in order under "Importando INX": "Importando: %s" before each file,
/// "ERROR: %s" for a file that fails, then "Importados %d registros de la tabla %s %s" for
/// every table whose row count changed. 0, or the status of the first file that failed.
[[nodiscard]] int importa_inx(Cbasedatos& doc, const Clistex& archivos, const Ctraslada* modos,
                              Clistex& mensajes);
