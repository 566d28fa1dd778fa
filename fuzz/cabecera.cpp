// Column header texts (the column list of a list's header: captions, widths, hidden and
// widening marks, spans), applied to a header inside a window, laid out and read back.
// Broken properties: a column position outside the header's columns.
#include <cstdint>
#include <string>

#include "framework/core/lis.h"
#include "framework/ui/ven.h"
#include "framework/ui/venH.h"
#include "fuzz/apoyo.h"
#include "fuzz/ventanas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    fuzz::inicia_ventanas();
    std::string texto = fuzz::texto(datos, tam);
    // One layout line: the header's own line ends at the first line feed.
    for (char& c : texto)
        if (c == '\n' || c == '\r')
            c = ' ';
    const std::string lineas = "1,Tl0  1000:HSM1i1x1,,400,100\n1000," + texto + "\n";
    auto* v = new Cventana;
    if (v->crea_ventana(nullptr, "Om0", "fuzz_cabecera", lineas.c_str(), 4) == 0) {
        v->muestra();
        if (auto* h = static_cast<Ccabecera*>(v->interfaz_id(1000, "H"))) {
            const int n = h->numero();
            for (int tipo = 0; tipo < 8; ++tipo) {
                Clis l(4);
                (void)h->valores(l, tipo);
            }
            for (int p = 0; p < n; ++p) {
                const int c = h->columna_de(p);
                if (c < 0 || c >= n)
                    fuzz::fallo("a column position outside the header's columns");
                (void)h->titulo(c);
            }
            (void)h->columna_en(50);
        }
    }
    delete v;
    return 0;
}
