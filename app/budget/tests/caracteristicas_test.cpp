/*
 * Tests the characteristics list. lee_gescar reads either the current text format, which begins
 * with MAGIA_GESCAR, or a legacy format whose type and class come from a Ctabtip registry.
 * texto_gescar always writes the current format. Against a project, caracteristicas_fila picks the
 * entries that apply to a concept row, by type and by whether a line is given.
 * texto_caracteristica turns a pixel offset into one of those entries. comprueba_clases finds
 * concepts whose class their type lacks and resets them.
 */
#include "app/budget/caracteristicas.h"

#include <string>

#include <gtest/gtest.h>

#include "app/budget/tabtip.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"
#include "proyecto_prueba.h"

TEST(Caracteristicas, CurrentFormatReadsFieldsAndToleratesBadNumbers)
{
    // After the magic line, each line reads icon|type|class|description|predicate. The blank line
    // is skipped, a line may end in CRLF or in LF alone, and surrounding spaces are trimmed, so
    // this text holds three entries.
    const std::string texto = std::string(MAGIA_GESCAR) + "\r\n3|7|1|Con valores|val.con.existe\r\n"
                                                          "x|7||Sin texto\r\n"
                                                          "\r\n"
                                                          "  2|0|0|Línea|@rcc.med.condato  \n";
    const auto l = lee_gescar(texto, nullptr);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].icono, 3);
    // Packing the values as type times 100 plus class lets type 7, class 1 compare as 701 in a
    // single check.
    EXPECT_EQ(l[0].tipo * 100 + l[0].clase, 701);
    EXPECT_EQ(l[0].predicado, "val.con.existe");
    EXPECT_EQ(l[1].icono, 0);      // unreadable number
    EXPECT_EQ(l[1].clase, 0);      // absent number
    EXPECT_EQ(l[1].predicado, ""); // absent text
    EXPECT_EQ(l[2].predicado, "@rcc.med.condato");
}

TEST(Caracteristicas, SavingWritesTheMagicAndBarsBecomeSlashes)
{
    std::vector<Ccaracteristica> l(1);
    l[0].icono = 4;
    l[0].tipo = 2;
    l[0].descripcion = "Medido|revisado";
    l[0].predicado = "con.tex.condato";
    // A bar would split a field, so texto_gescar writes a slash in its place and also changes the
    // description in the list it is given.
    const std::string t = texto_gescar(l);
    EXPECT_EQ(t, std::string(MAGIA_GESCAR) + "\r\n4|2|0|Medido/revisado|con.tex.condato\r\n");
    EXPECT_EQ(l[0].descripcion, "Medido/revisado"); // changed in the list itself
    const auto leida = lee_gescar(t, nullptr);
    ASSERT_EQ(leida.size(), 1u);
    EXPECT_EQ(leida[0].descripcion, "Medido/revisado");
}

using CaracteristicasProyecto = ProyectoPrueba;

TEST_P(CaracteristicasProyecto, LegacyFileTakesTypeAndClassFromTheRegistryPosition)
{
    Ctabtip r(&m_doc);
    r.carga();
    // The legacy text stores the registry position of the type and class plus one. Here that is
    // the position of type 7, class 2.
    const int k = r.indice_clase(7, 2);
    ASSERT_GE(k, 0);
    // No magic: icon|n|description|predicate, n from 1; 0 every type.
    const std::string legado =
        formatea("5|%d|Maquinaria|val.con.existe\r\n1|0|Todos|con.tex.condato\r\n", k + 1);
    auto l = lee_gescar(legado, &r);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].tipo * 100 + l[0].clase, 702);
    EXPECT_EQ(l[0].descripcion, "Maquinaria");
    EXPECT_EQ(l[1].tipo, 0);
    // Written back only in the current format.
    const std::string nuevo = texto_gescar(l);
    // Checks that the text starts with the magic.
    EXPECT_EQ(nuevo.rfind(MAGIA_GESCAR, 0), 0u);
    EXPECT_EQ(lee_gescar(nuevo, nullptr)[0].tipo * 100 + lee_gescar(nuevo, nullptr)[0].clase, 702);
}

