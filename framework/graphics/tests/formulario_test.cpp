/*
 * Tests reading, filling, writing back and printing a form definition. lee_formulario turns the
 * definition text into Cformulario fields, pon_valores fills them from one bar-separated line, and
 * valores_texto reads them out again. texto_formulario writes a text that must read back to the
 * same fields. The printing test puts the definition and two page pictures in a temporary folder
 * and prints to a PDF. It then checks the PDF's text and page count with the pdftotext and pdfinfo
 * tools, and skips when pdftotext does not run.
 */
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/graphics/dibimp.h"
#include "framework/graphics/emf.h"
#include "framework/graphics/formulario.h"
#include "framework/sys/programa.h"

namespace fs = std::filesystem;

namespace
{

// Only the six rows that start with a bar become fields. The seventh column is the page: 0 for the
// first field becomes 1, 9 for marca is lowered to 2, and 0 for opcion is raised to the 2 of the
// field before it.
const char* const DEFINICION = "Comentario: se salta\r\n"
                               "|T |nombre |Juan| |l2   |0|100|100|900|150|quien\r\n"
                               "|E |numero |7   | |     |1|100|200|400|250|\r\n"
                               "|R2|importe|    | |     |1|100|300|400|350|\r\n"
                               "|R |libre  |    | |     |1|100|400|400|450|\r\n"
                               "|C |marca  |1   | |     |9|100|500|150|550|\r\n"
                               "|s |opcion |0   | |w30  |0|100|600|150|650|\r\n"
                               "|COLOR|255,0,0|0,0,0\r\n";

} // namespace

TEST(Cformulario, ReadsFieldsPagesAndDecimals)
{
    Cformulario f;
    ASSERT_EQ(lee_formulario(f, DEFINICION, 2), 0);
    ASSERT_EQ(f.campos.size(), 6u);
    EXPECT_EQ(f.campos[0].pagina, 1); // page 0 goes to page 1
    EXPECT_EQ(f.campos[0].nombre, "nombre");
    EXPECT_STREQ(f.campos[0].valor.texto(), "Juan");
    // The R2 row gives 2 decimals, while the plain R row gets 255.
    EXPECT_EQ(f.campos[2].decimales, 2);
    EXPECT_EQ(f.campos[3].decimales, 255); // the value's own decimals
    EXPECT_EQ(f.campos[4].pagina, 2);      // lowered to the pictures found
    EXPECT_EQ(f.campos[5].pagina, 2);      // raised to the previous field's page
    EXPECT_EQ(f.colores, "255,0,0");
    pon_valores(f, "Ana|12|3,5|2|0|1");
    EXPECT_EQ(f.campos[1].valor.entero(), 12);
    EXPECT_EQ(f.campos[4].valor.entero(), 0);
    f.campos[0].valor.pon_texto("a|b");
    // Inside a value a bar is written as a slash, so "a|b" comes out as "a/b".
    EXPECT_EQ(valores_texto(f).substr(0, 7), "a/b|12|");
    // What the designer writes reads back alike.
    Cformulario g;
    ASSERT_EQ(lee_formulario(g, texto_formulario(f).c_str(), 2), 0);
    ASSERT_EQ(g.campos.size(), f.campos.size());
    for (size_t i = 0; i < g.campos.size(); ++i) {
        EXPECT_EQ(g.campos[i].tipo, f.campos[i].tipo);
        EXPECT_EQ(g.campos[i].nombre, f.campos[i].nombre);
        EXPECT_EQ(g.campos[i].pagina, f.campos[i].pagina);
        EXPECT_EQ(g.campos[i].x2, f.campos[i].x2);
        EXPECT_EQ(g.campos[i].decimales, f.campos[i].decimales);
    }
    EXPECT_EQ(g.colores, f.colores);
}

TEST(Cformulario, PrintsEveryPageWithItsPictureAndValues)
{
    // The process id keeps parallel runs apart, and remove_all clears whatever an earlier run
    // left.
    fs::path carpeta = fs::temp_directory_path() / ("formulario_" + std::to_string(::getpid()));
    fs::remove_all(carpeta);
    fs::create_directories(carpeta);
    pon_carpeta_informes(carpeta.string().c_str());
    std::ofstream(carpeta / "hoja.mac", std::ios::binary) << DEFINICION;
    for (const char* n : {"hoja1.wmf", "hoja2.wmf"}) {
        Cwmf w;
        HDC h = w.graba_inicio(nullptr);
        ASSERT_NE(h, nullptr);
        h->Rectangle(10, 10, 300, 200);
        w.cierra();
        Clis b(1);
        ASSERT_EQ(w.bytes(b), 0);
        std::ofstream(carpeta / n, std::ios::binary).write(b.datos(), b.numero());
    }
    fs::path salida = carpeta / "hoja.pdf";
    destino_pendiente() = salida.string();
    ASSERT_EQ(imprime_formulario("hoja", "Ana Garcia|12|1234,5||1|1"), 0) << ultimo_error;
    ASSERT_TRUE(fs::exists(salida));
    QProcess p;
    p.start("pdftotext", {QString::fromStdString(salida.string()), "-"});
    // A missing tool or a run past 20 seconds skips the test. The folder is removed first because
    // GTEST_SKIP returns from the test.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        fs::remove_all(carpeta);
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    std::string texto = p.readAllStandardOutput().toStdString();
    EXPECT_NE(texto.find("Ana Garcia"), std::string::npos) << texto;
    EXPECT_NE(texto.find("12"), std::string::npos) << texto;
    QProcess i;
    i.start("pdfinfo", {QString::fromStdString(salida.string())});
    i.waitForFinished(20000);
    // The two pictures give two pages. pdfinfo pads its label, so the spaces must match exactly.
    EXPECT_NE(i.readAllStandardOutput().toStdString().find("Pages:           2"), std::string::npos);
    fs::remove_all(carpeta);
}
