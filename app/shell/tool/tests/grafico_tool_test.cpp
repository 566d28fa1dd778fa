// cubrel-tool grafico: files imported into a project with their previews, related to a
// concept, listed, exported by mask under their descriptions and their previews rebuilt.
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/graficos.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/tests/herramienta_prueba.h"
#include "framework/core/numtex.h"

namespace
{

using Cprueba_grafico = Cprueba_herramienta;

// Runs cubrel-tool in dir with the arguments as given.
Cejecucion herramienta_gra(const std::filesystem::path& dir, std::vector<std::string> args)
{
    return ejecuta_programa(dir, CUBREL_TOOL, std::move(args));
}

} // namespace

TEST_F(Cprueba_grafico, ImportsListsExportsAndRebuilds)
{
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        (void)concepto(doc, "P1", 2, 0, 1);
        ASSERT_EQ(doc.cierra(), 0);
    }
    // The large image has a 2:1 aspect and the small one 3:2; each gets a single flat colour.
    QImage grande(2000, 1000, QImage::Format_RGB32), pequena(150, 100, QImage::Format_RGB32);
    grande.fill(qRgb(200, 10, 10));
    pequena.fill(qRgb(10, 200, 10));
    ASSERT_TRUE(grande.save(QString::fromStdString((m_dir / "0001 Fachada.jpg").string()), "JPEG"));
    ASSERT_TRUE(pequena.save(QString::fromStdString((m_dir / "detalle.png").string()), "PNG"));
    // A minimal DXF holding a single line from (0,0) to (200,100).
    std::ofstream(m_dir / "PLANTA.dxf") << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n"
                                           "11\n200\n21\n100\n0\nENDSEC\n0\nEOF\n";

    Cejecucion r = herramienta_gra(m_dir, {"grafico", "importa", m_ruta,
                                           (m_dir / "0001 Fachada.jpg").string(),
                                           (m_dir / "detalle.png").string(),
                                           (m_dir / "PLANTA.dxf").string(), "--concepto", "P1"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    // Code, link mode, slide kind and size, medium-resolution bytes, description.
    EXPECT_NE(r.salida.find("0001.jpg\t0\t1:96x48\t"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("detalle.png\t0\t2:96x96\t0\t"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("PLANTA.dxf\t0\t1:96x96\t"), std::string::npos) << r.salida;
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.abre(m_ruta.c_str(), 0, 0), 0) << ultimo_error;
        // One rcg row is expected for each imported file, each tying that file to P1.
        EXPECT_EQ(entero_sql(doc, "select count(*) from rcg"), 3);
        (void)doc.cierra();
    }

    // The mask "0*" matches only the code 0001.jpg; the file is written under its description
    // "0001 Fachada.jpg".
    r = herramienta_gra(m_dir, {"grafico", "exporta", m_ruta, "0*", "--carpeta",
                                (m_dir / "salida").string()});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "salida" / "0001 Fachada.jpg"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "salida" / "detalle.png"));

    // Only PNG entries are rebuilt and listed, so the JPEG code must not appear.
    r = herramienta_gra(m_dir, {"grafico", "previas", m_ruta, "*.png", "--diapositivas"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("detalle.png\t0\t2:96x96"), std::string::npos) << r.salida;
    EXPECT_EQ(r.salida.find("0001.jpg"), std::string::npos) << r.salida;

    // A missing input file fails with status 1, and borra is not a subverb, so it gives status 2.
    r = herramienta_gra(m_dir, {"grafico", "importa", m_ruta, (m_dir / "falta.png").string()});
    EXPECT_EQ(r.estado, 1);
    r = herramienta_gra(m_dir, {"grafico", "borra", m_ruta});
    EXPECT_EQ(r.estado, 2);
}

int main(int argc, char** argv)
{
    // The last argument 0 keeps any QT_QPA_PLATFORM already set; otherwise Qt runs offscreen, so
    // QImage work needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    conserva_numeros_c();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
