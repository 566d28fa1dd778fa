// Report inputs from outside: a print configuration file (.cni, possibly written elsewhere,
// with any device-mode bytes), the element-format texts of report scripts and form
// definitions (.mac). The input is a format text, the separator "\n--\n", the bytes of the
// configuration file, the separator again and a form definition.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/lis.h"
#include "framework/graphics/dibimp.h"
#include "framework/graphics/formulario.h"
#include "framework/script/informes/imp.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pon_modo_biblioteca(true);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    // The folder of the process that runs the inputs (made here, after the fork server).
    pon_carpeta_informes(fuzz::carpeta().c_str());
    std::string_view todo(reinterpret_cast<const char*>(datos), tam);
    std::vector<std::string_view> p = fuzz::partes(todo, "\n--\n");
    std::string formato(p.empty() ? std::string_view() : p[0]);
    Cimpformato f;
    (void)f.lee(formato.c_str(), 23.6);
    for (int i = 0; i < FMT_CAMPOS; ++i)
        if (f.v[i] != FMT_NADA && i == FTAMANO && (f.v[i] < 0 || f.v[i] > 1000))
            fuzz::fallo("a text size outside its range");
    if (p.size() > 1) {
        fuzz::archivo("entrada.cni", p[1]);
        Cdibimp cfg(nullptr);
        if (cfg.lee_configuracion("entrada") == 0) {
            if (cfg.graba_configuracion("vuelta") != 0)
                fuzz::fallo("a configuration read cannot be written again");
            Cdibimp vuelta("vuelta");
            for (int i = 0; i < 5; ++i)
                if (vuelta.margenes[i] != cfg.margenes[i] &&
                    !(vuelta.margenes[i] != vuelta.margenes[i])) // NaN stays NaN
                    fuzz::fallo("the margins change through a save");
        }
        Clis b(1);
        if (!p[1].empty() && b.escribe(p[1].data(), static_cast<int>(p[1].size()), -2) == 0) {
            Cmodo_impresora m;
            (void)modo_de_bytes(b, m);
        }
    }
    if (p.size() > 2) {
        std::string texto(p[2]);
        Cformulario f;
        (void)lee_formulario(f, texto.c_str(), 3);
        Cformulario g;
        (void)lee_formulario(g, texto_formulario(f).c_str(), 3);
        if (g.campos.size() != f.campos.size())
            fuzz::fallo("a written form reads back with another number of fields");
        pon_valores(f, texto.c_str());
        (void)valores_texto(f);
    }
    return 0;
}
