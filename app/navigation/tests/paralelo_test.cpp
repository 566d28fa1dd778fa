/*
 * Tests two things. consulta_filtro turns a filter text into one parameterised query, and
 * actualiza_con_paralelo updates a project's concepts from a second SQLite project. Each non-blank
 * filter line becomes one condition. The conditions are joined with or, and every value is bound
 * as a parameter. The update takes the concepts matched by Ctraslada's mcod, copies their data
 * from the parallel project and adds one report line per concept to a Clistex.
 */
#include "app/navigation/paralelo.h"

#include <gtest/gtest.h>

#include "app/budget/tests/monedas_prueba.h"
#include "app/budget/traslada.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "navegacion_prueba.h"

using Paralelo = Obra;

TEST_P(Paralelo, FilterLinesMakeOneQuery)
{
    struct Caso {
        const char* filtro;
        const char* sql;
        size_t parametros;
    };
    // A prefixed line adds tip=? and possibly cla=? before cod like ?. In the second case, the
    // lines give 2 and 3 parameters, 5 in all; the leading space and the blank lines add nothing.
    const Caso casos[] = {
        {"E0*", "select ide from con where cod like ? order by tip,cla,cod", 1},
        {" 2\xB7" "E*\n1\xB7" "0\xB7" "C*\n\n",
         "select ide from con where tip=? and cod like ? or tip=? and cla=? and cod like ? "
         "order by tip,cla,cod",
         5},
        {".", "select ide from con where tip=? and cla=? and cod like ? order by tip,cla,cod", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro);
        std::string sql;
        std::vector<ado::Valor> p;
        ASSERT_EQ(consulta_filtro(m_doc, c.filtro, sql, p), 0) << ultimo_error;
        EXPECT_EQ(sql, c.sql);
        EXPECT_EQ(p.size(), c.parametros);
    }
    std::string sql;
    std::vector<ado::Valor> p;
    EXPECT_NE(consulta_filtro(m_doc, " \n ", sql, p), 0);
    EXPECT_STREQ(ultimo_error, "No hay filtro definido");
    // Only what the filter names, and an apostrophe is just a character.
    ASSERT_EQ(consulta_filtro(m_doc, "2\xB7" "E01*\nx' or '1'='1", sql, p), 0);
    Clis ides{4};
    ASSERT_EQ(consulta_enteros(sql.c_str(), m_doc, ides, p), 0) << ultimo_error;
    EXPECT_EQ(ides.numero(), 2);
}

TEST_P(Paralelo, ConceptsComeFromTheParallelProject)
{
    if (es_pg())
        GTEST_SKIP() << "a second project file is a SQLite case";
    ASSERT_TRUE(usa_datos_programa()); // the parametric library scripts
    Cpresupuesto otro;
    ASSERT_EQ(otro.crea((m_dir / "paralela.qub").string().c_str()), 0) << ultimo_error;
    Ccontab& o = otro.conceptos();
    const int32_t e011 = o.crea(2, 0, "E011");
    ASSERT_EQ(o.pon_resumen(e011, "Excavación a máquina"), 0);
    ASSERT_EQ(otro.graba_campo("con", e011, "pre", Cdato::Cdato_doble(12.5, 2)), 0);
    const int32_t c01 = o.crea(1, 0, "C01");
    ASSERT_EQ(o.pon_resumen(c01, "Movimiento de tierras"), 0);
    // The MURO$ program in the parallel project defines option values, and MUROb in m_doc takes
    // the second option.
    const int32_t muro = o.crea(2, 0, "MURO$");
    const ado::Valor pm[] = {ado::Valor(muro),
                             ado::Valor::texto("\\ESPESOR\\10\\20\\\n::%A\n\\R\\Muro $A\\\n")};
    ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", otro, pm), 0);
    ASSERT_GT(m_doc.conceptos().crea(2, 0, "MUROb"), 0);

    Ctraslada modos;
    // The three filter lines are separated by CRLF.
    modos.mcod = "2\xB7" "E0*\r\n1\xB7" "0\xB7" "C01\r\nMURO*";
    const int32_t antes = modos.mdes;
    const int32_t lineas_c01 = cuenta("select count(*) from rcc where com=" + std::to_string(this->c01));
    Clistex informe;
    ASSERT_EQ(actualiza_con_paralelo(m_doc, otro, modos, informe), 0) << ultimo_error;
    std::string t;
    for (int i = 0; i < informe.numero(); ++i)
        t += std::string(informe.texto(i)) + "\n";
    // Concepts that match but are missing from the parallel project are reported as not found and
    // left alone.
    EXPECT_EQ(t, "1\xB7" "0\xB7" "C01: Actualizado\n"
                 "2\xB7" "0\xB7" "E011: Actualizado\n"
                 "2\xB7" "0\xB7" "E015: No encontrado\n"
                 "2\xB7" "0\xB7" "E020: No encontrado\n"
                 "2\xB7" "0\xB7" "MUROb: Actualizado derivado\n");
    EXPECT_STREQ(m_doc.conceptos().res(this->e011), "Excavación a máquina");
    EXPECT_DOUBLE_EQ(m_doc.conceptos().pre(this->e011), 12.5);
    EXPECT_STREQ(m_doc.conceptos().res(this->c01), "Movimiento de tierras");
    // The data of c01 is updated, but its lines are not touched.
    EXPECT_EQ(cuenta("select count(*) from rcc where com=" + std::to_string(this->c01)),
              lineas_c01)
        << "a chapter keeps its decomposition";
    EXPECT_EQ(modos.mdes, antes);
    EXPECT_DOUBLE_EQ(m_doc.conceptos().pre(ide("MUROb")), 2) << "option b is the second";

    // Outside edit mode the update is refused.
    ASSERT_EQ(m_doc.cambia_modo(0, 0), 0);
    EXPECT_NE(actualiza_con_paralelo(m_doc, otro, modos, informe), 0);
    (void)otro.cierra();
}

MOTORES_BD(Paralelo);
