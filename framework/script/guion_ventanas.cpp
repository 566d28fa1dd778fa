/*
 * Sends the host's text-entry and multi-button questions to the window framework's dialogs with no
 * owner window. The base dispatcher gains two additions: id 1200 opens the debugger panel on this
 * host, and id 10010 with one argument also writes that argument as text to the debug panel, but
 * only after the base call succeeds.
 */
#include "framework/script/guion_ventanas.h"

#include <cstring>

#include "framework/script/herramientas.h"
#include "framework/ui/dialogos.h"

int Cscript_ventanas::pide_texto(const char* titulo, const char* texto, std::string& entrada,
                                 const char* const b[4])
{
    char buffer[256];
    // The entry goes through a fixed buffer, so anything past 255 bytes is cut off, and it is
    // written back only when the dialog answers 0.
    std::strncpy(buffer, entrada.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    int r = ::pregunta_texto(nullptr, titulo, texto, buffer, b[0], b[1], b[2], b[3]);
    if (r == 0)
        entrada = buffer;
    return r;
}

int Cscript_ventanas::pregunta(const char* titulo, const char* texto, const char* const b[4])
{
    return ::pregunta(nullptr, titulo, texto, b[0], b[1], b[2], b[3]);
}

int32_t Cscript_ventanas::invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& p,
                                                Variant* r)
{
    if (id == 1200) { // DEBUG
        abre_depurador(nullptr, *this);
        return S_OK;
    }
    const int32_t e = Cscript::invoca_funcion_script(id, modo, p, r);
    if (id == 10010 && e == S_OK && p.numero() == 1) { // prin
        Variant t;
        if (cambia_tipo(t, p.arg(0), VT_BSTR) == S_OK)
            depura("%s", t.texto().c_str());
    }
    return e;
}
