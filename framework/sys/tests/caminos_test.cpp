/*
 * Tests the internal caminos functions, which take paths with drive letters and backslashes and
 * return them with forward slashes. It also tests the nativo layer, which maps those paths onto
 * the real file system. String-only cases are kept in tables and checked one by one under
 * SCOPED_TRACE, and cases that need files create them in a CarpetaPrueba. Results held in an
 * optional are compared through o, so an empty one reads as "<null>".
 */
#include "framework/sys/intern/caminos.h"

#include <gtest/gtest.h>

#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/rutanat.h"
#include "framework/sys/intern/nativo.h"
#include "framework/sys/tests/carpeta_prueba.h"

using namespace caminos;

namespace
{
const char* N = "<null>";
std::string o(const std::optional<std::string>& v)
{
    return v ? *v : N;
}
} // namespace

TEST(Caminos, Pieces)
{
    struct Caso {
        const char* id;
        std::optional<std::string> real;
        const char* esperado;
    };
    // carpeta_de drops the drive when its flag is false and keeps it when true. A name with no
    // folder, or an empty path, yields no value rather than an empty string. For a UNC path
    // unidad_de gives the share name, and a path with neither a drive nor a share gives none.
    const Caso casos[] = {
        {"camino.1", carpeta_de("C:\\a\\b.txt", false), "/a"},
        {"camino.2", carpeta_de("C:\\a\\b.txt", true), "C:/a"},
        {"camino.3", carpeta_de("b.txt", true), N},
        {"camino.4", carpeta_de("C:\\b.txt", false), ""},
        {"camino.5", carpeta_de("C:\\b.txt", true), "C:"},
        {"camino.6", carpeta_de("/home/u/x.bc3", true), "/home/u"},
        {"camino.7", carpeta_de("", true), N},
        {"nombre.1", nombre_de("C:\\a\\informe.final.txt", false), "informe.final"},
        {"nombre.2", nombre_de("C:\\a\\informe.final.txt", true), "informe.final.txt"},
        {"nombre.3", nombre_de("C:\\a\\", true), N},
        {"ext.1", extension_de("C:\\a\\informe.final.txt"), "txt"},
        {"ext.2", extension_de("C:\\a.b\\obra"), N},
        {"num.1", numero_de("obra12.bc3"), "12"},
        {"num.2", numero_de("obra.bc3"), N},
        {"raiz.1", raiz_de("obra12.bc3"), "obra"},
        {"unidad.1", unidad_de("c:\\x"), "c:"},
        {"unidad.2", unidad_de("\\\\servidor\\recurso\\x"), "recurso"},
        {"unidad.3", unidad_de("/x/y"), N},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(o(c.real), c.esperado);
    }
}

TEST(Caminos, RelativeIgnoresCaseAndSeparators)
{
    // Case and separator kind are ignored and a trailing separator on the base is allowed. The
    // match must end at a separator, so C:\datosx is not inside C:\datos. A path outside the base
    // comes back whole, normalised.
    EXPECT_EQ(relativo("C:\\Datos\\x\\y.txt", "C:\\datos"), "x/y.txt");
    EXPECT_EQ(relativo("C:/DATOS/x/y.txt", "c:\\datos\\"), "x/y.txt");
    EXPECT_EQ(relativo("C:\\Otros\\y.txt", "C:\\datos"), "C:/Otros/y.txt");
    EXPECT_EQ(relativo("C:\\datos", "C:\\datos"), "");
    EXPECT_EQ(relativo("C:\\datosx\\y", "C:\\datos"), "C:/datosx/y");
}

