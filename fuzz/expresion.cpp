// Formulas of the formula language. The first byte sets the number syntax and the strict,
// base-1 and no-creation switches; the rest is the text, evaluated as statements and then
// taken as each kind of result.
#include <cstdint>
#include <string>

#include "framework/core/fecha.h"
#include "framework/core/lis.h"
#include "framework/script/Cexpresion.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fecha_trabajo(20240315);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (tam < 1)
        return 0;
    const std::string texto = fuzz::texto(datos + 1, tam - 1);
    Cexpresion x;
    x.formato_numeros = static_cast<uint8_t>(datos[0] % 3);
    x.estricto = (datos[0] >> 2) & 1;
    x.indices_base1 = (datos[0] >> 3) & 1;
    x.sin_creacion = (datos[0] >> 4) & 1;
    Clis traza(1);
    if (datos[0] & 0x20)
        x.traza = &traza;
    (void)x.calcula(texto.c_str());
    x.limpia_pila();
    double d = 0;
    (void)x.evalua_doble(texto.c_str(), d);
    Clis t(1);
    (void)x.evalua_texto(texto.c_str(), t);
    x.limpia();
    return 0;
}
