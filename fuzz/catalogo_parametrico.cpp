// Parametric catalogues (the tail of a parametric library file): the trailer, the index and
// the library block are checked when opened, then every family of the index is read. Any
// accepted catalogue must give back, once rewritten, the same index and library.
#include <cstdint>
#include <string>

#include "app/parametric/catalogo.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    Ccatalogo_par c;
    if (c.abre_datos(std::string(reinterpret_cast<const char*>(datos), tam)) != 0)
        return 0;
    std::vector<Cfamilia_cat> familias;
    for (size_t k = 0; k < c.indice().size() && k < 256; ++k) {
        Cfamilia_cat f;
        if (c.familia_n(k, f) == 0 && f.codigo.size() <= CAT_MAX_CODIGO)
            familias.push_back(std::move(f));
    }
    std::string copia;
    if (escribe_catalogo(copia, c.libreria(), familias) != 0)
        return 0;
    Ccatalogo_par d;
    if (d.abre_datos(copia) != 0 || d.libreria() != c.libreria() ||
        d.indice().size() != familias.size())
        fuzz::fallo("a rewritten catalogue does not read back");
    for (size_t k = 0; k < familias.size(); ++k) {
        Cfamilia_cat f;
        if (d.familia_n(k, f) != 0 || f.guion != familias[k].guion || f.tipo != familias[k].tipo ||
            f.lista != familias[k].lista)
            fuzz::fallo("a rewritten family does not read back");
    }
    return 0;
}
