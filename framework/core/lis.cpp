/*
 * Implements the out-of-line operations of Clis, an array of fixed-size elements kept in one heap
 * block. Every path that grows the array ends in numero(n). That call picks the capacity,
 * reallocates, and zeroes the elements it exposes or drops, which keeps the zero byte after a
 * one-byte array's text. Operations that take a source pointer first test it with dentro(). A
 * source inside the array's own block is copied to a Bloque_lis before anything can move or free
 * that block. Selection operations read four-byte position lists and rewrite them in place, and
 * the pointer-array operations free the pointed blocks with alibera before dropping the slots.
 */
#include "framework/core/lis.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <malloc.h>

#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// The three helpers record a translated message and return the status of the recording call, which
// callers hand straight back as their own result.
int fuera_de_limites()
{
    return error_mensaje("%s", LEN("Fuera de límites"));
}

int tam_incorrecto()
{
    return error_pon(LEN("Tamaño incorrecto o insuficiente"));
}

int pocos_seleccionados()
{
    return error_pon(LEN("No hay suficientes elementos seleccionados"));
}

// A heap block freed at the end of its scope.
struct Bloque_lis {
    char* p = nullptr;
    explicit Bloque_lis(std::size_t n) { amalloc(&p, n); }
    ~Bloque_lis() { alibera(&p); }
    Bloque_lis(const Bloque_lis&) = delete;
    Bloque_lis& operator=(const Bloque_lis&) = delete;
};

// The multiplication is done in size_t, so count times element size cannot overflow int for large
// arrays.
std::size_t a_bytes(std::int64_t n, int tam)
{
    return static_cast<std::size_t>(n) * static_cast<std::size_t>(tam);
}

// When a block below this size has to move, it is given twice its room, so that the next
// growth steps of the capacity find the room already there instead of copying the elements
// each time. Larger blocks take what the capacity needs: the system moves them without copying.
constexpr std::size_t RESERVA_HASTA = std::size_t{64} << 20;

} // namespace

// The element size is clamped to at least 1 because copia_de divides by it. The new array starts
// without a block, so copia_de grows it from empty.
Clis::Clis(const Clis& otra) : m_tam(otra.m_tam < 1 ? 1 : otra.m_tam)
{
    copia_de(otra);
}

// The other's element size is taken before copying, so the byte count in copia_de always divides
// evenly and cannot fail with "Tamaños incompatibles".
Clis& Clis::operator=(const Clis& otra)
{
    if (this != &otra) {
        libera();
        m_tam = otra.m_tam < 1 ? 1 : otra.m_tam;
        copia_de(otra);
    }
    return *this;
}

// The source keeps its element size but no block, so its destructor frees nothing.
Clis::Clis(Clis&& otra) noexcept
    : m_numero(otra.m_numero), m_capacidad(otra.m_capacidad), m_tam(otra.m_tam),
      m_datos(otra.m_datos)
{
    otra.m_datos = nullptr;
    otra.m_numero = otra.m_capacidad = 0;
}

Clis& Clis::operator=(Clis&& otra) noexcept
{
    if (this != &otra) {
        libera();
        m_numero = otra.m_numero;
        m_capacidad = otra.m_capacidad;
        m_tam = otra.m_tam;
        m_datos = otra.m_datos;
        otra.m_datos = nullptr;
        otra.m_numero = otra.m_capacidad = 0;
    }
    return *this;
}

// escribe writes strlen bytes at 0, and numero leaves a zero byte after them, so texto() returns a
// terminated copy. A null text gives an array without a block.
Clis Clis::Clis_texto(const char* texto)
{
    Clis c(1);
    if (texto)
        c.escribe(texto, static_cast<int>(std::strlen(texto)), 0);
    return c;
}

// The block is dropped, not freed. Examples: inicia(0) keeps the size, and inicia(-5) sets it to
// 1.
void Clis::inicia(int tam)
{
    m_numero = m_capacidad = 0;
    m_datos = nullptr;
    if (tam != 0)
        m_tam = tam < 1 ? 1 : tam;
}

