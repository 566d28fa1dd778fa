// Colours written as text (settings, option texts, stored fonts, chart series) and a few
// colour helpers. No Qt.
#pragma once
#include "framework/graphics/gdi.h"

/// "r<sep>g<sep>b" in decimal, a single number taken as a whole COLORREF, or the names
/// "COLOR_INFOBK" and "COLOR_BTNFACE" (every other "COLOR_" name gives the button face).
COLORREF lee_color(const char* texto, char separador);
/// "%d<sep>%d<sep>%d" of red, green and blue (temporary text).
const char* color_texto(COLORREF c, char separador);
/// Up to six upper-case hexadecimal digits read in pairs red, green, blue; reading stops at
/// the first other character; 0 for a null or empty text.
COLORREF color_hex(const char* texto);
/// RRGGBB in hexadecimal (either case); 0 for a null text or one shorter than 6 characters.
COLORREF color_de_hex(const char* texto);
/// White on dark colours, black on light ones.
COLORREF color_contraste(COLORREF c);
/// The integer mean of two colours, channel by channel.
COLORREF mezcla_colores(COLORREF a, COLORREF b);
