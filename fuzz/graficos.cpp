// Picture headers, stored thumbnail slides, concept references and outside file names:
// none may read past its bytes, a slide read must give the same bytes through its own
// image, and a name judged safe never climbs out of its folder.
#include <cstdint>
#include <string>

#include "app/budget/graficos.h"
#include "app/budget/imagenes.h"
#include "app/budget/textos.h"
#include "framework/core/lis.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    Clis bytes(1);
    if (tam && bytes.escribe(datos, static_cast<int>(tam), -2) != 0)
        return 0;
    Cmedidas_imagen m;
    if (lee_medidas_imagen(bytes, "a.jpg", m) && !m.vectorial && (m.ancho <= 0 || m.alto <= 0))
        fuzz::fallo("a picture read without a size");

    Cdiapositiva d;
    if (d.lee(bytes) == 0) {
        Clis otra(1);
        Cdiapositiva e;
        if (d.graba(otra) != 0 || e.lee(otra) != 0 || e.contenido != d.contenido ||
            e.ancho_total != d.ancho_total || e.tamano != d.tamano)
            fuzz::fallo("a slide changed through its own image");
    }

    int32_t tipo = 0, clase = 0;
    std::string codigo;
    (void)lee_referencia(reinterpret_cast<const char*>(datos), static_cast<int32_t>(tam), tipo,
                         clase, codigo);

    const std::string nombre = fuzz::texto(datos, tam);
    if (nombre_relativo_seguro(nombre.c_str())) {
        const std::string r = une_ruta_segura("/g", nombre.c_str());
        if (r.compare(0, 3, "/g/") != 0 || r.find("/../") != std::string::npos ||
            (r.size() >= 3 && r.compare(r.size() - 3, 3, "/..") == 0))
            fuzz::fallo("a safe name left its folder");
    }
    return 0;
}
