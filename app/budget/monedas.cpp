// Placeholder until the currencies land.
#include "app/budget/monedas.h"

double convierte_moneda(int32_t, int32_t, Cpresupuesto&, int, double valor) { return valor; }
void dato_moneda_visible(Cpresupuesto&, Cdato&, int) {}
