// DCL implode streams: the whole-buffer explode, the same stream handed out in small pieces
// (which must give the same bytes), and implode of the result, which must expand back.
#include "platform/dcl/dcl.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    std::vector<uint8_t> entero;
    const int r = dcl::explode(datos, tam, entero);

    // Pieces of 1 to 7 bytes, chosen by the input so both paths see every boundary.
    const size_t trozo = 1 + tam % 7;
    size_t pos = 0;
    std::vector<uint8_t> trozos;
    const int r2 = dcl::explode(
        [&](uint8_t* buf, size_t max) -> std::ptrdiff_t {
            size_t n = std::min({trozo, max, tam - pos});
            std::copy(datos + pos, datos + pos + n, buf);
            pos += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        [&](const uint8_t* buf, size_t n) {
            trozos.insert(trozos.end(), buf, buf + n);
            return true;
        });
    if (r != r2 || (r == dcl::CORRECTO && entero != trozos))
        fuzz::fallo("explode in pieces differs from the whole-buffer one");
    if (r != dcl::CORRECTO)
        return 0;

    for (int tipo : {dcl::BINARIO, dcl::TEXTO}) {
        std::vector<uint8_t> comprimido, vuelta;
        if (dcl::implode(entero.data(), entero.size(), comprimido, tipo) != dcl::CORRECTO ||
            dcl::explode(comprimido.data(), comprimido.size(), vuelta) != dcl::CORRECTO ||
            vuelta != entero)
            fuzz::fallo("implode does not expand back to the same bytes");
    }
    return 0;
}
