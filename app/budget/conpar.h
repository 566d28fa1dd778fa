// Parametric definitions of concepts: the table `conpar` (row ide = the concept's ide, row
// 1 the project's global family) with the family's program text, the combinations stored
// by the last check and the featured derivatives, the list of global choices read from the
// setting `par_glo`, and the writer of a program text. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <vector>

#include "app/db/Ctabent.h"

class Cbasedatos;
class Cdato;

/// Kinds of the stored combination list (`valt`).
inline constexpr int VALIDOS_NINGUNO = 0;
inline constexpr int VALIDOS_VALIDOS = 1;
inline constexpr int VALIDOS_INVALIDOS = 2;
inline constexpr int VALIDOS_RESTRICCIONES = 3;

class Ctabpar : public Ctabent
{
public:
    Ctabpar(Cbasedatos& bd, const Cdeftab& def) : Ctabent(bd, def, 0) {}

    /// Fills the global choices from `par_glo` (";"-separated decimal integers; a failing
    /// read leaves the list empty). 0.
    int inicia() override;
    int reabre() override;
    /// `_vall`: the bytes of `vall` as signed decimals joined by ","; else the base.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;

    /// One per global parameter: the chosen option counted from 1.
    const std::vector<int32_t>& elecciones_globales() const { return m_globales; }
    std::vector<int32_t>& elecciones_globales() { return m_globales; }

private:
    std::vector<int32_t> m_globales;
};

/// The parametric definitions table of a project; null when the document has none of this
/// class.
Ctabpar* tabla_parametricos(Cbasedatos& doc);

/// Stores the program of concept `concepto` (trimmed of blanks and control characters): an
/// empty text deletes its row (0); otherwise the row is found or created (-1 when it cannot
/// be), `pro` written (its status returned), and the stored combinations forgotten (`valt`
/// 0, `vall` empty). 0 or the error.
[[nodiscard]] int graba_programa_parametrico(Ctabla& tabla, int32_t concepto, const char* programa);
