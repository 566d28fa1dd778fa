/*
 * Unit checks of the colour helpers and the colour table: lightening, darkening, blends,
 * reflections, luminance, ACI palette lookup, the rainbow scale, the text form and HSV round
 * trips. A second test reads a table from semicolon-separated text, looks colours up with
 * wrap-around and groups them into series.
 */
#include "framework/ui/gescol.h"

#include <string>

#include <gtest/gtest.h>

TEST(Colores, ConversionsOfTheManager)
{
    EXPECT_EQ(color_claro(0xF0F0F0), 0xFFFFFFu);
    EXPECT_EQ(color_oscuro(0x101010), 0u);
    EXPECT_EQ(color_medio(RGB(0, 100, 255), RGB(255, 100, 0)), RGB(127, 100, 127));
    // Each channel is mirrored about the second colour: 2·100−10 = 190, 2·100−200 = 0, 2·100−0 =
    // 200.
    EXPECT_EQ(color_reflejo(RGB(10, 200, 0), RGB(100, 100, 100)), RGB(190, 0, 200));
    EXPECT_EQ(luminancia(Cbgr{0, 0, 255}), 76);
    EXPECT_EQ(aci_cercano(RGB(255, 0, 0)), 1);
    EXPECT_EQ(indice_aci(0x7F7FFF), 11);
    EXPECT_EQ(indice_aci(0x123456), -1);
    EXPECT_EQ(paleta_aci()[20], RGB(255, 63, 0));
    EXPECT_EQ(paleta_aci()[12], RGB(165, 0, 0));
    EXPECT_EQ(paleta_aci()[255], RGB(255, 255, 255));
    EXPECT_EQ(color_arco_iris(0, 8), 0x0000FFu);
    // A scale of zero steps yields white, and an index past the step count yields black.
    EXPECT_EQ(color_arco_iris(0, 0), 0xFFFFFFu);
    EXPECT_EQ(color_arco_iris(20, 16), 0u);
    EXPECT_EQ(std::string(color_rgb_texto(RGB(1, 2, 3))), "1 \xB7 2 \xB7 3");
    int h, s, v, r, g, b;
    rgb_hsv_255(255, 0, 0, h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    rgb_hsv_255(0, 0, 255, h, s, v);
    EXPECT_EQ(h, 170);
    hsv_rgb_255(h, s, v, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 255);
}

TEST(Colores, TableValuesAndSeries)
{
    Ctabla_colores t;
    t.lee("HTML;HTML;R Rojo;G Verde;B Azul\r\n"
          "16711680;xFF0000;255;0;0;0;255;255;1;76;;Red;Rojo;;\r\n"
          "255;x0000FF;0;0;255;170;255;255;5;29;;Blue;Azul;Azul 1;\r\n"
          "128;x000080;0;0;128;170;255;128;178;14;;Navy;Marino;Azul 2;\r\n"
          "8421504;x808080;128;128;128;0;0;128;8;128;;Gray;Gris;Gris 1;\r\n"
          "99\r\n");
    // The header row is skipped and the short trailing "99" row is not counted, so four colours
    // remain.
    ASSERT_EQ(t.numero(), 4);
    const Ccolor* rojo = t.color(0);
    EXPECT_EQ(rojo->valor, 0xFF0000u); // HTML order: the swatch is COLORREF 0x0000FF
    EXPECT_EQ(rojo->aci, 1);
    EXPECT_EQ(rojo->espanol, "Rojo");
    EXPECT_EQ(t.color(4), rojo); // wrapped
    const auto& s = t.series();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].size(), 1u); // Gris: one colour sorts before Azul's two
    EXPECT_EQ(s[1].size(), 2u);
    Ctabla_colores vacia;
    EXPECT_EQ(vacia.color(0), nullptr);
}
