// Helpers of the graphics tests: memory bitmaps to draw on and pixels to look at.
#pragma once
#include <QImage>
#include <string>

#include "framework/graphics/Cdibdc.h"

/// A white memory context of the size at 96 pixels per inch.
inline void lienzo_blanco(Cdibdc& dc, int ancho, int alto, double ppp = 96)
{
    dc.bitmap(ancho, alto, true, ppp);
    dc.hdc->FillRect(Crec(0, 0, ancho, alto), Cbrocha_dc{{BS_SOLID, RGB(255, 255, 255), 0}, {}});
}

inline const QImage& imagen_de(const Cdibdc& dc)
{
    return *imagen_mapa(dc.mapa);
}

inline COLORREF pixel(const Cdibdc& dc, int x, int y)
{
    QRgb p = imagen_de(dc).pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

inline bool blanco(const Cdibdc& dc, int x, int y)
{
    return pixel(dc, x, y) == RGB(255, 255, 255);
}

/// Columns of row y that are not white, as a text of '#' and '.' from x0 to x1.
inline std::string fila(const Cdibdc& dc, int y, int x0, int x1)
{
    std::string s;
    for (int x = x0; x <= x1; ++x)
        s += blanco(dc, x, y) ? '.' : '#';
    return s;
}

inline std::string columna(const Cdibdc& dc, int x, int y0, int y1)
{
    std::string s;
    for (int y = y0; y <= y1; ++y)
        s += blanco(dc, x, y) ? '.' : '#';
    return s;
}

/// Box of the pixels that are not white (empty when all are).
inline QRect caja_tinta(const QImage& img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}
