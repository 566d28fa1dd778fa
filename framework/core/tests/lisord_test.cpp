/*
 * Tests the sorting and searching that lisord.h adds to Clis: sorting by a key kind at an offset
 * inside each element, binary search, ordered insert and delete, unique and toggling operations,
 * pattern search, sorts and searches with caller comparisons, and sets of fixed-size integer
 * tuples. busca_ordenada returns the 1-based index of a hit, or 0 with pos set to where the key
 * would go. The sort direction is a process-wide flag that ordena sets and later searches read, so
 * OrdenTest puts it back to ascending around each test. Helpers build four-byte integer arrays and
 * packed 13-byte records and read them back as values or as a comma-joined list of names.
 */
#include "framework/core/lisord.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/colacion.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

Clis enteros(std::initializer_list<int32_t> v)
{
    // An EXPECT inside the helper still fails the calling test if an append fails.
    Clis l(4);
    for (int32_t x : v)
        EXPECT_EQ(l.agrega(&x), 0);
    return l;
}

std::vector<int32_t> valores(const Clis& l)
{
    // numero() × tam() / 4 flattens pair, triple and record arrays into consecutive int32 values.
    std::vector<int32_t> v(static_cast<size_t>(l.numero() * l.tam() / 4));
    if (!v.empty())
        std::memcpy(v.data(), l.datos(), v.size() * 4);
    return v;
}

// A 13-byte record: an odd size puts the keys at unaligned addresses.
#pragma pack(push, 1)
struct Registro {
    // The name is at offset 0, valor at offset 8 and marca at offset 12.
    char nombre[8];
    int32_t valor;
    char marca;
};
#pragma pack(pop)
static_assert(sizeof(Registro) == 13);

Clis registros(std::initializer_list<std::pair<const char*, int32_t>> v)
{
    Clis l(sizeof(Registro));
    for (const auto& [n, x] : v) {
        Registro r{};
        // r{} zeroes the record and strncpy writes at most seven bytes, so the name is always
        // terminated.
        std::strncpy(r.nombre, n, sizeof r.nombre - 1);
        r.valor = x;
        EXPECT_EQ(l.agrega(&r), 0);
    }
    return l;
}

std::string nombres(const Clis& l)
{
    std::string s;
    for (int i = 0; i < l.numero(); ++i)
        s += std::string(l.elemento<Registro>(i)->nombre) + ",";
    return s;
}

} // namespace

// The sort direction is process-wide: every test starts and ends ascending.
class OrdenTest : public ::testing::Test
{
protected:
    void SetUp() override { pon_orden_descendente(false); }
    void TearDown() override { pon_orden_descendente(false); }
};

TEST_F(OrdenTest, DescendingSortSteersLaterSearches)
{
    Clis l = registros({{"b", 5}, {"a", 9}, {"c", 1}, {"d", 7}});
    // Sorting by valor at offset 8 in descending order gives 9, 7, 5, 1, that is a, d, b, c, and
    // sets the flag.
    ASSERT_EQ(l.ordena(CLAVE_INT32, 8, true), 0);
    EXPECT_EQ(nombres(l), "a,d,b,c,");
    EXPECT_TRUE(orden_descendente());
    Registro clave{};
    clave.valor = 1;
    int pos = -1;
    // Valor 1 is found at index 3, so the result is 4.
    EXPECT_EQ(l.busca_ordenada(&clave, CLAVE_INT32, 8, &pos), 4);
    EXPECT_EQ(pos, 3);
    // With the flag cleared the same search walks the wrong way.
    pon_orden_descendente(false);
    EXPECT_EQ(l.busca_ordenada(&clave, CLAVE_INT32, 8, &pos), 0);
}

