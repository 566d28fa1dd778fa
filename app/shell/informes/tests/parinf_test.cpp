/*
 * Checks how parameter declarations are parsed, how they are gathered from a report and its
 * inclusions, and how values are written back into the declaring file, including an inclusion loop
 * and a declaration gone from disk.
 */
#include "app/shell/informes/parinf.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace fs = std::filesystem;

namespace
{

TEST(DeclaracionParametro, Casos)
{
    struct Caso {
        const char* id;
        const char* linea;
        bool es;
        const char* nombre;
        const char* valor;
        const char* descripcion;
        const char* defecto;
        int32_t tipo;
        bool solo;
    };
    // A letter right after "////" is read as P, in either case, then the kind N, C or B; the value
    // keeps its ";" and quotes, while the description and default are trimmed.
    const Caso casos[] = {
        {"1.1", "x = 5; ////NCantidad[[3]]", true, "x", "5;", "Cantidad", "3", PARAMETRO_NUMERO,
         false},
        {"1.2", "var t = \"abc\" ////CTitulo del informe [[ \"Obra\" ]]", true, "t", "\"abc\"",
         "Titulo del informe", "\"Obra\"", PARAMETRO_TEXTO, false},
        {"1.3", "\tvar  s=1 ////pbResumen[[0]]", true, "s", "1", "Resumen", "0", PARAMETRO_SINO,
         true},
        // A blank after "////": the letter is description, the kind follows the value.
        {"2.1", "x = 5 //// NCantidad[[3]]", true, "x", "5", "NCantidad", "3", PARAMETRO_NUMERO,
         false},
        {"2.2", "x = \"a\" //// N Nombre[[]]", true, "x", "\"a\"", "N Nombre", "", PARAMETRO_TEXTO,
         false},
        {"3.1", "// x = 5 ////NCantidad[[3]]", false, "", "", "", "", 0, false},
        {"3.2", "x = 5 ////NCantidad", false, "", "", "", "", 0, false},
        {"3.3", "x 5 ////NCantidad[[3]]", false, "", "", "", "", 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cparametro_informe p;
        bool solo = false;
        // A line opening with "//", one without "[[...]]" or one without "=" is no declaration.
        ASSERT_EQ(lee_declaracion(c.linea, p, solo), c.es);
        if (!c.es)
            continue;
        EXPECT_EQ(p.nombre, c.nombre);
        EXPECT_EQ(p.valor, c.valor);
        EXPECT_EQ(p.descripcion, c.descripcion);
        EXPECT_EQ(p.defecto, c.defecto);
        EXPECT_EQ(p.tipo, c.tipo);
        EXPECT_EQ(solo, c.solo);
    }
}

class Parametros : public ::testing::Test
{
protected:
    void escribe(const char* nombre, const std::string& texto) { m_tmp.escribe(nombre, texto); }
    std::string lee(const char* nombre) { return m_tmp.lee(nombre); }
    CarpetaPrueba m_tmp;
    fs::path m_dir{m_tmp.ruta()};
};

TEST_F(Parametros, InclusionesYPrimeraDeclaracion)
{
    // Declarations inside block comments are skipped, whether the block closes on the same line or
    // further down.
    escribe("inf.xjs", "//// Informe\r\n"
                       "var x = 5; ////NCantidad[[3]]\r\n"
                       "/* var oculto = 1 ////NOculto[[1]] */\r\n"
                       "var tampoco = 1 ////NTapado[[1]]\r\n"
                       "fin del bloque */\r\n"
                       "incluir('comun');\r\n"
                       "var t = \"Obra\" ////CTitulo[[\"\"]]\r\n");
    // x is declared again and p carries P, so neither is listed: the first declaration of a name
    // wins, and P parameters come only from the report itself.
    escribe("comun.xjs", "var x = 9 ////NOtra[[1]]\r\n"
                         "var p = 1 ////PNSolo del informe[[0]]\r\n"
                         "var c = 1 ////BColor[[1]]\r\n");
    Cparametros_informe ps;
    ASSERT_EQ(ps.carga(m_dir.string().c_str(), "inf"), 0);
    std::string r;
    for (const Cparametro_informe& p : ps.lista())
        r += p.nombre + "=" + p.valor + "(" + p.programa + ");";
    // The report's own parameters come before the inclusion's, though t follows the incluir call.
    EXPECT_EQ(r, "x=5;(inf);t=\"Obra\"(inf);c=1(comun);");
    EXPECT_EQ(Cparametros_informe::muestra(ps.lista()[1]), "Obra");
    EXPECT_EQ(Cparametros_informe::muestra(ps.lista()[2]), "Si");

    // Changing a value rewrites only its declaration; the default is written back on restore.
    ASSERT_EQ(ps.cambia(0, Cparametros_informe::escribe(ps.lista()[0], "7.50")), 0);
    EXPECT_NE(lee("inf.xjs").find("\r\nvar x = 7.5; ////NCantidad[[3]]\r\n"), std::string::npos);
    ASSERT_EQ(ps.cambia(1, {}, true), 0);
    EXPECT_NE(lee("inf.xjs").find("var t = \"\" ////CTitulo"), std::string::npos);
    ASSERT_EQ(ps.cambia(2, "0"), 0);
    // The change to c goes into comun.xjs, leaving the lines before it as they were.
    EXPECT_EQ(lee("comun.xjs").substr(0, 42), "var x = 9 ////NOtra[[1]]\r\nvar p = 1 ////PN");
    EXPECT_NE(lee("comun.xjs").find("var c = 0 ////BColor"), std::string::npos);
}

TEST_F(Parametros, InclusionRecursivaYParametroPerdido)
{
    escribe("yo.xjs", "var a = 1 ////NUno[[1]]\r\nincluir(\"yo\");\r\n");
    Cparametros_informe ps;
    // A report including itself fails past the nesting limit, yet the list holds its one parameter
    // once.
    EXPECT_EQ(ps.carga(m_dir.string().c_str(), "yo"), -1);
    EXPECT_NE(std::string(ultimo_error).find("Inclusiones recursivas"), std::string::npos);
    ASSERT_EQ(ps.lista().size(), 1u);

    escribe("b.xjs", "var a = 1 ////NUno[[1]]\r\n");
    ASSERT_EQ(ps.carga(m_dir.string().c_str(), "b"), 0);
    escribe("b.xjs", "var otro = 1\r\n");
    // The declaration is looked up again in the file, so one removed since carga gives -1.
    EXPECT_EQ(ps.cambia(0, "2"), -1);
    EXPECT_NE(std::string(ultimo_error).find("No se encontr"), std::string::npos);
}

} // namespace
