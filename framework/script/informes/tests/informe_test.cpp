/*
 * Runs the report fixture scripts through the script host to each destination and checks what
 * comes out: text, RTF and HTML byte for byte against golden files kept with the data, and PDFs by
 * reading them back with the poppler tools pdfinfo, pdftotext and pdftoppm through QProcess. SetUp
 * gives every test a fresh reports folder holding a small blue image, whose path corre passes to
 * the script in its prelude as `imagen`. corre builds that prelude from a destination number and
 * extra statements, runs prueba.xjs and adds the host's last error to any failure. Checks that
 * need a poppler tool skip, or are passed over, when the tool gives no output.
 */
#include <QImage>
#include <QProcess>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/rtf.h"
#include "framework/graphics/dibimp.h"
#include "framework/script/informes/Cscrimp.h"
#include "framework/sys/programa.h"

namespace fs = std::filesystem;

// A reports folder of its own and the fixture's image, for one test.
class Informe : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep parallel runs and different tests out of each other's
        // folders.
        carpeta = fs::temp_directory_path() /
                  ("informes_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Emptied first so a folder left by an earlier run with the same pid and test name does
        // not leak old outputs into the comparisons.
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        pon_carpeta_informes(carpeta.string().c_str());
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        imagen = (carpeta / "imagen.png").string();
        // Saved before any test body runs, since the prelude names this file;
        // PlanAndPhotoDrawInTheirCellsInProportion saves another picture over it.
        img.save(QString::fromStdString(imagen));
    }
    void TearDown() override
    {
        // getenv is non-null even for an empty value, so setting the variable to anything keeps
        // the folder.
        if (!std::getenv("CUBREL_GUARDA_INFORMES")) // keep the output to look at it
            fs::remove_all(carpeta);
    }

    /// Runs the fixture to a destination with more prelude; the run's status.
    int corre(int destino, const std::string& salida, const std::string& mas = "",
              int32_t* paginas = nullptr)
    {
        // A fresh host per call, so runs in one test share nothing but the reports folder.
        Cscrimp host;
        host.archivo_salida = salida;
        // For destination 3 this reads "var destino=3; var imagen='<folder>/imagen.png';", then
        // `mas` is appended unchanged.
        std::string pre = "var destino=" + std::to_string(destino) + "; var imagen='" + imagen +
                          "';" + mas;
        std::string guion = std::string(DATOS_INFORMES) + "/prueba.xjs";
        // The fixture path goes in as the first and the last argument; the second, which other
        // tests fill with script text, is null.
        int r = host.ejecuta_informe(guion.c_str(), nullptr, pre.c_str(), paginas,
                                     guion.c_str());
        // The status is still returned, so the caller's ASSERT_EQ stops the test after the error
        // text is shown.
        if (r != 0)
            ADD_FAILURE() << ultimo_error;
        return r;
    }

    static std::string lee(const fs::path& p)
    {
        // Binary mode keeps the bytes as written for the exact comparison; a missing file reads as
        // an empty string.
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    static std::string orden(const QString& programa, const QStringList& args)
    {
        QProcess p;
        p.start(programa, args);
        // waitForFinished also returns false when the program cannot start, so a missing tool and
        // a run over 30 s both give an empty string.
        if (!p.waitForFinished(30000))
            return {};
        return p.readAllStandardOutput().toStdString();
    }

    fs::path carpeta;
    std::string imagen;
};

