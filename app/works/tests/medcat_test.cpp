/*
 * Tests the user's measurement catalogue and header files. medcat.dat holds fixed-size binary
 * records of a code and a double, and medcab.dat holds fixed-layout text fields. The tests also
 * cover searching and tagging catalogue words, and header lines inside a measurement list. The
 * Medcat fixture points the program's data folder at a temporary directory named after the test
 * and the process id, and removes it both before and after each test, so no file carries over.
 * Catalogue records written by another program must read and write back byte for byte, including
 * the bytes after a code's terminator.
 */
#include "app/works/medcat.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/sys/programa.h"

namespace
{

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string lee_bytes_mc(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A catalogue record as another program leaves it: bytes after the code's end are kept.
std::string registro_mc(const char* codigo, double valor, char relleno)
{
    // Layout: the code at the start, a filler byte at offset 15 after the code's end, and the
    // value's raw eight bytes from offset 16.
    std::string r(TAM_REG_MEDCAT, '\0');
    r.replace(0, std::strlen(codigo), codigo);
    r[15] = relleno;
    std::memcpy(r.data() + 16, &valor, 8); // the test machine is little-endian
    return r;
}

} // namespace

class Medcat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name and the process id keep runs apart. The data folder is a subfolder, so
        // removing its parent removes everything the test wrote.
        m_dir = fs::temp_directory_path() /
                ("medcat_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(getpid())) /
                "datos";
        fs::remove_all(m_dir.parent_path());
        // Sets the data folder, the folder under which camino_medcat places the catalogue files.
        pon_programa("", m_dir.c_str(), "");
    }
    void TearDown() override { fs::remove_all(m_dir.parent_path()); }
    fs::path m_dir; // made by the first write
};

TEST_F(Medcat, CatalogueReadsBackByteForByteFromTheUsersFolder)
{
    std::vector<Centrada_medcat> l;
    ASSERT_EQ(lee_medcat(l), 0); // no folder, no file: empty
    EXPECT_TRUE(l.empty());
    Centrada_medcat e;
    e.pon_codigo("ABCDEFGHIJ KLMNOPQRSTU"); // 21 letters and a blank
    e.pon_valor(2.5);
    // The code loses its blank and is cut to 14 characters.
    EXPECT_EQ(e.codigo(), "ABCDEFGHIJKLMN");
    l.push_back(e);
    ASSERT_EQ(graba_medcat(l), 0);
    EXPECT_EQ(camino_medcat(), (m_dir / "medcat.dat").string());
    const std::string escrito = lee_bytes_mc(m_dir / "medcat.dat");
    ASSERT_EQ(escrito.size(), 24u);
    // The 14 code bytes are followed by a zero. The double starts at offset 16, so its high byte
    // is the last of the 24.
    EXPECT_EQ(escrito.substr(0, 15), std::string("ABCDEFGHIJKLMN") + '\0');
    EXPECT_EQ(static_cast<unsigned char>(escrito[23]), 0x40); // 2.5 is 0x4004000000000000

    // A file written elsewhere, sorted, with bytes past the codes: read and written again it
    // is the same file.
    const std::string ajeno = registro_mc("ALTO", 3, 'x') + registro_mc("muro", 0.25, 'y');
    std::ofstream(m_dir / "medcat.dat", std::ios::binary) << ajeno;
    ASSERT_EQ(lee_medcat(l), 0);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].codigo(), "muro");
    EXPECT_DOUBLE_EQ(l[1].valor(), 0.25);
    ASSERT_EQ(graba_medcat(l), 0);
    // Reading keeps each record's raw bytes, so writing the same list reproduces the filler bytes
    // and the order.
    EXPECT_EQ(lee_bytes_mc(m_dir / "medcat.dat"), ajeno);
}

TEST_F(Medcat, CatalogueIsSortedAndEntriesWithoutCodeDropped)
{
    // The middle entry has no code and is dropped on writing. The others are written sorted by
    // code, so losa comes before pilar.
    std::vector<Centrada_medcat> l(3);
    l[0].pon_codigo("pilar");
    l[2].pon_codigo("losa");
    ASSERT_EQ(graba_medcat(l), 0);
    ASSERT_EQ(lee_medcat(l), 0);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].codigo(), "losa");
    EXPECT_EQ(l[1].codigo(), "pilar");
    l.clear();
    ASSERT_EQ(graba_medcat(l), 0); // every entry deleted: an empty file
    EXPECT_EQ(fs::file_size(m_dir / "medcat.dat"), 0u);
}

