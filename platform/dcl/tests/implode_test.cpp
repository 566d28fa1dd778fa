/*
 * Checks dcl::implode for parameter errors, exact streams on known inputs, round trips through
 * dcl::explode at edge sizes, ratios on large inputs, and the streaming overload. comprime
 * compresses one buffer. comprueba checks the two header bytes and expands the stream again,
 * optionally through explode_lento too. Inputs come from the apoyo generators, each seeded with
 * its own size.
 */
#include "platform/dcl/dcl.h"
#include "platform/dcl/tests/apoyo.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr int TIPOS[] = {dcl::BINARIO, dcl::TEXTO};
constexpr int DICCS[] = {dcl::DICC_1024, dcl::DICC_2048, dcl::DICC_4096};

// Uses EXPECT because gtest's fatal assertions need a function returning void. On failure,
// whatever `f` holds is returned, and the caller's later checks fail.
Bytes comprime(const Bytes& datos, int tipo, int dicc)
{
    Bytes f;
    EXPECT_EQ(dcl::implode(datos.data(), datos.size(), f, tipo, dicc), dcl::CORRECTO);
    return f;
}

// Expands with the codec and, when `lento`, with the plain reference decoder too, which
// also rejects any reach past the dictionary.
void comprueba(const Bytes& datos, int tipo, int dicc, bool lento)
{
    const Bytes f = comprime(datos, tipo, dicc);
    // Even empty input gives five bytes: two header bytes, the two-byte end code and one more
    // byte.
    ASSERT_GE(f.size(), 5u);
    EXPECT_EQ(f[0], tipo);
    // The dictionary byte is log2 of the size minus 6: 1024 gives 4, 4096 gives 6.
    EXPECT_EQ(f[1], dicc == 1024 ? 4 : dicc == 2048 ? 5 : 6);
    Bytes sal;
    ASSERT_EQ(dcl::explode(f.data(), f.size(), sal), dcl::CORRECTO);
    ASSERT_TRUE(sal == datos);
    if (lento) {
        Bytes ref;
        ASSERT_EQ(dcl_prueba::explode_lento(f, ref), 0);
        ASSERT_TRUE(ref == datos);
    }
}

} // namespace

TEST(Implode, BadParameters)
{
    struct Caso {
        int tipo, dicc, estado;
    };
    // Only these sizes and modes are tried. Each must fail with its own status and leave the
    // output untouched.
    constexpr Caso CASOS[] = {
        {dcl::BINARIO, 1000, dcl::ERR_DICCIONARIO},
        {dcl::TEXTO, 0, dcl::ERR_DICCIONARIO},
        {dcl::TEXTO, 8192, dcl::ERR_DICCIONARIO},
        {2, 1024, dcl::ERR_MODO},
        {-1, 4096, dcl::ERR_MODO},
    };
    const Bytes datos = {'a', 'b'};
    for (const Caso& c : CASOS) {
        // One number per case: mode 2 with 1024 traces as 21024, and mode -1 with 4096 as -5904.
        SCOPED_TRACE(c.tipo * 10000 + c.dicc);
        Bytes sal = {'z'};
        EXPECT_EQ(dcl::implode(datos.data(), datos.size(), sal, c.tipo, c.dicc), c.estado);
        EXPECT_EQ(sal, Bytes{'z'});
    }
}

TEST(Implode, KnownStreams)
{
    // The public example is exactly what a greedy coder writes for its text.
    const std::string aiai = "AIAIAIAIAIAIA";
    std::string s;
    // The expected bytes are EJEMPLO from the explode test: literals 'A' and 'I', one copy of 11
    // bytes at distance 2, then the end code.
    ASSERT_EQ(dcl::implode(aiai, s, dcl::BINARIO), dcl::CORRECTO);
    EXPECT_EQ(Bytes(s.begin(), s.end()), (Bytes{0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f}));

    // Empty input: header, end code and one byte, as some decoders reject 4-byte streams.
    EXPECT_EQ(comprime({}, dcl::BINARIO, 1024), (Bytes{0x00, 0x04, 0x01, 0xFF, 0x00}));
    // The end code (flag 1, seven zeros, eight ones) packs into exactly 0x01 0xFF.
    EXPECT_EQ(comprime({}, dcl::TEXTO, 4096), (Bytes{0x01, 0x06, 0x01, 0xFF, 0x00}));

    // Text coding with the published code words of 'a' (5 bits) and space (4 bits).
    dcl_prueba::Bits b;
    b.pon(1, 8);
    b.pon(5, 8);
    for (auto [codigo, bits] : {std::pair{0x07u, 5u}, {0x0Fu, 4u}, {0x07u, 5u}}) {
        b.pon(0, 1);
        b.pon(codigo, bits);
    }
    // No two-byte repeat exists, so all three are literals. They take 6 + 5 + 6 bits and the end
    // code 16, and those 33 bits fill five bytes, the last one zero-padded as Bits leaves it.
    b.pon(1, 1);
    b.pon(0, 7);
    b.pon(0xFF, 8);
    EXPECT_EQ(comprime({'a', ' ', 'a'}, dcl::TEXTO, 2048), b.bytes);
}

