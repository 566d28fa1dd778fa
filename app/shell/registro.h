// The program's place in the desktop: the session-bus activation file, the launcher entry,
// the MIME types of its files and their default program; the update-check policy; the text
// of a forwarded script call. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Well-known name, object path and interface of the program on the session bus.
inline constexpr const char* NOMBRE_BUS = "org.cubrel.Cubrel";
inline constexpr const char* CAMINO_BUS = "/org/cubrel/Cubrel";
inline constexpr const char* INTERFAZ_BUS = "org.cubrel.Cubrel1";

/// The files that registration writes under the data home ($XDG_DATA_HOME or
/// ~/.local/share): the activation file, the launcher and the MIME package.
std::vector<std::string> archivos_registro();
/// Writes the three files for the program file `programa` (absolute path, UTF-8), then asks
/// the desktop to refresh its MIME database and take the program as the default for its
/// types (best effort: missing desktop tools are not an error). 0, or -1 with the error.
int registra_servidor(const std::string& programa);
/// Removes the three files (absent ones are no error). 0, or -1 with the error.
int elimina_servidor();
/// A program path as one quoted argument of a launcher's Exec line.
std::string argumento_exec(const std::string& ruta);

/// Whether the start-up check runs, for the policy ("manact" "actualiza": 1 every start, 2
/// once a day, 3 every 15 days, 4 every 30 days; other values check), the date of the last
/// check (yyyymmdd, 0 when none) and today. Without a recorded date every policy checks.
bool toca_comprobar(int32_t politica, int32_t dia_comprobado, int32_t hoy);
/// The updater's arguments for the operation (0 check, 1 download, 2 apply, other: no
/// operation text), the program file and the main frame's process id.
std::vector<std::string> argumentos_actualizador(int operacion, const std::string& programa,
                                                 int64_t proceso);

/// A forwarded call: script file, function and arguments.
struct Cllamada_guion {
    std::string archivo;
    std::string funcion;
    std::vector<std::string> argumentos;
};
/// Splits a forwarded call text: blank-separated elements, double-quoted elements holding
/// blanks (the quotes removed). False when there is no file or no function, or the function
/// is not a plain name (letters, digits, '_', '$', not starting with a digit).
bool analiza_llamada(const std::string& texto, Cllamada_guion& llamada);
/// The script file of a call resolved in the reports folder or the macros folder: a bare
/// name or a relative path inside them (".xjs" added when it has no extension). An absolute
/// path or one that leaves the folders is refused. The full path, or empty with the error.
std::string archivo_llamada(const std::string& archivo, const std::string& informes,
                            const std::string& macros);
