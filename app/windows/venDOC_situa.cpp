// Showing a concept of a decomposition in the document window: the level of its parent,
// opened through the first parents up to the root.
#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/navigation/navegacion.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr int MAX_NIVELES_SITUA = 16;

std::int32_t primer_padre(Cpresupuesto& doc, std::int32_t concepto)
{
    const ado::Valor p[] = {ado::Valor(concepto)};
    return entero_sql(doc, "select top 1 com from rcc where des=? order by 1", p);
}

} // namespace

int venDOC::situa_en_padre(std::int32_t padre, std::int32_t concepto)
{
    if (padre <= 0) {
        situa_concepto(concepto);
        return 0;
    }
    Cpresupuesto& doc = *m_documento;
    std::string c = elemento_camino(doc, padre);
    std::int32_t k = padre;
    for (int n = 0; n < MAX_NIVELES_SITUA && k != 1; ++n) {
        const std::int32_t p = primer_padre(doc, k);
        if (p <= 0)
            break;
        c = elemento_camino(doc, p) + "\\" + c;
        k = p;
    }
    // A longer path would be cut into the path of another concept.
    if (c.size() > LARGO_CAMINO)
        return dialogo_error("%s", LEN("Camino demasiado largo"));
    pon_camino(c);
    if (concepto > 0)
        m_referencias->dueno = concepto;
    actualiza(3);
    return 0;
}

int venDOC::situa_relacion(std::int32_t relacion)
{
    if (relacion <= 0)
        return 0;
    Ctabla* rcc = m_documento->tabla("rcc");
    if (!rcc)
        return 0;
    const std::int32_t com = rcc->lee_campo(relacion, "com").entero();
    const std::int32_t des = rcc->lee_campo(relacion, "des").entero();
    return situa_en_padre(com, des);
}
