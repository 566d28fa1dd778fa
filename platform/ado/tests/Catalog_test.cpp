/*
 * Tests that Catalog creates and compacts database files, each test in a fresh temporary folder of
 * its own. Creation is checked against an existing file, a connection text with no file source and
 * a missing folder. Compaction is checked to refuse an existing target, to give a smaller file and
 * to keep the surviving rows in both files.
 */
#include "platform/ado/Catalog.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

using namespace ado;

namespace
{

class Catalogo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is named after the test so tests never share files. It is emptied before use
        // and removed afterwards.
        m_dir = std::filesystem::temp_directory_path() /
                ("cubrel_catalogo_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string texto(const char* archivo) const
    {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (m_dir / archivo).string();
    }

    std::filesystem::path m_dir;
};

TEST_F(Catalogo, CreatesAnEmptyDatabaseOnce)
{
    Catalog cat;
    ASSERT_EQ(cat.Create(texto("nueva.qub")), 0);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "nueva.qub"));
    // A second Create on the same file is refused with ERR_EXISTE and leaves an entry in Errors.
    EXPECT_EQ(cat.Create(texto("nueva.qub")), ERR_EXISTE);
    ASSERT_FALSE(cat.Errors().empty());
    // A text without a file source gives ERR_NO_DISPONIBLE, while a missing folder gives
    // ERR_CONEXION.
    EXPECT_EQ(cat.Create("DSN=servidor"), ERR_NO_DISPONIBLE);
    EXPECT_EQ(cat.Create("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                         (m_dir / "no/hay/carpeta.qub").string()),
              ERR_CONEXION);
    Connection con;
    ASSERT_EQ(con.Open(texto("nueva.qub")), 0);
    Recordset rs(con);
    ASSERT_EQ(con.OpenSchema(Schema::SchemaTables, {}, rs), 0);
    EXPECT_EQ(rs.RecordCount(), 0);
}

TEST_F(Catalogo, CompactsIntoANewFile)
{
    Catalog cat;
    ASSERT_EQ(cat.Create(texto("obra.qub")), 0);
    {
        Connection con;
        ASSERT_EQ(con.Open(texto("obra.qub")), 0);
        ASSERT_EQ(con.Execute("CREATE TABLE con (ide INTEGER PRIMARY KEY, tex TEXT)"), 0);
        ASSERT_EQ(con.BeginTrans(), 0);
        // 200 rows of 1000-byte texts put about 200000 bytes in the file. Deleting all but 10
        // leaves that space free for compaction to drop, which the 100000-byte bound below checks.
        for (int i = 1; i <= 200; ++i)
            ASSERT_EQ(con.Execute("INSERT INTO con VALUES (?, ?)",
                                  std::vector{Valor(i), Valor::texto(std::string(1000, 'x'))}),
                      0);
        ASSERT_EQ(con.CommitTrans(), 0);
        ASSERT_EQ(con.Execute("DELETE FROM con WHERE ide > 10"), 0);
    }
    ASSERT_EQ(cat.Compact(texto("obra.qub"), texto("compacta.qub")), 0);
    EXPECT_EQ(cat.Compact(texto("obra.qub"), texto("compacta.qub")), ERR_EXISTE);
    EXPECT_LT(std::filesystem::file_size(m_dir / "compacta.qub"), 100000u);
    // Both the source and the compacted copy must hold exactly the 10 rows the delete left.
    for (const char* f : {"obra.qub", "compacta.qub"}) {
        SCOPED_TRACE(f);
        Connection con;
        ASSERT_EQ(con.Open(texto(f)), 0);
        Recordset rs(con);
        ASSERT_EQ(rs.Open("SELECT count(*) FROM con"), 0);
        Valor v;
        ASSERT_EQ(rs.Fields(0).Value(v), 0);
        EXPECT_EQ(v.entero(), 10);
    }
}

} // namespace
