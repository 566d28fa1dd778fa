/*
 * Checks the icon layer. mapa_de_icono turns a text reference into a bitmap handle and reports the
 * cell's origin and size, libera_mapa_de_icono frees what the reference marks as the caller's, and
 * mide_icono measures without drawing. Cdibdc draws these references with magenta transparency,
 * greying, marks, alignment and file-type icons. The resource helpers load pointers and pictures
 * by name. The theme test changes global Qt theme settings and puts them back before it asserts
 * anything.
 */
#include "framework/graphics/icono.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

// A cell reference is two prefix bytes, two-digit column and row, two-digit width and height, then
// the bitmap name. Column 3 and row 8 of 10 x 10 cells start at 30, 80.
const char* const CELDA_BAR10 = "\xA1\xA1"
                                "03081010BAR10";

} // namespace

TEST(mapa_de_icono, StripCellsAndWholeBitmaps)
{
    // The outputs start at -1, so each check proves mapa_de_icono wrote them.
    int sx = -1, sy = -1, w = -1, h = -1;
    HBITMAP m = mapa_de_icono(CELDA_BAR10, &sx, &sy, &w, &h, nullptr);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(sx, 30);
    EXPECT_EQ(sy, 80);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
    // The returned bitmap is 60 wide, not a 10 x 10 cutout; the cell is found only through the
    // reported origin and size.
    EXPECT_EQ(imagen_mapa(m)->width(), 60);
    libera_mapa_de_icono(CELDA_BAR10, m);
    EXPECT_EQ(imagen_mapa(m), nullptr); // a strip copy is the caller's and is deleted

    w = h = 0;
    // A "|" reference names a whole bitmap, so it reports origin 0 and the bitmap's full width.
    m = mapa_de_icono("|MULTIMED", &sx, &sy, &w, &h, nullptr);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(w, 128); // the whole bitmap
    libera_mapa_de_icono("|MULTIMED", m);
    // An unknown name yields handle 0, and null output pointers are accepted.
    EXPECT_EQ(mapa_de_icono("|NO_EXISTE", nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(mapa_de_icono("\xA1\xA1"
                            "0a001616BAR1",
                            nullptr, nullptr, nullptr, nullptr, nullptr),
              0u); // digits required

    int mw = 0, mh = 0;
    // The size comes from the reference's digits, 32 x 32, not from the 128-wide bitmap.
    mide_icono("\xA1\xA1"
               "03013232MULTIMED",
               &mw, &mh, nullptr);
    EXPECT_EQ(mw, 32);
    EXPECT_EQ(mh, 32);
    // A reference of neither form measures 0 x 0 and overwrites the earlier 32.
    mide_icono("nada", &mw, &mh, nullptr);
    EXPECT_EQ(mw, 0);
}

TEST(mide_icono, BadgeMarksAreStrippedAsWhenDrawing)
{
    // A reference with "*" or "#" measured 0 x 0 while drawing it worked.
    const char* const CASOS[] = {"*", "#", "*#"};
    // Each plain reference, cell form and whole-bitmap form, is measured bare and then with every
    // mix of marks in front; the sizes must agree.
    for (const char* sin : {"\xA1\xA1"
                            "03013232MULTIMED",
                            "|MULTIMED"}) {
        int w = 0, h = 0;
        mide_icono(sin, &w, &h, nullptr);
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        for (const char* marcas : CASOS) {
            const std::string ref = std::string(marcas) + sin;
            SCOPED_TRACE(ref);
            int mw = -1, mh = -1;
            mide_icono(ref.c_str(), &mw, &mh, nullptr);
            EXPECT_EQ(mw, w);
            EXPECT_EQ(mh, h);
        }
    }
}

TEST(mapa_de_icono, HandleNumbersMustBeIssuedByTheProgram)
{
    HBITMAP propio = crea_mapa(QImage(16, 16, QImage::Format_RGB32));
    // The reference is ">>", four fields with origin 0 and size 16 x 16, then the handle from
    // crea_mapa in decimal.
    std::string ref = std::string(">>00001616") + std::to_string(propio);
    HBITMAP m = mapa_de_icono(ref.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(m, propio);
    libera_mapa_de_icono(ref.c_str(), m);
    EXPECT_NE(imagen_mapa(propio), nullptr); // ">>" keeps it

    // Two at signs delete only a bitmap handed over for one drawing.
    std::string arrobas = std::string("@@00001616") + std::to_string(propio);
    // With "@@", a release deletes the bitmap only after marca_mapa_efimero has marked it, so the
    // first release here leaves it alive.
    m = mapa_de_icono(arrobas.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    libera_mapa_de_icono(arrobas.c_str(), m);
    EXPECT_NE(imagen_mapa(propio), nullptr);
    marca_mapa_efimero(propio);
    libera_mapa_de_icono(arrobas.c_str(), m);
    EXPECT_EQ(imagen_mapa(propio), nullptr);

    // A number the program never issued, or one already deleted, is refused.
    for (const char* n : {">>000016164294967295", ">>0000161612", ">>00001616-3", ">>00001616x"})
        EXPECT_EQ(mapa_de_icono(n, nullptr, nullptr, nullptr, nullptr, nullptr), 0u) << n;
    // The handle deleted above is now refused, although the same text worked at the start of the
    // test.
    EXPECT_EQ(mapa_de_icono(ref.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
}

TEST(Cdibdc_icono, MagentaIsTransparentAndGreyingRules)
{
    // A 4 x 1 row holds magenta, light grey 200, dark grey 60 and red, one pixel for each drawing
    // rule.
    HBITMAP m = crea_mapa(QImage(4, 1, QImage::Format_RGB32));
    QImage* i = imagen_mapa(m);
    i->setPixel(0, 0, qRgb(255, 0, 255));
    i->setPixel(1, 0, qRgb(200, 200, 200));
    i->setPixel(2, 0, qRgb(60, 60, 60));
    i->setPixel(3, 0, qRgb(255, 0, 0));
    Cdibdc dc;
    lienzo_blanco(dc, 4, 1);
    // Green under x 0 lets a transparent pixel show as something other than the white canvas.
    dc.hdc->SetPixel(0, 0, RGB(0, 255, 0));
    ASSERT_EQ(dc.dibuja_transparente(m, 0, 0, 4, 1, 0, 0, 0), 0);
    EXPECT_EQ(pixel(dc, 0, 0), RGB(0, 255, 0)); // magenta shows the background
    EXPECT_EQ(pixel(dc, 3, 0), RGB(255, 0, 0));
    EXPECT_EQ(i->pixel(0, 0) & 0xFFFFFF, 0xFF00FFu); // the bitmap is unchanged

    // Disabled: greyed and lightened on a copy; light pixels vanish.
    lienzo_blanco(dc, 4, 1);
    // Blue under x 1 shows that light grey 200 is left out in the disabled look.
    dc.hdc->SetPixel(1, 0, RGB(0, 0, 255));
    dc.dibuja_transparente(m, 0, 0, 4, 1, 0, 0, 1);
    EXPECT_EQ(pixel(dc, 1, 0), RGB(0, 0, 255));
    EXPECT_EQ(pixel(dc, 2, 0), RGB(64, 64, 64));
    EXPECT_EQ(pixel(dc, 3, 0), RGB(83, 83, 83)); // grey 76 lightened by a tenth
    // Type 1 greys a copy, so the bitmap's dark pixel is still 60 (0x3C).
    EXPECT_EQ(i->pixel(2, 0) & 0xFFFFFF, 0x3C3C3Cu);
    // Type 2 greys the bitmap itself.
    dc.dibuja_transparente(m, 0, 0, 4, 1, 0, 0, 2);
    // Red greyed in place is 299 x 255 / 1000 = 76 (0x4C).
    EXPECT_EQ(i->pixel(3, 0) & 0xFFFFFF, 0x4C4C4Cu);
    borra_mapa(m);
}

TEST(Cdibdc_icono, BadgesAlignmentAndFileIcons)
{
    const std::string celda = "\xA1\xA1"
                              "00001616BAR1";
    Cdibdc solo, con;
    lienzo_blanco(solo, 40, 40);
    lienzo_blanco(con, 40, 40);
    solo.icono(celda.c_str(), 10, 10, 0, 0, 0, 0, nullptr, 0);
    con.icono(("*#" + celda).c_str(), 10, 10, 0, 0, 0, 0, nullptr, 0);
    EXPECT_NE(imagen_de(solo), imagen_de(con));
    Cdibdc insignias;
    lienzo_blanco(insignias, 40, 40);
    // This rebuilds the marked drawing by hand: the bare cell, BAR10 cell 0,0 at the same origin,
    // and BAR10 cell 3,8 at 13,13. The result must equal con pixel for pixel.
    insignias.icono(celda.c_str(), 10, 10, 0, 0, 0, 0, nullptr, 0);
    insignias.icono("\xA1\xA1"
                    "00001010BAR10",
                    10, 10, 0, 0, 0, 0, nullptr, 0);
    insignias.icono(CELDA_BAR10, 13, 13, 0, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(imagen_de(insignias), imagen_de(con));

    Cdibdc r;
    lienzo_blanco(r, 40, 40);
    // Alignment 2, 1 in a 40 x 40 box puts the 16 x 16 cell flush right (40 - 16 = 24) and centred
    // vertically ((40 - 16) / 2 = 12).
    r.icono_rect(Crec(0, 0, 40, 40), celda.c_str(), 2, 1, nullptr, 0);
    QRect t = caja_tinta(imagen_de(r));
    EXPECT_LE(t.right(), 39);
    EXPECT_GE(t.left(), 24);
    EXPECT_GE(t.top(), 12);
    EXPECT_LE(t.bottom(), 27);

    Cdibdc archivo, celda_imagen;
    lienzo_blanco(archivo, 40, 40);
    lienzo_blanco(celda_imagen, 40, 40);
    // A .PNG name is expected to draw exactly like MULTIMED cell 0,0 at 32 x 32, with the
    // extension in upper case.
    archivo.icono_archivo("plano.PNG", 0, 0);
    celda_imagen.icono("\xA1\xA1"
                       "00003232MULTIMED",
                       0, 0, 0, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(imagen_de(archivo), imagen_de(celda_imagen));
}

TEST(Recursos, PointersAndHighColourPreference)
{
    // SPLITH loads as a bitmap pointer with hot spot 15, 15; an unknown name falls back to the
    // arrow.
    QCursor c = cursor_recurso("SPLITH");
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), QPoint(15, 15));
    EXPECT_EQ(cursor_recurso("no existe").shape(), Qt::ArrowCursor);
    EXPECT_FALSE(imagen_recurso("BAR3").isNull());
    // BAR3 is 14 cells of 16 pixels wide.
    EXPECT_EQ(imagen_recurso("BAR3").width(), 14 * 16);
    EXPECT_TRUE(imagen_recurso("BAR3_A").isNull());
    // Without a "_A" picture the plain one serves.
    reinicia_iconos_alta();
    // carga_mapa must still find BAR3 after reinicia_iconos_alta, even though no BAR3_A exists.
    HBITMAP m = carga_mapa("BAR3");
    ASSERT_NE(m, 0u);
    borra_mapa(m);
}

// File-type icons come from the desktop's icon theme by the MIME type of the name; a type
// without an icon, or no type at all, gives an empty picture (and the artwork cell is drawn).
TEST(Cdibdc_icono, FileTypeIconsFromTheDesktopTheme)
{
    // The theme directory is named after the process id, so concurrent runs do not share it.
    const QDir tema = QDir::temp().filePath(QString("iconos_%1").arg(::getpid()));
    ASSERT_TRUE(tema.mkpath("prueba/32x32/mimetypes"));
    {
        QFile indice(tema.filePath("prueba/index.theme"));
        ASSERT_TRUE(indice.open(QIODevice::WriteOnly));
        // The minimal theme index has one fixed 32-pixel MIME-type directory, enough for QIcon to
        // find text-plain.png.
        indice.write("[Icon Theme]\nName=prueba\nDirectories=32x32/mimetypes\n\n"
                     "[32x32/mimetypes]\nSize=32\nContext=MimeTypes\nType=Fixed\n");
    }
    QImage verde(32, 32, QImage::Format_ARGB32);
    verde.fill(qRgb(0, 200, 0));
    ASSERT_TRUE(verde.save(tema.filePath("prueba/32x32/mimetypes/text-plain.png")));
    // The search paths and theme name are saved here and restored before any ASSERT, so an early
    // return cannot leave the test theme active.
    const QStringList rutas = QIcon::themeSearchPaths();
    const QString nombre = QIcon::themeName();
    QIcon::setThemeSearchPaths({tema.path()});
    QIcon::setThemeName("prueba");
    const QImage t = icono_tipo_archivo("notas.txt", 32);
    const QImage nada = icono_tipo_archivo("sin_tipo.zzqx", 32);
    Cdibdc dc;
    lienzo_blanco(dc, 40, 40);
    // This draws while the test theme is active; the upper-case NOTAS.TXT must still find the text
    // icon.
    dc.icono_archivo("NOTAS.TXT", 0, 0);
    QIcon::setThemeName(nombre);
    QIcon::setThemeSearchPaths(rutas);
    QDir(tema).removeRecursively();
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(t.size(), QSize(32, 32));
    // 0x00C800 is the green 200 saved into the theme.
    EXPECT_EQ(t.pixel(16, 16) & 0xFFFFFF, 0x00C800u);
    EXPECT_TRUE(nada.isNull());
    EXPECT_EQ(imagen_de(dc).pixel(16, 16) & 0xFFFFFF, 0x00C800u);
    EXPECT_TRUE(icono_asociado("/no/existe.txt", 32).isNull());
}
