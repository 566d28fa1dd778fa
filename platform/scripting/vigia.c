/*
 * Answers Duktape's stop check by calling the watcher's callback.
 */
#include "vigia.h"

int cubrel_duk_parar(void *udata)
{
    cubrel_vigia *vigia = (cubrel_vigia *) udata;
    /* A null watcher or callback returns zero, so nothing stops. */
    return vigia && vigia->parar && vigia->parar(vigia);
}
