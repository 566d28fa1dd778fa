// The thesaurus verb on a project imported from the shared anchor, whose keys come from its
// ~A records, with a small dictionary written by the test.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/exchange/tests/anclas.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "herramienta_prueba.h"

class Tesauro : public Cprueba_herramienta
{
protected:
    void SetUp() override
    {
        Cprueba_herramienta::SetUp();
        const std::filesystem::path bc3 =
            std::filesystem::path(carpeta_anclas()) / "fparra00__pres.bc3";
        // GTEST_SKIP in SetUp also skips the test body.
        if (carpeta_anclas().empty() || !std::filesystem::exists(bc3))
            GTEST_SKIP() << "sin archivos de anclaje";
        const Cejecucion e = ejecuta_programa(m_dir, CUBREL_TOOL,
                                              {"import", bc3.string(), "--project", m_ruta}, true);
        ASSERT_EQ(e.estado, 0) << e.errores;
        // Dictionary records in code order, 1252 bytes; every term a descriptor.
        m_dic = (m_dir / "dic.bc3").string();
        // The dictionary bytes are 1252, where \xF3 is ó. The words passed on the command line are
        // UTF-8, as \xC3\xB3.
        std::ofstream(m_dic, std::ios::binary)
            << "~R|armado|D||\n~R|hormig\xF3n|D||\n~R|mortero|D||\n~R|pluma|D||\n";
    }
    // Adds --extendida only when asked. Every run uses the isolation flag.
    Cejecucion tesauro(const char* palabras, bool extendida = false)
    {
        std::vector<std::string> a = {"tesauro", m_ruta, palabras, "--dic", m_dic};
        if (extendida)
            a.push_back("--extendida");
        return ejecuta_programa(m_dir, CUBREL_TOOL, a, true);
    }
    std::string m_dic;
};

TEST_F(Tesauro, AlternativesMakeOneConditionAndTheWordsAreBound)
{
    // "o" joins hormigón and mortero into one condition with two placeholders. armado makes a
    // second condition, joined by "and".
    const Cejecucion e = tesauro("hormig\xC3\xB3n o mortero armado");
    ASSERT_EQ(e.estado, 0) << e.errores;
    EXPECT_NE(e.salida.find("T\xC3\xA9rminos: hormig\xC3\xB3n o mortero armado"), std::string::npos)
        << e.salida;
    EXPECT_NE(e.salida.find("where ide in (select con from rct where ter in (select ide from ter "
                            "where cod=? or cod=?) and tip<>101)\nand ide in (select con from "
                            "rct where ter in (select ide from ter where cod=?) and tip<>101)\n"
                            "order by cod"),
              std::string::npos)
        << e.salida;
    // The typed words reach the query only as bound parameters; ?3 carries armado.
    EXPECT_EQ(e.salida.find("'hormig"), std::string::npos); // no typed word inside the SQL
    EXPECT_NE(e.salida.find("?3 = \"armado\""), std::string::npos) << e.salida;
}

TEST_F(Tesauro, FindsTheConceptsOfTheAnchorKeys)
{
    Cejecucion e = tesauro("pluma");
    ASSERT_EQ(e.estado, 0) << e.errores;
    // pluma, one of the anchor's keys, finds exactly one concept, M01HA010.
    EXPECT_NE(e.salida.find("Conceptos: 1\nM01HA010\t"), std::string::npos) << e.salida;
    e = tesauro("pluma hormig\xC3\xB3n", true);
    ASSERT_EQ(e.estado, 0) << e.errores;
    EXPECT_NE(e.salida.find("M01HA010"), std::string::npos) << e.salida;
    // The extended search finds the concept again, and its query has no tip<>101 filter.
    EXPECT_EQ(e.salida.find("tip<>101"), std::string::npos) << e.salida;
}

TEST_F(Tesauro, WordsAllDroppedSayNoTermsFound)
{
    const Cejecucion e = tesauro("de la y");
    // No word of "de la y" is left as a term, so the run fails instead of querying.
    EXPECT_NE(e.estado, 0);
    EXPECT_NE(e.errores.find("No encontrados t\xC3\xA9rminos"), std::string::npos) << e.errores;
}
