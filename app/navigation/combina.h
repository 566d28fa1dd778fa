// Bringing a parametric family into another project: every combination of the family is
// derived in the source and each component its decompositions use is made sure to exist in
// the destination (copied, derived from its own family, or created from the line). Texts are
// 1252. No Qt.
#pragma once
#include <string>

class Clistex;
class Cpresupuesto;
class Ctraslada;

/// The component codes already handled (sorted); the paste empties it before each
/// derivative it expands.
Clistex& codigos_procesados();

/// Walks every combination of the family of `codigo` in `origen` and makes each component
/// of the derived decompositions exist in `destino`; components already in `destino` are
/// left as they are. `modos` steers the copies (null: the defaults). 0, or the error of the
/// family loading, or "Interrumpido".
[[nodiscard]] int combina_parametrico(Cpresupuesto& destino, const char* codigo,
                                      Cpresupuesto& origen, const Ctraslada* modos = nullptr);
