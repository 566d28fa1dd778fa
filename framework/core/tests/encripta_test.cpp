#include "framework/core/encripta.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

// Every CRC failure is expected to leave exactly this text in ultimo_error.
const char* const MENSAJE_CRC_PRUEBA =
    "Error de CRC. Programa corrupto. Se ha modificado manualmente";

std::string texto_encripta(const Clis& l)
{
    // The copy takes numero() bytes instead of reading up to a terminator, so every byte counts.
    return std::string(l.texto(), static_cast<size_t>(l.numero()));
}

std::string protege_prueba(const char* plano)
{
    Clis p = Clis::Clis_texto(plano);
    Clis s(1);
    EXPECT_EQ(cifra_seccion(p, s), 0);
    return texto_encripta(s);
}

TEST(Encripta, Crc32IsTheZipOne)
{
    // 0xCBF43926 is the standard CRC-32 check value for "123456789"; empty input gives 0.
    EXPECT_EQ(crc32_datos("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_datos("", 0), 0u);
    Clis l = Clis::Clis_texto("123456789");
    EXPECT_EQ(crc_lis(l), 0xCBF43926u);
    EXPECT_EQ(crc_lis(l, 0), 0u);
}

TEST(Encripta, BodyLinesOf64Digits)
{
    Clis cuerpo(1);
    // crc starts at 1 to show it is overwritten, not updated; the empty input later sets it to 0.
    uint32_t crc = 1;
    Clis p32 = Clis::Clis_texto(std::string(32, 'a').c_str());
    ASSERT_EQ(codifica_seccion(p32, cuerpo, &crc), 0);
    // 32 bytes make one full 64-digit line plus a newline, 65 bytes. 33 bytes make 64 + '\n' + 2 =
    // 67, with no newline after the partial last line. Each call replaces cuerpo rather than
    // appending, since the sizes do not add up.
    EXPECT_EQ(cuerpo.numero(), 65);
    EXPECT_EQ(cuerpo.texto()[64], '\n');
    EXPECT_EQ(crc, crc32_datos(std::string(32, 'a').data(), 32));

    Clis p33 = Clis::Clis_texto(std::string(33, 'a').c_str());
    ASSERT_EQ(codifica_seccion(p33, cuerpo, nullptr), 0);
    EXPECT_EQ(cuerpo.numero(), 67);
    const std::string s = protege_prueba(std::string(33, 'a').c_str());
    EXPECT_EQ(s.substr(s.size() - 5), "\n" + s.substr(s.size() - 4, 2) + "*/");

    Clis vacio(1);
    ASSERT_EQ(codifica_seccion(vacio, cuerpo, &crc), 0);
    EXPECT_EQ(cuerpo.numero(), 0);
    EXPECT_EQ(crc, 0u);
}

TEST(Encripta, SectionLayout)
{
    const std::string s = protege_prueba("hola");
    EXPECT_EQ(s.rfind("/*ENCRIPTA_INICIO_", 0), 0u);
    // The checksum sits at offsets 18 to 25 and the newline at 26, so the body starts at 27. The
    // tamper tests rely on these offsets.
    EXPECT_EQ(s.substr(18, 8), formatea("%08X", crc32_datos("hola", 4)));
    EXPECT_EQ(s[26], '\n');
    EXPECT_EQ(s.size(), 18u + 8 + 1 + 8 + 2);
    EXPECT_EQ(s.find_first_not_of("0123456789ABCDEF", 27), s.size() - 2);
}

TEST(Encripta, RoundTripThroughText)
{
    const std::string plano =
        "var x = \"año\";\r\nfunction f() { return 1; }\r\n" + std::string(100, 'z') + "\xB7\xFF";
    const std::string texto = "antes\n" + protege_prueba(plano.c_str()) + "\nen medio\n" +
                              protege_prueba("segunda") + "\ndespués";
    Clis r(1);
    ASSERT_EQ(descifra_secciones(texto.c_str(), r), 0);
    EXPECT_EQ(texto_encripta(r), "antes\n" + plano + "\nen medio\nsegunda\ndespués");
}

TEST(Encripta, TextWithoutSectionsLeavesResultEmpty)
{
    // r starts non-empty to show that text with no sections, or null text, leaves the result
    // empty, not a copy of the input.
    Clis r = Clis::Clis_texto("basura");
    ASSERT_EQ(descifra_secciones("var a = 1; /* comentario */", r), 0);
    EXPECT_EQ(r.numero(), 0);
    ASSERT_EQ(descifra_secciones(nullptr, r), 0);
}

TEST(Encripta, TamperedSectionsFail)
{
    struct Caso {
        const char* id;
        size_t posicion; // offset from the start of the body
        char nuevo;
    };
    const Caso casos[] = {
        {"digit changed", 0, '0'},
        {"not hexadecimal", 2, 'G'},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        std::string s = protege_prueba("programa protegido");
        char& d = s[27 + c.posicion];
        // Writing '1' when the digit already equals the new one makes sure the text always
        // changes. A non-hex digit is reported with the same CRC message.
        d = d == c.nuevo ? '1' : c.nuevo;
        Clis r(1);
        error_pon("");
        EXPECT_EQ(descifra_secciones(s.c_str(), r), -1);
        EXPECT_STREQ(ultimo_error, MENSAJE_CRC_PRUEBA);
    }
    std::string s = protege_prueba("x");
    s[18] = s[18] == 'F' ? 'E' : 'F'; // the checksum itself
    Clis r(1);
    EXPECT_EQ(descifra_secciones(s.c_str(), r), -1);
    EXPECT_STREQ(ultimo_error, MENSAJE_CRC_PRUEBA);
}

TEST(Encripta, FirstSectionStaysReplacedWhenSecondFails)
{
    std::string malo = protege_prueba("dos");
    // The first section is already decoded into r when the second fails, and the failing section
    // stays as it was in the input.
    malo[27] = malo[27] == '0' ? '1' : '0';
    const std::string texto = protege_prueba("uno") + "|" + malo;
    Clis r(1);
    EXPECT_EQ(descifra_secciones(texto.c_str(), r), -1);
    EXPECT_EQ(texto_encripta(r), "uno|" + malo);
}

TEST(Encripta, OpeningWithoutClosingFails)
{
    std::string s = protege_prueba("abc");
    s.resize(s.size() - 2);
    Clis r(1);
    error_pon("");
    EXPECT_EQ(descifra_secciones(s.c_str(), r), -1);
    EXPECT_STREQ(ultimo_error, "Sección protegida sin cierre");
}

TEST(Encripta, DecodeChecksCrcOnlyWhenGiven)
{
    Clis p = Clis::Clis_texto("abc");
    Clis cuerpo(1);
    uint32_t crc = 0;
    ASSERT_EQ(codifica_seccion(p, cuerpo, &crc), 0);
    Clis d(1);
    ASSERT_EQ(decodifica_seccion(cuerpo, d, &crc), 0);
    EXPECT_STREQ(d.texto(), "abc");
    const uint32_t otro = crc + 1;
    // A different CRC makes decoding fail, and a null pointer skips the check.
    EXPECT_EQ(decodifica_seccion(cuerpo, d, &otro), -1);
    EXPECT_EQ(decodifica_seccion(cuerpo, d, nullptr), 0);
}

} // namespace
