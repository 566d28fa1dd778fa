// The fixed codes of the implode format, shared by implode and explode. Std C++ only.
#pragma once
#include <cstdint>

namespace dcl::intern
{

/// Longest copy a stream can hold; the length 519 is the end code.
constexpr int MAX_LONG = 518;
constexpr int LONG_FIN = 519;

constexpr int N_LONG = 16; ///< length symbols
constexpr int N_DIST = 64; ///< distance symbols (high bits of distance - 1)
constexpr int N_LIT = 256;

/// Length symbol i covers BASE_LONG[i] .. BASE_LONG[i] + 2^EXTRA_LONG[i] - 1.
extern const uint16_t BASE_LONG[N_LONG];
extern const uint8_t EXTRA_LONG[N_LONG];
/// Code lengths in bits of the length, distance and text-literal codes.
extern const uint8_t BITS_LONG[N_LONG];
extern const uint8_t BITS_DIST[N_DIST];
extern const uint8_t BITS_LIT[N_LIT];

/// Stream patterns of the canonical code with the lengths `bits` of `n` symbols: the bits of
/// the pattern in the order they are read (first bit in bit 0).
void patrones(const uint8_t* bits, int n, uint16_t* patron);

/// The length symbol of a copy length 2 .. 519.
int simbolo_long(int lon);

} // namespace dcl::intern
