/*
 * Tests the label table of a budget project. It covers numbering of new labels, lookup by summary
 * and by code in the BUSCA, BUSCA_CREA and CREA_SIEMPRE modes, and a concept's labels written as a
 * semicolon list. It also covers classifications and their queries, the label type check, and
 * related concepts set from a list of codes. Rotulos takes the label table in SetUp and reads a
 * label's code through texto_clave1.
 */
#include "app/budget/rotulos.h"

#include <array>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/fases_relacion.h"
#include "app/budget/pliegos.h"
#include "app/db/consultas.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"
#include "proyecto_prueba.h"

namespace
{

} // namespace

class Rotulos : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Asserted non-null so every test can dereference rot.
        rot = tabla_rotulos(m_doc);
        ASSERT_NE(rot, nullptr);
    }
    std::string codigo(int32_t ide) { return rot->texto_clave1(ide); }

    Ctabrot* rot = nullptr;
};

TEST_P(Rotulos, NewLabelsNumberOnFromTheLastCreated)
{
    // The summary is trimmed and inner runs of spaces become one; the first label of type 50 gets
    // code 001.
    const int32_t l1 = nuevo_rotulo(*rot, 50, "  primero   de   todos ");
    ASSERT_GT(l1, 0) << ultimo_error;
    EXPECT_EQ(codigo(l1), "001");
    EXPECT_STREQ(rot->lee_resumen(l1), "primero de todos");

    // Codes given explicitly; A-010 has type 51 and so does not count for type 50.
    ASSERT_GT(busca_rotulo_codigo(*rot, "A-009", 50, "nueve", BUSCA_CREA), 0);
    ASSERT_GT(busca_rotulo_codigo(*rot, "A-010", 51, "otro tipo", BUSCA_CREA), 0);
    ASSERT_GT(busca_rotulo_codigo(*rot, "A-011", 50, "ocupado", BUSCA_CREA), 0);
    // The last created of type 50 is A-011 now; A-012 is the next free one.
    EXPECT_EQ(codigo(nuevo_rotulo(*rot, 50, "siguiente")), "A-012");
    // Type 0 creates nothing and gives 0.
    EXPECT_EQ(nuevo_rotulo(*rot, 0, "sin tipo"), 0);
}

TEST_P(Rotulos, LookupBySummaryAndCode)
{
    // A summary with an apostrophe checks that the lookup SQL quotes it.
    const int32_t o = busca_rotulo(*rot, "O'Brien", 60, BUSCA_CREA);
    ASSERT_GT(o, 0) << ultimo_error;
    EXPECT_EQ(busca_rotulo(*rot, "O'Brien", 60, BUSCA), o);
    // CREA_SIEMPRE on an existing summary creates nothing and returns the match's ide negated.
    EXPECT_EQ(busca_rotulo(*rot, "O'Brien", 60, CREA_SIEMPRE), -o);
    // The same summary under another type is not found.
    EXPECT_EQ(busca_rotulo(*rot, "O'Brien", 61, BUSCA), 0);
    EXPECT_EQ(busca_rotulo(*rot, "", 60, BUSCA_CREA), 0);

    // The code is trimmed to 12, and 1 2 matches it too, so blanks inside are ignored when
    // matching.
    const int32_t doce = busca_rotulo_codigo(*rot, " 12 ", 60, nullptr, BUSCA_CREA);
    ASSERT_GT(doce, 0);
    EXPECT_EQ(codigo(doce), "12");
    EXPECT_EQ(busca_rotulo_codigo(*rot, "1 2", 60, nullptr, CREA_SIEMPRE), -doce);
    EXPECT_EQ(busca_rotulo_codigo(*rot, "12", 60, "resumen", CREA_SIEMPRE), -doce);
    // An empty code falls back to a lookup by summary.
    EXPECT_EQ(busca_rotulo_codigo(*rot, "", 60, "O'Brien", BUSCA), o);
    // The same bank code gives the same label whatever name is passed.
    EXPECT_EQ(rotulo_banco(*rot, "0049", "Banco"), rotulo_banco(*rot, "0049", "Otro"));
}

TEST_P(Rotulos, LabelsOfAConceptAsAList)
{
    const int32_t c = m_doc.conceptos().crea(2, 0, "P1");
    ASSERT_GT(c, 0);
    // Blank items are dropped, and the list reads back joined by a semicolon and a space.
    ASSERT_EQ(pon_rotulos_concepto(m_doc, 7002, c, "a; ;b;"), 0) << ultimo_error;
    EXPECT_EQ(rotulos_concepto(m_doc, 7002, c), "a; b");
    ASSERT_EQ(pon_rotulos_concepto(m_doc, 7002, c, "b"), 0);
    EXPECT_EQ(rotulos_concepto(m_doc, 7002, c), "b");
    // Replacing the list with b unlinks a but keeps its label, so two labels of type 7002 remain.
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from rot where tip=7002"), 2);
}

