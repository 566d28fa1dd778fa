/*
 * Tests the SQL text built for each dialect: column types and defaults, CREATE TABLE, ALTER TABLE,
 * CREATE INDEX, the ordered plan of index statements, DROP INDEX, emptying a table, and
 * traduce_sql rewriting. Most tests are tables of cases; per-dialect expectations sit in arrays
 * ordered like DIALECTOS. SCOPED_TRACE labels each failure with its case or dialect name.
 */
#include "app/db/dialsql.h"

#include <string>

#include <gtest/gtest.h>

#include "app/db/Cdeftabla.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

namespace
{

// This order sets which position in every per-dialect expectation array belongs to which dialect.
constexpr int DIALECTOS[] = {DIALECTO_ACCESS, DIALECTO_SQLSERVER, DIALECTO_ORACLE,
                             DIALECTO_ODBC,   DIALECTO_SQLITE,    DIALECTO_POSTGRESQL};

std::string o_vacio(const char* t)
{
    // A null answer becomes the string "(nulo)", so "no type" compares and prints like any other
    // result.
    return t ? t : "(nulo)";
}

TEST(TipoColumnaSql, TableOfKinds)
{
    struct Caso {
        int clase, tamano;
        const char* tipos[6]; // in the order of DIALECTOS
    };
    // The kinds 1013, 1014 and 1011 give the same types as 2, 4 and 7. ACCESS caps text at
    // VARCHAR(255), while the other dialects keep the requested 300. Kinds 0, 1005 and 9 have no
    // SQL type in any dialect.
    const Caso casos[] = {
        {2, 0, {"TINYINT", "TINYINT", "SMALLINT", "TINYINT", "TINYINT", "SMALLINT"}},
        {1013, 0, {"TINYINT", "TINYINT", "SMALLINT", "TINYINT", "TINYINT", "SMALLINT"}},
        {4, 0, {"INTEGER", "INTEGER", "INTEGER", "INTEGER", "INTEGER", "INTEGER"}},
        {1014, 0, {"INTEGER", "INTEGER", "INTEGER", "INTEGER", "INTEGER", "INTEGER"}},
        {7, 0, {"FLOAT", "FLOAT", "FLOAT", "FLOAT", "FLOAT", "DOUBLE PRECISION"}},
        {1011, 0, {"FLOAT", "FLOAT", "FLOAT", "FLOAT", "FLOAT", "DOUBLE PRECISION"}},
        {8, 0, {"DATETIME", "DATETIME", "DATE", "DATETIME", "DATETIME", "TIMESTAMP"}},
        {10,
         300,
         {"VARCHAR(255)", "VARCHAR(300)", "VARCHAR(300)", "VARCHAR(300)", "VARCHAR(300)",
          "VARCHAR(300)"}},
        {11, 0, {"LONGBINARY", "IMAGE", "BLOB", "IMAGE", "BLOB", "BYTEA"}},
        {12, 0, {"TEXT", "TEXT", "BLOB", "TEXT", "TEXT", "TEXT"}},
        {0, 0, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {1005, 0, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {9, 0, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Caso& c : casos)
        for (int d = 0; d < 6; ++d) {
            SCOPED_TRACE(std::to_string(c.clase) + " " + nombre_dialecto(DIALECTOS[d]));
            EXPECT_EQ(o_vacio(tipo_columna_sql(DIALECTOS[d], c.clase, c.tamano)),
                      o_vacio(c.tipos[d]));
        }
}

TEST(ValorDefectoSql, DatesHaveNoDefaultWhereDayZeroIsNoDate)
{
    struct Caso {
        int clase;
        const char* defectos[6];
    };
    // Kind 8 has a default of "0" except in ORACLE and POSTGRESQL, where it gets none. Kinds 11
    // and 12 never get a default, kind 10 gets an empty text, and kinds 4 and 1000 get 0.
    const Caso casos[] = {
        {10, {"''", "''", "''", "''", "''", "''"}},
        {8, {"0", "0", nullptr, "0", "0", nullptr}},
        {11, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {12, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {4, {"0", "0", "0", "0", "0", "0"}},
        {1000, {"0", "0", "0", "0", "0", "0"}},
    };
    for (const Caso& c : casos)
        for (int d = 0; d < 6; ++d) {
            SCOPED_TRACE(std::to_string(c.clase) + " " + nombre_dialecto(DIALECTOS[d]));
            EXPECT_EQ(o_vacio(valor_defecto_sql(c.clase, DIALECTOS[d])), o_vacio(c.defectos[d]));
        }
}

// A small table: the integer key, a code, a date and a memo.
void define_con(Cdeftabla& t)
{
    // ide is the only CAMPO_NO_NULO column. cod's size of 20 becomes VARCHAR(20).
    t.campos = {{"ide", "", 4, 0, "", CAMPO_NO_NULO},
                {"cod", "", 10, 20, "", 0},
                {"fec", "", 8, 0, "", 0},
                {"tex", "", 12, 0, "", 0}};
}

TEST(TextoCreateTable, EachDialect)
{
    Cdeftabla t(nullptr, "con");
    define_con(t);
    struct Caso {
        int dialecto;
        const char* texto;
    };
    // ACCESS, SQLSERVER, SQLITE and POSTGRESQL add the named constraint con_indide. ORACLE puts
    // PRIMARY KEY on the column itself, and ODBC adds no key. The date column has no default where
    // valor_defecto_sql gives none: ORACLE and POSTGRESQL.
    const Caso casos[] = {
        {DIALECTO_ACCESS,
         "CREATE TABLE [con] ([ide] INTEGER DEFAULT 0 NOT NULL,\n[cod] VARCHAR(20) DEFAULT "
         "'',\n[fec] DATETIME DEFAULT 0,\n[tex] TEXT ,CONSTRAINT [con_indide] PRIMARY KEY "
         "NONCLUSTERED ([ide]) )"},
        {DIALECTO_SQLSERVER,
         "CREATE TABLE dbo.con ([ide] INTEGER DEFAULT 0 NOT NULL,\n[cod] VARCHAR(20) DEFAULT "
         "'',\n[fec] DATETIME DEFAULT 0,\n[tex] TEXT ,CONSTRAINT [con_indide] PRIMARY KEY "
         "NONCLUSTERED ([ide]) )"},
        {DIALECTO_ORACLE,
         "CREATE TABLE con (ide INTEGER DEFAULT 0 NOT NULL PRIMARY KEY,\ncod VARCHAR(20) DEFAULT "
         "'',\nfec DATE,\ntex BLOB )"},
        {DIALECTO_ODBC,
         "CREATE TABLE con ([ide] INTEGER DEFAULT 0 NOT NULL,\n[cod] VARCHAR(20) DEFAULT "
         "'',\n[fec] DATETIME DEFAULT 0,\n[tex] TEXT )"},
        {DIALECTO_SQLITE,
         "CREATE TABLE [con] ([ide] INTEGER DEFAULT 0 NOT NULL,\n[cod] VARCHAR(20) DEFAULT "
         "'',\n[fec] DATETIME DEFAULT 0,\n[tex] TEXT ,CONSTRAINT [con_indide] PRIMARY KEY "
         "([ide]) )"},
        {DIALECTO_POSTGRESQL,
         "CREATE TABLE [con] ([ide] INTEGER DEFAULT 0 NOT NULL,\n[cod] VARCHAR(20) DEFAULT "
         "'',\n[fec] TIMESTAMP,\n[tex] TEXT ,CONSTRAINT [con_indide] PRIMARY KEY ([ide]) )"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(nombre_dialecto(c.dialecto));
        Clis s(1);
        ASSERT_EQ(texto_create_table(s, t, c.dialecto), 0);
        EXPECT_STREQ(s.texto(), c.texto);
    }
    // A kind 0 table has no key constraint; the alternate name stands for an empty name.
    Cdeftabla sin(nullptr, "");
    sin.nombre_alt = "aux";
    sin.clase = 0;
    // The column has an empty name and the alternate name "x", and the CREATE TABLE uses "x".
    sin.campos = {{"", "x", 2, 0, "", 0}};
    Clis s(1);
    ASSERT_EQ(texto_create_table(s, sin, DIALECTO_ACCESS), 0);
    EXPECT_STREQ(s.texto(), "CREATE TABLE [aux] ([x] TINYINT DEFAULT 0 )");
    // A column kind without an SQL type is refused.
    sin.campos.push_back({"y", "", 1005, 0, "", 0});
    // Kind 1005 has no SQL type (see the table of kinds), so the whole statement is refused.
    EXPECT_NE(texto_create_table(s, sin, DIALECTO_ACCESS), 0);
}

TEST(TextoAlterTable, AddAndChange)
{
    const Cdefcampo cod{"cod", "", 10, 40, "", CAMPO_NO_NULO};
    const Cdefcampo ide{"ide", "", 4, 0, "", 0};
    struct Caso {
        const char* id;
        int dialecto;
        const Cdefcampo* campo;
        bool agrega;
        const char* texto;
    };
    // Adding a column writes the full definition with its default and NOT NULL. A change writes
    // only the type, in each dialect's own form: ALTER COLUMN, MODIFY or ALTER COLUMN ... TYPE. In
    // ORACLE, adding ide also adds PRIMARY KEY.
    const Caso casos[] = {
        {"1", DIALECTO_ACCESS, &cod, true,
         "ALTER TABLE con ADD [cod] VARCHAR(40) DEFAULT '' NOT NULL"},
        {"2", DIALECTO_SQLSERVER, &cod, false, "ALTER TABLE con ALTER COLUMN [cod] VARCHAR(40)"},
        {"3", DIALECTO_ORACLE, &cod, false, "ALTER TABLE con MODIFY cod VARCHAR(40)"},
        {"4", DIALECTO_ORACLE, &ide, true, "ALTER TABLE con ADD ide INTEGER DEFAULT 0 PRIMARY KEY"},
        {"5", DIALECTO_SQLITE, &cod, true,
         "ALTER TABLE con ADD [cod] VARCHAR(40) DEFAULT '' NOT NULL"},
        {"6", DIALECTO_POSTGRESQL, &cod, false,
         "ALTER TABLE con ALTER COLUMN [cod] TYPE VARCHAR(40)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Clis s(1);
        ASSERT_EQ(texto_alter_table(c.dialecto, *c.campo, s, c.agrega, "con"), 0);
        EXPECT_STREQ(s.texto(), c.texto);
    }
    // SQLite keeps a column's type: the change is refused, not silently skipped.
    Clis s(1);
    EXPECT_NE(texto_alter_table(DIALECTO_SQLITE, cod, s, false, "con"), 0);
}

TEST(TextoCreateIndex, NamesAndColumns)
{
    struct Caso {
        const char* id;
        const char* nombre;
        const char* tabla;
        const char* columnas;
        bool unico;
        int dialecto;
        const char* texto;
    };
    // Without a name, the index is named table_ followed by the columns with the "|" separators
    // removed; a given name becomes table_name. In case 4, "fasrcc_" (7 characters) plus
    // "fascomposlin" is cut at 17 characters to "fasrcc_fascomposl".
    const Caso casos[] = {
        {"1", nullptr, "con", "cod", false, DIALECTO_ACCESS, "CREATE INDEX con_cod ON con([cod])"},
        {"2", nullptr, "rcc", "com|pos", true, DIALECTO_SQLSERVER,
         "CREATE UNIQUE INDEX rcc_compos ON rcc([com],[pos])"},
        {"3", "cla", "con", "tip|cod", false, DIALECTO_SQLITE,
         "CREATE INDEX con_cla ON con([tip],[cod])"},
        // Oracle's short identifiers: the name is cut to 17 characters.
        {"4", nullptr, "fasrcc", "fas|com|pos|lin", false, DIALECTO_ORACLE,
         "CREATE INDEX fasrcc_fascomposl ON fasrcc(fas,com,pos,lin)"},
        {"5", nullptr, "rcc", "com|pos", false, DIALECTO_POSTGRESQL,
         "CREATE INDEX rcc_compos ON rcc([com],[pos])"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Clis s(1);
        texto_create_index(s, c.nombre, c.tabla, c.columnas, c.unico, c.dialecto);
        EXPECT_STREQ(s.texto(), c.texto);
    }
}

std::vector<std::string> plan(const Cdeftabla& t, int dialecto)
{
    Clistex l;
    // An EXPECT inside the helper still records a failure for the calling test.
    EXPECT_EQ(textos_indices(l, t, dialecto), 0);
    std::vector<std::string> r;
    for (int i = 0; i < l.numero(); ++i)
        r.emplace_back(l.texto(i));
    return r;
}

TEST(TextosIndices, PlanOrder)
{
    Cdeftabla t(nullptr, "rcc");
    // A default table of kind 1 with no keys, indexes or fields produces no statements.
    EXPECT_TRUE(plan(t, DIALECTO_ACCESS).empty()); // kind 1, nothing else

    t.clase = 4;
    t.clave_a = "com";
    t.clave_b = "pos";
    t.clave_unica = 1;
    t.clave_c = "hij";
    t.indices = {{"lin", "lin|pos", INDICE_UNICO_13}};
    // "com" is already key A, so it gets no index of its own. "can" gets one, and "jet" gets one
    // only outside ACCESS.
    t.campos = {{"com", "", 4, 0, "s", 0}, // already the key A: no index of its own
                {"can", "", 7, 0, "s", 0},
                {"jet", "", 4, 0, "s", CAMPO_SIN_INDICE_JET}};
    // Key indexes come first, then the explicit indexes, then the per-field ones. The "emp"
    // indexes appear without any field on t, so kind 4 brings them.
    const std::vector<std::string> esperado = {
        "CREATE INDEX rcc_com ON rcc([com])",
        "CREATE INDEX rcc_compos ON rcc([com],[pos])",
        "CREATE INDEX rcc_empcom ON rcc([emp],[com])",
        "CREATE UNIQUE INDEX rcc_empcompos ON rcc([emp],[com],[pos])",
        "CREATE INDEX rcc_hij ON rcc([hij])",
        "CREATE UNIQUE INDEX rcc_lin ON rcc([lin],[pos])",
        "CREATE INDEX rcc_can ON rcc([can])",
    };
    EXPECT_EQ(plan(t, DIALECTO_ACCESS), esperado);
    std::vector<std::string> con_jet = esperado;
    // CAMPO_SIN_INDICE_JET drops the field's index only for ACCESS.
    con_jet.push_back("CREATE INDEX rcc_jet ON rcc([jet])"); // only Jet skips it
    EXPECT_EQ(plan(t, DIALECTO_SQLITE), con_jet);

    t.clase = 7;
    t.indices.clear();
    t.campos.clear();
    t.clave_d = "pad";
    // Kind 7 indexes com and pos singly and as a unique pair, and pairs clave_c with clave_d. The
    // fields were cleared, so no per-field indexes follow.
    EXPECT_EQ(plan(t, DIALECTO_SQLITE),
              (std::vector<std::string>{"CREATE INDEX rcc_com ON rcc([com])",
                                        "CREATE INDEX rcc_pos ON rcc([pos])",
                                        "CREATE UNIQUE INDEX rcc_compos ON rcc([com],[pos])",
                                        "CREATE INDEX rcc_hijpad ON rcc([hij],[pad])"}));
}

TEST(Cdialecto, DropIndexAndEmptying)
{
    // Each dialect names the index differently: with "on table" in ACCESS, prefixed by the table
    // in SQLSERVER, and bare in the rest.
    EXPECT_EQ(Cdialecto(DIALECTO_ACCESS).drop_index("con_cod", "con"), "drop index con_cod on con");
    EXPECT_EQ(Cdialecto(DIALECTO_SQLSERVER).drop_index("con_cod", "con"), "drop index con.con_cod");
    EXPECT_EQ(Cdialecto(DIALECTO_ORACLE).drop_index("con_cod", "con"), "drop index con_cod");
    EXPECT_EQ(Cdialecto(DIALECTO_SQLITE).drop_index("con_cod", "con"), "drop index con_cod");
    EXPECT_EQ(Cdialecto(DIALECTO_ACCESS).borra_todo("con"), "delete * from con");
    EXPECT_EQ(Cdialecto(DIALECTO_SQLSERVER).borra_todo("con"), "delete con");
    EXPECT_EQ(Cdialecto(DIALECTO_POSTGRESQL).borra_todo("con"), "delete from con");
}

TEST(TraduceSql, FunctionsByDialect)
{
    struct Caso {
        const char* id;
        int dialecto;
        const char* sql;
        const char* esperado;
    };
    // MID becomes SUBSTR in ORACLE and SUBSTRING in SQLSERVER and ODBC, and LEN is rewritten only
    // for ORACLE. MEMO_A_TEXTO is rewritten only with two arguments and not for ODBC. SQLITE drops
    // "delete *" and turns double quotes into single ones. POSTGRESQL turns TOP into LIMIT,
    // brackets into double quotes, and LIKE with "*" into ILIKE with "%".
    const Caso casos[] = {
        {"1.1", DIALECTO_ACCESS, "select MID(cod,1,2) from con", "select MID(cod,1,2) from con"},
        {"1.2", DIALECTO_ORACLE, "select MID(cod,1,2) from con",
         "select  SUBSTR(cod,1,2) from con"},
        {"1.3", DIALECTO_SQLSERVER, "select mid (cod,1,2), len(cod) from con",
         "select SUBSTRING (cod,1,2), len(cod) from con"},
        {"1.4", DIALECTO_ORACLE, "select LEN (cod) from con", "select  LENGTH (cod) from con"},
        {"1.5", DIALECTO_ODBC, "select MID(cod,1,2) from con",
         "select SUBSTRING(cod,1,2) from con"},
        {"2.1", DIALECTO_ACCESS, "select MEMO_A_TEXTO(tex, 20) from tex",
         "select LEFT(tex, 20) from tex"},
        {"2.2", DIALECTO_SQLSERVER, "select MEMO_A_TEXTO(tex, 20) from tex",
         "select CAST(tex AS VARCHAR( 20)) from tex"},
        // Oracle gets the text itself, not an empty constant.
        {"2.3", DIALECTO_ORACLE, "select memo_a_texto(tex, 20) from tex",
         "select DBMS_LOB.SUBSTR(tex, 20, 1) from tex"},
        {"2.4", DIALECTO_SQLSERVER, "select MEMO_A_TEXTO(tex) from tex",
         "select MEMO_A_TEXTO(tex) from tex"},
        {"2.5", DIALECTO_ODBC, "select MEMO_A_TEXTO(tex, 20) from tex",
         "select MEMO_A_TEXTO(tex, 20) from tex"},
        {"2.6", DIALECTO_SQLSERVER, "select MEMO_A_TEXTO(IIF(a,b,c), 20) from t",
         "select CAST(IIF(a,b,c) AS VARCHAR( 20)) from t"},
        // Quoted texts and names never change.
        {"3.1", DIALECTO_ORACLE, "update con set res='MID(a) LEN(b)' where [MID(x)]=1",
         "update con set res='MID(a) LEN(b)' where [MID(x)]=1"},
        // A comparison with NULL never holds; an assignment of NULL stays.
        {"4.1", DIALECTO_SQLSERVER, "update con set amb=null where amb<>null and x=NULL",
         "update con set amb=null where amb IS NOT null and x IS NULL"},
        {"4.2", DIALECTO_ACCESS, "select * from t where [a] = null",
         "select * from t where [a] IS null"},
        {"5.1", DIALECTO_SQLITE, "delete * from con where [cod]=\"A\"",
         "delete from con where [cod]='A'"},
        {"5.2", DIALECTO_POSTGRESQL, "select top 1 [cod] from con where res like 'a*'",
         "select \"cod\" from con where res ILIKE 'a%' ESCAPE '' LIMIT 1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(o_vacio(traduce_sql(c.sql, c.dialecto)), c.esperado);
    }
    // Nothing to rewrite: the text itself comes back.
    const char* sql = "select cod from con";
    // EXPECT_EQ on two char pointers compares addresses, so an unchanged statement comes back as
    // the very pointer that was passed in.
    EXPECT_EQ(traduce_sql(sql, DIALECTO_ORACLE), sql);
}

TEST(TraduceSql, UnrewritableStatementFailsWithItsReason)
{
    // An unclosed quote cannot be rewritten: the answer is null and the reason is left in
    // ultimo_error.
    EXPECT_EQ(traduce_sql("select * from con where cod='abc", DIALECTO_SQLITE), nullptr);
    EXPECT_NE(std::string(ultimo_error).find("Falta el cierre"), std::string::npos) << ultimo_error;
}

TEST(Cdialecto, NamesOfDialects)
{
    // A BD_JET database is handled with the SQLITE dialect.
    EXPECT_STREQ(nombre_dialecto(dialecto_de_tipo(BD_JET)), "SQLITE");
    EXPECT_STREQ(nombre_dialecto(dialecto_de_tipo(BD_SQLSERVER)), "SQLSERVER");
    EXPECT_STREQ(nombre_dialecto(dialecto_de_tipo(BD_ORACLE)), "ORACLE");
    EXPECT_STREQ(nombre_dialecto(DIALECTO_ACCESS), "ACCESS");
}

} // namespace
