// Report parameters: a report and an included program (the input cut at "\n#\n") read for
// their declarations, and every parameter written back with a new value and its default.
#include "app/shell/informes/parinf.h"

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
    fuzz::vacia_carpeta();
    const auto partes =
        fuzz::partes({reinterpret_cast<const char*>(datos), tam}, "\n#\n");
    (void)fuzz::archivo("inf.xjs", partes[0]);
    (void)fuzz::archivo("comun.xjs", partes.size() > 1 ? partes[1] : std::string_view());
    Cparametros_informe p;
    (void)p.carga(fuzz::carpeta().c_str(), "inf");
    for (size_t i = 0; i < p.lista().size() && i < 50; ++i) {
        (void)Cparametros_informe::muestra(p.lista()[i]);
        (void)p.cambia(i, Cparametros_informe::escribe(p.lista()[i], "12.5"));
        (void)p.cambia(i, {}, true);
    }
    return 0;
}
