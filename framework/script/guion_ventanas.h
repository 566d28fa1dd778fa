// A script host with a person at the screen: the questions the person's messages do not offer
// (an input line, more than two buttons) as the window framework's dialogs, which ask the
// answer point first; DEBUG opens the debugger panel and prin also writes to the debug
// panel. Everything else reaches the person through persona(). Needs framework/ui.
#pragma once
#include "framework/script/Cscript.h"

class Cscript_ventanas : public Cscript
{
public:
    int pide_texto(const char* titulo, const char* texto, std::string& entrada,
                   const char* const botones[4]) override;
    int pregunta(const char* titulo, const char* texto, const char* const botones[4]) override;
    /// DEBUG opens the debugger panel on this host; prin also writes to the debug panel.
    int32_t invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& parametros,
                                  Variant* resultado) override;
};
