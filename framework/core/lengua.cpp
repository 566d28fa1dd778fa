#include "framework/core/lengua.h"

#include "framework/core/mem.h"

const char* traduce(const char* texto, const char* sufijo)
{
    if (!texto || !*texto)
        return texto;
    if (!sufijo || !*sufijo)
        return texto;
    return formatea("%s%s", texto, sufijo);
}
