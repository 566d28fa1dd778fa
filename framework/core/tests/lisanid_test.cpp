/*
 * Tests Clis in three roles: as an array whose elements are themselves Clis arrays, as an array of
 * integer-plus-owned-text records, and as the source and target of a length-prefixed byte image.
 * Helpers build four-byte integer arrays, read them back as vectors, and look for a substring in
 * the process-wide ultimo_error message. ListasPrueba wraps an array of arrays so that whatever
 * inner arrays a test leaves behind are released by libera_listas. Failing calls return -1, and
 * the tests also check that the array and any read position are left as they were.
 */
#include "framework/core/lisanid.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/mem.h"

namespace
{

// Each value is passed by the address of the loop variable, which changes on the next pass, so
// agrega must take the four bytes at once for the later read-back to give the same values.
Clis enteros_anid(std::initializer_list<std::int32_t> v)
{
    Clis l = Clis::Clis_entero();
    for (std::int32_t x : v)
        l.agrega(&x);
    return l;
}

// Reinterprets the block as int32 values and takes numero() of them, so it only matches arrays
// whose element size is 4; the eight-byte case below is read through an inner array that holds
// four-byte elements.
std::vector<std::int32_t> enteros_de_anid(const Clis& l)
{
    const auto* p = reinterpret_cast<const std::int32_t*>(l.datos());
    return std::vector<std::int32_t>(p, p + l.numero());
}

std::string bytes_anid(const Clis& b)
{
    // Takes numero() bytes and turns a null block into an empty string; it is only used on
    // one-byte buffers, where the count equals the byte length.
    return std::string(b.datos() ? b.datos() : "", static_cast<size_t>(b.numero()));
}

bool error_anid(const char* texto)
{
    // A substring match, so the check still passes when the message carries extra detail after the
    // fixed text.
    return std::string(ultimo_error).find(texto) != std::string::npos;
}

// An array of arrays that frees its inner arrays (the array's own destructor does not).
struct ListasPrueba {
    // The element size of this outer array is sizeof(Clis), as the first test checks.
    Clis l = Clis::Clis_listas();
    // The destructor body runs before the member's own destructor, so the inner blocks are freed
    // while the outer block still holds them.
    ~ListasPrueba() { l.libera_listas(); }
    // The reference points into the outer block and is invalid once that block grows or shifts, so
    // the tests index again after every change.
    Clis& operator[](int i) { return *l.elemento<Clis>(i); }
};

} // namespace

