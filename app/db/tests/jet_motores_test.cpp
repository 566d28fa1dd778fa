/*
 * Runs Jet statements rewritten by traduce_jet on each engine of the fixture and checks that the
 * results are those Jet would give. SetUp creates con and rcc with raw DDL and then fills them
 * through rewritten inserts, so each expected count below follows from those five rows. The update
 * and delete at the end also depend on running in that order.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/db/dialsql.h"
#include "app/db/intern/jet.h"
#include "motores_bd.h"
#include "platform/ado/Connection.h"

namespace
{

// The field class given to the dialect to obtain its date column type.
constexpr int CLASE_FECHA = 8;

// The rewritten statements run on each engine and give Jet's results.
class Dialecto : public PruebaBd
{
protected:
    void SetUp() override
    {
        PruebaBd::SetUp();
        // The base SetUp may have skipped, when no PostgreSQL server is named, or failed an
        // assertion. Creating tables then would run without an open connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        crudo("CREATE TABLE con (ide INTEGER PRIMARY KEY, cod VARCHAR(20), tip INTEGER, fec " +
              Cdialecto(m_bd.dialecto()).tipo_columna(CLASE_FECHA, 0) + ", amb VARCHAR(10))");
        crudo("CREATE TABLE rcc (ide INTEGER PRIMARY KEY, des INTEGER, num VARCHAR(20))");
        jet("insert into con values (1, 'E01.01', 1, #2024/1/31 18:30:00#, null)");
        jet("insert into con values (2, 'e01.02', 1, #2024/2/1#, 'a1v')");
        jet("insert into con values (3, 'X99', 2, #1999/12/25#, null)");
        jet("insert into rcc values (1, 3, 'N3')");
        jet("insert into rcc values (2, 1, '')");
    }

    std::string traduce(const std::string& jet)
    {
        std::string s, motivo;
        // On refusal the reason is shown and an empty string is returned, so the statement that
        // uses it fails as well.
        EXPECT_EQ(traduce_jet(jet, Cdialecto(m_bd.dialecto()), s, motivo), 0) << motivo;
        return s;
    }
    // Runs a statement as it stands, past the layer's own rewriting.
    void crudo(const std::string& sql)
    {
        ASSERT_EQ(m_bd.conexion()->Execute(sql), 0) << sql << "\n" << error();
    }
    std::string error() const
    {
        const auto& e = m_bd.conexion()->Errors();
        return e.empty() ? std::string() : e.front().Description;
    }
    void jet(const std::string& sql) { crudo(traduce(sql)); }
    // Rewrites the statement, then reads the first column of the first row. -1 stands for no row
    // or a failed query.
    int64_t cuenta(const std::string& sql) { return entero(traduce(sql)); }
};
MOTORES_BD(Dialecto);

TEST_P(Dialecto, RewrittenStatementsRun)
{
    struct Consulta {
        const char* jet;
        int64_t esperado;
    };
    // Expected values traced from SetUp's rows. The subquery's top des in ascending order is 1
    // (rcc holds 3 and 1), which matches one con row. mid('E01.01', 2, 3) is "01.", and with "ab"
    // appended its length is 5. Only row 1 lies strictly between 31 January and 1 February.
    const Consulta consultas[] = {
        {"select count(*) from con where cod like 'e01.*'", 2}, // letter case ignored
        {"select count(*) from con where cod like 'E##.##'", 2},
        {"select count(*) from con where cod not like '[a-f]*'", 1},
        {"select count(*) from con where amb=null", 2},
        {"select count(*) from con where amb<>null", 1},
        {"select top 1 ide from con where tip=1 order by ide desc", 2},
        {"select count(*) from con where ide in (select top 1 des from rcc order by des)", 1},
        {"select count(*) from con where fec > #1/31/2024# and fec < #2024/2/1#", 1},
        {"select count(*) from con where fec = #1999/12/25#", 1},
        {"select len(mid(cod, 2, 3) & 'ab') from con where ide = 1", 5},
        {"select count(*) from (select distinctrow tip from con) t", 2},
        {"select iif(tip = 2, 10, 20) + nz(ide * null, 0) from con where ide = 3", 10},
    };
    for (const Consulta& c : consultas) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(cuenta(c.jet), c.esperado) << traduce(c.jet) << "\n" << error();
    }
    // Only rcc row 1 has a non-empty num, so only con row 3 gets cod "N3".
    jet("update con,rcc set con.cod=rcc.num where con.ide=rcc.des and len(rcc.num)>0");
    EXPECT_EQ(cuenta("select count(*) from con where cod = \"N3\""), 1);
    // After this update amb is null on all three rows. The delete then removes rows 1 and 2, the
    // tip 1 rows.
    jet("update con set amb=null where amb<>null");
    EXPECT_EQ(cuenta("select count(*) from con where amb=null"), 3);
    jet("delete * from con where tip=1");
    EXPECT_EQ(cuenta("select count(*) from con"), 1);
}

} // namespace
