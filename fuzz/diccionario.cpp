// Term dictionaries: the first byte picks the form (even: the text form, odd: the plain binary
// file), the rest is the file. Whatever loads is looked up, normalised, sorted and written back.
#include "framework/sys/diccionario.h"

#include <cstdint>
#include <string>

#include "framework/core/listex.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (tam < 1)
        return 0;
    // The import log goes to the private folder. It is named here, not at start-up: the folder
    // is made on first use by the process that runs the inputs, and removed when it ends.
    pon_programa(nullptr, fuzz::carpeta().c_str(), nullptr);
    const bool binario = datos[0] & 1;
    const std::string nombre =
        fuzz::archivo(binario ? "t.dic" : "t.bc3",
                      std::string_view(reinterpret_cast<const char*>(datos) + 1, tam - 1));
    Cdiccionario dic;
    if (dic.lee(nombre.c_str()) != 0)
        return 0;
    for (int i = 1; i <= dic.numero() && i <= 50; ++i) {
        const char* normal = nullptr;
        (void)dic.busca_normal(dic.texto(i), &normal);
        (void)dic.termino_indice(i);
        if (dic.principal(i))
            (void)dic.busca_normal(dic.principal(i));
    }
    Clistex l;
    dic.normaliza("MUROS de Hormigon bigas aorro u x*", 4, l, true);
    dic.corrige_texto(false, nullptr, "Bigas de hormigon", nullptr);
    (void)dic.ordena();
    (void)dic.graba(fuzz::archivo("s.dic", "").c_str());
    return 0;
}
