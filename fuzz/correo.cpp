// A message of the local Maildir, read without marking it: headers (with folded lines) and
// the body after the first empty line.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/apoyo.h"
#include "platform/mail/Cmapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    static const bool hecho = [] {
        std::filesystem::create_directories(fuzz::carpeta() + "/new");
        std::filesystem::create_directories(fuzz::carpeta() + "/cur");
        return true;
    }();
    (void)hecho;
    (void)fuzz::archivo("new/1700000000.1.fuzz", {reinterpret_cast<const char*>(datos), tam});
    Cmapi mapi({fuzz::carpeta(), "", "", "", ""});
    std::string id;
    if (mapi.busca_siguiente("", id) != MAPI_CORRECTO)
        fuzz::fallo("the message was not listed");
    Cmensaje_correo m;
    if (mapi.lee(id, m) != MAPI_CORRECTO)
        fuzz::fallo("a listed message could not be read");
    if (m.texto.size() > tam)
        fuzz::fallo("the body is longer than the message");
    return 0;
}
