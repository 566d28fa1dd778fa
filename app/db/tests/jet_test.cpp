/*
 * Checks traduce_jet's rewriting of Jet SQL into the SQLite and PostgreSQL dialects against fixed
 * texts, the statements it refuses, and how Cdialecto::patron_like converts Jet LIKE patterns.
 * Each case pairs one Jet statement with the exact expected text for each dialect, so any change
 * in the spacing or letter case of a rewrite breaks it.
 */
#include "app/db/intern/jet.h"

#include <cstring>

#include <gtest/gtest.h>

#include "app/db/dialsql.h"
#include "framework/core/mem.h"

namespace
{

const Cdialecto SQLITE(DIALECTO_SQLITE);
const Cdialecto POSTGRESQL(DIALECTO_POSTGRESQL);

struct Caso {
    // Groups the cases by kind of rewrite and names the failing one in the trace.
    const char* id;
    const char* jet;
    // SQLite keeps LIKE patterns, nz and iif as written. Dates become day counts with the time as
    // a fraction of a day (18:30 is 0.770833… of a day). left and right become lower-case quoted
    // names, and & becomes ||.
    const char* sqlite;
    // Dates become TIMESTAMP literals: #12/25/99# is read month first, with 99 as 1999 and 1:05 PM
    // as 13:05. Patterns using only * and ? become ILIKE with % and _ and ESCAPE ''. Those with #
    // or brackets become case-insensitive regex matches (!~* for NOT LIKE). nz with one argument
    // gets '' as its default, iif becomes nested CASE, and [name] becomes "name".
    const char* postgresql;
};

// TOP n turns into LIMIT n at the end of its own select, inside the closing parenthesis of a
// subquery and before a final semicolon. =null and <>null become IS null and IS NOT null. DELETE *
// and DELETE t.* lose the star. A multi-table UPDATE keeps the first table, moves the others to
// FROM and drops the table prefix from its set targets.
const Caso CASOS[] = {
    {"1.1", "delete * from rcc where des=3", "delete from rcc where des=3",
     "delete from rcc where des=3"},
    {"1.2", "DELETE con.* FROM con", "DELETE FROM con", "DELETE FROM con"},
    {"2.1", "select top 1 cod from con where tip=2 order by ide desc",
     "select cod from con where tip=2 order by ide desc LIMIT 1",
     "select cod from con where tip=2 order by ide desc LIMIT 1"},
    {"2.2", "select ide from con where ide in (select top 1 com from rcc order by 1) and tip=1",
     "select ide from con where ide in (select com from rcc order by 1 LIMIT 1) and tip=1",
     "select ide from con where ide in (select com from rcc order by 1 LIMIT 1) and tip=1"},
    {"2.3", "select distinct top 5 tip from con;", "select distinct tip from con LIMIT 5;",
     "select distinct tip from con LIMIT 5;"},
    {"3.1", "select distinctrow rec from equ order by rec",
     "select DISTINCT rec from equ order by rec", "select DISTINCT rec from equ order by rec"},
    {"4.1", "select ide from gra where med=null order by cod",
     "select ide from gra where med IS null order by cod",
     "select ide from gra where med IS null order by cod"},
    {"4.2", "select count(*) from rcc where ide in (1,2) and med<>null",
     "select count(*) from rcc where ide in (1,2) and med IS NOT null",
     "select count(*) from rcc where ide in (1,2) and med IS NOT null"},
    {"4.3", "update fascon set pre=0,amb=null where con in (select ide from car where x = null)",
     "update fascon set pre=0,amb=null where con in (select ide from car where x IS null)",
     "update fascon set pre=0,amb=null where con in (select ide from car where x IS null)"},
    {"4.4", "update con set [tex]=0 where [tex]=null", "update con set [tex]=0 where [tex] IS null",
     "update con set \"tex\"=0 where \"tex\" IS null"},
    {"5.1", "update con,rcc set con.cod=rcc.num where con.ide=rcc.des and len(rcc.num)>0",
     "update con set cod=rcc.num FROM rcc where con.ide=rcc.des and len(rcc.num)>0",
     "update con set cod=rcc.num FROM rcc where con.ide=rcc.des and LENGTH(rcc.num)>0"},
    {"5.2", "UPDATE con AS c, rcc r SET c.cod = r.num, c.tip = 1",
     "UPDATE con AS c SET cod = r.num, tip = 1 FROM rcc r",
     "UPDATE con AS c SET cod = r.num, tip = 1 FROM rcc r"},
    {"6.1", "select * from fec where d >= #2024/1/31 18:30:00#",
     "select * from fec where d >= 45322.770833333336",
     "select * from fec where d >= TIMESTAMP '2024-01-31 18:30:00'"},
    {"6.2", "select #12/25/99#, #1/2/03 1:05 PM#", "select 36519, 37623.54513888889",
     "select TIMESTAMP '1999-12-25 00:00:00', TIMESTAMP '2003-01-02 13:05:00'"},
    {"7.1", "select cod from con where cod like 'E*.0?'",
     "select cod from con where cod like 'E*.0?'",
     "select cod from con where cod ILIKE 'E%.0_' ESCAPE ''"},
    {"7.2", "select cod from gra where cod not like '####.a*'",
     "select cod from gra where cod not like '####.a*'",
     "select cod from gra where cod !~* '^[0-9][0-9][0-9][0-9]\\.a.*$'"},
    {"7.3", "select 1 from t where x like '[!a-c]*' or y like ?",
     "select 1 from t where x like '[!a-c]*' or y like ?",
     "select 1 from t where x ~* '^[^a-c].*$' or y ILIKE ? ESCAPE ''"},
    {"8.1", "select mid(cod,1,2), len(res), memo_a_texto(tex, 50), ucase(cod) from con",
     "select mid(cod,1,2), len(res), memo_a_texto(tex, 50), ucase(cod) from con",
     "select SUBSTR(cod,1,2), LENGTH(res), LEFT(tex, 50), UPPER(cod) from con"},
    {"8.2", "select left(cod, 2), Right(cod,1) from con",
     "select \"left\"(cod, 2), \"right\"(cod,1) from con",
     "select left(cod, 2), Right(cod,1) from con"},
    {"8.3", "select nz(pre), nz(pre, 1), iif(tip = 1, 'a', iif(tip = 2, 'b', 'c')) from con",
     "select nz(pre), nz(pre, 1), iif(tip = 1, 'a', iif(tip = 2, 'b', 'c')) from con",
     "select COALESCE(pre, ''), COALESCE(pre, 1), (CASE WHEN tip = 1 THEN 'a' ELSE (CASE WHEN tip "
     "= 2 THEN 'b' ELSE "
     "'c' END) END) from con"},
    {"8.4", "select cod & ' ' & res from con", "select cod || ' ' || res from con",
     "select cod || ' ' || res from con"},
    // Quoted text is never rewritten; Jet's "texts" become 'texts'.
    {"9.1", "update tex set tex='delete * from mid(x) where a=null #1/1/1#' where cod = \"it's\"",
     "update tex set tex='delete * from mid(x) where a=null #1/1/1#' where cod = 'it''s'",
     "update tex set tex='delete * from mid(x) where a=null #1/1/1#' where cod = 'it''s'"},
    {"9.2", "select [mid](x) -- top 1 =null\nfrom t", "select [mid](x) -- top 1 =null\nfrom t",
     "select \"mid\"(x) -- top 1 =null\nfrom t"},
};

TEST(TraduceJet, RewritesByWords)
{
    // Both dialects are rewritten from the same Jet text, and s and motivo are reused between the
    // calls.
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        std::string s, motivo;
        ASSERT_EQ(traduce_jet(c.jet, SQLITE, s, motivo), 0) << motivo;
        EXPECT_EQ(s, c.sqlite);
        ASSERT_EQ(traduce_jet(c.jet, POSTGRESQL, s, motivo), 0) << motivo;
        EXPECT_EQ(s, c.postgresql);
    }
}

