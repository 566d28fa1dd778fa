#include "app/navigation/combina.h"

#include "app/budget/Cpresupuesto.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

Clistex& codigos_procesados()
{
    static Clistex lista;
    return lista;
}

int combina_parametrico(Cpresupuesto& destino, const char* codigo, Cpresupuesto& origen,
                        const Ctraslada* modos)
{
    (void)destino;
    (void)origen;
    (void)modos;
    return error_mensaje("%s (%s)", LEN("Expansión paramétrica no disponible"), codigo ? codigo : "");
}
