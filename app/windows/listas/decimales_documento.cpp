/*
 * Gives a document's unit-price, price and amount decimals, each the effective value from the
 * document's settings.
 */
#include "app/windows/listas/decimales_documento.h"

#include "app/budget/Cpresupuesto.h"

int32_t decu(const Cpresupuesto& documento)
{
    return documento.ajustes().decu_efectivo();
}

int32_t decp(const Cpresupuesto& documento)
{
    return documento.ajustes().decp_efectivo();
}

int32_t deci(const Cpresupuesto& documento)
{
    return documento.ajustes().deci_efectivo();
}
