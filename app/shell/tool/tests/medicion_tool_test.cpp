// cubrel-tool medicion chequea, nuevos and ajusta on a project made by the test.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "app/works/gesmed.h"
#include "herramienta_prueba.h"

// Fixture whose project has the root over C1, C1 over P1 and P2, and P1 over M1, with every
// quantity 2 and factor 0.
class HerramientaMedicion : public Cprueba_herramienta
{
protected:
    void SetUp() override
    {
        Cprueba_herramienta::SetUp();
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        const int32_t c1 = concepto(doc, "C1", 1, 0, 0);
        const int32_t p1 = concepto(doc, "P1", 2, 0, 10);
        const int32_t p2 = concepto(doc, "P2", 2, 0, 20);
        const int32_t m1 = concepto(doc, "M1", 7, 3, 5);
        Ctabla& rcc = *doc.tabla("rcc");
        ASSERT_GT(rcc.crea_relacion(1, c1), 0);
        // m_r keeps the C1-P1 relation that the measurement test writes lines to.
        m_r = rcc.crea_relacion(c1, p1);
        ASSERT_GT(m_r, 0);
        ASSERT_GT(rcc.crea_relacion(c1, p2), 0);
        ASSERT_GT(rcc.crea_relacion(p1, m1), 0);
        ASSERT_EQ(ejecuta_sql("update rcc set can=2, fac=0", doc), 0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    Cejecucion tool(std::vector<std::string> args)
    {
        // Runs cubrel-tool with the fourth argument true, the isolated mode.
        return ejecuta_programa(m_dir, CUBREL_TOOL, std::move(args), true);
    }
    // Opens the project, reads one numeric value by SQL and closes it again.
    double real(const char* sql)
    {
        Cpresupuesto doc;
        EXPECT_EQ(doc.abre(m_ruta.c_str(), 0, 0), 0);
        const double x = consulta_valor(doc, sql).real();
        (void)doc.cierra();
        return x;
    }
    int32_t m_r = 0;
};

TEST_F(HerramientaMedicion, CheckCorrectsTheQuantity)
{
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.abre(m_ruta.c_str(), 1, 0), 0);
        gesmed m(&doc, 0);
        m.mascara = MED_UNIDADES;
        // Two unit lines of 4 and 8 give a measured total of 12.
        m.lineas.resize(2);
        m.lineas[0].valor[0] = 4;
        m.lineas[1].valor[0] = 8;
        (void)m.calcula();
        ASSERT_EQ(m.graba(m_r), 0) << ultimo_error;
        // The stored quantity is forced to 10 so that chequea finds it differs from the 12
        // measured.
        ASSERT_EQ(ejecuta_sql("update rcc set can=10 where med is not null", doc), 0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    const Cejecucion r = tool({"medicion", m_ruta, "chequea"});
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(r.salida, "Medici\xC3\xB3n  :C1 - P1 : 10 > 12\n");
    EXPECT_DOUBLE_EQ(real("select can from rcc where med is not null"), 12);
}

TEST_F(HerramientaMedicion, NewConceptsInSeriesAndProposals)
{
    const Cejecucion r = tool({"nuevos", m_ruta, "A001", "--tipo", "2", "--numero", "5",
                               "--resumen", "Muro", "--fecha", "20240115"});
    EXPECT_EQ(r.estado, 0) << r.errores;
    // Five codes follow A001 in series, each with the given summary.
    EXPECT_EQ(r.salida, "A001\tMuro\nA002\tMuro\nA003\tMuro\nA004\tMuro\nA005\tMuro\n");
    EXPECT_EQ(tool({"nuevos", m_ruta, "0099", "--tipo", "2"}).estado, 0);
    const Cejecucion p = tool({"nuevos", m_ruta, "*", "--modelo", "0099", "--propone"});
    EXPECT_EQ(p.estado, 0) << p.errores;
    // Proposing a code from the model 0099 gives the next free number, 0100.
    EXPECT_EQ(p.salida, "0100\n");
    const Cejecucion otra = tool({"nuevos", m_ruta, "A003", "--tipo", "2"});
    // A003 already exists from the series, so creating it again fails and the error names it.
    EXPECT_EQ(otra.estado, 1);
    EXPECT_NE(otra.errores.find("(A003)"), std::string::npos) << otra.errores;
}

TEST_F(HerramientaMedicion, AdjustmentFitsTheTotalAfterASafetyCopy)
{
    const std::string quz = (m_dir / "antes.quz").string();
    // The total is P1 = 2 × 5 = 10, C1 = 2 × 10 + 2 × 20 = 60 and root = 2 × 60 = 120. A target of
    // 145.2 is 1.21 times that, and --ambos is expected to apply 1.1 to prices and 1.1 to
    // quantities.
    const Cejecucion r = tool({"ajusta", m_ruta, "total", "145.2", "--ambos", "--copia", quz});
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(r.salida.rfind("c\t1.100000\n", 0), 0u) << r.salida;
    EXPECT_TRUE(std::filesystem::exists(quz));
    // P2's price goes from 20 to 22, M1's from 5 to 5.5, and P2's quantity from 2 to 2.2.
    EXPECT_NEAR(real("select pre from con where cod='P2'"), 22, 1e-9);
    EXPECT_NEAR(real("select pre from con where cod='M1'"), 5.5, 1e-9);
    EXPECT_NEAR(real("select can from rcc where des=(select ide from con where cod='P2')"), 2.2,
                1e-9);

    // Adjusting P1's price to 30 finds no decomposed concept that meets the masks, so it fails
    // with status 1.
    const Cejecucion vacio = tool({"ajusta", m_ruta, "precio", "P1", "30"});
    EXPECT_EQ(vacio.estado, 1);
    EXPECT_NE(vacio.errores.find("No hay descompuestos que cumplan las m\xC3\xA1scaras"),
              std::string::npos)
        << vacio.errores;
    // An unknown adjustment kind is a usage error with status 2.
    EXPECT_EQ(tool({"ajusta", m_ruta, "gira"}).estado, 2);
}
