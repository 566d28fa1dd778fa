// Price-revision tables: the input is cut at "\n====\n" into the formula table and the index
// table of the Macros data folder; the formula list is made, every code found again, and
// every index month looked up.
#include "app/works/revision.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include "framework/sys/csv.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    // The folders of the process that runs the inputs (named here, after the fork server).
    static const bool listo = [] {
        pon_programa(fuzz::carpeta().c_str(), (fuzz::carpeta() + "/privada").c_str(), nullptr);
        return true;
    }();
    (void)listo;
    const auto partes = fuzz::partes({reinterpret_cast<const char*>(datos), tam}, "\n====\n");
    const std::string carpeta = fuzz::carpeta() + "/Macros/csv/";
    std::filesystem::create_directories(carpeta);
    (void)fuzz::archivo("Macros/csv/rev_formulas.csv", partes.size() > 0 ? partes[0] : "");
    (void)fuzz::archivo("Macros/csv/rev_indices_pen.csv", partes.size() > 1 ? partes[1] : "");
    std::vector<std::string> entradas, codigos;
    if (lista_formulas(entradas, codigos) == 0) {
        if (entradas.size() != codigos.size())
            fuzz::fallo("entries and codes differ in number");
        Ccsv f;
        if (carga_formulas(f) != 0)
            fuzz::fallo("the table read once fails the second time");
        for (size_t i = 0; i < codigos.size() && i < 200; ++i) {
            const int k = busca_formula(f, codigos[i].c_str());
            if (k < 0 || k > static_cast<int>(i))
                fuzz::fallo("a listed code is not found at or before its row");
        }
    }
    Ccsv indices;
    if (carga_indices(indices, REGION_PENINSULA) == 0)
        for (int i = 0; i < indices.numero() && i < 200; ++i)
            for (int c = 0; c < 14; ++c)
                (void)numero_csv(indices.fila(i)->texto(c));
    return 0;
}
