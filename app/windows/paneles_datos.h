// What the data panels of a document window share: the cell traffic of their grids in the
// records of the list models, the bottom row of buttons, the header of the current concept,
// and the checks of a copy to the parallel window. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/windows/listas/Clisreg.h"

class Cventana;
class venDOC;
struct Ccelda;
struct Ccambio_celda;

/// Answers a cell request of a grid through a model's cell function; a bold row of the
/// model is drawn in the emphasis colour, an icon is drawn centred in the cell.
int celda_panel(Ccelda& celda, const std::function<int(Csolicitud_celda&)>& funcion);
/// A change record of a grid as the models' event.
Cevento_celda evento_panel(const Ccambio_celda& cambio);

/// The bottom row of a panel: page buttons, then (outside viewer mode) import and export, a
/// gap, the panel's own command 1004 and the copy to the parallel window, then close and
/// help. `propio` the layout of button 1004 ("B,'text':'icon'" or "PPRI"), null for none.
std::string fila_botones(const char* propio, bool importa);

/// Shows the concept's icon in control `icono` and its caption (code and summary) in the
/// next control; both cleared for concept 0.
void cabecera_concepto_panel(Cventana& panel, venDOC& ventana, std::int32_t icono,
                             std::int32_t concepto);

/// The checks of a copy to the parallel window, in their order: the parallel file open, in
/// edit mode, its panel `panel` open (by `abierto`), a concept current there (by
/// `concepto`). 0, or 1 with the message recorded.
int comprueba_paralelo(venDOC& ventana, const std::function<bool(venDOC&)>& abierto,
                       const std::function<bool(venDOC&)>& concepto);
