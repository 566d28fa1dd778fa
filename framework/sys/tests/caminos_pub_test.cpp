/*
 * Checks the public path helpers from outside: splitting and composing names, reading a
 * multiple-selection buffer, finding data files in the program's private and public folders,
 * report titles, the private temporary folder and the evidence file an error can leave. The
 * data-folder tests first call pon_programa with two CarpetaPrueba folders, because the lookups
 * resolve against them. Tests that change XDG_CONFIG_HOME or the installed persona put the old one
 * back before ending.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{
// Lets EXPECT_EQ compare a possibly null C string: null becomes the marker "<null>", which no
// expected path here equals.
std::string texto_o_nulo(const char* t)
{
    return t ? t : "<null>";
}
} // namespace

TEST(CaminosPublicos, TemporariesAndNulls)
{
    // With the flag true the drive is kept and backslashes come out as forward slashes; a bare
    // name has no folder and gives null.
    EXPECT_EQ(texto_o_nulo(arccamino("C:\\a\\b.txt", true)), "C:/a");
    EXPECT_EQ(texto_o_nulo(arccamino("b.txt", true)), "<null>");
    EXPECT_EQ(texto_o_nulo(arcnombre("C:\\a\\informe.final.txt", false)), "informe.final");
    EXPECT_EQ(texto_o_nulo(arcextension("C:\\a\\informe.final.txt")), "txt");
    EXPECT_EQ(texto_o_nulo(arcnumero("obra12.bc3")), "12");
    EXPECT_EQ(texto_o_nulo(arcraiz("obra12.bc3")), "obra");
    // The base matches despite its different case, so only the part after it is returned.
    EXPECT_EQ(texto_o_nulo(arcrelativo("C:\\Datos\\x\\y.txt", "C:\\datos")), "x/y.txt");
    EXPECT_EQ(texto_o_nulo(camino_absoluto("C:\\a\\b", "..\\c\\d.txt", "tmp123")), "C:/a/c/d.tmp123");
    // "+1" adds one to the existing number and keeps its width: 007 becomes 008.
    EXPECT_EQ(texto_o_nulo(camino_numerado(nullptr, "C:\\d\\obra007.bc3", nullptr, "+1", nullptr)),
              "C:/d/obra008.bc3");
    // In both cases the result is the text after the final blank character.
    EXPECT_EQ(texto_o_nulo(texto_tras_blanco("&1 Informe\tx")), "x");
    EXPECT_EQ(texto_o_nulo(texto_tras_blanco("uno dos")), "dos");
}

TEST(CaminosPublicos, NameWithoutExtensionKeepsLeadingDotAndBytes)
{
    // A name that is only a leading dot keeps it, a dot in a folder name is ignored, UTF-8 bytes
    // pass through and an empty path gives an empty name.
    const struct {
        const char* ruta;
        const char* nombre;
    } casos[] = {
        {"C:\\a\\informe.final.xjs", "informe.final"},
        {"/informes/pre1.xjs", "pre1"},
        {".xjs", ".xjs"},
        {"carpeta.v2/sin", "sin"},
        {"a\xc3\xb1o.xjs", "a\xc3\xb1o"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(nombre_sin_extension(c.ruta), c.nombre) << c.ruta;
}

TEST(CaminosPublicos, MultipleSelection)
{
    // One selected file is a path and its NUL, and the literal's terminator adds a second NUL;
    // index 0 returns the path unchanged, backslashes included, and any later index gives null.
    const char una[] = "C:\\d\\a.txt\0";
    EXPECT_EQ(texto_o_nulo(arc_de_seleccion(una, 0)), "C:\\d\\a.txt");
    EXPECT_EQ(texto_o_nulo(arc_de_seleccion(una, 1)), "<null>");
    // Several files come as the folder and then each name, NUL separated; each index joins the
    // folder to one name with forward slashes.
    const char varias[] = "C:\\d\0a.txt\0b.txt\0";
    EXPECT_EQ(texto_o_nulo(arc_de_seleccion(varias, 0)), "C:/d/a.txt");
    EXPECT_EQ(texto_o_nulo(arc_de_seleccion(varias, 1)), "C:/d/b.txt");
    EXPECT_EQ(texto_o_nulo(arc_de_seleccion(varias, 2)), "<null>");
}

TEST(CaminosPublicos, DataFoldersPrivateFirstThenPublic)
{
    // The private folder is tried first (Util/y), otherwise the public one, which is also the
    // answer for a file in neither folder (Macros/m.xjs).
    CarpetaPrueba pub, pri;
    pub.escribe("CSV/colores.csv", "");
    pub.escribe("Util/x", "");
    pri.escribe("Util/y", "");
    pon_programa(pub.ruta().c_str(), pri.ruta().c_str(), "prog");
    EXPECT_EQ(texto_o_nulo(camino_carpeta("CSV", "colores", "csv")), pub / "CSV/colores.csv");
    EXPECT_EQ(texto_o_nulo(camino_util("y", nullptr)), pri / "Util/y");
    EXPECT_EQ(texto_o_nulo(camino_macros("m.xjs", nullptr)), pub / "Macros/m.xjs");
    EXPECT_EQ(texto_o_nulo(camino_ventanas("v", "txt")), "<null>"); // no screen
    struct Cpantalla : Cpersona_terminal {
        bool resolucion(int& a, int& b) override
        {
            a = 1920;
            b = 1080;
            return true;
        }
    } pantalla;
    // instala_persona returns the persona it replaces, which is installed again afterwards so
    // later tests see the original.
    Cpersona* antes = instala_persona(&pantalla);
    EXPECT_EQ(texto_o_nulo(camino_ventanas("v", "txt")), pub / "Ventanas/1920x10X/v.txt");
    instala_persona(antes);
}

// What the program writes for a data folder goes to the user's configuration, never into the
// program folder (which may be read-only), and is read back from there before the shipped file.
TEST(CaminosPublicos, WritesGoToTheUsersConfigurationAndAreReadFirst)
{
    CarpetaPrueba pub, pri, config;
    pub.escribe("Informes/presupuesto.xjs", "");
    pub.escribe("Informes/defecto.cni", "");
    pon_programa(pub.ruta().c_str(), pri.ruta().c_str(), "prog");
    // setenv changes the whole process, so the old value is kept and restored at the end.
    const char* antes = std::getenv("XDG_CONFIG_HOME");
    const std::string guardado = antes ? antes : "";
    setenv("XDG_CONFIG_HOME", config.ruta().c_str(), 1);
    EXPECT_EQ(texto_o_nulo(camino_informes_escritura("defecto", "cni")),
              config / "prog/Informes/defecto.cni");
    EXPECT_EQ(texto_o_nulo(camino_macros_escritura("tabcar_cabcam", "dat")),
              config / "prog/Macros/tabcar_cabcam.dat");
    // Until written there, the shipped file is read; then the user's.
    EXPECT_EQ(texto_o_nulo(camino_informes("defecto", "cni")), pub / "Informes/defecto.cni");
    config.escribe("prog/Informes/defecto.cni", "");
    EXPECT_EQ(texto_o_nulo(camino_informes("defecto", "cni")),
              config / "prog/Informes/defecto.cni");
    // The folder itself stays the program's: its reports are still listed.
    EXPECT_EQ(texto_o_nulo(camino_informes("presupuesto", "xjs")),
              pub / "Informes/presupuesto.xjs");
    if (antes)
        setenv("XDG_CONFIG_HOME", guardado.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(CaminosPublicos, ReportTitles)
{
    CarpetaPrueba t;
    // The first line beginning with tit after leading blanks gives the title, with its outer
    // spaces trimmed; a file without one, or a missing file, falls back to its name.
    t.escribe("inf.xjs", "// x\r\n  tit  Presupuesto general \r\nTIT otro\r\n");
    t.escribe("sin.xjs", "nada\r\n");
    // A number of 0 or more adds the "&n " prefix and false appends a tab and the file name; -1
    // with true gives the bare title.
    EXPECT_EQ(texto_o_nulo(titulo_archivo(3, (t / "inf.xjs").c_str(), false)), "&3 Presupuesto general\tinf");
    EXPECT_EQ(texto_o_nulo(titulo_archivo(-1, (t / "inf.xjs").c_str(), true)), "Presupuesto general");
    EXPECT_EQ(texto_o_nulo(titulo_archivo(-1, (t / "sin.xjs").c_str(), false)), "sin");
    EXPECT_EQ(texto_o_nulo(titulo_archivo(1, (t / "falta.xjs").c_str(), false)), "&1 falta");
}

TEST(CaminosPublicos, TemporaryFolderIsPrivate)
{
    CarpetaPrueba pub, pri;
    pon_programa(pub.ruta().c_str(), pri.ruta().c_str(), "prog");
    // No settings file yet: the system's temporary space, in a folder of the user's own.
    const std::string t = texto_o_nulo(dirtemporal("x", "tmp"));
    ASSERT_NE(t, "<null>");
    // The folder is everything before the last slash, and only its owner may read, write or enter
    // it.
    const std::string carpeta = t.substr(0, t.rfind('/'));
    EXPECT_EQ(t.substr(t.rfind('/')), "/x.tmp");
    EXPECT_EQ(std::filesystem::status(carpeta).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST(CaminosPublicos, ParkedEvidencePointsToItsFile)
{
    CarpetaPrueba pub, pri;
    pon_programa(pub.ruta().c_str(), pri.ruta().c_str(), "prog");
    // error_pon sets the message that error_graba_lista then extends with the path of the file it
    // wrote.
    error_pon("Script incorrecto");
    const Clis lista = Clis::Clis_texto("linea 1\r\nlinea 2");
    EXPECT_EQ(error_graba_lista("evidencia.txt", lista), -1);
    const std::string ruta = texto_o_nulo(dirtemporal("evidencia.txt", nullptr));
    EXPECT_EQ(std::string(ultimo_error), "Script incorrecto\n(Grabado en: " + ruta + ")");
    std::FILE* f = std::fopen(ruta.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[64] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // The file is removed before the content check, so a failing expectation leaves nothing
    // behind.
    std::remove(ruta.c_str());
    EXPECT_EQ(std::string(buf, n), "linea 1\r\nlinea 2");
}
