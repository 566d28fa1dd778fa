// The rich-text editor's loading: outside RTF (or plain text) put into an editor document,
// whose text must survive the RTF the editor writes and a second loading.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/rtf.h"
#include "framework/ui/richedit.h"
#include "fuzz/apoyo.h"

namespace
{

// The text without control bytes other than tabs and line ends: the writer leaves them out.
std::string visible(std::string t)
{
    std::erase_if(t, [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
    });
    return t;
}

void asegura_aplicacion()
{
    static int argc = 1;
    static char nombre[] = "fuzz_rtf_edicion";
    static char* argv[] = {nombre, nullptr};
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        new QGuiApplication(argc, argv);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    asegura_aplicacion();
    const char* texto = reinterpret_cast<const char*>(datos);
    QTextDocument d;
    if (carga_documento(d, texto, static_cast<int>(tam)) != 0)
        return 0;
    const std::string escrito = rtf_documento(d);
    QTextDocument otra;
    if (carga_documento(otra, escrito.data(), static_cast<int>(escrito.size())) != 0)
        fuzz::fallo("the editor's RTF does not load");
    if (visible(texto_documento(otra)) != visible(texto_documento(d)))
        fuzz::fallo("the editor's RTF gives another text");
    return 0;
}
