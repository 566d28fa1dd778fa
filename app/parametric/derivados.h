// Derived concepts written into a project: the concept of a derived code created or updated
// from its family's calculation, with its price or decomposition (derived components
// written first), summary, descriptive text and family reference. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/listex.h"

class Cpresupuesto;

/// crea_derivado_parametrico: calculates `codigo` with its family of the project and writes
/// the derived concept (created with the family's type and class, or updated); `codpar` is
/// the family code text written into the concept (empty: the family's code and "$"). All in
/// one transaction. 0 with the concept's ide in `ide`, or the error ("Código no encontrado"
/// for a code without family).
[[nodiscard]] int crea_derivado_parametrico(Cpresupuesto& proyecto, const std::string& codigo,
                                            const std::string& codpar, int32_t& ide);

/// derivados_de_familias: the ides of the derived concepts of the project's families (the
/// concepts that follow a family in code order and continue its code), each family's own
/// ide before its first derivative when `con_familias`; under a code mask when given.
/// 0 or the error.
[[nodiscard]] int derivados_de_familias(Cpresupuesto& proyecto, const char* mascara,
                                        bool con_familias, std::vector<int32_t>& ides);

/// recalcula_derivados: rewrites every derivative of the families under the mask (all
/// when none) from its family's calculation and corrects its family reference; a line
/// per failure or correction goes to `informe`. The transfer options are those of the
/// mode "actual3" (its specification-texts flag says whether the calculated texts are
/// written). 0, or the error of the walk.
[[nodiscard]] int recalcula_derivados(Cpresupuesto& proyecto, const char* mascara,
                                      Clistex& informe);

/// derivados_aleatorios without its question: for every family of `familias`, every
/// combination is checked and up to `n` supported derivatives not yet in the project (or,
/// `destacados`, not yet featured) are drawn at random with `semilla`. Featured mode adds
/// them to the family's featured list; normal mode creates them and adds each under the
/// family's first parent chapter, with a report line. 0 or the error.
[[nodiscard]] int derivados_aleatorios(Cpresupuesto& proyecto, const std::vector<int32_t>& familias,
                                       int n, bool destacados, unsigned semilla, Clistex& informe);

/// importa_pliego_familia: the specification of `codigo` (a code of one of the source's
/// families), priced in `origen`, written into `destino` for its concept of that code,
/// section by section into field `tex`: the sections are the source's labels of type 10
/// (the catalogues list none of their own), each text the section's part of the calculated
/// specification (plain text: the catalogues carry no RTF). A section label missing in the
/// target is created with the source label's text. -1 when the source knows no family of
/// the code, 1 when the source has no concept with that code, 0 otherwise (also when the
/// target has no such concept), or the error of the pricing or of a write.
[[nodiscard]] int importa_pliego_familia(Cpresupuesto& origen, const std::string& codigo,
                                         Cpresupuesto& destino);
