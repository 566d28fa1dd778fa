#include "app/budget/familias.h"

namespace
{

Cbusca_familias* registrada_fam = nullptr;

} // namespace

int32_t Cbusca_familias::busca_familia_parametrica(Cpresupuesto&, const std::string&)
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
