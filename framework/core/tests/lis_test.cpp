/*
 * Tests Clis, a growable array of fixed-size elements whose size is set when it is built: 1 for
 * text kept with a terminating zero, 4 for ints, and pointer size for owned pointers. The cases
 * cover growth steps, count changes that zero new or dropped slots, index access that wraps,
 * bounded inserts and deletes that report failure through ultimo_error, copies between element
 * sizes, handing blocks over, reordering, selections given as index lists, and freeing owned
 * pointers. Several calls take a source inside the array itself, which must still be read
 * correctly when the block moves.
 */
#include "framework/core/lis.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/mem.h"

namespace
{

// Builds an int array (element size 4) by appending each value.
Clis enteros(std::initializer_list<int> v)
{
    Clis l = Clis::Clis_entero();
    for (int x : v)
        l.agrega(&x);
    return l;
}

std::vector<int> contenido(const Clis& l)
{
    // Reads the raw block as 32-bit ints, which is only meaningful for element size 4.
    const auto* p = reinterpret_cast<const std::int32_t*>(l.datos());
    return std::vector<int>(p, p + l.numero());
}

} // namespace

TEST(Clis, GrowthSteps)
{
    struct Caso {
        const char* id;
        int tam;
        int cuenta;
        int capacidad;
    };
    const Caso casos[] = {
        {"byte", 1, 1, 1024},               // 1024 / 1
        {"byte_terminator", 1, 1024, 2048}, // 1024 bytes need 1025
        {"int", 4, 1, 256},                 // 1024 / 4
        {"wide", 2000, 1, 1},               // 1024 / 2000 is 0: at least 1
        {"int_many", 4, 3000, 3097},        // 256 up to 2816, then a tenth: 281
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Clis l(c.tam);
        // numero(n) sets the count directly and grows the block in the same steps as appends.
        ASSERT_EQ(l.numero(c.cuenta), 0);
        EXPECT_EQ(l.numero(), c.cuenta);
        EXPECT_EQ(l.capacidad(), c.capacidad);
    }
    // A full array of capacity 50,000 grows by a tenth.
    void* bloque = nullptr;
    // toma_memoria adopts a block from amalloc and nulls the caller's pointer, so the array now
    // owns it.
    amalloc(&bloque, 50000 * 4);
    Clis l = Clis::Clis_entero();
    l.toma_memoria(&bloque, 50000 * 4);
    EXPECT_EQ(bloque, nullptr);
    ASSERT_EQ(l.capacidad(), 50000);
    const int x = 7;
    l.agrega(&x);
    // 50,000 plus a tenth is 55,000.
    EXPECT_EQ(l.capacidad(), 55000);
    // Index -1 is the last element.
    EXPECT_EQ(*l.elemento<int>(-1), 7);
}

TEST(Clis, CountChangesZeroElements)
{
    Clis l = enteros({1, 2, 3, 4, 5});
    // A negative count appends that many zeroed elements: -3 on five elements gives eight.
    ASSERT_EQ(l.numero(-3), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{1, 2, 3, 4, 5, 0, 0, 0}));
    // Shrinking to 2 and growing back to 4 shows the dropped slots were cleared.
    l.numero(2);
    l.numero(4);
    EXPECT_EQ(contenido(l), (std::vector<int>{1, 2, 0, 0})); // dropped elements were zeroed

    Clis t = Clis::Clis_texto("abc");
    EXPECT_STREQ(t.texto(), "abc");
    // In a text array the terminator follows the count, so texto reflects truncation and appends.
    t.numero(2);
    EXPECT_STREQ(t.texto(), "ab");
    t.numero(0);
    EXPECT_STREQ(t.texto(), "");
    const char c = 'z';
    t.agrega(&c);
    EXPECT_STREQ(t.texto(), "z");

    alignas(Clis) unsigned char registro[sizeof(Clis)] = {}; // a zero-filled record member
    // A zero-filled Clis has element size 0, so numero refuses with -1.
    EXPECT_EQ(reinterpret_cast<Clis*>(registro)->numero(1), -1);
    EXPECT_STREQ(ultimo_error, "Clis::numero (tam<=0)");
}

