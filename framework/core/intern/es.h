// Whole-file reading and writing with plain std I/O for the core's own files (language
// files, pick lists) until the file layer serves them. Paths are 1252 texts mapped by
// ruta_nativa (rutanat.h). Failures are recorded as the last error.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace es
{

/// The file whole into `datos`. 0, or -1 after recording "Al abrir archivo (<path>)".
[[nodiscard]] int lee(const char* camino, std::string& datos);
/// Writes the file whole through a temporary file renamed over it, so that a failure never
/// leaves it half written. With `exclusivo`, an existing file is refused. 0, or -1 after
/// recording "Al crear archivo (<path>)".
[[nodiscard]] int graba(const char* camino, std::string_view datos, bool exclusivo = false);
bool existe(const char* camino);
/// Removes a file; missing is fine.
void borra(const char* camino);

/// Folder of a path ("" when it has none), without the trailing separator.
std::string carpeta(const char* camino);
/// File name without folder and extension.
std::string nombre(const char* camino);
/// Folder and name joined with "/".
std::string une(std::string_view carpeta, std::string_view nombre);
/// Files of a folder whose names end in `extension` (".cpp"; case ignored), as paths, in
/// name order. 0, or -1 after recording the error.
[[nodiscard]] int lista(const char* carpeta, const char* extension,
                        std::vector<std::string>& archivos);

} // namespace es
