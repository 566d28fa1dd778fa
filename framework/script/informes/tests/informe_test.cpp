#include <QImage>
#include <QProcess>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/script/informes/Cscrimp.h"
#include "framework/sys/programa.h"

namespace fs = std::filesystem;

// A reports folder of its own and the fixture's image, for one test.
class Informe : public testing::Test
{
protected:
    void SetUp() override
    {
        carpeta = fs::temp_directory_path() /
                  ("informes_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        pon_carpeta_informes(carpeta.string().c_str());
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        imagen = (carpeta / "imagen.png").string();
        img.save(QString::fromStdString(imagen));
    }
    void TearDown() override
    {
        if (!std::getenv("CUBREL_GUARDA_INFORMES")) // keep the output to look at it
            fs::remove_all(carpeta);
    }

    /// Runs the fixture to a destination with more prelude; the run's status.
    int corre(int destino, const std::string& salida, const std::string& mas = "",
              int32_t* paginas = nullptr)
    {
        Cscrimp host;
        host.archivo_salida = salida;
        std::string pre = "var destino=" + std::to_string(destino) + "; var imagen='" + imagen +
                          "';" + mas;
        std::string guion = std::string(DATOS_INFORMES) + "/prueba.xjs";
        int r = host.ejecuta_informe(guion.c_str(), nullptr, pre.c_str(), paginas,
                                     guion.c_str());
        if (r != 0)
            ADD_FAILURE() << ultimo_error;
        return r;
    }

    static std::string lee(const fs::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    static std::string orden(const QString& programa, const QStringList& args)
    {
        QProcess p;
        p.start(programa, args);
        if (!p.waitForFinished(30000))
            return {};
        return p.readAllStandardOutput().toStdString();
    }

    fs::path carpeta;
    std::string imagen;
};

TEST_F(Informe, TextOutputEqualsTheGoldenFile)
{
    fs::path salida = carpeta / "prueba.txt";
    ASSERT_EQ(corre(3, salida.string()), 0);
    std::string hecho = lee(salida);
    std::string esperado = lee(fs::path(DATOS_INFORMES) / "prueba.txt");
    if (std::getenv("CUBREL_REGENERA"))
        std::ofstream(fs::path(DATOS_INFORMES) / "prueba.txt", std::ios::binary) << hecho;
    EXPECT_EQ(hecho, esperado);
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
    paginas = std::atoi(info.c_str() + p + 6);
    EXPECT_GE(paginas, 3);
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    for (int i = 1; i <= paginas; ++i) {
        std::string texto = orden("pdftotext", {"-f", QString::number(i), "-l", QString::number(i),
                                                "-layout", QString::fromStdString(salida.string()),
                                                "-"});
        std::string pie = "Pagina " + std::to_string(i) + " de " + std::to_string(paginas);
        EXPECT_NE(texto.find(pie), std::string::npos) << "page " << i << ":\n" << texto;
        EXPECT_NE(texto.find("Informe de prueba"), std::string::npos) << "page " << i;
    }
}

TEST_F(Informe, FirstPageAndPageNumberOffset)
{
    fs::path todo = carpeta / "todo.pdf", parte = carpeta / "parte.pdf";
    int32_t total = 0, desde_tercera = 0;
    ASSERT_EQ(corre(2, todo.string(), "", &total), 0);
    ASSERT_EQ(corre(2, parte.string(), "var pagpri=3; var pagact=10;", &desde_tercera), 0);
    EXPECT_EQ(desde_tercera, total); // every page is laid out and counted
    std::string info = orden("pdfinfo", {QString::fromStdString(parte.string())});
    if (info.empty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EXPECT_EQ(std::atoi(info.c_str() + info.find("Pages:") + 6), total - 2);
    std::string texto = orden("pdftotext", {"-f", "1", "-l", "1",
                                            QString::fromStdString(parte.string()), "-"});
    EXPECT_NE(texto.find("Pagina 10 de"), std::string::npos) << texto;
}
