// vek2dxf IN.vek OUT.dxf: writes a drawing (native or DXF) as a release-12 DXF file. Names
// are UTF-8.
#include <cstdio>
#include <string>

#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/drawing/dibujo.h"
#include "framework/sys/programa.h"

int main(int argc, char** argv)
{
    pon_modo_biblioteca(true);
    if (argc != 3) {
        std::fputs("uso: vek2dxf ENTRADA.vek SALIDA.dxf\n", stderr);
        return 2;
    }
    const std::string entrada = de_utf8(argv[1]), salida = de_utf8(argv[2]);
    Cdibujo d;
    if (d.importa(entrada.c_str(), nullptr, nullptr)) {
        std::fprintf(stderr, "vek2dxf: %s: %s\n", argv[1], a_utf8(ultimo_error).c_str());
        return 1;
    }
    if (d.graba(salida.c_str())) {
        std::fprintf(stderr, "vek2dxf: %s: %s\n", argv[2], a_utf8(ultimo_error).c_str());
        return 1;
    }
    return 0;
}