TEST(Caminos, ComposeResolvesDots)
{
    // A leading dot on the extension is not doubled, and each ".." removes one folder from the
    // base.
    EXPECT_EQ(compone(nullptr, "C:", "\\a", "b", "txt"), "C:/a/b.txt");
    EXPECT_EQ(compone("C:\\a\\b", nullptr, "..\\c\\", "d", ".txt"), "C:/a/c/d.txt");
    EXPECT_EQ(compone("C:\\a\\b", nullptr, ".\\..\\..\\x\\", "d", nullptr), "C:/x/d");
    // Only the root left: one more ".." empties the folder.
    EXPECT_EQ(compone("C:\\a\\b", nullptr, "..\\..\\..\\x\\", "d", nullptr), "C:x/d");
    // A folder beginning with a separator replaces the base folder but keeps its drive, while a
    // UNC folder replaces both.
    EXPECT_EQ(compone("C:\\a", nullptr, "\\z\\", "d", nullptr), "C:/z/d");
    EXPECT_EQ(compone("C:\\a", nullptr, "\\\\srv\\r\\", "d", nullptr), "//srv/r/d");
    // A drive given separately goes in front of a base that has none.
    EXPECT_EQ(compone("/home/u", "D:", nullptr, "d", nullptr), "D:/home/u/d");
}

TEST(Caminos, Absolute)
{
    EXPECT_EQ(absoluto("C:\\a\\b", "..\\c\\d.txt", nullptr), "C:/a/c/d.txt");
    EXPECT_EQ(absoluto("C:\\a\\b", "..\\c\\d.txt", "tmp123"), "C:/a/c/d.tmp123");
    // An empty relative path returns the base, and an absolute one ignores the base.
    EXPECT_EQ(absoluto("C:\\a\\b", "", nullptr), "C:/a/b");
    EXPECT_EQ(absoluto("/base", "/otra/y.txt", nullptr), "/otra/y.txt");

    CarpetaPrueba t;
    t.escribe("x.txt", "1");
    // An existing file as base stands for its folder.
    EXPECT_EQ(absoluto(t / "x.txt", "y.txt", nullptr), t / "y.txt");
}