TEST(Clis, AccessWrapsAndEmptyYieldsScratch)
{
    Clis l = enteros({10, 20, 30});
    struct Caso {
        int indice;
        int valor;
    };
    // Indexes wrap by the count in both directions: 3 gives 0, 7 gives 1, -4 and -7 give the last
    // element.
    for (const Caso& c : {Caso{0, 10}, {-1, 30}, {3, 10}, {-4, 30}, {7, 20}, {-7, 30}}) {
        SCOPED_TRACE(c.indice);
        EXPECT_EQ(*l.elemento<int>(c.indice), c.valor);
    }
    // An empty array's elemento returns an 8-byte-aligned scratch area that can hold one element.
    Clis vacia(24);
    auto* p = static_cast<char*>(vacia.elemento(5));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
    std::memset(p, 1, 24); // writable without harm
    EXPECT_EQ(vacia.numero(), 0);

    // puntero with true extends the array with zeros to reach index 5, so the count goes from 3 to
    // 6.
    EXPECT_EQ(*static_cast<int*>(l.puntero(5, true)), 0);
    EXPECT_EQ(l.numero(), 6);
}

// escribe at -2 used to free the block before copying a source that lay inside it: a
// use after free that the sanitizer build reports.
TEST(Clis, WriteFromItsOwnBlockIsSafe)
{
    Clis l = Clis::Clis_entero();
    for (int i = 0; i < 1000; ++i)
        l.agrega(&i);
    // Position -2 replaces the whole contents, here with 500 elements read from inside the same
    // block.
    ASSERT_EQ(l.escribe(l.elemento(100), 500, -2), 0);
    ASSERT_EQ(l.numero(), 500);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(*l.elemento<int>(i), 100 + i);

    // Appending the whole array to itself forces the block to move.
    ASSERT_EQ(l.escribe(l.datos(), l.numero(), -1), 0);
    ASSERT_EQ(l.numero(), 1000);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(*l.elemento<int>(500 + i), 100 + i);
    // Fills to capacity, so the next agrega must grow the block while its source still points into
    // it.
    while (l.numero() < l.capacidad())
        l.agrega(l.elemento(0));
    ASSERT_EQ(l.agrega(l.elemento(1)), 0); // at full capacity
    EXPECT_EQ(*l.elemento<int>(-1), 101);
    // Inserts three elements taken from the array's own end; index 2 afterwards holds the last of
    // them, 101.
    ASSERT_EQ(l.inserta(0, 3, l.elemento(-3)), 0);
    EXPECT_EQ(*l.elemento<int>(2), 101);
}

// agrega copies an element of the array itself even when that append moves the block.
TEST(Clis, AppendOwnElementAtFullCapacity)
{
    for (int tam : {1, 8, 12}) {
        SCOPED_TRACE(tam);
        Clis l(tam);
        std::vector<char> e(static_cast<std::size_t>(tam));
        l.numero(1); // the first block: the appends below fill it
        // A byte array keeps one slot for the terminator, so it is full one element earlier.
        const int lleno = l.capacidad() - (tam == 1);
        l.numero(0);
        for (int i = 0; i < lleno; ++i) {
            std::fill(e.begin(), e.end(), static_cast<char>('a' + i % 26));
            ASSERT_EQ(l.agrega(e.data()), 0);
        }
        ASSERT_EQ(l.numero(), lleno);
        // Element 1 is all 'b', and the appended copy must be all 'b' too, although the append
        // grows the block.
        ASSERT_EQ(l.agrega(l.elemento(1)), 0);
        ASSERT_EQ(l.numero(), lleno + 1);
        EXPECT_EQ(std::string(l.elemento<char>(-1), static_cast<std::size_t>(tam)),
                  std::string(static_cast<std::size_t>(tam), 'b'));
        if (tam == 1) {
            // After growth the text is still terminated: its length equals the count.
            EXPECT_EQ(std::string(l.texto()).size(), static_cast<std::size_t>(l.numero()));
        }
    }
}

