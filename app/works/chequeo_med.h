// The measurement pass of the database check: every stored measurement of the budget and
// of every phase read, parsed and calculated again; stored quantities that differ are
// corrected and texts without lines cleared. Texts are 1252. No Qt.
#pragma once

class Cpresupuesto;

/// Runs the pass on an open project (edit mode). Findings go to the output channel, those
/// of corrections only with `informe`. The current phase is the same afterwards on every
/// path. 0 (also when the person stops it), or the status of a failed query.
[[nodiscard]] int chequea_mediciones(Cpresupuesto& doc, bool informe);
/// Every stored measurement recalculated and its quantity corrected, without findings: the
/// step a change of the measurement decimals needs (Copciones_decimales). 0 or the error.
[[nodiscard]] int recalcula_mediciones(Cpresupuesto& doc);
