// Parametric statement programs (the text of a FIEBDC-3 `~P` record): parsed by the
// statement interpreter, calculated on its first combinations, and translated into a script
// program. The first byte sets strict mode (bit 0); the rest is the program.
#include <cstdint>
#include <string>

#include "app/parametric/Cparametrico.h"
#include "app/parametric/Cparint.h"
#include "framework/core/listex.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (tam < 1)
        return 0;
    const std::string programa(reinterpret_cast<const char*>(datos + 1), tam - 1);
    Cparametrico familia(nullptr, 0);
    familia.pon_codigo("F");
    auto motor = std::make_unique<Cparint>(familia, (datos[0] & 1) != 0);
    Cparint* m = motor.get();
    familia.pon_motor(std::move(motor), MOTOR_FIEBDC);
    if (familia.define(programa) != 0)
        return 0;
    familia.prepara_opciones();
    if (familia.parametros() > PAR_MAX_PARAMETROS || familia.combinaciones() < 1)
        fuzz::fallo("a parsed family holds more parameters than allowed");
    const int64_t n = familia.combinaciones() < 16 ? familia.combinaciones() : 16;
    for (int64_t k = 0; k < n; ++k) {
        familia.pon_combinacion(k);
        (void)familia.calcula(0);
        (void)familia.calcula(1);
    }
    std::string js;
    Clistex log;
    if (m->traduce_js(js, &log) != 0)
        fuzz::fallo("a parsed family could not be translated");
    if (js.compare(0, 4, "js\r\n") != 0)
        fuzz::fallo("a translation without its engine mark");
    return 0;
}
