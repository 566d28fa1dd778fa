// Little-endian loads and the in-memory driver that implode and explode share. Std C++ only.
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/dcl/dcl.h"

namespace dcl::intern
{

/// The 4 bytes at `p` as a little-endian number.
inline uint32_t carga32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

/// The 8 bytes at `p` as a little-endian number.
inline uint64_t carga64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

/// Runs `proceso(lee, graba)` on the `n` bytes at `datos`, gathering its output in a buffer of
/// `reserva` bytes first. `sal` takes the output only when the result is CORRECTO; ERR_MEMORIA
/// when memory runs out.
template <class Sal, class Proceso>
int procesa_memoria(const uint8_t* datos, std::size_t n, Sal& sal, std::size_t reserva,
                    Proceso&& proceso)
{
    try {
        Sal res;
        res.reserve(reserva);
        std::size_t pos = 0;
        const int r = proceso(
            [&](uint8_t* buf, std::size_t max) -> std::ptrdiff_t {
                const std::size_t c = std::min(max, n - pos);
                if (c > 0)
                    std::memcpy(buf, datos + pos, c);
                pos += c;
                return static_cast<std::ptrdiff_t>(c);
            },
            [&](const uint8_t* buf, std::size_t c) {
                res.insert(res.end(), buf, buf + c);
                return true;
            });
        if (r == CORRECTO)
            sal.swap(res);
        return r;
    } catch (const std::bad_alloc&) {
        return ERR_MEMORIA;
    }
}

} // namespace dcl::intern
