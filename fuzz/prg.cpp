// Report list files ("favoritos.prg", "carpetas.prg"): read as entries, as the favourites
// pairs and as the utility menu plan; the favourites are always pairs and every planned id
// lies in its menu's block of 1000.
#include "app/windows/nucleo/prg.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/nucleo/utilidades_menu.h"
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
    const std::string ruta = fuzz::archivo("a.prg", {reinterpret_cast<const char*>(datos), tam});
    std::vector<Centrada_prg> entradas;
    if (lee_prg(ruta.c_str(), entradas) == 0) {
        for (bool con : {true, false})
            for (const Cutilidad_menu& u : planifica_utilidades(entradas, con)) {
                const int m = clasifica_utilidad(u.nombre.c_str());
                if (m < 0 ||
                    u.id / 1000 != menus_utilidad()[static_cast<size_t>(m)].primer_id / 1000)
                    fuzz::fallo("an id outside its menu's block");
            }
    }
    Clistex favoritos;
    const char* r = lee_favoritos_archivo(ruta.c_str(), favoritos);
    if (favoritos.numero() % 2 != 0)
        fuzz::fallo("favourites that are not pairs");
    if (r && favoritos.numero() != 0)
        fuzz::fallo("a failed read left favourites");
    return 0;
}
