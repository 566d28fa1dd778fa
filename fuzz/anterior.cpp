// Project files of the earlier version (Jet databases) read through libmdb: the signature
// check, the header row's version and the rows of a few tables.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/db/anterior.h"
#include "framework/core/Cdato.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string ruta = fuzz::archivo("obra.qub", {reinterpret_cast<const char*>(datos), tam});
    if (!es_archivo_anterior(ruta.c_str()))
        return 0;
    std::unique_ptr<Corigen_anterior> origen = abre_origen_mdb(ruta.c_str());
    if (!origen)
        return 0;
    (void)origen->version();
    for (const char* tabla : {"con", "MSysObjects"}) {
        int filas = 0;
        (void)origen->lee_tabla(tabla, [&](const std::vector<std::string>& columnas,
                                           std::vector<Cdato>& valores) {
            if (columnas.size() != valores.size())
                fuzz::fallo("a row has other columns than its table");
            return ++filas < 1000 ? 0 : 1;
        });
    }
    return 0;
}
