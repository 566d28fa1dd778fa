// Saved parameter values merged into a script text: the input is the script, "#PARAMETROS#",
// then the parameter text.
#include <cstdint>
#include <string>

#include "framework/script/incluir.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const auto p = fuzz::partes({reinterpret_cast<const char*>(datos), tam}, "#PARAMETROS#");
    std::string guion(p[0]);
    const std::string parametros(p.size() > 1 ? p[1] : std::string_view{});
    (void)mezcla_parametros(guion, parametros);
    return 0;
}
