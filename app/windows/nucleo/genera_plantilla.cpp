// Writes the "base" template that ships in the data folder: an empty project.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/windows/nucleo/plantillas.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/programa.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "genera_plantilla <archivo.qub>\n");
        return 2;
    }
    const std::filesystem::path ruta = std::filesystem::absolute(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(ruta.parent_path(), ec);
    // No settings files are read or written for this.
    pon_modo_biblioteca(true);
    if (crea_plantilla_base(de_utf8(ruta.string()).c_str()) != 0) {
        std::fprintf(stderr, "genera_plantilla: %s\n", a_utf8(ultimo_error).c_str());
        return 1;
    }
    return 0;
}