void Clis::libera()
{
    alibera(&m_datos);
    m_numero = m_capacidad = 0;
}

void Clis::libera_par(Clis& segunda)
{
    segunda.libera();
    libera();
}

// A negative n is relative: count 10 with n = -3 gives 13. One-byte arrays need one extra element
// for the terminator. Capacity grows in steps of max(1024 / tam, 1) or a tenth of the current
// capacity, whichever is larger. For example, tam 4 from 0 gives 256, and tam 4 at capacity 20000
// steps to 22000. malloc_usable_size avoids a realloc when the block already has room. If
// reallocation yields no block, the array is left empty and -1 is returned.
int Clis::numero(int n)
{
    if (m_tam <= 0)
        return error_pon("Clis::numero (tam<=0)");
    const std::int64_t nuevo =
        n < 0 ? static_cast<std::int64_t>(m_numero) - static_cast<std::int64_t>(n) : n;
    const std::int64_t necesaria = m_tam == 1 ? nuevo + 1 : nuevo;
    if (necesaria > INT32_MAX)
        return error_pon(LEN("Error memoria"));
    std::int64_t cap = m_capacidad;
    if (cap < necesaria) {
        const std::int64_t paso = std::max(1024 / m_tam, 1);
        while (cap < necesaria)
            cap += std::max(paso, cap / 10);
        cap = std::min<std::int64_t>(cap, INT32_MAX);
        const std::size_t bytes = a_bytes(cap, m_tam);
        const std::size_t hay = m_datos ? malloc_usable_size(m_datos) : 0;
        if (hay < bytes) {
            // For example, a block of 3000 usable bytes that needs 4096 asks for 6000. A block of
            // 100 MiB asks only for the bytes it needs.
            arealloc(&m_datos, hay > 0 && bytes < RESERVA_HASTA ? std::max(bytes, 2 * hay) : bytes);
            if (!m_datos) {
                m_numero = m_capacidad = 0;
                return -1;
            }
        }
        m_capacidad = static_cast<std::int32_t>(cap);
    }
    // Growth zeroes from the old count through the terminator slot. Shrinking zeroes the dropped
    // elements, which also writes a one-byte array's new terminator.
    if (nuevo > m_numero)
        std::memset(m_datos + a_bytes(m_numero, m_tam), 0, a_bytes(necesaria - m_numero, m_tam));
    else if (nuevo < m_numero)
        std::memset(m_datos + a_bytes(nuevo, m_tam), 0, a_bytes(m_numero - nuevo, m_tam));
    m_numero = static_cast<std::int32_t>(nuevo);
    return 0;
}

// numero(-1) appends one zeroed element. Its address is computed afterwards because the block may
// have moved.
char* Clis::hueco_al_final()
{
    if (numero(-1) != 0)
        return nullptr;
    return m_datos + a_bytes(m_numero - 1, m_tam);
}

// A negative i means the count, so with crece the array gets a new element. The i < INT32_MAX test
// keeps i + 1 from overflowing. A failed growth also yields the scratch element.
void* Clis::puntero(int i, bool crece)
{
    if (i < 0)
        i = m_numero;
    if (i >= m_numero && crece && i < INT32_MAX && numero(i + 1) != 0)
        return elemento_vacio();
    if (i >= m_numero)
        return elemento_vacio();
    return m_datos + a_bytes(i, m_tam);
}

void* Clis::elemento_vacio() const
{
    return memoria_temporal(m_tam, 0);
}

// The range covers the whole capacity, not just the count, because a source in the spare room
// moves with the block as well.
bool Clis::dentro(const void* p) const
{
    if (!m_datos || !p)
        return false;
    const char* c = static_cast<const char*>(p);
    return c >= m_datos && c < m_datos + a_bytes(m_capacidad, m_tam);
}