TEST_F(Informe, FileOutputsEqualTheGoldenFiles)
{
    struct Caso {
        int destino;
        const char* archivo;
    };
    // Destinations 3, 4 and 5 are expected to write text, RTF and HTML respectively.
    for (const Caso& c : {Caso{3, "prueba.txt"}, Caso{4, "prueba.rtf"}, Caso{5, "prueba.htm"}}) {
        SCOPED_TRACE(c.archivo);
        fs::path salida = carpeta / c.archivo;
        ASSERT_EQ(corre(c.destino, salida.string()), 0);
        std::string hecho = lee(salida);
        if (c.destino == 4) {
            Crtf_documento doc; // the system's own reader takes the document
            // Besides matching the golden bytes, the RTF must parse with status 0 into more than
            // ten paragraphs.
            EXPECT_EQ(lee_rtf(hecho.c_str(), static_cast<int>(hecho.size()), doc), 0);
            EXPECT_GT(doc.parrafos.size(), 10u);
        }
        fs::path dorado = fs::path(DATOS_INFORMES) / c.archivo;
        // With the variable set the golden file is rewritten from this output before being read,
        // so the comparison below holds by construction.
        if (std::getenv("CUBREL_REGENERA")) // set it to write the golden files again
            std::ofstream(dorado, std::ios::binary) << hecho;
        std::string esperado = lee(dorado);
        // Index of the first differing byte: "abc" against "abd" stops at 2 and the message shows
        // "c"; substr at the end of `hecho` just gives an empty string.
        size_t i = 0;
        while (i < hecho.size() && i < esperado.size() && hecho[i] == esperado[i])
            ++i;
        EXPECT_TRUE(hecho == esperado) << "first difference at byte " << i << ": "
                                       << hecho.substr(i, 80);
    }
}

TEST_F(Informe, RunnerWritesTheChosenDestination)
{
    std::string guion = std::string(DATOS_INFORMES) + "/lista.xjs";
    fs::path salida = carpeta / "lista.htm";
    // The free runner takes a destination by name; "html" must produce HTML that quotes the data
    // file name and has half-width cells.
    ASSERT_EQ(ejecuta_informe("obra.qub", guion.c_str(), "html", salida.string().c_str()), 0)
        << ultimo_error;
    std::string h = lee(salida);
    EXPECT_NE(h.find("obra.qub"), std::string::npos) << h;
    EXPECT_NE(h.find("<TD WIDTH=\"50%\">"), std::string::npos) << h;
    EXPECT_NE(ejecuta_informe("", guion.c_str(), "xls", salida.string().c_str()), 0);
    EXPECT_STREQ(ultimo_error, "Impresor: Destino desconocido (xls)");
    // A script file that does not exist only has to fail; its message is not checked.
    EXPECT_NE(ejecuta_informe("", "no-existe.xjs", "txt", salida.string().c_str()), 0);
}

