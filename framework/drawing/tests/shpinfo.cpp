// shpinfo ARCHIVO.shp | CARPETA [--tabla]: prints the report on one shapefile (its summary and
// the analysis of its dBase table) or on every shapefile of a folder, as the text viewer
// would show it. Names are UTF-8.
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/core/utf8.h"
#include "framework/drawing/vekshp.h"
#include "framework/sys/programa.h"

namespace
{

// The report goes to the standard output instead of a viewer.
class Csalida_informe : public Cpersona_terminal
{
public:
    int presenta_texto(const Clis& l) override
    {
        std::string t = a_utf8(std::string(l.datos() ? l.datos() : "", size_t(l.numero())));
        for (char c : t)
            if (c != '\r')
                std::putchar(c);
        return 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    pon_modo_biblioteca(true);
    const bool tabla = argc == 3 && !std::strcmp(argv[2], "--tabla");
    if (argc != 2 && !tabla) {
        std::fputs("uso: shpinfo ARCHIVO.shp | CARPETA [--tabla]\n", stderr);
        return 2;
    }
    Csalida_informe persona_informe;
    Cinstala_persona instala(persona_informe);
    const std::string ruta = de_utf8(argv[1]);
    const size_t n = ruta.size();
    const bool archivo =
        n > 4 && (ruta.compare(n - 4, 4, ".shp") == 0 || ruta.compare(n - 4, 4, ".SHP") == 0);
    const int r = archivo ? analiza_shp(ruta.c_str()) : analiza_directorio_shp(ruta.c_str(), tabla);
    if (r) {
        std::fprintf(stderr, "shpinfo: %s: %s\n", argv[1], a_utf8(ultimo_error).c_str());
        return 1;
    }
    return 0;
}
