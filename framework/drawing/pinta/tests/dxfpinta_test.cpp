#include "framework/drawing/pinta/dxfpinta.h"

#include <QImage>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/drawing/tests/datos_prueba.h"
#include "framework/graphics/emf.h"
#include "framework/graphics/mapa.h"
#include "framework/sys/Archivo.h"

namespace
{

/// Pixels of exactly this colour in a render of the model space's extents.
int cuenta_color(const char* fixture, QRgb color)
{
    Cdxf d;
    EXPECT_EQ(d.lee_archivo(dato_prueba(fixture).c_str()), 0);
    d.calcula_extension(-1);
    const double v[4] = {d.xmin, d.ymin, d.xmax, d.ymax};
    Cdibdc dc;
    EXPECT_EQ(dc.bitmap(200, 200, false, 96), 0);
    dibuja_dxf(d, dc, v, Crec(10, 10, 190, 190), 0);
    const QImage& i = *imagen_mapa(dc.mapa);
    int n = 0;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            n += (i.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return n;
}

} // namespace

TEST(DxfPinta, ColoresPorBloqueYRellenos)
{
    // Lines BYBLOCK two inserts deep take the outer insert's red.
    EXPECT_GT(cuenta_color("dxf/bloques.dxf", qRgb(255, 0, 0)), 100);
    // The solid hatch on the blue layer is filled.
    EXPECT_GT(cuenta_color("dxf/varios.dxf", qRgb(0, 0, 255)), 200);
}

TEST(DxfPinta, MetarchivoDeUnDxf)
{
    Clis texto(1), bytes(1);
    ASSERT_EQ(arclee(dato_prueba("dxf/bloques.dxf").c_str(), texto), 0);
    ASSERT_EQ(dxf_a_emf(texto, bytes, -1, true), 0);
    ASSERT_GT(bytes.numero(), 100);
    Cemf e;
    EXPECT_EQ(e.lee_emf(bytes), 0);
    EXPECT_NE(e.metarchivo(), HENHMETAFILE());
}
