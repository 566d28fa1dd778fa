// Compound files: every storage and stream is walked and read (as a whole, through the
// unscrambler, and line by line); the tree, written to a new file, must read back the same.
#include "framework/sys/almacen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/lis.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

namespace
{

// The listing of a storage and its streams' bytes, as one text; reading what can be read.
std::string recorre(Calmacen& a, int nivel)
{
    std::string r;
    std::vector<std::string> flujos, almacenes;
    // In name order: a file's directory may list them in any order, the writer in its own.
    (void)a.lista("*", flujos, false);
    (void)a.lista("*", almacenes, true);
    std::sort(flujos.begin(), flujos.end());
    std::sort(almacenes.begin(), almacenes.end());
    for (const std::string& f : flujos) {
        r += "F" + f + "\n";
        Clis l(1);
        if (a.lee_flujo(f.c_str(), l, false) == 0)
            r.append(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero()));
        Clis c(1);
        (void)a.lee_flujo(f.c_str(), c, true, "VERSION", 7);
        Cflujo s(&a);
        if (s.abre(f.c_str(), STGM_LECTURA) == 0) {
            char linea[40];
            for (int i = 0; i < 64 && s.lee_linea(linea, sizeof linea) == 0; ++i) {
            }
            Clis campo(1);
            (void)s.lee_campo(campo, ";|", 0);
        }
        r += "\n";
    }
    for (const std::string& h : almacenes) {
        r += "A" + h + "\n";
        if (nivel < 8) {
            Calmacen sub(&a);
            if (sub.abre(h.c_str(), STGM_LECTURA) == 0)
                r += recorre(sub, nivel + 1);
        }
        r += "Z\n";
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    fuzz::vacia_carpeta();
    const std::string ruta = fuzz::archivo("c.stg", {reinterpret_cast<const char*>(datos), tam});
    (void)es_almacen(ruta.c_str());
    Calmacen raiz;
    if (raiz.abre(ruta.c_str(), STGM_LECTURA) != 0)
        return 0;
    const std::string leido = recorre(raiz, 0);

    const std::string copia = fuzz::carpeta() + "/d.stg";
    {
        Calmacen nueva;
        if (nueva.crea(copia.c_str(), STGM_CREA) != 0 || raiz.copia_a(nueva) != 0 ||
            nueva.cierra() != 0)
            return 0;
    }
    Calmacen otra;
    if (otra.abre(copia.c_str(), STGM_LECTURA) != 0 || recorre(otra, 0) != leido)
        fuzz::fallo("the saved copy reads back different");
    return 0;
}
