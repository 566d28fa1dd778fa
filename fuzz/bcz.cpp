// BCZ archives received from others: unpacked into a folder as an import does. Broken
// properties: a file written outside that folder, more bytes written than the size and
// expansion limits allow, a FIEBDC-3 path answered outside the folder or not there, and an archive
// refused without a message.
#include "app/exchange/bcz.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    fuzz::vacia_carpeta();
    const std::string bcz = fuzz::archivo("obra.bcz", {reinterpret_cast<const char*>(datos), tam});
    const std::string destino = fuzz::carpeta() + "/obra";
    std::string bc3;
    Clistex rechazados;
    ultimo_error[0] = 0;
    if (extrae_bcz(bcz.c_str(), destino.c_str(), bc3, &rechazados) != 0) {
        if (!ultimo_error[0])
            fuzz::fallo("an archive refused without a message");
    } else {
        std::error_code ec;
        // The answer is a 1252 path; the file has its native (UTF-8) name.
        if (bc3.rfind(destino + "/", 0) != 0 || !std::filesystem::is_regular_file(a_utf8(bc3), ec))
            fuzz::fallo("the FIEBDC-3 file is not in the folder");
    }
    std::error_code ec;
    uintmax_t escrito = 0;
    for (const auto& e : std::filesystem::directory_iterator(fuzz::carpeta(), ec)) {
        const std::string n = e.path().filename().string();
        if (n != "obra.bcz" && n != "obra")
            fuzz::fallo("an item escaped the target folder");
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(destino, ec))
        if (e.is_regular_file(ec))
            escrito += e.file_size(ec);
    if (escrito > (uintmax_t{1} << 30) || (escrito > (uintmax_t{16} << 20) && escrito / 200 > tam))
        fuzz::fallo("more bytes written than an archive may expand to");
    return 0;
}
