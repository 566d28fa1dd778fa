// Script texts: the rewrite before compiling (with a member table, so names get respelled),
// which must keep every line where it was, then the text run and evaluated by the script
// host under a time limit. The built-in names stay out of reach: a fuzzed script must not
// write files, start programs or send mail.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "framework/script/Cscript.h"
#include "framework/script/intern/reescribe.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string texto = fuzz::texto(datos, tam);
    static const std::unordered_map<std::string, std::string> miembros = {
        {"campo", "Campo"}, {"hors", "HorS"}, {"valor", "Valor"}};
    const Creescrito r = reescribe_guion(texto, &miembros);
    if (std::count(r.texto.begin(), r.texto.end(), '\n') !=
        std::count(texto.begin(), texto.end(), '\n'))
        fuzz::fallo("the rewrite moved lines");

    Cscript host;
    host.pon_limite(100);
    if (host.arranca_motor_script(false, false) != 0)
        fuzz::fallo("no engine");
    (void)host.ejecuta(texto.c_str(), "f");
    host.limpia_error();
    Variant v;
    (void)host.evalua(texto.c_str(), &v, "f");
    return 0;
}
