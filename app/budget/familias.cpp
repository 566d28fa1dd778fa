/*
 * Keeps the single registered family lookup in a file-local pointer. busca_familias hands out that
 * lookup; while none is registered it hands out a static default. The default finds no family, has
 * nothing to recalculate, and refuses to create derivatives.
 */
#include "app/budget/familias.h"

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

Cbusca_familias* registrada_fam = nullptr;

} // namespace

int32_t Cbusca_familias::busca_familia_parametrica(Cpresupuesto&, const std::string&)
{
    return 0;
}

int Cbusca_familias::crea_derivado_parametrico(Cpresupuesto&, const std::string& codigo,
                                               const std::string&, int32_t&)
{
    return error_mensaje("%s (%s)", LEN("No hay información paramétrica"), codigo.c_str());
}

int Cbusca_familias::recalcula_derivados(Cpresupuesto&, const char*, Clistex&)
{
    return 0;
}

Cbusca_familias& busca_familias()
{
    static Cbusca_familias ninguna;
    return registrada_fam ? *registrada_fam : ninguna;
}

void registra_busca_familias(Cbusca_familias* buscador)
{
    registrada_fam = buscador;
}
