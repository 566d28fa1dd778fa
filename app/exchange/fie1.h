// FIE-1 files (one per kind of record, told by the name's prefix) converted into one
// FIEBDC-3 file for the FIEBDC-3 import. No Qt.
#pragma once

class Clistex;
class Cpresupuesto;

/// The file check: "No hay archivos" for none; "Algún archivo seleccionado es incorrecto"
/// when a name lacks one of the prefixes "mdo", "maq", "mat", "aux", "des", "cap" or does not
/// end with the dot and the first three characters of the first file's extension (case
/// ignored). 0, or -1 after recording the message.
[[nodiscard]] int comprueba_fie1(const Clistex& archivos);
/// Converts the files (1252 paths, in order) into the FIEBDC-3 file `salida`. 0 (also when an
/// empty chapter file ends it early); nonzero after recording the error.
[[nodiscard]] int convierte_fie1(const Clistex& archivos, const char* salida);
/// The import command without its file dialog: the files converted into "defecto.bc3" of
/// the temporary folder under the progress title "Importando FIE-1", then imported into the open
/// project with the program's transfer modes. `log` (may be null) gets the import's log.
/// 0, or the status of the conversion or of the import (the error recorded).
[[nodiscard]] int importa_fie1(Cpresupuesto& doc, const Clistex& archivos, Clistex* log);
