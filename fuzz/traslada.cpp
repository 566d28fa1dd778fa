// Transfer-mode files: any text applied to a record, whose file text must then read back to
// the same file text (a fixed point after one round).
#include "app/budget/traslada.h"

#include <cstdint>
#include <string>

#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    Ctraslada t;
    t.aplica_modo(std::string(reinterpret_cast<const char*>(datos), tam));
    if (t.mcod.size() > 255 || t.mmascara.size() > 255 || t.mbcz > 1)
        fuzz::fallo("a text or flag beyond its limits");
    const std::string una = t.texto_modo();
    Ctraslada u;
    u.aplica_modo(una);
    Ctraslada v;
    v.aplica_modo(u.texto_modo());
    if (v.texto_modo() != u.texto_modo())
        fuzz::fallo("the written modes read back different");
    return 0;
}
