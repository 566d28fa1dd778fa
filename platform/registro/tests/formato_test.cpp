/*
 * Checks the text format of the registry files through lee_archivo and escribe_archivo, with each
 * key a ClaveArc holding path parts and an ordered list of ValorArc (name, type, bytes). Round
 * trips write keys and read them back to show that names, types, byte strings and value order come
 * back unchanged. One test pins the exact readable text written for the common types. The others
 * feed hand-edited and malformed text and check the status, the reported line number, and that the
 * output vector is left alone on failure.
 */
#include "platform/registro/intern/formato.h"

#include <gtest/gtest.h>

using registro_intern::ClaveArc;
using registro_intern::escribe_archivo;
using registro_intern::lee_archivo;
using registro_intern::ValorArc;

namespace
{

// Each int is narrowed to char, so 0xFF becomes the byte 255. Zeros are kept, which a string
// literal would cut short.
std::string bin(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// A literal with its inner zeros, without the compiler's terminator.
template <size_t N> std::string lit(const char (&s)[N])
{
    // N counts the terminator the compiler adds, so lit("a\0") is two bytes: 'a' and a zero.
    return std::string(s, N - 1);
}

// The 256 bytes 0 through 255 in order, used as binary data and, without the leading zero, as a
// value name.
std::string todos_los_bytes()
{
    std::string s;
    for (int c = 0; c < 256; ++c)
        s += static_cast<char>(c);
    return s;
}

// escribe_archivo takes pointers, so p points into `claves`, which must outlive the call. On a
// parse failure the EXPECT prints the failing line, and whatever was read is still returned so the
// caller's own checks fail too.
std::vector<ClaveArc> ida_y_vuelta(const std::vector<ClaveArc>& claves)
{
    std::vector<const ClaveArc*> p;
    for (const ClaveArc& c : claves)
        p.push_back(&c);
    std::vector<ClaveArc> leidas;
    int linea = 0;
    // lee_archivo returns 0 on success and sets `linea` to the line it stopped on.
    EXPECT_EQ(lee_archivo(escribe_archivo(p), leidas, linea), 0) << "line " << linea;
    return leidas;
}

} // namespace

TEST(FormatoRegistro, EveryKindAndEveryByteRoundTrips)
{
    const std::string todos = todos_los_bytes();
    ClaveArc c;
    // The parts hold quotes, brackets, spaces at both ends, and control and high bytes, all of
    // which the writer must quote or escape to be read back.
    c.partes = {"HKEY_CURRENT_USER", "Software", "Año \"raro\" [x]", " lados ", "\x81\x1F\x7F\xFF"};
    // REG_SZ with and without a terminator, empty data, REG_MULTI_SZ with empty strings and with
    // zero bytes, short DWORD data, a type with no name in the format, a value literally named "@"
    // that must stay apart from the default value "", and a name made of every byte except zero.
    c.valores = {
        {"", 1, lit("por defecto\0")},
        {"texto", 1, lit("Año \\ \"€\" \r\n\t·\0")},
        {"con ceros", 1, todos + '\0'},
        {"sin terminar", 1, "abc"},
        {"vacio", 1, ""},
        {"ruta", 2, lit("%HOME%\\x\0")},
        {"lista", 7, lit("uno\0dos\0\0")},
        {"lista vacía", 7, lit("\0")},
        {"lista con hueco", 7, lit("a\0\0b\0\0")},
        {"lista cero bytes", 7, ""},
        {"entero", 4, bin({0x78, 0x56, 0x34, 0x12})},
        {"entero corto", 4, bin({1, 2, 3})},
        {"grande", 11, bin({1, 2, 3, 4, 5, 6, 7, 0x80})},
        {"bytes", 3, todos},
        {"sin datos", 3, ""},
        {"big endian", 5, bin({0, 0, 0, 1})},
        {"tipo raro", 0xDEADBEEF, "x"},
        {"@", 0, ""},
        {todos.substr(1), 1, lit("nombre con todo\0")},
    };
    // A key with no values must still come back as its own section.
    ClaveArc vacia;
    vacia.partes = {"HKEY_LOCAL_MACHINE", "Vacía"};

    const std::vector<ClaveArc> leidas = ida_y_vuelta({c, vacia});
    ASSERT_EQ(leidas.size(), 2u);
    EXPECT_EQ(leidas[0].partes, c.partes);
    // ASSERT rather than EXPECT, so the loop below never indexes past the values that were read.
    ASSERT_EQ(leidas[0].valores.size(), c.valores.size());
    for (size_t i = 0; i < c.valores.size(); ++i) {
        SCOPED_TRACE(c.valores[i].nombre);
        EXPECT_EQ(leidas[0].valores[i].nombre, c.valores[i].nombre);
        EXPECT_EQ(leidas[0].valores[i].tipo, c.valores[i].tipo);
        EXPECT_EQ(leidas[0].valores[i].datos, c.valores[i].datos);
    }
    EXPECT_EQ(leidas[1].partes, vacia.partes);
    EXPECT_TRUE(leidas[1].valores.empty());
}

TEST(FormatoRegistro, CommonValuesAreWrittenReadably)
{
    ClaveArc c;
    c.partes = {"HKEY_CURRENT_USER", "Software", "Cubrel", "estado"};
    c.valores = {
        {"", 1, lit("defecto\0")},           {"lenguaje", 1, lit("español\0")},
        {"ruta", 2, lit("%HOME%\\datos\0")}, {"ventanas", 4, bin({10, 0, 0, 0})},
        {"lista", 7, lit("a\0b\0\0")},       {"bytes", 3, bin({1, 0xFF})},
        {"tipo 5", 5, bin({0, 0, 0, 1})},
    };
    // The first line is the header, then a blank line, then one section per key. The default value
    // is written as @. The terminator of "defecto\0" does not appear, and a backslash in data is
    // doubled. 10 becomes dword:0000000a (eight lowercase hex digits). "a\0b\0\0" becomes a comma
    // list of quoted strings. Type 5 has no word, so it is written hex(5). Text is written as
    // UTF-8: the 1252 ñ of "español" appears as \xC3\xB1.
    const std::string esperado = "Registro de Cubrel 1\n"
                                 "\n"
                                 "[HKEY_CURRENT_USER\\Software\\Cubrel\\estado]\n"
                                 "@=\"defecto\"\n"
                                 "\"lenguaje\"=\"espa\xC3\xB1ol\"\n"
                                 "\"ruta\"=expand:\"%HOME%\\\\datos\"\n"
                                 "\"ventanas\"=dword:0000000a\n"
                                 "\"lista\"=multi:\"a\",\"b\"\n"
                                 "\"bytes\"=hex:01,ff\n"
                                 "\"tipo 5\"=hex(5):00,00,00,01\n";
    EXPECT_EQ(escribe_archivo({&c}), esperado);
}

TEST(FormatoRegistro, HandEditedFileIsRead)
{
    // Hand edits the reader must accept: a UTF-8 byte order mark, CRLF endings, a ";" comment
    // line, spaces around the section header, around "=" and between hex bytes, and the HKCU
    // abbreviation.
    const std::string texto = "\xEF\xBB\xBFRegistro de Cubrel 1\r\n"
                              "; comment\r\n"
                              "  [HKCU\\Software\\\"a\\\\b\"]  \r\n"
                              "  @ = \"x\"  \r\n"
                              "\"n\"=hex: 01 , 02\r\n";
    std::vector<ClaveArc> claves;
    int linea = 0;
    // The line count starts at 1 on the header, so the comment line is 2 and the section header is
    // 3. A quoted part holding a backslash is refused.
    ASSERT_EQ(lee_archivo(texto, claves, linea), 1); // a backslash inside a key name
    EXPECT_EQ(linea, 3);

    // A quoted part may hold "]" without ending the section header.
    const std::string bueno = "Registro de Cubrel 1\r\n"
                              "[HKCU\\Software\\\"a]b\"]\r\n"
                              "  @ = \"x\"  \r\n"
                              "\"n\"=hex: 01 , 02\r\n";
    ASSERT_EQ(lee_archivo(bueno, claves, linea), 0);
    ASSERT_EQ(claves.size(), 1u);
    // The root is kept as written ("HKCU"), not replaced by its full name.
    EXPECT_EQ(claves[0].partes, (std::vector<std::string>{"HKCU", "Software", "a]b"}));
    ASSERT_EQ(claves[0].valores.size(), 2u);
    // A string read from text gets its terminator back, so "x" becomes the two bytes 'x', 0.
    EXPECT_EQ(claves[0].valores[0].datos, lit("x\0"));
    EXPECT_EQ(claves[0].valores[1].datos, bin({1, 2}));
}

TEST(FormatoRegistro, MalformedLinesAreReportedWithTheirNumber)
{
    struct Caso {
        const char* id;
        const char* texto;
        int linea;
    };
    // The id's first digit is the line that fails. 1.x: a wrong header or version. 2.x: a value
    // before any section, an unclosed header, a doubled backslash, an empty header. 3.x: an
    // unclosed quote, an unknown escape, a one-digit \x escape, a DWORD with too few digits or a
    // non-hex digit, one-digit hex bytes, a non-numeric hex() type, trailing text, unquoted data,
    // a missing "=", multi strings without a comma, and an unquoted name.
    const Caso casos[] = {
        {"1.1", "otro formato\n", 1},
        {"1.2", "Registro de Cubrel 2\n", 1},
        {"2.1", "Registro de Cubrel 1\n\"v\"=\"sin clave\"\n", 2},
        {"2.2", "Registro de Cubrel 1\n[HKCU\\a\n", 2},
        {"2.3", "Registro de Cubrel 1\n[HKCU\\\\a]\n", 2},
        {"2.4", "Registro de Cubrel 1\n[]\n", 2},
        {"3.1", "Registro de Cubrel 1\n[HKCU]\n\"v\"=\"abierta\n", 3},
        {"3.2", "Registro de Cubrel 1\n[HKCU]\n\"v\"=\"x\\q\"\n", 3},
        {"3.3", "Registro de Cubrel 1\n[HKCU]\n\"v\"=\"x\\x4\"\n", 3},
        {"3.4", "Registro de Cubrel 1\n[HKCU]\n\"v\"=dword:123\n", 3},
        {"3.5", "Registro de Cubrel 1\n[HKCU]\n\"v\"=dword:1234567g\n", 3},
        {"3.6", "Registro de Cubrel 1\n[HKCU]\n\"v\"=hex:1,2\n", 3},
        {"3.7", "Registro de Cubrel 1\n[HKCU]\n\"v\"=hex(zz):01\n", 3},
        {"3.8", "Registro de Cubrel 1\n[HKCU]\n\"v\"=\"x\" basura\n", 3},
        {"3.9", "Registro de Cubrel 1\n[HKCU]\n\"v\"=cadena\n", 3},
        {"3.10", "Registro de Cubrel 1\n[HKCU]\n\"v\"\n", 3},
        {"3.11", "Registro de Cubrel 1\n[HKCU]\n\"v\"=multi:\"a\" \"b\"\n", 3},
        {"3.12", "Registro de Cubrel 1\n[HKCU]\nv=\"x\"\n", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Starting with one element shows that a failed read leaves the vector untouched instead
        // of clearing it.
        std::vector<ClaveArc> claves(1);
        int linea = 0;
        EXPECT_NE(lee_archivo(c.texto, claves, linea), 0);
        EXPECT_EQ(linea, c.linea);
        EXPECT_EQ(claves.size(), 1u); // untouched
    }
}

TEST(FormatoRegistro, EmptyTextIsAnEmptyTree)
{
    // An empty text, even without a header line, is accepted and clears the vector.
    std::vector<ClaveArc> claves(1);
    int linea = 0;
    EXPECT_EQ(lee_archivo("", claves, linea), 0);
    EXPECT_TRUE(claves.empty());
}
