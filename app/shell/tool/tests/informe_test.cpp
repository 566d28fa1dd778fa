// cubrel-tool informe: the budget report of data/ on the example budget, to text (a golden
// file) and to PDF, and the database object that report scripts read the project through.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/tests/herramienta_prueba.h"

namespace fs = std::filesystem;

namespace
{

const fs::path EJEMPLO_INF = fs::path(CUBREL_DATOS) / "ejemplos" / "reforma.bc3";
const fs::path PRESUPUESTO_INF = fs::path(CUBREL_DATOS) / "Informes" / "presupuesto.xjs";
const fs::path DATOS_INF = fs::path(DATOS_HERRAMIENTA);

// The output of a program of poppler-utils; empty when it is not installed.
std::string poppler(const fs::path& dir, const char* programa, std::vector<std::string> args)
{
    const std::string ruta = std::string("/usr/bin/") + programa;
    if (!fs::exists(ruta))
        return {};
    return ejecuta_programa(dir, ruta.c_str(), std::move(args)).salida;
}

} // namespace

class OrdenInforme : public Cprueba_herramienta
{
protected:
    void SetUp() override
    {
        Cprueba_herramienta::SetUp();
        // A batch run has neither a display nor a chosen platform.
        unsetenv("QT_QPA_PLATFORM");
        Cejecucion r = herramienta({"import", EJEMPLO_INF.string(), "--project", m_ruta});
        ASSERT_EQ(r.estado, 0) << r.errores;
    }

    Cejecucion herramienta(std::vector<std::string> args)
    {
        return ejecuta_programa(m_dir, CUBREL_TOOL, std::move(args), /*aislado=*/true);
    }

    // Runs a report text (UTF-8 here, written as the 1252 bytes the scripts are) to a
    // text file; the file's text, or the errors after a failure.
    Cejecucion informe_texto(const std::string& guion, std::string& texto)
    {
        const fs::path xjs = m_dir / "guion.xjs", txt = m_dir / "guion.txt";
        std::ofstream(xjs, std::ios::binary) << guion;
        Cejecucion r = herramienta(
            {"informe", m_ruta, xjs.string(), "--destino", "txt", "--salida", txt.string()});
        texto = lee_archivo_prueba(txt);
        return r;
    }
};

TEST_F(OrdenInforme, BudgetReportToTextEqualsTheGoldenFile)
{
    const fs::path salida = m_dir / "presupuesto.txt";
    Cejecucion r = herramienta({"informe", m_ruta, PRESUPUESTO_INF.string(), "--destino", "txt",
                                "--salida", salida.string()});
    ASSERT_EQ(r.estado, 0) << r.errores;
    const fs::path dorado = DATOS_INF / "presupuesto.txt";
    if (std::getenv("CUBREL_REGENERA")) // set it to write the golden file again
        fs::copy_file(salida, dorado, fs::copy_options::overwrite_existing);
    EXPECT_EQ(lee_archivo_prueba(salida), lee_archivo_prueba(dorado));
}

TEST_F(OrdenInforme, BudgetReportToPdf)
{
    const fs::path salida = m_dir / "presupuesto.pdf";
    Cejecucion r = herramienta({"informe", m_ruta, PRESUPUESTO_INF.string(), "--destino", "pdf",
                                "--salida", salida.string()});
    ASSERT_EQ(r.estado, 0) << r.errores;
    const std::string info = poppler(m_dir, "pdfinfo", {salida.string()});
    if (info.empty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::string texto = poppler(m_dir, "pdftotext", {"-layout", salida.string(), "-"});
    // pdftotext writes UTF-8; the literals here are 1252, so the accents go as bytes.
    for (const char* t : {"PRESUPUESTO", "Reforma de local (ejemplo)",
                          "F\xC3\xA1"
                          "brica de ladrillo",
                          "1,141.42", "244.21", "556.50", "Total cap\xC3\xADtulo C02", "1,942.13",
                          "MIL NOVECIENTOS CUARENTA Y DOS CON TRECE euros", "P\xC3\xA1gina 1 de 1"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
}

TEST_F(OrdenInforme, BadArgumentsAndFailures)
{
    struct Caso {
        const char* id;
        std::vector<std::string> args;
        int estado;
        const char* mensaje;
    };
    const std::string txt = (m_dir / "x.txt").string();
    const std::string xjs = PRESUPUESTO_INF.string();
    const Caso casos[] = {
        {"sin destino", {"informe", m_ruta, xjs, "--salida", txt}, 2, "uso: cubrel-tool informe"},
        {"destino xls",
         {"informe", m_ruta, xjs, "--destino", "xls", "--salida", txt},
         2,
         "uso: cubrel-tool informe"},
        {"sin proyecto",
         {"informe", (m_dir / "no.qub").string(), xjs, "--destino", "txt", "--salida", txt},
         1,
         "No se puede abrir el proyecto"},
        {"sin guion",
         {"informe", m_ruta, (m_dir / "no.xjs").string(), "--destino", "txt", "--salida", txt},
         1,
         "no.xjs"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cejecucion r = herramienta(c.args);
        EXPECT_EQ(r.estado, c.estado) << r.errores;
        EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
    }
}

TEST_F(OrdenInforme, ScriptsReadTheProjectThroughBase)
{
    // Rows, columns by index, by name and as members (a member read again after another
    // must read its own column), the count, and the text form.
    const std::string guion =
        "var i = impresor('x'); i.tabla('-1');\n"
        "function fila(t) { i.campo('' + t, 'ah0'); i.linea(); }\n"
        "var bd = base();\n"
        "fila(bd.busca1('select count(*) from con'));\n"
        "var r = bd.busca('select cod, res, pre from con where tip=2 order by cod');\n"
        "fila(r.filnum() + ' ' + r.camnum() + ' ' + r.camcod(1));\n"
        "while (!r.final()) {\n"
        "  fila(r.cod() + '|' + r.res() + '|' + r.cod() + '|' + r.campo(2) + '|' +\n"
        "       r.campof('pre') + '|' + r.codf());\n"
        "  r.siguiente();\n"
        "}\n"
        "fila(r.final() + ' ' + (bd.archivo().length > 0));\n";
    std::string texto;
    Cejecucion r = informe_texto(guion, texto);
    ASSERT_EQ(r.estado, 0) << r.errores;
    for (const char* t : {" 13 ", " 3 3 res ",
                          " E01|F\xE1"
                          "brica de ladrillo hueco doble|E01|28.97|",
                          " E03|Puerta de paso lisa|E03|185.5|", " 1 true "})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
}

TEST_F(OrdenInforme, AFailingQueryStopsTheReportWithItsError)
{
    std::string texto;
    Cejecucion r =
        informe_texto("var i = impresor('x'); base().busca('select * from nada');", texto);
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("nada"), std::string::npos) << r.errores;
    // The project is open read-only: a report cannot change it.
    r = informe_texto("var i = impresor('x'); base().busca('delete from con');", texto);
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("readonly"), std::string::npos) << r.errores;
    Cejecucion d = herramienta({"dump", m_ruta});
    EXPECT_NE(d.salida.find("E01"), std::string::npos);
}
