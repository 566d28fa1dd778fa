// Zip archives: the item list, the check of every item's data, and extraction into a folder,
// after which nothing may have been written outside that folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/lis.h"
#include "framework/sys/arczip.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    // The folder is emptied for each input, so the escape check below sees only files written by
    // this input.
    fuzz::vacia_carpeta();
    const std::string zip = fuzz::archivo("a.zip", {reinterpret_cast<const char*>(datos), tam});
    const std::string destino = fuzz::carpeta() + "/x";
    // x is the only place extraction may write into.
    std::filesystem::create_directory(destino);

    {
        Carczip z;
        // An archive that does not open ends the input; verification and extraction are then
        // skipped.
        if (z.abre(zip.c_str()) != 0)
            return 0;
        std::vector<std::string> nombres;
        z.lista(nombres);
        // At most 64 items are fetched by index, and each one is looked up again by its own name.
        for (int i = 0; i < z.numero() && i < 64; ++i) {
            Citemzip it;
            if (z.item(i, it) == 0)
                (void)z.busca(it.nombre.c_str());
        }
    }
    (void)zip_verifica(zip.c_str());
    Clis errores(1);
    (void)zip_extrae(zip.c_str(), destino.c_str(), &errores);

    std::error_code ec;
    // After extraction the top of the fuzz folder may hold only a.zip and x; any other entry, for
    // example a file from an item named "../b", fails. Only the top level is listed, and an
    // iteration error yields no entries.
    for (const auto& e : std::filesystem::directory_iterator(fuzz::carpeta(), ec)) {
        const std::string n = e.path().filename().string();
        if (n != "a.zip" && n != "x")
            fuzz::fallo("an item escaped the target folder");
    }
    return 0;
}
