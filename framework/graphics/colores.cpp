/*
 * Converts colours to and from text and derives colours from other colours. lee_color reads
 * decimal channels split by a separator, color_texto writes them back in the same form, and
 * color_hex and color_de_hex read six hexadecimal digits.
 */
#include "framework/graphics/colores.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/mem.h"

COLORREF lee_color(const char* texto, char separador)
{
    if (texto && std::strncmp(texto, "COLOR_", 6) == 0)
        return std::strcmp(texto, "COLOR_INFOBK") == 0 ? GetSysColor(COLOR_INFOBK)
                                                       : GetSysColor(COLOR_BTNFACE);
    if (!texto)
        return 0;
    char* fin = nullptr;
    long rojo = std::strtol(texto, &fin, 10);
    const char* s1 = separador ? std::strchr(texto, separador) : nullptr;
    // With no separator, or a zero separator, the first number is returned whole, so "16711680"
    // gives that value unchanged.
    if (!s1)
        return static_cast<COLORREF>(rojo);
    long verde = std::strtol(s1 + 1, nullptr, 10);
    const char* s2 = std::strchr(s1 + 1, separador);
    // With two numbers, red is masked to 8 bits but green is not: "10:20" gives 20*256+10 = 5130.
    if (!s2)
        return static_cast<COLORREF>(verde * 256 + (rojo & 255));
    long azul = std::strtol(s2 + 1, nullptr, 10);
    // Red goes in the low byte: "255:128:0" gives 128*256+255 = 33023.
    return static_cast<COLORREF>((azul & 255) * 65536 + (verde & 255) * 256 + (rojo & 255));
}

const char* color_texto(COLORREF c, char separador)
{
    return formatea("%d%c%d%c%d", GetRValue(c), separador, GetGValue(c), separador, GetBValue(c));
}

COLORREF color_hex(const char* texto)
{
    if (!texto)
        return 0;
    int canal[3] = {0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        char ch = texto[i];
        int v;
        if (ch >= '0' && ch <= '9')
            v = ch - '0';
        else if (ch >= 'A' && ch <= 'F')
            v = ch - 'A' + 10;
        else
            break;
        // Digit i adds to channel i/2, so "FF8000" gives 255, 128, 0; a lower-case digit or the
        // terminator stops reading, and "F" alone gives red 15.
        canal[i / 2] = canal[i / 2] * 16 + v;
    }
    return RGB(canal[0], canal[1], canal[2]);
}

COLORREF color_de_hex(const char* texto)
{
    if (!texto || std::strlen(texto) < 6)
        return 0;
    // Each pair goes through strtol in base 16, which stops at a non-hex character, so "1z" gives
    // 1 and "zz" gives 0.
    auto par = [&](int i) {
        char b[3] = {texto[i], texto[i + 1], 0};
        return static_cast<int>(std::strtol(b, nullptr, 16));
    };
    return RGB(par(0), par(2), par(4));
}

COLORREF color_contraste(COLORREF c)
{
    // An integer luma with 30/59/11 percent weights: pure red gives 255*30/100 = 76, below 128, so
    // white.
    int y = GetRValue(c) * 30 / 100 + GetGValue(c) * 59 / 100 + GetBValue(c) * 11 / 100;
    return y < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

COLORREF mezcla_colores(COLORREF a, COLORREF b)
{
    // Each sum is halved with truncation: 255 and 0 give 127.
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
               (GetBValue(a) + GetBValue(b)) / 2);
}
