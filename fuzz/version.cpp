// Program files whose version note is read: any bytes as an ELF file.
#include <cstdint>

#include "framework/sys/escritorio.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    std::uint32_t alto = 1, bajo = 2;
    if (lee_nota_version(reinterpret_cast<const char*>(datos), static_cast<std::int64_t>(tam), alto,
                         bajo) != 0 &&
        (alto != 1 || bajo != 2))
        fuzz::fallo("outs written on failure");
    return 0;
}
