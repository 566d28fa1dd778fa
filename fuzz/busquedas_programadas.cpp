// Programmed searches files: every record read has three trimmed fields without the
// separators, and each query passes or fails the read-only check without crashing.
#include <cstdint>
#include <string>

#include "app/navigation/busqueda_conceptos.h"
#include "framework/core/mem.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string texto = fuzz::texto(datos, tam);
    for (const Cbusqueda_programada& b : lee_busquedas_programadas(texto.c_str())) {
        for (const std::string* c : {&b.rotulo, &b.titulo, &b.consulta}) {
            if (c->find_first_of("~|") != std::string::npos)
                fuzz::fallo("a field holds a separator");
            if (!c->empty() && (static_cast<unsigned char>(c->front()) <= ' ' ||
                                static_cast<unsigned char>(c->back()) <= ' '))
                fuzz::fallo("a field is not trimmed");
        }
        (void)valida_busqueda(b.consulta);
    }
    return 0;
}
