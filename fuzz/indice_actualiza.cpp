// Update indexes as the update server serves them: the first line names the running program
// and its version ("name version"), the rest is the index.
#include <cstdint>
#include <string>

#include "framework/sys/actualiza.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string texto = fuzz::texto(datos, tam);
    const size_t fin = texto.find('\n');
    const std::string cabecera = texto.substr(0, fin);
    const std::string indice = fin == std::string::npos ? "" : texto.substr(fin + 1);
    const size_t blanco = cabecera.find(' ');
    const std::string programa = cabecera.substr(0, blanco);
    const std::string version = blanco == std::string::npos ? "" : cabecera.substr(blanco + 1);
    Cactualizacion a;
    const int r =
        decide_actualizacion(indice.c_str(), programa.c_str(), version.c_str(), "https://srv", &a);
    if (r < 0)
        fuzz::fallo("negative build number offered");
    if (r > 0 &&
        (a.compilacion != r || a.archivo.empty() || (!a.sha256.empty() && a.sha256.size() != 64)))
        fuzz::fallo("deciding line not described");
    return 0;
}
