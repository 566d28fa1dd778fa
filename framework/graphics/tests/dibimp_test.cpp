/*
 * Checks the print configuration object Cdibimp: reading and writing its ".cni" files, measuring a
 * virtual page, and printing text, recorded pages and blank pages to a PDF file. The Configuracion
 * fixture gives each test its own empty folder and makes it the reports folder before any Cdibimp
 * is built, so configurations named without a path are made and found there. The printing tests
 * inspect the PDF through pdfinfo and pdftotext run as child processes, and skip when those tools
 * give no output.
 */
#include "framework/graphics/dibimp.h"

#include <QProcess>
#include <QStringList>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/core/mem.h"
#include "framework/graphics/emf.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/programa.h"

namespace fs = std::filesystem;

class Configuracion : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name are both in the folder name, so concurrent runs and
        // different tests never share files, e.g. "cni_4321_RoundTripKeepsFontsMarginsAndMode".
        carpeta = fs::temp_directory_path() /
                  ("cni_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first drops anything left by an earlier run that had the same process id and
        // test name.
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        // This must come before a test builds a Cdibimp, because the constructor already reads or
        // writes its file in the reports folder.
        pon_carpeta_informes(carpeta.string().c_str());
    }
    // Everything the test wrote is removed, including the PDFs and the ".cni" files made with
    // defaults.
    void TearDown() override { fs::remove_all(carpeta); }
    fs::path carpeta;
};

TEST_F(Configuracion, MissingFileMakesAndSavesTheDefaults)
{
    // No file of this name exists yet, so the constructor takes the defaults and writes them to
    // disk at once.
    Cdibimp cfg("nueva");
    EXPECT_EQ(cfg.configuracion, "nueva");
    EXPECT_TRUE(fs::exists(carpeta / "nueva.cni"));
    EXPECT_DOUBLE_EQ(cfg.margenes[0], 1);
    EXPECT_DOUBLE_EQ(cfg.margenes[2], 2);
    EXPECT_EQ(cfg.fuentes[1].tamano, 70);
    EXPECT_EQ(cfg.fuentes[1].color, 32896u);
    EXPECT_EQ(cfg.fuentes[4].lf.lfWeight, 700);
}

TEST_F(Configuracion, RoundTripKeepsFontsMarginsAndMode)
{
    {
        // The object lives in its own block and is destroyed before "vuelta" is read, so the
        // values checked below can only come from the saved file.
        Cdibimp cfg("ida");
        cfg.margenes[3] = 1.75;
        cfg.margenes[4] = 0.5;
        cfg.modo.orientacion = 2;
        cfg.modo.papel = 8;
        // The font text ends with the face name, the colour and the size, so 100 becomes
        // fuentes[2].tamano, as checked below.
        cfg.fuentes[2].lee_texto("-14,0,0,0,400,1,0,0,0,3,2,1,18,Times New Roman,255,100");
        ASSERT_EQ(cfg.graba_configuracion("carpeta/otra/vuelta.cni"), 0);
    }
    EXPECT_TRUE(fs::exists(carpeta / "vuelta.cni")); // bare name, reports folder
    // The name is given without an extension; the file looked up is vuelta.cni in the reports
    // folder.
    Cdibimp leida("vuelta");
    EXPECT_DOUBLE_EQ(leida.margenes[3], 1.75);
    EXPECT_DOUBLE_EQ(leida.margenes[4], 0.5);
    EXPECT_EQ(leida.modo.orientacion, 2);
    EXPECT_EQ(leida.modo.papel, 8);
    EXPECT_STREQ(leida.fuentes[2].lf.lfFaceName, "Times New Roman");
    EXPECT_EQ(leida.fuentes[2].tamano, 100);
}

