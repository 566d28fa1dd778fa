// RTF texts: the document reader, whose document must keep its text through the RTF it writes
// and a second reading, and the in-place reductions to plain text and HTML.
#include "framework/core/rtf.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/lis.h"
#include "fuzz/apoyo.h"

namespace
{

// The text without control bytes other than tabs: the writer leaves them out.
std::string visible(std::string t)
{
    std::erase_if(t, [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; });
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const char* texto = reinterpret_cast<const char*>(datos);
    Crtf_documento doc;
    if (lee_rtf(texto, static_cast<int>(tam), doc) == 0) {
        const std::string escrito = escribe_rtf(doc);
        Crtf_documento vuelta;
        if (lee_rtf(escrito.data(), static_cast<int>(escrito.size()), vuelta) != 0 ||
            visible(texto_de_documento(vuelta)) != visible(texto_de_documento(doc)))
            fuzz::fallo("the written RTF gives another text");
    }

    Clis l(1);
    if (tam && l.escribe(datos, static_cast<int>(tam), -2) != 0)
        return 0;
    (void)rtf_a_texto(l);
    Clis h(1);
    if (tam && h.escribe(datos, static_cast<int>(tam), -2) != 0)
        return 0;
    lis_html(h);
    return 0;
}
