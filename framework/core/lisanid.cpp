/*
 * Extends Clis with three features: arrays whose elements are themselves Clis objects, arrays of
 * records that own a heap text, and byte images written to and read from byte arrays. An array of
 * arrays is recognised only by an element size of sizeof(Clis). Each inner array is first built in
 * a local Clis(4) by copy or move, then constructed into a freshly opened slot by coloca_lista. An
 * image is a 4-byte little-endian length followed by the raw bytes. An array-of-arrays image is a
 * 4-byte count followed by one such image per inner array.
 */
#include "framework/core/lisanid.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <new>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// Both error helpers return what the reporting call returns, so callers can pass it straight back
// as their own result.
int fuera_de_limites_anid()
{
    return error_mensaje("%s", LEN("Fuera de límites"));
}

int tam_incorrecto_anid()
{
    return error_pon(LEN("Tamaño incorrecto o insuficiente"));
}

int comprueba_listas(const Clis& lista)
{
    return lista.tam() == static_cast<int>(sizeof(Clis)) ? 0 : tam_incorrecto_anid();
}

int comprueba_dos_listas(const Clis& una, const Clis& otra)
{
    if (int e = comprueba_listas(una))
        return e;
    return comprueba_listas(otra);
}

// Byte images keep their numbers little-endian whatever the host.
void pon_u32_anid(unsigned char* b, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[k] = static_cast<unsigned char>((v >> (8 * k)) & 0xFF);
}

// Reads four bytes as a little-endian number, the inverse of pon_u32_anid: the bytes 1, 0, 0, 0
// give 1.
std::uint32_t u32_anid(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
           (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}

// Opens a slot at pos of an array of arrays and moves `nueva` (element size 4) into it.
int coloca_lista(Clis& fuera, int pos, Clis& nueva)
{
    // The slot is opened before anything is built in it. Placement new then turns the raw slot
    // into a constructed empty Clis, so that traspasa has a live object to move into.
    if (fuera.inserta(pos, 1, nullptr) != 0)
        return -1;
    Clis* hueco = new (fuera.elemento(pos)) Clis(4);
    return hueco->traspasa(nueva);
}

// An array of arrays that frees its inner arrays when it goes out of scope.
struct Listas_locales {
    // On an early return from lee_imagen_listas, the destructor frees every inner array placed so
    // far. Copying is deleted so that two owners can never free the same inner arrays.
    Clis l = Clis::Clis_listas();
    Listas_locales() = default;
    ~Listas_locales() { l.libera_listas(); }
    Listas_locales(const Listas_locales&) = delete;
    Listas_locales& operator=(const Listas_locales&) = delete;
};

template <class R> int comprueba_registro(const Clis& lista)
{
    return lista.tam() == static_cast<int>(sizeof(R)) ? 0 : tam_incorrecto_anid();
}

template <class R> int inserta_registro_texto(Clis& lista, int pos, R r, const char* texto)
{
    if (int e = comprueba_registro<R>(lista))
        return e;
    // Only a non-empty text that duplicates to null counts as a failure; a null or empty text may
    // leave the record's pointer null.
    r.texto = duplica_texto(texto);
    if (texto && *texto && !r.texto)
        return -1;
    // If the insertion fails, the list has not taken the duplicate, so it is freed here.
    if (lista.inserta(pos, 1, &r) != 0) {
        alibera(&r.texto);
        return -1;
    }
    return 0;
}

template <class R> int elimina_registro_texto(Clis& lista, int pos)
{
    if (int e = comprueba_registro<R>(lista))
        return e;
    // Bounds are checked before the text is freed, because the free must happen while the element
    // can still be reached.
    if (pos < 0 || pos >= lista.numero())
        return fuera_de_limites_anid();
    alibera(&lista.elemento<R>(pos)->texto);
    return lista.elimina(pos, 1);
}

template <class R> void libera_registros_texto(Clis& lista)
{
    // An empty array may have any element size; texts are freed only when the size matches the
    // record type, and the storage is freed in either case.
    assert(lista.numero() == 0 || lista.tam() == static_cast<int>(sizeof(R)));
    if (lista.tam() == static_cast<int>(sizeof(R)))
        for (int i = 0; i < lista.numero(); ++i)
            alibera(&lista.elemento<R>(i)->texto);
    lista.libera();
}

} // namespace

// ------------------------------------------------------------------------ arrays of arrays

