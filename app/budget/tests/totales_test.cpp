/*
 * Tests the quantity totals of totales.h on an ObraPrueba works, whose concept and linea helpers
 * build a decomposition under root 1. cantidades_totales walks down from a root and fills one
 * Ctotal per reached concept, sorted by ide. Its can field is the quantity summed over every path,
 * and acu is that quantity after percentage lines. Its three flags select the partial difference
 * between phases, chapters only, and trend quantities. Other tests cover the upward single-concept
 * totals, stored budget totals, circular structures, cancellation through the installed person,
 * and the three orders of ordena_totales.
 */
#include "app/budget/totales.h"

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "obra_prueba.h"
#include "platform/ado/Valor.h"

namespace
{

// Keeps what the text viewer is given.
class VisorPrueba : public Cpersona_terminal
{
public:
    // Never shows a progress bar. presenta_texto appends every text it is given, so a test can
    // inspect the message after the call.
    VisorPrueba() : Cpersona_terminal({nullptr, Cbarra_terminal::nunca}) {}
    int presenta_texto(const Clis& lineas) override
    {
        texto += lineas.texto();
        return 0;
    }
    std::string texto;
};

} // namespace

class Totales : public ObraPrueba
{
protected:
    // Linear search by ide. A missing concept returns a shared static entry with ide -1, so
    // absence is checked through .ide without returning a dangling reference.
    const Ctotal& total(const std::vector<Ctotal>& lista, int32_t ide)
    {
        static const Ctotal ninguno = [] {
            Ctotal t;
            t.ide = -1;
            return t;
        }();
        for (const Ctotal& t : lista)
            if (t.ide == ide)
                return t;
        return ninguno;
    }
};

// root -> C1 (2) -> U (1.5 x factor 2) -> R (4)
//      -> C2 (1) -> U (5); C2 -> Z with quantity 0; X used nowhere.
TEST_P(Totales, PathsMultiplyAndAdd)
{
    const int32_t c1 = concepto("C1", 1, 0);
    const int32_t c2 = concepto("C2", 1, 0);
    const int32_t u = concepto("U1", 2, 1);
    const int32_t r = concepto("MO1", 7, 1);
    const int32_t z = concepto("Z1", 2, 1);
    const int32_t x = concepto("X1", 7, 3);
    linea(1, c1, 2);
    linea(1, c2, 1);
    // Quantity 1.5 times factor 2 gives 3 units of U per C1.
    linea(c1, u, 1.5, 2);
    linea(c2, u, 5);
    // A zero-quantity line leaves Z out of the list entirely.
    linea(c2, z, 0);
    linea(u, r, 4);

    std::vector<Ctotal> l;
    ASSERT_EQ(cantidades_totales(m_doc, l, 1, 0, false, false, false), 0) << ultimo_error;
    ASSERT_EQ(l.size(), 5u); // root, C1, C2, U, R: Z's row is not read
    for (size_t i = 1; i < l.size(); ++i)
        EXPECT_LT(l[i - 1].ide, l[i].ide);
    EXPECT_DOUBLE_EQ(total(l, 1).can, 1);
    EXPECT_DOUBLE_EQ(total(l, c1).can, 2);
    // U gets 2 × 3 through C1 plus 1 × 5 through C2, which is 11.
    EXPECT_DOUBLE_EQ(total(l, u).can, 2 * 3 + 5);
    EXPECT_DOUBLE_EQ(total(l, r).can, 2 * 3 * 4 + 5 * 4); // 24 through C1, 20 through C2
    // acu equals can here because no percentage line applies to R.
    EXPECT_DOUBLE_EQ(total(l, r).acu, 44);
    EXPECT_EQ(total(l, r).tip, 7);
    EXPECT_EQ(total(l, z).ide, -1);
    // nivel is nonzero for the root and for U, which have decompositions, and 0 for the leaf R.
    EXPECT_NE(total(l, u).nivel, 0);
    EXPECT_NE(total(l, 1).nivel, 0);
    EXPECT_EQ(total(l, r).nivel, 0);

    // cantidad_total_presupuesto walks up from the concept instead of down from the root. It gives
    // the same 44 and 11, and 0 for X, which no path from the root reaches.
    EXPECT_DOUBLE_EQ(cantidad_total_presupuesto(m_doc, r), 44);
    EXPECT_DOUBLE_EQ(cantidad_total_presupuesto(m_doc, u), 11);
    EXPECT_DOUBLE_EQ(cantidad_total_presupuesto(m_doc, x), 0);
    EXPECT_DOUBLE_EQ(cantidad_total(m_doc, r, 0, 2), 88);

    // Only R, the single entry with nivel 0, survives solo_basicos.
    solo_basicos(l);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].ide, r);

    ASSERT_EQ(cantidades_totales(m_doc, l, 1, 0, false, true, false), 0);
    EXPECT_EQ(l.size(), 4u); // chapters only: the resource under the unit is not reached
    EXPECT_EQ(total(l, r).ide, -1);
    EXPECT_DOUBLE_EQ(total(l, u).can, 11);

    // From another root.
    ASSERT_EQ(cantidades_totales(m_doc, l, c1, 0, false, false, false), 0);
    ASSERT_EQ(l.size(), 3u);
    // With C1 as the root, its own quantity is 1 and R gets 3 × 4, which is 12.
    EXPECT_DOUBLE_EQ(total(l, c1).can, 1);
    EXPECT_DOUBLE_EQ(total(l, r).can, 12);

    // calcula_totales_presupuesto empties the document's trend list and stores a run in
    // m_doc.totales(); a non-trend run records modo 2.
    m_doc.tendencias().push_back({1, 1, 5});
    ASSERT_EQ(calcula_totales_presupuesto(m_doc, false), 0);
    EXPECT_TRUE(m_doc.tendencias().empty());
    EXPECT_EQ(m_doc.totales().modo, 2);
    ASSERT_NE(m_doc.totales().busca(r), nullptr);
    EXPECT_DOUBLE_EQ(m_doc.totales().busca(r)->can, 44);
}

