// The import of one FIEBDC-3 file (".bc3", or a ".bcz" archive) into a new project of its
// own, as the program's import mode and `cubrel-tool import` run it: the project created,
// the file imported, the log written, the import information as text. An existing project
// of the target name is only replaced once the import has succeeded. No Qt.
#pragma once
#include <cstdint>
#include <string>

#include "app/exchange/importa.h"

/// How the import runs.
struct Copciones_importacion {
    std::string proyecto;   // target project (UTF-8); empty: the file's path with "qub"
    std::string log;        // log file (UTF-8); empty: no log file
    bool reemplaza = false; // replace an existing target (else "Existe el archivo")
    bool modos_programa =
        false;           // start from the program's transfer modes "actual", not the defaults
    int32_t letra_d = 1; // decompositions: 1 all, 2 only those of folders
    int32_t letra_m = 1; // measurements: 1 broken down, 2 totals only, 3 none
    // The importer; tests put a fake in its place to reach every path on purpose.
    decltype(&importa_bc3) importador = &importa_bc3;
};

/// Imports `archivo` (UTF-8 path) into a new project. `informe` receives the summary of
/// the log and the import information (UTF-8) when the import succeeds; `proyecto` the path of the
/// project made. The log file is written whenever the importer ran. 0, or nonzero after recording
/// the error: then no new project is left behind and a replaced one is back in its place.
[[nodiscard]] int importa_archivo_nuevo(const std::string& archivo,
                                        const Copciones_importacion& opciones, std::string& informe,
                                        std::string* proyecto = nullptr);

/// The path with its extension replaced by `extension` (with its dot).
std::string ruta_cambia_extension(const std::string& ruta, const char* extension);
