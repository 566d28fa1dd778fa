/*
 * Tests Ctira, a wrapper around a bitmap strip, against a 4 x 4 bitmap from mapa_prueba whose
 * magenta pixels act as the see-through colour. The mask, the 32-bit icon and the grey drawing
 * must all honour that colour. The destructor must free the bitmap only when prestada is unset.
 * Window icons from pon_icono_ventana must equal the product icon everywhere but in their middle
 * 16 x 16 square.
 */
#include "framework/ui/tira.h"

#include <QPainter>
#include <memory>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/graphics/icono.h"
#include "framework/sys/programa.h"

namespace
{

// A 4 x 4 bitmap: magenta but for a red top-left pixel and a blue one below it.
HBITMAP mapa_prueba()
{
    // RGB32 keeps every pixel opaque, so the plain qRgb values below compare exactly.
    QImage i(4, 4, QImage::Format_RGB32);
    i.fill(QColor(255, 0, 255));
    i.setPixel(0, 0, qRgb(200, 0, 0));
    i.setPixel(0, 1, qRgb(0, 0, 200));
    return crea_mapa(i);
}

} // namespace

TEST(Ctira, MaskIconAndGreyDrawingTreatMagentaAsTransparent)
{
    Ctira t(mapa_prueba());
    ASSERT_EQ(t.ancho, 4);
    const HBITMAP m = t.mascara();
    // In the mask the red pixel turns black and a magenta one turns white. The test frees the mask
    // itself.
    EXPECT_EQ(imagen_mapa(m)->pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(imagen_mapa(m)->pixel(3, 3), 0xFFFFFFFFu);
    (void)borra_mapa(m);
    const QImage ic = t.icono();
    // Magenta loses all its alpha in the icon, while the red pixel keeps its colour.
    EXPECT_EQ(qAlpha(ic.pixel(3, 3)), 0);
    EXPECT_EQ(ic.pixel(0, 0), qRgb(200, 0, 0));

    QImage lienzo(4, 4, QImage::Format_RGB32);
    lienzo.fill(Qt::white);
    {
        QPainter p(&lienzo);
        // Drawn this way, the red pixel lands as the grey of its luminance and magenta leaves the
        // white canvas untouched.
        t.dibuja_transparente(p, 0, 0, 2);
    }
    const int g = luminancia_tira(qRgb(200, 0, 0));
    EXPECT_EQ(lienzo.pixel(0, 0), qRgb(g, g, g));
    EXPECT_EQ(lienzo.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(imagen_mapa(t.mapa)->pixel(0, 0), qRgb(g, g, g)); // the strip itself turned grey
}

TEST(Ctira, BorrowedBitmapsAreNeverDeleted)
{
    const HBITMAP m = mapa_prueba();
    {
        Ctira t(m);
        // With prestada set the destructor leaves m alive; the second strip, without the flag,
        // deletes it, so imagen_mapa then yields null.
        t.prestada = 1;
    }
    EXPECT_NE(imagen_mapa(m), nullptr);
    {
        Ctira t(m);
    }
    EXPECT_EQ(imagen_mapa(m), nullptr);
}

TEST(Ctira, WindowIconsStampTheSmallIconOnTheProductIcon)
{
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  10:S,'x'", "iconos_ventana"));
    ASSERT_TRUE(v);
    // An empty icon name still returns 0, but no large icon is set.
    EXPECT_EQ(pon_icono_ventana(v->m_hwnd, "", nullptr), 0);
    EXPECT_EQ(icono_grande_ventana(v->m_hwnd), nullptr);
    ASSERT_EQ(pon_icono_ventana(v->m_hwnd, "¡¡00001616BAR1", nullptr), 0);
    const QImage* grande = icono_grande_ventana(v->m_hwnd);
    const QImage* pequeno = icono_pequeno_ventana(v->m_hwnd);
    ASSERT_NE(grande, nullptr);
    ASSERT_EQ(grande->size(), QSize(32, 32));
    ASSERT_EQ(pequeno->size(), QSize(32, 32));

    // Rebuilds the product icon on its own: mapa_de_icono gives the strip and the cell's origin
    // and size, recorte cuts that cell and icono32 gives its 32 x 32 image.
    int sx = 0, sy = 0, w = 0, h = 0;
    const char* producto = icono_producto(nombre_programa());
    const HBITMAP b = mapa_de_icono(producto, &sx, &sy, &w, &h, nullptr);
    ASSERT_NE(b, 0u);
    Ctira base(b);
    Ctira celda(base.recorte(sx, sy, w, h));
    const QImage solo = celda.icono32();
    int fuera = 0, dentro = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The middle square is x and y in [8, 24): 16 pixels a side, centred in 32.
            const bool medio = x >= 8 && x < 24 && y >= 8 && y < 24;
            if (grande->pixel(x, y) != solo.pixel(x, y))
                ++(medio ? dentro : fuera);
        }
    // No pixel outside the middle differs, and at least one inside does, so the stamp covers only
    // the centre.
    EXPECT_EQ(fuera, 0);
    EXPECT_GT(dentro, 0);
    destruye_iconos_ventana(v->m_hwnd);
    EXPECT_EQ(icono_grande_ventana(v->m_hwnd), nullptr);
}
