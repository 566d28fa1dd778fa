/*
 * Tests the HDC drawing calls on a bitmap against the way Windows draws. The cases cover lines
 * without their end point, shapes without their right and bottom edges, 8-pixel hatches, raster
 * operations, font heights, text alignment and justification, isotropic mapping, saved states and
 * clipping, DrawText layout and the replay of a recording. In the strings compared with fila and
 * columna, each character is one pixel: '#' for ink and '.' for white.
 */
#include "framework/graphics/hdc.h"

#include <cstring>

#include <gtest/gtest.h>

#include "framework/graphics/intern/pintor.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

LOGFONT arial(int alto)
{
    LOGFONT lf;
    lf.lfHeight = alto;
    lf.lfWeight = 400;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

Cbrocha_dc solida(COLORREF c)
{
    return Cbrocha_dc{{BS_SOLID, c, 0}, {}};
}

} // namespace

TEST(Chdc, LinesLeaveOutTheirEndPoint)
{
    Cdibdc dc;
    lienzo_blanco(dc, 20, 12);
    HDC h = dc.hdc;
    h->MoveToEx(1, 1);
    h->LineTo(8, 1);
    h->MoveToEx(12, 2);
    h->LineTo(12, 9);
    // The line from x 1 to 8 inks 1..7, and the one from y 2 to 9 inks 2..8. The pen still ends at
    // the last point, (12, 9).
    EXPECT_EQ(fila(dc, 1, 0, 9), ".#######..");
    EXPECT_EQ(columna(dc, 12, 1, 10), ".#######..");
    EXPECT_EQ(h->posicion().x, 12);
    EXPECT_EQ(h->posicion().y, 9);
}

TEST(Chdc, ShapesLeaveOutRightAndBottomEdges)
{
    Cdibdc dc;
    lienzo_blanco(dc, 20, 20);
    HDC h = dc.hdc;
    h->SelectBrush(solida(RGB(255, 0, 0)));
    h->Rectangle(2, 2, 8, 6); // outline 2..7, 2..5
    EXPECT_EQ(fila(dc, 2, 0, 9), "..######..");
    EXPECT_EQ(columna(dc, 2, 0, 7), "..####..");
    EXPECT_EQ(pixel(dc, 4, 4), RGB(255, 0, 0));
    // Without a pen the fill is one pixel smaller, as Windows draws it.
    LOGPEN nula;
    nula.lopnStyle = PS_NULL;
    h->SelectPen(nula);
    h->Rectangle(10, 10, 15, 14);
    // Rectangle(10, 10, 15, 14) with no pen inks x 10..13 and y 10..12.
    EXPECT_EQ(fila(dc, 10, 9, 15), ".####..");
    EXPECT_EQ(columna(dc, 10, 9, 14), ".###..");
    // FillRect covers [l, r) x [t, b).
    h->FillRect(Crec(0, 16, 4, 18), solida(0));
    EXPECT_EQ(fila(dc, 16, 0, 5), "####..");
}

TEST(Chdc, HatchesAreEightPixelPatternsInTheBrushColour)
{
    Cdibdc dc;
    lienzo_blanco(dc, 16, 16);
    HDC h = dc.hdc;
    LOGPEN nula;
    nula.lopnStyle = PS_NULL;
    h->SelectPen(nula);
    h->SelectBrush(Cbrocha_dc{{BS_HATCHED, RGB(0, 0, 255), HS_HORIZONTAL}, {}});
    h->SetBkMode(TRANSPARENT);
    // The 17 on the right and bottom reaches past the 16-pixel canvas, so the brush covers every
    // pixel despite the lost edges. The horizontal hatch lines fall on rows 4 and 12, 8 apart.
    h->Rectangle(0, 0, 17, 17);
    EXPECT_EQ(columna(dc, 5, 0, 15), "....#.......#...");
    EXPECT_EQ(pixel(dc, 5, 4), RGB(0, 0, 255));
    // Opaque background fills between the lines.
    h->SetBkMode(OPAQUE);
    h->SetBkColor(RGB(0, 255, 0));
    h->SelectBrush(Cbrocha_dc{{BS_HATCHED, RGB(0, 0, 255), HS_VERTICAL}, {}});
    h->Rectangle(0, 0, 17, 17);
    // The vertical hatch line falls at x 4. x 0 is a gap and takes the background colour.
    EXPECT_EQ(pixel(dc, 0, 3), RGB(0, 255, 0));
    EXPECT_EQ(pixel(dc, 4, 3), RGB(0, 0, 255));
}