// The source must be copied first when pos is -2, because libera frees its block, or when the
// write passes the capacity, because numero reallocates. For example, with capacity 10, count 8
// and three own elements appended: 8 + 3 > 10, so they are copied. A pos beyond the count grows
// the array, and the gap is zero.
int Clis::escribe(const void* src, int n, int pos)
{
    if (n > 0 && dentro(src)) {
        const std::int64_t inicio = pos < 0 ? m_numero : pos;
        if (pos == -2 || inicio + n + (m_tam == 1) > m_capacidad) {
            // The source lies in the block that is about to be freed or moved: copy it
            // first.
            Bloque_lis copia(a_bytes(n, m_tam));
            if (!copia.p)
                return -1;
            std::memcpy(copia.p, src, a_bytes(n, m_tam));
            return escribe(copia.p, n, pos);
        }
    }
    if (pos == -2) {
        libera();
        pos = 0;
    }
    if (n <= 0)
        return 0;
    if (pos < 0)
        pos = m_numero;
    const std::int64_t fin = static_cast<std::int64_t>(pos) + n;
    if (fin > INT32_MAX)
        return error_pon(LEN("Error memoria"));
    if (fin > m_numero && numero(static_cast<int>(fin)) != 0)
        return -1;
    char* d = m_datos + a_bytes(pos, m_tam);
    // memmove is used because, with no growth, source and destination may overlap within the
    // block.
    if (src)
        std::memmove(d, src, a_bytes(n, m_tam));
    else
        std::memset(d, 0, a_bytes(n, m_tam));
    return 0;
}

// An own-block source is always copied, since the shift below may overwrite it and growth may move
// it. numero(-n) grows by n and then the tail of viejo - pos elements is shifted up. A one-byte
// array's terminator, zeroed by numero, stays after the shifted tail.
int Clis::inserta(int pos, int n, const void* src)
{
    if (n < 0)
        return elimina(pos, -n);
    if (n == 0)
        return 0;
    if (pos < 0)
        pos = m_numero;
    if (pos > m_numero)
        return fuera_de_limites();
    if (dentro(src)) {
        Bloque_lis copia(a_bytes(n, m_tam));
        if (!copia.p)
            return -1;
        std::memcpy(copia.p, src, a_bytes(n, m_tam));
        return inserta(pos, n, copia.p);
    }
    const int viejo = m_numero;
    if (numero(-n) != 0)
        return -1;
    char* d = m_datos + a_bytes(pos, m_tam);
    std::memmove(d + a_bytes(n, m_tam), d, a_bytes(viejo - pos, m_tam));
    if (src)
        std::memcpy(d, src, a_bytes(n, m_tam));
    else
        std::memset(d, 0, a_bytes(n, m_tam));
    return 0;
}

// The tail is shifted down and the vacated elements are zeroed. For example, count 5 with
// elimina(1, 2) moves elements 3 and 4 to 1 and 2, zeroes 3 and 4, and leaves count 3.
int Clis::elimina(int pos, int n)
{
    if (n < 0)
        return inserta(pos, -n, nullptr);
    if (n == 0)
        return 0;
    if (pos < 0 || static_cast<std::int64_t>(pos) + n > m_numero)
        return fuera_de_limites();
    char* d = m_datos + a_bytes(pos, m_tam);
    std::memmove(d, d + a_bytes(n, m_tam), a_bytes(m_numero - pos - n, m_tam));
    std::memset(m_datos + a_bytes(m_numero - n, m_tam), 0, a_bytes(n, m_tam));
    m_numero -= n;
    return 0;
}

// The range is resized first, by inserting n - m zeros or deleting m - n elements, and then
// escribe overwrites it. For example, m 2 and n 5 at pos 3 inserts 3 zeros at 3 and then writes 5
// elements at 3. An own-block source is copied because the resize shifts it.
int Clis::sustituye(int pos, int m, const void* src, int n)
{
    if (dentro(src) && n > 0) {
        Bloque_lis copia(a_bytes(n, m_tam));
        if (!copia.p)
            return -1;
        std::memcpy(copia.p, src, a_bytes(n, m_tam));
        return sustituye(pos, m, copia.p, n);
    }
    if (pos < 0)
        pos = m_numero;
    const int r = n > m ? inserta(pos, n - m, nullptr) : elimina(pos, m - n);
    if (r != 0)
        return r;
    return escribe(src, n, pos);
}

