// The measurement catalogue "medcat.dat" and the line headers "medcab.dat" as another program
// or an older version left them: the first byte picks the list (bit 0), the rest is the file.
// A list read and written again reads back the same records; lookups of its codes never fail.
#include "app/works/medcat.h"

#include <cstdint>
#include <string>
#include <vector>

#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (tam < 1)
        return 0;
    static const bool listo = [] {
        pon_programa("", fuzz::carpeta().c_str(), "");
        return true;
    }();
    (void)listo;
    const std::string_view bytes(reinterpret_cast<const char*>(datos + 1), tam - 1);
    if (datos[0] & 1) {
        (void)fuzz::archivo("medcab.dat", bytes);
        std::vector<Ccabecera_med> l, otra;
        if (lee_medcab(l) != 0)
            fuzz::fallo("a headers file that exists is refused");
        if (graba_medcab(l) != 0 || lee_medcab(otra) != 0 || otra.size() != l.size())
            fuzz::fallo("the headers written do not read back");
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].bytes != otra[i].bytes)
                fuzz::fallo("a header changed on the way back");
        gesmed m(nullptr);
        for (const Ccabecera_med& c : l)
            (void)inserta_cabecera(m, c, 0);
        for (const gesmed::Clinmed& x : m.lineas) {
            std::string t;
            for (int i = 0; i < 5; ++i)
                (void)cabecera(x, i, t);
        }
        return 0;
    }
    (void)fuzz::archivo("medcat.dat", bytes);
    std::vector<Centrada_medcat> l, otra;
    if (lee_medcat(l) != 0)
        fuzz::fallo("a catalogue file that exists is refused");
    if (graba_medcat(l) != 0 || lee_medcat(otra) != 0 || otra.size() > l.size())
        fuzz::fallo("the catalogue written does not read back");
    for (const Centrada_medcat& e : otra) {
        if (e.codigo().empty())
            fuzz::fallo("an entry without code was written");
        (void)coincidencias_medcat(l, e.codigo());
        (void)pon_etiqueta_catalogo(e.codigo(), 1, e.codigo());
    }
    return 0;
}