TEST_P(Totales, PercentageRaisesTheLinesItAppliesTo)
{
    const int32_t c = concepto("C1", 1, 0);
    const int32_t u = concepto("U1", 2, 1);
    const int32_t mo = concepto("MO1", 7, 1);
    const int32_t mat = concepto("MAT1", 7, 3);
    const int32_t ci = concepto("MO%CI", 7, 4);
    linea(1, c, 1);
    linea(c, u, 2);
    linea(u, mo, 4);
    linea(u, mat, 1);
    // Quantity 0.05, factor 0 and price 100 on the percentage line.
    linea(u, ci, 0.05, 0, 100); // the line's price is its base

    std::vector<Ctotal> l;
    ASSERT_EQ(cantidades_totales(m_doc, l, 1, 0, false, false, false), 0) << ultimo_error;
    // MO1 is raised by the 5%, since 8 × 1.05 is 8.4, while MAT1 keeps acu 2 and the percentage
    // concept itself accumulates 0.
    EXPECT_DOUBLE_EQ(total(l, mo).can, 8);
    EXPECT_DOUBLE_EQ(total(l, mo).acu, 8.4);
    EXPECT_DOUBLE_EQ(total(l, mat).can, 2);
    EXPECT_DOUBLE_EQ(total(l, mat).acu, 2);
    EXPECT_DOUBLE_EQ(total(l, ci).can, 10); // 100 x 0.05 per unit, two units
    EXPECT_DOUBLE_EQ(total(l, ci).acu, 0);
}

