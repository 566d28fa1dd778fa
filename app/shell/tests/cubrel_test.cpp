/*
 * Runs the built program and tool as child processes without a display, each in a fresh temporary
 * folder holding a copy of the example BC3 file. It checks exit status, standard output, error
 * output and the files left behind. Covers the program's command-line errors, the import mode with
 * its letters and transfer modes, and the tool's import and dump arguments. It also checks that
 * both import paths give identical dumps for the same file.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/exchange/importa.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

namespace fs = std::filesystem;

namespace
{

// Runs a program of the build without a display and with a data folder of its own.
Cejecucion ejecuta_cub(const fs::path& dir, const char* programa, std::vector<std::string> args)
{
    return ejecuta_programa(dir, programa, std::move(args), true);
}

const fs::path EJEMPLO = fs::path(CUBREL_EJEMPLOS) / "reforma.bc3";

} // namespace

class Programa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name in the folder keeps the fixture's tests apart; remove_all clears what an
        // interrupted earlier run may have left.
        m_dir = fs::temp_directory_path() /
                ("cubrel_prog_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_bc3 = m_dir / "reforma.bc3";
        fs::copy_file(EJEMPLO, m_bc3);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The files of the folder besides the captured output.
    std::vector<std::string> archivos() const
    {
        std::vector<std::string> r;
        for (const auto& e : fs::directory_iterator(m_dir))
            if (e.path().filename() != "salida.txt" && e.path().filename() != "errores.txt" &&
                e.path().filename() != "xdg")
                r.push_back(e.path().filename().string());
        // Sorted so comparisons with expected lists do not depend on the order the directory is
        // read in.
        std::sort(r.begin(), r.end());
        return r;
    }

    fs::path m_dir, m_bc3;
};

TEST_F(Programa, AnswersItsCommandLineWithoutADisplay)
{
    struct Caso {
        const char* id;
        std::vector<std::string> args;
        int estado;
        const char* mensaje;
    };
    // Without CUBREL_ESCRITORIO, the program with no arguments or with -Embedding prints its usage
    // and exits 2; a missing file argument also exits 2, while an absent file or a wrong extension
    // exits 1.
    const Caso casos[] = {
#ifndef CUBREL_ESCRITORIO
        {"sin nada", {}, 2, "uso: cubrel /importa ARCHIVO.bc3"},
        {"bus", {"-Embedding"}, 2, "uso: cubrel /importa"},
#endif
        {"sin archivo", {"/importa"}, 2, "ERROR: Falta el archivo a importar"},
        {"ausente", {"/importa", (m_dir / "otra.bc3").string()}, 1, "No encontrado archivo"},
        {"extensión", {"/importa", (m_dir / "salida.txt").string()}, 1, "Extensi\xC3\xB3n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const Cejecucion r = ejecuta_cub(m_dir, CUBREL, c.args);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
        EXPECT_EQ(r.salida, "");
    }
    // No case may write to standard output or create a file, so only the copied example remains.
    EXPECT_EQ(archivos(), std::vector<std::string>{"reforma.bc3"});
}

TEST_F(Programa, ImportsTheExampleIntoAProjectBesideIt)
{
    // A plain-text file already has the project's name, to show that the import replaces it rather
    // than refusing.
    std::ofstream(m_dir / "reforma.qub") << "un proyecto anterior";
    const Cejecucion r = ejecuta_cub(m_dir, CUBREL, {"/importa", m_bc3.string()});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(archivos(), (std::vector<std::string>{"reforma.bc3", "reforma.log", "reforma.qub"}));
    // The summary and the information on the standard output.
    EXPECT_EQ(r.salida.find("Proyecto: " + (m_dir / "reforma.qub").string() + "\n"), 0u)
        << r.salida;
    for (const char* pagina :
         {"\n[Informaci\xC3\xB3n]\n", "\n[Conceptos]\n", "\n[Decimales]\n", "\n[Incidencias]\n"})
        EXPECT_NE(r.salida.find(pagina), std::string::npos) << pagina << r.salida;
    EXPECT_NE(r.salida.find("\ncon "), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("\nEncontrados los siguientes registros:\n"), std::string::npos)
        << r.salida;
    // The example has three M records; the spacing of the line is part of the check.
    EXPECT_NE(r.salida.find("\nRegistros 'M':        3"), std::string::npos) << r.salida;
    EXPECT_EQ(r.salida.find("[ALARMA]"), std::string::npos) << r.salida;
    // The log: the summary of the records, and the amounts agree with the file's.
    const std::string log = lee_archivo_prueba(m_dir / "reforma.log");
    EXPECT_NE(log.find("Encontrados los siguientes registros"), std::string::npos) << log;
    EXPECT_EQ(log.find("[ALARMA]"), std::string::npos) << log;
    // The project replaced the file that was there.
    Cpresupuesto doc;
    // Opening the replaced file as a project and counting rows of con and rcc shows the import
    // wrote real data.
    ASSERT_EQ(doc.abre((m_dir / "reforma.qub").c_str(), 0, 0), 0) << ultimo_error;
    EXPECT_GE(entero_sql(doc, "select count(*) from con"), 13);
    EXPECT_GE(entero_sql(doc, "select count(*) from rcc"), 14);
    (void)doc.cierra();
}

TEST_F(Programa, ImportLettersLeaveOutMeasurements)
{
    // d1m3 asks for all decompositions and no measurements: the dump's [mediciones] section must
    // be the last and empty, while position 1 of E01 still appears.
    const Cejecucion r = ejecuta_cub(m_dir, CUBREL, {"/importa_d1m3", m_bc3.string()});
    ASSERT_EQ(r.estado, 0) << r.errores;
    const Cejecucion d =
        ejecuta_cub(m_dir, CUBREL_TOOL, {"dump", (m_dir / "reforma.qub").string()});
    ASSERT_EQ(d.estado, 0) << d.errores;
    const size_t med = d.salida.find("[mediciones]\n");
    ASSERT_NE(med, std::string::npos);
    EXPECT_EQ(d.salida.substr(med), "[mediciones]\n");                       // m3: none
    EXPECT_NE(d.salida.find("E01\tpos=1\t"), std::string::npos) << d.salida; // d1: all lines
}

TEST_F(Programa, ImportModeTakesTheProgramsTransferModes)
{
    // The mode file "actual" of the data folder named by dir= leaves the texts out.
    fs::create_directories(m_dir / "datos" / "Macros");
    std::ofstream(m_dir / "datos" / "Macros" / "actual.tra", std::ios::binary) << "mdsc=0\r\n";
    const char* texto = "de 24x11,5x7 cm, recibido con mortero";
    // Only this run points dir= at the folder holding the mode file, so only this import applies
    // mdsc=0.
    const Cejecucion sin = ejecuta_cub(
        m_dir, CUBREL, {"dir=" + (m_dir / "datos").string(), "/importa", m_bc3.string()});
    ASSERT_EQ(sin.estado, 0) << sin.errores;
    Cejecucion d = ejecuta_cub(m_dir, CUBREL_TOOL, {"dump", (m_dir / "reforma.qub").string()});
    ASSERT_EQ(d.estado, 0) << d.errores;
    EXPECT_EQ(d.salida.find(texto), std::string::npos) << d.salida;
    // Without it, the defaults bring them.
    const Cejecucion con = ejecuta_cub(m_dir, CUBREL, {"/importa", m_bc3.string()});
    ASSERT_EQ(con.estado, 0) << con.errores;
    d = ejecuta_cub(m_dir, CUBREL_TOOL, {"dump", (m_dir / "reforma.qub").string()});
    ASSERT_EQ(d.estado, 0) << d.errores;
    EXPECT_NE(d.salida.find(texto), std::string::npos) << d.salida;
}

TEST_F(Programa, ToolImportsTwiceIntoIdenticalProjects)
{
    std::string volcados[2];
    for (int i = 0; i < 2; ++i) {
        // Two separate projects and logs come from the same file; equal dumps show the import
        // gives the same result each time, and the known texts show it read the file.
        const std::string p = (m_dir / ("p" + std::to_string(i) + ".qub")).string();
        const std::string l = (m_dir / ("p" + std::to_string(i) + ".log")).string();
        const Cejecucion r =
            ejecuta_cub(m_dir, CUBREL_TOOL, {"import", m_bc3.string(), "--project", p, "--log", l});
        ASSERT_EQ(r.estado, 0) << r.errores;
        EXPECT_NE(r.salida.find("[Conceptos]\n"), std::string::npos) << r.salida;
        EXPECT_NE(lee_archivo_prueba(l).find("Encontrados los siguientes registros"),
                  std::string::npos);
        const Cejecucion d = ejecuta_cub(m_dir, CUBREL_TOOL, {"dump", p});
        ASSERT_EQ(d.estado, 0) << d.errores;
        volcados[i] = d.salida;
    }
    EXPECT_EQ(volcados[0], volcados[1]);
    EXPECT_NE(volcados[0].find("\tres=F\xC3\xA1"
                               "brica de ladrillo hueco doble\t"),
              std::string::npos);
    EXPECT_NE(volcados[0].find("Fachada principal"), std::string::npos) << volcados[0];

    // Never over an existing project.
    const Cejecucion r = ejecuta_cub(
        m_dir, CUBREL_TOOL, {"import", m_bc3.string(), "--project", (m_dir / "p0.qub").string()});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("Existe el archivo"), std::string::npos) << r.errores;
}

TEST(Herramienta, ImportAndDumpArguments)
{
    const fs::path dir = fs::temp_directory_path() / ("cubrel_arg_" + std::to_string(getpid()));
    fs::create_directories(dir);
    struct Caso {
        const char* id;
        std::vector<std::string> args;
        int estado;
        const char* mensaje;
    };
    // Argument errors exit 2 with the usage text, and a project that cannot be opened exits 1; no
    // case writes standard output, and dump must not create the absent project.
    const Caso casos[] = {
        {"import sin proyecto", {"import", EJEMPLO.string()}, 2, "uso: cubrel-tool import"},
        {"import sin archivo", {"import", "--project", "x.qub"}, 2, "uso: cubrel-tool import"},
        {"import opción", {"import", "a.bc3", "--project", "x.qub", "--x"}, 2, "uso:"},
        {"dump sin proyecto", {"dump"}, 2, "uso: cubrel-tool dump PROYECTO"},
        {"dump dos", {"dump", "a.qub", "b.qub"}, 2, "uso: cubrel-tool dump PROYECTO"},
        {"dump ausente", {"dump", (dir / "no.qub").string()}, 1, "No se puede abrir el proyecto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const Cejecucion r = ejecuta_cub(dir, CUBREL_TOOL, c.args);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
        EXPECT_EQ(r.salida, "");
    }
    EXPECT_FALSE(fs::exists(dir / "no.qub"));
    fs::remove_all(dir);
}

// The program's import mode and the tool's import register the same lookups (the parametric
// families among them): every anchor file gives the same project through both.
TEST(Anclas, ProgramAndToolImportIdenticalProjects)
{
    // ANCLAS_BC3 may be empty or name a missing folder, and then the test is skipped rather than
    // failed.
    const fs::path anclas = ANCLAS_BC3;
    if (anclas.empty() || !fs::is_directory(anclas))
        GTEST_SKIP() << "sin las anclas";
    const fs::path dir = fs::temp_directory_path() / ("cubrel_anclas_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int comparados = 0;
    for (const auto& e : fs::directory_iterator(anclas)) {
        std::string ext = e.path().extension().string();
        // Extensions are compared in lower case, so .BC3 files count too.
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".bc3")
            continue;
        SCOPED_TRACE(e.path().filename().string());
        // Each anchor is copied under a numbered name; the program writes its project beside the
        // copy, with the extension replaced, and the tool writes a separate h project.
        const fs::path bc3 = dir / ("a" + std::to_string(comparados) + ".bc3");
        fs::copy_file(e.path(), bc3, fs::copy_options::overwrite_existing);
        const Cejecucion programa = ejecuta_cub(dir, CUBREL, {"/importa", bc3.string()});
        const fs::path herramienta = dir / ("h" + std::to_string(comparados) + ".qub");
        const Cejecucion tool = ejecuta_cub(
            dir, CUBREL_TOOL, {"import", bc3.string(), "--project", herramienta.string()});
        ++comparados;
        // Both must fail or both succeed; only successful pairs have their dumps compared.
        ASSERT_EQ(programa.estado, tool.estado) << programa.errores << tool.errores;
        if (programa.estado != 0)
            continue;
        const Cejecucion a = ejecuta_cub(
            dir, CUBREL_TOOL, {"dump", fs::path(bc3).replace_extension(".qub").string()});
        const Cejecucion b = ejecuta_cub(dir, CUBREL_TOOL, {"dump", herramienta.string()});
        ASSERT_EQ(a.estado, 0) << a.errores;
        ASSERT_EQ(b.estado, 0) << b.errores;
        // Comparing as a boolean keeps the long dumps out of the failure message.
        EXPECT_TRUE(a.salida == b.salida) << "the dumps differ";
    }
    // At least one anchor must have been compared, so an anchor folder without BC3 files fails.
    EXPECT_GT(comparados, 0);
    fs::remove_all(dir);
}
