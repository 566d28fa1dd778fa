#include "app/shell/guiones/Cscriptapl.h"

#include <utility>

#include "app/shell/guiones/docbas.h"
#include "framework/core/colacion.h"

Cscriptapl::Cscriptapl(Cdocumento& proyecto, std::string archivo)
    : m_proyecto(proyecto), m_archivo(std::move(archivo))
{
    Cbas::registra_miembros(miembros_docBAS());
}

int32_t Cscriptapl::busca_nombre(std::string_view nombre, int32_t& id)
{
    const std::string n(nombre);
    if (compara_texto(n.c_str(), "base", 1) == 0 || compara_texto(n.c_str(), "Cbas", 1) == 0) {
        id = ID_BASE;
        return S_OK;
    }
    return Cscrimp::busca_nombre(nombre, id);
}

int32_t Cscriptapl::invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& p,
                                          Variant* r)
{
    if (id != ID_BASE)
        return Cscrimp::invoca_funcion_script(id, modo, p, r);
    // Only the host's own project so far; the forms that open another one come with the
    // rest of the application's script objects.
    if (p.numero() != 0)
        return DISP_E_BADPARAMCOUNT;
    auto* b = new docBAS(this, m_proyecto, m_archivo);
    b->agrega_ref();
    if (r)
        r->pon_despacho(b);
    b->libera();
    return S_OK;
}
