// The drawing layer's view of a framework window: what Cdibdc needs to paint a window (its
// widget inside a paint event, client size, screen mapping, repaint requests).
#pragma once

#include "framework/graphics/Cdibdc.h"
#include "framework/ui/mensajes.h"

/// The drawing-layer handle of a window (kept until the window is destroyed); null for a
/// handle of no window.
HWND ventana_dib(Hventana h);
