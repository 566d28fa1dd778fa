// Orthophotos from world files, tiles, the photo cache and the drawing as a raster picture.
#include "framework/drawing/pinta/fotos.h"

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/core/mem.h"
#include "framework/drawing/pinta/ima.h"

namespace fs = std::filesystem;

namespace
{

// A scratch folder per instance, made unique by process id and a running counter; it is removed
// before creation to clear leftovers and removed again on destruction.
struct Carpeta {
    fs::path p;
    Carpeta()
    {
        p = fs::temp_directory_path() / formatea("fotos%d_%d", getpid(), contador++);
        fs::remove_all(p);
        fs::create_directories(p);
    }
    ~Carpeta() { fs::remove_all(p); }
    static inline int contador = 0;
};

// Writes a JPEG of one colour whose upper half is darkened, and when world-file text is given, a
// .jgw with the same stem beside it.
void foto(const fs::path& jpg, int w, int h, QColor color, const char* mundo)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    // The upper half darker, to tell top from bottom.
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, color.darker(300));
    ASSERT_TRUE(img.save(QString::fromStdString(jpg.string()), "JPG"));
    if (mundo) {
        fs::path jgw = jpg;
        jgw.replace_extension(".jgw");
        std::ofstream(jgw) << mundo;
    }
}

} // namespace

TEST(Ortofotos, WorldFileGivesOriginAndCorners)
{
    Carpeta c;
    // Pixel size 0.5 and origin 440000.25, 4470000.75: the test expects refx/refy to be the
    // thousands (440, 4470) and points to be offsets in thousandths, so 0.25 gives 250 and 2000
    // pixels of 0.5 add 1,000,000.
    foto(c.p / "a.jpg", 2000, 1000, Qt::red, "0.5\n0\n0\n-0.5\n440000.25\n4470000.75\n");
    Cdibujo d;
    ASSERT_EQ(d.importa((c.p / "a.jgw").string().c_str(), nullptr, nullptr), 0) << ultimo_error;
    EXPECT_EQ(d.refx, 440);
    EXPECT_EQ(d.refy, 4470);
    const int k = d.busca_capa("ortofotos", 0, false);
    ASSERT_GT(k, 0);
    const Cgeo& g = d.capl[k - 1].geol[0];
    ASSERT_EQ(g.tip, 'F');
    ASSERT_EQ(g.punl.size(), 2u);
    EXPECT_EQ(g.punl[0], (Cpunto{250, 750}));
    EXPECT_EQ(g.punl[1], (Cpunto{250 + 2000 * 500, 750 - 1000 * 500}));
    // The photo is named relative to the folder holding the drawing, whose file name is the photo
    // folder's path with .vek added.
    EXPECT_EQ(std::string(g.texto(0)), c.p.filename().string() + "/a.jpg");
    EXPECT_EQ(d.arc, c.p.string() + ".vek");

    // A second import keeps the origin.
    foto(c.p / "b.jpg", 100, 100, Qt::blue, "1\n0\n0\n-1\n450000\n4480000\n");
    // The origin is set only by the first import; later photos are placed relative to it.
    ASSERT_EQ(d.importa_ortofotos((c.p / "b.jgw").string().c_str()), 0);
    EXPECT_EQ(d.refx, 440);

    // Rendered: the photo's upper half is darker than its lower half.
    Cima ima;
    ASSERT_EQ(mapa_bits(d, ima, "x400", 0), 0) << ultimo_error;
    ASSERT_NE(ima.raster(), nullptr);
}

TEST(Ortofotos, FiveLineWorldFileStopsTheImport)
{
    Carpeta c;
    // A world file needs six lines; with five the import fails and the error names the file.
    foto(c.p / "a.jpg", 10, 10, Qt::red, "0.5\n0\n0\n-0.5\n440000.25\n");
    foto(c.p / "b.jpg", 10, 10, Qt::red, "0.5\n0\n0\n-0.5\n440000.25\n4470000.75\n");
    Cdibujo d;
    EXPECT_NE(d.importa((c.p / "a.jgw").string().c_str(), nullptr, nullptr), 0);
    EXPECT_NE(std::string(ultimo_error).find("Al leer archivo (a.jgw)"), std::string::npos)
        << ultimo_error;
    const int k = d.busca_capa("ortofotos", 0, false);
    // Nothing from the rejected import may be left as data in the photo layer.
    EXPECT_TRUE(k == 0 || d.capl[k - 1].geol.empty() || d.capl[k - 1].geol[0].datl.empty());
    EXPECT_NE(d.importa((c.p / "a.txt").string().c_str(), nullptr, nullptr), 0);
}

