// The FIEBDC-3 export commands of the document window: the whole project to a file, to a
// BCZ archive, and a selection to a file, to the clipboard or to a temporary file. Each asks
// through the window framework's save-file dialog and shows a failure in its error dialog.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/ui/mensajes.h"

class Cpresupuesto;
class Ctraslada;

/// Modes of dialogo_exporta_seleccion.
inline constexpr int SELECCION_ARCHIVO = 0;  // asks for a file; its path returned
inline constexpr int SELECCION_BANDEJA = 1;  // the text on the clipboard; null returned
inline constexpr int SELECCION_TEMPORAL = 2; // a temporary file; its path returned

/// "Exporta FIEBDC-3": the project to "<folder>/<name>/<name>.bc3" beside the chosen file.
/// `modos` are the program's current transfer modes (`mbcz` cleared). 0; 1 when cancelled;
/// else the export's status, shown in the error dialog.
int dialogo_exporta_bc3(Hventana dueno, Cpresupuesto& proyecto, Ctraslada& modos);
/// "Exporta a BCZ": the project packed into the chosen BCZ file. 0; 1 when cancelled; else
/// the first failing status (export or packing), each shown in the error dialog.
int dialogo_exporta_bcz(Hventana dueno, Cpresupuesto& proyecto, Ctraslada& modos);
/// "Exporta selección FIEBDC-3": the selected lines (`relaciones`, 0 for a concept picked
/// from a list) and their concepts. The path written as a temporary text (modes 0 and 2),
/// or null (mode 1, a cancelled dialog). A failed export is shown and the command goes on.
const char* dialogo_exporta_seleccion(Hventana dueno, Cpresupuesto& proyecto, Ctraslada& modos,
                                      const std::vector<int32_t>& relaciones,
                                      const std::vector<int32_t>& conceptos, int modo);
