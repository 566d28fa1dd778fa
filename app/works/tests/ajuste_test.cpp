/*
 * Tests of the budget-adjustment table and the price-adjustment functions. The first two tests run
 * pure table arithmetic on rows filled by hand. The fixture tests run on the shared test project:
 * building the table with construye, writing fitted factors back to prices and relation quantities
 * with ajusta, undoing a failure halfway, adjusting a selection, and adjusting a decomposition
 * price through masks. Project tests must call construye before editing or calling ajusta.
 * Likewise, calcula_ajuste_precio only collects changes, and graba_ajuste_precio writes what it
 * collected.
 */
#include "app/works/ajuste.h"

#include <cmath>

#include <gtest/gtest.h>

#include "app/works/gesmed.h"
#include "framework/core/mem.h"
#include "obra_prueba.h"

namespace
{

// Makes a row from its budget amount and its price and yield factors. A factor of 0 marks a row
// that does not carry that factor, and such rows keep their amount when the total is edited.
Cfila_ajuste fila_aj(double presupuesto, double pre, double ren)
{
    Cfila_ajuste f;
    f.presupuesto = presupuesto;
    f.fac_pre = pre;
    f.fac_ren = ren;
    return f;
}

} // namespace

TEST(AjusteTabla, TotalFitsEveryRowByTheRootOfTheEquation)
{
    Cpresupuesto doc;
    Cajuste_presupuesto t(doc);
    t.filas = {fila_aj(100, 1, 1), fila_aj(300, 1, 1)};
    // Both rows carry both factors, so the total scales by the product of the two factors.
    // Reaching 1.21 x 400 needs 1.1 x 1.1, so ajusta_total returns the root 1.1 and sets it on
    // every factor of every row.
    EXPECT_NEAR(t.ajusta_total(1.21 * 400), 1.1, 1e-12);
    for (const Cfila_ajuste& f : t.filas) {
        EXPECT_NEAR(f.fac_pre, 1.1, 1e-12);
        EXPECT_NEAR(f.fac_ren, 1.1, 1e-12);
    }
    // 100 and 300 scaled by 1.21 give 121 and 363, which sum to 484.
    EXPECT_NEAR(t.total_modificado(), 484, 1e-9);

    // Rows with one factor scale linearly; rows without factors stay fixed.
    t.filas = {fila_aj(100, 1, 0), fila_aj(50, 0, 0)};
    // The index equal to the row count addresses the TOTAL row. The fixed row keeps 50, so the
    // one-factor row must supply 200 of the 250, which doubles its 100 and gives fac_pre 2.
    t.edita_modificado(2, 250); // the TOTAL row
    EXPECT_NEAR(t.filas[0].fac_pre, 2, 1e-12);
    EXPECT_DOUBLE_EQ(t.filas[1].modificado(), 50);
}

TEST(AjusteTabla, RowAndTotalEdits)
{
    Cpresupuesto doc;
    Cajuste_presupuesto t(doc);
    t.filas = {fila_aj(100, 1, 0), fila_aj(100, 2, 2)};
    // Only one factor is carried, so it takes the whole ratio 150 / 100.
    t.edita_modificado(0, 150); // one factor: scaled by 1.5
    EXPECT_DOUBLE_EQ(t.filas[0].fac_pre, 1.5);
    // The row now stands at 100 x 2 x 2 = 400. A target of 1600 is four times that, split as the
    // root 2 on each factor: 2 x 2 = 4.
    t.edita_modificado(1, 1600); // both: each by the square root of 4
    EXPECT_DOUBLE_EQ(t.filas[1].fac_pre, 4);
    EXPECT_DOUBLE_EQ(t.filas[1].fac_ren, 4);
    t.edita_factor(0, Cfactor_ajuste::rendimiento, 3);
    EXPECT_DOUBLE_EQ(t.filas[0].fac_ren, 3);

    // A price factor typed on the TOTAL scales the whole total through the rows that carry
    // a price factor.
    t.filas = {fila_aj(100, 1, 0), fila_aj(100, 0, 1)};
    // Only the first row carries a price factor. Scaling the whole total of 200 by 1.5 to reach
    // 300 therefore makes that row go from 100 to 200. The yield-only row keeps fac_ren 1.
    t.edita_factor(2, Cfactor_ajuste::precio, 1.5);
    EXPECT_NEAR(t.total_modificado(), 300, 1e-9);
    EXPECT_DOUBLE_EQ(t.filas[1].fac_ren, 1);
}

