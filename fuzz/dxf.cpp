// DXF files into drawings. Broken properties: a geometry whose counts do not match its
// points after the conversion, and a drawing written as DXF that cannot be read again.
#include "framework/drawing/dxf.h"

#include <cstdint>
#include <string>

#include "framework/drawing/dibujo.h"
#include "fuzz/apoyo.h"
#include "fuzz/dibujo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string bytes(reinterpret_cast<const char*>(datos), tam);
    Cdxf d;
    double caja[4];
    lee_extension_dxf(bytes, caja);
    if (d.lee_memoria("fuzz.dxf", bytes) != 0)
        return 0;
    int b = 0, e = 0;
    d.entidad_cercana(0, 0, 0, b, e);
    for (size_t i = 0; i < d.blol.size(); ++i)
        for (size_t j = 0; j < d.blol[i].entl.size(); ++j) {
            double v;
            d.longitud(static_cast<int>(i), static_cast<int>(j), v);
            d.area(static_cast<int>(i), static_cast<int>(j), v);
        }
    Cdibujo dib;
    if (dxf_a_dibujo(d, dib, nullptr) != 0)
        return 0;
    fuzz::mira_cuentas(dib);
    std::string escrito;
    if (texto_dxf_dibujo(dib, escrito) != 0)
        fuzz::fallo("a drawing cannot be written as DXF");
    Cdxf r;
    if (r.lee_texto(escrito) != 0)
        fuzz::fallo("a written DXF cannot be read");
    return 0;
}
