// Enhanced and old-style metafiles, and our own page pictures: read, played onto a small
// bitmap, and turned into old-style metafile bytes.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#include "framework/core/lis.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/emf.h"
#include "framework/sys/programa.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pon_modo_biblioteca(true);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    Clis l(1);
    if (tam && l.escribe(datos, static_cast<int>(tam), -2) != 0)
        return 0;
    Cemf emf;
    if (emf.lee_emf(l) != 0 || !emf.metarchivo())
        return 0;
    (void)emf.marco();
    Cdibdc dc;
    if (dc.bitmap(48, 32, true, 96) == 0)
        (void)emf.dibuja(dc.hdc, Crec(0, 0, 48, 32));
    (void)wmf_de_grabacion(*emf.metarchivo());
    Clis b(1);
    (void)emf.bytes(b);
    return 0;
}
