// The colour table of the colour manager: outside "CSV/colores.csv" text read into colours
// and series.
#include <cstdint>
#include <string>

#include "framework/ui/gescol.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    Ctabla_colores t;
    t.lee(std::string(reinterpret_cast<const char*>(datos), tam));
    int colores = 0;
    for (const auto& s : t.series())
        for (int i : s) {
            if (i < 0 || i >= t.numero() || t.color(i)->serie.empty())
                fuzz::fallo("a series holds a colour it should not");
            ++colores;
        }
    if (colores > t.numero())
        fuzz::fallo("a colour in two series");
    return 0;
}
