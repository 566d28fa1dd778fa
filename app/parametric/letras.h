// The letters of derived codes: one per parameter, the chosen option's letter. Shared by the
// parametric engine and the parametric libraries (inline, so each library binds its own).
#pragma once
#include <cstdint>

/// The letter of option n (1..62): a-z 1-26, A-Z 27-52, 0-9 53-62; 0 for any other number.
inline char letra_de_opcion(int32_t n)
{
    if (n >= 1 && n <= 26)
        return static_cast<char>('a' + n - 1);
    if (n >= 27 && n <= 52)
        return static_cast<char>('A' + n - 27);
    if (n >= 53 && n <= 62)
        return static_cast<char>('0' + n - 53);
    return 0;
}

/// The option (from 1) of a letter, or 0 for any other character.
inline int32_t opcion_de_letra(char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 27;
    if (c >= '0' && c <= '9')
        return c - '0' + 53;
    return 0;
}