// Fixture over the shared test project. It fixes the project's decimal settings so that expected
// prices compare exactly. Its helpers read a concept's price, a relation's quantity and the
// relation id between a parent and a child straight from the tables by SQL.
class Ajuste : public ObraPrueba
{
protected:
    void SetUp() override
    {
        ObraPrueba::SetUp();
        // Returns early when the base setup skipped or failed, so the settings are never written
        // to a project that did not open.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc.ajustes().decp = 2;
        m_doc.ajustes().decr = 3;
        m_doc.ajustes().decdes = 2;
        m_doc.ajustes().deci = 2;
        m_doc.ajustes().decu = 2;
    }
    double pre(int32_t ide) { return real("select pre from con where ide=" + std::to_string(ide)); }
    double can(int32_t rcc) { return real("select can from rcc where ide=" + std::to_string(rcc)); }
    int32_t rel(int32_t com, int32_t des)
    {
        return entero("select ide from rcc where com=" + std::to_string(com) +
                      " and des=" + std::to_string(des));
    }
};

TEST_P(Ajuste, TableGroupsTheBasicConceptsWithTheirAmounts)
{
    Cajuste_presupuesto t(m_doc);
    // construye groups the project's basic concepts into rows. On failure its message is left in
    // ultimo_error.
    ASSERT_EQ(t.construye(), 0) << ultimo_error;
    // P2..P4 (type 2) each 2 x 2 = 4 under the root; M1 (type 7) 2 x 2 x 2 = 8.
    ASSERT_EQ(t.filas.size(), 2u);
    EXPECT_EQ(t.filas[0].tipo, 2);
    EXPECT_EQ(t.filas[0].numero, 3);
    EXPECT_DOUBLE_EQ(t.filas[0].presupuesto, 4 * (pre(m_p[1]) + pre(m_p[2]) + pre(m_p[3])));
    EXPECT_EQ(t.filas[1].tipo, 7);
    EXPECT_DOUBLE_EQ(t.filas[1].presupuesto, 8 * pre(m_m1));
    EXPECT_DOUBLE_EQ(t.filas[1].fac_pre, 1); // class 0: a price factor
}

TEST_P(Ajuste, FittingAndAdjustingScalesPricesAndYields)
{
    // The relation from C2 to the third item gets a measured line of 2 units. Its quantity then
    // comes from the measurement, so the adjustment must scale the line's fac field instead, as
    // checked below.
    const int32_t r3 = rel(m_c2, m_p[2]);
    gesmed m(&m_doc, 0); // a measured line: its factor is scaled, never its quantity
    m.mascara = MED_UNIDADES;
    m.lineas.resize(1);
    m.lineas[0].valor[0] = 2;
    (void)m.calcula();
    ASSERT_EQ(m.graba(r3), 0) << ultimo_error;
    const double p2 = pre(m_p[1]), m1 = pre(m_m1);
    Cajuste_presupuesto t(m_doc);
    ASSERT_EQ(t.construye(), 0) << ultimo_error;
    // All factors start at 1, so the fitted factor comes out exactly as the root of 1.21.
    for (Cfila_ajuste& f : t.filas)
        f.fac_pre = f.fac_ren = 1;
    const double antes = t.total_modificado();
    // ajusta_total changes only the in-memory factors; ajusta then writes them to the project.
    EXPECT_NEAR(t.ajusta_total(1.21 * antes), 1.1, 1e-12);
    ASSERT_EQ(t.ajusta(), 0) << ultimo_error;
    EXPECT_NEAR(pre(m_p[1]), 1.1 * p2, 1e-9);
    EXPECT_NEAR(pre(m_m1), 1.1 * m1, 1e-9);
    // Plain relations scale their quantity from 2 to 2.2 by the yield factor. The measured
    // relation keeps quantity 2 and takes fac 1.1 instead.
    EXPECT_NEAR(can(rel(m_c1, m_p[1])), 2.2, 1e-9);
    EXPECT_NEAR(can(m_r_p1m1), 2.2, 1e-9);
    EXPECT_NEAR(can(r3), 2, 1e-9);
    EXPECT_NEAR(real("select fac from rcc where ide=" + std::to_string(r3)), 1.1, 1e-9);
    EXPECT_NEAR(t.total_modificado(), 1.21 * antes, 1e-6); // fitted again afterwards
}

