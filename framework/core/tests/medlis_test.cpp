/*
 * Tests the record lists Cmedcat and Cmedcab, whose files live under entorno_nucleo.carpeta_base.
 * The fixture points that folder at a fresh temporary directory for each test. Cmedcat reads its
 * file when constructed and, if modificado is set, writes it back on destruction, sorted and
 * without records whose text is empty. A list that was not modified leaves no file, and Cmedcab
 * loads only through lee().
 */
#include "framework/core/medlis.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/core/entorno.h"

namespace
{

namespace fs = std::filesystem;

std::string contenido_medlis(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Builds one TAM_MEDCAT-byte record with the text at the start and zero fill; setting byte 20
// proves the whole record is written back, not just its text.
std::string registro_medcat(const char* texto)
{
    std::string r(TAM_MEDCAT, '\0');
    r.replace(0, std::strlen(texto), texto);
    r[20] = 'z'; // bytes after the text belong to the record too
    return r;
}

class Medlis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name and process id keep concurrent runs from sharing a folder.
        m_dir = fs::temp_directory_path() /
                ("medlis_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        entorno_nucleo.carpeta_base = m_dir.string();
    }
    void TearDown() override
    {
        // Restores the global environment so later tests do not see the deleted folder.
        entorno_nucleo = Centorno_nucleo{};
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

TEST_F(Medlis, CatalogueSortedWithoutEmptyTexts)
{
    std::ofstream(m_dir / "medcat.dat", std::ios::binary)
        << registro_medcat("b") + registro_medcat("") + registro_medcat("a");
    {
        Cmedcat c;
        // The record with empty text is still loaded, and it is dropped only on writing.
        EXPECT_EQ(c.registros.numero(), 3);
        c.modificado = 1;
    }
    EXPECT_EQ(contenido_medlis(m_dir / "medcat.dat"), registro_medcat("a") + registro_medcat("b"));
}

TEST_F(Medlis, UnchangedListsAreNotWritten)
{
    {
        Cmedcat c;
        EXPECT_EQ(c.registros.numero(), 0);
    }
    // With no changes and no existing file, destruction creates nothing.
    EXPECT_FALSE(fs::exists(m_dir / "medcat.dat"));
    {
        Cmedcab c;
        ASSERT_EQ(c.lee(), 0);
        const std::string r(TAM_MEDCAB, 'h');
        ASSERT_EQ(c.registros.agrega(r.data()), 0);
        c.modificado = 1;
    }
    EXPECT_EQ(contenido_medlis(m_dir / "medcab.dat"), std::string(TAM_MEDCAB, 'h'));
    Cmedcab otra;
    ASSERT_EQ(otra.lee(), 0);
    EXPECT_EQ(otra.registros.numero(), 1);
}

} // namespace
