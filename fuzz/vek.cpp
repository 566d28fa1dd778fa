// Native drawing files, plain or compressed. Broken properties: a geometry whose counts do
// not match its points after reading, and a drawing written, read and written again that
// does not give the same text (the first reading may still settle defaults, such as the grid
// of a file without settings, so the check starts from the second writing).
#include <cstdint>
#include <string>

#include "framework/drawing/dibujo.h"
#include "fuzz/apoyo.h"
#include "fuzz/dibujo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string bytes(reinterpret_cast<const char*>(datos), tam);
    Cdibujo d;
    if (d.importa("fuzz.vek", &bytes, nullptr) != 0)
        return 0;
    fuzz::mira_cuentas(d);
    std::string primero;
    d.graba_vek(primero, 0);
    Cdibujo r;
    if (r.lee_vek(primero.data(), primero.size()) != 0)
        fuzz::fallo("a written drawing cannot be read");
    fuzz::mira_cuentas(r);
    std::string segundo;
    r.graba_vek(segundo, 0);
    Cdibujo s;
    if (s.lee_vek(segundo.data(), segundo.size()) != 0)
        fuzz::fallo("a written drawing cannot be read");
    std::string tercero;
    s.graba_vek(tercero, 0);
    if (tercero != segundo)
        fuzz::fallo("a written drawing does not read back to the same text");
    return 0;
}