TEST(Caminos, Numbered)
{
    struct Caso {
        const char* id;
        const char* nombre;
        const char* cambio;
        const char* numero;
        const char* ext;
        const char* esperado;
    };
    // These cases show several rules. A number of 0 leaves no digits, and in case 4 "-7" takes 7
    // down to 0. A signed number is added to the existing one, and leading zeros are kept. A
    // leading + on the change appends its text. A plain change replaces the name, and blanks
    // around the number are dropped. An empty extension keeps the old one.
    const Caso casos[] = {
        {"1", "C:\\d\\obra.bc3", "", "1", "", "C:/d/obra1.bc3"},
        {"2", "C:\\d\\obra.bc3", "", "0", "", "C:/d/obra.bc3"},
        {"3", "C:\\d\\obra007.bc3", "", "+1", "", "C:/d/obra008.bc3"},
        {"4", "C:\\d\\obra7.bc3", "", "-7", "", "C:/d/obra.bc3"},
        {"5", "C:\\d\\obra.bc3", "+_bak_", "0012", "qub", "C:/d/obra_bak_0012.qub"},
        {"6", "C:\\d\\presupuesto.bc3", "-to", "2", ".txt", "C:/d/presupuesto2.txt"},
        {"7", "C:\\d\\presupuesto.bc3", "-puestoXY", "", "", "C:/d/prepuestoXY.bc3"},
        {"8", "C:\\d\\a.bc3", "nuevo", " 3 ", "", "C:/d/nuevo3.bc3"},
        {"9", "C:\\d\\sin", "", "", "", "C:/d/sin."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(o(numerado("", c.nombre, c.cambio, c.numero, c.ext)), c.esperado);
    }
    // Nothing left to name.
    EXPECT_EQ(o(numerado("", "", "", "", "")), N);
    // With an extension given, an otherwise empty request yields an empty string, not no value.
    EXPECT_EQ(o(numerado("", "", "", "", "txt")), "");
}

TEST(Caminos, NumberedStarFindsFirstFree)
{
    CarpetaPrueba t;
    t.escribe("obra1.bc3", "");
    t.escribe("obra2.bc3", "");
    t.escribe("obra4.bc3", "");
    // "*" takes the lowest number with no existing file: 1, 2 and 4 exist, so 3.
    EXPECT_EQ(o(numerado(t.ruta(), "obra.bc3", "", "*", "")), t / "obra3.bc3");
    // An existing file as base stands for its folder.
    EXPECT_EQ(o(numerado(t / "obra1.bc3", "obra.bc3", "", "*", "")), t / "obra3.bc3");
}

TEST(Nativo, MapsSeparatorsDrivesAndUtf8)
{
    // The drive is dropped and backslashes become slashes. The single byte F1 is written as the
    // UTF-8 bytes C3 B1, and a bare drive becomes the root.
    EXPECT_EQ(nativo::ruta_exacta("C:\\a\\b.txt"), "/a/b.txt");
    EXPECT_EQ(nativo::ruta_exacta("C:"), "/");
    EXPECT_EQ(nativo::ruta_exacta("datos\\a\xF1o.txt"), "datos/a\xC3\xB1o.txt");
    EXPECT_EQ(nativo::ruta_exacta(""), "");
}

TEST(Nativo, SecondLookupIgnoresCase)
{
    CarpetaPrueba t;
    t.escribe("CSV/Colores.csv", "x");
    t.escribe("Datos/A\xC3\xB1o.TXT", "y"); // "Año.TXT" in UTF-8
    // Each part is found ignoring case, the single-byte input still matches the UTF-8 name on
    // disk, and the result spells the names as stored.
    EXPECT_EQ(nativo::ruta(t.ruta() + "\\csv\\COLORES.CSV"), t / "CSV/Colores.csv");
    EXPECT_EQ(nativo::ruta(t.ruta() + "/datos/A\xD1O.txt"), t / "Datos/A\xC3\xB1o.TXT");
    // A missing tail is kept as written (so it can be created) after the folders found.
    EXPECT_EQ(nativo::ruta(t.ruta() + "/csv/nuevo.csv"), t / "CSV/nuevo.csv");
    EXPECT_EQ(nativo::tipo(t.ruta() + "/csv"), nativo::Tipo::CARPETA);
    EXPECT_EQ(nativo::tipo(t.ruta() + "/csv/colores.CSV"), nativo::Tipo::ARCHIVO);
    EXPECT_EQ(nativo::tipo(t.ruta() + "/nada"), nativo::Tipo::NADA);
}

TEST(Nativo, CoreFileNamesGoThroughThisLayer)
{
    CarpetaPrueba t;
    t.escribe("CSV/Colores.csv", "rojo\r\nverde\r\n");
    // Installed at static initialisation: no start-up has run in this test.
    EXPECT_EQ(ruta_nativa(t.ruta() + "\\csv\\COLORES.CSV"), t / "CSV/Colores.csv");

    Clistex l;
    // Clistex reads and writes through the same mapping, so a differently cased backslash path
    // reaches the existing file.
    ASSERT_EQ(l.lee_archivo((t.ruta() + "\\csv\\colores.CSV").c_str()), 0);
    ASSERT_EQ(l.numero(), 2);
    EXPECT_STREQ(l.texto(1), "verde");
    ASSERT_EQ(l.agrega("azul"), 0);
    ASSERT_EQ(l.graba_archivo((t.ruta() + "\\Csv\\COLORES.csv").c_str()), 0);
    EXPECT_EQ(t.lee("CSV/Colores.csv"), "rojo\r\nverde\r\nazul\r\n"); // the same file
    ASSERT_EQ(l.graba_archivo((t.ruta() + "\\csv\\nuevo.txt").c_str()), 0);
    EXPECT_EQ(t.lee("CSV/nuevo.txt"), t.lee("CSV/Colores.csv"));
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(t / "CSV"))
        ++n;
    EXPECT_EQ(n, 2u); // no temporary file left behind

    // The core's own files (here a language file) follow the same rules.
    Clengua lengua;
    lengua.agrega('T', "Hola", "Hello");
    // Clengua also writes to the mapped path, and the later read in other case finds the same
    // file.
    ASSERT_EQ(lengua.graba((t.ruta() + "\\csv\\Prueba.LEN").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(t / "CSV/Prueba.LEN"));
    ASSERT_EQ(lengua.lee((t.ruta() + "\\CSV\\prueba.len").c_str()), 0) << ultimo_error;
    EXPECT_STREQ(lengua.traduce("Hola"), "Hello");
}
