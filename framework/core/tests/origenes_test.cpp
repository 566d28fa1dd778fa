/*
 * Tests Ctextos, a list of data origins in which each entry is a "name|path|third|fourth" text
 * whose file must exist. Settings live in g_ajustes_origenes through three functions the fixture
 * sets on entorno_nucleo, and g_grabados_origenes counts saves. The fixture also creates a
 * temporary data folder holding obras/obra.xls and makes it the data folder, so stored paths come
 * out relative to it. TearDown resets entorno_nucleo and deletes the folder.
 */
#include "framework/core/origenes.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/core/entorno.h"
#include "framework/core/mem.h"

namespace
{

namespace fs = std::filesystem;

std::map<std::string, std::string> g_ajustes_origenes;
int g_grabados_origenes = 0;

const char* lee_ajuste_origenes(const char* seccion, const char* clave)
{
    // Section and key are joined with '_', so section origenData and key data0 give
    // origenData_data0, the key checked below. An unknown key reads as empty.
    const auto it = g_ajustes_origenes.find(std::string(seccion) + "_" + clave);
    return it == g_ajustes_origenes.end() ? "" : it->second.c_str();
}

int pon_ajuste_origenes(const char* seccion, const char* clave, const char* valor)
{
    g_ajustes_origenes[std::string(seccion) + "_" + clave] = valor;
    return 0;
}

int graba_ajustes_origenes()
{
    // Counting saves lets a test check that closing saves exactly once.
    ++g_grabados_origenes;
    return 0;
}

// A data folder with one file, and settings kept in a map.
class Origenes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name and process id in the folder name keep runs in parallel from sharing a
        // folder.
        m_dir = fs::temp_directory_path() /
                ("origenes_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(getpid()));
        fs::create_directories(m_dir / "obras");
        std::ofstream(m_dir / "obras" / "obra.xls") << "x";
        g_ajustes_origenes.clear();
        g_grabados_origenes = 0;
        entorno_nucleo.lee_ajuste = lee_ajuste_origenes;
        entorno_nucleo.pon_ajuste = pon_ajuste_origenes;
        entorno_nucleo.graba_ajustes = graba_ajustes_origenes;
        entorno_nucleo.carpeta_datos = m_dir.string();
    }
    void TearDown() override
    {
        // Default-constructing entorno_nucleo drops the hooks into this file's map before the next
        // test.
        entorno_nucleo = Centorno_nucleo{};
        fs::remove_all(m_dir);
    }
    std::string obra() const { return (m_dir / "obras" / "obra.xls").string(); }

    fs::path m_dir;
};

TEST_F(Origenes, AddsExistingFilesOnly)
{
    Ctextos t;
    // With an empty name the entry is named after the file, an empty fourth field reads ".", and
    // the path is stored relative to the data folder.
    ASSERT_EQ(t.pon(("|" + obra() + "||").c_str()), 0);
    ASSERT_EQ(t.numero(), 1);
    EXPECT_STREQ(t.texto2(0), "obra");
    EXPECT_STREQ(t.texto4(0), ".");
    EXPECT_STREQ(t.camino(0), "obras/obra.xls");
    // A missing file or an empty path is refused with -1 and leaves the list as it was; an index
    // past the end reads as empty.
    EXPECT_EQ(t.pon(("x|" + (m_dir / "falta.xls").string() + "||").c_str()), -1);
    EXPECT_EQ(t.pon("x|||"), -1);
    EXPECT_EQ(t.numero(), 1);
    EXPECT_STREQ(t.texto2(5), "");
}

TEST_F(Origenes, ReplacesOnlyTheSamePath)
{
    Ctextos t;
    ASSERT_EQ(t.pon(("A|" + obra() + "|t|c").c_str()), 0);
    // Giving index 0 replaces that entry only because this relative path names the same file; a
    // different file at index 0 is refused with -1.
    ASSERT_EQ(t.pon("B|obras/obra.xls|u|", 0), 0); // relative to the data folder
    EXPECT_STREQ(t.texto2(0), "B");
    EXPECT_STREQ(t.texto3(0), "u");
    EXPECT_STREQ(t.texto4(0), ".");
    std::ofstream(m_dir / "otra.xls") << "y";
    EXPECT_EQ(t.pon(("C|" + (m_dir / "otra.xls").string() + "||").c_str(), 0), -1);
    EXPECT_STREQ(t.texto2(0), "B");
    EXPECT_EQ(t.busca(obra().c_str()), 0);
    EXPECT_EQ(t.busca("obras/obra.xls"), 0);
    EXPECT_EQ(t.busca("otra.xls"), -1);
}

TEST_F(Origenes, SettingsRoundTrip)
{
    Ctextos t;
    ASSERT_EQ(t.pon(("Obra|" + obra() + "|tres|cuatro").c_str()), 0);
    // Closing writes each entry as data0, data1 and so on with the path made relative, saves once
    // and empties the list.
    t.cierra();
    EXPECT_EQ(t.numero(), 0);
    EXPECT_EQ(g_ajustes_origenes["origenData_data0"], "Obra|obras/obra.xls|tres|cuatro");
    EXPECT_EQ(g_grabados_origenes, 1);

    g_ajustes_origenes["origenData_data1"] = "Ida|ya/no/esta.xls||";
    Ctextos u;
    // lee(2) fails because no key data2 exists.
    EXPECT_EQ(u.lee(0), 0);
    EXPECT_EQ(u.lee(1), 0); // a file that is gone is left out quietly
    EXPECT_EQ(u.lee(2), -1);
    ASSERT_EQ(u.numero(), 1);
    EXPECT_STREQ(u.texto2(0), "Obra");
    EXPECT_STREQ(u.texto4(0), "cuatro");
}

int graba_ajustes_falla_origenes()
{
    return error_mensaje("%s", "Disco lleno");
}

TEST_F(Origenes, FailedSettingsSaveIsReported)
{
    Ctextos t;
    ASSERT_EQ(t.pon(("Obra|" + obra() + "||").c_str()), 0);
    entorno_nucleo.graba_ajustes = graba_ajustes_falla_origenes;
    EXPECT_NE(t.graba(0), 0);
    EXPECT_STREQ(ultimo_error, "Disco lleno");
    // A failing save makes graba return nonzero and keeps the store's message as the last error;
    // with no pon_ajuste hook, graba fails as well.
    entorno_nucleo.pon_ajuste = nullptr; // no store at all
    EXPECT_NE(t.graba(0), 0);
}

} // namespace
