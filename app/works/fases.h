// Phases of the works: the certification periods 1..n of an open budget project, each with
// its own copy of every concept price (fascon) and every decomposition line (fasrcc). The
// phase state (current phase, number of phases, locks) lives on the project; these are the
// operations that change it and the tables together. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cdato;
class Cpresupuesto;

/// What `recrea_fase` copies again from the phase before.
inline constexpr int RECREA_TODO = 0;
inline constexpr int RECREA_DESCOMPOSICION = 1; // lines whose parent is not a folder
inline constexpr int RECREA_MEDICION = 2;       // lines whose parent is a folder

/// Makes phase n current (outside 0..n: phase 0); the concept cache and the totals are
/// dropped, and in edit mode "fasact" keeps the choice. 0 or the error of that write.
[[nodiscard]] int pon_fase_actual(Cpresupuesto& doc, int32_t n);

/// Appends phase n+1 in one transaction under a progress scope: its fas row, one fascon
/// row per concept and one fasrcc row per line, copied set-wise from the base budget
/// (phase 1: folders without price, measured quantities empty) or from phase n. A null
/// name and a zero date are made by rule. 0, or the error with nothing left behind.
[[nodiscard]] int crea_fase(Cpresupuesto& doc, const char* nombre, int32_t fecha);
/// crea_fase until there are k phases, then k is made current. 0 or the first error.
[[nodiscard]] int crea_fases_hasta(Cpresupuesto& doc, int32_t k);
/// The closing date and name the next phase would get ("Fase %dª. mmmm aaaa").
void siguiente_fase(Cpresupuesto& doc, int32_t& fecha, std::string& nombre);
/// Asks "¿Quiere crear la siguiente Fase?" and creates it current. Edit mode only; 0 also
/// for a "no".
[[nodiscard]] int pide_crea_fase(Cpresupuesto& doc);
/// Deletes phase k (1..n; -1 every phase) and renumbers the later ones, after the question
/// when `pregunta`. Edit mode only, in one transaction. 0 (also for a "no") or the error.
[[nodiscard]] int elimina_fase(Cpresupuesto& doc, int32_t k, bool pregunta);
/// Copies again into phase k the data of the phase before, as the answer to the window's
/// question "Recrear Fase" says (RECREA_*; any other answer does nothing), in one
/// transaction; after a partial copy a calculated budget is recalculated. 0 or the error.
[[nodiscard]] int recrea_fase_modo(Cpresupuesto& doc, int32_t k, int modo);
/// Repairs the phase tables (database check): phase ids renumbered 1..n with their rows,
/// missing rows added, rows of deleted concepts and lines removed; findings go to the
/// output channel. 0 or the error.
[[nodiscard]] int chequea_fases(Cpresupuesto& doc);

/// (Whether a line carries quantities in phases: rcc_con_fases, app/budget/fases_relacion.h.)
/// Whether lines that hold the concept carry quantities in phases: 0, or a line id.
int32_t des_con_fases(Cpresupuesto& doc, int32_t con);

/// A field of phase k: res, fec, cac and hof of phase 0 are the settings fasres, fasfec,
/// fascac and fashof (fec falling back to the root concept's date); _hof is hof or the
/// default sheet "defecto%d.res" of the Macros folder. 0 or the error.
[[nodiscard]] int lee_campo_fase(Cpresupuesto& doc, int32_t k, const char* campo, Cdato& valor);
/// Writes a field of phase k (phase 0 into the settings; fec as an unsigned date).
[[nodiscard]] int graba_campo_fase(Cpresupuesto& doc, int32_t k, const char* campo,
                                   const Cdato& valor);
/// Closing date of phase k (k 0: the project date); 0 outside 0..n.
int32_t fecha_fase(Cpresupuesto& doc, int32_t k);
/// Description of phase k ("PROYECTO" for 0 when it has none).
std::string descripcion_fase(Cpresupuesto& doc, int32_t k);

// Copies between two open projects (fases_copia.cpp).

/// Copies `pre` and `amb` of a concept from the source's current phase into the
/// destination's current phase (the con row in phase 0, the fascon row otherwise); with
/// `todas` into every phase 0..n of the destination in turn, its current phase restored.
/// 0, 1 when a phase row is missing, or the error.
[[nodiscard]] int copia_concepto_fase(Cpresupuesto& destino, int32_t con_destino,
                                      Cpresupuesto& origen, int32_t con_origen, bool todas);
/// (A line's values: copia_fases_relacion, app/budget/fases_relacion.h.)
/// Makes `fase_destino` and `fase_origen` current and copies the source's prices and
/// quantities into the destination walking both decomposition trees from the root:
/// concepts are found by code or copied, lines found or created. 0, 1 when a concept or
/// a phase row cannot be had, or the error.
[[nodiscard]] int copia_fase(Cpresupuesto& origen, Cpresupuesto& destino, int32_t fase_destino,
                             int32_t fase_origen);
/// Copies the current phase of `doc` into the current phase of the parallel project
/// after the question "Trasladar fase". 0 (also for a "no") or the error.
[[nodiscard]] int traslada_fase(Cpresupuesto& doc, Cpresupuesto* paralelo);
/// Mounts as phases 1, 2 ... the projects of the same folder whose names continue this
/// one's name followed by a number (obra1.qub, obra2.qub ...), each file's budget into its
/// phase, after the question "Montar todas las fases". 0 (also for a "no") or the error.
[[nodiscard]] int monta_fases(Cpresupuesto& doc);
