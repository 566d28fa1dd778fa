// The one pop-up tip window of the program: a small yellow window over the anchor's
// top-level window showing one text centred; showing a tip replaces the previous one.
#pragma once

#include "framework/ui/mensajes.h"

/// Shows the text near the point (x, y) of the anchor's client area. 0, 1 when the window
/// cannot be made.
int muestra_tip(Hventana ancla, const char* texto, int x, int y);
/// Hides the tip.
void oculta_tip();
/// The window of the tip shown now, or null.
Hventana ventana_tip();
/// The text of the tip shown now, or null.
const char* texto_tip();
int registra_venP();
