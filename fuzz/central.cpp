// Project-centre catalogues: read, written back and read again, which must give the same
// entries.
#include "app/windows/nucleo/central.h"

#include <cstdint>
#include <string>

#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string ruta = fuzz::archivo("a.quc", {reinterpret_cast<const char*>(datos), tam});
    Ccentral c;
    if (lee_central(c, ruta.c_str()) != 0)
        return 0;
    // The limits are checked on what was read: a level of 1 to 7, and arc and des of at most 255
    // characters.
    for (const Centrada_central& e : c.entradas)
        if (e.niv < 1 || e.niv > 7 || e.arc.size() > 255 || e.des.size() > 255)
            fuzz::fallo("an entry out of its limits");
    // The copy goes to another name, so the reread sees only what graba_central wrote and not the
    // input file.
    c.archivo = fuzz::carpeta() + "/b.quc";
    // A failed write ends the input without a finding.
    if (graba_central(c) != 0)
        return 0;
    Ccentral otra;
    if (lee_central(otra, c.archivo.c_str()) != 0 || otra.entradas.size() != c.entradas.size())
        fuzz::fallo("a written catalogue read back differently");
    for (size_t i = 0; i < c.entradas.size(); ++i) {
        const Centrada_central &a = c.entradas[i], &b = otra.entradas[i];
        // Every field of each entry must match, in the same order.
        if (a.arc != b.arc || a.des != b.des || a.res != b.res || a.cla != b.cla ||
            a.niv != b.niv || a.fec != b.fec)
            fuzz::fallo("a written entry read back differently");
    }
    return 0;
}
