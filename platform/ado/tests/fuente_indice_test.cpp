/*
 * Checks that intern::compara_clave builds key comparisons that select the same rows in both of
 * its forms: with row values, and written out as ORs of equalities. Both conditions run against a
 * 27-row SQLite table, and the ides they select are compared.
 */
#include <gtest/gtest.h>

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/intern/fuente.h"

using namespace ado;

namespace
{

// The ides a condition selects, in order.
std::vector<int64_t> ides(Connection& con, const std::string& cond, const std::vector<Valor>& p)
{
    std::vector<int64_t> r;
    Recordset rs(con);
    EXPECT_EQ(rs.Open("SELECT ide FROM k WHERE " + cond + " ORDER BY ide",
                      CursorType::OpenForwardOnly, LockType::LockReadOnly, CommandType::CmdText, p),
              0);
    // v is read before MoveNext and pushed only after MoveNext succeeds; the move onto EOF also
    // returns 0, so the last row is kept.
    for (Valor v; !rs.Eof() && rs.Fields(0).Value(v) == 0 && rs.MoveNext() == 0;)
        r.push_back(v.entero());
    return r;
}

TEST(CompareKey, WrittenOutFormSelectsWhatRowValuesSelect)
{
    // Servers without row values get (a>x) OR (a=x AND b>y) ...; both forms must agree.
    Connection con;
    ASSERT_EQ(con.Open("Provider=SQLite;Data Source=:memory:"), 0);
    ASSERT_EQ(
        con.Execute("CREATE TABLE k (ide INTEGER PRIMARY KEY, a INTEGER, b INTEGER, c INTEGER)"),
        0);
    int ide = 0;
    // Every combination of 0..2 is present, so key (1, 1, 1) has rows on both sides for every
    // operator and prefix length, and the non-empty check guards against a case that passes only
    // because both forms select nothing.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(con.Execute("INSERT INTO k VALUES (?, ?, ?, ?)",
                                      std::vector{Valor(++ide), Valor(a), Valor(b), Valor(c)}),
                          0);
    const std::vector<std::string> todas = {"\"a\"", "\"b\"", "\"c\""};
    const std::vector<Valor> clave = {Valor(1), Valor(1), Valor(1)};
    for (const char* op : {"<", "<=", ">", ">=", "="})
        for (size_t k = 1; k <= 3; ++k) {
            SCOPED_TRACE(std::string(op) + " " + std::to_string(k));
            const std::vector<std::string> nombres(todas.begin(),
                                                   todas.begin() + static_cast<long>(k));
            std::vector<Valor> p1, p2;
            // true asks for the row-value form; each form fills its own parameter vector, so
            // placeholders stay matched to their condition.
            const std::string con_filas = intern::compara_clave(nombres, op, clave, true, p1);
            const std::string escrita = intern::compara_clave(nombres, op, clave, false, p2);
            const auto a = ides(con, con_filas, p1);
            EXPECT_EQ(a, ides(con, escrita, p2));
            EXPECT_FALSE(a.empty());
        }
}

} // namespace