TEST_P(Rotulos, ClassificationsAndTheirQueries)
{
    const Cclasificacion* sec = busca_clasificacion(*rot, TIPO_SECCION);
    ASSERT_NE(sec, nullptr);
    EXPECT_EQ(std::string(sec->campo->nombre), "rot");
    const Cclasificacion* uni = busca_clasificacion(*rot, 1);
    ASSERT_NE(uni, nullptr);
    // compara_clasificaciones is false for each entry against the one before it, so the list is in
    // that order.
    for (size_t i = 1; i < rot->lista_clasificaciones().size(); ++i)
        EXPECT_FALSE(compara_clasificaciones(rot->lista_clasificaciones()[i],
                                             rot->lista_clasificaciones()[i - 1]));

    std::string q, cal;
    ASSERT_EQ(consulta_clasificacion(*sec, *rot, 7, q, cal), 0);
    EXPECT_EQ(q, "select ide from con where ide in (select con from tex where rot=7) order by cod");
    Clis ides(4);
    // Runs the generated query to check that it is valid SQL on the current engine.
    EXPECT_EQ(consulta_enteros(q.c_str(), m_doc, ides), 0) << ultimo_error;
}

TEST_P(Rotulos, TypeCheckCorrectsWrongLabels)
{
    const int32_t c = m_doc.conceptos().crea(2, 0, "P1");
    // A type 99 label linked through tex; the check is expected to retype it as TIPO_SECCION.
    const int32_t malo = busca_rotulo_codigo(*rot, "X", 99, "no es un pliego", BUSCA_CREA);
    ASSERT_GT(malo, 0);
    Ctabla* tex = m_doc.tabla("tex");
    ASSERT_GT(tex->busca_relacion(c, malo, BUSCA_CREA), 0) << ultimo_error;
    CapturaSalida salida;
    // Output is captured so the report naming (tex.rot 1) can be checked.
    EXPECT_EQ(comprueba_tipos_rotulo(*rot), 0);
    EXPECT_EQ(entero_sql(m_doc, ("select tip from rot where ide=" + std::to_string(malo)).c_str()), TIPO_SECCION);
    EXPECT_NE(salida.texto().find("(tex.rot 1)"), std::string::npos) << salida.texto();
}

TEST_P(Rotulos, RelatedConceptsReplaceLinesWithTheirPhaseRows)
{
    Ccontab& con = m_doc.conceptos();
    const int32_t c = con.crea(2, 0, "P1");
    int32_t r[3] = {};
    for (int i = 0; i < 3; ++i) {
        r[i] = con.crea(3, 0, ("R" + std::to_string(i + 1)).c_str());
        ASSERT_GT(r[i], 0) << ultimo_error;
        ASSERT_EQ(con.pon_resumen(r[i], ("recurso " + std::to_string(i + 1)).c_str()), 0);
    }
    Ctabla& rcc = *m_doc.tabla("rcc");
    const int32_t vieja = rcc.crea_relacion(c, r[0]);
    ASSERT_GT(vieja, 0) << ultimo_error;
    // A phase row on the old line, so the test can check that replacing the lines removes it.
    ASSERT_GT(fila_fase(m_doc, vieja, 1, true), 0) << ultimo_error;

    // Items by code; blanks and unknown codes are dropped.
    auto por_codigo = [&](int32_t tipo, const char* t) {
        return con.busca_crea(t, tipo, 0, nullptr, 0);
    };
    ASSERT_EQ(pon_conceptos_relacionados(m_doc, 3, c, "R2; ;nada;R3", false, por_codigo), 0)
        << ultimo_error;
    EXPECT_EQ(conceptos_relacionados(m_doc, 3, c, false), "recurso 2; recurso 3");
    const ado::Valor p[] = {ado::Valor(vieja)};
    // The old line's phase rows went with it.
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from fasrcc where rcc=?", p), 0);
    const ado::Valor q[] = {ado::Valor(c), ado::Valor(r[0])};
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from rcc where com=? and des=?", q), 0);

    // As parents: P1 stays the one parent of R3, its line made again.
    ASSERT_EQ(pon_conceptos_relacionados(m_doc, 2, r[2], "P1", true, por_codigo), 0);
    // Exactly one line has R3 as its child.
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from rcc where des=?",
                         std::span<const ado::Valor>(std::array{ado::Valor(r[2])})),
              1);
}

MOTORES_BD(Rotulos);
