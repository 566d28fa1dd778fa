#include "app/windows/listas/ajuste.h"

#include <cmath>

#include <gtest/gtest.h>

#include "app/windows/listas/tests/panel_prueba.h"

using namespace prueba_listas;

namespace
{
// Groups of 1000 (price factor only), 500 (both factors), 200 (none), then the total row.
Cventana_ajuste tabla_ajuste()
{
    Cventana_ajuste v;
    Clinaju a;
    a.tipo = 1, a.importe = 1000, a.factor_precio = 1, a.importe_ajustable = 1000;
    Clinaju b;
    b.tipo = 2, b.importe = 500, b.factor_precio = 1, b.factor_rendimiento = 1;
    b.importe_ajustable = 500;
    Clinaju c;
    c.tipo = 3, c.importe = 200;
    Clinaju total;
    total.importe = 1700;
    v.grupos = {a, b, c, total};
    return v;
}

int edita(Cventana_ajuste& v, int32_t fila, int32_t columna, const char* t)
{
    Cevento_celda e;
    e.fila = fila;
    e.accion = columna;
    e.texto = t;
    return evento_ajuste(e, v);
}
} // namespace

TEST(Ajuste, ModifiedAmounts)
{
    Cventana_ajuste v = tabla_ajuste();
    v.grupos[0].factor_precio = 1.5;
    v.grupos[1].factor_precio = 2;
    v.grupos[1].factor_rendimiento = 0.5;
    v.grupos[2].factor_rendimiento = 0.000001; // below the threshold: not applied
    EXPECT_DOUBLE_EQ(importe_grupo(v, 0), 1500);
    EXPECT_DOUBLE_EQ(importe_grupo(v, 1), 500);
    EXPECT_DOUBLE_EQ(importe_grupo(v, 2), 200);
    EXPECT_DOUBLE_EQ(importe_grupo(v, 3), 2200);
    Cventana_ajuste solo;
    solo.grupos.resize(1);
    EXPECT_DOUBLE_EQ(importe_grupo(solo, 0), 0);
}

TEST(Ajuste, EditedFactorsAndTargets)
{
    // 1.1 into the price factor of the total row: the total grows by 10 %, the group
    // without a price factor keeps its amount.
    Cventana_ajuste v = tabla_ajuste();
    ASSERT_EQ(edita(v, 3, COL_FAC_PRECIO, "1.1"), 0);
    EXPECT_NEAR(importe_grupo(v, 3), 1870, 1e-9);
    EXPECT_DOUBLE_EQ(importe_grupo(v, 2), 200);
    EXPECT_NEAR(v.grupos[0].factor_precio, v.grupos[1].factor_precio, 1e-12);
    EXPECT_EQ(v.repinta, Crepinta_ajuste::todo);

    // A target on a group with both factors scales each by the square root of the ratio.
    v = tabla_ajuste();
    ASSERT_EQ(edita(v, 1, COL_MODIFICADO, "2000"), 0);
    EXPECT_NEAR(v.grupos[1].factor_precio, 2, 1e-12);
    EXPECT_NEAR(v.grupos[1].factor_rendimiento, 2, 1e-12);
    EXPECT_NEAR(importe_grupo(v, 1), 2000, 1e-9);
    EXPECT_EQ(v.repinta, Crepinta_ajuste::total);
    // With one factor the ratio goes into it; a group without factors cannot change.
    ASSERT_EQ(edita(v, 0, COL_MODIFICADO, "1500"), 0);
    EXPECT_NEAR(v.grupos[0].factor_precio, 1.5, 1e-12);
    EXPECT_EQ(v.grupos[0].factor_rendimiento, 0);
    ASSERT_EQ(edita(v, 2, COL_MODIFICADO, "900"), 0);
    EXPECT_DOUBLE_EQ(importe_grupo(v, 2), 200);

    // A target on the total row is solved over every group.
    v = tabla_ajuste();
    ASSERT_EQ(edita(v, 3, COL_MODIFICADO, "3200"), 0);
    EXPECT_NEAR(importe_grupo(v, 3), 3200, 1e-6);
    EXPECT_DOUBLE_EQ(importe_grupo(v, 2), 200);

    // Typed factor of a group; other columns do nothing; negative actions are refused.
    ASSERT_EQ(edita(v, 2, COL_FAC_RENDIMIENTO, "0.5"), 0);
    EXPECT_NEAR(v.grupos[2].factor_rendimiento, 0.5, 1e-12);
    EXPECT_EQ(edita(v, 0, 507, "9"), 0);
    EXPECT_EQ(edita(v, 0, EVENTO_ELIMINA, ""), -1);
    EXPECT_EQ(edita(v, 9, COL_FAC_PRECIO, "1"), -1);
}

