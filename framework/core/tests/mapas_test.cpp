/*
 * Tests two kinds of sorted map kept in a Clis of Centero_texto entries. One kind is ordered by
 * integer value, and a repeated value keeps its first text. The other is ordered by text in
 * collation order, and a repeated text keeps its place but takes the new value. Both insert
 * functions return 1 when the key already exists. libera_mapa empties a map, and Cdoblelis pairs
 * two maps with two counters.
 */
#include "framework/core/mapas.h"

#include <gtest/gtest.h>

namespace
{

TEST(Mapas, ByValue)
{
    Clis m = nuevo_mapa();
    EXPECT_EQ(agrega_entero_unico(5, m, "cinco"), 0);
    EXPECT_EQ(agrega_entero_unico(1, m, "uno"), 0);
    EXPECT_EQ(agrega_entero_unico(3, m, "tres"), 0);
    // A value that is already present returns 1 and leaves "tres" in place.
    EXPECT_EQ(agrega_entero_unico(3, m, "otro"), 1);
    ASSERT_EQ(m.numero(), 3);
    EXPECT_STREQ(texto_de_entero(3, m), "tres");
    EXPECT_STREQ(texto_de_entero(1, m), "uno");
    EXPECT_EQ(texto_de_entero(4, m), nullptr);
    // Entries sit in ascending value order whatever the insertion order.
    EXPECT_EQ(m.elemento<Centero_texto>(0)->valor, 1);
    EXPECT_EQ(m.elemento<Centero_texto>(2)->valor, 5);
    libera_mapa(m);
    EXPECT_EQ(m.numero(), 0);
}

TEST(Mapas, ByText)
{
    Clis m = nuevo_mapa();
    EXPECT_EQ(pon_entero_de_texto("b", 2, m), 0);
    EXPECT_EQ(pon_entero_de_texto("Árbol", 9, m), 0); // collation order: between a and b
    EXPECT_EQ(pon_entero_de_texto("a", 1, m), 0);
    // An existing text returns 1 yet replaces the value, so "b" ends with 20.
    EXPECT_EQ(pon_entero_de_texto("b", 20, m), 1);
    ASSERT_EQ(m.numero(), 3);
    EXPECT_STREQ(m.elemento<Centero_texto>(0)->texto, "a");
    EXPECT_STREQ(m.elemento<Centero_texto>(1)->texto, "Árbol");
    EXPECT_EQ(m.elemento<Centero_texto>(2)->valor, 20);
    libera_mapa(m);
}

TEST(Cdoblelis, VaciaFreesBoth)
{
    Cdoblelis d;
    ASSERT_EQ(agrega_entero_unico(1, d.lista1, "x"), 0);
    ASSERT_EQ(pon_entero_de_texto("y", 2, d.lista2), 0);
    d.numero1 = 4;
    d.numero2 = 5;
    d.vacia();
    EXPECT_EQ(d.lista1.numero(), 0);
    EXPECT_EQ(d.lista2.numero(), 0);
    EXPECT_EQ(d.numero1, 0);
    EXPECT_EQ(d.numero2, 0);
    // After vacia the list is usable again, and this entry is released by Cdoblelis's destructor.
    ASSERT_EQ(agrega_entero_unico(1, d.lista1, "z"), 0); // freed again by the destructor
}

} // namespace
