/* A GCC plugin that loads AFL++'s GCC plugin (afl-gcc-pass.so) for a compiler of the same
 * release whose Debian build differs from the one the plugin was made for: GCC refuses such a
 * plugin only because the configure line it remembers names another package version. This one
 * hands the real plugin the compiler's version with the configure line the plugin remembers,
 * read from the plugin's own file. Built and used by scripts/fuzz only. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* GCC's plugin interface (gcc-plugin.h), as far as it is used here. */
struct plugin_name_args;
struct plugin_gcc_version {
    const char* basever;
    const char* datestamp;
    const char* devphase;
    const char* revision;
    const char* configuration_arguments;
};
typedef int (*inicio_complemento)(struct plugin_name_args*, struct plugin_gcc_version*);

int plugin_is_GPL_compatible;

/* The configure line stored in the plugin file: the string that starts "../src/configure ". */
static char* linea_configuracion(const char* ruta)
{
    FILE* f = fopen(ruta, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* b = malloc((size_t)n + 1);
    if (!b || fread(b, 1, (size_t)n, f) != (size_t)n) {
        fclose(f);
        free(b);
        return NULL;
    }
    fclose(f);
    b[n] = 0;
    static const char PREFIJO[] = "../src/configure ";
    for (long i = 0; i + (long)sizeof PREFIJO < n; ++i)
        if (memcmp(b + i, PREFIJO, sizeof PREFIJO - 1) == 0) {
            char* r = strdup(b + i);
            free(b);
            return r;
        }
    free(b);
    return NULL;
}

int plugin_init(struct plugin_name_args* info, struct plugin_gcc_version* version)
{
    const char* real = getenv("AFL_COMPLEMENTO_REAL");
    if (!real)
        real = "/usr/lib/afl/afl-gcc-pass.so";
    void* h = dlopen(real, RTLD_NOW | RTLD_GLOBAL);
    inicio_complemento inicio = h ? (inicio_complemento)dlsym(h, "plugin_init") : NULL;
    if (!inicio) {
        fprintf(stderr, "complemento: %s\n", dlerror());
        return 1;
    }
    struct plugin_gcc_version v = *version;
    char* linea = linea_configuracion(real);
    if (linea)
        v.configuration_arguments = linea;
    return inicio(info, &v);
}
