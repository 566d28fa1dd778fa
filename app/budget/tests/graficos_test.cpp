/*
 * Tests picture handling. Part of it works without a project: the checks on relative names and
 * joined paths, like literals, picture sizes read from the first bytes, and folders found under a
 * mount root. On a ProyectoGraficos project the tests cover several steps: importing, resolving
 * code clashes through a remembered answer, building previews through an installed Crasterizador,
 * locating linked files, exporting by code mask, and linking pictures to concepts. jpeg_de builds
 * just enough JPEG bytes for the size reader. Raster records the size it is asked for and answers
 * the fixed bytes "JPEG".
 */
#include "app/budget/graficos.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/budget/imagenes.h"
#include "app/budget/tests/graficos_prueba.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/persona_terminal.h"
#include "proyecto_prueba.h"

namespace
{

// A JPEG header (SOI, one APP0 segment, SOF0) of that size; enough for the size reader.
std::string jpeg_de(int ancho, int alto)
{
    // Height comes before width, each as a high byte then a low byte. For 2000 by 1000, the height
    // 1000 is written as bytes 3 and 232, and the width 2000 as bytes 7 and 208.
    std::string s = {'\xFF', '\xD8', '\xFF', '\xE0', 0, 4, 0, 0};
    s += {'\xFF', '\xC0', 0, 11, 8, static_cast<char>(alto >> 8), static_cast<char>(alto & 0xFF),
          static_cast<char>(ancho >> 8), static_cast<char>(ancho & 0xFF), 3, 0, 0, 0};
    s += {'\xFF', '\xD9'};
    return s;
}

Clis lis_de(const std::string& s)
{
    Clis l(1);
    l.escribe(s.data(), static_cast<int>(s.size()), -2);
    return l;
}

// Records what it was asked and answers a fixed picture.
class Raster : public Crasterizador
{
public:
    // It ignores the source and the flags and keeps only the asked size. It always answers the
    // four bytes "JPEG", so a test can tell rasterised content from stored content.
    int a_jpeg(const Clis&, const char*, int32_t ancho, int32_t alto, bool, int,
               std::string& jpeg) override
    {
        ultimo_ancho = ancho;
        ultimo_alto = alto;
        jpeg = "JPEG";
        return 0;
    }
    int32_t ultimo_ancho = 0, ultimo_alto = 0;
};

} // namespace

class Graficos : public ProyectoGraficos
{
protected:
    void escribe(const std::filesystem::path& p, const std::string& s)
    {
        // Creating the parent folders first lets nested paths such as obra/0003.jpg be written.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << s;
    }
};

TEST(GraficosRutas, OutsideNamesThatLeaveTheirFolderAreRefused)
{
    struct Caso {
        const char* nombre;
        bool seguro;
    } casos[] = {
        {"0001.jpg", true},       {"sub/0001.jpg", true}, {"sub\\a..b.jpg", true},
        {"../x.jpg", false},      {"a\\..\\x.jpg", false}, {"/etc/passwd", false},
        {"\\\\srv\\x.jpg", false}, {"C:x.jpg", false},     {"c:\\x.jpg", false},
        {"", false},              {"..", false},
    };
    // Names are refused when a .. component leads out of the folder, or when they are absolute,
    // UNC, carry a drive letter, are empty or are ".." alone. Two dots inside a name, as in a..b,
    // are accepted.
    for (const Caso& c : casos)
        EXPECT_EQ(nombre_relativo_seguro(c.nombre), c.seguro) << c.nombre;
    // Backslashes become slashes, and an unsafe name yields an empty path.
    EXPECT_EQ(une_ruta_segura("/g", "sub\\a.jpg"), "/g/sub/a.jpg");
    EXPECT_EQ(une_ruta_segura("/g", "../a.jpg"), "");
    // * becomes %, and ? and # become _. A text holding a single quote is wrapped in double quotes
    // instead.
    EXPECT_EQ(literal_like("O'BRIEN*"), "\"O'BRIEN%\"");
    EXPECT_EQ(literal_like("A?#"), "'A__'");
}

