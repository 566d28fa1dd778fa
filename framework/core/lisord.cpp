/*
 * Sorts and searches Clis arrays by a key that is chosen per call. prepara_clave writes the
 * comparison, offset and length into the process-wide g_orden, because std::qsort passes no
 * context to its callbacks; so only one sort or search can run at a time. The descending flag set
 * by a sort, or by pon_orden_descendente, stays in g_orden and also governs later searches.
 * busca_binaria serves every sorted lookup, and the insert, delete and toggle helpers build on its
 * found position or insertion point. Fixed records of int32 tuples or integer-and-real use their
 * own comparators through g_registro. Raw-byte operations compare a key window clamped by
 * ajusta_crudo.
 */
#include "framework/core/lisord.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/patron.h"

namespace
{

using Fclave = int (*)(const char* a, const char* b);

// The process-wide sort settings: one sort or search at a time, as the comparisons read them.
struct Ajustes_orden {
    bool descendente = false;
    std::intptr_t desplazamiento = 0;
    int longitud = 0; // bytes of a raw key, or the element size for text bounds
    Fclave clave = nullptr;
    FcomparaCon funcion = nullptr;
    void* contexto = nullptr;
};
Ajustes_orden g_orden;

// Reduces a memcmp result to -1, 0 or 1, so that negating it for descending order is always well
// defined.
int signo_de(int r)
{
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Keys can sit at any offset inside an element, so the value is copied out with memcpy rather than
// read through a cast pointer.
template <class T> T lee(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T> int compara_numeros(T a, T b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

const char* en(const char* p)
{
    return p + g_orden.desplazamiento;
}

int clave_bytes(const char* a, const char* b)
{
    return signo_de(std::memcmp(en(a), en(b), static_cast<size_t>(g_orden.longitud)));
}
// Text keys are bounded by g_orden.longitud, which prepara_clave sets to the bytes from the offset
// to the end of the element.
int clave_texto(const char* a, const char* b)
{
    return compara_texto(en(a), en(b), 0, g_orden.longitud);
}
int clave_texto_exacto(const char* a, const char* b)
{
    return compara_texto(en(a), en(b), -1, g_orden.longitud);
}
int clave_int16(const char* a, const char* b)
{
    return compara_numeros(lee<int16_t>(en(a)), lee<int16_t>(en(b)));
}
int clave_int32(const char* a, const char* b)
{
    return compara_numeros(lee<int32_t>(en(a)), lee<int32_t>(en(b)));
}
int clave_float(const char* a, const char* b)
{
    return compara_numeros(lee<float>(en(a)), lee<float>(en(b)));
}
int clave_double(const char* a, const char* b)
{
    return compara_numeros(lee<double>(en(a)), lee<double>(en(b)));
}
// The element holds a pointer, and the texts it points to are compared with no length limit.
int clave_puntero_texto(const char* a, const char* b)
{
    return compara_texto(lee<const char*>(en(a)), lee<const char*>(en(b)), 0, -1);
}
int clave_puntero_mayusculas(const char* a, const char* b)
{
    return compara_texto(lee<const char*>(en(a)), lee<const char*>(en(b)), 1, -1);
}
// Here the offset field carries the pool's base address, and each element is an int32 offset into
// the pool: an element holding 12 names the text at pool + 12.
int clave_desplazamiento(const char* a, const char* b)
{
    const auto* pool = reinterpret_cast<const char*>(g_orden.desplazamiento);
    return compara_texto(pool + lee<int32_t>(a), pool + lee<int32_t>(b), -1, -1);
}
// Compares the first int32, then the second only on a tie; the inverse form below compares them in
// the other order.
int clave_par(const char* a, const char* b)
{
    const int r = compara_numeros(lee<int32_t>(en(a)), lee<int32_t>(en(b)));
    return r ? r : compara_numeros(lee<int32_t>(en(a) + 4), lee<int32_t>(en(b) + 4));
}
int clave_par_inverso(const char* a, const char* b)
{
    const int r = compara_numeros(lee<int32_t>(en(a) + 4), lee<int32_t>(en(b) + 4));
    return r ? r : compara_numeros(lee<int32_t>(en(a)), lee<int32_t>(en(b)));
}

enum class Ajuste { bien, clase_desconocida, no_cabe };

// Chooses the comparison of a key kind and checks that the key lies inside the element.
Ajuste prepara_clave(int clase, std::intptr_t desp, int tam, bool para_buscar)
{
    // Example: in a 12-byte element, an int32 at offset 8 fits, since 8 + 4 <= 12, but a double at
    // offset 8 does not, since 16 > 12.
    auto cabe = [&](std::intptr_t bytes) { return desp >= 0 && desp + bytes <= tam; };
    g_orden.desplazamiento = desp;
    // The default length is the rest of the element. The raw-byte branch later replaces it with
    // the key's own byte count.
    g_orden.longitud = static_cast<int>(tam - desp);
    Fclave f = nullptr;
    std::intptr_t bytes = 1;
    switch (clase) {
    case CLAVE_TEXTO:
        f = clave_texto;
        break;
    case CLAVE_TEXTO_EXACTO:
        f = clave_texto_exacto;
        break;
    case CLAVE_INT16:
        f = clave_int16;
        bytes = 2;
        break;
    case CLAVE_INT32:
        f = clave_int32;
        bytes = 4;
        break;
    case CLAVE_FLOAT:
        f = clave_float;
        bytes = 4;
        break;
    case CLAVE_DOUBLE:
        f = clave_double;
        bytes = 8;
        break;
    case CLAVE_PUNTERO_TEXTO:
        f = clave_puntero_texto;
        bytes = sizeof(void*);
        break;
    case CLAVE_PUNTERO_MAYUSCULAS:
        f = clave_puntero_mayusculas;
        bytes = sizeof(void*);
        break;
    case CLAVE_PAR:
        f = clave_par;
        bytes = 8;
        break;
    case CLAVE_PAR_INVERSO:
        f = clave_par_inverso;
        bytes = 8;
        break;
    case CLAVE_DESPLAZAMIENTO:
        // The pool's address travels in the offset; the element is the int32 offset.
        g_orden.clave = clave_desplazamiento;
        return tam >= 4 && desp != 0 ? Ajuste::bien : Ajuste::no_cabe;
    // A negative kind that is not named above is unknown. Any other value is a raw key length in
    // bytes, where 0 means up to the end of the element.
    default:
        if (clase < 0)
            return Ajuste::clase_desconocida;
        f = clave_bytes;
        bytes = clase == 0 ? tam - desp : clase;
        g_orden.longitud = static_cast<int>(bytes);
        if (bytes <= 0)
            return Ajuste::no_cabe;
        break;
    }
    // These three kinds are refused for searching, and busca_ordenada treats the refusal as not
    // found.
    if (para_buscar &&
        (clase == CLAVE_PUNTERO_MAYUSCULAS || clase == CLAVE_PAR || clase == CLAVE_PAR_INVERSO))
        return Ajuste::clase_desconocida;
    if (!cabe(bytes))
        return Ajuste::no_cabe;
    g_orden.clave = f;
    return Ajuste::bien;
}

int no_cabe()
{
    return error_pon(LEN("Tamaño incorrecto o insuficiente"));
}

int qsort_clave(const void* a, const void* b)
{
    // Descending order is obtained by negating the key comparison.
    const int r = g_orden.clave(static_cast<const char*>(a), static_cast<const char*>(b));
    return g_orden.descendente ? -r : r;
}

int qsort_con(const void* a, const void* b)
{
    return g_orden.funcion(a, b, g_orden.contexto);
}

// The binary search of every sorted operation: exclusive bounds, the probe rounded towards
// zero; found: position + 1; else 0 with the insertion position (the upper bound).
template <class F> int busca_binaria(const Clis& lista, F&& compara, int* pos)
{
    // The bounds are exclusive and start at -1 and n. Because the division truncates toward zero,
    // a key below every element gives m = (-1 + 0) / 2 = 0 = alto, which ends the loop with
    // insertion point 0. In a 4-element array, a key above every element ends with bajo 3 and alto
    // 4, giving insertion point 4. The comparison must return a positive value when the element is
    // greater than the key.
    int bajo = -1;
    int alto = lista.numero();
    const char* datos = lista.datos();
    const int tam = lista.tam();
    for (;;) {
        const int m = (bajo + alto) / 2;
        if (m == bajo || m == alto)
            break;
        const int r = compara(datos + static_cast<std::ptrdiff_t>(m) * tam);
        if (r == 0) {
            if (pos)
                *pos = m;
            return m + 1;
        }
        if (r > 0)
            alto = m;
        else
            bajo = m;
    }
    if (pos)
        *pos = alto;
    return 0;
}

void ajusta_crudo(int tam, int& longitud, int& desp)
{
    // A length of zero or less, or one that is too large, means the whole element. The offset is
    // then pulled back so the window ends at the element's end: with tam 12, length 4 and offset
    // 10, the offset becomes 8.
    if (longitud <= 0 || longitud > tam)
        longitud = tam;
    if (desp < 0 || desp + longitud > tam)
        desp = tam - longitud;
}

// Fixed-record sets.
using Fregistro = int (*)(const void* a, const void* b);

// Compares N int32 values in order, lexicographically.
template <int N> int compara_enteros(const void* a, const void* b)
{
    const auto* x = static_cast<const char*>(a);
    const auto* y = static_cast<const char*>(b);
    for (int k = 0; k < N; ++k)
        if (const int r = compara_numeros(lee<int32_t>(x + 4 * k), lee<int32_t>(y + 4 * k)))
            return r;
    return 0;
}

int compara_entero_real(const void* a, const void* b)
{
    Centero_real x;
    Centero_real y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if (const int r = compara_numeros(x.a, y.a))
        return r;
    // Reals that differ by less than 0.00001 count as equal once the integers match.
    if (std::fabs(x.x - y.x) < 0.00001)
        return 0;
    return x.x > y.x ? 1 : -1;
}

// Set by ordena_registros so that qsort_registro can reach the comparator; busca_registro calls
// the comparator directly instead.
Fregistro g_registro = nullptr;

int qsort_registro(const void* a, const void* b)
{
    const int r = g_registro(a, b);
    return g_orden.descendente ? -r : r;
}

int ordena_registros(Clis& lista, int tam, Fregistro compara, bool descendente)
{
    if (lista.tam() != tam)
        return no_cabe();
    // The flag is stored even for 0 or 1 elements, so later searches follow the order that was
    // asked for.
    g_orden.descendente = descendente;
    if (lista.numero() > 1) {
        g_registro = compara;
        std::qsort(lista.datos(), static_cast<size_t>(lista.numero()), static_cast<size_t>(tam),
                   qsort_registro);
    }
    return 0;
}

int busca_registro(const Clis& lista, const void* clave, Fregistro compara, int* pos)
{
    return busca_binaria(
        lista,
        [&](const char* e) {
            const int r = compara(e, clave);
            return g_orden.descendente ? -r : r;
        },
        pos);
}

int elimina_registro(Clis& lista, int tam, const void* clave, Fregistro compara, int* pos)
{
    if (lista.tam() != tam)
        return no_cabe();
    int p = 0;
    const int r = busca_registro(lista, clave, compara, &p);
    if (pos)
        *pos = p;
    // Returns 1 when the key is absent, with *pos set to the insertion point.
    if (!r)
        return 1;
    return lista.elimina(p, 1) == 0 ? 0 : -1;
}

int agrega_registro(Clis& lista, int tam, const void* elemento, Fregistro compara, int* pos)
{
    if (lista.tam() != tam)
        return no_cabe();
    int p = 0;
    const int r = busca_registro(lista, elemento, compara, &p);
    if (pos)
        *pos = p;
    // Set semantics: an element that is already present is not added again. The result is 1, with
    // *pos at the existing position.
    if (r)
        return 1;
    return lista.inserta(p, 1, elemento) == 0 ? 0 : -1;
}

int alterna_registro(Clis& lista, int tam, const void* clave, int modo, Fregistro compara, int* pos)
{
    if (lista.tam() != tam)
        return no_cabe();
    int p = 0;
    const int r = busca_registro(lista, clave, compara, &p);
    // Modes: -1 removes a present key, 1 inserts an absent key, 2 does either one, and any other
    // value only searches. Example: mode 2 with (2,0) on [(1,0),(3,0)] inserts at 1 and returns 2
    // with *pos -1. A key that is found returns its position + 1, with *pos -1 if it was removed.
    if (r) {
        if (modo == -1 || modo == 2) {
            if (lista.elimina(p, 1) != 0)
                return -1;
            p = -1;
        }
    } else if (modo == 1 || modo == 2) {
        if (lista.inserta(p, 1, clave) != 0)
            return -1;
        if (pos)
            *pos = -1;
        return p + 1;
    }
    if (pos)
        *pos = p;
    return r;
}

} // namespace

bool orden_descendente()
{
    return g_orden.descendente;
}

void pon_orden_descendente(bool descendente)
{
    g_orden.descendente = descendente;
}

int Clis::ordena(int clase, std::intptr_t desplazamiento, bool descendente)
{
    // An unknown kind is returned as the result itself, and is negative; a key that does not fit
    // is reported as an error.
    switch (prepara_clave(clase, desplazamiento, tam(), false)) {
    case Ajuste::clase_desconocida:
        return clase;
    case Ajuste::no_cabe:
        return no_cabe();
    case Ajuste::bien:
        break;
    }
    g_orden.descendente = descendente;
    if (numero() > 1)
        std::qsort(datos(), static_cast<size_t>(numero()), static_cast<size_t>(tam()), qsort_clave);
    return 0;
}

int Clis::busca_ordenada(const void* clave, int clase, std::intptr_t desplazamiento, int* pos) const
{
    // A null key or a refused kind returns 0 without touching *pos.
    if (!clave || prepara_clave(clase, desplazamiento, tam(), true) != Ajuste::bien)
        return 0;
    // The comparison and direction are copied into locals before the search begins.
    const Fclave f = g_orden.clave;
    const bool desc = g_orden.descendente;
    const auto* k = static_cast<const char*>(clave);
    return busca_binaria(
        *this,
        [&](const char* e) {
            const int r = f(e, k);
            return desc ? -r : r;
        },
        pos);
}

int Clis::busca_entero(std::int32_t valor) const
{
    // Searches an int32 key at offset 0 and returns its position + 1, or 0 when it is absent.
    return busca_ordenada(&valor, CLAVE_INT32, 0);
}

int Clis::inserta_ordenado(const void* elemento, int clase, std::intptr_t desplazamiento, int* pos)
{
    int p = 0;
    const int r = busca_ordenada(elemento, clase, desplazamiento, &p);
    if (pos)
        *pos = p;
    // A key that is already present is not duplicated: the result is 1, with *pos at its position.
    if (r)
        return 1;
    return inserta(p, 1, elemento) == 0 ? 0 : -1;
}

int Clis::elimina_clave(const void* clave, int clase, std::intptr_t desplazamiento, int* pos)
{
    int p = 0;
    const int r = busca_ordenada(clave, clase, desplazamiento, &p);
    if (pos)
        *pos = p;
    if (!r)
        return 1;
    return elimina(p, 1) == 0 ? 0 : -1;
}

int Clis::ordena_unicos(int longitud, int desplazamiento)
{
    const int tam = m_tam;
    int l = longitud;
    int d = desplazamiento;
    ajusta_crudo(tam, l, d);
    // A positive length sorts by a raw key of l bytes at d. A length of zero passes 0, meaning the
    // whole element, and ajusta_crudo has already forced d to 0. A negative length reaches ordena
    // as an unknown kind and comes back as the result.
    const int st = longitud > 0 ? ordena(l, d, false) : ordena(longitud, d, false);
    if (st != 0)
        return st;
    // Keep the last element of each run of equal raw keys, compacting in one pass.
    char* base = m_datos;
    const int n = m_numero;
    int escritos = 0;
    for (int i = 0; i < n; ++i) {
        char* e = base + static_cast<std::ptrdiff_t>(i) * tam;
        if (i + 1 < n && std::memcmp(e + d, e + tam + d, static_cast<size_t>(l)) == 0)
            continue;
        if (escritos != i)
            std::memmove(base + static_cast<std::ptrdiff_t>(escritos) * tam, e,
                         static_cast<size_t>(tam));
        ++escritos;
    }
    return numero(escritos);
}

int Clis::agrega_unicos(const void* datos, int n, int longitud, int desplazamiento)
{
    if (const int st = escribe(datos, n, -1); st != 0)
        return st;
    return ordena_unicos(longitud, desplazamiento);
}

int Clis::agrega_alternando(const void* datos, int n, int longitud, int desplazamiento)
{
    // The new elements are appended first and then sorted together with the old ones. After
    // sorting, equal keys are adjacent, so each equal pair cancels: keys 5, 5, 5 keep one 5, and
    // 5, 5 keep none.
    if (const int st = escribe(datos, n, -1); st != 0)
        return st;
    const int tam = m_tam;
    int l = longitud;
    int d = desplazamiento;
    ajusta_crudo(tam, l, d);
    if (const int st = ordena(l, d, false); st != 0)
        return st;
    char* base = m_datos;
    const int total = m_numero;
    int escritos = 0;
    for (int i = 0; i < total;) {
        char* e = base + static_cast<std::ptrdiff_t>(i) * tam;
        if (i + 1 < total && std::memcmp(e + d, e + tam + d, static_cast<size_t>(l)) == 0) {
            i += 2; // a pair toggles itself out
            continue;
        }
        if (escritos != i)
            std::memmove(base + static_cast<std::ptrdiff_t>(escritos) * tam, e,
                         static_cast<size_t>(tam));
        ++escritos;
        ++i;
    }
    return numero(escritos);
}

int Clis::elimina_lista(const void* datos, int n, int longitud, int desplazamiento)
{
    if (!datos || n <= 0)
        return 0;
    const int tam = m_tam;
    int l = longitud;
    int d = desplazamiento;
    ajusta_crudo(tam, l, d);
    // Each element of datos must have this array's element size. Every stored element is tested
    // against all n of them, so the cost grows with total * n. The order of the elements that
    // remain is kept, and no sort is needed.
    const auto* quitar = static_cast<const char*>(datos);
    char* base = m_datos;
    const int total = m_numero;
    int escritos = 0;
    for (int i = 0; i < total; ++i) {
        char* e = base + static_cast<std::ptrdiff_t>(i) * tam;
        bool fuera = false;
        for (int k = 0; k < n && !fuera; ++k)
            fuera = std::memcmp(e + d, quitar + static_cast<std::ptrdiff_t>(k) * tam + d,
                                static_cast<size_t>(l)) == 0;
        if (fuera)
            continue;
        if (escritos != i)
            std::memmove(base + static_cast<std::ptrdiff_t>(escritos) * tam, e,
                         static_cast<size_t>(tam));
        ++escritos;
    }
    return numero(escritos);
}

int Clis::busca_todos(Clis& salida, const char* patron, int longitud, int desplazamiento) const
{
    // The output collects int32 indices, so its element size must be 4.
    if (salida.tam() != 4)
        return no_cabe();
    if (!patron)
        return 0;
    const int tam = m_tam;
    const bool todos = std::strcmp(patron, "*") == 0;
    int l = longitud;
    int d = desplazamiento;
    // A length of -1 selects text matching at offset d, where an invalid offset falls back to 0.
    // Any other length is a raw comparison of l bytes of patron.
    if (longitud == -1) {
        if (d < 0 || d >= tam)
            d = 0;
    } else {
        ajusta_crudo(tam, l, d);
    }
    for (int32_t i = 0; i < numero(); ++i) {
        const char* e = datos() + static_cast<std::ptrdiff_t>(i) * tam;
        bool vale = todos;
        if (!vale && longitud == -1) {
            // The text stops at its terminator or at the element's end, whichever comes first, so
            // an element with no terminator is still bounded.
            const std::string texto(e + d, strnlen(e + d, static_cast<size_t>(tam - d)));
            vale = coincide_expresion(texto.c_str(), patron, false) == 0;
        } else if (!vale) {
            vale = std::memcmp(e + d, patron, static_cast<size_t>(l)) == 0;
        }
        // A result of 1 means an index could not be appended. The indices found before that point
        // stay in salida.
        if (vale && salida.agrega(&i) != 0)
            return 1;
    }
    return 0;
}

int Clis::ordena_funcion(Fcompara compara)
{
    // The comparator is passed straight to qsort, so the descending flag has no effect here.
    if (compara && numero() > 1)
        std::qsort(datos(), static_cast<size_t>(numero()), static_cast<size_t>(tam()), compara);
    return 0;
}

int Clis::ordena_con(FcomparaCon compara, void* contexto)
{
    return ordena_memoria(datos(), numero(), tam(), compara, contexto);
}

int ordena_memoria(void* datos, int numero, int tam, FcomparaCon compara, void* contexto)
{
    if (!datos || !compara || numero < 2 || tam < 1)
        return 0;
    // Kept in the settings for the sort's duration; the previous pair comes back afterwards.
    const FcomparaCon f = g_orden.funcion;
    void* const c = g_orden.contexto;
    g_orden.funcion = compara;
    g_orden.contexto = contexto;
    std::qsort(datos, static_cast<size_t>(numero), static_cast<size_t>(tam), qsort_con);
    g_orden.funcion = f;
    g_orden.contexto = c;
    return 0;
}

int Clis::busca_con(const void* clave, FcomparaCon compara, void* contexto, int* pos) const
{
    if (!compara)
        return 0;
    // The comparison receives the element, the key and the context. It must order the elements as
    // the sort did, and no descending flag is applied.
    return busca_binaria(
        *this, [&](const char* e) { return compara(e, clave, contexto); }, pos);
}

int Clis::busca_funcion(const void* clave, Fcompara compara, int* pos) const
{
    if (!compara)
        return 0;
    return busca_binaria(
        *this, [&](const char* e) { return compara(e, clave); }, pos);
}

int Clis::ordena_pares(bool descendente)
{
    // Pairs are 8-byte records. An array with any other element size is reported and left
    // untouched.
    return ordena_registros(*this, 8, compara_enteros<2>, descendente);
}
int Clis::elimina_par(const int32_t* par, int* pos)
{
    return elimina_registro(*this, 8, par, compara_enteros<2>, pos);
}
int Clis::agrega_par(const int32_t* par, int* pos)
{
    return agrega_registro(*this, 8, par, compara_enteros<2>, pos);
}
int Clis::alterna_par(const int32_t* par, int modo, int* pos)
{
    return alterna_registro(*this, 8, par, modo, compara_enteros<2>, pos);
}

int Clis::ordena_ternas(bool descendente)
{
    return ordena_registros(*this, 12, compara_enteros<3>, descendente);
}
int Clis::elimina_terna(const int32_t* terna, int* pos)
{
    return elimina_registro(*this, 12, terna, compara_enteros<3>, pos);
}
int Clis::agrega_terna(const int32_t* terna, int* pos)
{
    return agrega_registro(*this, 12, terna, compara_enteros<3>, pos);
}
int Clis::alterna_terna(const int32_t* terna, int modo, int* pos)
{
    return alterna_registro(*this, 12, terna, modo, compara_enteros<3>, pos);
}

int Clis::ordena_cuaternas(bool descendente)
{
    return ordena_registros(*this, 16, compara_enteros<4>, descendente);
}
int Clis::elimina_cuaterna(const int32_t* cuaterna, int* pos)
{
    return elimina_registro(*this, 16, cuaterna, compara_enteros<4>, pos);
}
int Clis::agrega_cuaterna(const int32_t* cuaterna, int* pos)
{
    return agrega_registro(*this, 16, cuaterna, compara_enteros<4>, pos);
}
int Clis::alterna_cuaterna(const int32_t* cuaterna, int modo, int* pos)
{
    return alterna_registro(*this, 16, cuaterna, modo, compara_enteros<4>, pos);
}

int Clis::ordena_entero_real(bool descendente)
{
    return ordena_registros(*this, sizeof(Centero_real), compara_entero_real, descendente);
}
int Clis::elimina_entero_real(const Centero_real& clave, int* pos)
{
    return elimina_registro(*this, sizeof(Centero_real), &clave, compara_entero_real, pos);
}
int Clis::agrega_entero_real(const Centero_real& elemento, int* pos)
{
    return agrega_registro(*this, sizeof(Centero_real), &elemento, compara_entero_real, pos);
}
int Clis::alterna_entero_real(const Centero_real& clave, int modo, int* pos)
{
    return alterna_registro(*this, sizeof(Centero_real), &clave, modo, compara_entero_real, pos);
}

void Clis::invierte_pares()
{
    // Swaps the two leading int32 of each element: (3, 7) becomes (7, 3). An array sorted by pair
    // is therefore no longer sorted afterwards.
    if (tam() < 8)
        return;
    for (int i = 0; i < numero(); ++i) {
        auto* e = static_cast<char*>(elemento(i));
        int32_t a;
        int32_t b;
        std::memcpy(&a, e, 4);
        std::memcpy(&b, e + 4, 4);
        std::memcpy(e, &b, 4);
        std::memcpy(e + 4, &a, 4);
    }
}

const float* real_en_variable(float x)
{
    // One static variable holds the value, so each call overwrites what pointers from earlier
    // calls see.
    static float v;
    v = x;
    return &v;
}

const double* doble_en_variable(double x)
{
    static double v;
    v = x;
    return &v;
}
