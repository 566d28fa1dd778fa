// Phase rows of decomposition lines: the `fasrcc` row that holds a line's values in a phase
// (phase 0 is the budget itself, the `rcc` row), the copy of a line's phase values between
// documents, the test of a line used in phases and the finished flag. No Qt.
#pragma once
#include <cstdint>

class Cdocumento;
class Cpresupuesto;

/// The `fasrcc` row of a line in phase `fase` (1..N), created when missing with `crea`.
/// 0 for line 0, phase 0 or a missing row; 0 with the error recorded when the lookup or the
/// creation fails.
int32_t fila_fase(Cpresupuesto& doc, int32_t linea, int32_t fase, bool crea);
/// The row of the line in the current phase, created when missing; 0 in the budget.
int32_t fila_fase_relacion(Cpresupuesto& doc, int32_t linea);

/// Copies `pre`, `amb`, `can`, `fac` and `med` of a line from a line of another document
/// (its current phase; phase 0 for a document without phases). With `todas_las_fases`
/// into each phase 0..N of `doc` in turn (its current phase restored), else into its
/// current phase. Destination rows are created when missing. 0, 1 when the source has no
/// row for its phase, or the first failure.
[[nodiscard]] int copia_fases_relacion(Cpresupuesto& doc, int32_t linea, Cdocumento& origen,
                                       int32_t linea_origen, bool todas_las_fases);

/// Whether a line carries quantities in phases: 0 without phases or line; with a phase
/// current, 1 when its own quantity there is not zero, else the ide of a phase row of
/// another phase with a quantity; in the budget the ide of any phase row with a quantity;
/// 0 when none.
int32_t rcc_con_fases(Cpresupuesto& doc, int32_t linea);

/// Toggles the finished flag `ter` of a line in the current phase: 0 when it already names
/// that phase, else the phase. Written through the relation table (its locks apply). 0 or
/// the error; nothing outside a phase.
[[nodiscard]] int alterna_terminada(Cpresupuesto& doc, int32_t linea);

/// Makes a phase current while it lives, then gives the one before back; a negative phase
/// leaves the current one.
class Cfase_temporal
{
public:
    Cfase_temporal(Cpresupuesto& doc, int32_t fase);
    ~Cfase_temporal();
    Cfase_temporal(const Cfase_temporal&) = delete;
    Cfase_temporal& operator=(const Cfase_temporal&) = delete;

private:
    Cpresupuesto& m_doc;
    int32_t m_antes;
};