TEST(GraficosRutas, PictureSizesFromTheirHeaders)
{
    Cmedidas_imagen m;
    ASSERT_TRUE(lee_medidas_imagen(lis_de(jpeg_de(2000, 1000)), "a.jpg", m));
    EXPECT_EQ(m.ancho, 2000);
    EXPECT_EQ(m.alto, 1000);
    EXPECT_EQ(m.profundidad, 24);
    EXPECT_FALSE(lee_medidas_imagen(lis_de("no es una imagen"), "a.jpg", m));
    // A header whose segment runs past the bytes is rejected.
    EXPECT_FALSE(lee_medidas_imagen(lis_de(std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6)), "a", m));
    // A DXF name is taken as vectorial from its extension alone, even with no bytes.
    ASSERT_TRUE(lee_medidas_imagen(lis_de(""), "PLANTA.DXF", m));
    EXPECT_TRUE(m.vectorial);
    // A little-endian TIFF: width (SHORT), height (LONG), 8 bits and 3 samples per pixel.
    const std::string tif("II*\0\x08\0\0\0\x04\0"
                          "\0\x01\x03\0\x01\0\0\0\x96\0\0\0"
                          "\x01\x01\x04\0\x01\0\0\0\x64\0\0\0"
                          "\x02\x01\x03\0\x01\0\0\0\x08\0\0\0"
                          "\x15\x01\x03\0\x01\0\0\0\x03\0\0\0",
                          58);
    Cmedidas_imagen t;
    ASSERT_TRUE(lee_medidas_imagen(lis_de(tif), "a.tif", t));
    EXPECT_EQ(t.ancho, 150);
    EXPECT_EQ(t.alto, 100);
    EXPECT_EQ(t.profundidad, 24);
    // A directory that claims more entries than the bytes hold is not read.
    EXPECT_FALSE(lee_medidas_imagen(lis_de(tif.substr(0, 40)), "a.tif", t));
}

TEST(GraficosRutas, DrivelessFoldersAreLookedForOnTheMountedMedia)
{
    // The root is named after the process id, so concurrent runs do not share folders. It is
    // removed before and after the test.
    const std::filesystem::path r = std::filesystem::temp_directory_path() /
                                    ("cubrel_montajes_" + std::to_string(getpid()));
    std::filesystem::remove_all(r);
    std::filesystem::create_directories(r / "mnt/usb1/GRAFICOS");
    std::filesystem::create_directories(r / "mnt/usb2/GRAFICOS");
    std::filesystem::create_directories(r / "mnt/usb2/OTROS");
    // A leading backslash is dropped. When two media both hold the folder, usb1 is picked over
    // usb2.
    EXPECT_EQ(carpeta_en_montajes("\\GRAFICOS", r.c_str()), (r / "mnt/usb1/GRAFICOS").string());
    EXPECT_EQ(carpeta_en_montajes("OTROS", r.c_str()), (r / "mnt/usb2/OTROS").string());
    // The system's own disk comes first, as drive C did.
    std::filesystem::create_directories(r / "OTROS");
    EXPECT_EQ(carpeta_en_montajes("OTROS", r.c_str()), (r / "OTROS").string());
    EXPECT_EQ(carpeta_en_montajes("FALTA", r.c_str()), "");
    // A name leading out of the root is refused.
    EXPECT_EQ(carpeta_en_montajes("../etc", r.c_str()), "");
    std::filesystem::remove_all(r);
}

