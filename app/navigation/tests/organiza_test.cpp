/*
 * Tests the mask-based organisation of a project. prefijo_nivel takes the parent prefix of a code
 * from a level mask, organiza_por_mascara builds the chapter chain, and ordena_estructura sorts a
 * decomposition by code. Two SQLite-only tests copy a concept into a second project together with
 * its ancestors, or its texts and definitions. The project tests use the Obra fixture once per
 * engine.
 */
#include "app/navigation/organiza.h"

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "framework/core/mem.h"
#include "navegacion_prueba.h"

TEST(Organiza, LevelPrefix)
{
    struct Caso {
        const char* mascara;
        const char* codigo;
        const char* prefijo; // null: none
    };
    // The expected values fit one rule: the prefix is the code cut at the end of the last mask
    // level that ends before the code's length, and "." if there is none. For AAABB, the levels
    // end at 3 and 5. Code "12345" (5 characters) gives "123", "1234" also gives "123", and "123"
    // gives ".". For AB, "12345" gives "12". The codes "." and "1%" are refused, and p keeps
    // "sin".
    const Caso casos[] = {
        {"AAABB", "12345", "123"}, {"AAABB", "123", "."},    {"AAABB", "1234#", "123"},
        {"AAABB", ".", nullptr},   {"AAABB", "1%", nullptr}, {"AAABB", "1234", "123"},
        {"AB", "12345", "12"},     {"AAA", "1", "."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.mascara) + " " + c.codigo);
        std::string p = "sin";
        EXPECT_EQ(prefijo_nivel(c.mascara, c.codigo, p), c.prefijo != nullptr);
        EXPECT_EQ(p, c.prefijo ? c.prefijo : "sin");
    }
}

using OrganizaObra = Obra;

TEST_P(OrganizaObra, MaskBuildsTheChapterChain)
{
    // Organising u with mask AAABB creates chapter 123 (type 1) and moves u under it. The new
    // chapter hangs from ide 1, and u keeps a single parent line.
    const int32_t u = m_doc.conceptos().crea(2, 0, "12345");
    ASSERT_GT(u, 0);
    linea(c01, u);
    ASSERT_EQ(organiza_por_mascara(m_doc, "AAABB", "12345", nullptr), 0) << ultimo_error;
    const int32_t k = ide("123");
    ASSERT_GT(k, 0);
    EXPECT_EQ(m_doc.conceptos().tip(k), 1);
    EXPECT_EQ(cuenta("select count(*) from rcc where des=" + std::to_string(u)), 1);
    EXPECT_EQ(cuenta("select com from rcc where des=" + std::to_string(u)), k);
    EXPECT_EQ(cuenta("select com from rcc where des=" + std::to_string(k)), 1);
    // An empty mask is refused.
    EXPECT_NE(organiza_por_mascara(m_doc, "", "12345", nullptr), 0);
}

TEST_P(OrganizaObra, OrderByCodeKeepsDuplicatesTogether)
{
    const int32_t b = linea(c01, e011); // E011 twice, after E015
    ASSERT_EQ(m_doc.tabla("rcc")->graba_campo_ide(b, "pos", Cdato::Cdato_entero(1)), 0);
    // Sorting by code keeps the two E011 lines together, ahead of E015, and rewrites pos so that
    // the highest is 150 for three lines.
    ASSERT_EQ(ordena_estructura(m_doc), 0) << ultimo_error;
    Clis l{4};
    ASSERT_EQ(m_doc.tabla("rcc")->destinos_de(c01, l, nullptr), 0);
    ASSERT_EQ(l.numero(), 3);
    EXPECT_EQ(*l.elemento<int32_t>(0), e011);
    EXPECT_EQ(*l.elemento<int32_t>(1), e011);
    EXPECT_EQ(*l.elemento<int32_t>(2), e015);
    EXPECT_EQ(cuenta("select max(pos) from rcc where com=" + std::to_string(c01)), 150);
}

TEST_P(OrganizaObra, AncestorsComeFromTheOtherProject)
{
    if (es_pg())
        GTEST_SKIP() << "a second project file is a SQLite case";
    // E01 is a chapter with a summary under c01 in m_doc. With mask AAAB, the prefix of E011 is
    // E01, so the copy brings E01 and its chain of first parents into otro, and puts E011 under
    // E01.
    const int32_t e01 = m_doc.conceptos().crea(1, 0, "E01");
    ASSERT_GT(e01, 0);
    ASSERT_EQ(m_doc.conceptos().pon_resumen(e01, "Demoliciones"), 0);
    linea(c01, e01);
    Cpresupuesto otro;
    const std::string ruta = (m_dir / "otra.qub").string();
    ASSERT_EQ(otro.crea(ruta.c_str()), 0) << ultimo_error;
    ASSERT_GT(otro.conceptos().crea(2, 0, "E011"), 0);
    ASSERT_EQ(copia_con_componentes(otro, m_doc, "E011", "AAAB", false), 0) << ultimo_error;
    const int32_t k = otro.conceptos().busca("E01");
    ASSERT_GT(k, 0);
    EXPECT_STREQ(otro.conceptos().res(k), "Demoliciones");
    EXPECT_GT(otro.conceptos().busca("C01"), 0) << "the chain of first parents";
    // Organised by the mask: E011 under E01 under the root.
    EXPECT_EQ(entero_sql(otro, ("select com from rcc where des=" +
                                std::to_string(otro.conceptos().busca("2\xB7"
                                                                      "E011")))
                                   .c_str()),
              k);
    (void)otro.cierra();
}

TEST_P(OrganizaObra, TextsAndDefinitionsAlongTheAncestors)
{
    if (es_pg())
        GTEST_SKIP() << "a second project file is a SQLite case";
    const int32_t e01 = m_doc.conceptos().crea(1, 0, "E01");
    ASSERT_GT(e01, 0);
    linea(c01, e01);
    // A conpar row and a tex record give E01 texts. C01 has neither, so it is not copied.
    ASSERT_EQ(ejecuta_sqlf(m_doc, "insert into conpar (ide) values (%d)", e01), 0) << ultimo_error;
    ASSERT_GT(crea_registro_bd(*m_doc.tabla("tex"), Cdato::Cdato_entero(e01), 0), 0) << ultimo_error;
    Cpresupuesto otro;
    const std::string ruta = (m_dir / "otra.qub").string();
    ASSERT_EQ(otro.crea(ruta.c_str()), 0) << ultimo_error;
    ASSERT_EQ(copia_textos_ascendientes(m_doc, "E011", otro), 0) << ultimo_error;
    const int32_t k = otro.conceptos().busca("E01");
    ASSERT_GT(k, 0) << "the first concept above the code";
    EXPECT_EQ(entero_sql(otro, ("select count(*) from conpar where ide=" + std::to_string(k)).c_str()),
              1);
    EXPECT_EQ(entero_sql(otro, ("select count(*) from tex where con=" + std::to_string(k)).c_str()),
              1);
    EXPECT_EQ(otro.conceptos().busca("C01"), 0) << "a parent without texts is passed over";
    (void)otro.cierra();
}

MOTORES_BD(OrganizaObra);
