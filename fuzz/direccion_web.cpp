// Web addresses of records (field web of a project received from anyone): the address that
// may be opened is always an http, https or file URL, or nothing.
#include <cctype>
#include <cstdint>
#include <string>

#include "app/windows/nucleo/panel_concepto.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string texto = fuzz::texto(datos, tam);
    std::string url;
    if (direccion_web(texto.c_str(), url) != 0) {
        if (!url.empty())
            fuzz::fallo("a refused address left a URL");
        return 0;
    }
    std::string inicio;
    for (char c : url.substr(0, 8))
        inicio += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (inicio.rfind("http://", 0) != 0 && inicio.rfind("https://", 0) != 0 &&
        inicio.rfind("file://", 0) != 0)
        fuzz::fallo("an address outside http, https and file");
    if (url.find(';') != std::string::npos)
        fuzz::fallo("more than the first address");
    return 0;
}