TEST_F(Medcat, HeadersKeepTheirFieldsAndOrder)
{
    Ccabecera_med c;
    // The comment is trimmed. The 40-character length is cut to 31 characters plus a zero inside
    // its 32-byte field. Fields sit at fixed offsets, so two headers fill 512 bytes.
    c.pon_texto(Ccampo_medcab::comentario, "  Planta baja  ");
    c.pon_texto(Ccampo_medcab::largo, std::string(40, 'L'));
    c.pon_texto(Ccampo_medcab::expresion, "a*b*2");
    Ccabecera_med d;
    d.pon_texto(Ccampo_medcab::comentario, "Cubierta");
    ASSERT_EQ(graba_medcab({c, d}), 0);
    const std::string b = lee_bytes_mc(m_dir / "medcab.dat");
    ASSERT_EQ(b.size(), 512u);
    EXPECT_EQ(b.substr(0, 12), "Planta baja" + std::string(1, '\0'));
    EXPECT_EQ(b.substr(96, 32), std::string(31, 'L') + '\0');
    EXPECT_EQ(b.substr(192, 6), std::string("a*b*2") + '\0');
    std::vector<Ccabecera_med> l;
    ASSERT_EQ(lee_medcab(l), 0);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].texto(Ccampo_medcab::comentario), "Cubierta");
    // The first header reads back with its raw bytes unchanged.
    EXPECT_EQ(l[0].bytes, c.bytes);
}

TEST(MedcatBusca, WordsTagsAndMatches)
{
    std::vector<Centrada_medcat> l(3);
    l[0].pon_codigo("MuroA");
    l[1].pon_codigo("Pilar");
    l[2].pon_codigo("muroB");
    // Matching ignores case and keeps the list order. An empty search matches nothing.
    const auto r = coincidencias_medcat(l, "MURO");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].codigo(), "MuroA");
    EXPECT_EQ(coincidencias_medcat(l, "pil").size(), 1u);
    EXPECT_TRUE(coincidencias_medcat(l, "").empty());

    EXPECT_TRUE(es_palabra_catalogo("muro"));
    // A number with separators and an exponent does not count as a catalogue word.
    EXPECT_FALSE(es_palabra_catalogo("1.234,5e+2 "));
    // The tag of the same column is replaced; another column's stays.
    EXPECT_EQ(pon_etiqueta_catalogo("Fachada", 1, "MuroA"), "Fachada (B)MuroA");
    EXPECT_EQ(pon_etiqueta_catalogo("Fachada (B)MuroA (C)Alto", 1, "Pilar"),
              "Fachada (C)Alto (B)Pilar");
    // A tag is the column letter in parentheses followed by the code, with index 0 giving A. The
    // new tag goes at the end of the text.
    EXPECT_EQ(pon_etiqueta_catalogo("", 0, "X"), "(A)X");
}

TEST(MedcatCabecera, HeaderLinesAndTheirInsertion)
{
    gesmed::Clinmed l;
    l.tipo = 'C';
    l.texto = "a\xB7"
              "b\xB7"
              "c";
    std::string t;
    EXPECT_FALSE(cabecera(l, 0, t)); // fewer than four dots: no headings
    // Setting heading 2 replaces the third field with the trimmed text and pads the line to five
    // fields.
    pon_cabecera(l, 2, "  Largo ");
    EXPECT_EQ(l.texto, "a\xB7"
                       "b\xB7Largo\xB7\xB7");
    ASSERT_TRUE(cabecera(l, 2, t));
    EXPECT_EQ(t, "Largo");
    gesmed::Clinmed n;
    pon_cabecera(n, 0, "x"); // not a header line
    EXPECT_TRUE(n.texto.empty());

    gesmed m(nullptr);
    m.lineas.resize(2);
    Ccabecera_med c;
    c.pon_texto(Ccampo_medcab::comentario, "Muros");
    // A header with only a comment adds one C line at the given position and returns the number of
    // lines added.
    EXPECT_EQ(inserta_cabecera(m, c, 1), 1);
    ASSERT_EQ(m.lineas.size(), 3u);
    EXPECT_EQ(m.lineas[1].tipo, 'C');
    EXPECT_EQ(m.lineas[1].texto, "Muros\xB7\xB7\xB7\xB7");
    c.pon_texto(Ccampo_medcab::expresion, "a*b");
    // With an expression, an E line holding it follows the C line. A position of -1 appends both
    // at the end.
    EXPECT_EQ(inserta_cabecera(m, c, -1), 2);
    ASSERT_EQ(m.lineas.size(), 5u);
    EXPECT_EQ(m.lineas[3].tipo, 'C');
    EXPECT_EQ(m.lineas[4].tipo, 'E');
    EXPECT_EQ(m.lineas[4].texto, "a*b");
}
