/*
 * Tests the dBase table reader and writer: texto_a_dbf builds a .dbf, and a .dbt for memo fields,
 * from a pipe-separated text of DBF, Cnn field and Rnnnn record lines, and dbf_a_texto or
 * Cdbf::lee read tables back. Checks compare header and record bytes at fixed offsets, tables from
 * test data and shapelib tools, and damaged files. The fixture fixes the working date so the date
 * bytes written into headers are the same on every run.
 */
#include "framework/sys/dbf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/fecha.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// The test data folder, given by CTest.
std::string datos_prueba()
{
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    return d ? d : "";
}

// Little-endian 16-bit value at byte i, the order dBase uses for header counts and lengths.
uint32_t lee16_dbf(const std::string& b, std::size_t i)
{
    return static_cast<unsigned char>(b[i]) | static_cast<unsigned char>(b[i + 1]) << 8;
}

uint32_t lee32_dbf(const std::string& b, std::size_t i)
{
    // 32-bit little-endian value built from its two 16-bit halves.
    return lee16_dbf(b, i) | lee16_dbf(b, i + 2) << 16;
}

// Text form of a table; the status of dbf_a_texto goes to estado when one is given.
std::string texto_dbf(const char* archivo, int* estado = nullptr)
{
    Clis t(1);
    const int e = dbf_a_texto(archivo, t);
    if (estado)
        *estado = e;
    return t.texto();
}

/// Output of a command, or "" when it cannot run.
std::string ejecuta_dbf(const std::string& orden)
{
    std::string r;
    if (FILE* f = ::popen(orden.c_str(), "r")) {
        char b[512];
        std::size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0)
            r.append(b, n);
        ::pclose(f);
    }
    return r;
}

// command -v prints the program's path only when the shell finds it, so a non-empty output means
// it can run.
bool hay_programa_dbf(const char* nombre)
{
    return !ejecuta_dbf(std::string("command -v ") + nombre + " 2>/dev/null").empty();
}

} // namespace

class Dbf : public ::testing::Test
{
protected:
    void SetUp() override { fecha_trabajo(20240315); }
    CarpetaPrueba carpeta;
};

TEST_F(Dbf, OneTextFieldGivesTheDocumentedLayout)
{
    const std::string ruta = carpeta / "t.dbf";
    ASSERT_EQ(texto_a_dbf("C00|C|10|0|NOMBRE|\nR0000|abcd|\n", ruta.c_str()), 0);
    const std::string b = carpeta.lee("t.dbf");
    // Header 65 = 32 bytes plus one 32-byte field descriptor plus a terminator byte; record 11 =
    // one deletion-flag byte plus the 10-byte field; then one end-of-file byte.
    ASSERT_EQ(b.size(), 65u + 11u + 1u);
    EXPECT_EQ(static_cast<unsigned char>(b[0]), 3);
    EXPECT_EQ(b.substr(1, 3), std::string("\x7c\x03\x0f", 3)); // 2024-03-15
    EXPECT_EQ(lee32_dbf(b, 4), 1u);
    EXPECT_EQ(lee16_dbf(b, 8), 65u);
    EXPECT_EQ(lee16_dbf(b, 10), 11u);
    EXPECT_EQ(b.substr(32, 11), std::string("NOMBRE\0\0\0\0\0", 11));
    EXPECT_EQ(b[43], 'C');
    EXPECT_EQ(lee16_dbf(b, 48), 10u);
    EXPECT_EQ(b[64], '\x0d');
    // The leading space is the deletion flag of a live record; the text is left-aligned and
    // space-padded to 10.
    EXPECT_EQ(b.substr(65, 11), " abcd      ");
    EXPECT_EQ(b.back(), '\x1a');
    // Without memo fields no .dbt file is made.
    EXPECT_FALSE(std::filesystem::exists(carpeta / "t.dbt"));
}