TEST_F(Informe, PdfHasTheCountedPagesAndAFooterOnEach)
{
    fs::path salida = carpeta / "prueba.pdf";
    ASSERT_EQ(corre(2, salida.string()), 0);
    std::string info = orden("pdfinfo", {QString::fromStdString(salida.string())});
    if (info.empty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    int paginas = 0;
    size_t p = info.find("Pages:");
    ASSERT_NE(p, std::string::npos) << info;
    // 6 is the length of "Pages:"; atoi skips the blanks that pdfinfo puts before the number.
    paginas = std::atoi(info.c_str() + p + 6);
    EXPECT_GE(paginas, 3);
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    for (int i = 1; i <= paginas; ++i) {
        std::string texto = orden("pdftotext", {"-f", QString::number(i), "-l", QString::number(i),
                                                "-layout", QString::fromStdString(salida.string()),
                                                "-"});
        // Each page must carry "Pagina i de N", e.g. "Pagina 2 de 3" on the second of three pages.
        std::string pie = "Pagina " + std::to_string(i) + " de " + std::to_string(paginas);
        EXPECT_NE(texto.find(pie), std::string::npos) << "page " << i << ":\n" << texto;
        EXPECT_NE(texto.find("Informe de prueba"), std::string::npos) << "page " << i;
    }
    // The text longer than a page is cut between pages without losing or repeating a word.
    std::string todo = orden("pdftotext", {QString::fromStdString(salida.string()), "-"});
    size_t pos = 0;
    // The 2500 words must appear in order: each search starts at the previous word, so a word
    // placed earlier counts as missing.
    for (int n = 0; n < 2500; ++n) {
        std::string palabra = "palabra" + std::to_string(n) + " ";
        size_t p = todo.find(palabra, pos);
        if (p == std::string::npos) // the last word of a line ends with the line
            p = todo.find("palabra" + std::to_string(n) + "\n", pos);
        ASSERT_NE(p, std::string::npos) << "word " << n;
        // The trailing space keeps "palabra1 " from matching inside "palabra10 ".
        EXPECT_EQ(todo.find("palabra" + std::to_string(n) + " ", p + 1), std::string::npos)
            << "word " << n << " twice";
        pos = p;
    }
}

TEST_F(Informe, PendingPdfFileOfTheScriptNamesTheOutput)
{
    Cscrimp host;
    fs::path salida = carpeta / "elegido.pdf";
    std::string guion = "imparcpdf('" + salida.string() +
                        "'); var i = impresor('x'); i.campo('hola'); i.linea();";
    // Only the prelude sets the destination and archivo_salida is left empty, so the file can only
    // be named by the script's imparcpdf call.
    ASSERT_EQ(host.ejecuta_informe("x", guion.c_str(), "var destino=2;", nullptr, nullptr), 0)
        << ultimo_error;
    EXPECT_TRUE(fs::exists(salida));
    std::string texto = orden("pdftotext", {QString::fromStdString(salida.string()), "-"});
    // Without pdftotext only the file's existence is checked.
    if (!texto.empty()) {
        EXPECT_NE(texto.find("hola"), std::string::npos);
    }
}

TEST_F(Informe, FirstPageAndPageNumberOffset)
{
    fs::path todo = carpeta / "todo.pdf", parte = carpeta / "parte.pdf";
    int32_t total = 0, desde_tercera = 0;
    ASSERT_EQ(corre(2, todo.string(), "", &total), 0);
    // Same report again, with pagpri=3 and pagact=10 in the prelude; both runs must report the
    // same page count.
    ASSERT_EQ(corre(2, parte.string(), "var pagpri=3; var pagact=10;", &desde_tercera), 0);
    EXPECT_EQ(desde_tercera, total); // every page is laid out and counted
    std::string info = orden("pdfinfo", {QString::fromStdString(parte.string())});
    if (info.empty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    // e.g. three pages in total leave one page in the second file, whose first footer then starts
    // at 10.
    EXPECT_EQ(std::atoi(info.c_str() + info.find("Pages:") + 6), total - 2);
    std::string texto = orden("pdftotext", {"-f", "1", "-l", "1",
                                            QString::fromStdString(parte.string()), "-"});
    EXPECT_NE(texto.find("Pagina 10 de"), std::string::npos) << texto;
}

TEST_F(Informe, FileBackedPrinterGivesTheSamePagesAsThePdf)
{
    fs::path pdf = carpeta / "prueba.pdf", impreso = carpeta / "impreso.pdf";
    ASSERT_EQ(corre(2, pdf.string()), 0);
    // Destination 1 goes through the printer path into a file; its text, page count and rendered
    // pages must equal the direct PDF's.
    ASSERT_EQ(corre(1, impreso.string()), 0);
    std::string a = orden("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    if (a.empty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    std::string b = orden("pdftotext", {"-layout", QString::fromStdString(impreso.string()), "-"});
    EXPECT_EQ(a, b);
    std::string ia = orden("pdfinfo", {QString::fromStdString(pdf.string())});
    std::string ib = orden("pdfinfo", {QString::fromStdString(impreso.string())});
    auto paginas = [](const std::string& i) { return std::atoi(i.c_str() + i.find("Pages:") + 6); };
    EXPECT_EQ(paginas(ia), paginas(ib));
    // Each page rendered looks the same, pixel for pixel.
    for (int p = 1; p <= paginas(ia); ++p) {
        const QString n = QString::number(p);
        // With no output root pdftoppm writes the image to standard output; 40 dpi grey keeps the
        // byte comparison small.
        const std::string ra = orden("pdftoppm", {"-r", "40", "-gray", "-f", n, "-l", n,
                                                  QString::fromStdString(pdf.string())});
        const std::string rb = orden("pdftoppm", {"-r", "40", "-gray", "-f", n, "-l", n,
                                                  QString::fromStdString(impreso.string())});
        EXPECT_FALSE(ra.empty()) << "page " << p;
        EXPECT_TRUE(ra == rb) << "page " << p << " differs";
    }
}

TEST_F(Informe, ColumnsAndTheGutterAlternate)
{
    {
        // The inner scope ends cfg before the report runs, so the saved configuration, with a 1 cm
        // binding margin, is what impresor('columnas', ...) finds.
        Cdibimp cfg("columnas");
        cfg.margenes[4] = 1; // binding margin, cm
        ASSERT_EQ(cfg.graba_configuracion(nullptr), 0);
    }
    Cscrimp host;
    host.archivo_salida = (carpeta / "columnas.pdf").string();
    // marca writes one row and records column, x1 and x2; each i.pagina() moves on one column, so
    // a and b share the first page and c and d the second.
    const char* guion = "var i = impresor('columnas', 2, 5, 0); var r = [];"
                        "function marca(t) { i.campo(t); i.linea();"
                        "  r.push(i.col() + ':' + Math.round(i.x1()) + ':' + Math.round(i.x2())); }"
                        "marca('a'); i.pagina(); marca('b'); i.pagina(); marca('c');"
                        "i.pagina(); marca('d'); r.join(' ')";
    ASSERT_EQ(host.ejecuta_informe("columnas", guion, "var destino=2;", nullptr, nullptr), 0)
        << ultimo_error;
    // Page 1 (counter 0): the binding margin on the left; page 2 takes it off the right.
    // The page is 595 points (209.9 mm); each column is (209.9 - 10 - 20 - 5 - 10) / 2, 82.5 mm
    // in whole device units, 5 mm apart.
    EXPECT_STREQ(host.resultado.texto_temporal(), "1:30:112 2:117:200 1:20:102 2:107:190");
}

TEST_F(Informe, RichTextLongerThanAPageGoesOnNextPage)
{
    Cscrimp host;
    fs::path salida = carpeta / "rico.pdf";
    host.archivo_salida = salida.string();
    // Each C++ "\\\\" becomes "\\" in the script source, which the script reads as one backslash,
    // so the field is RTF text of 150 paragraphs with a bold word in each.
    const char* guion =
        "var i = impresor('rico'); var t = '{\\\\rtf1\\\\ansi{\\\\fonttbl{\\\\f0\\\\fswiss Arial;}}"
        "\\\\f0\\\\fs24 ';"
        "for (var n = 1; n <= 150; n++) t += 'Parrafo {\\\\b numero} ' + n + '\\\\par ';"
        "i.tabla('-1'); i.campo(t + '}'); i.linea(); i.campo('Detras'); i.linea();";
    int32_t paginas = 0;
    ASSERT_EQ(host.ejecuta_informe("rico", guion, "var destino=2;", &paginas, nullptr), 0)
        << ultimo_error;
    EXPECT_GE(paginas, 2);
    std::string texto = orden("pdftotext", {QString::fromStdString(salida.string()), "-"});
    if (texto.empty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Every paragraph once, in order, and the next row after the last one.
    size_t pos = 0;
    for (int n = 1; n <= 150; ++n) {
        // The newline stops "Parrafo numero 1" from matching paragraph 10; pos moves forward so
        // the paragraphs must come in order.
        size_t p = texto.find("Parrafo numero " + std::to_string(n) + "\n", pos);
        ASSERT_NE(p, std::string::npos) << "paragraph " << n;
        pos = p;
    }
    // "Detras", the row after the rich text, must come after the last paragraph.
    EXPECT_NE(texto.find("Detras", pos), std::string::npos);
}

TEST_F(Informe, PlanAndPhotoDrawInTheirCellsInProportion)
{
    // A photo of two colours, 60 x 45: red on the left, blue on the right.
    QImage foto(60, 45, QImage::Format_RGB32);
    // Blue ground with the left 30 of 60 columns red, so both colours are needed to find the
    // photo's full extent.
    foto.fill(Qt::blue);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 30; ++x)
            foto.setPixel(x, y, qRgb(255, 0, 0));
    foto.save(QString::fromStdString(imagen));
    fs::path pdf = carpeta / "plano.pdf";
    Cscrimp host;
    host.archivo_salida = pdf.string();
    const std::string guion = std::string(DATOS_INFORMES) + "/plano.xjs";
    const std::string pre = "var destino=2; var imagen='" + imagen + "';";
    ASSERT_EQ(host.ejecuta_informe(guion.c_str(), nullptr, pre.c_str(), nullptr, guion.c_str()), 0)
        << ultimo_error;
    const fs::path base = carpeta / "plano";
    // -singlefile writes "<base>.png" with no page suffix; the result is not checked, because a
    // null image below means the tool is missing.
    orden("pdftoppm", {"-r", "50", "-png", "-singlefile", QString::fromStdString(pdf.string()),
                       QString::fromStdString(base.string())});
    QImage pagina(QString::fromStdString(base.string() + ".png"));
    if (pagina.isNull())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    pagina = pagina.convertToFormat(QImage::Format_RGB32);
    // The box of the pixels of one colour in a column range.
    auto caja = [&](auto es, int x0, int x1) {
        QRect r;
        for (int y = 0; y < pagina.height(); ++y)
            for (int x = x0; x < x1; ++x)
                if (es(pagina.pixel(x, y)))
                    r |= QRect(x, y, 1, 1);
        return r;
    };
    // The plan is looked for in the left half of the page and the photo in the right.
    const int mitad = pagina.width() / 2;
    auto rojo = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    auto azul = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; };
    // The photo fills the right cell's width at its own proportion (60 x 45).
    QRect f = caja(rojo, mitad, pagina.width()) | caja(azul, mitad, pagina.width());
    ASSERT_FALSE(f.isEmpty());
    // The photo is 60 x 45, so its box should be 45/60 = 0.75 as high as wide.
    EXPECT_NEAR(double(f.height()) / f.width(), 0.75, 0.05) << f.width() << "x" << f.height();
    // The plan in the left cell: twice as wide as high, a red table inside.
    auto gris = [](QRgb p) {
        // Neutral greys strictly between 130 and 235, which leaves out white paper and black
        // lines.
        return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 130 && qRed(p) < 235;
    };
    QRect salas = caja(gris, 0, mitad); // the two rooms, grey from the colour series
    // Anything darker than near-white counts as drawn.
    QRect plano = caja([](QRgb p) { return qGray(p) < 250; }, 0, mitad);
    ASSERT_FALSE(plano.isEmpty());
    QRect mesa = caja(rojo, 0, mitad);
    ASSERT_FALSE(mesa.isEmpty());
    EXPECT_TRUE(plano.contains(mesa));
    EXPECT_GT(plano.width(), f.width() / 2);
    ASSERT_FALSE(salas.isEmpty());
    EXPECT_NEAR(double(salas.width()) / salas.height(), 2.0, 0.1);
    EXPECT_TRUE(salas.contains(mesa));
    // The page as a person saw it, kept as the reference (CUBREL_REGENERA=1 writes it again).
    const QString referencia = QString::fromStdString(std::string(DATOS_INFORMES) + "/plano.png");
    if (std::getenv("CUBREL_REGENERA"))
        pagina.save(referencia);
    QImage ref = QImage(referencia).convertToFormat(QImage::Format_RGB32);
    // Sizes must match before the loop, which reads both images at the same coordinates.
    ASSERT_EQ(ref.size(), pagina.size());
    int64_t diferencia = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x)
            diferencia += std::abs(qGray(ref.pixel(x, y)) - qGray(pagina.pixel(x, y)));
    // Mean absolute grey difference per pixel under 2 of 255 levels, allowing small rendering
    // noise.
    EXPECT_LT(double(diferencia) / (ref.width() * ref.height()), 2.0); // mean grey difference
}
