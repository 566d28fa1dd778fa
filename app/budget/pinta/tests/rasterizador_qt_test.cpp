/*
 * Tests, against each database engine, that importing pictures through the Qt rasterizer builds
 * their previews. A large JPEG gets a 400 x 200 medium JPEG and a kind-one slide holding a 96 x 48
 * thumbnail. Small PNG and TIFF pictures get a kind-two slide and no medium resolution. A DXF
 * drawing gets an SVG medium resolution that also serves as its display version. main creates the
 * QGuiApplication before any test runs, because the rasterizer draws with Qt.
 */
#include "app/budget/pinta/rasterizador_qt.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/graficos.h"
#include "app/budget/pinta/tests/graficos_qt_prueba.h"
#include "app/budget/tests/proyecto_prueba.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/sys/diapositiva.h"

namespace
{

QByteArray imagen(int ancho, int alto, const char* formato)
{
    return imagen_qt(ancho, alto, formato, qRgb(200, 30, 30));
}

// Two lines and a circle on a layer, enough for a picture with extents.
const char DXF[] = "0\nSECTION\n2\nENTITIES\n"
                   "0\nLINE\n8\n0\n62\n1\n10\n0\n20\n0\n11\n200\n21\n100\n"
                   "0\nLINE\n8\n0\n62\n3\n10\n0\n20\n100\n11\n200\n21\n0\n"
                   "0\nCIRCLE\n8\n0\n62\n5\n10\n100\n20\n50\n40\n40\n"
                   "0\nENDSEC\n0\nEOF\n";

// Reads n bytes as a little-endian unsigned number: the bytes 0x60 0x00 give 96.
uint32_t le(const char* p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}

} // namespace

// An empty subclass gives these tests a fixture name of their own for TEST_P and MOTORES_BD.
class PrevistasQt : public Cgraficos_qt
{
};

TEST_P(PrevistasQt, LargeJpegGetsAMediumResolutionAndAKindOneSlide)
{
    const Clis bytes = lis_de(imagen(2000, 1000, "JPEG"));
    const int32_t ide = importa_grafico("0001", *gra, "0001.jpg", bytes, 0, nullptr);
    ASSERT_GT(ide, 0) << ultimo_error;
    Clis med(1);
    ASSERT_EQ(gra->lee_media(ide, med), 0);
    QImage media;
    ASSERT_TRUE(media.loadFromData(reinterpret_cast<const uchar*>(med.datos()), med.numero(),
                                   "JPEG"));
    // The 2000 x 1000 source is expected to shrink to 400 x 200 for the medium resolution, keeping
    // its 2:1 ratio.
    EXPECT_EQ(media.size(), QSize(400, 200));

    Clis pul(1);
    ASSERT_EQ(gra->lee_diapositiva(ide, pul), 0);
    ASSERT_GT(pul.numero(), CABECERA_DIAPOSITIVA);
    const char* p = pul.datos();
    // 16-bit width and kind, then 32-bit height, full width, height, depth and size.
    EXPECT_EQ(le(p, 2), 96u);
    EXPECT_EQ(le(p + 2, 2), 1u);
    EXPECT_EQ(le(p + 4, 4), 48u);
    EXPECT_EQ(le(p + 8, 4), 2000u);
    EXPECT_EQ(le(p + 12, 4), 1000u);
    EXPECT_EQ(le(p + 16, 4), 24u);
    // The last header field is the byte count of the imported picture.
    EXPECT_EQ(le(p + 20, 4), static_cast<uint32_t>(bytes.numero()));
    QImage miniatura;
    ASSERT_TRUE(miniatura.loadFromData(reinterpret_cast<const uchar*>(p + CABECERA_DIAPOSITIVA),
                                       pul.numero() - CABECERA_DIAPOSITIVA, "JPEG"));
    EXPECT_EQ(miniatura.size(), QSize(96, 48));
}

