// The key kinds, the process-wide direction and the record types of the Clis sorting and
// searching members (declared in lis.h, defined in lisord.cpp), and the sort of any block.
#pragma once
#include <cstdint>

#include "framework/core/lis.h"

// Key kinds (the `clase` argument). n > 0: n raw bytes (unsigned, as memcmp); 0: the whole
// element; the others below. Text keys compare with compara_texto.
constexpr int CLAVE_TEXTO = -1;               // zero-terminated text in the element, sort order
constexpr int CLAVE_INT16 = -2;               // int16
constexpr int CLAVE_INT32 = -4;               // int32
constexpr int CLAVE_FLOAT = -5;               // 32-bit float
constexpr int CLAVE_DOUBLE = -8;              // 64-bit double
constexpr int CLAVE_PUNTERO_TEXTO = -9;       // pointer to a text, sort order
constexpr int CLAVE_TEXTO_EXACTO = -10;       // text in the element, exact bytes
constexpr int CLAVE_DESPLAZAMIENTO = -90;     // int32 offset into a text pool; exact bytes
constexpr int CLAVE_PUNTERO_MAYUSCULAS = -91; // pointer to a text, case ignored; sort only
constexpr int CLAVE_PAR = -440;               // int32 a, then b; sort only
constexpr int CLAVE_PAR_INVERSO = -441;       // int32 b, then a; sort only

/// The process-wide direction: set by the keyed and text sorts, followed by every keyed search
/// and ordered insertion afterwards (they serve an array sorted the same way).
bool orden_descendente();
void pon_orden_descendente(bool descendente);

/// Clis::ordena_con on any block of `numero` elements of `tam` bytes. Returns 0.
int ordena_memoria(void* datos, int numero, int tam, FcomparaCon compara, void* contexto);

/// Element of the integer-real set; reals within 0.00001 of each other are equal.
struct Centero_real {
    std::int32_t a;
    double x;
};

/// Address of a process-wide variable set to the value (a key for the searches).
const float* real_en_variable(float x);
const double* doble_en_variable(double x);