// A negative pos counts from the end, so -2 on a count of 10 reads from 8. A non-positive n reads
// nothing, even when pos is outside the array.
int Clis::lee(void* dest, int n, int pos) const
{
    if (pos < 0)
        pos += m_numero;
    if (n <= 0)
        return 0;
    if (pos < 0 || static_cast<std::int64_t>(pos) + n > m_numero)
        return fuera_de_limites();
    std::memcpy(dest, m_datos + a_bytes(pos, m_tam), a_bytes(n, m_tam));
    return 0;
}

// Bytes are reinterpreted. Three 8-byte elements are 24 bytes, which give 6 elements of size 4,
// but size 16 fails because 24 % 16 ≠ 0.
int Clis::copia_de(const Clis& otra)
{
    if (&otra == this)
        return 0;
    const std::int64_t bytes = static_cast<std::int64_t>(otra.m_numero) * otra.m_tam;
    if (bytes % m_tam != 0)
        return error_pon(LEN("Tamaños incompatibles"));
    if (numero(static_cast<int>(bytes / m_tam)) != 0)
        return -1;
    if (bytes > 0)
        std::memcpy(m_datos, otra.m_datos, static_cast<std::size_t>(bytes));
    return 0;
}

// bytes is taken before growing, so appending the array to itself copies only the old elements.
int Clis::agrega_de(const Clis& otra)
{
    const std::int64_t bytes = static_cast<std::int64_t>(otra.m_numero) * otra.m_tam;
    if (bytes % m_tam != 0)
        return error_pon(LEN("Tamaños incompatibles"));
    if (bytes == 0)
        return 0;
    const int viejo = m_numero;
    if (numero(-static_cast<int>(bytes / m_tam)) != 0)
        return -1;
    // Appending an array to itself: its block may have moved, its first bytes did not.
    const char* src = &otra == this ? m_datos : otra.m_datos;
    std::memcpy(m_datos + a_bytes(viejo, m_tam), src, static_cast<std::size_t>(bytes));
    return 0;
}

// This block is freed before the size check. On a mismatch, this array is left empty and the other
// keeps its block. Capacity converts by flooring: 60 bytes into size 8 gives 7.
int Clis::traspasa(Clis& otra)
{
    if (&otra == this)
        return 0;
    libera();
    const std::int64_t bytes = static_cast<std::int64_t>(otra.m_numero) * otra.m_tam;
    const std::int64_t bytes_cap = static_cast<std::int64_t>(otra.m_capacidad) * otra.m_tam;
    if (bytes % m_tam != 0)
        return tam_incorrecto();
    m_datos = otra.m_datos;
    m_numero = static_cast<std::int32_t>(bytes / m_tam);
    m_capacidad = static_cast<std::int32_t>(bytes_cap / m_tam);
    otra.m_datos = nullptr;
    otra.m_numero = otra.m_capacidad = 0;
    if (otra.m_tam < 1)
        otra.m_tam = 1;
    return 0;
}

// The count is the whole elements in bytes, with any remainder ignored. For one-byte arrays,
// numero with the same count only raises the capacity to cover count + 1.
void Clis::toma_memoria(void** bloque, int bytes)
{
    libera();
    if (!bloque || !*bloque)
        return;
    m_datos = static_cast<char*>(*bloque);
    *bloque = nullptr;
    m_numero = m_capacidad = bytes < 0 ? 0 : bytes / m_tam;
    if (m_tam == 1)
        numero(m_numero); // room for the terminator of a one-byte array
}

