// The plane transform of a drawing context: its world transform, window and viewport
// mapping taken together as one affine transform from logical to device units. Qt Gui
// through the drawing context.
#pragma once
#include "framework/drawing/transforma.h"
#include "framework/graphics/Cdibdc.h"

/// Logical to device units of `dc` as a transform; the identity without a context.
Ctransforma transforma_contexto(const Cdibdc& dc);
