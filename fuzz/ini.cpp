// Settings files: loaded, every key read in each of its forms; the store, written and loaded
// again twice, must hold the same lines the second time as the first.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/sys/Cini.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

namespace
{

bool ida_y_vuelta(Cini& ini, const char* nombre, Cini& leido)
{
    const std::string ruta = fuzz::carpeta() + "/" + nombre;
    if (ini.graba(ruta.c_str()) != 0)
        return false;
    (void)leido.abre(ruta.c_str());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string ruta = fuzz::archivo("a.ini", {reinterpret_cast<const char*>(datos), tam});
    Cini ini;
    (void)ini.abre(ruta.c_str());
    for (int i = 0; i < ini.numero() && i < 200; ++i) {
        std::string clave = ini.linea(i);
        clave = clave.substr(0, clave.find('='));
        const char* c = clave.c_str();
        int pos = 0;
        (void)ini.busca_clave(c, pos);
        (void)ini.lee(c, "");
        (void)ini.lee_entero(c, 0);
        (void)ini.lee_real(c, 0);
        Clis l(4), cortos(2), bytes(1), datos_lista(1), valores(4);
        (void)ini.lee_enteros(c, l);
        (void)ini.lee_cortos(c, cortos);
        (void)ini.lee_bytes(c, bytes);
        (void)ini.lee_datos_lista(c, datos_lista);
        char buf[16];
        (void)ini.lee_datos(c, buf, sizeof buf);
        Clistex nombres;
        (void)ini.lee_textos_enteros(c, nombres, valores);
        (void)ini.lista_claves(c, nombres);
    }

    // Writing turns a lone CR or LF into a blank and a backslash before "/" reads back as a
    // line break, so the first copy may differ; a copy of the copy may not.
    Cini copia, otra_copia;
    if (!ida_y_vuelta(ini, "b.ini", copia) || !ida_y_vuelta(copia, "c.ini", otra_copia))
        return 0;
    if (otra_copia.numero() != copia.numero())
        fuzz::fallo("the saved file has another number of lines");
    for (int i = 0; i < copia.numero(); ++i)
        if (std::string(otra_copia.linea(i)) != copia.linea(i))
            fuzz::fallo("a saved line reads back different");
    return 0;
}
