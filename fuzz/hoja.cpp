// Summary sheet texts: read, written and read again, the copy must hold the same lines.
#include "app/works/hoja.h"

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string t(reinterpret_cast<const char*>(datos), tam);
    std::vector<Clinhof> l;
    if (lee_texto_hoja(t, l) != 0)
        return 0;
    // Texts holding the field separator or line ends do not survive the format.
    for (const Clinhof& x : l)
        if (x.texto.find_first_of("|\r\n") != std::string::npos)
            return 0;
    const std::string escrito = texto_hoja(l);
    std::vector<Clinhof> otra;
    if (lee_texto_hoja(escrito, otra) != 0)
        fuzz::fallo("a written sheet does not read back");
    if (otra.size() != l.size() || texto_hoja(otra) != escrito)
        fuzz::fallo("a written sheet reads back different");
    return 0;
}
