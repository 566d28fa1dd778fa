/*
 * Runs the cubrel-tool navega subcommand as a separate process on a project in the fixture's
 * folder, along with recodifica, organiza and funde, and checks its exit status and the text it
 * prints. The first test imports an anchor FIEBDC-3 file and stores a search concept in the
 * project. It then walks the root, a chapter, a deeper path, the parents of a concept, the stored
 * search with and without --confia, and a typed query. filas_nav keeps only the printed rows after
 * the "filas" heading, so row counts can be checked.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/exchange/tests/anclas.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "herramienta_prueba.h"

namespace
{

// The rows a navega run printed: lines after the heading "filas".
std::vector<std::string> filas_nav(const std::string& salida)
{
    // Lines up to and including the first one starting with "filas\t" are dropped, so output
    // without that heading gives an empty vector and a size check then fails instead of
    // miscounting.
    std::vector<std::string> r;
    std::istringstream s(salida);
    std::string l;
    bool dentro = false;
    while (std::getline(s, l)) {
        if (dentro)
            r.push_back(l);
        else if (l.rfind("filas\t", 0) == 0)
            dentro = true;
    }
    return r;
}

} // namespace

// Adds nothing to Cprueba_herramienta; the tests use its m_dir folder and m_ruta project path.
class Navega : public Cprueba_herramienta
{
};

TEST_F(Navega, AnchorRootChapterSearchesAndParents)
{
    const std::filesystem::path bc3 =
        std::filesystem::path(carpeta_anclas()) / "fparra00__pres.bc3";
    // Skips when the anchor folder is unknown or the file is absent, so machines without the
    // reference files still pass.
    if (carpeta_anclas().empty() || !std::filesystem::exists(bc3))
        GTEST_SKIP() << "sin archivos de anclaje";
    Cejecucion e =
        ejecuta_programa(m_dir, CUBREL_TOOL, {"import", bc3.string(), "--project", m_ruta}, true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    // A search folder kept in the project, asking for a code prefix.
    {
        // The document is closed before the next tool run so the stored search is saved where the
        // separate process can read it.
        Cpresupuesto doc;
        ASSERT_EQ(doc.abre(m_ruta.c_str(), 1, 0), 0) << ultimo_error;
        const int32_t sf = doc.conceptos().crea(1, 1, "BUSCA");
        ASSERT_GT(sf, 0) << ultimo_error;
        // The query text goes into field tex of table car for the new concept; the --respuesta run
        // below answers its <<Prefijo>> mark with C0.
        ASSERT_EQ(doc.graba_campo("car", sf, "tex",
                                  Cdato::Cdato_texto("select ide from con where tip=1 and cod "
                                                     "like '<<Prefijo>>%' order by cod")),
                  0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    // An empty path lists the root: heading lines, then 15 rows, the first being C01.
    e = ejecuta_programa(m_dir, CUBREL_TOOL, {"navega", m_ruta, ""}, true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    EXPECT_NE(e.salida.find("lista\t0\thijos\nsujeto\t.\nfilas\t15\n0\trel\tC01\t1\tDEMOLICIONES "
                            "Y DESMONTAJES\n"),
              std::string::npos)
        << e.salida;
    // A path with a leading backslash steps down from the root; C01 shows 4 rows.
    e = ejecuta_programa(m_dir, CUBREL_TOOL, {"navega", m_ruta, "\\C01"}, true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    const std::vector<std::string> capitulo = filas_nav(e.salida);
    ASSERT_EQ(capitulo.size(), 4u) << e.salida;
    EXPECT_EQ(capitulo[0].rfind("0\trel\tSC_01.01\t", 0), 0u) << capitulo[0];
    e = ejecuta_programa(m_dir, CUBREL_TOOL, {"navega", m_ruta, "\\C01\\SC_01.01"}, true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    // This argument is not a backslash path, and it gives a parents list that must include
    // SC_01.01.
    e = ejecuta_programa(m_dir, CUBREL_TOOL,
                         {"navega", m_ruta,
                          "\xC2\xAB"
                          "2\xC2\xB7VDE_DYD_01"},
                         true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    EXPECT_NE(e.salida.find("lista\t1\tpadres\n"), std::string::npos) << e.salida;
    EXPECT_NE(e.salida.find("\tSC_01.01\t"), std::string::npos) << e.salida;
    // The stored search runs once the project is trusted; its answer stays in the path.
    e = ejecuta_programa(m_dir, CUBREL_TOOL,
                         {"navega", m_ruta, "BUSCA", "--confia", "--respuesta", "C0"}, true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    EXPECT_NE(e.salida.find("camino\tBUSCA\xC2\xBF"
                            "C0\nlista\t4\tconceptos\n"),
              std::string::npos)
        << e.salida;
    EXPECT_EQ(filas_nav(e.salida).size(), 9u) << e.salida;
    // Not trusted: nothing runs, the parent is shown.
    e = ejecuta_programa(m_dir, CUBREL_TOOL, {"navega", m_ruta, "BUSCA"}, true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    EXPECT_NE(e.salida.find("sujeto\t.\n"), std::string::npos) << e.salida;
    // A typed search.
    e = ejecuta_programa(m_dir, CUBREL_TOOL,
                         {"navega", m_ruta, "select ide from con where cod like 'C0%'"}, true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    EXPECT_NE(e.salida.find("lista\t4\tconceptos\n"), std::string::npos) << e.salida;
}

TEST_F(Navega, ConceptVerbs)
{
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        // C01 gets two children, E011 and E015, through rcc records, and root ide 1 gets C01, so
        // navega can reach them.
        const int32_t c = doc.conceptos().crea(1, 0, "C01");
        for (const char* cod : {"E011", "E015"}) {
            const int32_t u = doc.conceptos().crea(2, 0, cod);
            ASSERT_GT(crea_registro_bd(*doc.tabla("rcc"), Cdato::Cdato_entero(c), u), 0);
        }
        ASSERT_GT(crea_registro_bd(*doc.tabla("rcc"), Cdato::Cdato_entero(1), c), 0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    // Only E011 is named, yet both F011 and F015 are expected below, so the pattern E01* to F01*
    // reaches beyond the named concept.
    Cejecucion e = ejecuta_programa(m_dir, CUBREL_TOOL,
                                    {"recodifica", m_ruta,
                                     "2\xC2\xB7"
                                     "E011",
                                     "E01* F01*"},
                                    true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    e = ejecuta_programa(m_dir, CUBREL_TOOL, {"navega", m_ruta, "C01"}, true);
    EXPECT_NE(e.salida.find("\t2\xC2\xB7"
                            "F011\t"),
              std::string::npos)
        << e.salida;
    EXPECT_NE(e.salida.find("\t2\xC2\xB7"
                            "F015\t"),
              std::string::npos)
        << e.salida;
    e = ejecuta_programa(m_dir, CUBREL_TOOL, {"organiza", m_ruta, "AAABB"}, true);
    EXPECT_EQ(e.estado, 0) << e.errores;
    // funde with the same concept twice is refused with status 1 and a message on standard error.
    e = ejecuta_programa(m_dir, CUBREL_TOOL, {"funde", m_ruta, "C01", "C01"}, true);
    EXPECT_EQ(e.estado, 1);
    EXPECT_NE(e.errores.find("No se puede fusionar el mismo concepto"), std::string::npos)
        << e.errores;
}
