// The parametric source read from a FIEBDC-3 file (families priced straight from an exchange
// file): the concepts and programs are read, and the first families are loaded and priced
// with their first options. Broken properties: a family whose code does not find it again,
// a family without its concept.
#include "app/parametric/fuente_bc3.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/parametric/Cparametrico.h"
#include "app/parametric/gespar.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string ruta =
        fuzz::archivo("fuente.bc3", {reinterpret_cast<const char*>(datos), tam});
    Cfuente_bc3 fuente;
    if (fuente.lee(ruta.c_str()) != 0)
        return 0;
    gespar gestor(fuente);
    int vistas = 0;
    for (char inicial = ' '; inicial < 127 && vistas < 4; ++inicial)
        for (const auto& [ide, codigo] : fuente.familias(inicial)) {
            Cconcepto_par c;
            if (fuente.concepto(ide, c) != 0 || c.codigo != codigo)
                fuzz::fallo("a family without its concept");
            if (fuente.ide_codigo(codigo) != ide)
                fuzz::fallo("a family's code does not find it again");
            if (++vistas > 4)
                break;
            Cparametrico f(&gestor, 0);
            if (gestor.lee(f, ide) != 0 || !f.motor())
                continue;
            std::vector<int32_t> elecciones(static_cast<size_t>(f.parametros()), 1);
            (void)f.pon_opciones(elecciones);
        }
    return 0;
}
