// The concept logo box of the concept panels: paints the concept's first graphic centred in
// its 96-pixel square, imports a new logo with a left click and removes the concept's
// graphics with a right click. Window framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "framework/ui/mensajes.h"

class Cpresupuesto;
class QImage;
class QPainter;

/// Handles one message of the logo box for concept `concepto` (0: none) of `doc`; `edicion`
/// allows the clicks; `grafico` is -1 for the concept's own logo, or the graphic shown in its
/// place. 0 when it painted, 1 otherwise (every other message and refused click).
int logotipo_mensaje(Cmensaje& m, Cpresupuesto& doc, std::int32_t concepto, int edicion,
                     std::int32_t grafico);
/// Fills `ancho` x `alto` with the button face and draws `logo` (may be null) centred in the
/// 96-pixel square inside the 2-pixel margin.
void pinta_logotipo(QPainter& p, int ancho, int alto, const QImage* logo);
/// The picture of a graphic of the project; a null image when it cannot be read.
QImage imagen_grafico(Cpresupuesto& doc, std::int32_t grafico);
