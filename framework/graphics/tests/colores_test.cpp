/*
 * Checks the colour helpers: lee_color reading component lists, whole COLORREF numbers and system
 * colour names, color_texto writing, hexadecimal reading, contrast and mixing.
 */
#include "framework/graphics/colores.h"

#include <gtest/gtest.h>

TEST(Colores, ColourTexts)
{
    struct Caso {
        const char* texto;
        char sep;
        COLORREF color;
    };
    const Caso CASOS[] = {
        {"255:0:0", ':', RGB(255, 0, 0)},
        {"16711680", ':', RGB(0, 0, 255)}, // a whole COLORREF
        {"0,128", ',', RGB(0, 128, 0)},    // without blue
        {"300:2:3", ':', RGB(300 & 255, 2, 3)},
        {"COLOR_WINDOW", ':', GetSysColor(COLOR_BTNFACE)},
        {"COLOR_INFOBK", ':', GetSysColor(COLOR_INFOBK)},
        {nullptr, ':', 0},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.texto ? c.texto : "null");
        EXPECT_EQ(lee_color(c.texto, c.sep), c.color);
    }
    EXPECT_STREQ(color_texto(RGB(255, 0, 0), ':'), "255:0:0");
    EXPECT_STREQ(color_texto(RGB(1, 2, 3), ','), "1,2,3");
}

TEST(Colores, HexadecimalAndHelpers)
{
    EXPECT_EQ(color_hex("FF8000"), RGB(255, 128, 0));
    EXPECT_EQ(color_hex("ff8000"), 0u); // lower case stops the reading at once
    EXPECT_EQ(color_hex(""), 0u);
    EXPECT_EQ(color_de_hex("ff8000"), RGB(255, 128, 0));
    // Four digits are not enough and give 0.
    EXPECT_EQ(color_de_hex("FF80"), 0u);
    EXPECT_EQ(color_contraste(RGB(0, 0, 128)), RGB(255, 255, 255));
    EXPECT_EQ(color_contraste(RGB(255, 255, 0)), RGB(0, 0, 0));
    // Each channel is the truncated average: (0 + 255) / 2 = 127 and (100 + 101) / 2 = 100.
    EXPECT_EQ(mezcla_colores(RGB(0, 100, 255), RGB(255, 101, 0)), RGB(127, 100, 127));
}
