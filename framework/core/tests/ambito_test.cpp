/*
 * Tests Ctemporal, which sets variables for a scope and restores them on exit, along with the
 * helpers for bits, the shared cell, owned pointers and rectangles.
 */
#include "framework/core/ambito.h"

#include <gtest/gtest.h>

namespace
{

int32_t g_objetos_vivos = 0;

struct Objeto_contado {
    Objeto_contado() { ++g_objetos_vivos; }
    ~Objeto_contado() { --g_objetos_vivos; }
};

TEST(Ctemporal, RestoresFirstRegisteredFirst)
{
    int32_t a = 1;
    int32_t b = 2;
    const char* p = "antes";
    {
        Ctemporal t(&a, 10);
        EXPECT_EQ(a, 10);
        ASSERT_EQ(t.pon(&b, 20), 0);
        ASSERT_EQ(t.pon(&p, static_cast<const char*>("durante")), 0);
        EXPECT_EQ(b, 20);
        EXPECT_STREQ(p, "durante");
    }
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_STREQ(p, "antes");

    // A variable registered twice ends with the value its first registration gave it.
    {
        // On exit a is first restored to 1 by the first registration, then to 5, the value the
        // second registration saved.
        Ctemporal t(&a, 5);
        ASSERT_EQ(t.pon(&a, 6), 0);
    }
    EXPECT_EQ(a, 5);
}

TEST(Ambito, PonBit)
{
    EXPECT_EQ(pon_bit(0, 1, true), 2);
    EXPECT_EQ(pon_bit(0, 33, true), 2); // taken mod 32
    EXPECT_EQ(pon_bit(0, 9, true), 0);  // 8 to 31 change nothing
    EXPECT_EQ(pon_bit(0xFF, 7, false), 0x7F);
    EXPECT_EQ(pon_bit(0x10, -28, false), 0); // -28 mod 32 is 4
}

TEST(Ambito, LiberaPropioDeletesOnlyOwned)
{
    // With the ownership flag at 0, libera_propio only clears the pointer, so the test deletes the
    // object itself.
    Cpropio<Objeto_contado> ajeno{new Objeto_contado, 0};
    Objeto_contado* guardado = ajeno.objeto;
    libera_propio(ajeno);
    EXPECT_EQ(ajeno.objeto, nullptr);
    EXPECT_EQ(g_objetos_vivos, 1);
    delete guardado;

    Cpropio<Objeto_contado> propio{new Objeto_contado, 1};
    libera_propio(propio);
    EXPECT_EQ(g_objetos_vivos, 0);
    EXPECT_EQ(propio.propio, 0);
}

TEST(Ambito, CeldaKeepsTheRest)
{
    // The cell is shared: each narrower write returns the same address and changes only its own
    // low bytes, which sit first in the little-endian order checked here.
    unsigned char* c = static_cast<unsigned char*>(celda_entero(0x11223344));
    EXPECT_EQ(celda_byte(0x1FF), c);
    EXPECT_EQ(c[0], 0xFF);
    EXPECT_EQ(c[1], 0x33);
    celda_corto(-2);
    EXPECT_EQ(c[0], 0xFE);
    EXPECT_EQ(c[1], 0xFF);
    EXPECT_EQ(c[2], 0x22);
}

TEST(Ambito, Rectangles)
{
    const Crec r = Crec::Crec_puntos(1, 2, 30, 40);
    EXPECT_EQ(r, (Crec{1, 2, 30, 40}));
    EXPECT_EQ(Crec::Crec_copia(PuntoEntero{1, 2}, PuntoEntero{30, 40}), r);
    Crec otro;
    EXPECT_EQ(otro.copia(r), r);
}

} // namespace
