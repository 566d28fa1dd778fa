/*
 * Checks the price-revision coefficient: the decree banding in coeficiente_final, the full
 * calculation in coeficiente_revision against the test works, the refusals and their recorded
 * errors, the per-phase index rows from indices_fases and the formula list. The fixture points the
 * program at the test works, opens a first phase, sets a budget of 1000 with 500 certified,
 * formula MO and a January 2009 to May 2010 period. Each case changes one header value or table
 * row and calls the calculation again. TearDown restores the saved program folders and fails if
 * any question went unanswered.
 */
#include "app/works/revision.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/works/fases.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/csv.h"
#include "framework/sys/programa.h"
#include "obra_prueba.h"

class Revision : public ObraPrueba
{
protected:
    void SetUp() override
    {
        ObraPrueba::SetUp();
        // Stop if the base fixture skipped or failed, because the works document would not be
        // usable.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Saved before pon_programa repoints the folders, so TearDown can put them back.
        m_publica = carpeta_publica();
        m_privada = carpeta_privada();
        pon_programa(datos_obra(), (m_dir / "privada").string().c_str(), nullptr);
        ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0) << ultimo_error;
        ASSERT_EQ(pon_fase_actual(m_doc, 1), 0);
        // Budget 1000 against 500 certified gives a 50 % certified share, well above the 20 %
        // limit tested below.
        sql("update con set pre=1000 where ide=1");
        certificado(500);
        pon("revfor", "MO");
        pon_entero("revini", 20090101);
        pon_entero("revfin", 20100515);
        // Clears queued answers so no test inherits replies meant for another.
        persona().vacia_respuestas();
    }
    void TearDown() override
    {
        pon_programa(m_publica.c_str(), m_privada.c_str(), nullptr);
        // Any question asked without a queued answer counts here, so a case that triggers an
        // unexpected question fails.
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
        persona().vacia_respuestas();
        ObraPrueba::TearDown();
    }
    void certificado(double pre)
    {
        sql("update fascon set pre=" + std::to_string(pre) + " where con=1");
    }
    void pon(const char* clave, const char* texto)
    {
        ASSERT_EQ(m_doc.cabecera().pon_valor_texto(clave, texto), 0);
    }
    void pon_entero(const char* clave, int32_t n)
    {
        ASSERT_EQ(m_doc.cabecera().pon_valor_entero(clave, n), 0);
    }
    // Discards the report and data text and passes false as the last argument, which is the mode
    // that asks no question.
    int calcula(double& k)
    {
        std::string informe, datos;
        return coeficiente_revision(m_doc, informe, k, datos, false);
    }

    std::string m_publica, m_privada;
};

// Traced from the table: 0.9749 is below 0.975 and gains 0.025 (rule -1), 1.02505 is above the
// band and loses 0.025 giving 1.00005 (rule 1), and everything from 0.975 to 1.025005 becomes
// exactly 1 (rule 0).
TEST(CoeficienteFinal, DecreeBandsAroundOne)
{
    struct Caso {
        double kt, final;
        int regla;
    };
    const Caso casos[] = {{0.9749, 0.9999, -1}, {0.975, 1, 0},    {1.0, 1, 0},
                          {1.025, 1, 0},        {1.025005, 1, 0}, {1.02505, 1.00005, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.kt);
        // Seeded with 9 so the check proves the function writes the rule for every case.
        int r = 9;
        EXPECT_NEAR(coeficiente_final(c.kt, &r), c.final, 1e-12);
        EXPECT_EQ(r, c.regla);
    }
}

TEST_P(Revision, KtFromTheTablesAtTheDecreeEdges)
{
    struct Caso {
        int32_t fin;
        double final;
    };
    for (const Caso& c : {Caso{20100115, 0.9999}, Caso{20100215, 1}, Caso{20100315, 1},
                          Caso{20100415, 1}, Caso{20100515, 1.00005}}) {
        SCOPED_TRACE(c.fin);
        pon_entero("revfin", c.fin);
        double k = 0;
        ASSERT_EQ(calcula(k), 0) << ultimo_error;
        EXPECT_NEAR(k, c.final, 1e-9);
    }
    std::string informe, datos;
    double k = 0;
    ASSERT_EQ(coeficiente_revision(m_doc, informe, k, datos, true), 0);
    // The computed 1.02505 is above 1.025, so the final value is 1.02505 - 0.025 = 1.00005,
    // matching the banding test.
    EXPECT_EQ(informe, "Formula=[MO]   AñoMes1=[2009 01]   AñoMes2=[2010 05]\n\n"
                       "Coeficiente calculado=1.02505\n\n"
                       "COEFICIENTE FINAL=1.00005\n\n"
                       "(Según Decreto LEY 2/1964 al ser superior\na 1.025 se decrementa en un "
                       "0.025)\n\n");
    EXPECT_EQ(datos, "MO\nSolo mano de obra\n2009|1\n2010|5\n100|0|0|0|0|0|0|0|0|0|0|0\n"
                     "1000|100|100|100|100|100|100|100|100|100|100\n"
                     "1025.05|100|100|100|100|100|100|100|100|100|100\n1.00005\n1.02505\n");
}

