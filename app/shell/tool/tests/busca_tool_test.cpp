/*
 * Checks the busca verb end to end by running the built tool on a small project. SetUp creates
 * concept C01 linked under concept 1, then three type-2 concepts E011, E015 and F011 under C01. It
 * also gives E015 a summary holding an apostrophe and an accented letter. The test compares the
 * printed SQL and rows for code, summary and relation searches, and the exit codes for a bad date
 * and a bad operator.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "herramienta_prueba.h"

class BuscaHerramienta : public Cprueba_herramienta
{
protected:
    void SetUp() override
    {
        Cprueba_herramienta::SetUp();
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        const int32_t c = doc.conceptos().crea(1, 0, "C01");
        ASSERT_GT(crea_registro_bd(*doc.tabla("rcc"), Cdato::Cdato_entero(1), c), 0);
        for (const char* cod : {"E011", "E015", "F011"}) {
            const int32_t u = doc.conceptos().crea(2, 0, cod);
            ASSERT_GT(crea_registro_bd(*doc.tabla("rcc"), Cdato::Cdato_entero(c), u), 0);
        }
        ASSERT_EQ(doc.conceptos().pon_resumen(doc.conceptos().busca("E015"), "Muro d'hormigón"), 0);
        ASSERT_EQ(doc.cierra(), 0);
    }
};

TEST_F(BuscaHerramienta, PrintsTheQueryAndItsRows)
{
    struct Caso {
        const char* id;
        std::vector<std::string> args;
        std::string salida;
    };
    // In the code pattern, '#' becomes '_' in the SQL, so "E0#1" matches E011 but neither E015 nor
    // F011, giving one row.
    const Caso casos[] = {
        {"codigo",
         {"--codigo", "E0#1"},
         "select\tcon.ide\nfrom\tcon\nwhere\tcon.cod like \"E0_1\"\norder by\t"
         "con.tip,con.cla,con.cod\n\n2\xC2\xB7"
         "E011\t\nFilas: 1\n"},
        {"resumen",
         {"--resumen", "d'hor"},
         "select\tcon.ide\nfrom\tcon\nwhere\tcon.res like \"%d'hor%\"\norder by\t"
         "con.tip,con.cla,con.cod\n\n2\xC2\xB7"
         "E015\tMuro d'hormig\xC3\xB3n\nFilas: 1\n"},
        {"relaciones",
         {"--condicion", "rcc.com/con.cod", "=", "C01", "--orden", "con.cod", "--desc"},
         "select\trcc.ide\nfrom\tcon,rcc,con as con2\nwhere\trcc.com=con2.ide and con2.cod=C01"
         " and con.ide=rcc.des \norder by\tcon.cod desc\n\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        std::vector<std::string> a = {"busca", m_ruta};
        a.insert(a.end(), c.args.begin(), c.args.end());
        const Cejecucion e = ejecuta_programa(m_dir, CUBREL_TOOL, a, true);
        ASSERT_EQ(e.estado, 0) << e.errores;
        // rfind at 0 checks that the output starts with the expected text; the relations case
        // expects only the SQL, so its rows are checked by the run below.
        EXPECT_EQ(e.salida.rfind(c.salida, 0), 0u) << e.salida;
    }
    // Without --orden, the relation search lists all three concepts under C01; the F011 row and
    // the count of three are checked.
    const Cejecucion e = ejecuta_programa(
        m_dir, CUBREL_TOOL, {"busca", m_ruta, "--condicion", "rcc.com/con.cod", "=", "C01"}, true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    EXPECT_NE(e.salida.find("\tC01\t2\xC2\xB7"
                            "F011\n"),
              std::string::npos)
        << e.salida;
    EXPECT_NE(e.salida.find("Filas: 3\n"), std::string::npos) << e.salida;
    // A bad date and a bad operator are refused.
    EXPECT_EQ(ejecuta_programa(m_dir, CUBREL_TOOL, {"busca", m_ruta, "--fecha", "31/2/2024"}, true)
                  .estado,
              1);
    // The test expects exit code 1 for a date the tool rejects and 2 for an unknown operator.
    EXPECT_EQ(ejecuta_programa(m_dir, CUBREL_TOOL,
                               {"busca", m_ruta, "--condicion", "con.cod", "~", "x"}, true)
                  .estado,
              2);
}