TEST_F(Dbf, FieldsAreAlignedPaddedAndCut)
{
    struct Caso {
        const char* id;
        const char* campo;
        const char* valor;
        const char* bytes;
    };
    const Caso casos[] = {
        {"numero a la derecha", "N|5|0", "12", "   12"},
        {"numero cortado", "N|5|0", "1234567", "12345"},
        {"real", "N|8|2", "-3.25", "   -3.25"},
        {"texto cortado", "C|3|0", "abcdef", "abc"},
        {"flotante a la izquierda", "F|6|1", "1.5", "1.5   "},
        {"fecha como texto", "D|8|0", "20240315", "20240315"},
        {"vacio", "N|4|0", "", "    "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const std::string ruta = carpeta / "a.dbf";
        // The value is surrounded by spaces in the text line, so the expected bytes also show that
        // it is trimmed.
        const std::string texto = std::string("C00|") + c.campo + "|X|\nR0000| " + c.valor + " |\n";
        ASSERT_EQ(texto_a_dbf(texto.c_str(), ruta.c_str()), 0);
        const std::string b = carpeta.lee("a.dbf");
        // 65 + 1 skips the header and the deletion flag, landing on the field's bytes.
        EXPECT_EQ(b.substr(65 + 1, std::strlen(c.bytes)), c.bytes);
    }
}

TEST_F(Dbf, RoundTripWithA600CharacterMemo)
{
    const std::string largo(600, 'x');
    const std::string texto = "DBF|3|20240101|0|0|0|0|0|\n"
                              "C00|C|10|0|CODIGO|\n"
                              "C01|N|5|0|CANT|\n"
                              "C02|M|0|0|NOTAS|\n"
                              "R0000|A1|12|" +
                              largo +
                              "|\n"
                              "R0001|A2|-3|dos\\nlineas|\r\n"
                              "R0002|A3|0||\n";
    const std::string ruta = carpeta / "m.dbf";
    ASSERT_EQ(texto_a_dbf(texto.c_str(), ruta.c_str()), 0);

    const std::string b = carpeta.lee("m.dbf");
    // With a memo field the version byte is 0x8B, and the DBF line's date is used instead of the
    // working date.
    EXPECT_EQ(static_cast<unsigned char>(b[0]), 0x8B);
    EXPECT_EQ(b.substr(1, 3), std::string("\x7c\x01\x01", 3)); // the text's own date
    EXPECT_EQ(lee16_dbf(b, 8), 32u * 3 + 33);                  // header length 129
    EXPECT_EQ(lee16_dbf(b, 10), 1u + 10 + 5 + 10);             // record length 26
    EXPECT_EQ(lee16_dbf(b, 32 + 64 + 16), 10u);                // memo fields are 10 long
    // Record 0 starts at 129; its flag, CODIGO and CANT take 16 bytes, so the memo's block number
    // follows, written as 10 digits.
    EXPECT_EQ(b.substr(129 + 16, 10), "0000000001");
    // The 608 stored bytes need blocks 1 and 2 of 512, so the next memo starts at block 3.
    EXPECT_EQ(b.substr(129 + 26 + 16, 10), "0000000003"); // 600 bytes took two blocks
    EXPECT_EQ(b.substr(129 + 52 + 16, 10), "0000000000"); // no memo

    const std::string m = carpeta.lee("m.dbt");
    // Block 0 is the memo header, blocks 1 and 2 hold the long memo and block 3 the short one.
    ASSERT_EQ(m.size(), 4u * 512);
    EXPECT_EQ(lee32_dbf(m, 0), 4u); // next free block
    EXPECT_EQ(lee16_dbf(m, 20), 512u);
    EXPECT_EQ(m.substr(512, 4), std::string("\xff\xff\x08\x00", 4));
    // The stored length 608 counts the 8 bytes before the text, which starts at 520.
    EXPECT_EQ(lee32_dbf(m, 516), 608u);
    EXPECT_EQ(m.substr(520, 600), largo);
    EXPECT_EQ(m[1120], '\0');
    // The \n escape in the text line is stored in the memo as CR LF followed by a zero byte.
    EXPECT_EQ(m.substr(3 * 512 + 8, 12), std::string("dos\r\nlineas\0", 12));

    int estado = -1;
    const std::string leido = texto_dbf(ruta.c_str(), &estado);
    ASSERT_EQ(estado, 0);
    // The text form fills in the header values the input left as 0, writes CRLF line ends and
    // keeps \n escapes for memo line breaks.
    EXPECT_EQ(leido, "DBF|139|20240101|129|26|3|3|512|\r\n"
                     "C00|C|10|0|CODIGO|\r\n"
                     "C01|N|5|0|CANT|\r\n"
                     "C02|M|10|0|NOTAS|\r\n"
                     "R0000|A1|12|" +
                         largo +
                         "|\r\n"
                         "R0001|A2|-3|dos\\nlineas|\r\n"
                         "R0002|A3|0||\r\n");
    // Written again from its own text form, the table is the same to the byte.
    const std::string copia = carpeta / "copia.dbf";
    ASSERT_EQ(texto_a_dbf(leido.c_str(), copia.c_str()), 0);
    EXPECT_EQ(carpeta.lee("copia.dbf"), b);
    EXPECT_EQ(carpeta.lee("copia.dbt"), m);
}

TEST_F(Dbf, ReadsADbaseIIITableWithItsMemoFile)
{
    std::string abc;
    for (int i = 0; i < 60; ++i)
        abc += "abcdefghij";
    int estado = -1;
    const std::string t = texto_dbf((datos_prueba() + "/memo3.dbf").c_str(), &estado);
    ASSERT_EQ(estado, 0) << ultimo_error;
    // Record 1 is deleted, so the text form skips it while the other records keep their numbers.
    EXPECT_EQ(t, "DBF|131|20240315|161|34|4|4|512|\r\n"
                 "C00|C|6|0|CODIGO|\r\n"
                 "C01|N|9|2|PRECIO|\r\n"
                 "C02|M|10|0|TEXTO|\r\n"
                 "C03|D|8|0|ALTA|\r\n"
                 "R0000|E01|12.50|Primera l\xEDnea\\nSegunda l\xEDnea|20240315|\r\n"
                 "R0002|\xD1"
                 "02|-100.25|||\r\n"
                 "R0003|E03|0.00|" +
                     abc + "|20231231|\r\n");

    Cdbf d;
    ASSERT_EQ(d.lee((datos_prueba() + "/memo3.dbf").c_str()), 0);
    EXPECT_TRUE(d.borrado(1));
    EXPECT_FALSE(d.borrado(0));
    // Cdbf still reads a deleted record's values.
    EXPECT_EQ(d.valor(1, 2), "texto borrado");
    EXPECT_EQ(d.valor(1, 0), "BORRAD");
    // Indexes past the last record or field, or negative ones, give an empty value.
    EXPECT_EQ(d.valor(4, 0), "");
    EXPECT_EQ(d.valor(0, 4), "");
    EXPECT_EQ(d.valor(-1, 0), "");
}

TEST_F(Dbf, ReadsATableWrittenByShapelib)
{
    Cdbf d;
    ASSERT_EQ(d.lee((datos_prueba() + "/shapelib.dbf").c_str()), 0) << ultimo_error;
    EXPECT_EQ(d.fecha, 19950726);
    ASSERT_EQ(d.numero_campos, 3);
    ASSERT_EQ(d.numero_registros, 3);
    EXPECT_STREQ(d.campos[1].nombre, "CANTIDAD");
    EXPECT_EQ(d.campos[1].tipo, 'N');
    EXPECT_EQ(d.campos[1].longitud, 8);
    EXPECT_EQ(d.campos[1].decimales, 2);
    // 20 = 12 + 8, the widths of the two fields before it.
    EXPECT_EQ(d.campos[2].desplazamiento, 20);
    EXPECT_EQ(d.valor(0, 0), "Hormig\xF3n");
    EXPECT_EQ(d.valor(1, 0), "Ca\xF1o");
    EXPECT_EQ(d.valor(1, 1), "-3.25");
    EXPECT_EQ(d.valor(1, 2), "123");
    EXPECT_EQ(d.valor(2, 0), "");
    // No memo file, so no block size.
    EXPECT_EQ(d.tamano_bloque, 0);
}

TEST_F(Dbf, WritesTheSameBytesAsShapelib)
{
    const std::string ruta = carpeta / "igual.dbf";
    ASSERT_EQ(texto_a_dbf("DBF|3|19950726|0|0|0|0|0|\n"
                          "C00|C|12|0|NOMBRE|\nC01|N|8|2|CANTIDAD|\nC02|N|5|0|CODIGO|\n"
                          "R0000|Hormig\xF3n|12.50|7|\nR0001|Ca\xF1o|-3.25|123|\nR0002||0.00|0|\n",
                          ruta.c_str()),
              0);
    std::string suya;
    {
        FILE* f = std::fopen((datos_prueba() + "/shapelib.dbf").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char b[512];
        std::size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0)
            suya.append(b, n);
        std::fclose(f);
    }
    // Header for three fields (129), three records of 1 + 12 + 8 + 5 = 26 bytes and an end byte.
    ASSERT_EQ(suya.size(), 129u + 3 * 26 + 1);
    // shapelib stamps its language driver byte (0x57); our layout keeps that byte zero.
    EXPECT_EQ(suya[29], '\x57');
    suya[29] = 0;
    EXPECT_EQ(carpeta.lee("igual.dbf"), suya);
}

TEST_F(Dbf, ShapelibToolsReadWhatWeWriteAndWriteWhatWeRead)
{
    if (!hay_programa_dbf("dbfdump") || !hay_programa_dbf("dbfcreate") ||
        !hay_programa_dbf("dbfadd"))
        GTEST_SKIP() << "shapelib's dbfcreate, dbfadd and dbfdump are not installed";
    const std::string nuestra = carpeta / "nuestra.dbf";
    ASSERT_EQ(texto_a_dbf("C00|C|8|0|CODIGO|\nC01|N|10|3|MEDIDA|\n"
                          "R0000|E01|1.250|\nR0001|X-2|-40.5|\n",
                          nuestra.c_str()),
              0);
    EXPECT_EQ(ejecuta_dbf("dbfdump " + nuestra), "CODIGO       MEDIDA \n"
                                                 "E01           1.250 \n"
                                                 "X-2         -40.500 \n");

    const std::string suya = carpeta / "suya.dbf";
    ejecuta_dbf("dbfcreate " + suya + " -s TEXTO 20 -n VALOR 12 4");
    ejecuta_dbf("dbfadd " + suya + " 'uno dos' 3.1416");
    ejecuta_dbf("dbfadd " + suya + " '' -2");
    int estado = -1;
    // The substring skips the version and the 8-digit date, which dbfcreate takes from the current
    // day.
    EXPECT_EQ(texto_dbf(suya.c_str(), &estado).substr(std::string("DBF|3|").size() + 8),
              "|97|33|2|2|0|\r\n"
              "C00|C|20|0|TEXTO|\r\n"
              "C01|N|12|4|VALOR|\r\n"
              "R0000|uno dos|3.1416|\r\n"
              "R0001||-2.0000|\r\n");
    EXPECT_EQ(estado, 0);
}

TEST_F(Dbf, FieldsWithoutRecordsStillMakeATable)
{
    const std::string ruta = carpeta / "vacia.dbf";
    ASSERT_EQ(texto_a_dbf("C00|C|4|0|A|\n", ruta.c_str()), 0);
    const std::string b = carpeta.lee("vacia.dbf");
    // A header for one field plus the end byte, and a record count of 0.
    ASSERT_EQ(b.size(), 65u + 1u);
    EXPECT_EQ(lee32_dbf(b, 4), 0u);
    ASSERT_EQ(texto_a_dbf("nada que grabar\n", (carpeta / "nada.dbf").c_str()), 0);
    // Text with no field lines writes no file, yet reports success.
    EXPECT_FALSE(std::filesystem::exists(carpeta / "nada.dbf"));
}

TEST_F(Dbf, BadFieldLinesAreRefused)
{
    for (const char* linea : {"C00|N|300|0|X|", "C00|C|-1|0|X|", "C00|N|5|-2|X|"}) {
        SCOPED_TRACE(linea);
        Cdbf d;
        EXPECT_NE(d.de_texto(linea), 0);
        EXPECT_NE(std::string(ultimo_error).find("Campo DBF incorrecto"), std::string::npos);
    }
}

TEST_F(Dbf, DamagedFilesAreRefusedOrReadWithinTheirBytes)
{
    // A sound one-field table: header 65, record 11, two records.
    ASSERT_EQ(texto_a_dbf("C00|C|10|0|A|\nR0000|uno|\nR0001|dos|\n", (carpeta / "b.dbf").c_str()),
              0);
    const std::string bueno = carpeta.lee("b.dbf");
    // A copy of the sound table with the bytes of v written from offset i on.
    auto con = [&](std::size_t i, std::initializer_list<unsigned char> v) {
        std::string b = bueno;
        for (unsigned char c : v)
            b[i++] = static_cast<char>(c);
        return b;
    };
    struct Caso {
        const char* id;
        std::string bytes;
        int estado;
        int registros;
    };
    // Header faults are refused with no records; a record count larger than the file holds, or a
    // cut file, reads only the complete records present.
    const Caso casos[] = {
        {"10 bytes", bueno.substr(0, 10), -1, 0},
        {"cabecera menor de 33", con(8, {20, 0}), -1, 0},
        {"cabecera mayor que el archivo", con(8, {0xFF, 0x7F}), -1, 0},
        {"registro de longitud 0", con(10, {0, 0}), -1, 0},
        {"campo mas ancho que el registro", con(48, {200}), -1, 0},
        {"mas registros de los que hay", con(4, {0xFF, 0xFF, 0xFF, 0x7F}), 0, 2},
        {"archivo cortado", bueno.substr(0, 65 + 11 + 5), 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        carpeta.escribe("x.dbf", c.bytes);
        Cdbf d;
        EXPECT_EQ(d.lee((carpeta / "x.dbf").c_str()), c.estado);
        EXPECT_EQ(d.numero_registros, c.registros);
        if (c.estado == 0) {
            EXPECT_EQ(d.valor(0, 0), "uno");
        }
    }
}

TEST_F(Dbf, MemoBlocksOutsideTheMemoFileAreEmpty)
{
    const std::string ruta = carpeta / "m.dbf";
    ASSERT_EQ(texto_a_dbf("C00|M|10|0|M|\nR0000|hola|\n", ruta.c_str()), 0);
    std::string b = carpeta.lee("m.dbf");
    // Offset 66 = header 65 + flag byte: record 0's memo block number is set far past the end of
    // the .dbt.
    b.replace(33 + 32 + 1, 10, "0000099999");
    carpeta.escribe("m.dbf", b);
    Cdbf d;
    ASSERT_EQ(d.lee(ruta.c_str()), 0);
    EXPECT_EQ(d.valor(0, 0), "");

    carpeta.escribe("sin.dbf", b);
    // sin.dbf has no sin.dbt beside it, so reading a table with a memo field fails.
    EXPECT_NE(d.lee((carpeta / "sin.dbf").c_str()), 0); // its memo file is missing
}
