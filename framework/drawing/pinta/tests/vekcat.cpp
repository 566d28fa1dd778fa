// vekcat IN OUT [--png FILE --ancho N]: loads a drawing, saves it compressed, prints its
// statistics report and optionally renders it to a PNG picture. Names are UTF-8.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/pinta/vista.h"
#include "framework/sys/programa.h"

namespace
{

int uso()
{
    std::fputs("uso: vekcat ENTRADA SALIDA [--png ARCHIVO --ancho N]\n", stderr);
    return 2;
}

int fallo(const char* que)
{
    std::fprintf(stderr, "vekcat: %s: %s\n", que, a_utf8(ultimo_error).c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin has to be chosen before the QGuiApplication below is built; offscreen
    // lets the tool run without a display unless the environment already names a platform.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pon_modo_biblioteca(true);
    QGuiApplication app(argc, argv);
    std::vector<std::string> pos;
    std::string png;
    int ancho = 800;
    for (int i = 1; i < argc; ++i) {
        // Options and the two names can come in any order. A "--png" or "--ancho" with no value
        // after it, or any other word starting with "--", ends in the usage message; a non-numeric
        // width becomes 0, which graba_png rejects.
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--ancho") && i + 1 < argc)
            ancho = std::atoi(argv[++i]);
        else if (argv[i][0] == '-' && argv[i][1] == '-')
            return uso();
        else
            pos.push_back(argv[i]);
    }
    if (pos.size() != 2)
        return uso();
    // The file calls take the converted names, while the messages from fallo show the arguments as
    // they were typed.
    const std::string entrada = de_utf8(pos[0]), salida = de_utf8(pos[1]);
    Cdibujo d;
    if (d.importa(entrada.c_str(), nullptr, nullptr))
        return fallo(pos[0].c_str());
    if (d.graba(salida.c_str()))
        return fallo(pos[1].c_str());
    std::vector<std::string> informe;
    d.informe_estadistica(informe, false);
    for (const std::string& l : informe)
        std::printf("%s\n", a_utf8(l).c_str());
    // The picture is made only after the output file was saved and the report printed. The exit
    // code is 2 for usage and 1 for any failure.
    if (!png.empty() && graba_png(d, ancho, png.c_str()))
        return fallo(png.c_str());
    return 0;
}
