// The budget window's commands of works control and of the project tools: the phases
// window, finished lines, the phase tools, the project properties, the transfer modes and
// the backups. Window framework (Qt Widgets).
#pragma once
#include <cstdint>

class Cventana;
class venPRE;

/// Runs command `id` when it is one of these: the command's answer; -1 for any other id.
int orden_obra(venPRE& ventana, std::int32_t id);

/// Command 8800: toggles the finished flag of the selected lines in the current phase (edit
/// mode only); the first failing write stops and is shown. 0.
int marca_terminadas(venPRE& ventana);

/// Shows a window of these at its saved place when the program keeps places and one is
/// saved, else at `defecto` ("x y w h").
void muestra_ventana_obra(Cventana& ventana, const char* defecto);
