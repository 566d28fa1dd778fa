// Starting other programs from the files and system services: an argument vector, never a
// shell, the PATH searched for a bare name. Texts are 1252. No Qt.
#pragma once
#include <string>
#include <vector>

namespace proceso
{
/// Starts the program argv[0] with the rest as its arguments and does not wait (the child is
/// reaped in the background). 0, or the spawn error after recording "<program>: <error>".
int lanza(const std::vector<std::string>& argv);
/// Runs the program and waits: 0 with its standard output (UTF-8 as written) in `salida`;
/// nonzero when it cannot start or ends with a nonzero status (nothing recorded).
int ejecuta(const std::vector<std::string>& argv, std::string& salida);
/// The full path (native, UTF-8) of a program named (UTF-8) without folder, searched in the
/// PATH; a name with a folder comes back as it is; "" when absent.
std::string en_path(const std::string& programa);
} // namespace proceso
