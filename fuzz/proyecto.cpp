// Project files received from others: opened for editing (an older version is brought up
// to date on opening), checked and recalculated, then repaired as the repair command does.
// Broken properties: a repair that reports success on a file that then cannot be opened.
#include <cstdint>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/windows/nucleo/mantenimiento.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    fuzz::vacia_carpeta();
    const std::string ruta = fuzz::archivo("obra.qub", {reinterpret_cast<const char*>(datos), tam});
    {
        Cpresupuesto doc;
        if (doc.abre(ruta.c_str(), 1, 1) == 0) {
            Cchequeo r;
            (void)chequea_proyecto(doc, r);
            (void)doc.conceptos().recalcula_todo(1);
        }
        (void)doc.cierra();
    }
    std::vector<std::string> informe;
    (void)repara_archivos({ruta}, informe);
    bool reparado = false;
    for (const std::string& l : informe)
        reparado = reparado || l == formatea("\t%s", LEN("Reparado"));
    if (reparado) {
        Cpresupuesto doc;
        if (doc.abre(ruta.c_str(), 0, 0) != 0)
            fuzz::fallo("a file said to be repaired cannot be opened");
        (void)doc.cierra();
    }
    return 0;
}
