/*
 * Checks the drawing object wrappers for pens, brushes, fonts, palettes and styles, mostly through
 * their short option texts. Pen and brush texts are parsed and checked for whether they give a
 * stock object (tipo 2) or a created one with style, width, hatch and colour. Fonts are changed by
 * modifier letters on a canvas made by lienzo_blanco, and each change is checked both in the
 * font's own LOGFONT and in what the device context selected. Text forms of fonts and styles are
 * written and read back to show that they round-trip.
 */
#include "framework/graphics/dibobj.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

// Sets only the height, the normal weight 400 and the face name; the name must fit in lfFaceName.
LOGFONT cara(const char* nombre, int alto)
{
    LOGFONT lf;
    lf.lfHeight = alto;
    lf.lfWeight = 400;
    std::strcpy(lf.lfFaceName, nombre);
    return lf;
}

} // namespace

TEST(Cdibpen, OptionTexts)
{
    struct Caso {
        const char* texto;
        int tipo; // 2 stock, 3 created
        int stock;
        int estilo;
        int ancho;
        COLORREF color;
    };
    // An empty text gives the null stock pen and a bare "r" the black one; the digit after "r"
    // picks the style (0 null, 1 dot, 2 dash-dot-dot, 3 dash-dot, 4 dash), then come width and
    // colour, where one number gives a grey and three give red, green and blue.
    constexpr Caso CASOS[] = {
        {"", 2, NULL_PEN, PS_NULL, 0, 0},
        {"r", 2, BLACK_PEN, PS_SOLID, 0, 0},
        {"r0", 2, NULL_PEN, PS_NULL, 0, 0},
        {"r1", 3, 0, PS_DOT, 0, 0},
        {"r1:2:128", 3, 0, PS_DOT, 2, RGB(128, 128, 128)},
        {"r:3:255:0:0", 3, 0, PS_SOLID, 3, RGB(255, 0, 0)},
        {"h1 r4:1:0:0:255", 3, 0, PS_DASH, 1, RGB(0, 0, 255)},
        {"r2", 3, 0, PS_DASHDOTDOT, 0, 0},
        {"r3", 3, 0, PS_DASHDOT, 0, 0},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.texto);
        Cdibpen p;
        ASSERT_EQ(p.alta_texto(c.texto), 0);
        EXPECT_EQ(p.tipo, c.tipo);
        if (c.tipo == 2) {
            EXPECT_EQ(p.stock, c.stock);
            // Stock pens are compared through the low four bits of lopnStyle, the part that holds
            // the style.
            EXPECT_EQ(static_cast<int>(p.lp.lopnStyle & 0xF), c.estilo);
        } else {
            EXPECT_EQ(p.estilo, c.estilo);
            EXPECT_EQ(p.ancho, c.ancho);
            EXPECT_EQ(p.color, c.color);
        }
    }
}

TEST(Cdibbru, OptionTexts)
{
    struct Caso {
        const char* texto;
        int tipo;  // 2 stock, 3 solid, 4 hatch
        int valor; // stock index or hatch
        COLORREF color;
    };
    // Bare digits give stock brushes (b0 null, b1 light grey, b3 dark grey); adding a colour makes
    // a solid brush after b0 and a hatched one after b1 or b7, and a colour with no digit is
    // solid.
    constexpr Caso CASOS[] = {
        {"", 2, NULL_BRUSH, 0},
        {"b", 2, WHITE_BRUSH, 0},
        {"b0", 2, NULL_BRUSH, 0},
        {"b0:255", 3, 0, RGB(255, 255, 255)},
        {"b3", 2, DKGRAY_BRUSH, 0},
        {"b1", 2, LTGRAY_BRUSH, 0},
        {"b7:0:0:255", 4, HS_DIAGCROSS, RGB(0, 0, 255)},
        {"b1:10:20:30", 4, HS_HORIZONTAL, RGB(10, 20, 30)},
        {"b:0:128", 3, 0, RGB(0, 128, 128)},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.texto);
        Cdibbru b;
        ASSERT_EQ(b.alta_texto(c.texto), 0);
        EXPECT_EQ(b.tipo, c.tipo);
        if (c.tipo == 2) {
            EXPECT_EQ(b.stock, c.valor);
        }
        if (c.tipo == 4) {
            EXPECT_EQ(b.trama, c.valor);
        }
        if (c.tipo != 2) {
            EXPECT_EQ(b.color, c.color);
        }
    }
}

