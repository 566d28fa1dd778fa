/* Shared by the harnesses of the parametric libraries: checks and the writer of a library copy
   with a catalogue appended. */
#ifndef CUBREL_BASE_TESTS_ARNES_H
#define CUBREL_BASE_TESTS_ARNES_H
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "base/bdc.h"

/* static, so each file that includes this header counts its own failures. */
static int fallos = 0;
/* The do-while(0) wrapper lets the check stand as a single statement, even after an unbraced if. */
#define COMPRUEBA(c)                                                                              \
    do {                                                                                          \
        if (!(c)) {                                                                               \
            fprintf(stderr, "%s:%d: falla %s\n", __FILE__, __LINE__, #c);                         \
            ++fallos;                                                                             \
        }                                                                                         \
    } while (0)
/* A null text counts as a failure instead of reaching strcmp. */
#define MISMO_TEXTO(a, b) COMPRUEBA((a) != NULL && strcmp((a), (b)) == 0)

typedef struct {
    unsigned char* d;
    size_t n, cap;
} Cbytes;

/* Grows the buffer to twice the size needed. The early return for n == 0 covers blocks with a null
   source, such as a family without a list. */
static void agrega(Cbytes* b, const void* p, size_t n)
{
    if (n == 0)
        return;
    if (b->n + n > b->cap) {
        b->cap = (b->n + n) * 2;
        b->d = realloc(b->d, b->cap);
    }
    memcpy(b->d + b->n, p, n);
    b->n += n;
}
static void u32(Cbytes* b, unsigned v)
{
    /* Written least significant byte first, whatever the host order. */
    unsigned char c[4] = {v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24};
    agrega(b, c, 4);
}
/* A length-prefixed block: a 4-byte count, then the bytes. */
static void bloque(Cbytes* b, const void* p, size_t n)
{
    u32(b, (unsigned)n);
    agrega(b, p, n);
}

/* One family to write: its catalogue code, its script, the kind of its combination list, and that
   list with its byte count. */
typedef struct {
    const char* codigo;
    const char* guion;
    unsigned tipo;
    const char* lista;
    size_t nlista;
} Cfam;

/* The library file followed by the catalogue: library block, family records, index (count
   and 16-byte entries), trailer. `roto` names an index offset at the file's end. */
static void escribe(const char* base, const char* destino, const char* libreria, const Cfam* f,
                    size_t n, int roto)
{
    Cbytes b = {0};
    /* The library's own bytes come first, so the written copy can still be loaded. */
    FILE* e = fopen(base, "rb");
    unsigned char tmp[65536];
    size_t r;
    while ((r = fread(tmp, 1, sizeof tmp, e)) > 0)
        agrega(&b, tmp, r);
    fclose(e);
    if (libreria) {
        /* pos holds the record offsets, so n must be at most 16. l is the offset of the library
           block. */
        unsigned pos[16], l = (unsigned)b.n, ind;
        bloque(&b, libreria, strlen(libreria));
        for (size_t k = 0; k < n; ++k) {
            pos[k] = (unsigned)b.n;
            bloque(&b, f[k].guion, strlen(f[k].guion));
            u32(&b, f[k].tipo);
            bloque(&b, f[k].lista, f[k].nlista);
        }
        ind = (unsigned)b.n;
        u32(&b, (unsigned)n);
        for (size_t k = 0; k < n; ++k) {
            /* Each code goes into a 12-byte field, padded with zeros. Codes must be at most 12
               characters, and a code of exactly 12 has no terminating zero. */
            char campo[12] = {0};
            memcpy(campo, f[k].codigo, strlen(f[k].codigo));
            agrega(&b, campo, 12);
            u32(&b, pos[k]);
        }
        u32(&b, l);
        /* With roto, the index offset is b.n + 4, which is the final length of the file once this
           word is written, so it points at the file's end. */
        u32(&b, roto ? (unsigned)b.n + 4 : ind);
    }
    FILE* s = fopen(destino, "wb");
    fwrite(b.d, 1, b.n, s);
    fclose(s);
    free(b.d);
}
#endif
