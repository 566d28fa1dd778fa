// Placeholder until the totals land.
#include "app/budget/totales.h"

#include <algorithm>

const Ctotal* Clista_totales::busca(int32_t ide) const
{
    auto it = std::lower_bound(filas.begin(), filas.end(), ide,
                               [](const Ctotal& t, int32_t i) { return t.ide < i; });
    return it != filas.end() && it->ide == ide ? &*it : nullptr;
}

int cantidades_totales(Cpresupuesto&, std::vector<Ctotal>& lista, int32_t, int32_t, bool, bool,
                       bool)
{
    lista.clear();
    return 0;
}
double cantidad_total(Cpresupuesto&, int32_t, int32_t, double) { return 0; }
double cantidad_total_presupuesto(Cpresupuesto&, int32_t) { return 0; }
void solo_basicos(std::vector<Ctotal>&) {}
int ordena_totales(std::vector<Ctotal>&, Cpresupuesto&, int) { return 0; }
int calcula_totales_presupuesto(Cpresupuesto&, bool) { return 0; }
