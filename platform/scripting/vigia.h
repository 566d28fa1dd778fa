/* The execution check of our Duktape build: every few hundred thousand instructions the
 * engine asks the watcher of its heap (the heap's user data) whether to stop; a yes raises
 * a RangeError in the running script. A null watcher never stops. */
#ifndef CUBREL_VIGIA_H
#define CUBREL_VIGIA_H
#ifdef __cplusplus
extern "C" {
#endif

typedef struct cubrel_vigia {
    int (*parar)(struct cubrel_vigia *vigia); /* nonzero: stop the script */
} cubrel_vigia;

int cubrel_duk_parar(void *udata);

#ifdef __cplusplus
}
#endif
#endif