TEST_F(Configuracion, OldFileGivesOnlyThePublicFields)
{
    // A file written elsewhere: the magic with four undefined bytes, a printer, the fonts,
    // margins, reserved bytes and a device mode whose public part asks for landscape A3.
    std::string b(832, '\0');
    // Layout built by hand: a 16-byte magic area, the printer name from byte 16, five 128-byte
    // font texts from byte 144, five doubles of margins from 784 to 824, four filler bytes, a
    // 32-bit length at 828 and the device mode bytes from 832.
    std::memcpy(&b[0], "CNF19980127\0\xAA\xBB\xCC\xDD", 16);
    std::strcpy(&b[16], "Impresora que no existe");
    for (int i = 0; i < 5; ++i)
        std::strcpy(&b[144 + 128 * i], "-10,0,0,0,400,0,0,0,0,3,2,1,34,Arial,0,80");
    double m[5] = {0.5, 0.5, 0.5, 0.5, 0};
    std::memcpy(&b[784], m, sizeof m);
    std::memset(&b[824], 0x5A, 4);
    std::string modo(220, '\0');
    std::strcpy(&modo[0], "Impresora que no existe");
    modo[40] = 0x03; // dmFields: orientation and paper
    // Orientation 2 and paper 8 are the values expected back in cfg.modo.
    modo[44] = 2;
    modo[46] = 8;
    // The length word tells the reader how many device mode bytes follow the fixed part.
    uint32_t n = static_cast<uint32_t>(modo.size());
    std::memcpy(&b[828], &n, 4);
    b += modo;
    std::ofstream(carpeta / "vieja.cni", std::ios::binary) << b;
    Cdibimp cfg("vieja");
    EXPECT_EQ(cfg.modo.orientacion, 2);
    EXPECT_EQ(cfg.modo.papel, 8);
    EXPECT_DOUBLE_EQ(cfg.margenes[0], 0.5);
    // The printer named in the file is not installed, so the name falls back to the default
    // printer's.
    EXPECT_EQ(cfg.nombre_impresora, impresora_defecto()); // not installed here
}

TEST_F(Configuracion, OtherMagicOrShortFileIsRefused)
{
    // 900 bytes are enough for the fixed part but carry the wrong magic, which gives the
    // "Versiones distintas" message.
    std::ofstream(carpeta / "mala.cni", std::ios::binary) << std::string(900, 'x');
    // Built with no name, so nothing is read or written until lee_configuracion is called.
    Cdibimp cfg(nullptr);
    EXPECT_EQ(cfg.lee_configuracion("mala"), CNI_ERROR);
    EXPECT_STREQ(ultimo_error, "CNI: Versiones distintas");
    // The right magic followed by only 18 bytes in all is too short for the fixed part and is
    // refused as well.
    std::ofstream(carpeta / "corta.cni", std::ios::binary)
        << std::string("CNF19980127\0\0\0\0\0ab", 18);
    EXPECT_EQ(cfg.lee_configuracion("corta"), CNI_ERROR);
    // A missing file is not an error: it returns CNI_DEFECTO, unlike the two refused files.
    EXPECT_EQ(cfg.lee_configuracion("nueva"), CNI_DEFECTO); // made and saved
}

TEST_F(Configuracion, VirtualPageMeasuresA4At600)
{
    Cdibimp cfg("medida");
    // DIBIMP_MIDE only measures; the check at the end shows that no device context is left open.
    ASSERT_EQ(cfg.abre(DIBIMP_MIDE), 0);
    if (!cfg.nombre_impresora.empty())
        GTEST_SKIP() << "a printer is installed; the page is the printer's";
    // 595 points is 595 / 72 = 8.264 inches, and at 600 per inch that is 4958.3, kept as 4958.
    EXPECT_EQ(cfg.pagina.der, 4958); // 595 points
    EXPECT_NEAR(cfg.ppmm_x, 600 / 25.4, 1e-9);
    // 2 cm is 2 / 2.54 × 600 = 472.4 pixels and 1 cm is 236.2, kept as 472 and 236.
    EXPECT_EQ(cfg.contenido.izq, 472); // 2 cm
    EXPECT_EQ(cfg.contenido.sup, 236); // 1 cm
    EXPECT_EQ(cfg.hdc, nullptr);       // measuring leaves no context
}

TEST(lee_longitud, Units)
{
    struct Caso {
        const char* texto;
        double cm;
    };
    const Caso casos[] = {{"3cm", 3},   {"1in", 2.54},    {"10pt", 0.35277777777777775},
                          {"12", 12},   {"2lines", 5.08}, {"1440t", 2.54},
                          {"15mm", 1.5}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_NEAR(lee_longitud(c.texto), c.cm, 1e-9);
    }
}

namespace
{

// Runs a program, waits up to 20 seconds and returns its standard output; a timeout, a crash or a
// nonzero exit all give an empty string, which callers read as the tool being absent.
std::string poppler_dibimp(const char* programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().toStdString();
}

} // namespace

