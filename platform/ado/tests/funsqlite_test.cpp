/*
 * Tests what the ado layer adds to SQLite connections: Jet-style string and conversion functions,
 * errors from bad arguments, intern::coincide_like on its own and through LIKE in SQL, and the
 * CUBREL collations. Each test uses a fresh in-memory database. valor runs "SELECT " plus the
 * given text and returns either the first column or the status of the failure; because the text is
 * spliced in as is, callers also pass FROM and WHERE clauses through it.
 */
#include "platform/ado/intern/funsqlite.h"

#include <gtest/gtest.h>

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

using namespace ado;

namespace
{

class FuncionesSqlite : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_con.Open("Provider=SQLite;Data Source=:memory:"), 0); }

    // The value of one expression, or the status of its failure.
    int valor(const std::string& expresion, Valor& v)
    {
        Recordset rs(m_con);
        // A failed Open returns its status before any field is read.
        if (const int e = rs.Open("SELECT " + expresion))
            return e;
        return rs.Fields(0).Value(v);
    }

    Connection m_con;
};

TEST_F(FuncionesSqlite, JetFunctionsWorkOn1252Characters)
{
    struct Caso {
        const char* expresion;
        Valor esperado;
    };
    // Traced: INSTR('Cañería', 'ER') finds "er" without regard to case at the fourth character,
    // with ñ counted once. INSTR(4, 'abcabc', 'b') starts its search at 4 and finds 5. INT floors
    // -2.5 to -3, while FIX truncates it to -2. LEN(NULL) stays null.
    const Caso casos[] = {
        {"MID('abcdef', 2, 3)", Valor::texto("bcd")},
        {"mid('abcdef', 4)", Valor::texto("def")},
        {"MID('abc', 5, 1)", Valor::texto("")},
        {"MID('Año', 2, 1)", Valor::texto("ñ")}, // a character, not a byte of UTF-8
        {"LEN('Año·')", Valor(4)},
        {"LEN(NULL)", Valor()},
        {"LEN(123)", Valor(3)},
        // LEFT and RIGHT are SQLite keywords: called by their quoted names.
        {"\"left\"('abc', 2)", Valor::texto("ab")},
        {"[RIGHT]('abc', 2)", Valor::texto("bc")},
        {"\"right\"('abc', 9)", Valor::texto("abc")},
        {"MEMO_A_TEXTO('abcdef', 3)", Valor::texto("abc")},
        {"NZ(NULL, 5)", Valor(5)},
        {"NZ(NULL)", Valor::texto("")},
        {"NZ(3, 5)", Valor(3)},
        {"UCASE('ñandú ç')", Valor::texto("ÑANDÚ Ç")},
        {"LCASE('ÁRBOL Ñ')", Valor::texto("árbol ñ")},
        {"INSTR('Cañería', 'ER')", Valor(4)},
        {"INSTR(4, 'abcabc', 'b')", Valor(5)},
        {"INSTR('abc', 'z')", Valor(0)},
        {"VAL(' 12.5 kg')", Valor(12.5)},
        {"VAL('kg')", Valor(0.0)},
        {"CSTR(2.5)", Valor::texto("2.5")},
        {"CLNG(2.5)", Valor(2)}, // half to even, as Jet
        {"CLNG(3.5)", Valor(4)},
        {"CLNG('7')", Valor(7)},
        {"CDBL('1.25')", Valor(1.25)},
        {"INT(-2.5)", Valor(-3.0)},
        {"FIX(-2.5)", Valor(-2.0)},
        {"INT(7)", Valor(7)},
        {"SGN(-4)", Valor(-1)},
        {"SPACE(3)", Valor::texto("   ")},
        {"IIF(1 > 2, 'a', 'b')", Valor::texto("b")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.expresion);
        Valor v;
        ASSERT_EQ(valor(c.expresion, v), 0)
            << (m_con.Errors().empty() ? "" : m_con.Errors()[0].Description);
        EXPECT_EQ(v, c.esperado);
    }
}

TEST_F(FuncionesSqlite, BadArgumentsFail)
{
    // Each of these raises an error inside the function: a start of 0 where positions count from
    // 1, a negative length, a value past CINT's range, or text that is not a number. The error
    // reaches the caller as ERR_PROVEEDOR.
    const char* malas[] = {"MID('abc', 0, 1)", "MID('abc', 1, -1)", "\"left\"('abc', -1)",
                           "CINT(40000)",      "CLNG('siete')",     "SPACE(-1)"};
    for (const char* m : malas) {
        SCOPED_TRACE(m);
        Valor v;
        EXPECT_EQ(valor(m, v), ERR_PROVEEDOR);
    }
}

