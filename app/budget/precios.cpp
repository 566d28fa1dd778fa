// Placeholder until the budget concept table lands.
#include "app/budget/precios.h"

#include "app/budget/Cpresupuesto.h"

double precio_registro(Ctabla&, int32_t, int32_t, int& etiqueta)
{
    etiqueta = 0;
    return 0;
}
double precio_visible(int& etiqueta, Cpresupuesto& doc, int32_t concepto)
{
    etiqueta = 0;
    return doc.conceptos().pre(concepto);
}