int Clis::agrega_lista(const Clis& lista)
{
    if (int e = comprueba_listas(*this))
        return e;
    // The copy is made into a local first. If copia_de fails, this array has not changed.
    Clis nueva(4);
    if (int e = nueva.copia_de(lista))
        return e;
    return coloca_lista(*this, m_numero, nueva);
}

int Clis::agrega_lista_moviendo(Clis& lista)
{
    // A position of -1 is mapped to the end by inserta_lista.
    return inserta_lista(-1, lista, true);
}

int Clis::inserta_lista(int pos, Clis& lista, bool mueve)
{
    if (int e = comprueba_listas(*this))
        return e;
    // A negative position means append. Position m_numero is also valid; anything above it is out
    // of bounds.
    if (pos < 0)
        pos = m_numero;
    if (pos > m_numero)
        return fuera_de_limites_anid();
    // The copy or the move comes first: `lista` may be one of this array's own elements.
    Clis nueva(4);
    if (int e = mueve ? nueva.traspasa(lista) : nueva.copia_de(lista))
        return e;
    return coloca_lista(*this, pos, nueva);
}

int Clis::copia_listas(const Clis& otra)
{
    // Without this check, libera_listas would free the source before agrega_listas could copy it.
    if (&otra == this)
        return 0;
    if (int e = comprueba_dos_listas(*this, otra))
        return e;
    libera_listas();
    return agrega_listas(otra);
}

int Clis::agrega_listas(const Clis& otra)
{
    if (int e = comprueba_dos_listas(*this, otra))
        return e;
    // Fixed count and fresh addresses each time: `otra` may be this array, which grows.
    const int n = otra.m_numero;
    for (int i = 0; i < n; ++i)
        if (int e = agrega_lista(*otra.elemento<Clis>(i)))
            return e;
    return 0;
}

int Clis::traspasa_listas(Clis& otra)
{
    // Without this check, libera_listas would free the array before moving it onto itself.
    if (&otra == this)
        return 0;
    if (int e = comprueba_dos_listas(*this, otra))
        return e;
    libera_listas();
    return traspasa(otra);
}

int Clis::elimina_listas(int pos, int n)
{
    if (int e = comprueba_listas(*this))
        return e;
    if (pos < 0 || pos > m_numero)
        return fuera_de_limites_anid();
    // The count is clamped to the elements left: with 5 elements, pos 3 and n 10 gives n 2, so
    // elements 3 and 4 go. A count of zero or less does nothing.
    if (n > m_numero - pos)
        n = m_numero - pos;
    if (n <= 0)
        return 0;
    // Inner arrays are freed while they can still be reached; once elimina drops their slots,
    // nothing leads to them.
    for (int i = pos; i < pos + n; ++i)
        elemento<Clis>(i)->libera();
    return elimina(pos, n);
}

void Clis::libera_listas()
{
    assert(m_numero == 0 || m_tam == static_cast<int>(sizeof(Clis)));
    if (m_tam == static_cast<int>(sizeof(Clis)))
        for (int i = 0; i < m_numero; ++i)
            elemento<Clis>(i)->libera();
    libera();
}

// ------------------------------------------------------------------ records owning a text

int Clis::agrega_entero_texto(std::int32_t valor, const char* texto)
{
    return inserta_registro_texto(*this, -1, Centero_texto{valor, nullptr}, texto);
}

int Clis::inserta_entero_texto(int pos, std::int32_t valor, const char* texto)
{
    return inserta_registro_texto(*this, pos, Centero_texto{valor, nullptr}, texto);
}

int Clis::elimina_entero_texto(int pos)
{
    return elimina_registro_texto<Centero_texto>(*this, pos);
}

void Clis::libera_entero_texto()
{
    libera_registros_texto<Centero_texto>(*this);
}

int Clis::agrega_enteros_texto(std::int32_t primero, std::int32_t segundo, const char* texto)
{
    return inserta_registro_texto(*this, -1, Centeros_texto{primero, segundo, nullptr}, texto);
}

int Clis::inserta_enteros_texto(int pos, std::int32_t primero, std::int32_t segundo,
                                const char* texto)
{
    return inserta_registro_texto(*this, pos, Centeros_texto{primero, segundo, nullptr}, texto);
}

int Clis::elimina_enteros_texto(int pos)
{
    return elimina_registro_texto<Centeros_texto>(*this, pos);
}

void Clis::libera_enteros_texto()
{
    libera_registros_texto<Centeros_texto>(*this);
}

// ----------------------------------------------------------------------------- byte images

