/*
 * Tests choosing concepts from a typed text. busca_conceptos_texto turns a text and a mode (code,
 * summary, or combined with the byte 0xB7 between code and summary) into ides, restricted by a
 * Cfiltro_concepto. busca_concepto_codigo proposes next free codes for "++", applies type prefixes
 * and wildcards, and reports through Centrada_codigo.
 */
#include "app/navigation/eleccion.h"

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "navegacion_prueba.h"

using Eleccion = Obra;

namespace
{

std::vector<int32_t> lista(const Clis& l)
{
    std::vector<int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*l.elemento<int32_t>(i));
    return v;
}

} // namespace

TEST_P(Eleccion, CodeTextWidensStepByStep)
{
    ASSERT_EQ(m_doc.conceptos().pon_resumen(e011, "Hormigón armado"), 0);
    ASSERT_EQ(m_doc.conceptos().pon_resumen(e015, "Hormigón en masa"), 0);
    ASSERT_EQ(m_doc.conceptos().pon_resumen(e020, "Acero"), 0);
    // XE01Z exists so that "E01Z" reaches the last widening step. There is no exact code and no
    // code that starts with it, so it is searched between two "*".
    const int32_t x = m_doc.conceptos().crea(2, 0, "XE01Z");
    Cfiltro_concepto f;
    struct Caso {
        const char* texto;
        int modo;
        std::vector<int32_t> esperado;
    };
    // "E#1" is run once with LIKE. "#" stands for one character, so it matches three-character
    // codes only, and E011 has four. "E0#1" does match E011. In combined mode, text after 0xB7
    // searches summaries and text before it searches codes. Texts with apostrophes return no rows
    // and no error.
    const Caso casos[] = {
        {"E01", ELIGE_CODIGO, {e011, e015}},   // no E01: the code followed by "*"
        {"E015", ELIGE_CODIGO, {e015}},        // equal first
        {"E01Z", ELIGE_CODIGO, {x}},           // the code between two "*"
        {"E#1", ELIGE_CODIGO, {}},             // a wildcard: LIKE once, not widened
        {"E0#1", ELIGE_CODIGO, {e011}},
        {"E01\xB7masa", ELIGE_COMBINADO, {e015}},
        {"\xB7" "armado", ELIGE_COMBINADO, {e011}},
        {"E02\xB7", ELIGE_COMBINADO, {e020}},
        {"acero", ELIGE_RESUMEN, {e020}},
        {"  ", ELIGE_CODIGO, {}},
        {"select ide from con where cod='E020'", ELIGE_CODIGO, {e020}},
        {"O'Brien", ELIGE_CODIGO, {}},
        {"o'brien", ELIGE_RESUMEN, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Clis ides{4};
        ASSERT_EQ(busca_conceptos_texto(m_doc, c.texto, c.modo, f, ides), 0) << ultimo_error;
        EXPECT_EQ(lista(ides), c.esperado);
    }
    // The type restricts; a single match of type 6 with "exists" and a wildcard is shown.
    f.tipo = 1;
    Clis ides{4};
    ASSERT_EQ(busca_conceptos_texto(m_doc, "E01", ELIGE_CODIGO, f, ides), 0);
    EXPECT_EQ(ides.numero(), 0);
    bool mostrar = false;
    f.tipo = 6;
    f.extra = "exists (select 1)";
    (void)busca_conceptos_texto(m_doc, "E*", ELIGE_CODIGO, f, ides, &mostrar);
    EXPECT_TRUE(mostrar);
}

// A typed text with a second statement fails, and the con count shows that nothing was deleted.
TEST_P(Eleccion, TypedQueryChangesNothing)
{
    Cfiltro_concepto f;
    Clis ides{4};
    const int32_t antes = cuenta("select count(*) from con");
    EXPECT_NE(busca_conceptos_texto(m_doc, "select ide from con; delete from con", ELIGE_CODIGO, f,
                                    ides),
              0);
    EXPECT_EQ(cuenta("select count(*) from con"), antes);
}

// E0109 exists and is the reference, so "++" proposes E0110 and lists nothing.
TEST_P(Eleccion, NextFreeCodeAndPrefixes)
{
    Clis ides{4};
    Centrada_codigo s;
    const int32_t e0109 = m_doc.conceptos().crea(2, 0, "E0109");
    ASSERT_GT(e0109, 0);
    ASSERT_EQ(busca_concepto_codigo(m_doc, "++", ELIGE_CODIGO, e0109, c01, true, ides, s), 0);
    EXPECT_TRUE(s.siguiente);
    EXPECT_EQ(s.propuesta, "E0110");
    EXPECT_EQ(ides.numero(), 0);
    // A prefix that no code follows starts at 0000.
    ASSERT_EQ(busca_concepto_codigo(m_doc, "Q++", ELIGE_CODIGO, e0109, c01, true, ides, s), 0);
    EXPECT_EQ(s.propuesta, "Q0000");
    // A type prefix restricts the search; the plain code finds it.
    ASSERT_EQ(busca_concepto_codigo(m_doc, "2\xB7" "E015", ELIGE_CODIGO, 0, c01, true, ides, s), 0);
    EXPECT_TRUE(s.con_prefijo);
    EXPECT_EQ(lista(ides), std::vector<int32_t>{e015});
    ASSERT_EQ(busca_concepto_codigo(m_doc, "1\xB7" "E015", ELIGE_CODIGO, 0, c01, true, ides, s), 0);
    EXPECT_EQ(ides.numero(), 0);
    // E0* matches E011, E015, E020 and E0109, which gives 4.
    ASSERT_EQ(busca_concepto_codigo(m_doc, "E0*", ELIGE_CODIGO, 0, c01, true, ides, s), 0);
    EXPECT_EQ(ides.numero(), 4);
    // An apostrophe is a character of the code, nothing more.
    const int32_t ap = m_doc.conceptos().crea(2, 0, "E'1");
    ASSERT_GT(ap, 0) << ultimo_error;

    ASSERT_EQ(busca_concepto_codigo(m_doc, "E'1", ELIGE_CODIGO, 0, c01, true, ides, s), 0);
    EXPECT_EQ(lista(ides), std::vector<int32_t>{ap});
}

MOTORES_BD(Eleccion);
