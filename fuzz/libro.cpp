// Workbooks: the sheet list and every sheet's cells read from an arbitrary file.
#include "framework/sys/libro.h"

#include <cstdint>
#include <string>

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
    const std::string ruta = fuzz::archivo("a.xlsx", {reinterpret_cast<const char*>(datos), tam});
    Clibro_lectura l;
    if (l.abre(ruta.c_str()) != 0)
        return 0;
    // At most 8 sheets are read; a sheet that cannot be chosen is skipped, not reported.
    for (int i = 0; i < static_cast<int>(l.hojas().size()) && i < 8; ++i) {
        if (l.elige(i) != 0)
            continue;
        // 1048576 rows and 16384 columns are the largest sheet a workbook can hold.
        if (l.filas() < 0 || l.columnas() < 0 || l.filas() > 1048576 || l.columnas() > 16384)
            fuzz::fallo("sheet size outside the format's limits");
        // The first cell of the last row is checked: a cell given back with no text and a zero
        // number should not have been stored.
        if (const Ccelda_libro* c = l.celda(l.filas() - 1, 0); c && c->texto.empty() && !c->numero)
            fuzz::fallo("an empty cell was kept");
    }
    return 0;
}
