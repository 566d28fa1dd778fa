// The exchange readers that write into a project: AllPlan take-offs, INX files and bc4
// documents, into one budget project that lives for the whole run. The first byte picks the
// reader; the rest is the file. Broken properties: a failed read without a message, a
// decomposition line whose parent or child is not a concept.
#include <cstdint>
#include <memory>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/consultas.h"
#include "app/exchange/allplan.h"
#include "app/exchange/bc4.h"
#include "app/exchange/inx.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "framework/sys/xml.h"
#include "fuzz/apoyo.h"

namespace
{

std::unique_ptr<Cpresupuesto> g_proyecto;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (tam < 1)
        return 0;
    if (!g_proyecto) {
        g_proyecto = std::make_unique<Cpresupuesto>();
        if (g_proyecto->crea((fuzz::carpeta() + "/obra.qub").c_str()) != 0)
            fuzz::fallo("the project could not be made");
    }
    const std::string_view resto(reinterpret_cast<const char*>(datos) + 1, tam - 1);
    ultimo_error[0] = 0;
    int estado = 0;
    switch (datos[0] % 3) {
    case 0:
        estado = importa_xca(*g_proyecto, fuzz::archivo("t.xca", resto).c_str());
        break;
    case 1: {
        Clistex archivos, mensajes;
        (void)archivos.agrega(fuzz::archivo("t.inx", resto).c_str());
        const Ctraslada modos;
        estado = importa_inx(*g_proyecto, archivos, &modos, mensajes);
        break;
    }
    default: {
        Cxml xml;
        estado = bc4_importa_archivo(xml, *g_proyecto, fuzz::archivo("t.bc4", resto).c_str());
        break;
    }
    }
    if (estado != 0 && !ultimo_error[0] && datos[0] % 3 != 2)
        fuzz::fallo("a failed read without a message");
    if (entero_sql(*g_proyecto, "select count(*) from rcc where com not in (select ide from con) "
                                "or des not in (select ide from con)") != 0)
        fuzz::fallo("a decomposition line without its concepts");
    return 0;
}
