// Project, phase and concept locks: the operation that sets and clears the project lock
// ("fasbloP") and the phase lock ("fasblo", phases 1..fasblo), the lock-system switch
// ("bloqueo") and the checks by which the rest of the system refuses changes in locked
// phases. The concept lock rules themselves run in the document's write path. No Qt.
#pragma once
#include <cstdint>

class Cpresupuesto;

/// Locks or unlocks after the person's answer: k 0 the project lock, k 1..n the phases up
/// to k (a k above the last locked phase locks up to k and stamps the documents dated
/// before k's closing date; a k at or below it unlocks from k on and clears the stamp of
/// the documents of those phases). Nothing outside edit mode or for k above n. Both writes
/// go in one transaction. 0 (also for a "no"), or the error with nothing changed.
[[nodiscard]] int bloquea_fase(Cpresupuesto& doc, int32_t k);
/// Whether phase k (0: the project) is locked.
bool fase_bloqueada(Cpresupuesto& doc, int32_t k);
/// Check before a decomposition line's values change in the current phase: 0, or the
/// refusal recorded ("... en el proyecto, está bloqueado", "... en fases bloqueadas").
[[nodiscard]] int comprueba_bloqueo_relacion(Cpresupuesto& doc);
/// Whether document record windows open read-only: the project locked, or the current
/// phase at or below the last locked phase.
bool documentos_solo_lectura(Cpresupuesto& doc);
/// Planning entries dated on or before this date cannot be edited; 0 when no phase is
/// locked.
int32_t fecha_limite_bloqueo(Cpresupuesto& doc);
/// Switches the concept lock system on (the working date) or off, after the question and
/// with the right "BLO"; the document follows at once. 0 (also for a "no") or the error.
[[nodiscard]] int cambia_sistema_bloqueo(Cpresupuesto& doc);
/// The concept panel's lock button: asks, then toggles `blo` of the concept through the
/// document's write path. Only in edit mode with the lock system on. 0 or the error.
[[nodiscard]] int bloquea_concepto(Cpresupuesto& doc, int32_t ide);
