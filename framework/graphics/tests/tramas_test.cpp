#include "framework/graphics/tramas.h"

#include <gtest/gtest.h>

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/dibobj.h"
#include "prueba.h"

TEST(Ctramas, CellsOfTheStripBecomePatternBrushes)
{
    Ctramas& t = tramas();
    ASSERT_EQ(t.numero(), 16); // the shipped strip: 16 cells in one row
    EXPECT_EQ(t.columnas(), 16);
    Cdibdc dc;
    lienzo_blanco(dc, 16, 16);
    ASSERT_EQ(t.brocha(9, dc), 0);
    EXPECT_EQ(dc.bru.tipo, 5);
    const HBITMAP elegido = dc.bru.patron;
    EXPECT_EQ(t.mapa(9), elegido); // made once, kept
    // Outside the strip: nothing, the brush in use stays.
    EXPECT_EQ(t.brocha(16, dc), 1);
    EXPECT_EQ(t.brocha(-1, dc), 1);
    EXPECT_EQ(dc.bru.patron, elegido);
}

TEST(Cestilo, APatternFillPaintsTheFillColourOnTheBackground)
{
    Cestilo e;
    e.pentip = PS_NULL;
    e.brutip = 9; // wide horizontal: every eighth row
    e.bruope = R2_COPYPEN;
    e.brurgb1 = RGB(255, 0, 0);
    e.brurgb2 = RGB(0, 0, 255);
    Cdibdc dc;
    lienzo_blanco(dc, 16, 16);
    e.aplica(dc);
    dc.rectangulo(-1, -1, 17, 17, false);
    // Black bits of the cell take the fill colour, the rest the pattern background.
    const QImage& tira = tramas().tira();
    int negros = 0, blancos = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool negro = qGray(tira.pixel(9 * 16 + x, y)) < 128;
            (negro ? negros : blancos)++;
            EXPECT_EQ(pixel(dc, x, y), negro ? RGB(255, 0, 0) : RGB(0, 0, 255)) << x << "," << y;
        }
    EXPECT_GT(negros, 0);
    EXPECT_GT(blancos, 0);
}
