// Restarting the program through its launcher: asks, saves the settings, closes the
// panels of the document windows, starts "bin/kvstart" with the program path and closes
// the main frame; a launcher that does not start leaves the program open with a message.
// Window framework.
#pragma once
#include <functional>
#include <string>

#include "framework/ui/mensajes.h"

/// Restart of the options window and of start-up. `marco` is the main frame (gets
/// WM_CLOSE); `cierra_paneles` closes the panels of both document windows (may be empty);
/// `lanzador` replaces "bin/kvstart" of the program folder when not empty (tests).
/// 0 when the program is closing, 1 when the person said no, -1 when the launcher could
/// not be started (shown; nothing closed besides the panels).
int reinicia_programa(Hventana marco, const std::function<void()>& cierra_paneles,
                      const std::string& lanzador = {});
