// Shortcut files dropped on a budget window (".url", ".desktop"): the address read from
// them holds no control characters nor blanks at its ends, and at most 255 characters.
#include <cstdint>
#include <string>

#include "app/navigation/soltados.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string texto(reinterpret_cast<const char*>(datos), tam);
    for (const bool escritorio : {false, true}) {
        const std::string u = url_acceso(texto, escritorio);
        if (u.size() > 255)
            fuzz::fallo("address longer than 255 characters");
        if (!u.empty() && (static_cast<unsigned char>(u.front()) <= ' ' ||
                           static_cast<unsigned char>(u.back()) <= ' '))
            fuzz::fallo("address with blanks or control characters at its ends");
        for (const char c : u)
            if (c == '\n' || c == '\r' || c == '\0')
                fuzz::fallo("address with a line end");
    }
    return 0;
}
