/*
 * Tests the block compressor on byte lists and files. Each case compresses, checks the four-byte
 * marker that es_comprimido looks for, and expands back to the exact bytes. Calls on data already
 * in the target form leave it as it was, and every failure leaves the list or the destination file
 * untouched.
 */
#include "framework/sys/comprime.h"

#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{
// Copies the list's whole payload, numero() elements of tam() bytes each, into a string; a list
// with no data buffer gives an empty string.
std::string bytes(const Clis& l)
{
    return std::string(l.datos() ? l.datos() : "", l.numero() * l.tam());
}
} // namespace

TEST(Comprime, ListRoundTripInBothCodings)
{
    // Fixed seed, so the 3000 lines with codes below 500 are the same on every run and repetitive
    // enough to shrink.
    std::mt19937 azar(7);
    std::string texto;
    for (int i = 0; i < 3000; ++i)
        texto += "~C|" + std::to_string(azar() % 500) + "|m2|Partida de obra|\r\n";
    for (int modo : {0, 1}) {
        SCOPED_TRACE(modo);
        Clis l = Clis::Clis_texto(texto.c_str());
        ASSERT_EQ(comprime_lista(l, modo), 0);
        EXPECT_EQ(bytes(l).substr(0, 4), "\x15\xCD\x5B\x07");
        // At least a threefold gain: the compressed list has fewer bytes than a third of the text.
        EXPECT_LT(l.numero(), static_cast<int>(texto.size()) / 3);
        const std::string comprimido = bytes(l);
        ASSERT_EQ(comprime_lista(l, modo), 0); // already compressed: unchanged
        EXPECT_EQ(bytes(l), comprimido);
        ASSERT_EQ(descomprime_lista(l), 0);
        EXPECT_EQ(bytes(l), texto);
        ASSERT_EQ(descomprime_lista(l), 0); // plain: unchanged
        EXPECT_EQ(bytes(l), texto);
    }
}

TEST(Comprime, SmallBlocksAndElementSizes)
{
    EXPECT_EQ(es_comprimido("\x15\xCD\x5B", 3), 0);
    EXPECT_EQ(es_comprimido("", 0), 0);
    EXPECT_EQ(es_comprimido("\x15\xCD\x5B\x07", 4), 1);

    // A list of 8-byte elements whose expanded size is 7 bytes fails and stays as it was.
    Clis b(1);
    ASSERT_EQ(comprime_bytes("1234567", 7, b, 0), 0);
    Clis ocho(8);
    // Enough 8-byte elements to hold every compressed byte: b.numero()/8 + 1 rounds up, so the
    // stream fits even when its size is not a multiple of 8.
    ASSERT_EQ(ocho.numero(b.numero() / 8 + 1), 0);
    std::memcpy(ocho.datos(), b.datos(), b.numero());
    const std::string antes = bytes(ocho);
    // The 7 expanded bytes do not fill a whole number of 8-byte elements, so expansion is refused.
    EXPECT_NE(descomprime_lista(ocho), 0);
    EXPECT_EQ(bytes(ocho), antes);
}

TEST(Comprime, CorruptStreamFails)
{
    Clis l = Clis::Clis_texto("datos que se comprimen datos que se comprimen");
    ASSERT_EQ(comprime_lista(l, 1), 0);
    Clis roto(1);
    roto.escribe(l.datos(), 6, -2); // cut short
    const std::string antes = bytes(roto);
    EXPECT_EQ(descomprime_lista(roto), -1);
    EXPECT_STREQ(ultimo_error, "pk: Error en datos");
    EXPECT_EQ(bytes(roto), antes);
}

TEST(Comprime, FilesInPlaceAndCopies)
{
    CarpetaPrueba t;
    std::string texto(20000, 'a');
    for (size_t i = 0; i < texto.size(); i += 7)
        texto[i] = static_cast<char>('a' + i % 26);
    t.escribe("f.txt", texto);
    EXPECT_EQ(es_archivo_comprimido((t / "f.txt").c_str()), 0);
    ASSERT_EQ(comprime_archivo_en_sitio((t / "f.txt").c_str(), 1), 0);
    EXPECT_EQ(es_archivo_comprimido((t / "f.txt").c_str()), 1);
    ASSERT_EQ(comprime_archivo((t / "f.txt").c_str(), (t / "g.txt").c_str(), 1), 0); // a copy
    EXPECT_EQ(t.lee("g.txt"), t.lee("f.txt"));
    ASSERT_EQ(descomprime_archivo((t / "g.txt").c_str(), (t / "h.txt").c_str()), 0);
    EXPECT_EQ(t.lee("h.txt"), texto);
    ASSERT_EQ(descomprime_archivo_en_sitio((t / "f.txt").c_str()), 0);
    EXPECT_EQ(t.lee("f.txt"), texto);
    // -1 both for a missing file and for a two-byte file, which is shorter than the four-byte
    // marker.
    EXPECT_EQ(es_archivo_comprimido((t / "falta").c_str()), -1);
    t.escribe("corto", "ab");
    EXPECT_EQ(es_archivo_comprimido((t / "corto").c_str()), -1);

    // A broken compressed file leaves the destination untouched.
    std::string roto = t.lee("g.txt").substr(0, 40);
    t.escribe("roto.pk", roto);
    t.escribe("destino.txt", "anterior");
    EXPECT_EQ(descomprime_archivo((t / "roto.pk").c_str(), (t / "destino.txt").c_str()), -1);
    EXPECT_EQ(t.lee("destino.txt"), "anterior");
}
