/*
 * Writes the values Ctemporal saved back, sets or clears one bit of a byte, and stores integers in
 * one static 8-byte cell. Every celda call returns that same address, so each call overwrites what
 * the previous one stored.
 */
#include "framework/core/ambito.h"

#include <new>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

alignas(8) unsigned char g_celda[8];

} // namespace

Ctemporal::~Ctemporal()
{
    // Copies back the first tam bytes of the saved word, the same bytes pon copied into it.
    for (const Cguardado& g : m_guardados)
        std::memcpy(g.direccion, &g.valor, g.tam);
}

int Ctemporal::guarda(void* direccion, uint64_t valor, uint32_t tam)
{
    try {
        m_guardados.push_back(Cguardado{direccion, valor, tam});
    } catch (const std::bad_alloc&) {
        return error_mensaje("%s", LEN("Error memoria"));
    }
    return 0;
}

uint8_t pon_bit(uint8_t byte, int32_t bit, bool activo)
{
    // Any number, negative ones included, lands in 0..31: -1 becomes 31 and changes nothing, 33
    // becomes 1.
    bit = ((bit % 32) + 32) % 32;
    if (bit > 7)
        return byte;
    const uint8_t mascara = static_cast<uint8_t>(1u << bit);
    return activo ? byte | mascara : byte & static_cast<uint8_t>(~mascara);
}

void* celda_byte(int32_t valor)
{
    g_celda[0] = static_cast<unsigned char>(valor);
    return g_celda;
}

void* celda_corto(int32_t valor)
{
    const int16_t v = static_cast<int16_t>(valor);
    std::memcpy(g_celda, &v, sizeof v);
    return g_celda;
}

void* celda_entero(int32_t valor)
{
    std::memcpy(g_celda, &valor, sizeof valor);
    return g_celda;
}