TEST(Clis, InsertDeleteAndBounds)
{
    Clis l = enteros({1, 2});
    // Position 2 is past the end of two elements, so elimina fails and changes nothing.
    EXPECT_EQ(l.elimina(2, 1), -1);
    EXPECT_STREQ(ultimo_error, "Fuera de límites");
    EXPECT_EQ(contenido(l), (std::vector<int>{1, 2}));
    EXPECT_EQ(l.elimina(1, 1), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{1}));
    EXPECT_EQ(l.inserta(3, 1, nullptr), -1);
    const int v[] = {7, 8};
    EXPECT_EQ(l.inserta(0, 2, v), 0);
    // nullptr inserts zeroed elements; a negative count removes instead, so -2 at 1 drops 0 and 8.
    EXPECT_EQ(l.inserta(1, 1, nullptr), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{7, 0, 8, 1}));
    EXPECT_EQ(l.inserta(1, -2, nullptr), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{7, 1}));
    EXPECT_EQ(l.escribe(v, 2, 4), 0); // beyond the count: zeroes in between
    EXPECT_EQ(contenido(l), (std::vector<int>{7, 1, 0, 0, 7, 8}));
    // Replaces three elements from index 1 with one element from v: {7,1,0,0,7,8} becomes
    // {7,7,7,8}.
    EXPECT_EQ(l.sustituye(1, 3, v, 1), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{7, 7, 7, 8}));
    int fuera[2];
    // Position -2 reads the last two elements; a read past the end fails.
    EXPECT_EQ(l.lee(fuera, 2, -2), 0);
    EXPECT_EQ(fuera[0], 7);
    EXPECT_EQ(fuera[1], 8);
    EXPECT_EQ(l.lee(fuera, 2, 3), -1);

    Clis t = Clis::Clis_texto("abcdef");
    t.elimina(1, 2);
    EXPECT_STREQ(t.texto(), "adef");
    // Removes the first element equal to the given bytes, or returns -1 if none is equal.
    EXPECT_EQ(t.elimina_valor("e"), 0);
    EXPECT_STREQ(t.texto(), "adf");
    EXPECT_EQ(t.elimina_valor("x"), -1);
}

TEST(Clis, CopyBetweenElementSizes)
{
    Clis bytes6 = Clis::Clis_texto("abcdef");
    Clis l = Clis::Clis_entero();
    // The total byte count must make whole elements: 6 bytes cannot become ints, and 8 bytes
    // become two.
    EXPECT_EQ(l.copia_de(bytes6), -1);
    EXPECT_STREQ(ultimo_error, "Tamaños incompatibles");
    Clis bytes8(1);
    bytes8.escribe("\x01\x00\x00\x00\x02\x00\x00\x00", 8, 0);
    EXPECT_EQ(l.copia_de(bytes8), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{1, 2}));
    EXPECT_EQ(l.agrega_de(l), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{1, 2, 1, 2}));

    Clis b(1);
    // traspasa hands over the block, reading 16 bytes as 16 chars, and leaves the source empty
    // with its element size. 16 is not a multiple of 3, so the second call fails.
    EXPECT_EQ(b.traspasa(l), 0);
    EXPECT_EQ(b.numero(), 16);
    EXPECT_EQ(l.numero(), 0);
    EXPECT_EQ(l.tam(), 4);
    Clis impar(3);
    EXPECT_EQ(impar.traspasa(b), -1);
    EXPECT_STREQ(ultimo_error, "Tamaño incorrecto o insuficiente");
    EXPECT_EQ(impar.numero(), 0);

    // The copy gets its own block.
    Clis copia(bytes6);
    EXPECT_STREQ(copia.texto(), "abcdef");
    EXPECT_NE(copia.datos(), bytes6.datos());
    char* texto = duplica_texto("hola");
    Clis t(1);
    // toma_texto takes over a heap string and nulls the caller's pointer. entrega_texto hands the
    // block back as a terminated string and empties the array; an int array cannot do this.
    t.toma_texto(&texto);
    EXPECT_EQ(texto, nullptr);
    EXPECT_EQ(t.numero(), 4);
    const char c = '!';
    t.agrega(&c);
    EXPECT_EQ(t.entrega_texto(&texto), 0);
    EXPECT_STREQ(texto, "hola!");
    EXPECT_EQ(t.numero(), 0);
    alibera(&texto);
    EXPECT_EQ(l.entrega_texto(&texto), -1);
}

