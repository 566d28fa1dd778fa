/*
 * Exercises Cdibdc through each way of getting a context: borrowing another's handle, a memory
 * bitmap, a window, a paint request limited to an update area, and a PDF printer page. Drawing
 * results are checked pixel by pixel with helpers from prueba.h. These helpers set up a white
 * canvas and read back rows, columns, single pixels and the box of non-white ink. Cventana_prueba
 * plays the window: it hands out its own image as the drawing surface, offsets points by a fixed
 * screen position and counts the repaint requests it receives.
 */
#include "framework/graphics/Cdibdc.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

// A window over an image, as the window framework offers its widgets.
class Cventana_prueba : public Cventana_dib
{
public:
    Cventana_prueba(int w, int h, Cpun pantalla)
        : imagen(w, h, QImage::Format_RGB32), m_pantalla(pantalla)
    {
        // Starting white makes any drawing show up as non-white pixels.
        imagen.fill(Qt::white);
    }
    QPaintDevice* superficie() override { return &imagen; }
    Crec cliente() const override { return Crec(0, 0, imagen.width(), imagen.height()); }
    Cpun a_pantalla(Cpun p) const override { return {p.x + m_pantalla.x, p.y + m_pantalla.y}; }
    // Counting rather than repainting lets a test see whether releasing a context asked for a
    // repaint.
    void invalida() override { ++invalidaciones; }
    QImage imagen;
    int invalidaciones = 0;

private:
    Cpun m_pantalla;
};

} // namespace

TEST(Cdibdc, BorrowedContextIsCleanedNotReleased)
{
    Cdibdc dueno;
    lienzo_blanco(dueno, 10, 10);
    // The owner keeps this handle; the borrowed wrapper below only uses it.
    HDC h = dueno.hdc;
    {
        Cdibdc prestado(h);
        EXPECT_EQ(prestado.tipo, DC_PRESTADO);
        // Selecting the pen changes the shared handle, as the colour read straight from it shows.
        prestado.pen.alta(PS_SOLID, 1, RGB(255, 0, 0), 0);
        EXPECT_EQ(h->pen().lopnColor, RGB(255, 0, 0));
        // Releasing a borrowed context returns 0 and leaves the wrapper holding no context.
        EXPECT_EQ(prestado.libera(), 0);
        EXPECT_EQ(prestado.tipo, DC_NINGUNO);
    }
    EXPECT_EQ(h->pen().lopnColor, 0u); // the pen it selected is gone
    // The owner's handle still draws after the borrow ends. LineTo leaves out its end point, so
    // drawing from 0 to 3 inks columns 0..2, and the row read from 0 to 3 is "###.".
    h->MoveToEx(0, 0);
    h->LineTo(3, 0);
    EXPECT_EQ(fila(dueno, 0, 0, 3), "###.");
}

