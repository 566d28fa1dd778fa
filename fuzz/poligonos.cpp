// A polygon set read from bytes, integer and double forms: counts that the bytes cannot hold
// are errors, never allocations; what was read writes back the same bytes.
#include "framework/graphics/poligonos.h"

#include <cstdint>
#include <cstring>

#include "framework/core/lis.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    Clis bytes(1);
    (void)bytes.escribe(datos, static_cast<int>(tam), -1);
    int pos = 0;
    Cconjunto_poligonos d;
    if (d.lee(bytes, pos) == 0) {
        Clis otra(1);
        d.escribe(otra);
        if (otra.numero() != pos || std::memcmp(otra.datos(), datos, pos) != 0)
            fuzz::fallo("the double set does not write back what it read");
    }
    pos = 0;
    Cpoligonos e;
    if (e.lee(bytes, pos) == 0 && pos > bytes.numero())
        fuzz::fallo("the integer set read past the end");
    return 0;
}
