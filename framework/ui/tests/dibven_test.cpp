/*
 * Registers a window class whose procedure paints a red rectangle through a Cdibdc, then checks
 * that the window's drawing surface exists, keeps its identity and size, shows the red pixels in a
 * capture and is gone once the window is destroyed.
 */
#include "framework/ui/dibven.h"

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/ui/sisven.h"

namespace
{

std::intptr_t pinta_rojo(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    if (m != WM_PAINT)
        return procedimiento_defecto(h, m, w, l);
    Cdibdc dc;
    PAINTSTRUCT ps;
    const Crect_sis r = rect_pintura(h);
    // The system rect is position plus size; the paint rect wants edges, so 0,0,40,20 stays
    // 0,0,40,20 and 5,5,10,10 becomes 5,5,15,15.
    ps.rcPaint = Crec{r.x, r.y, r.x + r.ancho, r.y + r.alto};
    // A nonzero result means painting could not start, so nothing is drawn.
    if (dc.paint(ventana_dib(h), &ps) != 0)
        return 0;
    dc.bru.alta(RGB(255, 0, 0));
    dc.rectangulo(0, 0, 39, 19, false);
    dc.libera();
    return 0;
}

} // namespace

TEST(Dibven, AWindowPaintsThroughTheDrawingContext)
{
    registra_clase("prueba_dib", pinta_rojo, 0);
    Hventana h = crea_ventana_ex(0, "prueba_dib", "", WS_POPUP, 0, 0, 40, 20, nullptr, 0, nullptr);
    ASSERT_NE(ventana_dib(h), nullptr);
    EXPECT_EQ(ventana_dib(h), ventana_dib(h));
    // The client area spans the whole 40-pixel window width.
    EXPECT_EQ(ventana_dib(h)->cliente().der, 40);
    muestra_ventana_sis(h, true);
    ASSERT_TRUE(espera_mostrada(h));
    const QImage i = captura(h);
    ASSERT_FALSE(i.isNull());
    EXPECT_EQ(QColor(i.pixel(20, 10)), QColor(255, 0, 0));
    destruye_ventana(h);
    EXPECT_EQ(ventana_dib(h), nullptr);
}
