// Updating the concepts of a project from the parallel project: the concepts the transfer
// options' filter names are overwritten by those with the same type, class and code there,
// or rebuilt from the parallel project's parametric family. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ado/Valor.h"

class Clistex;
class Cpresupuesto;
class Ctraslada;

/// The query of a filter text (lines "type·class·mask", type and class optional, "*" any
/// run of characters): the statement with its parameters, lines joined by "or", ordered by
/// type, class and code. 0, or "No hay filtro definido" for a text without lines.
[[nodiscard]] int consulta_filtro(Cpresupuesto& doc, const std::string& filtro, std::string& sql,
                                  std::vector<ado::Valor>& parametros);

/// Updates concept `ide` of `doc` from `paralelo` with the transfer options (a chapter takes
/// no decomposition), adding "type·class·code: outcome" to `informe`. 0 or the error.
[[nodiscard]] int actualiza_concepto(Cpresupuesto& doc, int32_t ide, Cpresupuesto& paralelo,
                                     Ctraslada& modos, Clistex& informe);

/// Every concept of the filter (`modos.mcod`) updated; a failure adds "ERROR: ..." and the
/// run goes on. 0, or the refusal before the run ("La base de datos no está en edición",
/// "No hay filtro definido").
[[nodiscard]] int actualiza_con_paralelo(Cpresupuesto& doc, Cpresupuesto& paralelo,
                                         Ctraslada& modos, Clistex& informe);