TEST(CoincideLike, JetAndAnsiWildcards)
{
    struct Caso {
        const char* texto;
        const char* patron;
        bool coincide;
        // An escape of 0 means the pattern has no escape character.
        char escape = 0;
    };
    // Jet wildcards (* ? # and brackets) and ANSI ones (% _) are both accepted, and # needs a
    // digit, so "1a.3" fails. Case is folded but accents are kept, brackets make * literal, and an
    // unclosed [ is matched literally.
    const Caso casos[] = {
        {"ABC", "a*", true},
        {"abc", "A?C", true},
        {"abc", "a%", true},
        {"abc", "a_c", true},
        {"abc", "*c", true},
        {"abc", "*b", false},
        {"", "*", true},
        {"", "?", false},
        {"abc", "abcd", false},
        {"12.3", "##.#", true},
        {"1a.3", "##.#", false},
        {"b", "[a-c]", true},
        {"d", "[!a-c]", true},
        {"b", "[!a-c]", false},
        {"ñ", "[n-o]", true}, // Ñ sorts between N and O
        {"Ñ", "n", false},    // and is not N
        {"á", "Á", true},     // case folded
        {"á", "a", false},    // accents count
        {"a*b", "a[*]b", true},
        {"axb", "a[*]b", false},
        {"[x", "[x", true}, // an unclosed set is literal
        {"E01.02.03", "E01.*.03", true},
        {"aaaaaaaaaab", "*a*a*a*b", true},
        {"10%", "10\\%", true, '\\'},
        {"100", "10\\%", false, '\\'},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " LIKE " + c.patron);
        EXPECT_EQ(intern::coincide_like(c.texto, c.patron, c.escape), c.coincide);
    }
}

TEST_F(FuncionesSqlite, LikeInSqlUsesJetRules)
{
    ASSERT_EQ(m_con.Execute("CREATE TABLE gra (cod TEXT)"), 0);
    for (const char* c : {"1234.ABC", "12X4.ABC", "1234.abd", "Ñu"})
        ASSERT_EQ(m_con.Execute("INSERT INTO gra VALUES (?)", std::vector{Valor::texto(c)}), 0);
    Valor v;
    // '####.ab*' matches 1234.ABC and 1234.abd, with case folded, but not 12X4.ABC, giving 2;
    // every code but Ñu ends in ab plus one character, so NOT LIKE leaves 1.
    ASSERT_EQ(valor("count(*) FROM gra WHERE cod LIKE '####.ab*'", v), 0);
    EXPECT_EQ(v.entero(), 2);
    ASSERT_EQ(valor("count(*) FROM gra WHERE cod NOT LIKE '*ab?'", v), 0);
    EXPECT_EQ(v.entero(), 1);
    // A placeholder with no bound value makes the Open fail with ERR_ARGUMENTO.
    ASSERT_EQ(valor("count(*) FROM gra WHERE cod LIKE ?", v), ERR_ARGUMENTO); // no value given
    ASSERT_EQ(valor("'ñu' LIKE 'Ñ_'", v), 0);
    EXPECT_EQ(v.entero(), 1);
    ASSERT_EQ(valor("NULL LIKE 'a'", v), 0);
    EXPECT_TRUE(v.es_nulo());
}

TEST_F(FuncionesSqlite, CollationsFollowTheProgramsOrder)
{
    ASSERT_EQ(m_con.Execute("CREATE TABLE t (s TEXT)"), 0);
    for (const char* s :
         {"zapato", "oca", "Ñu", "árbol", "Zapato", "nube", "ñu", "Oca", "arbol", "ab"})
        ASSERT_EQ(m_con.Execute("INSERT INTO t VALUES (?)", std::vector{Valor::texto(s)}), 0);
    Recordset rs(m_con);
    // CUBREL puts the unaccented letter before the accented one and, on a tie, upper case before
    // lower case, with Ñ between N and O: "arbol" before "árbol", "Ñu" before "ñu".
    ASSERT_EQ(rs.Open("SELECT s FROM t ORDER BY s COLLATE CUBREL"), 0);
    std::vector<std::string> orden;
    for (Valor v; !rs.Eof();) {
        ASSERT_EQ(rs.Fields(0).Value(v), 0);
        orden.push_back(v.bytes());
        ASSERT_EQ(rs.MoveNext(), 0);
    }
    EXPECT_EQ(orden, (std::vector<std::string>{"ab", "arbol", "árbol", "nube", "Ñu", "ñu", "Oca",
                                               "oca", "Zapato", "zapato"}));
    struct Caso {
        const char* expresion;
        int64_t esperado;
    };
    // CUBREL_NOCASE folds case but keeps accented letters distinct, and both collations sort signs
    // after the letters, so 'Z' < '['.
    const Caso casos[] = {
        {"'OCA' = 'oca' COLLATE CUBREL_NOCASE", 1},
        {"'OCA' = 'oca' COLLATE CUBREL", 0},
        {"'árbol' = 'arbol' COLLATE CUBREL_NOCASE", 0},
        {"'Ñ' < 'o' COLLATE CUBREL_NOCASE", 1},
        {"'n' < 'Ñ' COLLATE CUBREL", 1},
        {"'Z' < '[' COLLATE CUBREL", 1}, // signs after the letters
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.expresion);
        Valor v;
        ASSERT_EQ(valor(c.expresion, v), 0);
        EXPECT_EQ(v.entero(), c.esperado);
    }
}

} // namespace