TEST_F(OrdenTest, UnknownKindLeavesTheOrder)
{
    Clis l = enteros({3, 1, 2});
    // An unknown kind is returned as the result and the elements keep their order; a search with
    // it finds nothing.
    EXPECT_EQ(l.ordena(-7, 0, false), -7);
    EXPECT_EQ(valores(l), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(l.busca_ordenada(l.datos(), -7, 0), 0);
    // A key that does not fit in the element is an error, not a read past it.
    EXPECT_EQ(l.ordena(CLAVE_DOUBLE, 0, false), -1);
    EXPECT_STREQ(ultimo_error, "Tamaño incorrecto o insuficiente");
    // Kind 5 at offset 0 is also refused on these four-byte elements.
    EXPECT_EQ(l.ordena(5, 0, false), -1);
}

TEST_F(OrdenTest, BinarySearchPositions)
{
    struct Caso {
        const char* id;
        std::vector<int32_t> lista;
        int32_t clave;
        int resultado;
        int pos;
    };
    // For example "medio": 4 is missing from {1, 3, 5}, so the result is 0 and pos is 2, between 3
    // and 5; "ultimo" finds 5 at index 2 and returns 3.
    const Caso casos[] = {
        {"vacia", {}, 4, 0, 0},          {"medio", {1, 3, 5}, 4, 0, 2},
        {"ultimo", {1, 3, 5}, 5, 3, 2},  {"antes", {1, 3, 5}, 0, 0, 0},
        {"despues", {1, 3, 5}, 9, 0, 3}, {"uno", {7}, 7, 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        Clis l(4);
        for (int32_t x : c.lista)
            ASSERT_EQ(l.agrega(&x), 0);
        int pos = -1;
        EXPECT_EQ(l.busca_ordenada(&c.clave, CLAVE_INT32, 0, &pos), c.resultado);
        EXPECT_EQ(pos, c.pos);
        // busca_entero is only checked for agreeing on found or not found.
        EXPECT_EQ(l.busca_entero(c.clave) != 0, c.resultado != 0);
    }
}

TEST_F(OrdenTest, KeyKinds)
{
    // Texts in the element: sort order (capital first, accents after the base) and exact bytes.
    Clis t = registros({{"b", 0}, {"Á", 0}, {"a", 0}, {"A", 0}, {"ñ", 0}, {"o", 0}});
    // The collation keeps the capital before the small letter and the accented letter after its
    // base, as the expected names show.
    ASSERT_EQ(t.ordena(CLAVE_TEXTO, 0, false), 0);
    EXPECT_EQ(nombres(t), "A,a,Á,b,ñ,o,");
    ASSERT_EQ(t.ordena(CLAVE_TEXTO_EXACTO, 0, false), 0);
    EXPECT_EQ(nombres(t), "Á,ñ,A,a,b,o,"); // signed bytes: 0x80 and up first
    Registro clave{};
    std::strcpy(clave.nombre, "b");
    // "b" is at index 4 after the exact-byte sort, so the result is 5.
    EXPECT_EQ(t.busca_ordenada(&clave, CLAVE_TEXTO_EXACTO, 0), 5);

    // Pointers to texts, with and without case.
    const char* textos[] = {"beta", "Alfa", "alfa", "Beta"};
    // Each element is a pointer, and the key is read through it.
    Clis p(sizeof(void*));
    for (const char* s : textos)
        ASSERT_EQ(p.agrega(&s), 0);
    // Case counts: the order is Alfa, alfa, Beta, beta, so the search for "Beta" finds index 2 and
    // returns 3.
    ASSERT_EQ(p.ordena(CLAVE_PUNTERO_TEXTO, 0, false), 0);
    EXPECT_STREQ(*p.elemento<const char*>(0), "Alfa");
    EXPECT_STREQ(*p.elemento<const char*>(3), "beta");
    const char* buscado = "Beta";
    EXPECT_EQ(p.busca_ordenada(&buscado, CLAVE_PUNTERO_TEXTO, 0), 3);
    ASSERT_EQ(p.ordena(CLAVE_PUNTERO_MAYUSCULAS, 0, false), 0);
    // Ignoring case only the pair matters, so index 1 holds some form of "alfa".
    EXPECT_EQ(compara_texto(*p.elemento<const char*>(1), "alfa", 1), 0);
    EXPECT_EQ(p.busca_ordenada(&buscado, CLAVE_PUNTERO_MAYUSCULAS, 0), 0); // sort only

    // Offsets into a text pool; the pool's address travels as the offset.
    const char pool[] = "pera\0manzana\0Zumo";
    Clis d = enteros({0, 5, 13});
    // The pool's address is passed in the offset argument, and each element is an offset into it:
    // 0 is "pera", 5 "manzana", 13 "Zumo".
    const auto dir = reinterpret_cast<std::intptr_t>(pool);
    ASSERT_EQ(d.ordena(CLAVE_DESPLAZAMIENTO, dir, false), 0);
    EXPECT_EQ(valores(d), (std::vector<int32_t>{13, 5, 0}));
    const int32_t manzana = 5;
    // "manzana" sorts to index 1, so the search returns 2.
    EXPECT_EQ(d.busca_ordenada(&manzana, CLAVE_DESPLAZAMIENTO, dir), 2);

    // Reals and short integers at odd offsets; NaN compares equal and must not break the sort.
    Clis r(11);
    for (double x : {2.5, -1.0, 10.25}) {
        char e[11] = {};
        // Each 11-byte element holds the double at offset 3, an unaligned address.
        std::memcpy(e + 3, &x, 8);
        ASSERT_EQ(r.agrega(e), 0);
    }
    ASSERT_EQ(r.ordena(CLAVE_DOUBLE, 3, false), 0);
    double primero = 0;
    // memcpy reads the unaligned double without a misaligned load.
    std::memcpy(&primero, static_cast<char*>(r.elemento(0)) + 3, 8);
    EXPECT_EQ(primero, -1.0);
    char k[11] = {};
    // The search key is an element-shaped buffer with the value at the same offset 3, since the
    // key is read at that offset; 10.25 sorts last, at index 2, so the result is 3.
    std::memcpy(k + 3, doble_en_variable(10.25), 8);
    EXPECT_EQ(r.busca_ordenada(k, CLAVE_DOUBLE, 3), 3);
    Clis f(4);
    for (float x : {3.5f, -2.0f})
        ASSERT_EQ(f.agrega(&x), 0);
    ASSERT_EQ(f.ordena(CLAVE_FLOAT, 0, false), 0);
    // 3.5 sorts after -2.0, at index 1, so the result is 2.
    EXPECT_EQ(f.busca_ordenada(real_en_variable(3.5f), CLAVE_FLOAT, 0), 2);
    Clis s(2);
    for (int16_t x : {int16_t{300}, int16_t{-5}, int16_t{7}})
        ASSERT_EQ(s.agrega(&x), 0);
    ASSERT_EQ(s.ordena(CLAVE_INT16, 0, false), 0);
    // The short integers compare signed, so -5 comes first.
    EXPECT_EQ(*s.elemento<int16_t>(0), -5);

    // Raw bytes compare unsigned: 0x80 sorts after 0x7F.
    Clis b(2);
    for (const char* x : {"\x80"
                          "a",
                          "\x7f"
                          "b",
                          "\x00"
                          "c"})
        ASSERT_EQ(b.agrega(x), 0);
    ASSERT_EQ(b.ordena(1, 0, false), 0);
    EXPECT_EQ(static_cast<unsigned char>(*b.elemento<char>(2)), 0x80);
    // By the second byte in descending order: 'c', 'b', 'a', so the element ending in 'c' is
    // first.
    ASSERT_EQ(b.ordena(1, 1, true), 0); // by the second byte, descending
    EXPECT_EQ(*(b.elemento<char>(0) + 1), 'c');
}

TEST_F(OrdenTest, PairKinds)
{
    Clis l(8);
    const int32_t datos[][2] = {{2, 1}, {1, 5}, {2, 0}, {1, 3}};
    ASSERT_EQ(l.escribe(datos, 4, -1), 0);
    // CLAVE_PAR sorts by the first integer then the second; the inverse kind sorts by the second
    // then the first.
    ASSERT_EQ(l.ordena(CLAVE_PAR, 0, false), 0);
    EXPECT_EQ(valores(l), (std::vector<int32_t>{1, 3, 1, 5, 2, 0, 2, 1}));
    ASSERT_EQ(l.ordena(CLAVE_PAR_INVERSO, 0, false), 0);
    EXPECT_EQ(valores(l), (std::vector<int32_t>{2, 0, 2, 1, 1, 3, 1, 5}));
    EXPECT_EQ(l.busca_ordenada(datos[0], CLAVE_PAR, 0), 0); // sort only
}

TEST_F(OrdenTest, OrderedInsertAndDelete)
{
    Clis l = enteros({1, 5});
    int pos = -1;
    const int32_t tres = 3;
    // 0 means inserted, here at index 1 between 1 and 5; inserting 3 again returns 1 and adds no
    // duplicate.
    EXPECT_EQ(l.inserta_ordenado(&tres, CLAVE_INT32, 0, &pos), 0);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(l.inserta_ordenado(&tres, CLAVE_INT32, 0, &pos), 1);
    EXPECT_EQ(valores(l), (std::vector<int32_t>{1, 3, 5}));
    const int32_t cuatro = 4;
    // A missing key returns 1 with pos set to where it would be; a key that is present is deleted
    // and returns 0.
    EXPECT_EQ(l.elimina_clave(&cuatro, CLAVE_INT32, 0, &pos), 1);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(l.elimina_clave(&tres, CLAVE_INT32, 0, &pos), 0);
    EXPECT_EQ(valores(l), (std::vector<int32_t>{1, 5}));
}

TEST_F(OrdenTest, UniqueToggleAndRemoveLists)
{
    Clis u = enteros({3, 1, 3, 2, 1});
    // The arguments are the key length and its offset; the array is sorted and duplicates are
    // dropped.
    ASSERT_EQ(u.ordena_unicos(4, 0), 0);
    EXPECT_EQ(valores(u), (std::vector<int32_t>{1, 2, 3}));
    const int32_t nuevos[] = {2, 4, 4};
    // 2 is already present and 4 is added once, though it appears twice in the input.
    ASSERT_EQ(u.agrega_unicos(nuevos, 3, 0, 0), 0);
    EXPECT_EQ(valores(u), (std::vector<int32_t>{1, 2, 3, 4}));

    Clis a = enteros({2, 5});
    const int32_t alternos[] = {2, 7};
    // A value already present is removed and a missing one added: 2 goes, 7 comes.
    ASSERT_EQ(a.agrega_alternando(alternos, 2, 4, 0), 0);
    EXPECT_EQ(valores(a), (std::vector<int32_t>{5, 7}));
    const int32_t tres_veces[] = {9, 9, 9};
    // 9 is added, removed and added again, so it stays.
    ASSERT_EQ(a.agrega_alternando(tres_veces, 3, 0, 0), 0); // an odd count keeps one
    EXPECT_EQ(valores(a), (std::vector<int32_t>{5, 7, 9}));

    Clis e = enteros({1, 2, 3, 2, 4});
    const int32_t quitar[] = {2, 4, 8};
    // Every occurrence of a listed value is removed, both 2s and the 4; 8 is not present and is
    // ignored.
    ASSERT_EQ(e.elimina_lista(quitar, 3, 0, 0), 0);
    EXPECT_EQ(valores(e), (std::vector<int32_t>{1, 3}));

    // Keyed on the record's name only: the other fields do not make records distinct.
    Clis r = registros({{"x", 1}, {"y", 2}, {"x", 3}});
    ASSERT_EQ(r.ordena_unicos(8, 0), 0);
    EXPECT_EQ(nombres(r), "x,y,");
    // An offset that would pass the element's end is moved back.
    Clis b = enteros({0x10000, 0x20000, 0x10000});
    // The low 16 bits of all three values are zero, so the two distinct values that remain show
    // that the key, moved back inside the four bytes, covers the high halves 1, 2, 1.
    ASSERT_EQ(b.ordena_unicos(2, 3), 0);
    EXPECT_EQ(b.numero(), 2);
}

TEST_F(OrdenTest, FindAll)
{
    Clis r = registros({{"pera", 1}, {"perejil", 2}, {"manzana", 3}});
    Clis salida(4);
    // The result lists the indices of matching records; this expression keeps "pera" and rejects
    // "perejil".
    ASSERT_EQ(r.busca_todos(salida, "pe* y !*jil", -1, 0), 0);
    EXPECT_EQ(valores(salida), (std::vector<int32_t>{0}));
    ASSERT_EQ(r.busca_todos(salida, "*", -1, 0), 0);
    // salida is appended to, not cleared: the earlier 0 stays before the new 0, 1, 2.
    EXPECT_EQ(valores(salida), (std::vector<int32_t>{0, 0, 1, 2}));
    Clis n = enteros({7, 8, 7});
    Clis s2(4);
    const int32_t siete = 7;
    // With length 4 the key is compared as four raw bytes, so 7 matches at 0 and 2.
    ASSERT_EQ(n.busca_todos(s2, reinterpret_cast<const char*>(&siete), 4, 0), 0);
    EXPECT_EQ(valores(s2), (std::vector<int32_t>{0, 2}));
    Clis mal(8);
    // An output array of eight-byte elements is refused.
    EXPECT_EQ(n.busca_todos(mal, "*", 0, 0), -1);
    EXPECT_STREQ(ultimo_error, "Tamaño incorrecto o insuficiente");
}

namespace
{

int por_modulo(const void* a, const void* b, void* ctx)
{
    // ctx carries the modulus, so the sort compares values by their last digit when it is 10.
    const int m = *static_cast<int*>(ctx);
    const int32_t x = *static_cast<const int32_t*>(a) % m;
    const int32_t y = *static_cast<const int32_t*>(b) % m;
    return x < y ? -1 : (x > y ? 1 : 0);
}

int al_reves(const void* a, const void* b)
{
    // Reverses the order by subtracting a from b; the test values are small enough for the
    // difference to stay in range.
    return *static_cast<const int32_t*>(b) - *static_cast<const int32_t*>(a);
}

} // namespace

TEST_F(OrdenTest, CallerComparisons)
{
    pon_orden_descendente(true);
    Clis l = enteros({14, 3, 25, 6});
    int modulo = 10;
    // By last digit: 3, 4, 5, 6, so 14 and 25 sit between 3 and 6.
    ASSERT_EQ(l.ordena_con(por_modulo, &modulo), 0);
    EXPECT_EQ(valores(l), (std::vector<int32_t>{3, 14, 25, 6}));
    EXPECT_TRUE(orden_descendente()); // left alone
    const int32_t clave = 5;
    int pos = -1;
    // A key of 5 matches 25 by last digit at index 2, so the result is 3.
    EXPECT_EQ(l.busca_con(&clave, por_modulo, &modulo, &pos), 3);
    ASSERT_EQ(l.ordena_funcion(al_reves), 0);
    EXPECT_EQ(valores(l), (std::vector<int32_t>{25, 14, 6, 3}));
    const int32_t seis = 6;
    // In the reversed order 25, 14, 6, 3, 6 is at index 2, so the result is 3.
    EXPECT_EQ(l.busca_funcion(&seis, al_reves, &pos), 3);
}

TEST_F(OrdenTest, FixedRecordSets)
{
    Clis pares(8);
    int pos = -9;
    const int32_t p1[] = {1, 2}, p2[] = {1, 1}, p3[] = {0, 9};
    EXPECT_EQ(pares.agrega_par(p1, &pos), 0);
    // {1, 1} sorts before {1, 2}, so it is inserted at 0.
    EXPECT_EQ(pares.agrega_par(p2, &pos), 0);
    EXPECT_EQ(pos, 0);
    // Already present at index 1: the result is 1 and nothing is added.
    EXPECT_EQ(pares.agrega_par(p1, &pos), 1);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(pares.alterna_par(p3, 0, &pos), 0); // only finds
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(pares.alterna_par(p3, 2, &pos), 1); // inserted at 0
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(pares.alterna_par(p3, 2, &pos), 1); // present: deleted
    EXPECT_EQ(pos, -1);
    // A mode of 1 finds {1, 2} at index 1 and keeps it, returning 2.
    EXPECT_EQ(pares.alterna_par(p1, 1, &pos), 2); // present, kept
    EXPECT_EQ(pos, 1);
    // 0 when the pair was deleted, 1 when it was not present.
    EXPECT_EQ(pares.elimina_par(p2, &pos), 0);
    EXPECT_EQ(pares.elimina_par(p2, &pos), 1);
    // Swaps the two halves of each pair, turning the remaining {1, 2} into {2, 1}.
    pares.invierte_pares();
    EXPECT_EQ(valores(pares), (std::vector<int32_t>{2, 1}));

    Clis ternas(12);
    const int32_t t[][3] = {{1, 2, 3}, {1, 2, 1}, {0, 5, 5}};
    ASSERT_EQ(ternas.escribe(t, 3, -1), 0);
    // Descending by the first, then second, then third integer.
    ASSERT_EQ(ternas.ordena_ternas(true), 0);
    EXPECT_EQ(valores(ternas), (std::vector<int32_t>{1, 2, 3, 1, 2, 1, 0, 5, 5}));
    EXPECT_EQ(ternas.agrega_terna(t[1], &pos), 1); // the search follows the descending sort
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(ternas.elimina_terna(t[2], &pos), 0);

    Clis cuaternas(16);
    const int32_t c[] = {4, 3, 2, 1};
    // An absent quadruple with mode 1 is inserted, so the later append finds it present.
    EXPECT_EQ(cuaternas.alterna_cuaterna(c, 1, &pos), 1);
    EXPECT_EQ(cuaternas.ordena_cuaternas(false), 0);
    EXPECT_EQ(cuaternas.agrega_cuaterna(c, &pos), 1);
    EXPECT_EQ(cuaternas.elimina_cuaterna(c, &pos), 0);
    EXPECT_EQ(cuaternas.numero(), 0);

    Clis mal(4);
    // Four-byte elements cannot hold a pair, so the call is refused.
    EXPECT_EQ(mal.agrega_par(p1, &pos), -1);
    EXPECT_STREQ(ultimo_error, "Tamaño incorrecto o insuficiente");
}

TEST_F(OrdenTest, IntegerRealSetHasATolerance)
{
    Clis l(sizeof(Centero_real));
    int pos = -1;
    EXPECT_EQ(l.agrega_entero_real({1, 2.0}, &pos), 0);
    // A difference of 0.000001 in the real counts as equal, so this returns 1 and adds nothing.
    EXPECT_EQ(l.agrega_entero_real({1, 2.000001}, &pos), 1);
    // A difference of 0.0001 counts as distinct and the record is inserted at index 1.
    EXPECT_EQ(l.agrega_entero_real({1, 2.0001}, &pos), 0);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(l.agrega_entero_real({0, 7.0}, &pos), 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(l.numero(), 3);
    EXPECT_EQ(l.alterna_entero_real({1, 2.0000001}, -1, &pos), 2);
    EXPECT_EQ(pos, -1);
    // Descending order puts a pair with first value 1 ahead of {0, 7.0}.
    ASSERT_EQ(l.ordena_entero_real(true), 0);
    EXPECT_EQ(l.elemento<Centero_real>(0)->a, 1);
    EXPECT_EQ(l.elimina_entero_real({0, 7.0}, &pos), 0);
    EXPECT_EQ(l.numero(), 1);
}
