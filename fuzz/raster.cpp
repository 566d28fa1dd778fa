// Raster pictures decoded from bytes: the first byte picks the type (PNG, JPEG, TIFF, BMP,
// GIF, ICO, TGA, WBMP, PCX); a picture that decodes is described, filtered and encoded again.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#include "framework/core/lis.h"
#include "framework/graphics/imacx.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pon_modo_biblioteca(true);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    static const char* const TIPOS[9] = {"a.png", "a.jpg", "a.tif",  "a.bmp", "a.gif",
                                         "a.ico", "a.tga", "a.wbmp", "a.pcx"};
    if (tam < 2)
        return 0;
    // Corpus files start with their own signature: "\x89P" PNG, "II"/"MM" TIFF, "BM" BMP,
    // 0x0A PCX.
    int k = datos[0] & 7;
    if (datos[0] == 0x89)
        k = 0;
    else if (datos[0] == 'I' || datos[0] == 'M')
        k = 2;
    else if (datos[0] == 'B')
        k = 3;
    else if (datos[0] == 0xFF)
        k = 1;
    else if (datos[0] == 0x0A)
        k = 8;
    Clis l(1);
    if (l.escribe(datos, static_cast<int>(tam), -2) != 0)
        return 0;
    Cimacx im;
    if (im.lee_memoria(TIPOS[k], l) != 0 || !im.hay_pixeles())
        return 0;
    (void)im.info();
    if (int64_t(im.ancho()) * im.alto() <= 4096) {
        (void)im.filtro("media 3");
        (void)im.filtro("profundidad -1 1");
        Clis sal(1);
        (void)im.codifica("b.png", sal, "");
        (void)im.codifica("b.pcx", sal, "");
        (void)im.codifica("b.tga", sal, "");
    }
    return 0;
}
