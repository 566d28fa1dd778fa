// A stored mail message: RFC 5322 with MIME parts, or an Outlook compound file. Whatever the
// bytes, the reader answers; an attachment name it gives is never a path.
#include "framework/sys/mensaje.h"

#include <cstdint>
#include <string>

#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string bytes(reinterpret_cast<const char*>(datos), tam);
    Cmensaje_leido m;
    if (lee_mensaje(fuzz::archivo("m.msg", bytes).c_str(), m) == 0)
        for (const auto& a : m.adjuntos) {
            const std::string n = nombre_adjunto_seguro(a.nombre);
            if (n.empty() || n.find('/') != std::string::npos || n == "." || n == "..")
                fuzz::fallo("an attachment name leaves the folder");
        }
    return 0;
}
