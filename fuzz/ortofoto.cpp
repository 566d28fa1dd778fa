// World files and the frame header of their JPEG images (the bytes after the first zero byte).
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/drawing/dibujo.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const void* cero = std::memchr(datos, 0, tam);
    const size_t n = cero ? static_cast<size_t>(static_cast<const uint8_t*>(cero) - datos) : tam;
    std::vector<double> v;
    lee_mundo(reinterpret_cast<const char*>(datos), n, v);
    if (n < tam) {
        int32_t w = 0, h = 0;
        if (tamano_jpeg(datos + n + 1, tam - n - 1, w, h) == 0 && (w <= 0 || h <= 0))
            fuzz::fallo("a JPEG size that is not positive");
    }
    return 0;
}
