// The FIEBDC-3 import into an open project: the record kinds the options choose, the log,
// the incidences, recalculation and the amount check. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Clistex;
class Cpresupuesto;
class Ctraslada;

/// An incidence of an import, for the import information window.
struct Cincidencia {
    int32_t clase = 0; // 1 information, 3 message
    int32_t nivel = 0; // 0 information, 1 warning or alarm, 2 error, 3 advice
    std::string etiqueta;
    std::string texto;
};

/// Imports the listed files (paths, 1252) into the project. Null options: a new record with
/// its defaults; null log: a local list. The log gets one entry per line, without its line
/// end; `resultados` (may be null) gets "importe_fichero=<n>" and "importe_calculado=<n>".
/// 0 or the status of the import (the error recorded).
[[nodiscard]] int importa_bc3(Cpresupuesto& proyecto, const Clistex& archivos,
                              Ctraslada* opciones, bool por_fases, bool reservado, Clistex* log,
                              Clistex* resultados, std::vector<Cincidencia>* incidencias,
                              bool nivel_actual, int32_t concepto_nivel);

/// Writes the log lines to a file, each ended by CR LF. 0 or the error.
[[nodiscard]] int escribe_log_bc3(const Clistex& log, const char* ruta);
