/*
 * Tests of the header table cab, whose rows are named settings. Writes through its pon_valor_*
 * methods update the document's Cajustes and lock fields at once. Values are stored as text with a
 * type tag and read back typed, and a reopen reloads the settings from the table. The file also
 * checks the global parameter list and, with no database, the decimals Cajustes picks for line
 * quantities and prices.
 */
#include "app/budget/Ctabcab.h"

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "proyecto_prueba.h"

using Cabecera = ProyectoPrueba;

TEST_P(Cabecera, SettingsReadOnOpenAndFollowWritesThroughTheTable)
{
    Ctabcab& cab = m_doc.cabecera();
    EXPECT_EQ(m_doc.ajustes().monb, 1); // no monb row: currency 1
    EXPECT_EQ(m_doc.ajustes().decu, 0);

    ASSERT_EQ(cab.pon_valor_entero("decu", 3), 0) << ultimo_error;
    EXPECT_EQ(m_doc.ajustes().decu, 3); // at once, without reopening
    ASSERT_EQ(cab.pon_valor_doble("coeci", 5.5), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(m_doc.ajustes().coeci, 5.5);
    // A monb of 0 is read as currency 1, the same as no row.
    ASSERT_EQ(cab.pon_valor_entero("monb", 0), 0);
    EXPECT_EQ(m_doc.ajustes().monb, 1);
    ASSERT_EQ(cab.pon_valor_texto("ambres", "Base"), 0);
    ASSERT_EQ(cab.pon_valor_entero("deci", 2), 0);
    // The lock settings follow their writes as well.
    ASSERT_EQ(cab.pon_valor_entero("fasbloP", 20240101), 0);
    EXPECT_EQ(cab.bloqueo, 20240101);
    ASSERT_EQ(cab.pon_valor_entero("bloqueo", 1), 0);
    EXPECT_EQ(m_doc.bloqueo, 1);
    ASSERT_EQ(cab.pon_valor_entero("fasbloP", 0), 0);
    ASSERT_EQ(cab.pon_valor_entero("bloqueo", 0), 0);

    // Stored as text with its type; _val gives the typed value back.
    EXPECT_EQ(entero_sql(m_doc, "select tip from cab where cod='coeci'"), DATO_REAL);
    EXPECT_STREQ(consulta_valor(m_doc, "select res from cab where cod='coeci'").texto(), "5.5");
    Cdato v;
    ASSERT_EQ(valor(cab, "coeci", v), 0);
    EXPECT_EQ(v.tipo(), DATO_REAL);
    EXPECT_DOUBLE_EQ(v.real(), 5.5);
    // A missing code reads as success with an empty value, and res gives null for it.
    ASSERT_EQ(valor(cab, "nada", v), 0);
    EXPECT_EQ(v.tipo(), DATO_VACIO);
    EXPECT_STREQ(res(cab, "ambres"), "Base");
    EXPECT_EQ(res(cab, "nada"), nullptr);
    Clis l(1);
    EXPECT_EQ(res_lis(cab, "ambres", l), 0);
    EXPECT_EQ(std::string(l.texto(), l.numero()), "Base");

    m_doc.ajustes().decu = 9; // a stale copy is replaced on open
    reabre();
    EXPECT_EQ(m_doc.ajustes().decu, 3);
    EXPECT_EQ(m_doc.ajustes().deci, 2);
    EXPECT_DOUBLE_EQ(m_doc.ajustes().coeci, 5.5);
    EXPECT_EQ(m_doc.ajustes().monb, 1);
}

TEST_P(Cabecera, GlobalParametersRoundTripAndEmptyDeletesTheRow)
{
    Ctabcab& cab = m_doc.cabecera();
    // The list starts with a junk entry, to prove that reading clears it when no par_glo row
    // exists.
    std::vector<int32_t> l{9};
    lee_parametros_globales(cab, l);
    EXPECT_TRUE(l.empty());
    // Empty items between semicolons read as 0: "3;;2" gives 3, 0, 2.
    ASSERT_EQ(cab.pon_valor_texto("par_glo", "3;;2"), 0);
    lee_parametros_globales(cab, l);
    EXPECT_EQ(l, (std::vector<int32_t>{3, 0, 2}));
    ASSERT_EQ(graba_parametros_globales({4, 1}, cab), 0) << ultimo_error;
    EXPECT_STREQ(res(cab, "par_glo"), "4;1");
    // Writing an empty list deletes the row instead of storing empty text.
    ASSERT_EQ(graba_parametros_globales({}, cab), 0) << ultimo_error;
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from cab where cod='par_glo'"), 0);
}

MOTORES_BD(Cabecera);

TEST(Cajustes, DecimalsByTypePair)
{
    Cajustes a;
    a.deci = 2, a.decp = 3, a.decu = 4, a.decc = 1, a.decm = 5, a.decr = 6, a.decdec = 7,
    a.decdes = 8;
    struct Caso {
        int32_t tp, tc, cantidad;
    };
    // Each line holds the parent type, the child type and the expected quantity decimals. With the
    // settings above, 2 to 7 gives 6 and 1 to 2 gives 5.
    constexpr Caso LINEAS[] = {{1, 1, 1}, {2, 9, 1}, {1, 2, 5}, {9, 7, 5}, {2, 7, 6}, {7, 7, 6}};
    for (const Caso& c : LINEAS)
        EXPECT_EQ(a.dec_cantidad(c.tp, c.tc), c.cantidad) << c.tp << "->" << c.tc;
    struct Precio {
        int32_t t, dec;
    };
    // Price decimals by type: 1, 5, 6, 8 and 9 take deci (2), 2 takes decdec (7), 7 takes decdes
    // (8) and 3 takes decp (3).
    constexpr Precio PRECIOS[] = {{1, 2}, {5, 2}, {6, 2}, {8, 2}, {9, 2}, {2, 7}, {7, 8}, {3, 3}};
    for (const Precio& p : PRECIOS)
        EXPECT_EQ(a.dec_precio(p.t), p.dec) << p.t;
    a.decdec = 0;
    EXPECT_EQ(a.dec_precio(2), 4); // the greatest of decdec, decu and decp

    // A display currency replaces deci, decp and decu.
    a.moneda_activa = true;
    a.moneda_dec_precio = 0;
    a.moneda_dec_importe = 1;
    // With moneda_activa, type 1 takes moneda_dec_importe (1) and type 3 takes moneda_dec_precio
    // (0), while type 7 keeps decdes.
    EXPECT_EQ(a.dec_precio(1), 1);
    EXPECT_EQ(a.dec_precio(3), 0);
    EXPECT_EQ(a.dec_precio(7), 8);

    // A plain database document.
    a.moneda_activa = false;
    a.presupuesto = false;
    // With no budget, the 1 to 2 quantity takes 1 and the type 7 price takes 3, the values of decc
    // and decp here.
    EXPECT_EQ(a.dec_cantidad(1, 2), 1);
    EXPECT_EQ(a.dec_precio(1), 2);
    EXPECT_EQ(a.dec_precio(7), 3);
}
