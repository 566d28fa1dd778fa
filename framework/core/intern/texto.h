// Helpers shared by the text routines of the core; not part of its interface.
#pragma once
#include <cstddef>
#include <cstring>

#include "framework/core/mem.h"

namespace intern
{

/// A blank for trimming: codes 1 to 32 (bytes from 128 up never are).
inline bool es_blanco(char c)
{
    return c >= 1 && c <= 32;
}

inline bool es_digito(char c)
{
    return c >= '0' && c <= '9';
}

/// n bytes of p, terminated, as a temporary text of the scratch area (null if none).
inline char* temporal_n(const char* p, std::size_t n)
{
    char* t = static_cast<char*>(memoria_temporal(static_cast<int>(n + 1), -1));
    if (t) {
        if (n)
            std::memmove(t, p, n); // p may itself be an older temporary
        t[n] = 0;
    }
    return t;
}

} // namespace intern
