/*
 * Checks dcl::explode against known and hand-built streams, malformed and truncated input, and the
 * bit-by-bit reference in apoyo. Hand-made streams are written with Bits in stream order: the two
 * header bytes, then for each symbol a flag bit (0 for a literal, 1 for a copy) and its code.
 * pon_fin appends the end code. lector feeds a buffer in limited chunks to the streaming overload
 * through a position variable the test owns.
 */
#include "platform/dcl/dcl.h"
#include "platform/dcl/tests/apoyo.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using dcl_prueba::Bits;

namespace
{

using Bytes = std::vector<uint8_t>;

// Mode 0, dictionary byte 4. Traced: flag 0 and raw 'A', flag 0 and raw 'I', then a copy of length
// 11 (symbol 8, extra bit 1) at reach 2 (distance symbol 0, low bits 0001), then the end code.
// That gives 2 + 11 = 13 bytes.
const Bytes EJEMPLO = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};

// Published code words of the text coding, in stream order.
constexpr uint32_t TX_ESPACIO = 0x0F; // 4 bits
// Values are in stream order, first bit in bit 0, so Bits::pon writes them as they stand.
constexpr uint32_t TX_A = 0x07;       // 'a', 5 bits
constexpr uint32_t TX_00 = 0x490;     // 11 bits
constexpr uint32_t TX_80 = 0x240;     // 13 bits
constexpr uint32_t TX_FF = 0x000;     // 13 bits

// The end code: a copy of length 519 (last length symbol, 7 bits 0, extra bits all ones).
void pon_fin(Bits& b)
{
    // Flag 1, then symbol 15 as seven zero bits, then eight extra bits of 1: 264 + 255 = 519.
    b.pon(1, 1);
    b.pon(0, 7);
    b.pon(0xFF, 8);
}

// Reader over a buffer in chunks of at most `trozo` bytes.
dcl::Lector lector(const Bytes& datos, std::size_t& pos, std::size_t trozo)
{
    // Captures `datos` and `pos` by reference, so both must outlive the reader. Each call gives at
    // most `trozo` bytes, and 0 once the buffer is used up.
    return [&datos, &pos, trozo](uint8_t* buf, std::size_t max) -> std::ptrdiff_t {
        const std::size_t c = std::min({max, trozo, datos.size() - pos});
        std::memcpy(buf, datos.data() + pos, c);
        pos += c;
        return static_cast<std::ptrdiff_t>(c);
    };
}

} // namespace

TEST(Explode, PublicExampleGivesAIAIAI)
{
    Bytes sal;
    ASSERT_EQ(dcl::explode(EJEMPLO.data(), EJEMPLO.size(), sal), dcl::CORRECTO);
    EXPECT_EQ(std::string(sal.begin(), sal.end()), "AIAIAIAIAIAIA");

    std::string s;
    ASSERT_EQ(
        dcl::explode(
            std::string_view(reinterpret_cast<const char*>(EJEMPLO.data()), EJEMPLO.size()), s),
        dcl::CORRECTO);
    EXPECT_EQ(s, "AIAIAIAIAIAIA");
}

TEST(Explode, TextCodingFromPublishedCodeWords)
{
    Bits b;
    // TEXTO as the mode byte makes explode decode literals with the text code; the dictionary byte
    // is 4.
    b.pon(dcl::TEXTO, 8);
    b.pon(4, 8);
    for (auto [codigo, bits] : {std::pair{TX_A, 5u},
                                {TX_ESPACIO, 4u},
                                {TX_00, 11u},
                                {TX_80, 13u},
                                {TX_FF, 13u},
                                {TX_A, 5u}}) {
        b.pon(0, 1);
        b.pon(codigo, bits);
    }
    pon_fin(b);
    Bytes sal;
    ASSERT_EQ(dcl::explode(b.bytes.data(), b.bytes.size(), sal), dcl::CORRECTO);
    EXPECT_EQ(sal, (Bytes{'a', ' ', 0x00, 0x80, 0xFF, 'a'}));
}

TEST(Explode, BadStreamsAreRejected)
{
    // Copy of 3 bytes at distance 1 as the first symbol: before the start of the output.
    Bits antes;
    antes.pon(0, 8);
    antes.pon(4, 8);
    antes.pon(1, 1);
    antes.pon(0x3, 2); // length 3
    antes.pon(0x3, 2); // distance symbol 0
    // Four zero low bits give reach 1, yet no byte has been written.
    antes.pon(0, 4);
    pon_fin(antes);
    // One literal, then a copy at distance 2.
    Bits lejos;
    lejos.pon(0, 8);
    lejos.pon(4, 8);
    lejos.pon(0, 1);
    lejos.pon('x', 8);
    lejos.pon(1, 1);
    lejos.pon(0x3, 2);
    lejos.pon(0x3, 2);
    lejos.pon(1, 4); // distance 2
    pon_fin(lejos);

    struct Caso {
        const char* id;
        Bytes flujo;
        int estado;
    };
    // Each bad header byte has its own status. The case "sin fin" is EJEMPLO without its last two
    // bytes, so the end code never arrives.
    const Caso casos[] = {
        {"vacio", {}, dcl::ERR_DATOS},
        {"un byte", {0x00}, dcl::ERR_DATOS},
        {"solo cabecera", {0x00, 0x04}, dcl::ERR_DATOS},
        {"modo 2", {0x02, 0x04, 0x01, 0xFF}, dcl::ERR_MODO},
        {"diccionario 3", {0x00, 0x03, 0x01, 0xFF}, dcl::ERR_DICCIONARIO},
        {"diccionario 7", {0x01, 0x07, 0x01, 0xFF}, dcl::ERR_DICCIONARIO},
        {"sin fin", {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f}, dcl::ERR_DATOS},
        {"antes del inicio", antes.bytes, dcl::ERR_DATOS},
        {"distancia 2 tras 1 byte", lejos.bytes, dcl::ERR_DATOS},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Pre-filled, so the check below can see whether a failing call wrote to it.
        Bytes sal = {'z'};
        EXPECT_EQ(dcl::explode(c.flujo.data(), c.flujo.size(), sal), c.estado);
        EXPECT_EQ(sal, Bytes{'z'}); // untouched on failure
    }
}

