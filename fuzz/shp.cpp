// Shapefile main files, with a dBase table when the input holds "#DBF#" (the bytes after it),
// read and imported into a drawing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/lis.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/vekshp.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/dbf.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    // p[0] is used as the main file: the bytes before "#DBF#", or the whole input when the marker
    // is absent; p[1] is the table.
    const auto p = fuzz::partes({reinterpret_cast<const char*>(datos), tam}, "#DBF#");
    Cdbf tabla;
    bool con_tabla = false;
    if (p.size() > 1) {
        const std::string nombre = fuzz::archivo("t.dbf", p[1]);
        // The table is passed to the reader only when it loads; otherwise the reader gets nullptr.
        con_tabla = tabla.lee(nombre.c_str()) == 0;
    }
    Cshp s;
    s.nombre = "fuzz";
    (void)s.lee_bytes(reinterpret_cast<const uint8_t*>(p[0].data()), p[0].size(),
                      con_tabla ? &tabla : nullptr);
    std::vector<std::string> l;
    // The dump, the summaries at two levels and the table analysis all append to l, and they run
    // even when the read failed.
    s.vuelca(l);
    resumen_shp(l, s, "fuzz", 1);
    resumen_shp(l, s, "fuzz", 2);
    if (con_tabla)
        analiza_dbf(l, tabla);
    Cdibujo d;
    (void)s.a_dibujo(d, "capa");
    (void)d.calcula();
    return 0;
}
