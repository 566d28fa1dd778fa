/*
 * Tests Cima as a dispatcher over its raster, metafile and drawing contents. An empty object
 * refuses filters and rasterising, and records why in ultimo_error. A raster picture reports depth
 * 24 and rasterises to a requested size. Files and bytes load by extension and leave the object
 * empty on failure. A vector drawing encodes to bytes that reload, a DXF loads as a metafile, and
 * a drawing saves as DXF text. The file-dialog filter strings are checked as well.
 */
#include "framework/drawing/pinta/ima.h"

#include <QImage>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"
#include "framework/graphics/mapa.h"
#include "framework/sys/Archivo.h"

namespace
{

// The test data path, from CUBREL_DATOS_PRUEBA or the working folder.
std::string dato(const char* n)
{
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    return std::string(d ? d : ".") + "/" + n;
}

void raster(Cima& c, int w, int h, QRgb color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    HBITMAP m = crea_mapa(img);
    ASSERT_EQ(c.de_mapa_bits(m), 0);
    borra_mapa(m);
}

} // namespace

TEST(Cima, EmptyObject)
{
    Cima c;
    // Only the raster kind counts as non-vector, so an empty object reports 1.
    EXPECT_EQ(c.es_vectorial(), 1);
    EXPECT_EQ(c.info(), nullptr);
    EXPECT_EQ(c.tamano_rec().ancho(), 0);
    EXPECT_NE(c.filtro("negativo"), 0);
    EXPECT_NE(std::string(ultimo_error).find("No hay imagen donde aplicar filtro"),
              std::string::npos);
    Cima r;
    // Rasterising needs a source with content.
    EXPECT_NE(r.rasteriza(c, ""), 0);
    EXPECT_NE(std::string(ultimo_error).find("No existe imagen"), std::string::npos);
}

TEST(Cima, RasterisesAtTheRequestedSize)
{
    Cima s;
    raster(s, 2000, 1000, qRgb(0, 0, 255));
    EXPECT_EQ(s.es_vectorial(), 0);
    EXPECT_EQ(s.profundidad(), 24);
    Cima r;
    // y300 on a 2:1 source gives 600 x 300; with no options the width defaults to 512, giving 512
    // x 256; z8 sets the depth.
    ASSERT_EQ(r.rasteriza(s, "y300"), 0) << ultimo_error;
    EXPECT_EQ(r.ancho(), 600);
    EXPECT_EQ(r.alto(), 300);
    EXPECT_EQ(r.profundidad(), 24);
    // pixel returns 0xRRGGBB with no alpha, so pure blue is 0x0000FF.
    EXPECT_EQ(r.raster()->pixel(300, 150), 0x0000FFu);
    ASSERT_EQ(r.rasteriza(s, ""), 0);
    EXPECT_EQ(r.ancho(), 512);
    EXPECT_EQ(r.alto(), 256);
    ASSERT_EQ(r.rasteriza(s, "x100z8"), 0);
    EXPECT_EQ(r.profundidad(), 8);
}

TEST(Cima, LoadsByExtensionAndEmptiesOnFailure)
{
    Cima c;
    ASSERT_EQ(c.lee(dato("foto.png").c_str()), 0) << ultimo_error;
    EXPECT_EQ(c.tipo, IMA_RASTER);
    EXPECT_GT(c.tamano, 0);
    EXPECT_EQ(std::string(c.info()).substr(0, 10), "4 x 4 x 24");
    // An unknown extension fails and leaves the object empty.
    EXPECT_NE(c.lee(dato("foto.xyz").c_str()), 0);
    EXPECT_EQ(c.tipo, IMA_VACIA);
    EXPECT_NE(std::string(ultimo_error).find("Formato no soportado"), std::string::npos);
    // A truncated PNG also leaves the object empty.
    EXPECT_NE(c.lee(dato("cortada.png").c_str()), 0);
    EXPECT_EQ(c.tipo, IMA_VACIA);
    // An uppercase DWG name is still recognised and refused for the missing converter, not as an
    // unsupported format.
    EXPECT_NE(c.lee("plano.DWG"), 0);
    EXPECT_NE(std::string(ultimo_error).find("Conversión no instalada"), std::string::npos);

    // Bytes: the format by the bare name.
    Clis b(1);
    ASSERT_EQ(arclee(dato("foto.png").c_str(), b), 0);
    ASSERT_EQ(c.lee_memoria("png", b), 0) << ultimo_error;
    EXPECT_EQ(c.ancho(), 4);
    Cima copia;
    ASSERT_EQ(copia.copia(c), 0);
    EXPECT_EQ(copia.ancho(), 4);
    EXPECT_EQ(copia.nombre[0], 0); // name and size are not copied
    // Filtering the original must leave the copy's red pixel as it was.
    ASSERT_EQ(c.filtro("negativo"), 0);
    EXPECT_EQ(copia.raster()->pixel(0, 0), 0xFF0000u); // independent
    Clis enc(1);
    ASSERT_EQ(copia.codifica(".png", enc, ""), 0);
    EXPECT_GT(enc.numero(), 8);
}