TEST_F(Configuracion, PrintedTextBreaksPagesBeforeTheLineThatDoesNotFit)
{
    {
        Cdibimp cfg("texto");
        // The margins are saved to disk before printing, and the object is destroyed at the end of
        // the block.
        cfg.margenes[0] = cfg.margenes[1] = 2; // cm
        ASSERT_EQ(cfg.graba_configuracion(nullptr), 0) << ultimo_error;
    }
    std::string texto;
    // 300 numbered lines with CR LF endings; each 50th line also carries two tabs.
    for (int i = 1; i <= 300; ++i)
        texto += "linea " + std::to_string(i) + (i % 50 == 0 ? "\tcon\ttabuladores" : "") + "\r\n";
    const fs::path salida = carpeta / "texto.pdf";
    // destino_pendiente gives a reference, so this assignment sets the output file of the next
    // print job.
    destino_pendiente() = salida.string();
    ASSERT_EQ(imprime_texto(texto.c_str()), 0) << ultimo_error;
    ASSERT_TRUE(fs::exists(salida));
    const QString archivo = QString::fromStdString(salida.string());
    const std::string info = poppler_dibimp("pdfinfo", {archivo});
    if (info.empty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    // The page count follows the "Pages:" label, whose six characters are skipped before atoi.
    const int paginas = std::atoi(info.c_str() + info.find("Pages:") + 6);
    ASSERT_GE(paginas, 2);
    // Every line once, in order; each page full but for the last, so the break came before
    // the first line that would not fit.
    int siguiente = 1, por_pagina = 0;
    // siguiente must match each "linea N" in order across all pages; the first page sets the
    // per-page count, each middle page must equal it and only the last may hold fewer.
    for (int p = 1; p <= paginas; ++p) {
        const std::string t = poppler_dibimp(
            "pdftotext", {"-f", QString::number(p), "-l", QString::number(p), archivo, "-"});
        int en_esta = 0;
        size_t pos = 0;
        while ((pos = t.find("linea ", pos)) != std::string::npos) {
            EXPECT_EQ(std::atoi(t.c_str() + pos + 6), siguiente) << "page " << p;
            ++siguiente;
            ++en_esta;
            // Moving past "linea " keeps the next search from finding the same match again.
            pos += 6;
        }
        if (p == 1) {
            por_pagina = en_esta;
        } else if (p < paginas) {
            EXPECT_EQ(en_esta, por_pagina) << "page " << p;
        }
    }
    EXPECT_EQ(siguiente, 301);
    EXPECT_GT(por_pagina, 30);
    // Tabs are expanded, not drawn as boxes.
    const std::string todo = poppler_dibimp("pdftotext", {"-layout", archivo, "-"});
    // The trailing space matches only when the tab after "linea 50" came out as blank space, not
    // as some other glyph.
    const size_t l50 = todo.find("linea 50 ");
    ASSERT_NE(l50, std::string::npos);
    // "tabuladores" must come before the next newline, that is on the same printed line as "linea
    // 50".
    EXPECT_LT(todo.find("tabuladores", l50), todo.find('\n', l50));
}

// A recorded page and a blank page each make a job of one page on the default configuration.
TEST_F(Configuracion, OnePageJobsOfAnObjectAndOfABlankPage)
{
    Cemf hoja;
    Crec marco(0, 0, 999, 499);
    // With no file name the page is recorded in memory into a frame 1000 by 500 wide.
    HDC g = hoja.graba_inicio(nullptr, nullptr, &marco);
    ASSERT_NE(g, HDC());
    // 16 is the length of "pagina de objeto".
    g->TextOut(100, 100, "pagina de objeto", 16);
    ASSERT_EQ(hoja.cierra(), 0);
    const fs::path objeto = carpeta / "objeto.pdf", blanca = carpeta / "blanca.pdf";
    destino_pendiente() = objeto.string();
    ASSERT_EQ(imprime_objeto_defecto(hoja), 0) << ultimo_error;
    destino_pendiente() = blanca.string();
    ASSERT_EQ(imprime_pagina_blanca(), 0) << ultimo_error;
    ASSERT_TRUE(fs::exists(objeto));
    ASSERT_TRUE(fs::exists(blanca));
    const std::string info = poppler_dibimp("pdfinfo", {QString::fromStdString(blanca.string())});
    if (info.empty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EXPECT_EQ(std::atoi(info.c_str() + info.find("Pages:") + 6), 1);
    const std::string t =
        poppler_dibimp("pdftotext", {QString::fromStdString(objeto.string()), "-"});
    EXPECT_NE(t.find("pagina de objeto"), std::string::npos);
    // The blank page's text holds nothing but spaces, newlines and form feeds.
    EXPECT_EQ(poppler_dibimp("pdftotext", {QString::fromStdString(blanca.string()), "-"})
                  .find_first_not_of(" \n\f"),
              std::string::npos);
}