TEST_P(Totales, PhasesPartialAndTrend)
{
    const int32_t c = concepto("C1", 1, 0);
    const int32_t u = concepto("U1", 2, 1);
    const int32_t r = concepto("MO1", 7, 1);
    const int32_t v = concepto("U2", 2, 1);
    const int32_t l1 = linea(1, c, 1);
    const int32_t l2 = linea(c, u, 10);
    const int32_t l3 = linea(u, r, 4);
    const int32_t l4 = linea(c, v, 10);
    // In each linea_fase call the third number acts as the phase quantity and the fourth as the
    // trend quantity, as the expected values show: phase 3 gives R 5 × 4 = 20, and the trend at
    // phase 2 gives 7 × 4 = 28.
    linea_fase(2, l1, 1, 1);
    linea_fase(2, l2, 3, 7);
    linea_fase(2, l3, 4, 4);
    linea_fase(2, l4, 5, 5);
    linea_fase(3, l1, 1, 1);
    linea_fase(3, l2, 5, 9);
    linea_fase(3, l3, 4, 4); // U2 has no quantity in phase 3

    std::vector<Ctotal> l;
    ASSERT_EQ(cantidades_totales(m_doc, l, 1, 3, false, false, false), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(total(l, r).can, 20);
    EXPECT_EQ(total(l, v).ide, -1);

    // With the partial flag each total is phase 3 minus phase 2. The root gets 1 - 1 = 0, and U2,
    // present only in phase 2, goes negative. The list stays sorted by ide.
    ASSERT_EQ(cantidades_totales(m_doc, l, 1, 3, true, false, false), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(total(l, 1).can, 0);
    EXPECT_DOUBLE_EQ(total(l, u).can, 5 - 3);
    EXPECT_DOUBLE_EQ(total(l, r).can, 20 - 12);
    EXPECT_DOUBLE_EQ(total(l, v).can, -5); // only in phase 2
    EXPECT_DOUBLE_EQ(total(l, v).acu, -5);
    for (size_t i = 1; i < l.size(); ++i)
        EXPECT_LT(l[i - 1].ide, l[i].ide);

    // Partial in phase 1 is the phase itself; the current phase is -1.
    m_doc.pon_fase_actual(2);
    ASSERT_EQ(cantidades_totales(m_doc, l, 1, -1, false, false, true), 0);
    EXPECT_DOUBLE_EQ(total(l, r).can, 28); // trend quantities
    // With the current phase set to 2, phase -1 gives 3 × 4 = 12, and phase 3 gives 20.
    EXPECT_DOUBLE_EQ(cantidad_total(m_doc, r, -1, 1), 12);
    EXPECT_DOUBLE_EQ(cantidad_total(m_doc, r, 3, 1), 20);
    // A trend run records the current phase, 2, and modo 1.
    ASSERT_EQ(calcula_totales_presupuesto(m_doc, true), 0);
    EXPECT_EQ(m_doc.totales().fase, 2);
    EXPECT_EQ(m_doc.totales().modo, 1);
}

TEST_P(Totales, CircularStructureGivesTheMessageAndAnEmptyList)
{
    VisorPrueba visor;
    Cinstala_persona instala(visor);
    const int32_t a = concepto("CA", 1, 0);
    const int32_t b = concepto("CB", 1, 0);
    const int32_t r = concepto("MO1", 7, 1);
    linea(1, a, 1);
    linea(a, b, 2);
    // This line closes the loop CA → CB → CA.
    linea(b, a, 3);
    linea(b, r, 1);

    // The list starts with one element to show that a circular structure clears it. The call still
    // returns 0 and reports through ultimo_error and the viewer, whose text starts with an ERROR
    // line and names the codes involved.
    std::vector<Ctotal> l(1);
    ASSERT_EQ(cantidades_totales(m_doc, l, 1, 0, false, false, false), 0);
    EXPECT_TRUE(l.empty());
    EXPECT_STREQ(ultimo_error, "La estructura de conceptos tiene referencias circulares");
    EXPECT_EQ(
        visor.texto.rfind("ERROR: La estructura de conceptos tiene referencias circulares", 0), 0u)
        << visor.texto;
    EXPECT_NE(visor.texto.find("CA"), std::string::npos) << visor.texto;
    EXPECT_NE(visor.texto.find("CB"), std::string::npos) << visor.texto;

    // The upward walk leaves the circle instead of recursing for ever: only the path
    // through the root counts.
    EXPECT_DOUBLE_EQ(cantidad_total_presupuesto(m_doc, a), 1);
    // R gets 2 along the single path root → CA (1) → CB (2) → R (1).
    EXPECT_DOUBLE_EQ(cantidad_total_presupuesto(m_doc, r), 2);
}

TEST_P(Totales, EscapeStopsTheTotals)
{
    const int32_t c = concepto("C1", 1, 0);
    linea(1, c, 1);
    VisorPrueba visor;
    Cinstala_persona instala(visor);
    // With a stop requested, the walk fails with a nonzero status and "Operación cancelada". Once
    // the stop is lifted, the same call lists the root and C1.
    visor.pide_parada();
    std::vector<Ctotal> l;
    EXPECT_NE(cantidades_totales(m_doc, l, 1, 0, false, false, false), 0);
    EXPECT_STREQ(ultimo_error, "Operación cancelada");
    visor.quita_parada();
    ASSERT_EQ(cantidades_totales(m_doc, l, 1, 0, false, false, false), 0);
    EXPECT_EQ(l.size(), 2u);
}

TEST_P(Totales, SortModes)
{
    const int32_t c = concepto("C1", 1, 0);
    const int32_t mo = concepto("MO1", 7, 1);
    const int32_t ma = concepto("AMAT", 7, 3);
    const int32_t mq = concepto("MQ1", 7, 2);
    const int32_t u = concepto("B1", 2, 1);
    linea(1, c, 1);
    for (int32_t d : {mo, ma, mq, u})
        linea(c, d, 1);
    // Natures: "Z" (ide 901) for MO1, "A" (ide 902) for MQ1; AMAT has none.
    for (const auto& [ide, cod] : {std::pair{901, "Z"}, std::pair{902, "A"}}) {
        const ado::Valor p[] = {ado::Valor(ide), ado::Valor::texto(cod)};
        ASSERT_EQ(ejecuta_sql("insert into rot (ide,tip,cod) values (?,7001,?)", m_doc, p), 0)
            << ultimo_error;
    }
    for (const auto& [ide, nat] : {std::pair{mo, 901}, std::pair{mq, 902}}) {
        // Replaces each resource's "rec" row so it carries the nature id inserted above.
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide)), ado::Valor(nat)};
        ASSERT_EQ(ejecuta_sql("delete from rec where ide=?", m_doc, {p, 1}), 0) << ultimo_error;
        ASSERT_EQ(ejecuta_sql("insert into rec (ide,nat) values (?,?)", m_doc, p), 0)
            << ultimo_error;
    }
    std::vector<Ctotal> l;
    ASSERT_EQ(cantidades_totales(m_doc, l, 1, 0, false, false, false), 0);
    const auto codigos = [&]() {
        std::string s;
        for (const Ctotal& t : l)
            s += t.cod + " ";
        return s;
    };
    // The root, coded ".", stays first in every mode. Mode 0 here follows type then class:
    // chapter, unit, then resource classes 1, 2 and 3. Mode 1 sorts by code.
    ASSERT_EQ(ordena_totales(l, m_doc, 0), 0) << ultimo_error;
    EXPECT_EQ(codigos(), ". C1 B1 MO1 MQ1 AMAT ");
    ASSERT_EQ(ordena_totales(l, m_doc, 1), 0);
    EXPECT_EQ(codigos(), ". AMAT B1 C1 MO1 MQ1 ");
    // Mode 2 sorts by code but orders MQ1 and MO1 by the rank of their nature code, kept in clave.
    // AMAT, which has no nature, comes first.
    ASSERT_EQ(ordena_totales(l, m_doc, 2), 0);
    EXPECT_EQ(codigos(), ". AMAT B1 C1 MQ1 MO1 ");
    EXPECT_EQ(l[4].clave, 1); // nature "A" is first in code order
    EXPECT_EQ(l[5].clave, 2);
}

// Instantiates the Totales TEST_P cases for each database engine.
MOTORES_BD(Totales);