TEST(Clis, Rearranging)
{
    Clis l = enteros({1, 2, 3});
    // rota(1) moves the last element to the front; -1 moves the first to the end.
    l.rota(1);
    EXPECT_EQ(contenido(l), (std::vector<int>{3, 1, 2}));
    l = enteros({1, 2, 3});
    l.rota(-1);
    EXPECT_EQ(contenido(l), (std::vector<int>{2, 3, 1}));
    l.invierte();
    EXPECT_EQ(contenido(l), (std::vector<int>{1, 3, 2}));
    // Swaps ranges of the given length; a length of 2 at 2 runs past the end.
    EXPECT_EQ(l.intercambia(0, 2, 1), 0); // ends at the last element
    EXPECT_EQ(contenido(l), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(l.intercambia(0, 2, 2), -1);
    l = enteros({1, 2, 3, 4});
    // Copies three elements from index 1 to index 0; the old last element stays in place.
    l.mueve(0, 1, 3);
    EXPECT_EQ(contenido(l), (std::vector<int>{2, 3, 4, 4}));
    l = enteros({1, 2, 3, 4});
    // Inserts copies of the two elements at 2 before position 0.
    l.duplica_rango(0, 2, 2);
    EXPECT_EQ(contenido(l), (std::vector<int>{3, 4, 1, 2, 3, 4}));
    l = enteros({1, 2, 3, 4, 5});
    // Moves two elements from 3 to 0; (5, 0, 2) then moves the first two to the end.
    l.mueve_rango(0, 3, 2);
    EXPECT_EQ(contenido(l), (std::vector<int>{4, 5, 1, 2, 3}));
    l.mueve_rango(5, 0, 2);
    EXPECT_EQ(contenido(l), (std::vector<int>{1, 2, 3, 4, 5}));

    Clis a = Clis::Clis_texto("abc"), b = Clis::Clis_texto("abd"), c = Clis::Clis_texto("zz");
    EXPECT_LT(a.compara(b), 0);
    // Counts are compared first, bytes only when the counts are equal.
    EXPECT_LT(c.compara(a), 0); // the shorter first
    EXPECT_EQ(a.compara(Clis::Clis_texto("abc")), 0);
}

TEST(Clis, RingOfPointsLosesRepeats)
{
    // Each element is a pair of int32 coordinates. The count returned is the number of points
    // removed as repeats, treating the list as a ring, and the first survivor is (1,1).
    Clis l(8);
    const std::int32_t p[][2] = {{0, 0}, {1, 1}, {1, 1}, {2, 2}, {0, 0}};
    for (const auto& q : p)
        l.agrega(q);
    EXPECT_EQ(l.quita_repetidos_anillo(), 2);
    ASSERT_EQ(l.numero(), 3);
    EXPECT_EQ(l.elemento<std::int32_t>(0)[0], 1);
}

TEST(Clis, Selections)
{
    Clis l = enteros({10, 11, 12, 13, 14});
    Clis sel = enteros({0, 1, 5});
    // The last entry of sel is the target and the rest are indexes to move as a block before it.
    // sel is rewritten with the new positions: moving 0 and 1 to the end gives {3,4,5}.
    ASSERT_EQ(l.mueve_seleccion(sel), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{12, 13, 14, 10, 11}));
    EXPECT_EQ(contenido(sel), (std::vector<int>{3, 4, 5}));

    l = enteros({10, 11, 12, 13, 14});
    // The moved block keeps the listed order, 14 then 10.
    sel = enteros({4, 0, 9, 2}); // 9 is dropped; the block goes before element 2
    ASSERT_EQ(l.mueve_seleccion(sel), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{11, 14, 10, 12, 13}));
    EXPECT_EQ(contenido(sel), (std::vector<int>{1, 2, 2}));

    l = enteros({10, 11, 12});
    sel = enteros({2, 0, -1}); // a negative target means the end
    // copia_seleccion leaves the originals in place, and sel gets the indexes of the copies.
    ASSERT_EQ(l.copia_seleccion(sel), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{10, 11, 12, 12, 10}));
    EXPECT_EQ(contenido(sel), (std::vector<int>{3, 4, -1}));

    sel = enteros({7, 1});
    // Without a valid index besides the target, the call fails.
    EXPECT_EQ(l.mueve_seleccion(sel), -1);
    EXPECT_STREQ(ultimo_error, "No hay suficientes elementos seleccionados");

    l = enteros({0, 1, 2, 3, 4, 5, 6});
    sel = enteros({5, 1, 2, 9, 6, 2, -3});
    // Duplicates and out-of-range or negative indexes are ignored. sel is left with the removed
    // indexes in ascending order; a selection with none valid fails.
    ASSERT_EQ(l.elimina_seleccion(sel), 0);
    EXPECT_EQ(contenido(l), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(contenido(sel), (std::vector<int>{1, 2, 5, 6}));
    sel = enteros({8});
    EXPECT_EQ(l.elimina_seleccion(sel), -1);
}

