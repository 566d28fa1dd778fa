// The FIEBDC-3 imports of a document window: files chosen in the import dialog, a BCZ
// archive, the clipboard's text, or a file dropped or opened, imported into the window's
// project with the program's transfer modes; the window refreshed and the import
// information shown. Window framework (Qt Widgets).
#pragma once
#include <cstdint>

class Clistex;
class Ctraslada;
class venDOC;

/// Imports `archivos` (1252 paths) into the project of `ventana` with `opciones` (null: the
/// defaults): into phases numbered by the files' trailing digits with `por_fases`; under
/// `concepto_nivel` with `nivel_actual`. The window is refreshed; a failure is shown in its
/// error dialog; else the log's summary and the import information are presented. The
/// import's status.
int importa_archivos(venDOC& ventana, const Clistex& archivos, Ctraslada* opciones, bool por_fases,
                     bool nivel_actual, int32_t concepto_nivel);
/// importa_archivos for one file.
int importa_archivo_bc3(venDOC& ventana, const char* archivo, Ctraslada* opciones,
                        bool nivel_actual, int32_t concepto_nivel);
/// The import commands: with `portapapeles` the clipboard's text (through a temporary file,
/// deleted afterwards); with `bcz` the BCZ archives chosen; with `abre` one file handed to
/// the window's file opening; else the FIEBDC-3 files chosen. Imported with the program's
/// transfer modes. 0; 1 when cancelled; else the failure (shown).
int dialogo_importa_bc3(venDOC& ventana, bool nivel_actual, int32_t concepto_nivel,
                        bool portapapeles, bool bcz, bool abre);
