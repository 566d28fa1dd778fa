#include "platform/dcl/intern/tablas.h"

namespace dcl::intern
{

// Copy lengths 2 .. 519; the last symbol's range ends with the end code.
const uint16_t BASE_LONG[N_LONG] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
const uint8_t EXTRA_LONG[N_LONG] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
const uint8_t BITS_LONG[N_LONG] = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};

// One 2-bit code, 2 of 4 bits, 4 of 5, 15 of 6, 26 of 7 and 16 of 8.
const uint8_t BITS_DIST[N_DIST] = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

// Text coding: the space takes 4 bits, common lower-case letters 5.
const uint8_t BITS_LIT[N_LIT] = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12, // 00
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12, // 10
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,  // 20
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11, // 30
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,  // 40
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,  // 50
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,  // 60
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12, // 70
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // A0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // B0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // C0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // D0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13, // E0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // F0
};

void patrones(const uint8_t* bits, int n, uint16_t* patron)
{
    // Canonical code: shorter codes first, equal lengths in symbol order, the first code all
    // zeros. The stream carries each code inverted, most significant bit first.
    int cuenta[17] = {};
    for (int i = 0; i < n; ++i)
        ++cuenta[bits[i]];
    int siguiente[17] = {};
    int codigo = 0;
    for (int l = 1; l <= 16; ++l) {
        codigo = (codigo + cuenta[l - 1]) << 1;
        siguiente[l] = codigo;
    }
    for (int i = 0; i < n; ++i) {
        const int l = bits[i];
        const int c = ~siguiente[l]++;
        int p = 0;
        for (int b = 0; b < l; ++b)
            p |= ((c >> (l - 1 - b)) & 1) << b;
        patron[i] = static_cast<uint16_t>(p);
    }
}

int simbolo_long(int lon)
{
    int s = N_LONG - 1;
    while (s > 0 && BASE_LONG[s] > lon)
        --s;
    return s;
}

} // namespace dcl::intern
