/*
 * Refreshes the backups grid only while its page is shown, sizing it to the list and keeping the
 * current row.
 */
#include "app/windows/copias_lista.h"

#include "framework/core/listex.h"
#include "framework/ui/ven.h"

int refresca_copias(Cventana& v, const Clistex& copias)
{
    if (v.contenedor_valor(900) != 906)
        return 0;
    (void)v.pon_texto_id(610, "Texto de titulo");
    const std::int32_t actual = v.lista_actual(600);
    (void)v.lista_pon_numero(600, copias.numero(), actual, 0);
    return 0;
}