TEST_P(PrevistasQt, SmallPicturesGetAKindTwoSlideAndNoMedium)
{
    for (const char* formato : {"PNG", "TIFF"}) {
        SCOPED_TRACE(formato);
        // The TIFF picture is imported under the "tif" extension.
        const std::string ext = std::strcmp(formato, "PNG") == 0 ? "png" : "tif";
        const Clis bytes = lis_de(imagen(150, 100, formato));
        const int32_t ide =
            importa_grafico(nullptr, *gra, ("peq." + ext).c_str(), bytes, 0, nullptr);
        ASSERT_GT(ide, 0) << ultimo_error;
        Clis med(1), pul(1);
        ASSERT_EQ(gra->lee_media(ide, med), 0);
        // Pictures this small keep no medium resolution at all.
        EXPECT_EQ(med.numero(), 0);
        ASSERT_EQ(gra->lee_diapositiva(ide, pul), 0);
        Cdiapositiva d;
        ASSERT_EQ(d.lee(pul), 0);
        // Kind 2 records only the 96 x 96 box and the full size; the slide itself has no content.
        EXPECT_EQ(d.estado, 2);
        EXPECT_EQ(d.ancho, 96);
        EXPECT_EQ(d.alto, 96);
        EXPECT_EQ(d.ancho_total, 150);
        EXPECT_EQ(d.alto_total, 100);
        EXPECT_TRUE(d.contenido.empty());
        // Shown from the full picture.
        Cdiapositiva cargada;
        // Loading the slide builds its content from the full picture.
        ASSERT_EQ(gra->carga_diapositiva(cargada, ide), 0) << ultimo_error;
        EXPECT_FALSE(cargada.contenido.empty());
    }
}

TEST_P(PrevistasQt, DrawingsGetAnSvgMediumResolution)
{
    Clis bytes(1);
    bytes.escribe(DXF, static_cast<int>(std::strlen(DXF)), -2);
    const int32_t ide = importa_grafico(nullptr, *gra, "PLANTA.dxf", bytes, 0, nullptr);
    ASSERT_GT(ide, 0) << ultimo_error;
    std::string nombre;
    Clis datos(1);
    // The medium resolution of a drawing is named after the drawing, with an svg extension.
    ASSERT_EQ(nombre_grafico(*gra, ide, nombre, datos, GRAFICO_MEDIA), 0) << ultimo_error;
    EXPECT_EQ(nombre, "PLANTA.svg");
    const std::string svg(datos.datos(), static_cast<size_t>(datos.numero()));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The DXF's lines span 0..200 by 0..100, and the circle lies inside that, so the longer side
    // of 1000 gives a 1000 x 500 view box.
    EXPECT_NE(svg.find("viewBox=\"0 0 1000 500\""), std::string::npos) << svg.substr(0, 400);
    // The display version of a drawing is its medium resolution, and it reads as a picture.
    ASSERT_EQ(nombre_grafico(*gra, ide, nombre, datos, GRAFICO_VISTA), 0);
    QImage img;
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(datos.datos()), datos.numero(),
                                 "SVG"));
    EXPECT_GT(img.width(), 0);
    Cdiapositiva d;
    Clis pul(1);
    ASSERT_EQ(gra->lee_diapositiva(ide, pul), 0);
    ASSERT_EQ(d.lee(pul), 0);
    // A drawing's slide is of kind one, with content and the 96 x 96 box.
    EXPECT_EQ(d.estado, 1);
    EXPECT_EQ(d.ancho, 96);
    EXPECT_EQ(d.alto, 96);
    EXPECT_FALSE(d.contenido.empty());
    // A metafile kept from older versions keeps its own extension.
    Clis emf(1);
    emf.escribe("\x01\0\0\0 EMF", 8, -2);
    // Bytes stored directly as the medium resolution are named with a metafile extension, not SVG.
    ASSERT_EQ(gra->graba_media(ide, emf), 0);
    ASSERT_EQ(nombre_grafico(*gra, ide, nombre, datos, GRAFICO_MEDIA), 0);
    EXPECT_EQ(nombre, "PLANTA.emf");
    // Rebuilding the medium resolution of the drawings by mask turns it into SVG.
    ASSERT_EQ(monta_medias_mascara("*.dxf", *gra), 0) << ultimo_error;
    ASSERT_EQ(nombre_grafico(*gra, ide, nombre, datos, GRAFICO_MEDIA), 0);
    EXPECT_EQ(nombre, "PLANTA.svg");
}

MOTORES_BD(PrevistasQt);

int main(int argc, char** argv)
{
    // The last argument 0 keeps any platform already set. The offscreen platform lets the tests
    // paint with no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    conserva_numeros_c();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
