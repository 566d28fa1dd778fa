// The commands of the image operations as the graphics window offers them: syntax, default
// argument and help of each, in a fixed table. No Qt.
#pragma once
#include <cstdint>

/// Fills the table (once, at start-up; later calls do nothing).
void inicia_ordenes_imagen();
/// Row `fila`, kind 0 the syntax, 1 the default argument (null when the command takes none),
/// 2 the help translated; null for a row above the last or another kind, which ends a walk.
const char* orden_imagen(int32_t fila, int32_t tipo);
