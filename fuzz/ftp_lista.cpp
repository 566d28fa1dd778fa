// A server's MLSD folder listing: the first line is the name pattern, the rest the listing.
// The current and parent folders never come out as entries.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/sys/internet.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string_view todo(reinterpret_cast<const char*>(datos), tam);
    const size_t f = todo.find('\n');
    const std::string patron(todo.substr(0, f));
    const std::string lista(f == std::string_view::npos ? std::string_view{} : todo.substr(f + 1));
    std::vector<Centrada_ftp> entradas;
    analiza_mlsd(lista, patron.empty() ? "*" : patron, entradas);
    for (const Centrada_ftp& e : entradas)
        if (e.nombre == "." || e.nombre == "..")
            fuzz::fallo("a listing gave the folder itself or its parent");
    return 0;
}
