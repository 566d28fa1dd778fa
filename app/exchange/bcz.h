// BCZ archives (a zip holding one FIEBDC-3 file and the files it names) and the files that
// FIEBDC-3 records name beside their file. Names that would leave their folder are refused.
// No Qt.
#pragma once
#include <string>

class Clistex;

/// Extracts every item of a BCZ archive into `carpeta` (made when missing) and answers in
/// `bc3` the path of its FIEBDC-3 file: the item named as the archive with the extension
/// "bc3", else the only item with the extension "bc3" or "bdc" (ignoring case). Items whose
/// names are absolute, hold a drive or ".." are not extracted; a line for each goes to
/// `rechazados` (may be null). 0; -1 after recording the error (not an archive or a damaged
/// one, items that would take over 1 GiB or expand over 200 times, an item that cannot be
/// extracted, no FIEBDC-3 file), `bc3` untouched.
[[nodiscard]] int extrae_bcz(const char* archivo, const char* carpeta, std::string& bc3,
                             Clistex* rechazados = nullptr);

/// The path of a file that a record names (the files of "~L" and "~G") relative to the folder
/// of the FIEBDC-3 file `bc3`: "\" taken as "/". 0 with the path in `ruta`; -1 after
/// recording "Nombre de archivo no permitido" for an empty, absolute, drive-prefixed or ".."
/// name, `ruta` untouched.
[[nodiscard]] int ruta_adjunta(const char* bc3, const char* nombre, std::string& ruta);
