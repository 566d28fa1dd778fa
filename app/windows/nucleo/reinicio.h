// Starting the launcher that restarts the program: "bin/kvstart" of the program folder,
// given the real program path as its one argument, started without a shell. No Qt.
#pragma once
#include <string>
#include <vector>

/// The real path of the running program (from /proc/self/exe), empty when unknown.
std::string ruta_programa();
/// The launcher's path: "bin/kvstart" under the folder of `programa`.
std::string ruta_lanzador(const std::string& programa);
/// The argument vector the launcher is started with: launcher path, program path.
std::vector<std::string> argumentos_lanzador(const std::string& lanzador,
                                             const std::string& programa);
/// Starts the launcher detached (posix_spawn, no shell). 0 once it runs; otherwise the
/// error "No se ha podido ejecutar el programa de reinicio" with the cause, recorded.
[[nodiscard]] int lanza_reinicio(const std::string& lanzador, const std::string& programa);
