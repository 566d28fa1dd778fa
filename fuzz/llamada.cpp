// A forwarded script call as another program sends it: the function is a plain name, no
// element holds a blank unless it was quoted, and a script outside the two folders is never
// chosen.
#include "app/shell/registro.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string texto = fuzz::texto(datos, tam);
    Cllamada_guion l;
    if (!analiza_llamada(texto, l))
        return 0;
    if (l.archivo.empty() || l.funcion.empty() ||
        std::isdigit(static_cast<unsigned char>(l.funcion[0])))
        fuzz::fallo("a call without file or with a bad function name");
    for (char c : l.funcion)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$')
            fuzz::fallo("a function name that is not a plain name");
    static const std::filesystem::path raiz =
        std::filesystem::temp_directory_path() / "cubrel_fuzz_llamada";
    static const bool hecho = [] {
        std::filesystem::create_directories(raiz / "informes");
        std::filesystem::create_directories(raiz / "Macros");
        return true;
    }();
    (void)hecho;
    const std::string r = archivo_llamada(l.archivo, (raiz / "informes").string(),
                                          (raiz / "Macros").string());
    if (!r.empty() && r.rfind((raiz / "informes").string(), 0) != 0 &&
        r.rfind((raiz / "Macros").string(), 0) != 0)
        fuzz::fallo("a script outside the reports and macros folders");
    return 0;
}
