/*
 * Keeps the 31-entry system colour table that GetSysColor reads and pon_color_sistema overwrites,
 * and compares two LOGFONT values field by field. The table starts from the classic scheme below
 * and changes only through pon_color_sistema.
 */
#include "framework/graphics/gdi.h"

#include <cstring>

namespace
{

// The Windows 7 standard scheme, which the framework's look may override.
COLORREF g_colores_sistema[31] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
    RGB(215, 228, 242), RGB(51, 153, 255),  RGB(240, 240, 240),
};

} // namespace

// The face names are compared only up to the 32-byte array size, so a name filling the whole array
// with no terminator still compares. Bytes after the first NUL are ignored.
bool operator==(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, sizeof(a.lfFaceName)) == 0;
}

COLORREF GetSysColor(int indice)
{
    // An index outside 0..30 gives 0, which is black.
    if (indice < 0 || indice >= 31)
        return 0;
    return g_colores_sistema[indice];
}

void pon_color_sistema(int indice, COLORREF color)
{
    // Indices outside 0..30 are ignored without any error.
    if (indice >= 0 && indice < 31)
        g_colores_sistema[indice] = color;
}
