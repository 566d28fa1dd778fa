/*
 * Checks crea_nuevos, which makes a series of concepts from a Celige request. Codes are sequential
 * and keep their width, and the summary, date and model price are copied. Existing codes are
 * refused before anything is made, new concepts are hung under a Creferencias owner, and the
 * progress callback can stop the series. Proposals are checked too: the next free code from a
 * model, and a code and summary from a summary pattern.
 */
#include "app/works/nuevos.h"

#include <gtest/gtest.h>

#include "app/db/Creferencias.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "obra_prueba.h"

namespace
{

class Cpersona_parada_nv : public Cpersona_terminal
{
public:
    explicit Cpersona_parada_nv(int n)
        : Cpersona_terminal({nullptr, Cbarra_terminal::nunca}), m_n(n)
    {
    }
    // Returns 1, asking to stop, from the n-th call on; with 4 the test sees three concepts made.
    int avance(double, double, const char*) override { return ++m_pasos >= m_n ? 1 : 0; }

private:
    int m_n, m_pasos = 0;
};

} // namespace

using Nuevos = ObraPrueba;

TEST_P(Nuevos, SeriesGetSequentialCodesSummaryAndDate)
{
    // The five codes A001 to A005 keep the width of A001.
    Celige e(&m_doc, 2, 0);
    e.codigo = "A001";
    e.resumen = "Muro";
    e.fecha = 20240115;
    e.numero = 5;
    ASSERT_EQ(crea_nuevos(e), 0) << ultimo_error;
    ASSERT_EQ(e.creados.size(), 5u);
    EXPECT_EQ(entero("select count(*) from con where tip=2 and cod between 'A001' and 'A005' "
                     "and res='Muro' and fec=20240115"),
              5);
    EXPECT_EQ(entero("select ide from con where cod='A005'"), e.creados.back());

    // The same code again is refused before anything is made.
    Celige otra(&m_doc, 2, 0);
    otra.codigo = "A003";
    EXPECT_NE(crea_nuevos(otra), 0);
    EXPECT_STREQ(ultimo_error, "Código existente (A003)");
    EXPECT_TRUE(otra.creados.empty());
}

TEST_P(Nuevos, ProposalFromAModelTakesTheNextFreeCodeOfTheSameWidth)
{
    const int32_t modelo = m_doc.conceptos().crea(2, 0, "0099");
    ASSERT_GT(modelo, 0);
    Celige e(&m_doc);
    e.modelo = modelo;
    // The model's code 0099 gives its kind 2 and the next free four-digit code, 0100.
    prepara_nuevo(e);
    EXPECT_EQ(e.tipo, 2);
    EXPECT_EQ(e.codigo, "0100");

    // A copy of the model keeps its price.
    sql("update con set pre=33 where ide=" + std::to_string(modelo));
    // The price set after the proposal still reaches the copies, 0100 and 0101.
    e.numero = 2;
    ASSERT_EQ(crea_nuevos(e), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(real("select pre from con where cod='0101'"), 33);
}

TEST_P(Nuevos, HungAtTheCurrentPlaceAndStoppedAfterThree)
{
    Creferencias refs(m_doc);
    refs.dueno = m_c1;
    Celige e(&m_doc, 2, 0);
    e.codigo = "H1";
    e.numero = 2;
    // Both new concepts get an rcc line under C1.
    e.referencias = &refs;
    ASSERT_EQ(crea_nuevos(e), 0) << ultimo_error;
    EXPECT_EQ(entero("select count(*) from rcc where com=" + std::to_string(m_c1) +
                     " and des in (select ide from con where cod in ('H1','H2'))"),
              2);

    Cpersona_parada_nv parada(4);
    Cinstala_persona instala(parada);
    Celige diez(&m_doc, 2, 0);
    diez.codigo = "Z01";
    diez.numero = 10;
    ASSERT_EQ(crea_nuevos(diez), 0);
    EXPECT_EQ(diez.creados.size(), 3u);
}

TEST_P(Nuevos, SummaryPatternReachesTheQueryAsAValue)
{
    const int32_t a = m_doc.conceptos().crea(2, 0, "MU01");
    ASSERT_GT(a, 0);
    sql("update con set res='Muro d''entrada 01' where ide=" + std::to_string(a));
    std::string codigo, resumen;
    ASSERT_TRUE(propone_por_resumen(m_doc, 2, 0, "Muro d'entrada*", codigo, resumen))
        << ultimo_error;
    EXPECT_EQ(codigo, "MU02");
    EXPECT_EQ(resumen, "Muro d'entrada 02");
    // Quotes and SQL words in the pattern are matched as text, so nothing is found.
    EXPECT_FALSE(propone_por_resumen(m_doc, 2, 0, "x' or 1=1 or res like '*", codigo, resumen));
}

MOTORES_BD(Nuevos);