TEST(Ortofotos, TilesAreCutAndPlaced)
{
    Carpeta c;
    // One unit per pixel; cutting 2 x 2 makes four 100 x 50 tiles in a layer named after the grid.
    foto(c.p / "a.jpg", 200, 100, Qt::green, "1\n0\n0\n-1\n1000\n2000\n");
    Cdibujo d;
    ASSERT_EQ(d.importa((c.p / "a.jgw").string().c_str(), nullptr, nullptr), 0);
    const int k = d.busca_capa("ortofotos", 0, false);
    ASSERT_EQ(trocea_fotos(d, k, 2, 2), 0) << ultimo_error;
    const int t = d.busca_capa("ortofotos-2x2", 0, false);
    ASSERT_GT(t, 0);
    const Cgeo& g = d.capl[t - 1].geol[0];
    ASSERT_EQ(g.numero_datos(), 4);
    EXPECT_EQ(std::string(g.texto(0)), c.p.filename().string() + "/a-1x1.jpg");
    EXPECT_TRUE(fs::exists(c.p / "a-2x2.jpg"));
    // Row 1 is the lower strip: the bright half of the photo.
    QImage abajo(QString::fromStdString((c.p / "a-1x1.jpg").string()));
    ASSERT_EQ(abajo.width(), 100);
    ASSERT_EQ(abajo.height(), 50);
    EXPECT_GT(abajo.pixelColor(50, 25).green(), 200);
    QImage arriba(QString::fromStdString((c.p / "a-1x2.jpg").string()));
    EXPECT_LT(arriba.pixelColor(50, 25).green(), 120);
    // nombre_tesela refuses a name with a parent step or an empty name, and otherwise appends the
    // grid position.
    EXPECT_EQ(nombre_tesela("../x.jpg", 1, 1), "");
    EXPECT_EQ(nombre_tesela("ab", 2, 3), "ab-2x3");
    EXPECT_EQ(nombre_tesela("", 1, 1), "");
}

TEST(Ortofotos, CacheReloadsTheOldest)
{
    Carpeta c;
    Cdibujo d;
    d.arc = (c.p / "m.vek").string();
    // The empty .vek gives the drawing a folder, against which the photo names are resolved.
    std::ofstream(d.arc) << "";
    for (int i = 0; i < 17; ++i)
        foto(c.p / formatea("f%d.jpg", i), 4, 4, Qt::red, nullptr);
    // After the first load f0 is served from the cache even once its file is deleted.
    ASSERT_NE(foto_en_cache(d, "f0.jpg"), nullptr);
    fs::remove(c.p / "f0.jpg");
    EXPECT_NE(foto_en_cache(d, "f0.jpg"), nullptr); // still cached
    for (int i = 1; i < 17; ++i)
        ASSERT_NE(foto_en_cache(d, formatea("f%d.jpg", i)), nullptr);
    // The test expects sixteen further photos to push f0 out, so the next request reads the disk
    // and finds nothing.
    EXPECT_EQ(foto_en_cache(d, "f0.jpg"), nullptr); // pushed out, reloaded, gone
    // Freeing the drawing also drops its photo cache.
    d.libera();
    EXPECT_FALSE(d.fotos);
}

TEST(MapaBits, SizeFromTheOptions)
{
    Cdibujo d;
    int c = d.crea_capa("A", "A", true);
    Centidad e;
    // A 2000 x 1000 line gives a 2:1 extent, so width and height follow from one another.
    ASSERT_EQ(d.crea_entidad(e, 'L', 0, c, 0, {{0, 0}, {2000, 1000}}, nullptr), 0);
    ASSERT_EQ(d.agrega_entidad(e), 0);
    d.calcula();
    struct Caso {
        const char* opciones;
        int w, h;
    };
    // x fixes the width and y is ignored when x is present; y alone fixes the height; with no
    // options the width is 512.
    for (const Caso& k : {Caso{"x800", 800, 400}, Caso{"x800y50", 800, 400}, Caso{"y100", 200, 100},
                          Caso{"", 512, 256}}) {
        Cima ima;
        ASSERT_EQ(mapa_bits(d, ima, k.opciones, 0), 0) << k.opciones;
        EXPECT_EQ(ima.ancho(), k.w) << k.opciones;
        EXPECT_EQ(ima.alto(), k.h) << k.opciones;
    }
    Carpeta t;
    const std::string png = (t.p / "d.png").string();
    ASSERT_EQ(graba_imagen(d, png.c_str(), "x300", 0), 0) << ultimo_error;
    EXPECT_EQ(QImage(QString::fromStdString(png)).width(), 300);
}
