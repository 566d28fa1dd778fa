/*
 * Tests monta_base, which reads a list of folders (the output folder first, then the source
 * folders) and writes language bases and a log into the output folder. It also covers the text
 * helpers that normalize texts, strip comments and search outside quotes. Each MontaBase test
 * works on its own copy of the fixture sources in the temporary directory, and an interrupt
 * callback lets a test stop the build partway.
 */
#include "framework/core/basetra.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

namespace fs = std::filesystem;

// The test data folder, given by CTest.
std::string datos_prueba()
{
    // Empty when the variable is unset, which leaves the fixture paths relative.
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    return d ? d : "";
}

std::string contenido_base(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string normaliza_prueba(std::string s)
{
    s.push_back('\0');
    const char* r = normaliza_texto(s.data());
    // normaliza_texto returns null for an empty text, so "(null)" stands for that result in string
    // comparisons.
    return r ? std::string(r) : std::string("(null)");
}

int g_llamadas_base = 0;

bool interrumpe_en_el_segundo(const char*)
{
    // Asks monta_base to stop on its second callback.
    return ++g_llamadas_base == 2;
}

// A copy of the fixture sources and an output folder.
class MontaBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name and process id keep the folder unique, and removing it first stops a
        // failed earlier run from leaking in.
        m_dir = fs::temp_directory_path() /
                ("basetra_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "salida");
        fs::copy(fs::path(datos_prueba()) / "base" / "fuentes", m_dir / "fuentes");
        // The folder list uses CRLF line ends, with the output folder first.
        std::ofstream(m_dir / "carpetas.txt") << (m_dir / "salida").string() << "\r\n"
                                              << (m_dir / "fuentes").string() << "\r\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_F(MontaBase, BuildsTheGoldenBase)
{
    std::string camino = (m_dir / "carpetas.txt").string();
    ASSERT_EQ(monta_base(camino), 0) << ultimo_error;
    const fs::path base = m_dir / "salida" / a_utf8("español.len");
    // monta_base writes the path of the base it built back into camino.
    EXPECT_EQ(camino, de_utf8(base.string()));
    EXPECT_EQ(contenido_base(base), contenido_base(fs::path(datos_prueba()) / "base" / "esperada.len"));

    // The log names each file and marks texts met before.
    const std::string log = contenido_base(m_dir / "salida" / a_utf8("español.log"));
    EXPECT_NE(log.find("******** " + (m_dir / "fuentes" / "dos.h").string() +
                       "\r\n*1* Abre\r\n"
                       "*0* Cierra\r\n*1* Cierra\r\n"),
              std::string::npos);

    // The test language translates every text to itself between dollars, in key order.
    Clengua prueba;
    ASSERT_EQ(prueba.lee((m_dir / "salida" / "prueba.len").string().c_str()), 0);
    EXPECT_STREQ(prueba.traduce("Abre"), "$Abre$");
    EXPECT_STREQ(prueba.traduce("Men\xFA principal"), "$Men\xFA principal$");
    EXPECT_STREQ(prueba.traduce("uno"), "uno"); // file headings are not texts
    // Keys must be strictly ascending by compara_clave, so no key repeats.
    for (int i = 1; i < prueba.numero(); ++i)
        EXPECT_LT(compara_clave(prueba.entrada(i - 1).clave, prueba.entrada(i).clave), 0);
}

TEST_F(MontaBase, StopsWhenAskedAndOnErrors)
{
    std::string camino = (m_dir / "carpetas.txt").string();
    g_llamadas_base = 0;
    // An interrupt makes monta_base return 1, and no base is written.
    EXPECT_EQ(monta_base(camino, interrumpe_en_el_segundo), 1);
    EXPECT_FALSE(fs::exists(m_dir / "salida" / a_utf8("español.len")));

    // LF line ends are accepted too. A missing source folder makes the build return -1, again with
    // no base.
    std::ofstream(m_dir / "carpetas.txt", std::ios::trunc)
        << (m_dir / "salida").string() << "\n"
        << (m_dir / "no_existe").string() << "\n";
    EXPECT_EQ(monta_base(camino), -1);
    EXPECT_FALSE(fs::exists(m_dir / "salida" / a_utf8("español.len")));

    std::ofstream(m_dir / "vacia.txt") << "\r\n";
    std::string vacia = (m_dir / "vacia.txt").string();
    // A list holding only a blank line succeeds, while a missing list file fails.
    EXPECT_EQ(monta_base(vacia), 0);
    std::string falta = (m_dir / "falta.txt").string();
    EXPECT_EQ(monta_base(falta), -1);
}

TEST(Basetra, NormalizaTexto)
{
    // Blanks are trimmed around lines, and a literal backslash-n becomes a line feed; CR, LF and
    // tabs between lines collapse into a single line feed.
    EXPECT_EQ(normaliza_prueba("  Hola \\n  mundo  "), "Hola\nmundo");
    EXPECT_EQ(normaliza_prueba("a\r\n\tb"), "a\nb");
    EXPECT_EQ(normaliza_prueba("   "), "");
    EXPECT_EQ(normaliza_prueba(""), "(null)");
    EXPECT_EQ(normaliza_texto(nullptr), nullptr);
}

TEST(Basetra, CommentsOutsideQuotes)
{
    struct Caso {
        const char* id;
        const char* texto;
        const char* esperado;
    };
    const Caso casos[] = {
        {"block", "a/* x */b", "ab"},
        {"line keeps its line feed", "a// x\nb", "a\nb"},
        {"block inside a string", "s = \"/* no */\";", "s = \"/* no */\";"},
        {"escaped quote", "s = \"\\\" // no\"; // si\n", "s = \"\\\" // no\"; \n"},
        {"quote as a character", "c = '\"'; // x\n", "c = '\"'; \n"},
        {"last line without line feed stays", "a // x", "a // x"},
        {"unclosed block stays", "a /* x", "a /* x"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Clis l = Clis::Clis_texto(c.texto);
        EXPECT_EQ(quita_comentarios(l), 0);
        EXPECT_STREQ(l.texto(), c.esperado);
    }
    EXPECT_STREQ(busca_fuera_de_comillas("\"a)\")", ")"), ")\")"); // a first quote does not count
    // After a quote that is not the first character, the quoted part is skipped and the closing
    // parenthesis outside it is found.
    EXPECT_STREQ(busca_fuera_de_comillas("(\"a)\")", ")"), ")");
    EXPECT_EQ(busca_fuera_de_comillas("", "x"), nullptr);
    // salta_identificador returns the first character after the letters, digits and underscores.
    EXPECT_STREQ(salta_identificador("abc_12 x"), " x");
}

} // namespace
