// Parametric libraries of a project: the builder that compiles the script families into a
// library file (a template followed by the parametric catalogue), the checks of every
// combination of the families, the comparison with a parallel project, and the library
// report and dump. Reports are lists of text lines. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/listex.h"

class Cpresupuesto;
class Cparametrico;
class Cparfam;

/// The families of the project ((ide, code) in code order, the framework's text order),
/// optionally under a code mask ("*" and "?" wildcards) and only the unchecked ones
/// (`valt` 0). 0 or the error.
[[nodiscard]] int familias_proyecto(Cpresupuesto& proyecto, const char* mascara, bool no_chequeadas,
                                    std::vector<std::pair<int32_t, std::string>>& familias);

/// genera_dll_parametrica: compiles every script family of the project into the library
/// file named after the project (extension "dll", same folder): the template "base.dll" of
/// the data folder when there is one, then the catalogue. Every code is checked first, the
/// file is written and verified as a temporary file, and only then, in one transaction,
/// the families become "DLL", the project names the library (`par_dll`), `par_lib` is
/// emptied and the file takes its place. Progress and verification lines go to `informe`.
/// 0, or the error with nothing changed.
[[nodiscard]] int genera_dll_parametrica(Cpresupuesto& proyecto, Clistex& informe);

/// Counters of a check run.
struct Ccuenta_chequeo {
    int32_t soportados = 0, no_soportados = 0, internos = 0, componentes = 0;
    int32_t total() const { return soportados + no_soportados + internos + componentes; }
};

/// chequea_familia: calculates every combination of a loaded family and, when the project
/// is open for editing, stores the shorter list of valid or invalid combinations. 1 when
/// interrupted, 0 otherwise.
int chequea_familia(Cpresupuesto& proyecto, Cparametrico& familia, Cparfam& cache, Clistex& informe,
                    bool silencioso, bool sin_precio, Ccuenta_chequeo& cuenta);
/// chequea_parametricos: checks the families under the mask (all, or the unchecked ones).
/// 0 or the error.
[[nodiscard]] int chequea_parametricos(Cpresupuesto& proyecto, const char* mascara,
                                       Clistex& informe, bool no_chequeadas,
                                       bool sin_precio = false);
/// chequea_parametrico: the report of one family with a line per combination.
[[nodiscard]] int chequea_parametrico(Cpresupuesto& proyecto, int32_t ide, Clistex& informe,
                                      bool sin_precio = false);
/// compara_parametricos: every combination of the families under the mask against the
/// families of the same code, type and class in the parallel project. 0 or the error.
[[nodiscard]] int compara_parametricos(Cpresupuesto& proyecto, const char* mascara,
                                       Clistex& informe, Cpresupuesto& paralelo);
/// The report of a parametric library: its global parameters, then per family its
/// parameters, combinations and allowed combinations, and the totals. The families are
/// `codigos`, or every family of the library when empty. 0 or the error.
[[nodiscard]] int informe_libreria(const std::string& ruta, const std::vector<std::string>& codigos,
                                   Clistex& informe);
/// The dump of a parametric library: the global parameters, then per family its
/// parameters and options and, for every combination, the derived code and its number of
/// decomposition lines. 0 or the error.
[[nodiscard]] int volcado_libreria(const std::string& ruta, const std::vector<std::string>& codigos,
                                   Clistex& informe);
