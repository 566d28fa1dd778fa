#include "framework/sys/catalogo.h"

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

TEST(Imagen, EmptyArrayAndBounds)
{
    Clis buffer(1), vacia(4);
    ASSERT_EQ(graba_imagen(vacia, buffer), 0);
    EXPECT_EQ(std::string(buffer.datos(), 4), std::string(4, '\0'));
    int32_t pos = 0;
    Clis r(4);
    ASSERT_EQ(lee_imagen(r, buffer, pos), 0);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(r.numero(), 0);

    Clis corto(1);
    corto.escribe("\x08\0\0\0abcd", 8, -2); // says 8, holds 4
    pos = 0;
    EXPECT_EQ(lee_imagen(r, corto, pos), -1);
    EXPECT_NE(std::string(ultimo_error).find("Fuera de límites"), std::string::npos);
    EXPECT_EQ(pos, 0);
}

TEST(Imagen, ArraysOfArraysRoundTrip)
{
    std::vector<Clis> listas;
    listas.emplace_back(4);
    const int32_t a[] = {1, 2, 3};
    listas[0].escribe(a, 3, -2);
    listas.emplace_back(4);
    Clis buffer(1);
    ASSERT_EQ(graba_imagen_listas(listas, buffer), 0);
    std::vector<Clis> leidas;
    int32_t pos = 0;
    ASSERT_EQ(lee_imagen_listas(leidas, buffer, pos), 0);
    ASSERT_EQ(leidas.size(), 2u);
    EXPECT_EQ(leidas[0].numero(), 3);
    EXPECT_EQ(*leidas[0].elemento<int32_t>(2), 3);
    EXPECT_EQ(pos, buffer.numero());
    // A count no buffer can hold is refused before anything is made.
    Clis malo(1);
    malo.escribe("\xFF\xFF\xFF\x7F", 4, -2);
    pos = 0;
    EXPECT_EQ(lee_imagen_listas(leidas, malo, pos), -1);
}

TEST(Catalogo, WriteAndReadEntries)
{
    CarpetaPrueba t;
    ASSERT_EQ(graba_catalogo((t / "c.cat").c_str(), {"uno", "dos"}), 0);
    const std::string b = t.lee("c.cat");
    EXPECT_EQ(b.substr(0, 13), std::string("CATDIS161294\0", 13));
    EXPECT_EQ(b.substr(64, 8), std::string("\x02\0\0\0\x08\0\0\0", 8));
    EXPECT_EQ(b.substr(72, 8), std::string("\0\0\0\0\x04\0\0\0", 8));
    Ccatalogo c;
    ASSERT_EQ(c.abre((t / "c.cat").c_str()), 0);
    EXPECT_EQ(c.numero(), 2);
    EXPECT_STREQ(c.texto(1), "dos");
    EXPECT_STREQ(c.texto(0), "uno");
    Clis x(1);
    EXPECT_EQ(c.lee(2, x), -1);

    std::string otra = b;
    otra.replace(6, 6, "010195");
    t.escribe("o.cat", otra);
    EXPECT_EQ(c.abre((t / "o.cat").c_str()), -1);
    EXPECT_NE(std::string(ultimo_error).find("Dato fuera de límites"), std::string::npos);
    // Counts beyond the file are refused.
    std::string grande = b;
    grande[64] = '\x7F';
    t.escribe("g.cat", grande);
    EXPECT_EQ(c.abre((t / "g.cat").c_str()), -1);
}
