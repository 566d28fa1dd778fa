// The history window of the undo history ("Historia"): the redo rows, marked, above the undo
// rows from the newest, with the recorded and present values of the current row, and the
// buttons to undo, redo, switch recording and empty the history.
#pragma once
#include <cstdint>

#include "framework/ui/mensajes.h"

class Cdeshacer;

/// Opens the history window of a document window (its number names the window's place), or
/// brings it to the front; not with the visual-settings option. Its handle, or null.
Hventana ventana_deshacer(Cdeshacer& historia, int32_t numero, const char* titulo);
