// The currency table: the file read as the program's table, then every currency shown,
// converted, written as text and in words against a budget project, which must not crash
// whatever exchange values and decimals the rows hold.
#include "app/budget/monedas.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabmon.h"
#include "framework/core/Cdato.h"
#include "framework/core/listex.h"
#include "framework/sys/csv.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

namespace
{

std::unique_ptr<Cpresupuesto> g_doc;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    // Folder and project belong to the process that runs the inputs, after the fork server.
    if (!g_doc) {
        std::filesystem::create_directories(fuzz::carpeta() + "/Macros/csv");
        pon_programa("/nonexistent", fuzz::carpeta().c_str(), "cubrel");
        g_doc = std::make_unique<Cpresupuesto>();
        if (g_doc->crea((fuzz::carpeta() + "/obra.qub").c_str()) != 0)
            fuzz::fallo("the project cannot be made");
        for (const char* k : {"deci", "decp", "decu"})
            if (g_doc->cabecera().pon_valor_entero(k, 2) != 0)
                fuzz::fallo("the settings cannot be written");
    }
    (void)fuzz::archivo("Macros/csv/monedas.csv", {reinterpret_cast<const char*>(datos), tam});
    if (recarga_monedas() != 0)
        return 0;
    Ccsv& t = tabla_monedas();
    Clistex entradas;
    entradas_monedas(t, entradas);
    if (entradas.numero() != num_monedas(t))
        fuzz::fallo("one entry a currency");
    Cpresupuesto& doc = *g_doc;
    const int32_t n = num_monedas(t) < 20 ? num_monedas(t) : 20;
    for (int32_t m = 0; m <= n + 1; ++m) {
        pon_moneda_visible(doc, m);
        for (double v : {0.0, 0.01, 1.0, 2.5, -3.75, 1e20}) {
            for (int clase : {MONEDA_PRECIO, MONEDA_IMPORTE, MONEDA_UNITARIO}) {
                (void)convierte_moneda(m, 1, doc, clase, v);
                (void)convierte_moneda(1, m, doc, clase, v);
                (void)texto_moneda(m, doc, clase, v);
                (void)importe_letras(m, m, doc, clase, v);
                (void)importe_letras(1, m, doc, clase, v);
                Cdato d = Cdato::Cdato_doble(v, -1);
                dato_moneda_visible(doc, d, clase);
            }
        }
    }
    pon_moneda_visible(doc, 0);
    return 0;
}
