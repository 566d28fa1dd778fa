// The library's own pieces: option letters, the index search and the bitmap image.
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/Ccatpar.h"
#include "base/Cimadib.h"
#include "base/Cparbdc.h"
#include "framework/core/mem.h"

namespace
{
void u32(std::string& d, uint32_t v)
{
    // Appends the raw bytes of v in host order, unlike the harness writer, which always writes the
    // least significant byte first.
    d.append(reinterpret_cast<const char*>(&v), 4);
}
void u16(std::string& d, uint16_t v)
{
    d.append(reinterpret_cast<const char*>(&v), 2);
}

// A 3 x 2 bitmap of 24 bits, in file form; a negative height is top-down.
std::string bmp(int32_t alto, uint32_t cabecera = 40)
{
    std::string info;
    u32(info, cabecera);
    u32(info, 3);
    u32(info, static_cast<uint32_t>(alto));
    u16(info, 1);
    u16(info, 24);
    u32(info, 0);
    u32(info, 0);
    u32(info, 2835);
    u32(info, 2835);
    u32(info, 0);
    u32(info, 0);
    // Each row of 3 pixels at 3 bytes is 9 bytes, padded to the 4-byte row alignment of BMP, which
    // gives 12. Two rows make 24 bytes.
    const std::string bits(12 * 2, '\x7f');
    std::string d = "BM";
    // The total size is the 14-byte file header, plus the info header, plus the pixels.
    u32(d, static_cast<uint32_t>(14 + info.size() + bits.size()));
    u32(d, 0);
    u32(d, static_cast<uint32_t>(14 + info.size()));
    return d + info + bits;
}
} // namespace

TEST(base, OptionLetters)
{
    struct Caso {
        int opcion;
        char letra;
    };
    // 1 to 26 give the small letters, 27 to 52 the capitals, and 53 to 62 the digits. 0 and 63
    // fall outside and give 0.
    const Caso casos[] = {{1, 'a'}, {26, 'z'}, {27, 'A'}, {52, 'Z'}, {53, '0'}, {62, '9'}};
    for (const Caso& c : casos) {
        EXPECT_EQ(letra_de_opcion(c.opcion), c.letra);
        EXPECT_EQ(opcion_de_letra(c.letra), c.opcion);
    }
    EXPECT_EQ(letra_de_opcion(63), 0);
    EXPECT_EQ(letra_de_opcion(0), 0);
    EXPECT_EQ(opcion_de_letra('$'), 0);
    EXPECT_EQ(opcion_de_letra('\xD1'), 0);
}

TEST(Cimadib, ReadsBitmapsAndRefusesTheRest)
{
    Cimadib im;
    ASSERT_EQ(im.lee_bytes(bmp(-2), false), 0) << ultimo_error;
    EXPECT_EQ(im.alto, 2);
    EXPECT_EQ(im.paso, 12);
    // The sign of the step gives the row order: positive for top-down and negative for bottom-up.
    EXPECT_EQ(im.paso_signo, 12); // top-down
    EXPECT_EQ(im.forma, 1);
    ASSERT_EQ(im.lee_bytes(bmp(2), false), 0);
    EXPECT_EQ(im.paso_signo, -12);
    EXPECT_EQ(im.informacion(), "3 x 2 x 24 (*24)");

    // Packed form and back.
    Cimadib p;
    ASSERT_EQ(p.lee_bytes(im.empaquetado(), true), 0);
    EXPECT_EQ(p.forma, 2);
    EXPECT_EQ(p.en_archivo(), im.datos);

    // Damaged headers: every cut of the file is refused and leaves the image empty.
    const std::string entero = bmp(2);
    // Every length from 1 byte up to one byte short of the whole file is refused.
    for (size_t n = 1; n < entero.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_NE(im.lee_bytes(entero.substr(0, n), false), 0);
        EXPECT_EQ(im.forma, 0);
    }
    EXPECT_NE(im.lee_bytes(bmp(2, 64), false), 0);
    EXPECT_STREQ(ultimo_error, "No es un DIB conocido");
    EXPECT_NE(im.lee_bytes("PK\3\4xxxxxxxxxxxxxxxxxxxxxxx", false), 0);
    EXPECT_STREQ(ultimo_error, "No es un DIB (PK)");
    std::string palet = bmp(2);
    // Bytes 32 and 33 of the info header are the low half of its colour-count field, which sits at
    // file offset 14 + 32.
    palet[14 + 32] = '\xff'; // 255 palette entries that are not there
    palet[14 + 33] = '\xff';
    EXPECT_NE(im.lee_bytes(palet, false), 0);
}

