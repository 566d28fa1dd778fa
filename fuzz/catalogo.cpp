// Catalogue files: read whole, and entry by entry without loading; both must agree.
#include "framework/sys/catalogo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/lis.h"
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
    const std::string ruta = fuzz::archivo("c.cat", {reinterpret_cast<const char*>(datos), tam});
    Clistex entera;
    // The per-entry comparison is made only when this whole read returned 0.
    const int r = lee_catalogo(entera, ruta.c_str());

    Ccatalogo c;
    if (c.abre(ruta.c_str()) != 0)
        return 0;
    // At most 256 entries are read, each into a fresh list.
    for (int i = 0; i < c.numero() && i < 256; ++i) {
        Clis t(1);
        const int e = c.lee(i, t);
        if (r == 0 && (e != 0 || std::strcmp(t.texto(), entera.texto(i)) != 0))
            fuzz::fallo("an entry read alone differs from the whole catalogue");
    }
    (void)c.texto(c.numero());
    (void)c.texto(-1);
    c.cierra();
    return 0;
}
