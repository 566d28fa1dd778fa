// BMP files and device-independent bitmaps: decoded from a whole file, checked and normalised
// as a held picture (palette, image, drawing), and decoded from a header with separate bits
// (the input cut at "#BITS#").
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/lis.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/dib.h"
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
    QImage img;
    (void)bmp_a_imagen(datos, tam, img);

    const auto p = fuzz::partes({reinterpret_cast<const char*>(datos), tam}, "#BITS#");
    if (p.size() > 1) {
        QImage dib;
        (void)dib_a_imagen(reinterpret_cast<const uint8_t*>(p[0].data()), p[0].size(),
                           reinterpret_cast<const uint8_t*>(p[1].data()), p[1].size(), dib);
    }

    Clis l(1);
    if (tam && l.escribe(datos, static_cast<int>(tam), -2) != 0)
        return 0;
    Cdib d;
    if (d.analiza(&l, true) != 0)
        return 0;
    (void)d.colores();
    (void)d.tamano_imagen();
    (void)d.crea_paleta();
    (void)d.imagen();
    Cdibdc dc;
    if (dc.bitmap(16, 16, true, 96) == 0)
        (void)d.dibuja(dc.hdc, Crec(0, 0, d.ancho(), d.alto()), Crec(0, 0, 16, 16));
    return 0;
}