// The capacity includes the text's existing terminator. The element size is forced to 1 whatever
// it was.
void Clis::toma_texto(char** texto)
{
    libera();
    m_tam = 1;
    if (!texto || !*texto)
        return;
    m_datos = *texto;
    *texto = nullptr;
    m_numero = static_cast<std::int32_t>(std::strlen(m_datos));
    m_capacidad = m_numero + 1;
}

// numero(m_numero) changes no count, only guarantees room for the terminator. An array without a
// block hands over null.
int Clis::entrega_texto(char** dest)
{
    if (m_tam != 1 || !dest)
        return tam_incorrecto();
    if (m_datos && m_capacidad < m_numero + 1 && numero(m_numero) != 0)
        return -1;
    alibera(dest);
    *dest = m_datos;
    m_datos = nullptr;
    m_numero = m_capacidad = 0;
    return 0;
}

// An empty text is freed from the Cadena, and the array stays without a block.
void Clis::toma_cadena(Cadena& cadena)
{
    libera();
    m_tam = 1;
    if (!cadena.hace_propio() || cadena.longitud() == 0) {
        cadena.libera();
        return;
    }
    m_datos = cadena.m_texto;
    m_numero = cadena.m_longitud;
    m_capacidad = cadena.m_longitud + 1; // an owned text has room for its terminator
    cadena.m_texto = nullptr;
    cadena.m_longitud = 0;
}

// Cadena gets length 0 when there is no block to hand over.
int Clis::entrega_cadena(Cadena& cadena)
{
    if (m_tam != 1)
        return tam_incorrecto();
    if (m_datos && m_capacidad < m_numero + 1 && numero(m_numero) != 0)
        return -1;
    cadena.libera();
    cadena.m_texto = m_datos;
    cadena.m_longitud = m_datos ? m_numero : 0;
    m_datos = nullptr;
    m_numero = m_capacidad = 0;
    return 0;
}

// Both ranges must lie within the count, which does not change. memmove allows them to overlap.
int Clis::mueve(int a, int b, int n)
{
    if (n <= 0)
        return 0;
    if (a < 0 || b < 0 || static_cast<std::int64_t>(a) + n > m_numero ||
        static_cast<std::int64_t>(b) + n > m_numero)
        return fuera_de_limites();
    std::memmove(m_datos + a_bytes(a, m_tam), m_datos + a_bytes(b, m_tam), a_bytes(n, m_tam));
    return 0;
}

// A's range goes to a temporary block, b's range is moved into a, and then the temporary copy goes
// into b.
int Clis::intercambia(int a, int b, int n)
{
    if (n < 1)
        return 0;
    if (a < 0 || b < 0 || static_cast<std::int64_t>(a) + n > m_numero ||
        static_cast<std::int64_t>(b) + n > m_numero)
        return fuera_de_limites();
    if (a == b)
        return 0;
    Bloque_lis t(a_bytes(n, m_tam));
    if (!t.p)
        return -1;
    char* pa = m_datos + a_bytes(a, m_tam);
    char* pb = m_datos + a_bytes(b, m_tam);
    std::memcpy(t.p, pa, a_bytes(n, m_tam));
    std::memmove(pa, pb, a_bytes(n, m_tam));
    std::memcpy(pb, t.p, a_bytes(n, m_tam));
    return 0;
}

// k is reduced into 0..count-1. For example, -1 on count 5 becomes 4, so the first element goes
// last. [A B C D E] with k 2 gives [D E A B C], built from a full temporary copy.
int Clis::rota(int k)
{
    if (k == 0 || m_numero == 0)
        return 0;
    k %= m_numero;
    if (k < 0)
        k += m_numero;
    if (k == 0)
        return 0;
    const std::size_t total = a_bytes(m_numero, m_tam);
    Bloque_lis t(total);
    if (!t.p)
        return -1;
    std::memcpy(t.p, m_datos, total);
    const std::size_t cola = a_bytes(k, m_tam);
    std::memcpy(m_datos, t.p + total - cola, cola);
    std::memcpy(m_datos + cola, t.p, total - cola);
    return 0;
}

