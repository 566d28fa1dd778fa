// Language files, current and old binary form: loaded, every key looked up; the table, written
// and loaded again, must hold the same entries.
#include "framework/core/lengua.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/lis.h"
#include "fuzz/apoyo.h"

namespace
{

// Null is compared as an empty text, so a null key or translation and an empty one count as the
// same entry.
bool mismo(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string ruta = fuzz::archivo("a.len", {reinterpret_cast<const char*>(datos), tam});
    // The old binary form is converted from every input, whatever the bytes; its result is not
    // checked, and the file is then read again in the current form.
    Clis antigua(1);
    (void)convierte_lengua_antigua(ruta.c_str(), antigua);

    Clengua t;
    if (t.lee(ruta.c_str()) != 0)
        return 0;
    // The entries are compared by index at the end, so reading the saved file must give back this
    // sorted order.
    t.ordena();
    // At most 200 entries are looked up, which bounds the time spent on one input.
    for (int i = 0; i < t.numero() && i < 200; ++i) {
        (void)t.busca(t.entrada(i).clave);
        (void)t.traduce(t.entrada(i).clave);
        (void)clave_normalizada(t.entrada(i).clave);
    }
    const std::string otra = fuzz::carpeta() + "/b.len";
    // A save that fails ends the input without a finding; only a table that was written must read
    // back equal.
    if (t.graba(otra.c_str()) != 0)
        return 0;
    Clengua vuelta;
    if (vuelta.lee(otra.c_str()) != 0 || vuelta.numero() != t.numero())
        fuzz::fallo("the saved table reads back different");
    for (int i = 0; i < t.numero(); ++i)
        if (!mismo(vuelta.entrada(i).clave, t.entrada(i).clave) ||
            !mismo(vuelta.entrada(i).traduccion, t.entrada(i).traduccion))
            fuzz::fallo("a saved entry reads back different");
    return 0;
}
