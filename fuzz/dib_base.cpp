// The bitmap image of the parametric library: a bitmap file or a packed bitmap. Whatever is
// accepted must convert between its two forms and read back the same.
#include <cstdint>
#include <string>

#include "base/Cimadib.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string d(reinterpret_cast<const char*>(datos), tam);
    for (const bool empaquetado : {false, true}) {
        Cimadib im;
        if (im.lee_bytes(d, empaquetado) != 0)
            continue;
        (void)im.informacion();
        Cimadib otra;
        if (otra.lee_bytes(im.empaquetado(), true) != 0 || otra.ancho != im.ancho ||
            otra.alto != im.alto || otra.bits != im.bits - (empaquetado ? 0 : 14))
            fuzz::fallo("an accepted bitmap does not read back packed");
    }
    return 0;
}
