// Budget recalculation: decomposed prices kept right after edits, in the budget (phase 0)
// and in every phase of works. The incremental road works off the queues of the concept
// table one concept at a time; the full road reads every decomposition of a phase in one
// query and computes it bottom-up in memory. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cpresupuesto;
class Ctabconpre;

/// The decomposition query of a phase (0 the budget): every decomposition line with its
/// parent and child, ordered by parent and position; when `ide` is not 0, only the concept
/// given as the statement's one parameter.
std::string consulta_descomposicion(int32_t fase, int32_t ide);

/// Works off every phase queue. bandera 1 runs to the end; 0 yields between concepts to a
/// key or mouse press (or Escape) and returns leaving the queues for the next idle moment.
/// Each phase's work is one transaction (committed when it yields). A circular reference
/// or a failure is shown to the person and ends that phase's work; a failure rolls it
/// back. 0, or the status of the last failure shown.
int recalcula(Ctabconpre& con, int bandera);
/// Recomputes one concept in one phase (-2: phases 0..N, stopping at the first failure).
[[nodiscard]] int recalcula_concepto(Ctabconpre& con, int32_t concepto, int32_t fase);
/// Recomputes one concept in one phase (-1 the current), writing what changed, one
/// transaction; a changed price or scope text queues its parents. 0 or the error.
[[nodiscard]] int recalcula_uno(Cpresupuesto& doc, int32_t concepto, int32_t fase);
/// Full recalculation of a phase (-1 the current) in dependency order; log mode 0 none,
/// 1 differences, 2 trace, to the output channel. Concepts that cannot be ordered are
/// reported as circular references and keep their prices. 0, or the error (also
/// "Operación cancelada" after Escape, the completed writes kept).
[[nodiscard]] int recalcula_fase(Cpresupuesto& doc, int32_t fase, int modo_log);
