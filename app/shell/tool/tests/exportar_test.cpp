// cubrel-tool export: a project to a FIEBDC-3 file leaving out a branch, to a BCZ archive,
// and the refusals of bad arguments.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/ordenes.h"
#include "app/shell/tool/tests/herramienta_prueba.h"
#include "framework/core/mem.h"
#include "framework/sys/arczip.h"
#include "platform/ado/Valor.h"

namespace
{

// Fixture that writes a four-concept project into m_ruta and runs cubrel-tool on it.
class Exportar : public Cprueba_herramienta
{
protected:
    // root -> C1 -> U1 -> MO1 and root -> C2 -> MO1.
    void crea_obra()
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        // C1 and C2 are type 1 and U1 type 2, all priced 0; MO1 is type 7, class 1, priced 10.
        const int32_t c1 = concepto(doc, "C1", 1, 0, 0), c2 = concepto(doc, "C2", 1, 0, 0);
        const int32_t u1 = concepto(doc, "U1", 2, 0, 0), mo = concepto(doc, "MO1", 7, 1, 10);
        // Parent 1 is the root concept; every relation is inserted with position 1, quantity 2 and
        // factor 0.
        for (const auto& [com, des] : {std::pair{1, c1}, std::pair{1, c2}, std::pair{c1, u1},
                                       std::pair{u1, mo}, std::pair{c2, mo}}) {
            const ado::Valor p[] = {ado::Valor(static_cast<int>(com)),
                                    ado::Valor(static_cast<int>(des))};
            ASSERT_EQ(ejecuta_sql("insert into rcc(com,des,pos,can,fac) values(?,?,1,2,0)", doc, p),
                      0)
                << ultimo_error;
        }
        (void)doc.cierra();
    }
    Cejecucion herramienta(std::vector<std::string> args)
    {
        return ejecuta_programa(m_dir, CUBREL_TOOL, std::move(args));
    }
};

TEST_F(Exportar, LeavesOutTheBranchOfAChapter)
{
    crea_obra();
    const std::string salida = (m_dir / "o.bc3").string();
    // NADA names no concept, yet the run still succeeds; on success the only output is the written
    // path.
    const Cejecucion r = herramienta({"export", m_ruta, salida, "--codes", "C2,NADA"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(r.salida, salida + "\n");
    const std::string t = lee_archivo_prueba(salida);
    EXPECT_EQ(t.find("~C|C2#|"), std::string::npos);
    EXPECT_NE(t.find("~C|C1#|"), std::string::npos);
    // MO1 hangs also from U1, which C2 does not dominate.
    EXPECT_NE(t.find("~C|MO1|"), std::string::npos);
    // The "\\\\" in the literal is the two backslashes the file holds between U1 and its quantity
    // 2.
    EXPECT_NE(t.find("~D|C1#|U1\\\\2"), std::string::npos);
}

TEST_F(Exportar, BczArchiveHoldsTheFile)
{
    crea_obra();
    const std::string bcz = (m_dir / "copia.bcz").string();
    const Cejecucion r = herramienta({"export", m_ruta, bcz, "--bcz"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    Carczip zip;
    ASSERT_EQ(zip.abre(bcz.c_str()), 0);
    // The archive's entry takes the archive's own base name with a .bc3 extension.
    EXPECT_GE(zip.busca("copia.bc3"), 0);
}

TEST_F(Exportar, BadArgumentsAndMissingProject)
{
    struct Caso {
        std::vector<std::string> args;
        int estado;
    };
    const std::string o = (m_dir / "o.bc3").string();
    // Missing arguments, an unknown option and --bcz together with --codes are usage errors; only
    // a project that does not exist is a plain failure.
    const Caso casos[] = {
        {{"export"}, SALIDA_USO},
        {{"export", m_ruta}, SALIDA_USO},
        {{"export", m_ruta, o, "--nada"}, SALIDA_USO},
        {{"export", m_ruta, o, "--bcz", "--codes", "C1"}, SALIDA_USO},
        {{"export", (m_dir / "falta.qub").string(), o}, SALIDA_FALLO},
    };
    for (const Caso& c : casos) {
        const Cejecucion r = herramienta(c.args);
        EXPECT_EQ(r.estado, c.estado) << r.errores;
        // Every refusal writes something to the error stream, and none of them may create o.bc3.
        EXPECT_FALSE(r.errores.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(o));
}

} // namespace
