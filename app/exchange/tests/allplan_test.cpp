// The AllPlan take-off import: a file of data lines into a new project, imported twice.
#include "app/exchange/allplan.h"

#include <string>

#include <gtest/gtest.h>

#include "app/exchange/tests/conversor_prueba.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "framework/core/mem.h"

TEST(AllPlan, ImportedTwiceDoublesTheLines)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    Cpresupuesto& doc = obra.doc();
    const std::string xca = prueba_conversor::datos("allplan/planta.xca");
    ASSERT_EQ(importa_xca(doc, xca.c_str()), 0) << ultimo_error;

    auto m01 = obra.mediciones("MUROS", "M01");
    ASSERT_EQ(m01.size(), 2u);
    // 3*4 becomes the factors; the summary is the comment.
    EXPECT_EQ(m01[0].texto, "Muro de carga");
    EXPECT_DOUBLE_EQ(m01[0].valor[0], 12);
    EXPECT_DOUBLE_EQ(m01[0].valor[1], 3);
    EXPECT_DOUBLE_EQ(m01[0].valor[2], 4);
    EXPECT_DOUBLE_EQ(m01[0].valor[3], 0);
    // Any other expression goes into the comment, between the texts of the other fields.
    EXPECT_EQ(m01[1].texto, "Muro de carga · planta 1 · x8 · 2*(3+3) · z15");
    EXPECT_DOUBLE_EQ(m01[1].valor[1], 0);
    // An expression equal to the quantity is dropped.
    auto m02 = obra.mediciones("MUROS", "M02");
    ASSERT_EQ(m02.size(), 1u);
    EXPECT_EQ(m02[0].texto, "Muro de sótano");
    // Without a chapter: "ALLPLAN" under the root; the second number over the quantity.
    auto sin = obra.mediciones("ALLPLAN", "SINCAP");
    ASSERT_EQ(sin.size(), 1u);
    EXPECT_DOUBLE_EQ(sin[0].valor[0], 2);
    EXPECT_NE(obra.linea(".", "ALLPLAN"), 0);
    EXPECT_NE(obra.linea(".", "MUROS"), 0);
    // A negative quantity is skipped; "-3*4" negates it.
    EXPECT_EQ(obra.linea("MUROS", "M03"), 0);
    auto m04 = obra.mediciones("MUROS", "M04");
    ASSERT_EQ(m04.size(), 1u);
    EXPECT_DOUBLE_EQ(m04[0].valor[0], -12);
    EXPECT_DOUBLE_EQ(m04[0].valor[1], 3);
    EXPECT_DOUBLE_EQ(m04[0].valor[2], 4);
    // m² became the unit label m2; the item took the summary.
    const ado::Valor p[] = {ado::Valor::texto("M01")};
    EXPECT_STREQ(
        consulta_valor(doc, "select r.cod from con c, rot r where c.uni=r.ide and c.cod=?", p)
            .texto_temporal(),
        "m2");

    ASSERT_EQ(importa_xca(doc, xca.c_str()), 0) << ultimo_error;
    EXPECT_EQ(obra.mediciones("MUROS", "M01").size(), 4u);
    EXPECT_EQ(obra.mediciones("MUROS", "M02").size(), 2u);
    EXPECT_EQ(obra.mediciones("ALLPLAN", "SINCAP").size(), 2u);
    // The quantity follows the lines.
    const ado::Valor q[] = {ado::Valor(static_cast<int>(obra.linea("MUROS", "M02")))};
    EXPECT_DOUBLE_EQ(consulta_valor(doc, "select can from rcc where ide=?", q).real(), 24);
}

TEST(AllPlan, MissingFileFails)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    EXPECT_NE(importa_xca(obra.doc(), (c.ruta() + "/no.xca").c_str()), 0);
}