TEST(Explode, EveryTruncationIsAnError)
{
    Bytes flujo;
    const Bytes datos = dcl_prueba::texto_bc3(3000, 5);
    ASSERT_EQ(dcl::implode(datos.data(), datos.size(), flujo, dcl::TEXTO), dcl::CORRECTO);
    // Every proper prefix of both streams, from 0 bytes up to one byte short, must fail.
    for (const Bytes& f : {EJEMPLO, flujo}) {
        for (std::size_t n = 0; n < f.size(); ++n) {
            Bytes sal;
            ASSERT_EQ(dcl::explode(f.data(), n, sal), dcl::ERR_DATOS) << n;
        }
    }
}

TEST(Explode, StopsAtTheEndCode)
{
    Bytes f = EJEMPLO;
    // Bytes after the end code leave the output at 13 bytes.
    f.insert(f.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    Bytes sal;
    ASSERT_EQ(dcl::explode(f.data(), f.size(), sal), dcl::CORRECTO);
    EXPECT_EQ(sal.size(), 13u);

    // Streaming, one byte per read.
    std::size_t pos = 0;
    Bytes res;
    ASSERT_EQ(dcl::explode(lector(f, pos, 1),
                           [&](const uint8_t* b, std::size_t n) {
                               res.insert(res.end(), b, b + n);
                               return true;
                           }),
              dcl::CORRECTO);
    EXPECT_EQ(res, sal);
}

TEST(Explode, StreamingInSmallChunksAndCancelling)
{
    // With runs up to 1200 bytes and reaches up to 5000, long overlapping copies and the 4096-byte
    // window both come up.
    const Bytes datos = dcl_prueba::repeticiones(300000, 9);
    Bytes flujo;
    ASSERT_EQ(dcl::implode(datos.data(), datos.size(), flujo, dcl::BINARIO, dcl::DICC_4096),
              dcl::CORRECTO);
    for (std::size_t trozo : {1u, 7u, 4096u}) {
        SCOPED_TRACE(trozo);
        std::size_t pos = 0;
        Bytes res;
        ASSERT_EQ(dcl::explode(lector(flujo, pos, trozo),
                               [&](const uint8_t* b, std::size_t n) {
                                   res.insert(res.end(), b, b + n);
                                   return true;
                               }),
                  dcl::CORRECTO);
        EXPECT_EQ(res, datos);
    }

    std::size_t pos = 0;
    int llamadas = 0;
    // The writer accepts its first call and refuses its second. explode must then return CANCELADO
    // without calling it a third time.
    EXPECT_EQ(dcl::explode(lector(flujo, pos, 1000),
                           [&](const uint8_t*, std::size_t) { return ++llamadas < 2; }),
              dcl::CANCELADO);
    EXPECT_EQ(llamadas, 2);

    pos = 0;
    // The first call gives up to 100 bytes and every later call returns -1. A failing reader ends
    // in CANCELADO, not ERR_DATOS.
    const dcl::Lector corta = [&](uint8_t* b, std::size_t max) -> std::ptrdiff_t {
        return pos > 0 ? -1 : lector(flujo, pos, 100)(b, max);
    };
    EXPECT_EQ(dcl::explode(corta, [](const uint8_t*, std::size_t) { return true; }),
              dcl::CANCELADO);
}

TEST(Explode, DamagedStreamsNeverMisbehave)
{
    // Bit flips in good streams and random bodies under good headers: any status, the
    // same bytes as the plain reference decoder whenever both succeed, no faults.
    std::mt19937 g(1234);
    const Bytes datos = dcl_prueba::texto_bc3(20000, 3);
    for (int tipo : {dcl::BINARIO, dcl::TEXTO}) {
        Bytes bueno;
        ASSERT_EQ(dcl::implode(datos.data(), datos.size(), bueno, tipo, dcl::DICC_2048),
                  dcl::CORRECTO);
        // Odd rounds flip three bits after the header. Even rounds keep the two header bytes and
        // follow them with 0 to 2999 random bytes.
        for (int i = 0; i < 300; ++i) {
            Bytes f = bueno;
            if (i % 2) {
                for (int k = 0; k < 3; ++k)
                    f[2 + g() % (f.size() - 2)] ^= static_cast<uint8_t>(1u << (g() % 8));
            } else {
                f.resize(2 + g() % 3000);
                for (std::size_t k = 2; k < f.size(); ++k)
                    f[k] = static_cast<uint8_t>(g());
            }
            Bytes rapido, lento;
            const int r = dcl::explode(f.data(), f.size(), rapido);
            // The header stays valid, so any status other than CORRECTO or ERR_DATOS fails the
            // test.
            ASSERT_TRUE(r == dcl::CORRECTO || r == dcl::ERR_DATOS) << r;
            // The reference may reject a stream the codec accepted; only when both succeed must
            // the bytes agree.
            if (r == dcl::CORRECTO && dcl_prueba::explode_lento(f, lento) == 0) {
                EXPECT_EQ(rapido, lento);
            }
        }
    }
}
