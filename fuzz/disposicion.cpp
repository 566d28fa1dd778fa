// The dialog-layout language of window definitions (layout lines of a window, as the program's
// data files and report forms hold them): a window is built from the input's lines, shown
// offscreen and destroyed. Every control specification is also split and its geometry
// numbers evaluated alone.
#include "framework/ui/disposicion.h"

#include <cstdint>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/ui/ven.h"
#include "fuzz/apoyo.h"
#include "fuzz/ventanas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    fuzz::inicia_ventanas();
    const std::string texto = fuzz::texto(datos, tam);
    {
        std::string copia = texto;
        char* cursor = copia.data();
        std::int32_t id = 0;
        Cadena letras, titulo;
        Cgeometria g;
        for (int n = 0; n < 1000 && cursor && *cursor; ++n)
            if (analiza_control(&cursor, id, letras, titulo, g, 4) != 0)
                break;
    }
    auto* v = new Cventana;
    if (v->crea_ventana(nullptr, "Om0", "fuzz_disposicion", texto.c_str(), 4) == 0)
        v->muestra();
    delete v;
    return 0;
}