TEST(ClisListas, InnerArraysArePointerSizedAndCopied)
{
    EXPECT_EQ(Clis::Clis_listas().tam(), static_cast<int>(sizeof(Clis)));
    EXPECT_EQ(sizeof(Clis), 2 * sizeof(void*) + 8); // count, capacity, size, data

    ListasPrueba x;
    Clis a = enteros_anid({1, 2, 3});
    // With false the inner array is a copy; 0 means success and the new inner array keeps the
    // four-byte element size.
    ASSERT_EQ(x.l.inserta_lista(0, a, false), 0);
    ASSERT_EQ(x.l.numero(), 1);
    EXPECT_EQ(x[0].tam(), 4);
    EXPECT_EQ(enteros_de_anid(x[0]), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_NE(x[0].datos(), a.datos()); // a copy, not a share
    EXPECT_EQ(a.numero(), 3);

    // Eight-byte elements come back as twice as many four-byte ones.
    Clis ocho(8);
    // On a little-endian host the low and high 32-bit halves hold 1 and 2, so the stored eight
    // bytes read back as {1, 2}.
    const std::int64_t v = 0x0000000200000001LL;
    ocho.agrega(&v);
    ASSERT_EQ(x.l.agrega_lista(ocho), 0);
    EXPECT_EQ(enteros_de_anid(x[1]), (std::vector<std::int32_t>{1, 2}));

    // Three bytes do not make four-byte elements: nothing is appended.
    Clis tres = Clis::Clis_texto("abc");
    EXPECT_EQ(x.l.agrega_lista(tres), -1);
    EXPECT_TRUE(error_anid("Tamaños incompatibles"));
    EXPECT_EQ(x.l.numero(), 2);
    // Position 5 is past the two existing inner arrays, so the insert is refused.
    EXPECT_EQ(x.l.inserta_lista(5, a, false), -1);
    EXPECT_TRUE(error_anid("Fuera de límites"));
}

TEST(ClisListas, MovingTakesTheBlockOver)
{
    ListasPrueba x;
    Clis a = enteros_anid({7, 8});
    const char* bloque = a.datos();
    // The inner array keeps a's block and a is left empty with a null block, so a's own destructor
    // has nothing left to free.
    ASSERT_EQ(x.l.agrega_lista_moviendo(a), 0);
    EXPECT_EQ(x[0].datos(), bloque);
    EXPECT_EQ(a.numero(), 0);
    EXPECT_EQ(a.datos(), nullptr);

    Clis b = enteros_anid({5});
    // With true the insert moves b's block; putting it at 0 shifts {7, 8} to index 1.
    ASSERT_EQ(x.l.inserta_lista(0, b, true), 0);
    EXPECT_EQ(enteros_de_anid(x[0]), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(enteros_de_anid(x[1]), (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(b.numero(), 0);

    // Moving an inner array of the same outer array to its front.
    ASSERT_EQ(x.l.inserta_lista(0, x[1], true), 0);
    // Before the move the array is {5}, {7, 8}; the moved array goes to 0, {5} shifts to 1, and
    // the emptied source, shifted to 2, stays in place with no elements.
    ASSERT_EQ(x.l.numero(), 3);
    EXPECT_EQ(enteros_de_anid(x[0]), (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(x[2].numero(), 0);
}

TEST(ClisListas, CopyAppendTransferAndDelete)
{
    ListasPrueba x, y;
    Clis a = enteros_anid({1}), b = enteros_anid({2, 3});
    ASSERT_EQ(x.l.agrega_lista(a), 0);
    ASSERT_EQ(x.l.agrega_lista(b), 0);

    // y holds an inner array of its own before the copy, so the replacement has something to free.
    ASSERT_EQ(y.l.agrega_lista(b), 0);
    ASSERT_EQ(y.l.copia_listas(x.l), 0); // replaces: y's own inner array freed
    ASSERT_EQ(y.l.numero(), 2);
    EXPECT_EQ(enteros_de_anid(y[1]), (std::vector<std::int32_t>{2, 3}));
    EXPECT_NE(y[1].datos(), x[1].datos());

    // Appending an array of arrays to itself doubles it.
    ASSERT_EQ(y.l.agrega_listas(y.l), 0);
    ASSERT_EQ(y.l.numero(), 4);
    EXPECT_EQ(enteros_de_anid(y[3]), (std::vector<std::int32_t>{2, 3}));

    ASSERT_EQ(y.l.elimina_listas(1, 100), 0); // stops at the end
    ASSERT_EQ(y.l.numero(), 1);
    // With one inner array left, start 2 is out of range and fails, while start 1, equal to the
    // count, succeeds and removes nothing.
    EXPECT_EQ(y.l.elimina_listas(2, 1), -1);
    EXPECT_EQ(y.l.elimina_listas(1, 1), 0);

    const char* bloque = x.l.datos();
    // traspasa_listas hands x's outer block to y unchanged, so y now holds x's two inner arrays
    // and x is left empty.
    ASSERT_EQ(y.l.traspasa_listas(x.l), 0);
    EXPECT_EQ(y.l.datos(), bloque);
    EXPECT_EQ(y.l.numero(), 2);
    EXPECT_EQ(x.l.numero(), 0);
    EXPECT_EQ(enteros_de_anid(y[0]), (std::vector<std::int32_t>{1}));

    // Only arrays of arrays are accepted.
    Clis c = Clis::Clis_entero();
    // c holds four-byte integers, not Clis elements, so it is refused as both target and source
    // and y keeps its two inner arrays.
    EXPECT_EQ(c.agrega_listas(y.l), -1);
    EXPECT_EQ(y.l.copia_listas(c), -1);
    EXPECT_EQ(y.l.numero(), 2);
}

TEST(ClisEnteroTexto, OwnedTexts)
{
    Clis l(sizeof(Centero_texto));
    ASSERT_EQ(l.agrega_entero_texto(1, "uno"), 0);
    ASSERT_EQ(l.agrega_entero_texto(3, "tres"), 0);
    // Inserting at 1 puts the record between 1 and 3; the empty text is kept as a null pointer.
    ASSERT_EQ(l.inserta_entero_texto(1, 2, ""), 0);
    char original[] = "cuatro";
    // Position -1 appends, so "cuatro" ends up at index 3 of four.
    ASSERT_EQ(l.inserta_entero_texto(-1, 4, original), 0);
    original[0] = 'X'; // the record holds its own copy
    ASSERT_EQ(l.numero(), 4);
    EXPECT_EQ(l.elemento<Centero_texto>(1)->valor, 2);
    EXPECT_EQ(l.elemento<Centero_texto>(1)->texto, nullptr); // empty text stored as null
    EXPECT_STREQ(l.elemento<Centero_texto>(3)->texto, "cuatro");

    EXPECT_EQ(l.inserta_entero_texto(9, 9, "nueve"), -1); // the copy is freed (leak check)
    // Index 4 equals the count, so it is out of range; -1 is refused here as well, although
    // insertion takes -1 as the end.
    EXPECT_EQ(l.elimina_entero_texto(4), -1);
    EXPECT_TRUE(error_anid("Fuera de límites"));
    EXPECT_EQ(l.elimina_entero_texto(-1), -1);
    // Removing record 0 shifts the record with the null text to index 0.
    ASSERT_EQ(l.elimina_entero_texto(0), 0);
    EXPECT_STREQ(l.elemento<Centero_texto>(0)->texto, nullptr);
    EXPECT_STREQ(l.elemento<Centero_texto>(1)->texto, "tres");
    // libera_entero_texto frees the owned texts and leaves the array empty.
    l.libera_entero_texto();
    EXPECT_EQ(l.numero(), 0);

    Clis p(sizeof(Centeros_texto));
    ASSERT_EQ(p.agrega_enteros_texto(1, 2, "b"), 0);
    // Inserted at 0 with values 3 and 4, so the "b" record moves to index 1.
    ASSERT_EQ(p.inserta_enteros_texto(0, 3, 4, "a"), 0);
    EXPECT_EQ(p.elemento<Centeros_texto>(0)->segundo, 4);
    EXPECT_STREQ(p.elemento<Centeros_texto>(1)->texto, "b");
    ASSERT_EQ(p.elimina_enteros_texto(1), 0);
    // One record is left, so position 5 is out of range and "x" is not stored.
    EXPECT_EQ(p.inserta_enteros_texto(5, 0, 0, "x"), -1);
    p.libera_enteros_texto();

    // Element size 4 does not match the record size, so every record operation is refused.
    Clis malo = Clis::Clis_entero();
    EXPECT_EQ(malo.agrega_entero_texto(1, "x"), -1);
    EXPECT_TRUE(error_anid("Tamaño incorrecto"));
}

TEST(ClisImagen, LayoutAndBounds)
{
    Clis buffer(1);
    const Clis vacia = Clis::Clis_entero();
    // An empty array writes only its four-byte length, which is zero; later images are appended
    // after it, hence substr(4).
    ASSERT_EQ(vacia.graba_imagen(buffer), 0);
    EXPECT_EQ(bytes_anid(buffer), std::string(4, '\0'));
    // The image is a four-byte little-endian byte length, 2 elements × 4 = 8, followed by the raw
    // elements.
    const Clis a = enteros_anid({1, 0x01020304});
    ASSERT_EQ(a.graba_imagen(buffer), 0);
    EXPECT_EQ(bytes_anid(buffer).substr(4),
              std::string("\x08\0\0\0\x01\0\0\0\x04\x03\x02\x01", 12)); // little-endian

    // pos is the read cursor; each successful lee_imagen moves it past the image it read.
    std::int32_t pos = 0;
    Clis r = enteros_anid({9});
    // The empty image replaces r's {9} with nothing and moves pos from 0 to 4.
    ASSERT_EQ(r.lee_imagen(buffer, pos), 0);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(r.numero(), 0);
    // 4 + 4-byte header + 8 data bytes puts the cursor at 16.
    ASSERT_EQ(r.lee_imagen(buffer, pos), 0);
    EXPECT_EQ(pos, 16);
    EXPECT_EQ(enteros_de_anid(r), (std::vector<std::int32_t>{1, 0x01020304}));

    // Reading past the end, a length beyond the buffer, a bad position: nothing changes.
    struct Caso {
        const char* id;
        std::string datos;
        std::int32_t pos;
    };
    const Caso casos[] = {
        {"fin", std::string("\0\0\0\0", 4), 4},
        {"largo", std::string("\x08\0\0\0abcd", 8), 0},
        {"enorme", std::string("\xFF\xFF\xFF\xFF", 4), 0},
        {"corto", std::string("\x04\0\0", 3), 0},
        {"negativa", std::string("\0\0\0\0", 4), -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Clis b(1);
        // Each case gets a fresh one-byte buffer holding only its own bytes.
        b.escribe(c.datos.data(), static_cast<int>(c.datos.size()), -2);
        std::int32_t p = c.pos;
        // Every case must fail without touching p or r, which still holds the two elements read
        // above.
        EXPECT_EQ(r.lee_imagen(b, p), -1);
        EXPECT_TRUE(error_anid("Fuera de límites"));
        EXPECT_EQ(p, c.pos);
        EXPECT_EQ(r.numero(), 2);
    }

    // A length that is no multiple of the element size gives the whole elements and
    // still skips the whole length.
    Clis b(1);
    b.escribe("\x06\0\0\0abcdefZ", 11, -2);
    std::int32_t p = 0;
    // A length of 6 with four-byte elements gives one element (4 bytes); the cursor moves 4 + 6 =
    // 10, leaving the eleventh byte unread.
    ASSERT_EQ(r.lee_imagen(b, p), 0);
    EXPECT_EQ(r.numero(), 1);
    EXPECT_EQ(p, 10);

    // The buffer must be a one-byte array.
    Clis cuatro = Clis::Clis_entero();
    // Writing into a four-byte-element array is refused.
    EXPECT_EQ(a.graba_imagen(cuatro), -1);
}

TEST(ClisImagen, ArraysOfArrays)
{
    ListasPrueba x;
    Clis a = enteros_anid({1, 2, 3}), vacia = Clis::Clis_entero();
    ASSERT_EQ(x.l.agrega_lista(a), 0);
    ASSERT_EQ(x.l.agrega_lista(vacia), 0);
    Clis buffer(1);
    // The image is a four-byte count of inner arrays followed by each inner array's own image: 4 +
    // (4 + 12) + (4 + 0) = 24 bytes.
    ASSERT_EQ(x.l.graba_imagen_listas(buffer), 0);
    EXPECT_EQ(bytes_anid(buffer), std::string("\x02\0\0\0\x0C\0\0\0\x01\0\0\0\x02\0\0\0\x03\0\0\0"
                                              "\0\0\0\0",
                                              24));

    ListasPrueba y;
    ASSERT_EQ(y.l.agrega_lista(vacia), 0); // freed by the read
    std::int32_t pos = 0;
    ASSERT_EQ(y.l.lee_imagen_listas(buffer, pos), 0);
    // The cursor ends exactly at the buffer's end.
    EXPECT_EQ(pos, buffer.numero());
    ASSERT_EQ(y.l.numero(), 2);
    EXPECT_EQ(y[0].tam(), 4);
    EXPECT_EQ(enteros_de_anid(y[0]), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(y[1].numero(), 0);

    // A count no buffer can hold, and an inner image cut short: refused, nothing changes.
    for (const std::string& malo : {std::string("\xFF\xFF\xFF\x7F", 4),
                                    std::string("\x02\0\0\0\x00\0\0\0\x08\0\0\0ab", 14)}) {
        Clis b(1);
        b.escribe(malo.data(), static_cast<int>(malo.size()), -2);
        pos = 0;
        // Both bad images are refused as a whole: the cursor stays at 0 and y keeps the two inner
        // arrays it read before.
        EXPECT_EQ(y.l.lee_imagen_listas(b, pos), -1);
        EXPECT_EQ(pos, 0);
        EXPECT_EQ(y.l.numero(), 2);
        EXPECT_EQ(enteros_de_anid(y[0]), (std::vector<std::int32_t>{1, 2, 3}));
    }
}
