// Maintenance of a project database as a file: compaction into a temporary file that
// replaces the database only once it is complete, the structure check with its log, and
// the repair of every project of a folder. The window shows the results; nothing here
// needs a display. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cdocumento;
struct Capertura;

/// The temporary name of a compaction: the path with its last ".qub" (any case) replaced
/// by "_tmp<segundos>.qub"; empty when the path holds no ".qub".
std::string nombre_compactacion(const char* archivo, int64_t segundos);

/// Compacts the SQLite file `archivo` into `temporal` (VACUUM INTO; the file must not
/// exist) and renames it over `archivo`. On any failure `archivo` is untouched and
/// `temporal` removed. 0 or the error.
[[nodiscard]] int compacta_sqlite(const char* archivo, const char* temporal);

/// What a compaction measured.
struct Ccompactacion {
    int64_t antes = 0;   // bytes before
    int64_t despues = 0; // bytes after
    std::string tiempo;  // elapsed, "mm:ss.mmm"
};

/// Compacts the project open in `doc`: with `pregunta` the person confirms first ("Confirmación";
/// declined answers 0 and does nothing) and sees the sizes ("Compactación correcta").
/// The project is closed, compacted and reopened in its former modes, also after a failed
/// compaction. `segundos` names the temporary file (the current time when negative). With
/// `ventana` the window closes and reopens its project itself. 0 or the error.
[[nodiscard]] int compacta_proyecto(Cdocumento& doc, bool pregunta, Ccompactacion* medida = nullptr,
                                    int64_t segundos = -1, const Capertura* ventana = nullptr);

/// KB of a size in bytes (remainder dropped) with "." between thousands.
std::string kb_miles(int64_t bytes);

/// The result of a structure check.
struct Cchequeo {
    std::string log;    // path of the log written
    int lineas = 0;     // lines of the log
    std::string texto;  // the text shown to the person
    bool abre = false;  // the log is long: the dialog offers "Abre"
};

/// The text shown after a check of `relativa` that took `segundos` and wrote `lineas`
/// lines (`contenido`) to the log `log`; `abre` tells whether "Abre" is offered.
std::string texto_chequeo(int64_t segundos, const char* relativa, int lineas,
                          const std::string& contenido, const char* log, bool& abre);

/// Checks the structure of the project open in `doc`, every problem found and repaired
/// written as a line of "chequea.log" ("chequea1.log" when the first cannot be opened) of
/// the temporary folder. 0 with the result, or the error (of the log or of the check).
[[nodiscard]] int chequea_proyecto(Cdocumento& doc, Cchequeo& resultado);

/// The project files (extension "qub", any case) of a folder, full paths, sorted.
std::vector<std::string> archivos_proyecto(const char* carpeta);

/// Opens, checks and repairs each file with a fresh project object; every file adds its
/// "Reparando: <path>" line and a result line to `informe` ("\tReparado", the error, or
/// "\tINTERRUPCIÓN" when the person stopped it, which ends the work). 0; -2 when stopped.
int repara_archivos(const std::vector<std::string>& archivos, std::vector<std::string>& informe);
