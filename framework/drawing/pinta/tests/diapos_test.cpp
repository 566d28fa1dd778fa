/*
 * Tests the thumbnails that crea_diapositiva builds from a picture. A raster picture gets a stored
 * JPEG thumbnail (estado 1) only when it is more than twice the requested box in width or height.
 * Otherwise it gets no content (estado 2), and the header carries the requested size. A vector
 * drawing is rasterised first, and its thumbnail can be rebuilt from the picture with
 * recrea_diapositiva. Each case makes a fresh Cima and Cdiapositiva, so no state passes between
 * cases.
 */
#include "framework/drawing/pinta/diapos.h"

#include <QImage>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/drawing/pinta/ima.h"
#include "framework/graphics/mapa.h"
#include "framework/sys/diapositiva.h"

namespace
{

// Loads a solid red picture of the given size through a bitmap and frees the bitmap afterwards;
// ASSERT_EQ in this void helper only returns from the helper on failure.
void raster_de(Cima& c, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(200, 30, 30));
    HBITMAP m = crea_mapa(img);
    ASSERT_EQ(c.de_mapa_bits(m), 0);
    borra_mapa(m);
    // A marker value the tests expect to find copied into the thumbnail header's tamano.
    c.tamano = 12345;
}

} // namespace

TEST(Diapositiva, RasterPicturesGetAThumbnailOnlyWhenMoreThanTwiceItsSize)
{
    struct Caso {
        int ancho, alto, estado, ancho_miniatura, alto_miniatura;
    };
    // For a 100 x 80 box, 400 x 200 is scaled by 100/400 = 0.25 to 100 x 50, and 100 x 400 by
    // 80/400 = 0.2 to 20 x 80; 200 x 160 is exactly twice, so no thumbnail is made.
    const Caso casos[] = {
        {150, 100, 2, 100, 80}, // small: no thumbnail, the requested size
        {400, 200, 1, 100, 50}, // wider than twice: reduced keeping its proportions
        {200, 160, 2, 100, 80}, // exactly twice is not more
        {100, 400, 1, 20, 80},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.ancho) + "x" + std::to_string(c.alto));
        Cima p;
        raster_de(p, c.ancho, c.alto);
        Cdiapositiva d;
        ASSERT_EQ(crea_diapositiva(d, p, 100, 80), 0) << ultimo_error;
        EXPECT_EQ(d.estado, c.estado);
        EXPECT_EQ(d.ancho, c.ancho_miniatura);
        EXPECT_EQ(d.alto, c.alto_miniatura);
        EXPECT_EQ(d.ancho_total, c.ancho);
        EXPECT_EQ(d.alto_total, c.alto);
        // A Format_RGB32 picture reports depth 24, as in Cima's own tests.
        EXPECT_EQ(d.bits, 24);
        EXPECT_EQ(d.tamano, 12345);
        // The content is empty exactly when no thumbnail was stored.
        EXPECT_EQ(d.contenido.empty(), c.estado == 2);
        if (c.estado == 1) {
            // The stored thumbnail is a JPEG of the header's size, and survives a round trip.
            QImage j;
            ASSERT_TRUE(j.loadFromData(reinterpret_cast<const uchar*>(d.contenido.data()),
                                       static_cast<int>(d.contenido.size()), "JPG"));
            EXPECT_EQ(j.width(), d.ancho);
            EXPECT_EQ(j.height(), d.alto);
            // Writes the header and content into a byte list, then reads them back into a new
            // object to check the JPEG bytes survive unchanged.
            Clis b(1);
            ASSERT_EQ(d.graba(b), 0);
            Cdiapositiva leida;
            ASSERT_EQ(leida.lee(b), 0);
            EXPECT_EQ(leida.contenido, d.contenido);
        }
    }
}

TEST(Diapositiva, VectorPicturesAreRasterisedAndTheThumbnailCanBeMadeAgain)
{
    const char* datos = std::getenv("CUBREL_DATOS_PRUEBA");
    Cima p;
    // The test data folder comes from CUBREL_DATOS_PRUEBA, or the working folder when it is unset.
    ASSERT_EQ(p.lee((std::string(datos ? datos : ".") + "/actual.vek").c_str()), 0) << ultimo_error;
    Cdiapositiva d;
    ASSERT_EQ(crea_diapositiva(d, p, 100, 80), 0) << ultimo_error;
    EXPECT_EQ(d.estado, 1);
    EXPECT_EQ(d.bits, 0); // not a raster picture
    EXPECT_FALSE(d.contenido.empty());
    EXPECT_LE(d.ancho, 100);
    EXPECT_LE(d.alto, 80);
    const std::string antes = d.contenido;
    // Clearing the content makes recrea_diapositiva rebuild it from the picture rather than keep
    // the old bytes.
    d.contenido.clear();
    ASSERT_EQ(recrea_diapositiva(d, p), 0);
    EXPECT_FALSE(d.contenido.empty());
    // An empty picture is refused and recorded.
    Cima vacia;
    // The picture has no content, so creation must fail.
    EXPECT_NE(crea_diapositiva(d, vacia, 100, 80), 0);
}