class AjusteEstructura : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_obra.creada()) << ultimo_error; }
    Cpresupuesto& doc() { return m_obra.doc(); }
    int32_t linea(int32_t padre, int32_t hijo)
    {
        return doc().crea_registro("rcc", Cdato::Cdato_entero(padre), hijo, 0);
    }

    prueba_bc3::Ccarpeta m_carpeta;
    prueba_proyecto::Cobra_prueba m_obra{m_carpeta};
};

TEST_F(AjusteEstructura, DescentStopsAtFiftyLevelsOnACycle)
{
    const int32_t a = doc().conceptos().crea(1, 0, "A");
    const int32_t b = doc().conceptos().crea(1, 0, "B");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Written past the decomposition's own cycle check, as a damaged file may hold it.
    ASSERT_EQ(
        ejecuta_sqlf(doc(), "insert into rcc (ide, com, des, pos) values (9001, %d, %d, 1)", a, b),
        0)
        << ultimo_error;
    ASSERT_EQ(
        ejecuta_sqlf(doc(), "insert into rcc (ide, com, des, pos) values (9002, %d, %d, 1)", b, a),
        0)
        << ultimo_error;
    Clis pares(8);
    recoge_descendientes(doc(), pares, 0, false, a, 0);
    EXPECT_EQ(pares.numero(), PROFUNDIDAD_MAXIMA + 1);
    EXPECT_TRUE(usado_una_vez(doc(), a));
}

TEST_F(AjusteEstructura, ExclusiveConceptsAndOnlyUnitItems)
{
    // P (1) -> Q (1) -> R (7); S (1) -> R as well.
    const int32_t p = doc().conceptos().crea(1, 0, "P");
    const int32_t q = doc().conceptos().crea(1, 0, "Q");
    const int32_t r = doc().conceptos().crea(7, 0, "R");
    const int32_t s = doc().conceptos().crea(1, 0, "S");
    const int32_t pq = linea(p, q), qr = linea(q, r), sr = linea(s, r);
    ASSERT_GT(pq, 0) << ultimo_error;
    ASSERT_GT(qr, 0) << ultimo_error;
    ASSERT_GT(sr, 0) << ultimo_error;
    Clis todo(8), partidas(8);
    recoge_descendientes(doc(), todo, 0, false, p, 0);
    EXPECT_EQ(todo.numero(), 3);
    recoge_descendientes(doc(), partidas, 0, true, p, 0);
    ASSERT_EQ(partidas.numero(), 1);
    EXPECT_EQ(partidas.elemento<Cpar_ides>(0)->primero, r);
    EXPECT_EQ(partidas.elemento<Cpar_ides>(0)->segundo, qr);
    EXPECT_FALSE(usado_una_vez(doc(), r));
    // R is also used by S, outside the set: still exclusive while S is not in the set.
    EXPECT_TRUE(es_exclusivo(doc(), q, todo));
    EXPECT_TRUE(es_exclusivo(doc(), r, todo));
    Clis con_s(8);
    con_s.agrega_de(todo);
    const Cpar_ides ps{s, 0};
    con_s.agrega(&ps);
    EXPECT_FALSE(es_exclusivo(doc(), r, con_s));
    EXPECT_TRUE(es_exclusivo(doc(), p, todo)); // no parent
}