TEST_P(Graficos, ImportTakesCodeAndDescriptionFromTheFileName)
{
    const Clis bytes = lis_de(jpeg_de(150, 100));
    // The file name up to its first space, plus the extension, becomes the code. The rest, without
    // the extension, becomes the description.
    const int32_t g = importa_grafico(nullptr, *gra, "/x/0001 Fachada norte.jpg", bytes, 0, nullptr);
    ASSERT_GT(g, 0) << ultimo_error;
    EXPECT_EQ(std::string(gra->texto_clave1(g)), "0001.jpg");
    EXPECT_STREQ(gra->lee_resumen(g), "Fachada norte");

    // A small picture: a kind 2 slide with the full size, and no medium resolution.
    Cdiapositiva d;
    ASSERT_EQ(gra->carga_diapositiva(d, g), 0) << ultimo_error;
    EXPECT_EQ(d.estado, 2);
    // The slide width is 96 even though the picture is 150 wide.
    EXPECT_EQ(d.ancho, 96);
    EXPECT_EQ(d.ancho_total, 150);
    EXPECT_EQ(d.alto_total, 100);
    Clis l(1);
    EXPECT_EQ(gra->lee_media(g, l), 0);
    EXPECT_EQ(l.numero(), 0);
    ASSERT_EQ(gra->lee_miniatura(l, g), 0); // kind 2: the full picture
    EXPECT_EQ(l.numero(), bytes.numero());

    // An unsafe code and a DWG file are both refused, and each call returns 0.
    EXPECT_EQ(importa_grafico("../../evil.jpg", *gra, nullptr, bytes, 0, nullptr), 0);
    EXPECT_EQ(importa_grafico(nullptr, *gra, "/x/PLANTA.dwg", bytes, 0, nullptr), 0);
}

TEST_P(Graficos, ClashesFollowTheRememberedAnswer)
{
    const Clis bytes = lis_de(jpeg_de(10, 10));
    const int32_t g7 = importa_grafico("0007.jpg", *gra, nullptr, bytes, 0, nullptr);
    ASSERT_GT(g7, 0) << ultimo_error;
    ASSERT_GT(importa_grafico("0008.jpg", *gra, nullptr, bytes, 0, nullptr), 0);

    // RESPUESTA_MANTIENE keeps the existing record, so the width stays 10. RESPUESTA_REESCRIBE
    // replaces the picture, and the width becomes 20. RESPUESTA_RENOMBRA takes the next free code:
    // 0007 and 0008 are in use, so 0009. A code without a dot cannot be renumbered, and that
    // import returns 0.
    int recuerda = RESPUESTA_MANTIENE;
    EXPECT_EQ(importa_grafico("0007.jpg", *gra, nullptr, lis_de(jpeg_de(20, 20)), 0, &recuerda), g7);
    Cdiapositiva d;
    ASSERT_EQ(gra->carga_diapositiva(d, g7), 0);
    EXPECT_EQ(d.ancho_total, 10);

    recuerda = RESPUESTA_REESCRIBE;
    EXPECT_EQ(importa_grafico("0007.jpg", *gra, nullptr, lis_de(jpeg_de(20, 20)), 0, &recuerda), g7);
    ASSERT_EQ(gra->carga_diapositiva(d, g7), 0);
    EXPECT_EQ(d.ancho_total, 20);

    recuerda = RESPUESTA_RENOMBRA;
    const int32_t g9 = importa_grafico("0007.jpg", *gra, nullptr, bytes, 0, &recuerda);
    ASSERT_GT(g9, 0);
    EXPECT_EQ(std::string(gra->texto_clave1(g9)), "0009.jpg");
    ASSERT_GT(importa_grafico("SINPUNTO", *gra, nullptr, bytes, 0, nullptr), 0);
    EXPECT_EQ(importa_grafico("SINPUNTO", *gra, nullptr, bytes, 0, &recuerda), 0);

    // Without a remembered answer the question goes to the answer point: cancelled here.
    Cpersona_terminal p;
    // The terminal persona stays installed for the rest of the test and gives the clash question
    // the queued cancel.
    Cinstala_persona instala(p);
    p.agrega_respuesta(RESPUESTA_CERRADA);
    EXPECT_EQ(importa_grafico("0007.jpg", *gra, nullptr, bytes, 0, nullptr), 0);
    EXPECT_STREQ(ultimo_error, "Interrumpida la importación");
}