TEST_P(CaracteristicasProyecto, RowWalkFiltersByTypeAndLineAndHitTestsFromTheRight)
{
    Cdato cod;
    (void)cod.pon_texto("MAT1");
    // The first concept has type 7, the second type 1. The type 7 entry uses that difference.
    const int32_t mat = m_doc.crea_registro("con", cod, 7, 3);
    ASSERT_GT(mat, 0) << ultimo_error;
    (void)cod.pon_texto("CAP");
    const int32_t cap = m_doc.crea_registro("con", cod, 1, 0);
    ASSERT_GT(cap, 0) << ultimo_error;
    Ccaracteristicas c;
    c.cargada = true;
    // Fields are icon, type, class, description and predicate. The first entry applies to any type
    // and the second only to type 7. The third has a predicate starting with @, the fourth a
    // negated predicate, and the fifth an empty predicate.
    c.lista = {{1, 0, 0, "todos", "con.cod.condato"},
               {2, 7, 0, "recursos", "con.cod.condato"},
               {3, 0, 0, "línea", "@rcc.des.condato"},
               {4, 0, 0, "nunca", "con.cod.!condato"},
               {5, 0, 0, "vacío", ""}};
    EXPECT_EQ(caracteristicas_fila(c, m_doc, mat, 0), (std::vector<int>{0, 1}));
    EXPECT_EQ(caracteristicas_fila(c, m_doc, cap, 0), (std::vector<int>{0}));
    // The first holding one is rightmost: 0..15 pixels, the second 16..31.
    EXPECT_STREQ(texto_caracteristica(c, m_doc, mat, 0, 5, true), "todos");
    EXPECT_STREQ(texto_caracteristica(c, m_doc, mat, 0, 20, true), "recursos");
    // Passing false returns the predicate instead of the description.
    EXPECT_STREQ(texto_caracteristica(c, m_doc, mat, 0, 20, false), "con.cod.condato");
    // Offset 40 lies past both 16-pixel icons, so nothing is hit.
    EXPECT_EQ(texto_caracteristica(c, m_doc, mat, 0, 40, true), nullptr);
}

TEST_P(CaracteristicasProyecto, ClassCheckRepairsClassesTheTypeLacks)
{
    Cdato cod;
    (void)cod.pon_texto("MALA");
    const int32_t mala = m_doc.crea_registro("con", cod, 7, 0);
    ASSERT_GT(mala, 0) << ultimo_error;
    (void)cod.pon_texto("BUENA");
    const int32_t buena = m_doc.crea_registro("con", cod, 7, 2);
    ASSERT_GT(buena, 0) << ultimo_error;
    Ctabla* con = m_doc.tabla("con");
    ASSERT_NE(con, nullptr);
    // Class 6 is written straight into the row, bypassing crea_registro.
    ASSERT_EQ(con->graba_campo_ide(mala, "cla", Cdato::Cdato_entero(6)), 0) << ultimo_error;
    Ctabtip r(&m_doc);
    r.carga();
    Clis salida(1);
    Clis* antes = salida_lista;
    // comprueba_clases writes to the global salida_lista. The previous value is restored right
    // after the call, before any assertion can return.
    salida_lista = &salida;
    const int n = comprueba_clases(r, m_doc);
    salida_lista = antes;
    EXPECT_EQ(n, 1);
    // datos() may be null when nothing was written. numero() gives the length.
    const std::string texto(salida.datos() ? salida.datos() : "",
                            static_cast<size_t>(salida.numero()));
    EXPECT_NE(texto.find(formatea("Clase incorrecta (%d: 7.6)", mala)), std::string::npos) << texto;
    EXPECT_NE(texto.find("Corregido."), std::string::npos) << texto;
    const ado::Valor p[] = {ado::Valor(static_cast<int>(mala))};
    // Only the bad concept is reset, to class 0. The concept with class 2 keeps it.
    EXPECT_EQ(entero_sql(m_doc, "select cla from con where ide=?", p), 0);
    const ado::Valor q[] = {ado::Valor(static_cast<int>(buena))};
    EXPECT_EQ(entero_sql(m_doc, "select cla from con where ide=?", q), 2);
}

MOTORES_BD(CaracteristicasProyecto);