TEST(Cima, VectorDrawingsEncodeTheirBytes)
{
    Cima c;
    ASSERT_EQ(c.lee(dato("actual.vek").c_str()), 0) << ultimo_error;
    EXPECT_EQ(c.tipo, IMA_DIBUJO);
    EXPECT_EQ(c.es_vectorial(), 1);
    EXPECT_GT(c.ancho(), 0);
    EXPECT_EQ(std::string(c.info()).front(), '(');
    EXPECT_NE(c.filtro("negativo"), 0);
    EXPECT_NE(std::string(ultimo_error).find("vectorial"), std::string::npos);
    Clis b(1);
    ASSERT_EQ(c.codifica("x.vek", b, ""), 0);
    EXPECT_GT(b.numero(), 0);
    Cima otra;
    ASSERT_EQ(otra.lee_memoria("vek", b), 0) << ultimo_error;
    EXPECT_EQ(otra.ancho(), c.ancho());
    Cima r;
    ASSERT_EQ(r.rasteriza(c, "x64"), 0);
    EXPECT_EQ(r.ancho(), 64);
}

// A DXF picture is kept as the metafile it renders into; a drawing saves as DXF by name.
TEST(Cima, DxfPicturesBecomeMetafilesAndDrawingsSaveAsDxf)
{
    Cima c;
    // A DXF loads as a metafile; loading it from bytes must give the same extent.
    ASSERT_EQ(c.lee(dato("dxf/bloques.dxf").c_str()), 0) << ultimo_error;
    EXPECT_EQ(c.tipo, IMA_METARCHIVO);
    EXPECT_GT(c.ancho(), 0);
    Clis b(1);
    ASSERT_EQ(arclee(dato("dxf/bloques.dxf").c_str(), b), 0);
    Cima m;
    ASSERT_EQ(m.lee_memoria("dxf", b), 0) << ultimo_error;
    EXPECT_EQ(m.tipo, IMA_METARCHIVO);
    EXPECT_EQ(m.ancho(), c.ancho());

    Cima d;
    ASSERT_EQ(d.lee(dato("actual.vek").c_str()), 0) << ultimo_error;
    const std::string salida = testing::TempDir() + "cima_dibujo.dxf";
    // The .dxf extension makes a drawing save as DXF text, checked by its SECTION and EOF markers.
    ASSERT_EQ(d.graba(salida.c_str(), ""), 0) << ultimo_error;
    Clis t(1);
    ASSERT_EQ(arclee(salida.c_str(), t), 0);
    const std::string texto(t.datos(), static_cast<size_t>(t.numero()));
    EXPECT_NE(texto.find("SECTION"), std::string::npos);
    EXPECT_NE(texto.find("EOF"), std::string::npos);
    std::remove(salida.c_str());
}

TEST(Cima, FileDialogFilters)
{
    // The save filter starts with the generic picture entry; the load filter lists the fax format.
    EXPECT_EQ(std::string(filtro_imagenes(true)).substr(0, 21), "Archivos de imágenes|");
    EXPECT_NE(std::string(filtro_imagenes(false)).find("FaxMan Fax Images|*.fmf|"),
              std::string::npos);
}
