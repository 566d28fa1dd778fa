// FIEBDC-3 files imported into one budget project that lives for the whole run. The input is
// one file, or several joined by "#BC3#" imported together. Broken properties: a failed
// import without a message, a decomposition line whose parent or child is not a concept,
// a concept code longer than the code column, a log line with a line end inside it, a price
// that is no number, more concepts than the records may create.
#include "app/exchange/importa.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

namespace
{

std::unique_ptr<Cpresupuesto> g_obra;
int32_t g_registros = 0; // records of the inputs imported into the project so far

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (!g_obra) {
        g_obra = std::make_unique<Cpresupuesto>();
        if (g_obra->crea((fuzz::carpeta() + "/obra.qub").c_str()) != 0)
            fuzz::fallo("the project could not be made");
    }
    const auto partes = fuzz::partes({reinterpret_cast<const char*>(datos), tam}, "#BC3#");
    Clistex archivos, log;
    for (size_t i = 0; i < partes.size() && i < 3; ++i)
        archivos.agrega(
            fuzz::archivo(("t" + std::to_string(i) + ".bc3").c_str(), partes[i]).c_str());
    ultimo_error[0] = 0;
    const int estado =
        importa_bc3(*g_obra, archivos, nullptr, false, false, &log, nullptr, nullptr, false, 0);
    if (estado != 0 && !ultimo_error[0])
        fuzz::fallo("a failed import without a message");
    for (int i = 0; i < log.numero(); ++i)
        if (std::strpbrk(log.texto(i), "\r\n"))
            fuzz::fallo("a log line with a line end inside it");
    if (entero_sql(*g_obra, "select count(*) from rcc where com not in (select ide from con) or "
                            "des not in (select ide from con)") != 0)
        fuzz::fallo("a decomposition line without its concepts");
    if (entero_sql(*g_obra, "select count(*) from con where length(cod)>20") != 0)
        fuzz::fallo("a concept code longer than its column");
    if (entero_sql(*g_obra, "select count(*) from con where pre in (9e999,-9e999)") != 0)
        fuzz::fallo("a price that is no number");
    // One record creates at most 10,000 concepts for children no record defined.
    const int32_t registros = static_cast<int32_t>(std::count(datos, datos + tam, '~'));
    if (entero_sql(*g_obra, "select count(*) from con") > 2 + 10001 * (registros + g_registros))
        fuzz::fallo("a record created concepts without limit");
    g_registros += registros;
    return 0;
}
