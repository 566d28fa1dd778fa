// cubrel-tool's exchange verbs end to end: older formats converted and imported, AllPlan
// take-offs appended twice, bc4 and INX written and read back, and bad arguments.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/tests/herramienta_prueba.h"

namespace
{

Cejecucion herramienta_fmt(const std::filesystem::path& dir, std::vector<std::string> args)
{
    return ejecuta_programa(dir, CUBREL_TOOL, std::move(args));
}

// Path of a fixture file under the DATOS_INTERCAMBIO folder.
std::string dato_fmt(const char* nombre)
{
    return std::string(DATOS_INTERCAMBIO) + "/" + nombre;
}

int cuenta_fmt(const std::string& t, const std::string& s)
{
    int n = 0;
    // Each search resumes one byte after the last match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (size_t p = t.find(s); p != std::string::npos; p = t.find(s, p + 1))
        ++n;
    return n;
}

} // namespace

class Formatos : public Cprueba_herramienta
{
};

TEST_F(Formatos, ConvertImportAndExchange)
{
    const std::string bc3 = (m_dir / "epre.bc3").string();
    auto r = herramienta_fmt(m_dir, {"convierte", "epre", dato_fmt("epre/edif.dsc"),
                                     dato_fmt("epre/fmat.dsc"), "--out", bc3});
    ASSERT_EQ(r.estado, 0) << r.errores;
    // The converted file must match the stored file byte for byte.
    EXPECT_EQ(lee_archivo_prueba(bc3), lee_archivo_prueba(dato_fmt("epre/esperado.bc3")));

    r = herramienta_fmt(m_dir, {"convierte", "fie1", dato_fmt("fie1/mat.bas"),
                                dato_fmt("fie1/des.bas"), "--project", m_ruta});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("Registros 'D'"), std::string::npos) << r.salida;

    const std::string xca = dato_fmt("allplan/planta.xca");
    // The same take-off file is given twice, so its measurement lines are appended twice.
    ASSERT_EQ(herramienta_fmt(m_dir, {"xca", m_ruta, xca, xca}).estado, 0);
    r = herramienta_fmt(m_dir, {"dump", m_ruta});
    ASSERT_EQ(r.estado, 0) << r.errores;
    // \xC2\xB7 is the UTF-8 middle dot in the code; four dump lines for this relation are
    // expected.
    EXPECT_EQ(cuenta_fmt(r.salida, "com=MUROS des=2\xC2\xB7M01 pos=1\t"), 4) << r.salida;

    const std::string bc4 = (m_dir / "copia.bc4").string();
    ASSERT_EQ(herramienta_fmt(m_dir, {"bc4", "exporta", m_ruta, bc4}).estado, 0);
    // Importing the bc4 file writes copia.qub next to it and prints that path; the copy must then
    // show the same four lines.
    r = herramienta_fmt(m_dir, {"bc4", "importa", bc4});
    ASSERT_EQ(r.estado, 0) << r.errores;
    const std::string copia = (m_dir / "copia.qub").string();
    EXPECT_NE(r.salida.find(copia), std::string::npos);
    r = herramienta_fmt(m_dir, {"dump", copia});
    EXPECT_EQ(cuenta_fmt(r.salida, "com=MUROS des=2\xC2\xB7M01 pos=1\t"), 4) << r.salida;

    const std::string inx = (m_dir / "obra.inx").string();
    ASSERT_EQ(herramienta_fmt(m_dir, {"inx", "exporta", m_ruta, inx}).estado, 0);
    // The INX file is imported into the copy made from the bc4 file, not into the source project.
    r = herramienta_fmt(m_dir, {"inx", "importa", copia, inx});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("Importando: "), std::string::npos);
}

TEST_F(Formatos, BadArgumentsAndFailures)
{
    // Bad subverbs and missing arguments give status 2, while failed work gives status 1.
    EXPECT_EQ(herramienta_fmt(m_dir, {"convierte", "xyz", "a"}).estado, 2);
    EXPECT_EQ(herramienta_fmt(m_dir, {"bc4", "nada"}).estado, 2);
    EXPECT_EQ(herramienta_fmt(m_dir, {"inx"}).estado, 2);
    EXPECT_EQ(herramienta_fmt(m_dir, {"xca"}).estado, 2);
    // A fie1 file given as mydas input is refused with the "wrong file" message.
    const auto r = herramienta_fmt(m_dir, {"convierte", "mydas", dato_fmt("fie1/mat.bas")});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("Alg\xC3\xBAn archivo seleccionado es incorrecto"), std::string::npos)
        << r.errores;
    EXPECT_EQ(herramienta_fmt(m_dir, {"xca", (m_dir / "no.qub").string(), "x.xca"}).estado, 1);
}
