// The automatic-backup timer of the document windows: started when a window is built,
// and on each tick a numbered backup of the first window's database made with SQLite's
// backup API, then the timer restarted or stopped by the setting. Window framework.
#pragma once
#include <cstdint>

#include "framework/ui/mensajes.h"

class Cbdgen;

/// Timer id of the automatic backup (timer 1 of the window).
inline constexpr std::uintptr_t TEMPORIZADOR_COPIA = 1;
/// Message kind of a timer tick (WM_TIMER).
inline constexpr std::uint32_t MENSAJE_TEMPORIZADOR = 275;

/// Window construction: when "copAutomatica" is on, starts timer 1 on `ventana` with the
/// setting's interval and keeps its id in `id` (else leaves `id` 0).
void arranca_copia_automatica(Hventana ventana, std::uintptr_t& id);

/// A WM_TIMER of the window whose timer id is `id`: when `id` is set, backs up `bd` (the
/// database of the main frame's first window; may be null or closed) and then restarts
/// the timer on `primera` (that first window) or, with the setting off, stops it and
/// clears `id`. A server database is not backed up. The backup's status (0, -1 unchanged
/// or failed, COPIA_NO_APLICA); the message goes on through the handler either way.
int temporizador_copia(Hventana primera, Cbdgen* bd, std::uintptr_t& id);
