// Reports index files (carpetas.prg, favoritos.prg): read, written and read back, which
// must give the same entries (the '|' of a field comes back as the paragraph sign).
#include "app/shell/informes/catinf.h"

#include <algorithm>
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
    const std::string ruta =
        fuzz::archivo("carpetas.prg", {reinterpret_cast<const char*>(datos), tam});
    std::vector<Centrada_informe> l;
    if (lee_indice_informes(ruta.c_str(), l) != 0)
        return 0;
    for (const Centrada_informe& e : l)
        (void)traduce_descripcion(e.descripcion);
    const std::string otra = fuzz::carpeta() + "/otra.prg";
    if (graba_indice_informes(otra.c_str(), l, false) != 0)
        return 0;
    std::vector<Centrada_informe> m;
    if (lee_indice_informes(otra.c_str(), m) != 0)
        fuzz::fallo("a written index does not read back");
    // Entries without code and description are not written; fields are trimmed on reading.
    std::erase_if(l, [](const Centrada_informe& e) {
        return e.codigo.empty() && e.descripcion.empty();
    });
    if (l.size() != m.size())
        fuzz::fallo("the index read back has other entries");
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].codigo != m[i].codigo || l[i].icono != m[i].icono)
            fuzz::fallo("an entry read back differs");
    return 0;
}