TEST(TraduceJet, RefusesWhatItCannotRewrite)
{
    // Unclosed quotes or brackets, an impossible or unreadable date, TOP with PERCENT or without a
    // number, an UPDATE that sets a column of a table other than the first, and iif with two
    // arguments.
    const char* malas[] = {
        "select * from t where c = 'abierta",
        "select [a from t",
        "select * from t where f = #2024/2/30#",
        "select * from t where f = #mañana#",
        "select top 10 percent * from t",
        "select top x * from t",
        "update a, b set b.x = 1",
        "select iif(a, b) from t",
    };
    for (const char* m : malas) {
        SCOPED_TRACE(m);
        // A refusal must return -1, give a reason and leave the output exactly as it was.
        std::string s = "sin tocar", motivo;
        EXPECT_EQ(traduce_jet(m, POSTGRESQL, s, motivo), -1);
        EXPECT_FALSE(motivo.empty());
        EXPECT_EQ(s, "sin tocar");
    }
}

// On PostgreSQL, a pattern that would need a regex (here one with #) cannot be used as a LIKE
// parameter. The call returns -1, quotes the pattern in ultimo_error and leaves the output as it
// was. SQLite passes the same pattern through unchanged.
TEST(PatronLike, ParametersOnPostgresql)
{
    std::string s;
    ASSERT_EQ(POSTGRESQL.patron_like("E0*.0?", s), 0);
    EXPECT_EQ(s, "E0%.0_");
    EXPECT_EQ(POSTGRESQL.patron_like("##*", s), -1);
    EXPECT_NE(std::strstr(ultimo_error, "##*"), nullptr);
    EXPECT_EQ(s, "E0%.0_"); // untouched on error
    ASSERT_EQ(SQLITE.patron_like("##*", s), 0);
    EXPECT_EQ(s, "##*");
}

} // namespace
