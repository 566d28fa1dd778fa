// AllPlan quantity take-offs (".xca" text files): each data line appended as a measurement
// line to the decomposition line of its item under its chapter, creating what is missing.
// No Qt.
#pragma once
#include <cstdint>

class Cpresupuesto;

/// Imports one file (1252 path) into the project. 0 after the whole file; 1 when the user
/// stopped it or a chapter, item or line could not be found or created; otherwise the status
/// of opening the file or of a measurement operation. Lines stored before a failure stay;
/// the budget is recalculated at the end when automatic calculation was on.
[[nodiscard]] int importa_xca(Cpresupuesto& proyecto, const char* archivo);
/// Finds or creates the chapter, the item and the decomposition line of a code "chapter\item"
/// (without "\": chapter "ALLPLAN"; an empty item: "ANONIMO"); a new item takes the unit
/// label and the summary. The line's ide, or 0 after recording the error.
int32_t allplan_linea(const char* unidad, Cpresupuesto& proyecto, const char* codigo,
                      const char* resumen);
