// Sorting and searching Clis arrays in place by a key described by its kind and its byte
// offset inside each element, sorted sets of integer records, and sorts and searches with a
// caller comparison. Operations on Clis, written as functions that take the array first.
#pragma once
#include <cstdint>

class Clis;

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

/// Sorts by the key at `desplazamiento` (for CLAVE_DESPLAZAMIENTO, the address of the text
/// pool), and sets the process-wide direction. Equal keys end in no defined order. Returns 0;
/// a kind that is not known is returned unchanged with the order untouched; -1 after
/// recording "Tamaño incorrecto o insuficiente" when the key does not fit in the element.
int ordena(Clis& lista, int clase, std::intptr_t desplazamiento, bool descendente);

/// Binary search by (kind, offset) of an array sorted by that key; `clave` points at a record
/// laid out like an element (for an int32 key at offset 0, at the integer). Position + 1 when
/// found, else 0; *pos (optional) receives the position found or the insertion position.
/// Kinds -91, -440 and -441 and unknown kinds answer 0.
int busca_ordenada(const Clis& lista, const void* clave, int clase, std::intptr_t desplazamiento,
                   int* pos = nullptr);
/// Nonzero when the int32 `valor` is in the sorted array of int32.
int busca_entero(const Clis& lista, std::int32_t valor);

/// Inserts the element at its sorted place unless an equal key exists: 0 inserted, 1 already
/// present, -1 on failure. *pos receives the position.
int inserta_ordenado(Clis& lista, const void* elemento, int clase, std::intptr_t desplazamiento,
                     int* pos = nullptr);
/// Deletes the element with an equal key: 0 deleted, 1 absent, -1 on failure; *pos receives
/// the position found or the insertion position.
int elimina_clave(Clis& lista, const void* clave, int clase, std::intptr_t desplazamiento,
                  int* pos = nullptr);

/// Sorts ascending by the raw key (`longitud` is the kind), then keeps one element of each run
/// of equal raw keys of `longitud` bytes (<= 0 or too long: the element; the offset moved back
/// when the key would pass the element's end).
int ordena_unicos(Clis& lista, int longitud, int desplazamiento);
/// Appends n elements, then ordena_unicos.
int agrega_unicos(Clis& lista, const void* datos, int n, int longitud, int desplazamiento);
/// Appends n elements, sorts by the raw key and removes both elements of every pair of equal
/// neighbours: adding an element twice takes it out again.
int agrega_alternando(Clis& lista, const void* datos, int n, int longitud, int desplazamiento);
/// Deletes every element whose raw key equals that of any of the n elements at `datos`.
int elimina_lista(Clis& lista, const void* datos, int n, int longitud, int desplazamiento);
/// Appends to the int32 array `salida` the positions of the elements that match: all for "*";
/// with longitud -1 those whose text at the offset matches the pattern expression; otherwise
/// those whose raw key equals the pattern's bytes. 0; 1 when an append failed; -1 after
/// recording "Tamaño incorrecto o insuficiente" when `salida` is not an int32 array.
int busca_todos(const Clis& lista, Clis& salida, const char* patron, int longitud,
                int desplazamiento);

/// Caller comparisons: < 0, 0, > 0 as a sorts before, with or after b.
using Fcompara = int (*)(const void* a, const void* b);
using FcomparaCon = int (*)(const void* a, const void* b, void* contexto);

/// Sorts with a caller comparison (the direction setting is left alone). Returns 0.
int ordena_funcion(Clis& lista, Fcompara compara);
int ordena_con(Clis& lista, FcomparaCon compara, void* contexto);
/// The same on any block of `numero` elements of `tam` bytes.
int ordena_memoria(void* datos, int numero, int tam, FcomparaCon compara, void* contexto);
/// Binary search with a caller comparison of (element, key); answers as busca_ordenada.
int busca_con(const Clis& lista, const void* clave, FcomparaCon compara, void* contexto,
              int* pos = nullptr);
int busca_funcion(const Clis& lista, const void* clave, Fcompara compara, int* pos = nullptr);

// Sorted sets of fixed records; the key argument is a record laid out like an element. Their
// comparisons follow the process-wide direction too. An array of another element size fails
// with "Tamaño incorrecto o insuficiente".
//   sort:     by the set's order.
//   elimina:  0 deleted, 1 absent, -1 on failure (*pos: the position).
//   agrega:   1 present, 0 inserted, -1 on failure (*pos: the position).
//   alterna:  modo -1 deletes when present, 1 inserts when absent, 2 both, 0 only finds;
//             position + 1 when present or inserted, else 0 (-1 on failure); *pos receives
//             the position, or -1 when the array changed.

/// Element of the integer-real set; reals within 0.00001 of each other are equal.
struct Centero_real {
    std::int32_t a;
    double x;
};

int ordena_pares(Clis& lista, bool descendente);
int elimina_par(Clis& lista, const std::int32_t* par, int* pos = nullptr);
int agrega_par(Clis& lista, const std::int32_t* par, int* pos = nullptr);
int alterna_par(Clis& lista, const std::int32_t* par, int modo, int* pos = nullptr);

int ordena_ternas(Clis& lista, bool descendente);
int elimina_terna(Clis& lista, const std::int32_t* terna, int* pos = nullptr);
int agrega_terna(Clis& lista, const std::int32_t* terna, int* pos = nullptr);
int alterna_terna(Clis& lista, const std::int32_t* terna, int modo, int* pos = nullptr);

int ordena_cuaternas(Clis& lista, bool descendente);
int elimina_cuaterna(Clis& lista, const std::int32_t* cuaterna, int* pos = nullptr);
int agrega_cuaterna(Clis& lista, const std::int32_t* cuaterna, int* pos = nullptr);
int alterna_cuaterna(Clis& lista, const std::int32_t* cuaterna, int modo, int* pos = nullptr);

int ordena_entero_real(Clis& lista, bool descendente);
int elimina_entero_real(Clis& lista, const Centero_real& clave, int* pos = nullptr);
int agrega_entero_real(Clis& lista, const Centero_real& elemento, int* pos = nullptr);
int alterna_entero_real(Clis& lista, const Centero_real& clave, int modo, int* pos = nullptr);

/// Swaps the two int32 of every pair.
void invierte_pares(Clis& lista);

/// Address of a process-wide variable set to the value (a key for the searches).
const float* real_en_variable(float x);
const double* doble_en_variable(double x);