TEST_P(Graficos, LargePicturesGetPreviewsThroughTheRasteriser)
{
    Raster r;
    // instala_rasterizador returns the one it replaced, which is put back right after monta_media,
    // before any assertion can return and leave the local r installed.
    Crasterizador* antes = instala_rasterizador(&r);
    const int32_t g =
        importa_grafico("0002.jpg", *gra, nullptr, lis_de(jpeg_de(2000, 1000)), 0, nullptr);
    ASSERT_GT(g, 0) << ultimo_error;
    Clis med(1);
    ASSERT_EQ(gra->lee_media(g, med), 0);
    EXPECT_EQ(med.numero(), 4); // storing builds both previews
    const int e = gra->monta_media(g);
    instala_rasterizador(antes);
    ASSERT_EQ(e, 0) << ultimo_error;
    ASSERT_EQ(gra->lee_media(g, med), 0);
    ASSERT_EQ(med.numero(), 4);
    EXPECT_EQ(std::string(med.datos(), 4), "JPEG");
    EXPECT_EQ(r.ultimo_ancho, 96); // the thumbnail comes last, from the picture itself
    Cdiapositiva d;
    ASSERT_EQ(gra->carga_diapositiva(d, g), 0);
    EXPECT_EQ(d.estado, 1);
    EXPECT_EQ(d.ancho, 96);
    // A 2000 by 1000 picture keeps its 2:1 ratio at 96 by 48.
    EXPECT_EQ(d.alto, 48);
    EXPECT_EQ(d.contenido, "JPEG");
    std::string nombre;
    Clis datos(1);
    // The name is always the code. The byte list holds the variant asked for.
    ASSERT_EQ(nombre_grafico(*gra, g, nombre, datos, GRAFICO_MEDIA), 0);
    EXPECT_EQ(nombre, "0002.jpg");
    ASSERT_EQ(nombre_grafico(*gra, g, nombre, datos, GRAFICO_MINIATURA), 0);
    EXPECT_EQ(std::string(datos.datos(), static_cast<size_t>(datos.numero())), "JPEG");
}

TEST_P(Graficos, LinkedFilesAreFoundInTheirFolders)
{
    if (es_pg())
        GTEST_SKIP() << "the graphics folder of a server database is not a file's folder";
    const Clis bytes = lis_de(jpeg_de(10, 10));
    const int32_t g = importa_grafico("0003.jpg", *gra, nullptr, bytes, 0, nullptr);
    ASSERT_GT(g, 0);
    ASSERT_EQ(gra->graba_vinculo(g, VINCULO_CARPETA), 0);
    std::string ruta;
    // Before the file exists, localiza returns a negative value and names the missing file. Once
    // the file is written in the project folder, it returns 2. Once obra/0003.jpg also exists, it
    // returns 3 and that copy is used, as its content "A" shows.
    EXPECT_LT(gra->localiza(g, ruta), 0);
    EXPECT_NE(std::string(ultimo_error).find("Archivo no encontrado"), std::string::npos);
    escribe(m_dir / "0003.jpg", "B");
    EXPECT_EQ(gra->localiza(g, ruta), 2);
    escribe(m_dir / "obra" / "0003.jpg", "A");
    EXPECT_EQ(gra->localiza(g, ruta), 3);
    Clis datos(1);
    ASSERT_EQ(nombre_grafico(*gra, g, ruta, datos, GRAFICO_COMPLETO), 0);
    EXPECT_EQ(std::string(datos.datos(), 1), "A");

    // Mode 1 without a stored path is looked up by its code; a record made for a file that
    // could not be read keeps its path.
    ASSERT_EQ(gra->graba_vinculo(g, VINCULO_RUTA), 0);
    Cdato vacio;
    ASSERT_EQ(gra->modifica_campo(g, "ima", vacio, nullptr), 0);
    EXPECT_EQ(gra->localiza(g, ruta), 3);
    const int32_t v = grafico_vinculado(*gra, "FALTA.jpg", "obra\\FALTA.jpg");
    ASSERT_GT(v, 0);
    EXPECT_EQ(gra->vinculo(v), VINCULO_RUTA);
    // Asking again for the same name returns the existing record, whatever path is given.
    EXPECT_EQ(grafico_vinculado(*gra, "FALTA.jpg", "x"), v);
    EXPECT_LT(gra->localiza(v, ruta), 0);
    EXPECT_NE(std::string(ultimo_error).find("FALTA.jpg"), std::string::npos);
}