TEST(Implode, RoundTripsAtEdgeSizes)
{
    // Tiny inputs, the dictionary sizes and the block sizes of both directions.
    std::vector<std::size_t> tamanos = {0,     1,     2,     3,     4,     5,     17,    100,
                                        255,   256,   257,   1023,  1024,  1025,  2047,  2048,
                                        2049,  4095,  4096,  4097,  8191,  8192,  8193,  65535,
                                        65536, 65537, 69631, 69632, 69633, 70149, 70150, 70151};
    // Sizes sit on both sides of each dictionary size and of powers of two up to 65536, plus 69632
    // (65536 + 4096) and 70150 (that plus 518, the longest copy). With 2 modes, 3 dictionaries, 32
    // sizes and 3 generators, that makes 576 round trips.
    for (int tipo : TIPOS)
        for (int dicc : DICCS)
            for (std::size_t n : tamanos) {
                SCOPED_TRACE(std::to_string(tipo) + "/" + std::to_string(dicc) + "/" +
                             std::to_string(n));
                // The bit-by-bit reference runs only on sizes up to 8193 and on the largest size.
                const bool lento = n <= 8193 || n == 70151;
                comprueba(dcl_prueba::aleatorio(n, static_cast<uint32_t>(n)), tipo, dicc, lento);
                comprueba(dcl_prueba::texto_bc3(n, static_cast<uint32_t>(n)), tipo, dicc, lento);
                comprueba(dcl_prueba::repeticiones(n, static_cast<uint32_t>(n)), tipo, dicc, lento);
            }
}

TEST(Implode, LargeInputsCompressAndComeBack)
{
    const Bytes texto = dcl_prueba::texto_bc3(4 << 20, 11);
    const Bytes ruido = dcl_prueba::aleatorio(1 << 20, 12);
    const Bytes runs(1 << 20, 'x');
    struct Caso {
        const char* id;
        const Bytes& datos;
        int tipo, dicc;
        double max_ratio;
    };
    // The noise bound of 9/8 in binary mode is a flag bit plus eight raw bits per byte. A single
    // repeated letter must shrink below 1%.
    const Caso casos[] = {
        {"texto 4096", texto, dcl::TEXTO, 4096, 0.40},
        {"texto 1024 binario", texto, dcl::BINARIO, 1024, 0.50},
        {"ruido", ruido, dcl::BINARIO, 2048, 9.0 / 8 + 0.001},
        {"ruido texto", ruido, dcl::TEXTO, 1024, 13.0 / 8 + 0.001},
        {"una letra", runs, dcl::TEXTO, 1024, 0.01},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const Bytes f = comprime(c.datos, c.tipo, c.dicc);
        EXPECT_LT(static_cast<double>(f.size()) / c.datos.size(), c.max_ratio);
        Bytes sal;
        ASSERT_EQ(dcl::explode(f.data(), f.size(), sal), dcl::CORRECTO);
        EXPECT_TRUE(sal == c.datos);
    }
}

TEST(Implode, StreamingMatchesWholeBufferAndCancels)
{
    const Bytes datos = dcl_prueba::texto_bc3(200000, 21);
    const Bytes entero = comprime(datos, dcl::TEXTO, 1024);
    // Splitting the input into chunks of 1, 1000 or 100000 bytes must not change a single output
    // byte.
    for (std::size_t trozo : {1u, 1000u, 100000u}) {
        SCOPED_TRACE(trozo);
        std::size_t pos = 0;
        Bytes f;
        ASSERT_EQ(dcl::implode(
                      [&](uint8_t* b, std::size_t max) -> std::ptrdiff_t {
                          const std::size_t c = std::min({max, trozo, datos.size() - pos});
                          std::memcpy(b, datos.data() + pos, c);
                          pos += c;
                          return static_cast<std::ptrdiff_t>(c);
                      },
                      [&](const uint8_t* b, std::size_t n) {
                          f.insert(f.end(), b, b + n);
                          return true;
                      },
                      dcl::TEXTO, 1024),
                  dcl::CORRECTO);
        EXPECT_EQ(f, entero);
    }

    std::size_t pos = 0;
    const dcl::Lector lee = [&](uint8_t* b, std::size_t max) -> std::ptrdiff_t {
        const std::size_t c = std::min(max, datos.size() - pos);
        std::memcpy(b, datos.data() + pos, c);
        pos += c;
        return static_cast<std::ptrdiff_t>(c);
    };
    int llamadas = 0;
    // The writer refuses its first call, so the result is CANCELADO after exactly one call.
    EXPECT_EQ(
        dcl::implode(
            lee, [&](const uint8_t*, std::size_t) { return ++llamadas < 1; }, dcl::BINARIO, 4096),
        dcl::CANCELADO);
    EXPECT_EQ(llamadas, 1);
    // A reader that fails at once also gives CANCELADO.
    EXPECT_EQ(dcl::implode([](uint8_t*, std::size_t) -> std::ptrdiff_t { return -1; },
                           [](const uint8_t*, std::size_t) { return true; }, dcl::BINARIO, 4096),
              dcl::CANCELADO);
}
