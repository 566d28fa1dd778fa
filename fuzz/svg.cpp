// SVG boundary maps imported into a drawing.
#include <cstdint>
#include <cstdlib>

#include "framework/drawing/dibujo.h"
#include "framework/drawing/veksvg.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    Cdibujo d;
    (void)importa_svg(reinterpret_cast<const char*>(datos), tam, d);
    std::string s;
    (void)d.graba_vek(s, 0);
    return 0;
}
