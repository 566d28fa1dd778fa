// The drawing batch verbs through cubrel-tool on a small drawing written by the test.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/tests/herramienta_prueba.h"
#include "framework/drawing/dibujo.h"

namespace
{

// Fixture that builds one small drawing in the per-test folder and runs cubrel-tool with the
// "dibujo" verb put ahead of the given arguments.
class Cprueba_dibujo : public Cprueba_herramienta
{
protected:
    // Two adjacent squares (one with a variable), a long line and two free texts.
    std::string mapa()
    {
        Cdibujo d;
        d.crea_capa("BASE", "BASE", true);
        // crea_capa returns a 1-based layer number, so this layer's entry in capl is p - 1.
        const int p = d.crea_capa("P", "P", true);
        // Text height 100 on layer P applies to the two free texts placed in P below.
        d.capl[p - 1].estilo.pon_fonalt(100);
        const int r = d.crea_capa("R", "R", true);
        // Adds a line entity of kind 'L' with text t on layer capa; closed outlines get
        // cambia_puntos with 1 only after the entity has been added. An ASSERT failure inside this
        // lambda returns from the lambda only, and mapa goes on.
        auto linea = [&](Cpuntos pl, bool cerrada, const char* t, int capa) {
            Centidad e;
            ASSERT_EQ(d.crea_entidad(e, 'L', 0, capa, 0, pl, t), 0);
            ASSERT_EQ(d.agrega_entidad(e), 0);
            if (cerrada)
                ASSERT_EQ(d.cambia_puntos(e, pl, 1), 0);
        };
        // The two squares share the edge at x = 1000; their texts give the variable zona the
        // values "B" and "../x" that the amapas call reads later.
        linea({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, true, "zona=B", p);
        linea({{1000, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}}, true, "zona=../x", p);
        Cpuntos largo;
        // 250 points 10 apart along x, with y cycling through 5000, 5007 and 5014 so the line is
        // not straight.
        for (int i = 0; i < 250; ++i)
            largo.push_back({i * 10, 5000 + (i % 3) * 7});
        linea(largo, false, nullptr, r);
        // One free text sits inside each square: x 300 in the first and x 1300 in the second.
        for (auto [x, t] : {std::pair{300, "izq"}, std::pair{1300, "der"}}) {
            Centidad e;
            EXPECT_EQ(d.crea_entidad(e, 'T', 0, p, 0, {{x, 400}, {x + 300, 500}}, t), 0);
            EXPECT_EQ(d.agrega_entidad(e), 0);
        }
        // The drawing is computed before graba writes it to mapa.vek.
        d.calcula();
        const std::string ruta = (m_dir / "mapa.vek").string();
        EXPECT_EQ(d.graba(ruta.c_str()), 0);
        return ruta;
    }

    Cejecucion dibujo(std::vector<std::string> args)
    {
        args.insert(args.begin(), "dibujo");
        return ejecuta_programa(m_dir, CUBREL_TOOL, std::move(args));
    }
};

} // namespace

TEST_F(Cprueba_dibujo, VerbsRunAndPrintTheStatistics)
{
    const std::string m = mapa();
    const std::string out = (m_dir / "out.vek").string();

    // With 100 as the limit, the test expects three pieces to be reported; a limit of 2 is refused
    // with exit status 1.
    Cejecucion r = dibujo({"parte", m, out, "100"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("*** Partiendo curvas (100p)"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("Partidos: 3 geos"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("TODO"), std::string::npos) << r.salida;
    EXPECT_EQ(dibujo({"parte", m, out, "2"}).estado, 1);

    r = dibujo({"envolvente", m, out, "P", "E", "borde"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    Cdibujo e;
    ASSERT_EQ(e.importa(out.c_str(), nullptr, nullptr), 0);
    // busca_capa returns 0 when the layer is missing, so the check guards the k - 1 index below.
    const int k = e.busca_capa("E", 0, false);
    ASSERT_GT(k, 0);
    EXPECT_EQ(e.capl[k - 1].geol[0].datl, (std::vector<int32_t>{-6}));

    r = dibujo({"tema", m, out, "1"});
    EXPECT_NE(r.salida.find("Tema:"), std::string::npos) << r.salida << r.errores;

    // The zoom is given as four comma-separated numbers, and the verb's report names the target
    // layer P.
    r = dibujo({"orden", m, out, "linea_nueva", "--capa", "P", "--zoom", "0,0,1000,500"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("P: "), std::string::npos) << r.salida;
    // Texto_nuevo without its arguments fails, and the error text is expected to contain "Funci".
    r = dibujo({"orden", m, out, "Texto_nuevo"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("Funci"), std::string::npos) << r.errores;

    // A value that is not one plain file name writes nothing.
    r = dibujo({"amapas", m, out, "zona"});
    // The "../x" value stops the whole run: the error names it, and neither the plain name B nor
    // the parent-folder x gets a file.
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("../x"), std::string::npos) << r.errores;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "B.vek"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.parent_path() / "x.vek"));
}

#ifdef CUBREL_DIBUJO_PINTA
TEST_F(Cprueba_dibujo, PictureOfTheDrawing)
{
    const std::string m = mapa();
    const std::string png = (m_dir / "mapa.png").string();
    const Cejecucion r = dibujo({"imagen", m, png, "x800"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    const std::string bytes = lee_archivo_prueba(png);
    // A PNG is expected, so the file must hold more than 24 bytes to reach the IHDR width and
    // height.
    ASSERT_GT(bytes.size(), 24u);
    // Reads four bytes as a big-endian unsigned value; in a PNG the IHDR width starts at byte 16,
    // after the 8-byte signature, the chunk length and the "IHDR" tag.
    auto be32 = [&](size_t i) {
        return (unsigned(uint8_t(bytes[i])) << 24) | (unsigned(uint8_t(bytes[i + 1])) << 16) |
               (unsigned(uint8_t(bytes[i + 2])) << 8) | unsigned(uint8_t(bytes[i + 3]));
    };
    EXPECT_EQ(be32(16), 800u);
}
#endif

#ifdef CUBREL_DIBUJO_PINTA
#include <QImage>
#include <fstream>

TEST_F(Cprueba_dibujo, OrthophotosFromWorldFilesCutIntoTiles)
{
    std::filesystem::create_directories(m_dir / "fotos");
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(QString::fromStdString((m_dir / "fotos" / "h1.jpg").string()), "JPG"));
    // The world file gives a pixel size of 0.5 with the y size negative, and an origin of
    // 440000.25, 4470000.75 for the 200x100 image.
    std::ofstream(m_dir / "fotos" / "h1.jgw") << "0.5\n0\n0\n-0.5\n440000.25\n4470000.75\n";
    const std::string out = (m_dir / "fotos.vek").string();
    const Cejecucion r =
        dibujo({"ortofoto", (m_dir / "fotos" / "h1.jgw").string(), out, "--trocea", "2x1"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "fotos" / "h1-1x1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "fotos" / "h1-2x1.jpg"));
    Cdibujo d;
    ASSERT_EQ(d.importa(out.c_str(), nullptr, nullptr), 0);
    // The expected references are the world-file origin in thousands: 440000.25 gives 440 and
    // 4470000.75 gives 4470.
    EXPECT_EQ(d.refx, 440);
    EXPECT_EQ(d.refy, 4470);
    const int k = d.busca_capa("ortofotos-2x1", 0, false);
    ASSERT_GT(k, 0);
    // The tile layer's first geo is expected to hold two data, as many as there are tiles.
    EXPECT_EQ(d.capl[k - 1].geol[0].numero_datos(), 2);
}
#endif