TEST(Cdibfon, ModifierLetters)
{
    Cdibdc dc;
    // 96 per inch, with ppmm_y set to about 96 / 25.4 so that point sizes turn into pixel heights
    // at that density.
    lienzo_blanco(dc, 10, 10, 96);
    dc.ppmm_y = 3.78;
    dc.fon.lf = cara("Arial", -13);
    dc.fon.alta();
    // "n" is bold, "n0" ends it and "c" adds italic; "i90" sets both escapement and orientation in
    // tenths of a degree.
    dc.fon.modifica("n");
    EXPECT_EQ(dc.fon.lf.lfWeight, 700);
    EXPECT_EQ(dc.hdc->font().lfWeight, 700);
    dc.fon.modifica("n0c");
    EXPECT_EQ(dc.fon.lf.lfWeight, 400);
    EXPECT_EQ(dc.fon.lf.lfItalic, 1);
    dc.fon.modifica("i90");
    EXPECT_EQ(dc.fon.lf.lfEscapement, 900);
    EXPECT_EQ(dc.fon.lf.lfOrientation, 900);
    dc.fon.modifica("p2");
    EXPECT_EQ(dc.fon.lf.lfHeight, -3);
    dc.fon.modifica("p+2");
    EXPECT_EQ(dc.fon.lf.lfHeight, -6);
    dc.fon.modifica("f");
    EXPECT_EQ(dc.fon.lf.lfPitchAndFamily, 0x31);
    EXPECT_EQ(dc.fon.lf.lfFaceName[0], 0);
    // An unbound empty font does nothing.
    Cdibfon suelta;
    EXPECT_EQ(suelta.modifica("n"), 0);
    EXPECT_EQ(suelta.tipo, 0);
}

TEST(Cdibfon, ScaledCopyAndHeightFitting)
{
    Cdibdc dc;
    lienzo_blanco(dc, 10, 10, 300);
    Cdibfon fuente;
    fuente.lf = cara("Times New Roman", -13);
    fuente.tamano = 100;
    fuente.color = RGB(1, 2, 3);
    // The copy takes the face and the colour and applies "n" on top; the context gets a height
    // scaled from tamano while lf keeps the source height.
    ASSERT_EQ(dc.fon.copia(fuente, "n", nullptr, 0), 0);
    EXPECT_EQ(dc.fon.lf.lfWeight, 700);
    EXPECT_EQ(dc.fon.color, RGB(1, 2, 3));
    // 10 points at 300 per inch: 42 pixels of character height.
    EXPECT_EQ(dc.hdc->font().lfHeight, -42);
    EXPECT_EQ(dc.fon.lf.lfHeight, -13); // the description keeps its own height
    ASSERT_EQ(dc.fon.copia(fuente, "p12", nullptr, 2), 0);
    EXPECT_EQ(dc.fon.tamano, 120);
    EXPECT_EQ(dc.hdc->font().lfHeight, -25);
    Cdibfon libre;
    // Copying into a font not bound to a context fails with -1.
    EXPECT_EQ(libre.copia(fuente, nullptr, nullptr, 0), -1);

    // The font is fitted so that ascent minus internal leading comes within one pixel of 10;
    // asking for the same height again leaves lf as it was.
    dc.fon.alta_altura(cara("Arial", 0), 10);
    EXPECT_NEAR(dc.fon.ascenso - dc.fon.interno, 10, 1);
    EXPECT_EQ(dc.fon.alto_texto, 10);
    LOGFONT antes = dc.fon.lf;
    dc.fon.alta_altura(cara("Arial", 0), 10); // the same: not created again
    EXPECT_TRUE(antes == dc.fon.lf);
    // An angle of pi / 2 radians gives -900: the angle is turned into tenths of a degree with the
    // sign reversed.
    dc.fon.inclina(10, 3.14159265358979 / 2);
    EXPECT_EQ(dc.fon.lf.lfEscapement, -900);
}