TEST(Cdibdc, TakingAnotherContextGivesTheFirstBack)
{
    // mapas_vivos counts live bitmaps, which shows the memory bitmap is freed when the context
    // changes and again at the end.
    int antes = mapas_vivos();
    Cventana_prueba v(30, 20, {0, 0});
    {
        Cdibdc dc;
        ASSERT_EQ(dc.bitmap(20, 10, true), 0);
        EXPECT_EQ(mapas_vivos(), antes + 1);
        ASSERT_EQ(dc.window(&v), 0); // the memory bitmap is deleted first
        EXPECT_EQ(dc.tipo, DC_VENTANA);
        // The page width comes from the window's client area.
        EXPECT_EQ(dc.pagina.der, 30);
        ASSERT_EQ(dc.paint(&v, nullptr), 0);
        EXPECT_EQ(v.invalidaciones, 1); // the window context asked for a repaint
        dc.pen.alta_stock(BLACK_PEN);
        dc.linea(0, 5, 10, 5);
    }
    // Leaving the scope releases the paint context, and no bitmap stays alive. The line drawn at y
    // 5 went to the window's image.
    EXPECT_EQ(mapas_vivos(), antes);
    EXPECT_NE(v.imagen.pixel(4, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Cdibdc, PaintRespectsTheUpdateArea)
{
    Cventana_prueba v(20, 20, {0, 0});
    PAINTSTRUCT ps;
    // rcPaint limits drawing to 0..9 on both axes, because right and bottom are exclusive.
    ps.rcPaint = Crec(0, 0, 10, 10);
    Cdibdc dc;
    ASSERT_EQ(dc.paint(&v, &ps), 0);
    // The fill covers the whole window, so only the update area can keep (10, 10) white.
    dc.hdc->FillRect(Crec(0, 0, 20, 20), Cbrocha_dc{{BS_SOLID, 0, 0}, {}});
    dc.libera();
    EXPECT_EQ(v.imagen.pixel(9, 9) & 0xFFFFFF, 0u);
    EXPECT_EQ(v.imagen.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Cdibdc, EmptyBitmapIsRefusedWithItsMessage)
{
    Cdibdc dc;
    // A 0x0 bitmap fails with -1 and sets ultimo_error, yet the context keeps the bitmap type and
    // libera still returns 0.
    EXPECT_EQ(dc.bitmap(0, 0, true), -1);
    EXPECT_STREQ(ultimo_error, "Al crear mapa de bits (0x0)");
    EXPECT_EQ(dc.tipo, DC_MAPA);
    EXPECT_EQ(dc.libera(), 0);
    EXPECT_EQ(dc.tipo, DC_NINGUNO);
}

TEST(Cdibdc, HandDrawnDashes)
{
    Cdibdc dc;
    lienzo_blanco(dc, 30, 30);
    // A dash unit of 3 scales the dash-dot pattern: six pixels on, three off, three on, three off,
    // as read from columns 0 to 14.
    dc.pen.alta(PS_DASHDOT, 1, 0, 3);
    dc.linea(0, 2, 10, 2);
    EXPECT_EQ(fila(dc, 2, 0, 14), "######...###...");
    dc.linea(20, 0, 20, 10); // vertical: the same pattern
    EXPECT_EQ(columna(dc, 20, 0, 14), "######...###...");
    // From (0, 20) to (10, 26) x advances ten columns with the end point left out, so a plain line
    // inks one pixel per column, ten in all.
    dc.linea(0, 20, 10, 26); // diagonal: one plain line
    int tinta = 0;
    for (int x = 0; x < 10; ++x)
        for (int y = 20; y < 27; ++y)
            tinta += blanco(dc, x, y) ? 0 : 1;
    EXPECT_EQ(tinta, 10);
    // A pen with a dash unit is created again at every request (its stored style is 0).
    dc.pen.alta(PS_DOT, 1, 0, 1);
    EXPECT_EQ(dc.pen.estilo, 0);
    EXPECT_EQ(dc.pen.estilo_trazo, PS_DOT);
}

TEST(Cdibdc, RectanglesIncludeBothCorners)
{
    Cdibdc a, b;
    lienzo_blanco(a, 20, 30);
    lienzo_blanco(b, 20, 30);
    a.bru.alta(RGB(0, 0, 255));
    b.bru.alta(RGB(0, 0, 255));
    // Corners given in either order give the same image. Row 0 reads 11 inked columns, so both x 0
    // and x 10 are filled.
    a.rectangulo(10, 20, 0, 0, false);
    b.rectangulo(0, 0, 10, 20, false);
    EXPECT_EQ(imagen_de(a), imagen_de(b));
    EXPECT_EQ(fila(a, 0, 0, 11), "###########.");
    EXPECT_EQ(a.arco(0, 0, 2, 50, 0, 0, 0, 0), 1); // too thin: nothing
    Cdibdc sin;
    EXPECT_EQ(sin.rectangulo(0, 0, 1, 1, false), 1); // no context
    // Outline only draws four lines, inside nothing.
    lienzo_blanco(a, 20, 30);
    // An outline from 2 to 8 inks row 2 from column 2 through 8 and leaves the centre white.
    a.rectangulo(2, 2, 8, 8, true);
    EXPECT_EQ(fila(a, 2, 1, 9), ".#######.");
    EXPECT_TRUE(blanco(a, 5, 5));
}

TEST(Cdibdc, BlitClippingAndBitmapAlignment)
{
    Cdibdc fuente;
    lienzo_blanco(fuente, 20, 1);
    // Each source column gets red = 10 x its column, so a copied pixel tells which source column
    // it came from.
    for (int x = 0; x < 20; ++x)
        fuente.hdc->SetPixel(x, 0, RGB(x * 10, 0, 0));
    Cdibdc dc;
    lienzo_blanco(dc, 30, 1);
    // Destination x -5 clips five columns: destination 0 takes source 5 (red 50), destination 14
    // takes source 19 (red 190), and column 15 stays white.
    dc.vuelca(-5, 0, 20, 1, fuente.hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(pixel(dc, 0, 0), RGB(50, 0, 0)); // 15 columns from source x 5 at x 0
    EXPECT_EQ(pixel(dc, 14, 0), RGB(190, 0, 0));
    EXPECT_TRUE(blanco(dc, 15, 0));
    lienzo_blanco(dc, 30, 1);
    dc.vuelca(-25, 0, 20, 1, fuente.hdc, 0, 0, SRCCOPY); // nothing left
    EXPECT_EQ(caja_tinta(imagen_de(dc)).width(), 0);

    HBITMAP m = crea_mapa(QImage(6, 4, QImage::Format_RGB32));
    imagen_mapa(m)->fill(Qt::black);
    Cdibdc c;
    lienzo_blanco(c, 40, 20);
    // Left is 20 - 6/2 = 17 and top is 10 - 4/2 = 8, so the ink box is (17, 8, 6, 4).
    c.copia_mapa(m, 20, 10, -2, -2, 0, 0, 0, 0, SRCCOPY); // centred on the point
    QRect r = caja_tinta(imagen_de(c));
    EXPECT_EQ(r, QRect(17, 8, 6, 4));
    lienzo_blanco(c, 40, 20);
    // Here the box ends at the point: left 20 - 6 = 14, top 10 - 4 = 6.
    c.copia_mapa(m, 20, 10, -3, -3, 0, 0, 0, 0, SRCCOPY); // right and bottom edges at the point
    EXPECT_EQ(caja_tinta(imagen_de(c)), QRect(14, 6, 6, 4));
    lienzo_blanco(c, 40, 20);
    // An explicit size of 12x8 from the full 6x4 source doubles the bitmap on both axes.
    c.copia_mapa(m, 0, 0, 12, 8, 0, 0, 6, 4, SRCCOPY); // stretched
    EXPECT_EQ(caja_tinta(imagen_de(c)), QRect(0, 0, 12, 8));
    borra_mapa(m);
}

TEST(Cdibdc, PrinterExtentsComeFromThePage)
{
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("p.pdf")));
    // At 300 dpi an A4 page of 210 by 297 mm times 300 / 25.4 is about 2480 by 3508 pixels. A 10
    // mm margin is about 118 pixels and 12 mm about 142.
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(10, 12, 10, 12), QPageLayout::Millimeter));
    Cdibdc dc;
    ASSERT_EQ(dc.documento(&pdf, true), 0);
    EXPECT_EQ(dc.tipo, DC_IMPRESORA);
    EXPECT_NEAR(dc.ppmm_x, 300 / 25.4, 1e-9);
    EXPECT_NEAR(dc.pagina.der, 2480, 1);
    EXPECT_NEAR(dc.pagina.inf, 3508, 1);
    EXPECT_NEAR(dc.imprimible.izq, 118, 1); // 10 mm
    EXPECT_NEAR(dc.imprimible.sup, 142, 1);
    // The printable width equals what the handle reports as HORZRES.
    EXPECT_EQ(dc.imprimible.der - dc.imprimible.izq, dc.hdc->GetDeviceCaps(HORZRES));
    // An unknown printer name fails with -1, and the error text says the printer is incorrect.
    EXPECT_EQ(dc.impresora("no existe esta impresora", true, nullptr), -1);
    EXPECT_NE(std::string(ultimo_error).find("Impresora incorrecta"), std::string::npos);
}

