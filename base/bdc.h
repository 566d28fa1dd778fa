/* The FIEBDC-3 parametric interface as the parametric libraries export it (plain C names,
   texts zero-terminated in 1252, option arrays of int32 counted from 0, handles opaque). */
#ifndef CUBREL_BDC_H
#define CUBREL_BDC_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* For the library in this document a handle is the address of a family object made by BdcLee or
   BdcDecodifica, cast back without any check. A null handle is what BdcLee, BdcDecodifica and
   BdcFamilia give when nothing is found, and the exports that take a handle answer 0, null or
   status 1 for it. */
typedef void* BDC_HANDLE;

/* One X per export: return type, name, argument list. */
#define BDC_EXPORTACIONES(X)                                                                     \
    X(int, BdcCodificacion, (void))                                                              \
    X(int, BdcTipoPliego, (void))                                                                \
    X(const char*, BdcFecha, (void))                                                             \
    X(int, BdcGloParNumero, (void))                                                              \
    X(const char*, BdcGloParRotulo, (int))                                                       \
    X(int, BdcGloOpcNumero, (int))                                                               \
    X(const char*, BdcGloOpcRotulo, (int, int))                                                  \
    X(int, BdcGloCalcula, (const int32_t*))                                                      \
    X(int, BdcGloError, (const char**))                                                          \
    X(BDC_HANDLE, BdcLee, (const char*))                                                         \
    X(BDC_HANDLE, BdcDecodifica, (const char*, int32_t*))                                        \
    X(const char*, BdcFamilia, (const char*))                                                    \
    X(int, BdcError, (BDC_HANDLE, const char**))                                                 \
    X(int, BdcParNumero, (BDC_HANDLE))                                                           \
    X(const char*, BdcParRotulo, (BDC_HANDLE, int))                                              \
    X(int, BdcOpcNumero, (BDC_HANDLE, int))                                                      \
    X(const char*, BdcOpcRotulo, (BDC_HANDLE, int, int))                                         \
    X(int, BdcValidos, (BDC_HANDLE, const uint8_t**))                                            \
    X(int, BdcInvalidos, (BDC_HANDLE, const uint8_t**))                                          \
    X(int, BdcValida, (BDC_HANDLE, const int32_t*))                                              \
    X(int, BdcCalcula, (BDC_HANDLE, const int32_t*))                                             \
    X(const char*, BdcCodigo, (BDC_HANDLE))                                                      \
    X(const char*, BdcUnidad, (BDC_HANDLE))                                                      \
    X(const char*, BdcResumen, (BDC_HANDLE))                                                     \
    X(const char*, BdcTexto, (BDC_HANDLE))                                                       \
    X(const char*, BdcTipo, (BDC_HANDLE))                                                        \
    X(const char*, BdcPliego, (BDC_HANDLE, int, int, const char*, intptr_t))                     \
    X(int, BdcPrecio, (BDC_HANDLE, double*))                                                     \
    X(int, BdcDesNumero, (BDC_HANDLE))                                                           \
    X(const char*, BdcDesCodigo, (BDC_HANDLE, int))                                              \
    X(int, BdcRendimiento, (BDC_HANDLE, int, double*))                                           \
    X(int, BdcFactor, (BDC_HANDLE, int, double*))                                                \
    X(int, BdcCierra, (BDC_HANDLE))                                                              \
    X(intptr_t, BdcClaves, (BDC_HANDLE))                                                         \
    X(intptr_t, BdcComentario, (BDC_HANDLE))                                                     \
    X(intptr_t, BdcCodParrafo, (intptr_t, intptr_t, intptr_t, intptr_t))                         \
    X(intptr_t, BdcTexParrafo, (intptr_t, intptr_t))                                             \
    X(intptr_t, BdcComercNumero, (intptr_t, intptr_t))                                           \
    X(intptr_t, BdcComercCodigo, (intptr_t, intptr_t, intptr_t, intptr_t, intptr_t))

/* Turns each entry of the export list into a pointer type named after the export with the suffix
   _f. For example, X(int, BdcCodificacion, (void)) becomes typedef int (*BdcCodificacion_f)(void).
   The harness expands the same list into one member per export and one dlsym check per export.
   Every name added to the list is therefore looked up by name in each loaded copy, and a name the
   library does not export counts as a failed check. */
#define BDC_TIPO_FUNCION(r, n, a) typedef r(*n##_f) a;
/* The expansion yields one typedef per listed export. The helper macro is undefined right after,
   so the name X-style parameter can be defined again by any file that includes this header. */
BDC_EXPORTACIONES(BDC_TIPO_FUNCION)
#undef BDC_TIPO_FUNCION

#ifdef __cplusplus
}
#endif
#endif
