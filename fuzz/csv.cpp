// Semicolon tables: read, every field taken as text, integer and number, looked up, and the
// table written and read back, which must give the same fields.
#include "framework/sys/csv.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

namespace
{

// The index fila() takes for row i of the file.
int relativa(const Ccsv& t, int i)
{
    int64_t n = (static_cast<int64_t>(i) - t.primera()) % t.numero();
    return static_cast<int>(n < 0 ? n + t.numero() : n);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string ruta = fuzz::archivo("t.csv", {reinterpret_cast<const char*>(datos), tam});
    Ccsv t;
    if (t.lee(ruta.c_str()) != 0)
        return 0;
    for (int i = 0; i < t.numero() && i < 200; ++i) {
        Ccsvfila* f = t.fila(i);
        for (int c = 0; c <= f->numero() && c < 64; ++c) {
            (void)f->texto(c);
            (void)f->entero(c);
            (void)f->doble(c);
        }
    }
    if (t.numero() > 0)
        (void)t.busca(t.fila(0)->texto(1));

    const std::string otra = fuzz::carpeta() + "/u.csv";
    if (t.graba(otra.c_str()) != 0)
        return 0;
    Ccsv u;
    if (u.lee(otra.c_str()) != 0 || u.numero() != t.numero() || u.primera() != t.primera())
        fuzz::fallo("the saved table has other rows");
    for (int i = 0; i < t.numero(); ++i) {
        Ccsvfila* a = t.fila(relativa(t, i));
        Ccsvfila* b = u.fila(relativa(u, i));
        if (a->numero() != b->numero())
            fuzz::fallo("a saved row has other fields");
        for (int c = 0; c < a->numero(); ++c) {
            std::string x = a->texto(c);
            std::erase(x, '\r'); // written without CR
            if (x != b->texto(c))
                fuzz::fallo("a saved field reads back different");
        }
    }
    return 0;
}