TEST(Cimadib, FilesByExtension)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cubrel_dib_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Cimadib im, leida;
    ASSERT_EQ(im.lee_bytes(bmp(-2), false), 0);
    std::string salida;
    const std::string diz = (dir / "imagen.DIZ").string();
    ASSERT_EQ(im.graba(diz.c_str(), salida, true), 0) << ultimo_error;
    EXPECT_NE(salida, im.datos); // compressed
    ASSERT_EQ(leida.lee(diz.c_str()), 0) << ultimo_error;
    EXPECT_EQ(leida.datos, im.datos);
    EXPECT_EQ(leida.paso_signo, 12);

    EXPECT_NE(im.graba((dir / "imagen.png").string().c_str(), salida, true), 0);
    EXPECT_STREQ(ultimo_error, "Formato no soportado");
    EXPECT_NE(leida.lee("imagen.png", &im.datos), 0);
    EXPECT_STREQ(ultimo_error, "Formato no soportado");
    // With no extension the call answers 0, yet nothing is read.
    EXPECT_EQ(leida.lee("imagen", &im.datos), 0); // no extension: nothing read
    EXPECT_EQ(leida.forma, 0);
    EXPECT_NE(im.graba("imagen", salida, false), 0);
    Cimadib vacia;
    EXPECT_NE(vacia.graba("x.bmp", salida, false), 0);
    EXPECT_STREQ(ultimo_error, "No hay imagen");
    std::filesystem::remove_all(dir);
}

TEST(Ccatpar, SearchesTheIndexInTextOrder)
{
    // Library block, one record per family, the index (count and entries), the trailer.
    std::string d = "ELF";
    const uint32_t l = static_cast<uint32_t>(d.size());
    u32(d, 0);
    std::vector<uint32_t> pos;
    // The entries are listed in the order the search expects: "." before the capitals, "ABC"
    // before "ABC123", and capital 'B' before small 'b'.
    const char* codigos[] = {".", "ABC", "ABC123", "Abc", "B\xD1" "A01"};
    for (size_t k = 0; k < 5; ++k) {
        pos.push_back(static_cast<uint32_t>(d.size()));
        // Three zero words per record: the script length, the kind, and the list length.
        u32(d, 0); // empty script
        u32(d, 0);
        u32(d, 0);
    }
    const uint32_t i = static_cast<uint32_t>(d.size());
    u32(d, 5);
    for (size_t k = 0; k < 5; ++k) {
        char campo[12] = {};
        std::memcpy(campo, codigos[k], std::strlen(codigos[k]));
        d.append(campo, 12);
        u32(d, pos[k]);
    }
    u32(d, l);
    u32(d, i);
    Ccatpar c;
    ASSERT_EQ(c.abre_datos(d), 0) << ultimo_error;
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(c.busca(codigos[k]), static_cast<long>(k)) << codigos[k];
    long antes = -1;
    EXPECT_EQ(c.busca("ABC123bc", &antes), -1);
    // 3 is the place after "ABC123" (entry 2), which is the prefix BdcFamilia would try.
    EXPECT_EQ(antes, 3);
    EXPECT_EQ(c.busca("abc"), -1); // case counts
}
