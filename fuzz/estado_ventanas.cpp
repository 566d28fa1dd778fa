// Window-state files: read, every step's position parsed, and the steps written back as
// lines and read again, which must give the same steps.
#include "app/windows/nucleo/estado_ventanas.h"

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
    // The input is written whole as a file in the private folder, because the state reader takes a
    // path.
    const std::string ruta =
        fuzz::archivo("a.mac", {reinterpret_cast<const char*>(datos), tam});
    Clectura_estado l;
    if (lee_estado(ruta.c_str(), l) != 0)
        return 0;
    std::vector<std::string> lineas;
    for (const Corden_estado& o : l.ordenes) {
        (void)posicion_de_texto(o.posicion);
        // Each step's index must be 0 or 1.
        if (o.indice != 0 && o.indice != 1)
            fuzz::fallo("window index out of range");
        if (o.ventana && o.posicion.empty())
            fuzz::fallo("a window step without a position");
        // Steps with the window flag become "PAN index position"; other steps also carry their
        // code, so code "X" with index 1 and position "10 20" gives "VEN 1 X 10 20".
        lineas.push_back((o.ventana ? "PAN " : "VEN ") + std::to_string(o.indice) + " " +
                         (o.ventana ? "" : o.codigo + " ") + o.posicion);
    }
    const std::string otra = fuzz::carpeta() + "/b.mac";
    // A failed write ends the input quietly; only steps that were written get checked.
    if (graba_estado(otra.c_str(), lineas) != 0)
        return 0;
    Clectura_estado l2;
    // A fresh reader takes the written file, and the step counts must match before steps are
    // compared one by one.
    if (lee_estado(otra.c_str(), l2) != 0 || l2.ordenes.size() != l.ordenes.size())
        fuzz::fallo("written steps read back differently");
    // Steps are compared in order by code, position and index; the window flag itself is not
    // compared.
    for (size_t i = 0; i < l.ordenes.size(); ++i)
        if (l2.ordenes[i].codigo != l.ordenes[i].codigo ||
            l2.ordenes[i].posicion != l.ordenes[i].posicion ||
            l2.ordenes[i].indice != l.ordenes[i].indice)
            fuzz::fallo("written step read back differently");
    return 0;
}