TEST(Cdibdc, FramesAndBands)
{
    // Zero or negative widths give 0; 1 gives 1 and 7 gives 2.
    EXPECT_EQ(grosor_marco(-3), 0);
    EXPECT_EQ(grosor_marco(0), 0);
    EXPECT_EQ(grosor_marco(1), 1);
    EXPECT_EQ(grosor_marco(7), 2);
    Cdibdc dc;
    lienzo_blanco(dc, 20, 20);
    // Pixel (1, 1), just inside the outer lines, reads as the button face.
    dc.marco(0, 0, 10, 10, 2); // raised: highlight top-left, shadow bottom-right
    EXPECT_EQ(pixel(dc, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(dc, 9, 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(dc, 1, 1), GetSysColor(COLOR_BTNFACE));
    lienzo_blanco(dc, 20, 20);
    // Nothing inside the single shadow line is painted, so (1, 1) stays white.
    dc.marco(0, 0, 10, 10, -3); // negative: single lines
    EXPECT_EQ(pixel(dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_TRUE(blanco(dc, 1, 1));
    lienzo_blanco(dc, 20, 20);
    Crec fuera(0, 0, 20, 20), dentro(5, 5, 15, 15);
    // The ring between the two rectangles is painted black. The inner rectangle is exclusive at
    // right and bottom, so (14, 14) stays white and (15, 15) is inked.
    dc.bandas(false, &fuera, &dentro);
    EXPECT_EQ(pixel(dc, 0, 0), 0u);
    EXPECT_EQ(pixel(dc, 4, 10), 0u);
    EXPECT_TRUE(blanco(dc, 5, 5));
    EXPECT_TRUE(blanco(dc, 14, 14));
    EXPECT_EQ(pixel(dc, 15, 15), 0u);
}

TEST(Cdibdc, VeryLongPolygonIsFilledAsOne)
{
    // 20000 points around a circle: filled whole, not as closed runs of 15000.
    std::vector<Cpun> p;
    for (int i = 0; i < 20000; ++i) {
        // The angle steps a full turn in 20000 equal parts; entero_redondo puts each point on the
        // integer grid.
        double a = i * 2 * 3.14159265358979 / 20000;
        p.push_back({entero_redondo(50 + 40 * std::cos(a)), entero_redondo(50 + 40 * std::sin(a))});
    }
    Cdibdc dc;
    lienzo_blanco(dc, 100, 100);
    // NULL_PEN leaves only the black brush, so any ink inside comes from the fill.
    dc.pen.alta_stock(NULL_PEN);
    dc.bru.alta(0);
    ASSERT_EQ(dibuja_poligono(p.data(), static_cast<int>(p.size()), dc, false), 0);
    // All four probes lie within 40 of the centre (50, 50), for example (80, 55) at about 30.4.
    // (5, 5) lies outside the circle.
    for (Cpun q : {Cpun{50, 50}, Cpun{20, 50}, Cpun{80, 55}, Cpun{50, 85}})
        EXPECT_FALSE(blanco(dc, q.x, q.y)) << q.x << "," << q.y;
    EXPECT_TRUE(blanco(dc, 5, 5));
}
