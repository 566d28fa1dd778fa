// cubrel-tool paralelo and expande on projects made by the test and imported from an anchor.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/exchange/tests/anclas.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "herramienta_prueba.h"
#include "platform/ado/Valor.h"

class HerramientaTransferencias : public Cprueba_herramienta
{
protected:
    // Unlike the other fixtures, these runs do not pass the isolation flag.
    Cejecucion tool(std::vector<std::string> args)
    {
        return ejecuta_programa(m_dir, CUBREL_TOOL, std::move(args));
    }
};

TEST_F(HerramientaTransferencias, ParallelUpdateRestoresAConcept)
{
    const std::string bc3 = carpeta_anclas() + "/fparra00__pres.bc3";
    if (carpeta_anclas().empty() || !std::filesystem::exists(bc3))
        GTEST_SKIP() << "sin el archivo fparra00__pres.bc3 de las anclas";
    const std::string a = (m_dir / "a.qub").string(), b = (m_dir / "b.qub").string();
    // The same anchor is imported twice, so a and b start identical.
    for (const std::string& p : {a, b}) {
        const Cejecucion i = tool({"import", bc3, "--project", p});
        ASSERT_EQ(i.estado, 0) << i.errores;
    }
    std::string codigo, resumen;
    int32_t tipo = 0, clase = 0;
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.abre(b.c_str(), 1, 0), 0) << ultimo_error;
        Clistex t;
        // The first type-2 concept in code order is chosen. Its type, class and summary are kept,
        // and then its summary in b is changed.
        ASSERT_EQ(consulta_textos("select cod from con where tip=2 order by cod", doc, t), 0);
        ASSERT_GT(t.numero(), 0);
        codigo = t.texto(0);
        const int32_t k = doc.conceptos().busca(codigo.c_str());
        tipo = doc.conceptos().tip(k);
        clase = doc.conceptos().cla(k);
        resumen = doc.conceptos().res(k);
        ASSERT_EQ(doc.conceptos().pon_resumen(k, "cambiado"), 0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    // The masks are type, middle dot and code. Only the first matches a concept, so one line of
    // output is expected.
    const Cejecucion r = tool({"paralelo", b, a, "2\xC2\xB7" + codigo, "2\xC2\xB7ZZZ*"});
    EXPECT_EQ(r.estado, 0) << r.errores;
    // The output line is type·class·code followed by ": Actualizado".
    EXPECT_EQ(r.salida, formatea("%d\xC2\xB7%d\xC2\xB7%s: Actualizado\n", tipo, clase, codigo.c_str()));
    Cpresupuesto doc;
    ASSERT_EQ(doc.abre(b.c_str(), 0, 0), 0) << ultimo_error;
    // Updating b from a must bring back the summary changed earlier.
    EXPECT_EQ(std::string(doc.conceptos().res(doc.conceptos().busca(codigo.c_str()))), resumen);
    (void)doc.cierra();
    // Without masks the verb is refused as a usage error, exit 2.
    EXPECT_EQ(tool({"paralelo", b, a}).estado, 2);
}

TEST_F(HerramientaTransferencias, ExpansionBringsTheComponents)
{
    const std::string origen = (m_dir / "origen.qub").string();
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(origen.c_str()), 0) << ultimo_error;
        concepto(doc, "MO1", 7, 1, 10);
        // MURO$ gets a conpar row whose program names MO1 as a component, so expanding the family
        // needs MO1 from the source.
        const int32_t fam = concepto(doc, "MURO$", 2, 0, 0);
        const ado::Valor p[] = {ado::Valor(fam),
                                ado::Valor::texto("\\ESPESOR\\10\\20\\\nMO1:%A\n\\R\\Muro $A\\\n")};
        ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", doc, p), 0);
        ASSERT_EQ(doc.cierra(), 0);
        Cpresupuesto otro;
        // The target is an empty project, so MO1 can only come in through the expansion.
        ASSERT_EQ(otro.crea(m_ruta.c_str()), 0) << ultimo_error;
        ASSERT_EQ(otro.cierra(), 0);
    }
    const Cejecucion r = tool({"expande", m_ruta, origen, "MURO$"});
    EXPECT_EQ(r.estado, 0) << r.errores;
    // The output lists the one component brought in.
    EXPECT_EQ(r.salida, "MO1\n");
    Cpresupuesto doc;
    ASSERT_EQ(doc.abre(m_ruta.c_str(), 0, 0), 0) << ultimo_error;
    EXPECT_GT(doc.conceptos().busca("MO1"), 0);
    (void)doc.cierra();
    // A family that the source does not have fails with exit 1.
    EXPECT_EQ(tool({"expande", m_ruta, origen, "NADA$"}).estado, 1);
}