TEST_P(Revision, RefusalsLeaveNoResult)
{
    struct Caso {
        const char* id;
        const char* clave;
        int32_t valor;
        const char* mensaje; // start of the recorded error
    };
    // Each case resets both dates and then overrides one key, so a failure comes from that single
    // value.
    const Caso casos[] = {
        {"no start", "revini", 0, "Es necesario especificar la fecha inicio"},
        {"reversed", "revini", 20110101, "La fecha inicio debe ser anterior"},
        {"363 days", "revfin", 20091229,
         "El coeficiente de revisión de precios no se va a calcular\nLa diferencia"},
        {"no start month", "revini", 20080101,
         "No encontrada fecha inicial en índices (Año=2008 Mes=1)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        pon_entero("revini", 20090101);
        pon_entero("revfin", 20100515);
        pon_entero(c.clave, c.valor);
        // -7 is a sentinel: a refused calculation must leave k untouched.
        double k = -7;
        EXPECT_NE(calcula(k), 0);
        EXPECT_EQ(k, -7);
        // rfind with position 0 only matches at the start, so this is a prefix check on the
        // recorded error.
        EXPECT_EQ(std::string(ultimo_error).rfind(c.mensaje, 0), 0u) << ultimo_error;
    }
    pon_entero("revini", 20090101);
    pon_entero("revfin", 20091230); // 364 days counted: passes the year rule
    double k = 0;
    EXPECT_EQ(calcula(k), 0) << ultimo_error;
    pon("revfor", "XX");
    EXPECT_NE(calcula(k), 0);
    EXPECT_STREQ(ultimo_error, "No se ha encontrado el código de fórmula (XX)");
    pon("revfor", "");
    EXPECT_NE(calcula(k), 0);
    EXPECT_STREQ(ultimo_error, "Es necesario especificar una fórmula (código de la fórmula)");
    pon("revfor", "MO");
    // Phase 0 is the project phase, which the calculation refuses and names in its message.
    ASSERT_EQ(pon_fase_actual(m_doc, 0), 0);
    EXPECT_NE(calcula(k), 0);
    EXPECT_NE(std::string(ultimo_error).find("desde la fase: Proyecto"), std::string::npos);
}

TEST_P(Revision, CertifiedShareOfTwentyPercentPasses)
{
    // 200 / 1000 is exactly 20 % and passes; 199.9 gives 19.99 % and is refused with both amounts
    // and the percentage quoted.
    certificado(200);
    double k = 0;
    EXPECT_EQ(calcula(k), 0) << ultimo_error;
    certificado(199.9);
    EXPECT_NE(calcula(k), 0);
    EXPECT_NE(std::string(ultimo_error).find("(199.90 / 1000.00  ->  19.9900 %)"),
              std::string::npos)
        << ultimo_error;
}

TEST_P(Revision, MissingEndMonthUsesTheLastOneAfterAsking)
{
    pon_entero("revfin", 20100915);
    std::string informe, datos;
    double k = 0;
    ASSERT_EQ(coeficiente_revision(m_doc, informe, k, datos, false), 0) << ultimo_error;
    // No index exists for September 2010, so May 2010 is substituted, shown with an arrow in the
    // report.
    EXPECT_EQ(informe.substr(0, informe.find('\n')),
              "Formula=[MO]   AñoMes1=[2009 01]   AñoMes2=[2010 05 ---> 2010 05]");
    // With the question mode on, the substitution is asked about; answer 1 declines it and cancels
    // the calculation.
    persona().agrega_respuesta(1); // no
    EXPECT_NE(coeficiente_revision(m_doc, informe, k, datos, true), 0);
    EXPECT_STREQ(ultimo_error, "Cancelado por el usuario. No se han hecho cambios");
}

TEST_P(Revision, RegionAndIndependentTerm)
{
    pon_entero("revcan", 1);
    pon_entero("revfin", 20100115);
    double k = 0;
    ASSERT_EQ(calcula(k), 0) << ultimo_error;
    // revcan=1 selects the other index table, where the computed value is 1.2, above the band, so
    // 0.025 is taken off.
    EXPECT_NEAR(k, 1.2 - 0.025, 1e-12); // the Canary Islands table
    pon("revfor", "IND");
    ASSERT_EQ(calcula(k), 0);
    // The IND formula always yields exactly 1 here.
    EXPECT_EQ(k, 1);
}

TEST_P(Revision, IndicesOfEveryPhase)
{
    // Phase 1 closes on 30/4/2010 (April), phase 2 on 1/2/2010 (its last day is in January).
    ASSERT_EQ(crea_fase(m_doc, nullptr, 20100201), 0);
    std::string datos;
    ASSERT_EQ(indices_fases(m_doc, datos), 0) << ultimo_error;
    // One start-month row, then one row per phase using the month its closing date falls in.
    EXPECT_EQ(datos, "100|0|0|0|0|0|0|0|0|0|0|0\n"
                     "1025.005|100|100|100|100|100|100|100|100|100|100\n"
                     "974.9|100|100|100|100|100|100|100|100|100|100\n");
    ASSERT_EQ(crea_fase(m_doc, nullptr, 20120101), 0);
    // A phase closing on 1 January 2012 needs December 2011, which the index tables lack.
    EXPECT_NE(indices_fases(m_doc, datos), 0);
    EXPECT_STREQ(ultimo_error, "No encontrada fecha inicial en índices (Año=2011 Mes=12)");
}

TEST_P(Revision, FormulaChoiceListsCodeAndDescription)
{
    std::vector<std::string> entradas, codigos;
    ASSERT_EQ(lista_formulas(entradas, codigos), 0);
    // Each entry joins code and description with a middle dot; codigos holds the codes in the same
    // order.
    ASSERT_EQ(entradas.size(), 3u);
    EXPECT_EQ(entradas[2], "MIX · Mixta; con punto y coma");
    EXPECT_EQ(codigos[1], "IND");
}

// Instantiates the fixture's parameterized cases.
MOTORES_BD(Revision);
