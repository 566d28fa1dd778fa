// Fixture of the picture tests that draw with Qt: a project whose graphics table previews
// through the Qt rasterizer, and pictures made in memory.
#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include "app/budget/graficos.h"
#include "app/budget/pinta/rasterizador_qt.h"
#include "app/budget/tests/proyecto_prueba.h"
#include "framework/core/lis.h"

class Cgraficos_qt : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        (void)instala_rasterizador_qt();
        gra = tabla_graficos(m_doc);
        ASSERT_NE(gra, nullptr);
    }
    Ctabgra* gra = nullptr;
};

inline Clis lis_de(const QByteArray& b)
{
    Clis l(1);
    l.escribe(b.constData(), static_cast<int>(b.size()), -2);
    return l;
}

/// A picture of `ancho` x `alto` filled with `color`, saved as `formato`.
inline QByteArray imagen_qt(int ancho, int alto, const char* formato, QRgb color)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, formato));
    return b;
}
