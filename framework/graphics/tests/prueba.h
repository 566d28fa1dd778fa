// Helpers of the graphics tests: memory bitmaps to draw on, pixels to look at and reference
// pictures to compare with.
#pragma once
#include <QDir>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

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

/// Pixels of two images of one size that differ by more than 40 in some channel.
inline int pixeles_diferentes(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))}) > 40)
                ++n;
        }
    return n;
}

/// Compares with the reference picture `nombre` of the test data folder (CUBREL_DATOS_PRUEBA):
/// up to 0.1 % of the pixels may differ; a failing image is left as obtenida_<nombre> in the
/// temporary folder. With CUBREL_REGENERA_PNG set the reference is written instead.
inline void compara_con_png(const QImage& obtenida, const char* nombre)
{
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    QString ruta = QString::fromLocal8Bit(d ? d : ".") + QStringLiteral("/") +
                   QString::fromLatin1(nombre);
    if (std::getenv("CUBREL_REGENERA_PNG")) {
        ASSERT_TRUE(obtenida.save(ruta));
        GTEST_SKIP() << "reference written: " << ruta.toStdString();
    }
    QImage referencia(ruta);
    ASSERT_FALSE(referencia.isNull()) << ruta.toStdString();
    ASSERT_EQ(referencia.size(), obtenida.size());
    int n = pixeles_diferentes(referencia.convertToFormat(QImage::Format_RGB32),
                               obtenida.convertToFormat(QImage::Format_RGB32));
    int limite = obtenida.width() * obtenida.height() / 1000;
    if (n > limite)
        obtenida.save(
            QDir::temp().filePath(QStringLiteral("obtenida_") + QString::fromLatin1(nombre)));
    EXPECT_LE(n, limite) << "see obtenida_" << nombre << " in the temporary folder";
}
