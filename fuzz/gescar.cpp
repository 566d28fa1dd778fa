// The reader of the user's characteristics file: any bytes, read and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/budget/caracteristicas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n)
{
    auto l = lee_gescar(std::string(reinterpret_cast<const char*>(datos), n), nullptr);
    const std::string t = texto_gescar(l);
    // What is written reads back to the same list.
    auto otra = lee_gescar(t, nullptr);
    if (otra.size() != l.size())
        __builtin_trap();
    return 0;
}
