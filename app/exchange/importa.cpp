// Placeholder until the import lands.
#include "app/exchange/importa.h"

#include "framework/core/mem.h"

int importa_bc3(Cpresupuesto&, const Clistex&, Ctraslada*, bool, bool, Clistex*, Clistex*,
                std::vector<Cincidencia>*, bool, int32_t)
{
    return error_mensaje("%s", "FIEBDC-3");
}
