// cubrel-tool compacta, comprueba and repara on projects made by the test.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "herramienta_prueba.h"

// Fixture that runs cubrel-tool in the per-test folder.
class HerramientaMantenimiento : public Cprueba_herramienta
{
protected:
    Cejecucion tool(std::vector<std::string> args)
    {
        return ejecuta_programa(m_dir, CUBREL_TOOL, std::move(args));
    }
};

TEST_F(HerramientaMantenimiento, CompactsChecksAndRepairs)
{
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        std::vector<int32_t> ides;
        // Creates 300 concepts C000 to C299 and then deletes all but the first five, so the file
        // holds free space for compacta to reclaim.
        for (int i = 0; i < 300; ++i)
            ides.push_back(concepto(doc, formatea("C%03d", i), 0, 0, 1.0));
        for (size_t i = 5; i < ides.size(); ++i)
            ASSERT_EQ(doc.elimina_registro("con", ides[i]), 0) << ultimo_error;
        ASSERT_EQ(doc.cierra(), 0);
    }
    const auto antes = std::filesystem::file_size(m_ruta);
    const Cejecucion c = tool({"compacta", m_ruta});
    EXPECT_EQ(c.estado, 0) << c.errores;
    EXPECT_NE(c.salida.find("Tama\xC3\xB1o despu\xC3\xA9s:"), std::string::npos) << c.salida;
    EXPECT_LT(std::filesystem::file_size(m_ruta), antes);

    const Cejecucion k = tool({"comprueba", m_ruta});
    EXPECT_EQ(k.estado, 0) << k.errores;
    // rfind with position 0 checks that the output starts with this text.
    EXPECT_EQ(k.salida.rfind("CHEQUEADO ARCHIVO: ", 0), 0u) << k.salida;

    // A non-database .qub next to the good project makes the folder repair report both files and
    // exit with status 1.
    std::ofstream(m_dir / "roto.qub") << "basura";
    const Cejecucion r = tool({"repara", m_dir.string()});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.salida.find("obra.qub\n\tReparado\n"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("roto.qub\n\t"), std::string::npos) << r.salida;

    // A missing argument is a usage error (2); a project that does not exist is a failure (1).
    EXPECT_EQ(tool({"compacta"}).estado, 2);
    EXPECT_EQ(tool({"compacta", (m_dir / "falta.qub").string()}).estado, 1);
}

TEST_F(HerramientaMantenimiento, ClassCheckRepairsAResourceOfAClassItLacks)
{
    int32_t mala = 0;
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        // R6 is made as type 7, class 0, then its class is written straight to 6 so the check
        // finds it wrong; R2 keeps class 2.
        mala = concepto(doc, "R6", 7, 0, 1.0);
        (void)concepto(doc, "R2", 7, 2, 1.0);
        ASSERT_EQ(doc.tabla("con")->graba_campo_ide(mala, "cla", Cdato::Cdato_entero(6)), 0)
            << ultimo_error;
        ASSERT_EQ(doc.cierra(), 0);
    }
    const Cejecucion c = tool({"clases", m_ruta});
    EXPECT_EQ(c.estado, 0) << c.errores;
    // The report names the concept by its ide, followed by type.class.
    EXPECT_NE(c.salida.find(formatea("Clase incorrecta (%d: 7.6)\nCorregido.\n", mala)),
              std::string::npos)
        << c.salida;
    EXPECT_NE(c.salida.find("Conceptos corregidos: 1"), std::string::npos) << c.salida;
    // Nothing left to repair the second time.
    const Cejecucion d = tool({"clases", m_ruta});
    EXPECT_NE(d.salida.find("Conceptos corregidos: 0"), std::string::npos) << d.salida;
    EXPECT_EQ(tool({"clases"}).estado, 2);
}
