// Test support for the implode codec: a plain bit-by-bit explode to check it against, a bit
// writer for hand-made streams and deterministic sample data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dcl_prueba
{

/// Expands `ent` one bit at a time, decoding the canonical codes from their lengths. 0 with
/// the bytes in `sal`; -1 on any fault, a distance past the header's dictionary among them.
int explode_lento(const std::vector<uint8_t>& ent, std::vector<uint8_t>& sal);

/// Stream writer: bits go out first bit first, bytes filled from bit 0.
struct Bits {
    std::vector<uint8_t> bytes;
    unsigned n = 0;
    void pon(uint32_t valor, unsigned cuantos);
};

std::vector<uint8_t> aleatorio(std::size_t n, uint32_t semilla);
/// Text records in the style of a price database exchange file, 1252 bytes.
std::vector<uint8_t> texto_bc3(std::size_t n, uint32_t semilla);
/// Long runs of one byte and repeats of short and long patterns at every reach.
std::vector<uint8_t> repeticiones(std::size_t n, uint32_t semilla);

} // namespace dcl_prueba
