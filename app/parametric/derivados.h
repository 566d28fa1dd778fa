// Derived concepts written into a project: the concept of a derived code created or updated
// from its family's calculation, with its price or decomposition (derived components
// written first), summary, descriptive text and family reference. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cpresupuesto;

/// crea_derivado_parametrico: calculates `codigo` with its family of the project and writes
/// the derived concept (created with the family's type and class, or updated); `codpar` is
/// the family code text written into the concept (empty: the family's code and "$"). All in
/// one transaction. 0 with the concept's ide in `ide`, or the error ("Código no encontrado"
/// for a code without family).
[[nodiscard]] int crea_derivado_parametrico(Cpresupuesto& proyecto, const std::string& codigo,
                                            const std::string& codpar, int32_t& ide);
