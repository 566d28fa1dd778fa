// cubrel-tool terminos and hoja on projects made by the tests.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "framework/core/mem.h"
#include "framework/sys/diccionario.h"
#include "herramienta_prueba.h"

using HerramientaTerminos = Cprueba_herramienta;

TEST_F(HerramientaTerminos, IndexesAndDeindexesWithADictionary)
{
    const std::string dic = (m_dir / "dos.dic").string();
    {
        Cdiccionario d;
        // Here alta counts as done when it returns non-zero, whereas graba and crea return 0 on
        // success.
        ASSERT_NE(d.alta("muro", "D", ""), 0);
        ASSERT_NE(d.alta("ladrillo", "D", ""), 0);
        ASSERT_EQ(d.graba(dic.c_str()), 0) << ultimo_error;
        Cpresupuesto doc;
        // The project is built in-process and closed at the end of the block before the tool opens
        // it.
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        const int32_t a = concepto(doc, "M01", 2, 0, 10);
        const int32_t b = concepto(doc, "M02", 2, 0, 10);
        ASSERT_EQ(doc.conceptos().pon_resumen(a, "Muro de ladrillo"), 0);
        ASSERT_EQ(doc.conceptos().pon_resumen(b, "Muro de piedra"), 0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    // Every run is prefixed with the verb and the project path.
    const auto corre = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"terminos", m_ruta});
        return ejecuta_programa(m_dir, CUBREL_TOOL, std::move(args));
    };
    Cejecucion r = corre({"indexa", "--dic", dic, "--modo", "1", "--fuentes", "1"});
    EXPECT_EQ(r.estado, 0) << r.errores;
    // Both summaries contain "muro" and one contains "ladrillo", so two terms give three automatic
    // entries: muro twice and ladrillo once.
    EXPECT_EQ(r.salida, "terminos\t2\nautomaticos\t3\nextendidos\t0\nmanuales\t0\n");
    // The mask is type, a middle dot and code. Removing M02's index drops its one muro entry,
    // leaving two automatic entries.
    r = corre({"desindexa", "--mascara", "2\xC2\xB7M02"}); // the mask as UTF-8
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(r.salida, "terminos\t2\nautomaticos\t2\nextendidos\t0\nmanuales\t0\n");
    // A mask without a type is refused with exit 1 and "Sin tipo".
    r = corre({"desindexa", "--mascara", "M02"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("Sin tipo"), std::string::npos);
    // A usage error exits with 2, distinct from the 1 given for a dictionary that cannot be read.
    EXPECT_EQ(corre({"indexa", "--todos"}).estado, 2);
    EXPECT_EQ(corre({"indexa", "--dic", (m_dir / "no.dic").string()}).estado, 1);
}

using HerramientaHoja = Cprueba_herramienta;

TEST_F(HerramientaHoja, PrintsTheSheetOrATemplate)
{
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        // The root price is set straight through SQL to 2000.
        ASSERT_EQ(ejecuta_sql("update con set pre=2000 where ide=1", doc), 0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    const std::string res = (m_dir / "plantilla.res").string();
    // A version line followed by rows of name and numbers. The expected sheet adds Fijo 1,000 and
    // Gastos at 13% of it, 130, to the 2,000 price: 3,130.
    std::ofstream(res, std::ios::binary)
        << "RAZEZO20010914\r\nFijo|73|0|1000\r\nGastos|37|1|13\r\nTotal|83|0|0\r\n";
    Cejecucion r = ejecuta_programa(m_dir, CUBREL_TOOL, {"hoja", m_ruta, "--res", res});
    EXPECT_EQ(r.estado, 0) << r.errores;
    // A new project shows amounts without decimals.
    EXPECT_EQ(r.salida, "HOJA RESUMEN - PROYECTO\n1\tFijo\t1,000\t1,000\n"
                        "2\tGastos\t13%1\t130\n3\tTotal\tS\t3,130\n");
    // A first line other than the expected version is refused with exit 1, and the message quotes
    // the line it read.
    std::ofstream(res, std::ios::binary) << "OTRA\r\n";
    r = ejecuta_programa(m_dir, CUBREL_TOOL, {"hoja", m_ruta, "--res", res});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("Versi\xC3\xB3n incorrecta (OTRA)"), std::string::npos);
    // An unknown flag is a usage error, exit 2.
    EXPECT_EQ(ejecuta_programa(m_dir, CUBREL_TOOL, {"hoja", m_ruta, "--x"}).estado, 2);
}
