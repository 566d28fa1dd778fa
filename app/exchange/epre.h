// EPRE price lists (dBase tables, one price item a record) converted into one FIEBDC-3 file
// for the FIEBDC-3 import. No Qt.
#pragma once

class Cdbf;
class Clistex;
class Cpresupuesto;

/// Reads an EPRE table (1252 path): the dBase reading with its bounds checks, and the
/// table accepted only when (size - header + 2) / record length equals the record count
/// kept in the header's signed 16-bit half. 0, or nonzero after recording the error
/// ("Archivo DBF corrupto" for a count that does not match).
[[nodiscard]] int abre_epre(const char* archivo, Cdbf& tabla);
/// The index of the field named `nombre`, compared without regard to case and blanks; -1.
int campo_epre(const Cdbf& tabla, const char* nombre);
/// Converts the tables (1252 paths, in order) into the FIEBDC-3 file `salida`. 0; 1 when the
/// user stopped it; another nonzero status after recording the error.
[[nodiscard]] int convierte_epre(const Clistex& archivos, const char* salida);
/// The import command without its file dialog: the files converted into "defecto.bc3" of
/// the temporary folder under the progress title "Importando EPRE", then imported into the open
/// project with the program's transfer modes. `log` (may be null) gets the import's log.
/// 0, or the status of the conversion or of the import (the error recorded).
[[nodiscard]] int importa_epre(Cpresupuesto& doc, const Clistex& archivos, Clistex* log);
