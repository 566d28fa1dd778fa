/*
 * Tests the query helpers against a two-row table "par" created in SetUp on each engine. These
 * helpers fill lists of integer pairs, integers or texts, return single values through the Cdato
 * owned by the database, and run statements with printf-style text or "?" parameters.
 */
#include "app/db/consultas.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "motores_bd.h"
#include "platform/ado/Valor.h"

namespace
{

class Consultas : public PruebaBd
{
protected:
    void SetUp() override
    {
        PruebaBd::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ejecuta("create table par (ide integer, a integer, b integer, t varchar(10))");
        ejecuta("insert into par values (1, 3, 7, 'uno')");
        // Row 2 has a NULL t, which the text list turns into an empty text.
        ejecuta("insert into par values (2, 4, 9, null)");
    }
};
MOTORES_BD(Consultas);

TEST_P(Consultas, ListsInRowOrder)
{
    Clis pares(8);
    // "ide" is formatted into the statement text. Each row becomes one Cpar_ides, holding its
    // first column and its second.
    ASSERT_EQ(consulta_paresf(pares, m_bd, "select a, b from par order by %s", "ide"), 0)
        << ultimo_error;
    ASSERT_EQ(pares.numero(), 2);
    EXPECT_EQ(pares.elemento<Cpar_ides>(0)->primero, 3);
    EXPECT_EQ(pares.elemento<Cpar_ides>(0)->segundo, 7);
    EXPECT_EQ(pares.elemento<Cpar_ides>(1)->primero, 4);
    EXPECT_EQ(pares.elemento<Cpar_ides>(1)->segundo, 9);

    Clis enteros(4);
    // The parameter is bound to the "?". Both rows have a < 5, so two integers come back.
    const ado::Valor p[] = {ado::Valor(5)};
    ASSERT_EQ(consulta_enteros("select b from par where a < ? order by ide", m_bd, enteros, p), 0);
    ASSERT_EQ(enteros.numero(), 2);
    EXPECT_EQ(*enteros.elemento<int32_t>(1), 9);

    Clistex textos;
    ASSERT_EQ(consulta_textosf(textos, m_bd, "select t from par order by ide"), 0);
    ASSERT_EQ(textos.numero(), 2);
    EXPECT_STREQ(textos.texto(0), "uno");
    EXPECT_STREQ(textos.texto(1), ""); // a NULL adds an empty text
    // A numeric column also yields empty texts, not its digits.
    ASSERT_EQ(consulta_textosf(textos, m_bd, "select a from par"), 0);
    EXPECT_STREQ(textos.texto(0), ""); // so does a number

    // A failure is answered; an empty statement leaves an empty list.
    EXPECT_EQ(consulta_enteros("select nada from par", m_bd, enteros), -1);
    // An empty statement runs nothing, returns 0 and empties the list.
    EXPECT_EQ(consulta_enterosf(enteros, m_bd, "%s", ""), 0);
    EXPECT_EQ(enteros.numero(), 0);
}

TEST_P(Consultas, SingleValues)
{
    EXPECT_EQ(entero_sql(m_bd, "select count(*) from par"), 2);
    // A query with no row gives an empty value rather than an error.
    EXPECT_EQ(consulta_valorf(m_bd, "select t from par where ide=%d", 99).tipo(), DATO_VACIO);
    Cdato& v = consulta_valorf(m_bd, "select t from par where ide=%d", 1);
    // The result is a reference to the database's own value, so the next query overwrites v; the
    // empty statement below empties it.
    EXPECT_EQ(&v, &m_bd.valor());
    EXPECT_STREQ(v.texto(), "uno");
    EXPECT_EQ(consulta_valorf(m_bd, "%s", "").tipo(), DATO_VACIO); // emptied
    // A statement that fails gives 0, the same as a count of nothing.
    EXPECT_EQ(entero_sql(m_bd, "select nada"), 0);
}

TEST_P(Consultas, StatementsAndTheirCut)
{
    EXPECT_EQ(ejecuta_sqlf(m_bd, "%s", ""), 0);
    EXPECT_EQ(ejecuta_sql(nullptr, m_bd), 0);
    // The 2100 blanks push " or 1=1" past the 2047-character cut, so only ide=1 is deleted and 1
    // row remains.
    const std::string relleno(2100, ' ');
    // Cut at 2047 characters: what follows the blanks never runs.
    ASSERT_EQ(ejecuta_sqlf(m_bd, "delete from par where ide=1%s or 1=1", relleno.c_str()), 0)
        << ultimo_error;
    EXPECT_EQ(entero_sql(m_bd, "select count(*) from par"), 1);
    // A quote inside a bound parameter needs no escaping.
    const ado::Valor p[] = {ado::Valor::texto("it's")};
    ASSERT_EQ(ejecuta_sql("update par set t=?", m_bd, p), 0) << ultimo_error;
    EXPECT_STREQ(consulta_valor(m_bd, "select t from par").texto(), "it's");
    EXPECT_EQ(ejecuta_sql("update nada set t=1", m_bd), -1);
}

} // namespace
