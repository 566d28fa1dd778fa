/*
 * Checks that a tree of Nodo storages and data streams survives graba and lee through a compound
 * file, and that lee reports storage error codes for missing or non-compound files.
 */
#include "framework/sys/intern/compuesto.h"

#include <gtest/gtest.h>

#include "framework/sys/tests/carpeta_prueba.h"

using namespace compuesto;

TEST(Compuesto, TreeRoundTripThroughLibgsf)
{
    CarpetaPrueba t;
    Nodo raiz;
    raiz.almacen = true;
    auto a = std::make_unique<Nodo>();
    a->nombre = "a";
    a->almacen = true;
    auto datos = std::make_unique<Nodo>();
    datos->nombre = "TEX\xB7"
                    "A\xF1o";      // 1252 bytes in a name
    datos->datos.assign(70000, 7); // beyond the small-block limit
    a->hijos.push_back(std::move(datos));
    auto vacio = std::make_unique<Nodo>();
    vacio->nombre = "vac\xEDo";
    vacio->almacen = true;
    a->hijos.push_back(std::move(vacio));
    raiz.hijos.push_back(std::move(a));
    auto ter = std::make_unique<Nodo>();
    ter->nombre = "TER";
    ter->datos = {1, 2, 3};
    raiz.hijos.push_back(std::move(ter));

    ASSERT_EQ(graba(t / "c.stg", raiz), 0u);
    EXPECT_TRUE(es_compuesto(t / "c.stg"));

    Nodo leido;
    ASSERT_EQ(lee(t / "c.stg", leido), 0u);
    // busca matches names regardless of letter case: "A" finds the storage written as "a", and the
    // lookup below uses a differently cased spelling of the stream name.
    Nodo* la = leido.busca("A");
    ASSERT_NE(la, nullptr);
    EXPECT_TRUE(la->almacen);
    Nodo* ld = la->busca("tex\xB7"
                         "a\xD1O");
    ASSERT_NE(ld, nullptr);
    EXPECT_EQ(ld->datos.size(), 70000u);
    Nodo* lv = la->busca("vac\xEDo");
    ASSERT_NE(lv, nullptr);
    // An empty storage keeps its almacen flag after the round trip.
    EXPECT_TRUE(lv->almacen);
    ASSERT_NE(leido.busca("TER"), nullptr);
    EXPECT_EQ(leido.busca("TER")->datos, (std::vector<unsigned char>{1, 2, 3}));
}

TEST(Compuesto, ReadFailures)
{
    CarpetaPrueba t;
    Nodo r;
    EXPECT_EQ(lee(t / "falta.stg", r), STG_E_FILENOTFOUND);
    t.escribe("texto.txt", "no es un archivo compuesto");
    EXPECT_FALSE(es_compuesto(t / "texto.txt"));
    EXPECT_EQ(lee(t / "texto.txt", r), STG_E_INVALIDHEADER);
    EXPECT_STREQ(texto_resultado(STG_E_INVALIDNAME), "Nombre no válido");
    // Codes without a text of their own give "Desconocido".
    EXPECT_STREQ(texto_resultado(0x12345), "Desconocido");
}