int Clis::graba_imagen(Clis& buffer) const
{
    if (buffer.m_tam != 1)
        return tam_incorrecto_anid();
    // The size is computed in 64 bits so that m_numero * m_tam cannot overflow. The limit keeps
    // the length plus its 4-byte prefix within int32. For example, 1000 elements of 8 bytes give
    // the prefix 8000, followed by 8000 bytes.
    const std::int64_t bytes = static_cast<std::int64_t>(m_numero) * m_tam;
    if (bytes > INT32_MAX - 4)
        return tam_incorrecto_anid();
    unsigned char largo[4];
    pon_u32_anid(largo, static_cast<std::uint32_t>(bytes));
    const int antes = buffer.m_numero;
    if (buffer.escribe(largo, 4, -1) != 0)
        return -1;
    // Read m_datos only now: the buffer may be this very array, moved by the write above.
    if (bytes > 0 && buffer.escribe(m_datos, static_cast<int>(bytes), -1) != 0) {
        // Cutting the count back to its earlier value drops the length prefix already written, so
        // a failed write leaves no partial image.
        buffer.numero(antes);
        return -1;
    }
    return 0;
}

int Clis::lee_imagen(const Clis& buffer, std::int32_t& pos)
{
    if (buffer.m_tam != 1)
        return tam_incorrecto_anid();
    const std::int64_t total = buffer.m_numero;
    // The sum is taken in 64 bits so that pos + 4 cannot overflow before it is compared with the
    // buffer size.
    if (pos < 0 || static_cast<std::int64_t>(pos) + 4 > total)
        return fuera_de_limites_anid();
    const std::uint32_t bytes = u32_anid(buffer.m_datos + pos);
    if (static_cast<std::int64_t>(pos) + 4 + bytes > total)
        return fuera_de_limites_anid();
    // The elements are read into a local and moved in only afterwards, so a failed write leaves
    // this array unchanged. The element count is the byte length divided by this array's element
    // size.
    Clis nueva(m_tam);
    if (nueva.escribe(buffer.m_datos + pos + 4, static_cast<int>(bytes / m_tam), -1) != 0)
        return -1;
    traspasa(nueva);
    // pos moves past the prefix and the whole payload: a 12-byte image read at pos 0 leaves pos at
    // 16.
    pos += 4 + static_cast<std::int32_t>(bytes);
    return 0;
}

int Clis::graba_imagen_listas(Clis& buffer) const
{
    if (int e = comprueba_listas(*this))
        return e;
    if (buffer.m_tam != 1)
        return tam_incorrecto_anid();
    unsigned char cuenta[4];
    pon_u32_anid(cuenta, static_cast<std::uint32_t>(m_numero));
    const int antes = buffer.m_numero;
    if (buffer.escribe(cuenta, 4, -1) != 0)
        return -1;
    for (int i = 0; i < m_numero; ++i) {
        if (int e = elemento<Clis>(i)->graba_imagen(buffer)) {
            // Any failed inner image truncates the buffer back to where the count was written,
            // removing the count and all earlier images.
            buffer.numero(antes);
            return e;
        }
    }
    return 0;
}

int Clis::lee_imagen_listas(const Clis& buffer, std::int32_t& pos)
{
    if (int e = comprueba_listas(*this))
        return e;
    if (buffer.m_tam != 1)
        return tam_incorrecto_anid();
    const std::int64_t total = buffer.m_numero;
    if (pos < 0 || static_cast<std::int64_t>(pos) + 4 > total)
        return fuera_de_limites_anid();
    const std::uint32_t n = u32_anid(buffer.m_datos + pos);
    // Each image takes at least its 4-byte length: a count beyond that is corrupt.
    if (n > static_cast<std::uint64_t>(total - pos - 4) / 4)
        return fuera_de_limites_anid();
    // Reading advances the local position p. The caller's pos is updated only after every image
    // succeeds.
    std::int32_t p = pos + 4;
    // Read everything first: the buffer may be one of this array's own inner arrays.
    Listas_locales leidas;
    for (std::uint32_t i = 0; i < n; ++i) {
        Clis l(4);
        if (int e = l.lee_imagen(buffer, p))
            return e;
        if (int e = coloca_lista(leidas.l, static_cast<int>(i), l))
            return e;
    }
    // traspasa_listas frees this array's previous inner arrays before it takes over the newly read
    // ones.
    if (int e = traspasa_listas(leidas.l))
        return e;
    pos = p;
    return 0;
}
