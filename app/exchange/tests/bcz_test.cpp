/*
 * Tests BCZ extraction and the rule for attachment paths. Each test builds its archives on the fly
 * with Carczip from files written into a temporary folder, then unpacks them into subfolders of
 * that folder. The tests check which FIEBDC-3 file is picked and which items are refused: names
 * that leave the folder, damaged, empty or non-archive input, archives without a FIEBDC-3 file,
 * and items that expand too far. ruta_adjunta is checked separately against a table of names
 * resolved beside a fixed FIEBDC-3 path.
 */
#include "app/exchange/bcz.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/exchange/tests/prueba_bc3.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/arczip.h"

namespace
{

std::string lee_todo(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// A BCZ with the given items (name in the archive, contents).
std::string crea_bcz(const prueba_bc3::Ccarpeta& d, const char* nombre,
                     const std::vector<std::pair<std::string, std::string>>& items)
{
    // Each item is first written as a file "origenN" in the folder and then added under its
    // archive name. EXPECT rather than ASSERT lets a failure be reported while the path is still
    // returned.
    const std::string ruta = d.ruta() + "/" + nombre;
    Carczip z;
    EXPECT_EQ(z.crea(ruta.c_str()), 0);
    int i = 0;
    for (const auto& [n, datos] : items) {
        const std::string origen = d.archivo(("origen" + std::to_string(i++)).c_str(), datos);
        EXPECT_EQ(z.agrega(origen.c_str(), n.c_str()), 0);
    }
    EXPECT_EQ(z.cierra(), 0);
    return ruta;
}

} // namespace

TEST(extrae_bcz, ExtractsAndFindsItsFiebdcFile)
{
    prueba_bc3::Ccarpeta d;
    // Of the two .bc3 items, OBRA.BC3 is picked; only its name differs from the archive's only in
    // letter case. The subfolder graf is recreated on extraction.
    const std::string bcz = crea_bcz(d, "Obra.bcz",
                                     {{"otro.bc3", "~V|x|"},
                                      {"OBRA.BC3", "~V|P|FIEBDC-3/2016|x||ANSI|\r\n"},
                                      {"graf/foto.jpg", "JPEG"}});
    std::string bc3;
    ASSERT_EQ(extrae_bcz(bcz.c_str(), (d.ruta() + "/sal").c_str(), bc3), 0) << ultimo_error;
    EXPECT_EQ(bc3, d.ruta() + "/sal/OBRA.BC3");
    EXPECT_EQ(lee_todo(d.ruta() + "/sal/graf/foto.jpg"), "JPEG");

    // Named otherwise: the one FIEBDC-3 file it holds.
    const std::string otro = crea_bcz(d, "b.bcz", {{"presupuesto.bdc", "~V|"}, {"a.txt", "x"}});
    ASSERT_EQ(extrae_bcz(otro.c_str(), (d.ruta() + "/b").c_str(), bc3), 0);
    EXPECT_EQ(bc3, d.ruta() + "/b/presupuesto.bdc");
}

TEST(extrae_bcz, RefusesEscapingNamesAndDamagedArchives)
{
    prueba_bc3::Ccarpeta d;
    const std::string bcz = crea_bcz(d, "obra.bcz",
                                     {{"obra.bc3", "~V|"},
                                      {"../fuera.txt", "x"},
                                      {"/tmp/absoluto.txt", "x"},
                                      {"C:/unidad.txt", "x"}});
    std::string bc3;
    Clistex rechazados;
    // Extraction still returns 0. rechazados gets one message for each refused item: the one with
    // "..", the absolute one and the one with a drive letter.
    ASSERT_EQ(extrae_bcz(bcz.c_str(), (d.ruta() + "/s").c_str(), bc3, &rechazados), 0);
    EXPECT_EQ(rechazados.numero(), 3);
    EXPECT_STREQ(rechazados.texto(0), "Nombre de elemento no válido (../fuera.txt)");
    EXPECT_FALSE(std::filesystem::exists(d.ruta() + "/fuera.txt"));

    // Cut in half, empty, or no archive at all: a clear message and no path.
    const std::string todo = lee_todo(bcz);
    // The three cases are the first half of a valid archive, an empty file, and plain FIEBDC-3
    // text. Each must fail with the damaged-archive message.
    const std::string casos[] = {todo.substr(0, todo.size() / 2), "", "~V|P|FIEBDC-3/2016|"};
    for (const std::string& bytes : casos) {
        const std::string roto = d.archivo("roto.bcz", bytes);
        std::string ruta = "sin tocar";
        EXPECT_NE(extrae_bcz(roto.c_str(), (d.ruta() + "/r").c_str(), ruta), 0);
        // The output path is assigned only on success.
        EXPECT_EQ(ruta, "sin tocar");
        EXPECT_EQ(std::string(ultimo_error).rfind("El archivo BCZ está dañado", 0), 0u)
            << ultimo_error;
    }

    // The message names the archive in parentheses when it holds no FIEBDC-3 item.
    const std::string sin = crea_bcz(d, "sin.bcz", {{"a.txt", "x"}});
    EXPECT_NE(extrae_bcz(sin.c_str(), (d.ruta() + "/t").c_str(), bc3), 0);
    EXPECT_STREQ(ultimo_error,
                 ("El archivo BCZ no contiene un archivo FIEBDC-3 (" + sin + ")").c_str());
}

// An item that would expand far beyond its packed size is refused before anything is
// written; a large item that packs as text does is extracted.
TEST(extrae_bcz, RefusesArchivesThatExpandBeyondTheLimits)
{
    prueba_bc3::Ccarpeta d;
    // Twenty mebibytes of zero bytes pack into very little, so the item is refused for its
    // expansion. a.txt, the second item, must not exist afterwards, which shows the check runs
    // before anything is written.
    const std::string bomba =
        crea_bcz(d, "bomba.bcz", {{"bomba.bc3", std::string(20u << 20, '\0')}, {"a.txt", "x"}});
    std::string bc3 = "sin tocar";
    EXPECT_NE(extrae_bcz(bomba.c_str(), (d.ruta() + "/b").c_str(), bc3), 0);
    EXPECT_EQ(bc3, "sin tocar");
    EXPECT_EQ(std::string(ultimo_error).rfind("El archivo BCZ es demasiado grande", 0), 0u)
        << ultimo_error;
    EXPECT_FALSE(std::filesystem::exists(d.ruta() + "/b/a.txt"));

    std::string texto;
    // The numbers vary from line to line, so the text packs like real data. The loop stops past 17
    // << 20 = 17825792 bytes, and the file must come out at its full size.
    for (long long i = 0; texto.size() < (17u << 20); ++i)
        texto += "~C|U" + std::to_string(i * 7919 % 1000003) + "|m2|Partida " +
                 std::to_string(i * 104729) + "|" + std::to_string(i % 977) + "." +
                 std::to_string(i % 89) + "|\r\n";
    const std::string grande = crea_bcz(d, "grande.bcz", {{"grande.bc3", texto}});
    ASSERT_EQ(extrae_bcz(grande.c_str(), (d.ruta() + "/g").c_str(), bc3), 0) << ultimo_error;
    EXPECT_EQ(std::filesystem::file_size(bc3), texto.size());
}

TEST(ruta_adjunta, NamesBesideTheFileOnly)
{
    // Each name is resolved in the folder of the FIEBDC-3 file, with backslashes turned into
    // slashes. Names with "..", a drive, a server prefix, an absolute path or no text at all
    // return -1 with the "Nombre de archivo no permitido" message and leave ruta empty.
    struct Caso {
        const char* nombre;
        int estado;
        const char* ruta;
    };
    const Caso casos[] = {
        {"foto.JPG", 0, "/datos/obra/foto.JPG"},
        {"graf\\planta.dxf", 0, "/datos/obra/graf/planta.dxf"},
        {"..\\secreto.txt", -1, ""},
        {"graf/../../x", -1, ""},
        {"C:\\Windows\\x.rtf", -1, ""},
        {"\\\\servidor\\x.rtf", -1, ""},
        {"/etc/passwd", -1, ""},
        {"", -1, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::string ruta;
        EXPECT_EQ(ruta_adjunta("/datos/obra/obra.bc3", c.nombre, ruta), c.estado);
        EXPECT_EQ(ruta, c.ruta);
        if (c.estado) {
            EXPECT_EQ(std::string(ultimo_error).rfind("Nombre de archivo no permitido", 0), 0u);
        }
    }
}