TEST(Cdibfon, TextForms)
{
    LOGFONT lf = cara("Arial", -13);
    lf.lfWeight = 700;
    // The description is the face and the size in whole points, with tenths dropped (95 gives 9),
    // followed by style letters.
    EXPECT_STREQ(describe_fuente(lf, 100), "Arial 10N");
    LOGFONT t = cara("Times New Roman", -12);
    t.lfItalic = 1;
    EXPECT_STREQ(describe_fuente(t, 95), "Times New Roman 9C");
    t.lfUnderline = 1;
    t.lfStrikeOut = 1;
    EXPECT_STREQ(describe_fuente(t, 80), "Times New Roman 8CST");

    LOGFONT r = cara("Courier New", -17);
    r.lfEscapement = 450;
    r.lfCharSet = 1;
    r.lfPitchAndFamily = 0x31;
    std::string texto = fuente_a_texto(r, RGB(10, 20, 30), 125, 3.25);
    // Thirteen LOGFONT numbers in decimal (pitch and family 0x31 is 49), then the face, the colour
    // as r:g:b, the size and the height.
    EXPECT_EQ(texto, "-17,0,450,0,400,0,0,0,1,0,0,0,49,Courier New,10:20:30,125,3.25");
    LOGFONT leido;
    COLORREF c = 0;
    int32_t tam = 0;
    double alto = 0;
    texto_a_fuente(texto.c_str(), leido, c, tam, alto);
    EXPECT_TRUE(leido == r);
    EXPECT_EQ(c, RGB(10, 20, 30));
    EXPECT_EQ(tam, 125);
    EXPECT_DOUBLE_EQ(alto, 3.25);
    // A short text still fills every field, with 0 for those it lacks.
    texto_a_fuente("-9,0,0", leido, c, tam, alto); // missing fields read 0
    EXPECT_EQ(leido.lfHeight, -9);
    EXPECT_EQ(leido.lfFaceName[0], 0);
    EXPECT_EQ(tam, 0);
    // With no colour in the text, the default passed in, here 7, is returned.
    EXPECT_EQ(color_de_fuente(texto.c_str(), 7), RGB(10, 20, 30));
    EXPECT_EQ(color_de_fuente("", 7), 7u);

    Cdibfon f;
    f.lee_texto(texto.c_str());
    EXPECT_STREQ(f.graba_texto(), texto.c_str());

    // A code starts with "\f", its parts are split by '|' and ';' ends it; on success the pointer
    // moves past ';' and 1 is returned.
    const char* codigo = "\\fVerdana|b|i0|p;resto";
    LOGFONT k = cara("Arial", -10);
    k.lfWidth = 5;
    ASSERT_EQ(lee_codigo_fuente(k, codigo), 1);
    EXPECT_STREQ(k.lfFaceName, "Verdana");
    EXPECT_EQ(k.lfWeight, 700);
    EXPECT_EQ(k.lfItalic, 0);
    EXPECT_EQ(k.lfWidth, 0);
    EXPECT_STREQ(codigo, "resto");
    const char* sin_fin = "\\fArial";
    // Without the closing ';' nothing is read, 0 is returned and the pointer is left in place.
    EXPECT_EQ(lee_codigo_fuente(k, sin_fin), 0);
    EXPECT_STREQ(sin_fin, "\\fArial");
}

TEST(Cdibpal, CopyingTheSamePaletteTwiceMakesOneCopy)
{
    Cpaleta p{{RGB(1, 2, 3), RGB(4, 5, 6)}};
    Cdibpal pal;
    // copias_hechas is a count shared by all palettes, so only the difference from before is
    // checked.
    int antes = Cdibpal::copias_hechas();
    ASSERT_EQ(pal.copia(&p, false), 0);
    ASSERT_EQ(pal.copia(&p, false), 0);
    EXPECT_EQ(Cdibpal::copias_hechas(), antes + 1);
    EXPECT_EQ(pal.paleta->colores.size(), 2u);
    // A null palette is refused with -1.
    EXPECT_EQ(pal.copia(nullptr, false), -1);
}

TEST(Cestilo, TextRoundTripAndSelection)
{
    Cestilo e;
    // The defaults checked here survive the round trip below without being set.
    EXPECT_EQ(e.bruope, R2_MASKPEN);
    EXPECT_EQ(e.brurgb2, RGB(255, 255, 255));
    e.pentip = PS_DASH;
    e.pengru = 250;
    e.penrgb = RGB(9, 8, 7);
    e.brutip = 4;
    e.no_alterno = 1;
    e.brurgb1 = RGB(1, 1, 1);
    e.fonalt = 3000;
    std::string t = e.a_texto();
    // The text form ends with the '|' separator.
    EXPECT_EQ(t.back(), '|');
    Cestilo r;
    r.de_texto(t.c_str());
    EXPECT_EQ(r.pentip, PS_DASH);
    EXPECT_EQ(r.pengru, 250);
    EXPECT_EQ(r.penrgb, RGB(9, 8, 7));
    EXPECT_EQ(r.brutip, 4);
    EXPECT_EQ(r.bruope, R2_MASKPEN);
    EXPECT_EQ(r.no_alterno, 1);
    EXPECT_EQ(r.brurgb1, RGB(1, 1, 1));
    EXPECT_EQ(r.fonalt, 3000);
    EXPECT_TRUE(r.fuente == e.fuente);

    Cdibdc dc;
    lienzo_blanco(dc, 10, 10);
    r.selecciona(dc);
    EXPECT_EQ(dc.bru.tipo, 4); // hatch type 4 - 2: forward diagonal
    EXPECT_EQ(dc.bru.trama, HS_FDIAGONAL);
    EXPECT_EQ(dc.pen.ancho, 2); // a nonzero width is 2 pixels outside isotropic mapping
    // Selecting the style also makes the background transparent.
    EXPECT_EQ(dc.hdc->GetBkMode(), TRANSPARENT);
    r.brutip = 9;
    r.selecciona(dc);
    // brutip 9 gives brush tipo 5, and the background colour turns white, the same as brurgb2
    // here.
    EXPECT_EQ(dc.bru.tipo, 5);
    EXPECT_EQ(dc.hdc->GetBkColor(), RGB(255, 255, 255));
}
