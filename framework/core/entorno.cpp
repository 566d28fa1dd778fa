/*
 * Forwards settings calls to the functions installed in entorno_nucleo, with fixed answers when
 * none is installed: an empty value on reading, an error on storing, success on writing.
 */
#include "framework/core/entorno.h"

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

Centorno_nucleo entorno_nucleo;

const char* lee_ajuste(const char* seccion, const char* clave)
{
    if (!entorno_nucleo.lee_ajuste)
        return "";
    const char* v = entorno_nucleo.lee_ajuste(seccion, clave);
    // A store that returns null also reads as "".
    return v ? v : "";
}

int pon_ajuste(const char* seccion, const char* clave, const char* valor)
{
    if (!entorno_nucleo.pon_ajuste)
        return error_mensaje("%s", LEN("No hay archivo de configuración"));
    return entorno_nucleo.pon_ajuste(seccion, clave, valor);
}

int graba_ajustes()
{
    return entorno_nucleo.graba_ajustes ? entorno_nucleo.graba_ajustes() : 0;
}
