// cubrel-tool script: fixture scripts run on the example budget through the application's
// script host, each handing its answer back with RetVal.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/tests/herramienta_prueba.h"
#include "framework/core/utf8.h"

namespace fs = std::filesystem;

namespace
{

// The example budget and the fixture scripts both sit under roots taken from the macros
// CUBREL_DATOS and DATOS_HERRAMIENTA, so each test finds them wherever those macros point.
const fs::path EJEMPLO_SCR = fs::path(CUBREL_DATOS) / "ejemplos" / "reforma.bc3";
const fs::path GUIONES_SCR = fs::path(DATOS_HERRAMIENTA) / "guiones";

} // namespace

class OrdenScript : public Cprueba_herramienta
{
protected:
    // Every test starts from a project at m_ruta made by importing the example budget. An ASSERT
    // that fails in SetUp ends the test before any script runs.
    void SetUp() override
    {
        Cprueba_herramienta::SetUp();
        unsetenv("QT_QPA_PLATFORM");
        Cejecucion r = herramienta({"import", EJEMPLO_SCR.string(), "--project", m_ruta});
        ASSERT_EQ(r.estado, 0) << r.errores;
    }

    // Each run goes through ejecuta_programa in the test's directory with the isolation flag set.
    Cejecucion herramienta(std::vector<std::string> args)
    {
        return ejecuta_programa(m_dir, CUBREL_TOOL, std::move(args), /*aislado=*/true);
    }

    // The RetVal line of a fixture script; the errors after a failure.
    std::string guion(const fs::path& xjs, std::vector<std::string> extra = {})
    {
        // The verb, the project and the script come first, then any extra flags such as --edicion
        // or --salida, in the order given.
        std::vector<std::string> args{"script", m_ruta, xjs.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        Cejecucion r = herramienta(args);
        // EXPECT rather than ASSERT, so a failed run is recorded but the caller's comparison still
        // runs and prints the errors.
        EXPECT_EQ(r.estado, 0) << r.errores;
        std::string s = r.salida;
        // Only one trailing newline is dropped: "3\n" becomes "3", but "3\n\n" keeps one newline.
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        // On failure the errors are returned instead of the output, so the mismatch message shows
        // why the script failed.
        return r.estado == 0 ? s : r.errores;
    }
};

TEST_F(OrdenScript, FixtureScriptsReadTheProjectThroughItsObjects)
{
    struct Caso {
        const char* guion;
        const char* esperado;
    } casos[] = {
        {"tablas.xjs", "13|Reforma de local (ejemplo)|Reforma de local (ejemplo)|35"},
        {"booleano.xjs", "Número de argumentos no válido"},
        {"busca.xjs", ".;C01;C02;3"},
        {"moneda.xjs", "1,234.50|EUR|2"},
        {"mediciones.xjs",
         "2|,Fachada principal,1,8.5,0,2.8,23.8,0,0|,Fachada principal,1.00,8.50,,2.80,23.80,,0"},
    };
    for (const Caso& c : casos) {
        // SCOPED_TRACE adds the script name to any failure raised inside this loop pass.
        SCOPED_TRACE(c.guion);
        EXPECT_EQ(guion(GUIONES_SCR / c.guion), a_utf8(c.esperado)); // sources are 1252
    }
}

TEST_F(OrdenScript, BuscaNKeepsBothQuotesOfASummary)
{
    // With --edicion the summary is written and read back; both quote kinds and the backslash must
    // come back unchanged in the summary and in the code search.
    EXPECT_EQ(guion(GUIONES_SCR / "comillas.xjs", {"--edicion"}),
              "1|Dice \"hola\" y 'adios' \\ fin|C01|Dice \"hola\" y 'adios' \\ fin");
}

TEST_F(OrdenScript, ScrejecutaAnswersTheSubReportPagesPlusOne)
{
    const fs::path xjs = m_dir / "principal.xjs", pdf = m_dir / "sub.pdf";
    // The generated script sets destino and pagact before it calls screjecuta on the sub-report,
    // and it hands back screjecuta's answer, which the test expects to be 3.
    std::ofstream(xjs, std::ios::binary)
        << "var destino = 2;\nvar pagact = 4;\nRetVal(screjecuta(\""
        << (GUIONES_SCR / "subinforme.xjs").string() << "\"));\n";
    // --salida names the PDF. Checking its first four bytes for "%PDF" shows that a file was
    // written.
    EXPECT_EQ(guion(xjs, {"--salida", pdf.string()}), "3");
    EXPECT_EQ(lee_archivo_prueba(pdf).substr(0, 4), "%PDF");
}

TEST_F(OrdenScript, ReadOnlyProjectRefusesAWriteAndAStopEndsTheRun)
{
    const fs::path xjs = m_dir / "escribe.xjs";
    // The write comes before RetVal, so 'sigue' can only appear if the run went on after the
    // refused write.
    std::ofstream(xjs, std::ios::binary) << "base.con.res(1) = 'x';\nRetVal('sigue');\n";
    // This run has no --edicion, so the project is read-only.
    Cejecucion r = herramienta({"script", m_ruta, xjs.string()});
    EXPECT_NE(r.estado, 0);
    EXPECT_NE(r.errores.find(a_utf8("Necesita estar en edición")), std::string::npos) << r.errores;
    EXPECT_EQ(r.salida.find("sigue"), std::string::npos);
}

TEST_F(OrdenScript, GraphicsObjectStoresAnImageAndReadsItBack)
{
    // A 3 x 2 PNG (made with zlib by hand: red pixels).
    const fs::path png = m_dir / "p.png", xjs = m_dir / "graficos.xjs";
    static const char PNG[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08\x02\x00\x00\x00\x12\x16\xf1\x4d\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x41\x0c\x70\x16\x00\x41\xd2\x05\xfb\x87\xf0\xb9\x48\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    // The length is sizeof minus the final zero. The bytes contain zeros, so they cannot be
    // streamed as a C string.
    std::ofstream(png, std::ios::binary).write(PNG, sizeof PNG - 1);
    // The script turns edition on, adds a gra row with ide 900, loads the file into a Cima object
    // and imports it under 900. It then reads the image back through dibima and joins the three
    // call results, the size and conlee(0).
    std::ofstream(xjs, std::ios::binary)
        << "base.edicion = 1;\n"
           "base.ejecuta(\"insert into gra (ide, cod) values (900, 'p.png')\");\n"
           "var g = base.Cima();\n"
           "var l = g.lee(\"" << png.string() << "\");\n"
           "var i = g.importa(900);\n"
           "var h = base.dibima();\n"
           "var r = h.gralee(900, 2);\n"
           "RetVal(l + '|' + i + '|' + r + '|' + h.ancho() + 'x' + h.alto() + '|' + "
           "h.conlee(0));\n";
    // Each of the three calls must answer 0, and the image read back must be 3 by 2.
    EXPECT_EQ(guion(xjs, {"--edicion"}), "0|0|0|3x2|1");
}
