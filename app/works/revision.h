// Price revision by official indices: the index tables per region and the formula table
// (';'-separated tables of the Macros data folder, "csv/rev_indices_pen.csv",
// "csv/rev_indices_can.csv" and "csv/rev_formulas.csv"), the revision coefficient Kt of a
// project under the rules of the Decreto-Ley 2/1964 as the system applies them, and the
// indices of every phase for per-line revisions. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Ccsv;
class Cpresupuesto;

inline constexpr int REGION_PENINSULA = 0; // "Península y Baleares"
inline constexpr int REGION_CANARIAS = 1;  // "Canarias"
/// Index columns of both tables (labour, cement, ceramics ... fuels).
inline constexpr int NUM_INDICES = 11;

/// Loads the index table of a region (nonzero: Canarias) into an empty table; nothing when
/// the table already has a file. 0 or the reading's status.
[[nodiscard]] int carga_indices(Ccsv& tabla, int region);
/// The same for the formula table.
[[nodiscard]] int carga_formulas(Ccsv& tabla);
/// Data row (from 0) of the formula with that code; -1 when none.
int busca_formula(Ccsv& formulas, const char* codigo);
/// The entries "code · description" of the formula choice, with their codes. 0 or the
/// reading's status.
[[nodiscard]] int lista_formulas(std::vector<std::string>& entradas,
                                 std::vector<std::string>& codigos);
/// A number field of the tables: '.' or ',' as decimal point.
double numero_csv(const char* texto);

/// The final coefficient of a computed Kt; `regla` (may be null) gets -1 when raised,
/// 0 when made 1, 1 when lowered.
double coeficiente_final(double kt, int* regla);

/// Computes the revision coefficient of the project from its settings revfor, revini,
/// revfin and revcan in the current phase: the final coefficient in `resultado`, the
/// readable report and the figures (lines ended by "\n") in the two texts. With `pregunta`
/// a missing end month may be replaced by the last one after asking; without it the last
/// one is used and noted. 0, or the refusal recorded with nothing written.
[[nodiscard]] int coeficiente_revision(Cpresupuesto& doc, std::string& informe, double& resultado,
                                       std::string& datos, bool pregunta);
/// The formula's twelve values, then the eleven indices of the month of every phase (the
/// month of its closing date minus one day), one line each. 0 or the refusal recorded.
[[nodiscard]] int indices_fases(Cpresupuesto& doc, std::string& datos);