TEST_P(Graficos, ExportByMaskWritesOnceAndLinks)
{
    if (es_pg())
        GTEST_SKIP() << "the graphics folder of a server database is not a file's folder";
    const int32_t g = importa_grafico("0004.jpg", *gra, nullptr, lis_de(jpeg_de(10, 10)), 0, nullptr);
    ASSERT_GT(g, 0);
    ASSERT_EQ(gra->pon_resumen(g, "Alzado"), 0);
    // Without linking, the file is named by code and description. With linking, it is named by
    // code alone, the record switches to VINCULO_RUTA, and running the export again still
    // succeeds.
    ASSERT_EQ(exporta_graficos_mascara(*gra, "00*", false), 0) << ultimo_error;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "0004 Alzado.jpg"));
    ASSERT_EQ(exporta_graficos_mascara(*gra, "00*", true), 0) << ultimo_error;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "0004.jpg"));
    EXPECT_EQ(gra->vinculo(g), VINCULO_RUTA);
    std::string ruta;
    EXPECT_EQ(gra->localiza(g, ruta), 3);
    ASSERT_EQ(exporta_graficos_mascara(*gra, "00*", true), 0) << ultimo_error;
}

TEST_P(Graficos, ExportByMaskKeepsDescriptionsInsideTheFolder)
{
    if (es_pg())
        GTEST_SKIP() << "the graphics folder of a server database is not a file's folder";
    const int32_t g = importa_grafico("0005.jpg", *gra, nullptr, lis_de(jpeg_de(10, 10)), 0, nullptr);
    ASSERT_GT(g, 0);
    for (const char* res : {"../../fuera", "a/b", "C:\\x"}) {
        SCOPED_TRACE(res);
        ASSERT_EQ(gra->pon_resumen(g, res), 0);
        // A description that would climb out of the folder, hold a slash or carry a drive letter
        // stops the export with an error, and no file is written.
        EXPECT_NE(exporta_graficos_mascara(*gra, "0005*", false), 0);
        EXPECT_NE(std::string(ultimo_error).find("Nombre de archivo no permitido"),
                  std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.parent_path() / "fuera.jpg"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "0005 a"));
}

TEST_P(Graficos, FirstGraphicOfAConcept)
{
    const int32_t c = m_doc.conceptos().crea(2, 0, "P1");
    const Clis bytes = lis_de(jpeg_de(10, 10));
    const int32_t g1 = importa_grafico("0005.jpg", *gra, nullptr, bytes, 0, nullptr);
    const int32_t g2 = importa_grafico("0006.jpg", *gra, nullptr, bytes, 0, nullptr);
    Ctabla* rcg = m_doc.tabla("rcg");
    // A concept with no pictures gives 0. Relating the same picture twice returns the first
    // relation. With true, primer_grafico returns the relation ide instead of the picture ide.
    EXPECT_EQ(primer_grafico(*rcg, c, false), 0);
    const int32_t r1 = relaciona_grafico(m_doc, c, g1);
    ASSERT_GT(r1, 0) << ultimo_error;
    ASSERT_GT(relaciona_grafico(m_doc, c, g2), 0);
    EXPECT_EQ(relaciona_grafico(m_doc, c, g1), r1);
    EXPECT_EQ(primer_grafico(*rcg, c, false), g1);
    EXPECT_EQ(primer_grafico(*rcg, c, true), r1);
    Clis ides(4);
    ASSERT_EQ(selecciona_graficos(*gra, "*6.JPG", ides), 0) << ultimo_error;
    ASSERT_EQ(ides.numero(), 1); // codes compare without case
    EXPECT_EQ(*ides.elemento<int32_t>(0), g2);
}

MOTORES_BD(Graficos);