// The pointer operations free what the elements point to; the leak checker of the
// sanitizer build proves nothing is left behind.
TEST(Clis, OwnedPointers)
{
    auto nuevo = [](int v) {
        int* p = nullptr;
        amalloc(&p, sizeof(int));
        *p = v;
        return p;
    };
    // Holds owning pointers that the pointer calls free.
    Clis a = Clis::Clis_punteros();
    ASSERT_EQ(a.tam(), static_cast<int>(sizeof(void*)));
    for (int i = 0; i < 5; ++i) {
        int* p = nuevo(i);
        a.agrega(&p);
    }
    // numero(-1) appends a null slot.
    a.numero(-1); // a null slot
    // Shrinking to 4 frees the dropped pointer, so only the null slot goes without a free.
    EXPECT_EQ(a.numero_punteros(4), 0);
    // Frees and removes elements 1 and 2, leaving the values 0 and 3; a range outside the array
    // does nothing and still returns 0.
    EXPECT_EQ(a.elimina_punteros(1, 2), 0);
    EXPECT_EQ(a.elimina_punteros(1, 9), 0); // outside: nothing
    ASSERT_EQ(a.numero(), 2);
    EXPECT_EQ(**a.elemento<int*>(1), 3);

    Clis b = Clis::Clis_punteros();
    int* p = nuevo(9);
    b.agrega(&p);
    p = nullptr;
    b.agrega(&p);
    // The pointers move and are nulled in b, so b's later libera_elementos frees nothing twice.
    EXPECT_EQ(a.agrega_punteros(b), 0);
    EXPECT_EQ(a.numero(), 4);
    EXPECT_EQ(*b.elemento<int*>(0), nullptr); // ownership moved

    Clis sel = enteros({3, 2, 0, 8});
    Clis elegidos = Clis::Clis_punteros();
    // elegidos receives the pointers to 9 and 0, in that order; index 8 is out of range.
    a.selecciona_punteros(sel, elegidos);
    ASSERT_EQ(elegidos.numero(), 2);
    EXPECT_EQ(**elegidos.elemento<int*>(0), 9);
    EXPECT_EQ(**elegidos.elemento<int*>(1), 0);

    Clis c = Clis::Clis_punteros();
    // An empty target takes a's block whole and leaves a empty.
    EXPECT_EQ(c.agrega_punteros(a), 0); // an empty array takes the block whole
    EXPECT_EQ(c.numero(), 4);
    EXPECT_EQ(a.numero(), 0);
    // Frees every pointed-to block, ending the ownership taken at each step above.
    c.libera_elementos();
    b.libera_elementos();
}