// Elements are swapped from both ends through a one-element temporary block.
int Clis::invierte()
{
    if (m_numero < 2)
        return 0;
    Bloque_lis t(static_cast<std::size_t>(m_tam));
    if (!t.p)
        return -1;
    const std::size_t e = static_cast<std::size_t>(m_tam);
    for (int i = 0, j = m_numero - 1; i < j; ++i, --j) {
        char* pi = m_datos + a_bytes(i, m_tam);
        char* pj = m_datos + a_bytes(j, m_tam);
        std::memcpy(t.p, pi, e);
        std::memcpy(pi, pj, e);
        std::memcpy(pj, t.p, e);
    }
    return 0;
}

// Only the source range is checked here. inserta checks a and copies the own-block source before
// shifting.
int Clis::duplica_rango(int a, int b, int n)
{
    if (n <= 0)
        return 0;
    if (b < 0 || static_cast<std::int64_t>(b) + n > m_numero)
        return fuera_de_limites();
    return inserta(a, n, m_datos + a_bytes(b, m_tam)); // inserta copies a source of its own
}

// If a lies within b..b+n, the block would land on itself and nothing is done. After the copy is
// inserted, a block that stood after a has shifted to b + n. For example, count 6, b 4, n 2, a 1:
// the copy is inserted at 1 and then 6..7 are deleted.
int Clis::mueve_rango(int a, int b, int n)
{
    if (n <= 0)
        return 0;
    if (b < 0 || static_cast<std::int64_t>(b) + n > m_numero || a < 0 || a > m_numero)
        return fuera_de_limites();
    if (a >= b && a <= b + n)
        return 0; // the block would land on itself
    const int r = inserta(a, n, m_datos + a_bytes(b, m_tam));
    if (r != 0)
        return r;
    return elimina(a < b ? b + n : b, n);
}

// Whole elements are compared byte for byte. When nothing matches, -1 is returned without
// recording an error.
int Clis::elimina_valor(const void* elem)
{
    for (int i = 0; i < m_numero; ++i)
        if (std::memcmp(m_datos + a_bytes(i, m_tam), elem, static_cast<std::size_t>(m_tam)) == 0)
            return elimina(i, 1);
    return -1;
}

// Each point is compared with the last point kept, so runs collapse to one. For example, [P Q Q R
// P] compacts to [P Q R P]; the first point then equals the last, so it goes, leaving [Q R P] and
// returning 2.
int Clis::quita_repetidos_anillo()
{
    if (m_tam != 8 || m_numero < 2)
        return 0;
    const int antes = m_numero;
    int k = 1; // points kept, compacted at the front
    for (int i = 1; i < m_numero; ++i) {
        const char* p = m_datos + a_bytes(i, 8);
        if (std::memcmp(p, m_datos + a_bytes(k - 1, 8), 8) != 0)
            std::memmove(m_datos + a_bytes(k++, 8), p, 8);
    }
    numero(k);
    if (m_numero > 1 && std::memcmp(m_datos, m_datos + a_bytes(m_numero - 1, 8), 8) == 0)
        elimina(0, 1); // the ring closes on a repeat of the first point
    return antes - m_numero;
}

