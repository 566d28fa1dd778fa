// The catalogue of a parametric library as the library reads it from its own file: the
// trailer, the index and the library block, then every index code looked up by bisection
// and its family record read. Family scripts are not run here.
#include <cstdint>
#include <string>

#include "base/Ccatpar.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    Ccatalogo_par c;
    if (c.abre_datos(std::string(reinterpret_cast<const char*>(datos), tam)) != 0)
        return 0;
    for (size_t k = 0; k < c.indice().size() && k < 256; ++k) {
        Cfamilia_cat f;
        (void)c.familia_n(k, f);
    }
    return 0;
}