TEST(Chdc, RasterOperationsOnBitmaps)
{
    Cdibdc dc;
    lienzo_blanco(dc, 4, 1);
    HDC h = dc.hdc;
    h->SetPixel(0, 0, RGB(255, 0, 0));
    h->SetPixel(1, 0, RGB(0, 0, 255));
    QImage fuente(4, 1, QImage::Format_RGB32);
    fuente.setPixel(0, 0, qRgb(255, 255, 255));
    fuente.setPixel(1, 0, qRgb(0, 0, 0));
    fuente.setPixel(2, 0, qRgb(0, 0, 0));
    fuente.setPixel(3, 0, qRgb(255, 255, 255));
    h->DrawImage(0, 0, 4, 1, fuente, 0, 0, 4, 1, SRCAND);
    EXPECT_EQ(pixel(dc, 0, 0), RGB(255, 0, 0)); // white keeps the destination
    EXPECT_EQ(pixel(dc, 1, 0), 0u);             // black clears it
    // SRCPAINT ORs the source in: red with white becomes white, and black with black stays black.
    h->DrawImage(0, 0, 4, 1, fuente, 0, 0, 4, 1, SRCPAINT);
    EXPECT_EQ(pixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(pixel(dc, 1, 0), 0u);
    // DSTINVERT on the first two pixels turns white to black and black to white.
    h->PatBlt(0, 0, 2, 1, DSTINVERT);
    EXPECT_EQ(pixel(dc, 0, 0), 0u);
    EXPECT_EQ(pixel(dc, 1, 0), RGB(255, 255, 255));
    // The embossed look: brush where the source is white, destination where black.
    lienzo_blanco(dc, 4, 1);
    h = dc.hdc;
    h->SelectBrush(solida(RGB(128, 128, 128)));
    h->DrawImage(0, 0, 4, 1, fuente, 0, 0, 4, 1, ROP_DSPDXAX);
    EXPECT_EQ(pixel(dc, 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(pixel(dc, 1, 0), RGB(255, 255, 255));
    // Pen raster operations: R2_NOT inverts what lies under the line.
    h->SetROP2(R2_NOT);
    h->MoveToEx(0, 0);
    h->LineTo(4, 0);
    // R2_NOT inverts each channel, so 128 becomes 127 and white becomes black. The line to x 4
    // covers pixels 0..3.
    EXPECT_EQ(pixel(dc, 0, 0), RGB(127, 127, 127));
    EXPECT_EQ(pixel(dc, 1, 0), 0u);
}

TEST(Chdc, FontMetricsFollowWindowsHeights)
{
    Cdibdc dc;
    lienzo_blanco(dc, 10, 10);
    HDC h = dc.hdc;
    struct Caso {
        int alto;
        int tm_alto;
        int interno;
    };
    // Negative heights give the character height, positive the cell height.
    constexpr Caso CASOS[] = {{-13, 15, 2}, {15, 15, 2}, {-26, 30, 4}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.alto);
        h->SelectFont(arial(c.alto));
        TEXTMETRIC tm;
        h->GetTextMetrics(tm);
        // A character height of 13 adds 2 of internal leading for a 15-pixel cell, and a cell
        // height of 15 gives the same font. -26 doubles both.
        EXPECT_EQ(tm.tmHeight, c.tm_alto);
        EXPECT_EQ(tm.tmInternalLeading, c.interno);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    }
}

TEST(Chdc, TextAlignmentAndJustification)
{
    Cdibdc dc;
    lienzo_blanco(dc, 200, 40);
    HDC h = dc.hdc;
    h->SelectFont(arial(-13));
    h->SetBkMode(TRANSPARENT);
    TEXTMETRIC tm;
    h->GetTextMetrics(tm);
    // Baseline alignment puts the ascent above y.
    h->SetTextAlign(TA_BASELINE | TA_RIGHT);
    // Right-aligned at x 100 on baseline 30, the ink ends on row 29 and within 3 pixels to the
    // left of x 100.
    h->TextOut(100, 30, "HH", -1);
    QRect tinta = caja_tinta(imagen_de(dc));
    EXPECT_EQ(tinta.bottom(), 29);
    EXPECT_GE(tinta.top(), 30 - tm.tmAscent);
    EXPECT_LE(tinta.right(), 99);
    EXPECT_GE(tinta.right(), 97);
    // Justification widens a text by the extra pixels over its break characters.
    int natural = h->GetTextExtentPoint32("a b c", -1).x;
    h->SetTextJustification(7, 2);
    // The 7 extra pixels are spread over the 2 spaces, so the extent grows by exactly 7.
    EXPECT_EQ(h->GetTextExtentPoint32("a b c", -1).x, natural + 7);
    lienzo_blanco(dc, 200, 40);
    h = dc.hdc;
    h->SelectFont(arial(-13));
    h->SetTextJustification(7, 2);
    h->TextOut(10, 5, "l l l", -1);
    h->SetTextJustification(0, 0);
    // Row 12 from x 10 to 60 crosses the three l strokes. a, b and c are where each stroke starts,
    // found by skipping to the next blank and then to the next ink.
    std::string f = fila(dc, 12, 10, 60);
    // Three strokes; the gaps grow by 4 then 3 pixels (the remainder goes first).
    size_t a = f.find('#'), b = f.find('#', f.find('.', a)), c = f.find('#', f.find('.', b));
    // The same text without justification gives the natural gaps to compare with.
    Cdibdc ref;
    lienzo_blanco(ref, 200, 40);
    ref.hdc->SelectFont(arial(-13));
    ref.hdc->TextOut(10, 5, "l l l", -1);
    std::string g = fila(ref, 12, 10, 60);
    size_t ra = g.find('#'), rb = g.find('#', g.find('.', ra)), rc = g.find('#', g.find('.', rb));
    EXPECT_EQ(a, ra);
    EXPECT_EQ(b - a, rb - ra + 4);
    EXPECT_EQ(c - b, rc - rb + 3);
}

TEST(Chdc, IsotropicMappingKeepsTheAspect)
{
    Cdibdc dc;
    lienzo_blanco(dc, 200, 100);
    HDC h = dc.hdc;
    h->SetMapMode(MM_ISOTROPIC);
    h->SetWindowExtEx(1000, 1000);
    h->SetViewportExtEx(200, -100); // y up; the smaller scale wins
    h->SetViewportOrgEx(0, 100);
    Cpun p = h->dispositivo(1000, 1000);
    // A window 1000 wide on 200 pixels gives 0.2 a unit, and 1000 high on 100 gives 0.1. The
    // smaller scale, 0.1, serves both axes, so (1000, 1000) maps to (100, 100 − 100).
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 0);
    QPointF l = h->DPtoLP(QPointF(50, 50));
    // Back from device (50, 50): x is 50 / 0.1 = 500, and y is (50 − 100) / −0.1 = 500.
    EXPECT_DOUBLE_EQ(l.x(), 500);
    EXPECT_DOUBLE_EQ(l.y(), 500);
    // Font heights are logical units too.
    h->SelectFont(arial(-130));
    TEXTMETRIC tm;
    h->GetTextMetrics(tm);
    // At 10 logical units per device pixel, -130 is the -13 font of about 15 pixels, so near 150
    // logical units.
    EXPECT_NEAR(tm.tmHeight, 150, 10);
}

TEST(Chdc, SaveRestoreAndClipping)
{
    Cdibdc dc;
    lienzo_blanco(dc, 20, 20);
    HDC h = dc.hdc;
    int nivel = h->SaveDC();
    h->IntersectClipRect(5, 5, 10, 10);
    h->SetTextColor(RGB(1, 2, 3));
    h->FillRect(Crec(0, 0, 20, 20), solida(0));
    // The clip from 5 to 10 keeps the fill to pixels 5..9.
    EXPECT_TRUE(blanco(dc, 4, 4));
    EXPECT_FALSE(blanco(dc, 5, 5));
    EXPECT_FALSE(blanco(dc, 9, 9));
    EXPECT_TRUE(blanco(dc, 10, 10));
    Crec caja = h->GetClipBox();
    EXPECT_EQ(caja.izq, 5);
    EXPECT_EQ(caja.der, 10);
    EXPECT_TRUE(h->RestoreDC(nivel));
    // RestoreDC brings back the text colour 0 and lifts the clip, so the fill at (15, 15) lands.
    EXPECT_EQ(h->GetTextColor(), 0u);
    h->FillRect(Crec(15, 15, 16, 16), solida(0));
    EXPECT_FALSE(blanco(dc, 15, 15));
    EXPECT_FALSE(h->RestoreDC(1)); // nothing saved any more
}

TEST(Chdc, DrawTextLaysOutLines)
{
    Cdibdc dc;
    lienzo_blanco(dc, 200, 100);
    HDC h = dc.hdc;
    h->SelectFont(arial(-13));
    TEXTMETRIC tm;
    h->GetTextMetrics(tm);
    Crec r(0, 0, 60, 0);
    int alto = h->DrawText("uno dos tres cuatro", -1, r, DT_WORDBREAK | DT_CALCRECT);
    // The height is a whole number of lines, at least 2 in 60 pixels, and it is also written to
    // r.inf.
    EXPECT_EQ(alto % tm.tmHeight, 0);
    EXPECT_GE(alto / tm.tmHeight, 2);
    EXPECT_EQ(r.inf, alto);
    Crec s(0, 0, 0, 0);
    h->DrawText("&Abre", -1, s, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(s.der, h->GetTextExtentPoint32("Abre", -1).x); // the prefix mark goes
    Crec caja(0, 0, 100, 40);
    h->DrawText("X", -1, caja, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    QRect t = caja_tinta(imagen_de(dc));
    EXPECT_NEAR(t.center().x(), 50, 2);
    EXPECT_NEAR(t.center().y(), 20, 3);
}

TEST(Chdc, ReplayedRecordingMatchesDirectDrawing)
{
    auto dibuja = [](HDC h) {
        h->SelectBrush(Cbrocha_dc{{BS_HATCHED, RGB(200, 0, 0), HS_CROSS}, {}});
        h->Ellipse(5, 5, 60, 40);
        h->SelectFont(arial(-13));
        h->SetBkMode(TRANSPARENT);
        h->TextOut(10, 45, "Página 1", -1);
    };
    Cdibdc directo;
    lienzo_blanco(directo, 100, 70);
    dibuja(directo.hdc);
    // The recording takes the metrics of the direct bitmap, so replaying it into a frame of the
    // same size must give the same pixels.
    auto grabacion = Chdc::grabacion(directo.hdc->metricas());
    dibuja(grabacion.get());
    Cdibdc repetido;
    lienzo_blanco(repetido, 100, 70);
    QRectF marco(0, 0, 100, 70);
    ASSERT_EQ(repetido.hdc->reproduce(grabacion->grabador()->datos(), marco, Crec(0, 0, 100, 70)),
              0);
    EXPECT_EQ(imagen_de(directo), imagen_de(repetido));
}