// Only count bytes are compared, so the order is meaningful for one-byte arrays. memcmp's sign is
// normalized to -1, 0 or 1.
int Clis::compara(const Clis& otra) const
{
    if (m_numero != otra.m_numero)
        return m_numero < otra.m_numero ? -1 : 1;
    if (m_numero == 0)
        return 0;
    const int r = std::memcmp(m_datos, otra.m_datos, static_cast<std::size_t>(m_numero));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Valid positions are packed to the front, sorted and deduplicated. Deletion goes from the highest
// run downward, so the lower positions stay valid, and each run of consecutive positions is
// deleted in one call. For example, [5 2 3 9 3] on count 8 becomes [2 3 5]: 5 is deleted, then
// 2..3.
int Clis::elimina_seleccion(Clis& indices)
{
    assert(indices.m_tam == 4);
    if (indices.m_tam != 4)
        return tam_incorrecto();
    auto* l = reinterpret_cast<std::int32_t*>(indices.m_datos);
    int k = 0;
    for (int i = 0; i < indices.m_numero; ++i)
        if (l[i] >= 0 && l[i] < m_numero)
            l[k++] = l[i];
    indices.numero(k);
    if (k == 0)
        return pocos_seleccionados();
    std::sort(l, l + k);
    // A position named twice deletes one element, not two.
    k = static_cast<int>(std::unique(l, l + k) - l);
    indices.numero(k);
    for (int fin = k - 1; fin >= 0;) {
        int ini = fin;
        while (ini > 0 && l[ini - 1] == l[ini] - 1)
            --ini;
        const int r = elimina(l[ini], l[fin] - l[ini] + 1);
        if (r != 0)
            return r;
        fin = ini - 1;
    }
    return 0;
}

int Clis::mueve_seleccion(Clis& indices)
{
    return selecciona(indices, true);
}

int Clis::copia_seleccion(Clis& indices)
{
    return selecciona(indices, false);
}

// The target, the last entry, is set aside while the other entries are filtered, and the list is
// rewritten as the valid positions followed by the target. At least one valid position is
// required.
int Clis::selecciona(Clis& indices, bool mueve)
{
    assert(indices.m_tam == 4);
    if (indices.m_tam != 4)
        return tam_incorrecto();
    if (indices.m_numero < 1)
        return pocos_seleccionados();
    auto* l = reinterpret_cast<std::int32_t*>(indices.m_datos);
    std::int32_t destino = l[indices.m_numero - 1];
    int k = 0;
    for (int i = 0; i + 1 < indices.m_numero; ++i)
        if (l[i] >= 0 && l[i] < m_numero)
            l[k++] = l[i];
    l[k] = destino;
    indices.numero(k + 1);
    if (k + 1 < 2)
        return pocos_seleccionados();
    if (destino < 0 || destino > m_numero)
        destino = m_numero;

    const std::size_t e = static_cast<std::size_t>(m_tam);
    // The named elements are gathered in list order into a temporary block and inserted at the
    // target. Entries then become target, target + 1, and so on.
    if (!mueve) {
        Bloque_lis bloque(a_bytes(k, m_tam));
        if (!bloque.p)
            return -1;
        for (int i = 0; i < k; ++i)
            std::memcpy(bloque.p + a_bytes(i, m_tam), m_datos + a_bytes(l[i], m_tam), e);
        const int r = inserta(destino, k, bloque.p);
        if (r != 0)
            return r;
        for (int i = 0; i < k; ++i)
            l[i] = destino + i;
        return 0;
    }

    // Moving: rebuild the array with the named elements as one block before the first
    // element not moved at or after the target.
    Clis marca(1);
    Clis nueva_pos = Clis::Clis_entero();
    if (marca.numero(m_numero) != 0 || nueva_pos.numero(m_numero) != 0)
        return -1;
    for (int i = 0; i < k; ++i)
        marca.m_datos[l[i]] = 1;
    // A named element standing at the target moves with the block, so the insertion point slides
    // to the first element not named. For example, on [A B C D E] with list [0 3] and target 2,
    // the result is [B A D C E] and the list becomes [1 2 2].
    int insercion = destino;
    while (insercion < m_numero && marca.m_datos[insercion])
        ++insercion;
    Bloque_lis nuevo(a_bytes(m_numero, m_tam));
    if (!nuevo.p)
        return -1;
    auto* np = reinterpret_cast<std::int32_t*>(nueva_pos.m_datos);
    int n = 0;
    auto emite_bloque = [&] {
        for (int i = 0; i < k; ++i) {
            // An element is set to 2 once placed, so a repeated entry gets the same new position
            // without a second copy.
            if (marca.m_datos[l[i]] != 1)
                continue; // named twice: placed once
            marca.m_datos[l[i]] = 2;
            std::memcpy(nuevo.p + a_bytes(n, m_tam), m_datos + a_bytes(l[i], m_tam), e);
            np[l[i]] = n++;
        }
    };
    for (int i = 0; i < m_numero; ++i) {
        if (i == insercion)
            emite_bloque();
        if (marca.m_datos[i])
            continue;
        std::memcpy(nuevo.p + a_bytes(n, m_tam), m_datos + a_bytes(i, m_tam), e);
        np[i] = n++;
    }
    // When every element from the target onward was named, or the target is the end, the block
    // goes last.
    if (insercion == m_numero)
        emite_bloque();
    std::memcpy(m_datos, nuevo.p, a_bytes(m_numero, m_tam));
    for (int i = 0; i < k; ++i)
        l[i] = np[l[i]];
    return 0;
}

// dest is emptied before the size check, so wrong sizes leave it empty. Positions outside the
// array and null pointers are skipped.
void Clis::selecciona_punteros(const Clis& indices, Clis& dest) const
{
    assert(m_tam == sizeof(void*) && indices.m_tam == 4);
    dest.numero(0);
    if (m_tam != sizeof(void*) || indices.m_tam != 4)
        return;
    const auto* l = reinterpret_cast<const std::int32_t*>(indices.m_datos);
    for (int i = 0; i < indices.m_numero; ++i) {
        if (l[i] < 0 || l[i] >= m_numero)
            continue;
        void* p;
        std::memcpy(&p, m_datos + a_bytes(l[i], m_tam), sizeof p);
        if (p)
            dest.agrega(&p);
    }
}

void Clis::libera_elementos()
{
    assert(m_numero == 0 || m_tam == sizeof(void*));
    if (m_tam == sizeof(void*)) {
        for (int i = 0; i < m_numero; ++i) {
            void* p;
            std::memcpy(&p, m_datos + a_bytes(i, m_tam), sizeof p);
            alibera(&p);
        }
    }
    libera();
}

// The slots from n to the end are freed before shrinking. A negative n grows the array and frees
// nothing, and the new slots are zero.
int Clis::numero_punteros(int n)
{
    assert(m_tam == sizeof(void*));
    if (m_tam != sizeof(void*))
        return tam_incorrecto();
    for (int i = n < 0 ? m_numero : n; i < m_numero; ++i) {
        void** p = reinterpret_cast<void**>(m_datos + a_bytes(i, m_tam));
        alibera(p);
    }
    return numero(n);
}

// A range outside the array returns 0 silently, unlike elimina.
int Clis::elimina_punteros(int pos, int n)
{
    assert(m_tam == sizeof(void*));
    if (m_tam != sizeof(void*))
        return tam_incorrecto();
    if (pos < 0 || n <= 0 || static_cast<std::int64_t>(pos) + n > m_numero)
        return 0;
    for (int i = pos; i < pos + n; ++i)
        alibera(reinterpret_cast<void**>(m_datos + a_bytes(i, m_tam)));
    return elimina(pos, n);
}

// When this array is empty, traspasa takes the other's whole block without copying. Otherwise the
// pointers are appended and the other's slots are zeroed, keeping its count, so it no longer holds
// the moved pointers.
int Clis::agrega_punteros(Clis& otra)
{
    assert(m_tam == sizeof(void*) && otra.m_tam == sizeof(void*));
    if (m_tam != sizeof(void*) || otra.m_tam != sizeof(void*))
        return tam_incorrecto();
    if (&otra == this)
        return 0;
    if (m_numero == 0)
        return traspasa(otra);
    const int r = agrega_de(otra);
    if (r != 0)
        return r;
    if (otra.m_datos)
        std::memset(otra.m_datos, 0, a_bytes(otra.m_numero, otra.m_tam));
    return 0;
}
