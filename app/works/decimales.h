// Decimals settings of a project and what changing one sets off: the calculated flag
// cleared, the stored measurements recomputed for the measurement settings, the budget
// calculated again when it had been. The rounding itself is `redondea` (core). No Qt.
#pragma once
#include <cstdint>

class Cpresupuesto;

/// Refresh reasons of the document window after a change.
inline constexpr int REFRESCO_VALORES = 2;
inline constexpr int REFRESCO_TODO = 4;

/// What a change needs from the layers above.
struct Copciones_decimales {
    /// Recomputes every stored measurement (the measurement check); null skips the step.
    int (*recalcula_mediciones)(Cpresupuesto& doc) = nullptr;
    /// The project form (false: the database form, without exclusive scope or
    /// measurements).
    bool proyecto = true;
};

/// Whether the key is one of the decimals settings ("deci" ... "decdes", not "ciscat").
bool es_clave_decimales(const char* clave);
/// The page "Decimales": asks "La modificación de este valor ...", stores the value,
/// clears `calculado`, recomputes the measurements after a change of decdfs, decdn, decd
/// or decs, and calculates again a budget that had been calculated. `refresco` gets the
/// window's refresh reason (0 when nothing changed). 0 (also for a "no") or the error.
[[nodiscard]] int cambia_decimales(Cpresupuesto& doc, const char* clave, int32_t valor,
                                   const Copciones_decimales& opciones, int& refresco);
/// The page "Decimales (ANT)" and the database form: an unchanged value does nothing; the
/// question only while the budget is calculated; the project form works in an exclusive
/// scope and recomputes the measurements after decd or decs. Same answers.
[[nodiscard]] int cambia_decimales_ant(Cpresupuesto& doc, const char* clave, int32_t valor,
                                       const Copciones_decimales& opciones, int& refresco);
/// Significant figures of theoretical quantities: clamped to 0..10 and stored, without
/// question or recalculation. 0 or the error.
[[nodiscard]] int pon_ciscat(Cpresupuesto& doc, int32_t valor);
