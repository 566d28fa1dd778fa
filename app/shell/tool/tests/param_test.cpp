// cubrel-tool param: a family of a project and a family of a FIEBDC-3 file priced headless.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/exchange/tests/anclas.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/tests/herramienta_prueba.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

// cubrel-tool param with the arguments, its output and errors captured.
Cejecucion corre_param(const std::filesystem::path& dir, std::vector<std::string> args)
{
    args.insert(args.begin(), "param");
    return ejecuta_programa(dir, CUBREL_TOOL, std::move(args));
}

} // namespace

class Param : public Cprueba_herramienta
{
protected:

    // MO1 (10 per hour), MT1 (2 per kg) and the family MURO$ of thickness 10 or 20.
    void crea_obra()
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        const auto concepto = [&](const char* cod, int32_t tip, int32_t cla, double pre) {
            return Cprueba_herramienta::concepto(doc, cod, tip, cla, pre);
        };
        (void)concepto("MO1", 7, 1, 10);
        (void)concepto("MT1", 7, 3, 2);
        const int32_t f = concepto("MURO$", 2, 0, 0);
        const ado::Valor p[] = {ado::Valor(static_cast<int>(f)),
                                ado::Valor::texto("\\ESPESOR\\10 cm\\20 cm\\\n"
                                                  "MO1 : %A\nMT1 : 2\n\\R\\Muro de $A\\\n")};
        ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", doc, p), 0)
            << ultimo_error;
        ASSERT_EQ(doc.cierra(), 0);
    }

};

TEST_F(Param, PricesAFamilyOfAProject)
{
    crea_obra();
    if (HasFatalFailure())
        return;
    for (const char* opcion : {"2", "20 cm", "b"}) {
        SCOPED_TRACE(opcion);
        const Cejecucion r = corre_param(m_dir, {m_ruta, "MURO", opcion});
        ASSERT_EQ(r.estado, 0) << r.errores;
        EXPECT_NE(r.salida.find("digo\tMUROb\n"), std::string::npos) << r.salida;
        EXPECT_NE(r.salida.find("Resumen\tMuro de 20 cm\n"), std::string::npos) << r.salida;
        EXPECT_NE(r.salida.find("Precio\t24"), std::string::npos) << r.salida; // 2x10 + 2x2
        EXPECT_NE(r.salida.find("MO1\t2\t"), std::string::npos) << r.salida;
    }
}

TEST_F(Param, RefusesBadOptions)
{
    crea_obra();
    if (HasFatalFailure())
        return;
    Cejecucion r = corre_param(m_dir, {m_ruta, "MURO", "30 cm"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("mero de opciones incorrectas"), std::string::npos) << r.errores;
    r = corre_param(m_dir, {m_ruta, "MURO"});
    EXPECT_EQ(r.estado, 2);
    EXPECT_NE(r.errores.find("1=10 cm 2=20 cm"), std::string::npos) << r.errores;
    r = corre_param(m_dir, {m_ruta, "NADA", "1"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("digo no encontrado"), std::string::npos) << r.errores;
}

TEST_F(Param, PricesAFamilyOfAnExchangeFile)
{
    const std::string carpeta = carpeta_anclas();
    const std::string ruta =
        carpeta.empty() ? std::string() : carpeta + "/pycost__test_parametric_05.bc3";
    if (ruta.empty() || !std::filesystem::exists(ruta))
        GTEST_SKIP() << "no están los archivos FIEBDC-3 de referencia (../shared/anchors/bc3)";
    const Cejecucion r = corre_param(m_dir, {ruta, "SAA010", "2"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("digo\tSAA010b\n"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("Precio\t11.28\n"), std::string::npos) << r.salida;
}
