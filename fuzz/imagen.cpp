// Byte images of lists: in memory (plain arrays, arrays of arrays, text lists) and in files
// (counted lists and text lists one after another), and scrambled blocks. A text list read
// must give the same texts through its own image again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

namespace
{

bool mismos_textos(const Clistex& a, const Clistex& b)
{
    if (a.numero() != b.numero())
        return false;
    for (int i = 0; i < a.numero(); ++i)
        if (std::strcmp(a.texto(i), b.texto(i)) != 0)
            return false;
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
    Clis buffer(1);
    if (tam && buffer.escribe(datos, static_cast<int>(tam), -2) != 0)
        return 0;

    // The first byte picks the kind of each image in turn; the rest is the images.
    for (int32_t pos = 1, vuelta = 0; pos < buffer.numero() && vuelta < 64; ++vuelta) {
        const int32_t antes = pos;
        switch ((datos[0] >> (2 * (vuelta % 4))) & 3) {
        case 0: {
            Clis l(1);
            (void)l.lee_imagen(buffer, pos);
            break;
        }
        case 1: {
            Clis l(4);
            (void)l.lee_imagen(buffer, pos);
            break;
        }
        case 2: {
            Clis l = Clis::Clis_listas();
            (void)l.lee_imagen_listas(buffer, pos);
            l.libera_listas();
            break;
        }
        default: {
            Clistex t;
            if (t.lee_imagen(buffer, pos) == 0) {
                Clis otra(1);
                Clistex u;
                int32_t p = 0;
                if (t.graba_imagen(otra) != 0 || u.lee_imagen(otra, p) != 0 || !mismos_textos(t, u))
                    fuzz::fallo("the text list image reads back different");
            }
            break;
        }
        }
        if (pos == antes)
            break;
    }

    const std::string ruta = fuzz::archivo("l.bin", {reinterpret_cast<const char*>(datos), tam});
    Archivo a;
    if (a.abre_lectura(ruta.c_str()) == 0) {
        for (int i = 0; i < 64; ++i) {
            Clis l(datos[0] & 1 ? 4 : 1);
            Clistex t;
            if ((i & 1 ? a.lee_clistex(t) : a.lee_lista(l)) != 0)
                break;
        }
        a.cierra();
    }

    Clis clave(1);
    if (tam)
        (void)clave.escribe(datos, static_cast<int>(tam), -2);
    (void)quita_clave(clave);
    return 0;
}