TEST_P(Ajuste, FailureHalfwayLeavesTheProjectUnchanged)
{
    const double p2 = pre(m_p[1]), p3 = pre(m_p[2]);
    Cajuste_presupuesto t(m_doc);
    ASSERT_EQ(t.construye(), 0) << ultimo_error;
    for (Cfila_ajuste& f : t.filas)
        f.fac_pre = f.fac_ren = 1.5;
    // falla_tras makes ajusta fail after two writes. The checks below show that the earlier writes
    // were undone: both prices and the relation quantity read as before.
    t.falla_tras = 2;
    EXPECT_NE(t.ajusta(), 0);
    EXPECT_DOUBLE_EQ(pre(m_p[1]), p2);
    EXPECT_DOUBLE_EQ(pre(m_p[2]), p3);
    EXPECT_DOUBLE_EQ(can(rel(m_c1, m_p[1])), 2);
}

TEST_P(Ajuste, SelectionBringsAResourceUnderItsItem)
{
    // M1 is given class 3, and P1's price is set to twice M1's price. This way all of P1's price
    // comes from M1, which enters at quantity 2.
    sql("update con set cla=3 where ide=" + std::to_string(m_m1));
    sql("update con set pre=" + std::to_string(2 * pre(m_m1)) +
        " where ide=" + std::to_string(m_p[0]));
    std::string traza;
    // P1 under C1 (quantity 2) to 200: its price 100, all of it from M1 (quantity 2).
    ASSERT_EQ(ajusta_seleccion(m_doc, m_p[0], m_r_c1p1, 200, traza), 0) << ultimo_error;
    EXPECT_NEAR(pre(m_m1), 50, 1e-9);
    EXPECT_NE(traza.find("P1 (rcc.ide="), std::string::npos);
}

TEST_P(Ajuste, DecompositionPriceByMasks)
{
    std::vector<Ccambio_ajuste> cambios;
    const double m1 = pre(m_m1);
    // Empty masks select no decomposition. A target equal to P1's current price (2 x M1's price)
    // is refused, and so is a target of 0. ultimo_error names each case.
    EXPECT_NE(calcula_ajuste_precio(m_doc, m_p[0], "", "", 1000, false, cambios), 0);
    EXPECT_STREQ(ultimo_error, "No hay descompuestos que cumplan las máscaras");
    EXPECT_NE(calcula_ajuste_precio(m_doc, m_p[0], "*", "", 2 * m1, false, cambios), 0);
    EXPECT_STREQ(ultimo_error, "El precio a ajustar es el mismo");
    EXPECT_NE(calcula_ajuste_precio(m_doc, m_p[0], "*", "", 0, false, cambios), 0);
    EXPECT_STREQ(ultimo_error, "No se puede ajustar un precio nulo");

    // A target of 4 x m1 doubles P1's price. Only M1 matches the price mask, so M1's price doubles
    // to 2 x m1. This is collected as one price change and not yet written.
    ASSERT_EQ(calcula_ajuste_precio(m_doc, m_p[0], "7\xB7*", "", 4 * m1, false, cambios), 0)
        << ultimo_error;
    ASSERT_EQ(cambios.size(), 1u);
    EXPECT_TRUE(cambios[0].precio);
    EXPECT_NEAR(cambios[0].valor, 2 * m1, 1e-9);
    EXPECT_DOUBLE_EQ(pre(m_m1), m1); // nothing written before the question
    // The confirmation text shows the new price with the two price decimals set in the fixture,
    // followed by the concept's code.
    EXPECT_EQ(texto_cambios_ajuste(m_doc, cambios),
              "Quiere modificar los siguientes valores:\nPrecio: " +
                  std::to_string(static_cast<int>(2 * m1)) + ".00 (M1)");
    ASSERT_EQ(graba_ajuste_precio(m_doc, cambios), 0) << ultimo_error;
    EXPECT_NEAR(pre(m_m1), 2 * m1, 1e-9);

    // By yields: the line's quantity doubles.
    ASSERT_EQ(calcula_ajuste_precio(m_doc, m_p[0], "", "M*", 8 * m1, false, cambios), 0);
    ASSERT_EQ(cambios.size(), 1u);
    EXPECT_FALSE(cambios[0].precio);
    EXPECT_NEAR(cambios[0].valor, 4, 1e-9);
}

// Instantiates the parametrised tests of the fixture.
MOTORES_BD(Ajuste);
