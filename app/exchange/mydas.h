// Mydas ASCII files converted into one FIEBDC-3 file for the FIEBDC-3 import. No Qt.
#pragma once

class Clistex;
class Cpresupuesto;

/// The file check: "No hay archivos" for none; "Algún archivo seleccionado es incorrecto"
/// when a name (without extension) does not end in "asci" or an extension differs from the
/// first three characters of the first file's. 0, or -1 after recording the message.
[[nodiscard]] int comprueba_mydas(const Clistex& archivos);
/// Converts the files (1252 paths, in order) into the FIEBDC-3 file `salida`. 0; nonzero after
/// recording the error when the check fails, a file cannot be opened or written, or the user
/// stops it.
[[nodiscard]] int convierte_mydas(const Clistex& archivos, const char* salida);
/// The import command without its file dialog: the files converted into "defecto.bc3" of
/// the temporary folder under the progress title "Importando Mydas", then imported into the open
/// project with the program's transfer modes. `log` (may be null) gets the import's log.
/// 0, or the status of the conversion or of the import (the error recorded).
[[nodiscard]] int importa_mydas(Cpresupuesto& doc, const Clistex& archivos, Clistex* log);
