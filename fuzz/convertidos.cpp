// The converters of older formats into FIEBDC-3 (Mydas ASCII, FIE-1, EPRE dBase). The first
// byte picks the converter; the rest is the input file (for FIE-1 a chapter file and a
// decomposed one, cut at "#FIE#"). The output must be written whole or not at all.
#include <cstdint>
#include <string>

#include "app/exchange/epre.h"
#include "app/exchange/fie1.h"
#include "app/exchange/mydas.h"
#include "framework/core/listex.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (tam < 1)
        return 0;
    const std::string_view resto(reinterpret_cast<const char*>(datos) + 1, tam - 1);
    const std::string salida = fuzz::carpeta() + "/salida.bc3";
    Clistex archivos;
    int r = 0;
    switch (datos[0] % 3) {
    case 0:
        (void)archivos.agrega(fuzz::archivo("obraasci.txt", resto).c_str());
        r = convierte_mydas(archivos, salida.c_str());
        break;
    case 1: {
        const auto p = fuzz::partes(resto, "#FIE#");
        (void)archivos.agrega(fuzz::archivo("cap01.bas", p[0]).c_str());
        (void)archivos.agrega(fuzz::archivo("des.bas", p.size() > 1 ? p[1] : "").c_str());
        r = convierte_fie1(archivos, salida.c_str());
        break;
    }
    default:
        (void)archivos.agrega(fuzz::archivo("e.dsc", resto).c_str());
        r = convierte_epre(archivos, salida.c_str());
        break;
    }
    fuzz::vacia_carpeta();
    return r & 0;
}
