/*
 * Checks Cimacx. de_imagen, lee or lee_memoria load pixels, and filtro applies a named filter from
 * a text command, either in place or into a second Cimacx. codifica writes a format chosen by file
 * name into a Clis buffer, and lee_memoria reads that buffer back, which gives round trips. A
 * failure returns non-zero and leaves its reason in ultimo_error, and a refused read leaves no
 * pixels. Sample files come from CUBREL_DATOS_PRUEBA or the working directory.
 */
#include "framework/graphics/imacx.h"

#include <QBuffer>
#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

using Gris = std::array<std::array<int, 4>, 4>;

// A 4 x 4 grid of ten grey levels that sum to 1347, so each filter's result can be worked out by
// hand.
const Gris G = {{{0, 64, 128, 255}, {10, 20, 30, 40}, {100, 100, 100, 100}, {200, 0, 200, 0}}};

// Builds an RGB32 picture with equal channels, so a_gris can read the levels back.
void de_gris(Cimacx& c, const Gris& g)
{
    QImage img(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, qRgb(g[y][x], g[y][x], g[y][x]));
    c.de_imagen(img);
}

// The picture's grey levels; -1 where a pixel is not grey.
Gris a_gris(const Cimacx& c)
{
    Gris g{};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint32_t p = c.pixel(x, y);
            int r = p >> 16 & 255, v = p >> 8 & 255, b = p & 255;
            // A pixel counts only when all three channels match; -1 makes any colour cast fail the
            // comparison.
            g[y][x] = (r == v && v == b) ? r : -1;
        }
    return g;
}

std::string ruta(const char* n)
{
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    return std::string(d ? d : ".") + "/" + n;
}

} // namespace

TEST(Cimacx, EachFilterOnAFourByFourPicture)
{
    struct Caso {
        const char* filtro;
        Gris esperado;
    };
    // refleja x flips top to bottom, and REFLEJA y flips left to right in upper case. rota 90
    // turns clockwise: row 0 is column 0 read upward (200, 100, 10, 0). negativo gives 255 minus
    // the level, brillo clamps 255 + 32 to 255, and gamma 2 gives 255 x sqrt(v / 255), so 64
    // becomes 128. contraste 100 doubles the distance from 128: 100 becomes 72, and 64 falls to 0.
    const Caso casos[] = {
        {"refleja x",
         {{{200, 0, 200, 0}, {100, 100, 100, 100}, {10, 20, 30, 40}, {0, 64, 128, 255}}}},
        {"REFLEJA y",
         {{{255, 128, 64, 0}, {40, 30, 20, 10}, {100, 100, 100, 100}, {0, 200, 0, 200}}}},
        {"rota 90",
         {{{200, 100, 10, 0}, {0, 100, 20, 64}, {200, 100, 30, 128}, {0, 100, 40, 255}}}},
        {"rota 180",
         {{{0, 200, 0, 200}, {100, 100, 100, 100}, {40, 30, 20, 10}, {255, 128, 64, 0}}}},
        {"rota 270",
         {{{255, 40, 100, 0}, {128, 30, 100, 200}, {64, 20, 100, 0}, {0, 10, 100, 200}}}},
        {"rota 0", G},
        {"negativo",
         {{{255, 191, 127, 0}, {245, 235, 225, 215}, {155, 155, 155, 155}, {55, 255, 55, 255}}}},
        {"grises", G},
        // Threshold at the mean brightness 1347 / 16 = 84.
        {"blancoynegro 2",
         {{{0, 0, 255, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}, {255, 0, 255, 0}}}},
        {"blancoynegro 2 128", {{{0, 0, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {255, 0, 255, 0}}}},
        {"brillo 32",
         {{{32, 96, 160, 255}, {42, 52, 62, 72}, {132, 132, 132, 132}, {232, 32, 232, 32}}}},
        {"contraste 100", {{{0, 0, 128, 255}, {0, 0, 0, 0}, {72, 72, 72, 72}, {255, 0, 255, 0}}}},
        {"gamma 2",
         {{{0, 128, 181, 255}, {50, 71, 87, 101}, {160, 160, 160, 160}, {226, 0, 226, 0}}}},
        {"oscuros 2", {{{0, 0, 64, 128}, {0, 0, 20, 30}, {10, 10, 20, 30}, {100, 0, 0, 0}}}},
        {"claros 2",
         {{{0, 64, 128, 255}, {10, 64, 128, 255}, {100, 100, 100, 100}, {200, 200, 200, 200}}}},
        {"media 3",
         {{{10, 30, 64, 128}, {20, 64, 100, 100}, {100, 100, 40, 40}, {100, 100, 100, 100}}}},
        {"suaviza", {{{10, 55, 117, 198}, {29, 43, 65, 83}, {90, 91, 80, 81}, {156, 68, 131, 43}}}},
        {"ruido 0", G},
        {"temblor 0", G},
        {"deforma 0 0 0 0", G},
        {"deforma 1 0 0 0", {{{0, 64, 128, 255}, {20, 30, 40, 0}, {100, 100, 0, 0}, {0, 0, 0, 0}}}},
        {"ecualiza",
         {{{48, 128, 207, 255}, {64, 80, 96, 112}, {191, 191, 191, 191}, {239, 48, 239, 48}}}},
        {"h_raiz",
         {{{36, 141, 204, 255}, {57, 78, 99, 120}, {183, 183, 183, 183}, {234, 36, 234, 36}}}},
        {"normaliza", G}, // already spans 0..255
        {"h_estira", G},
        {"profundidad 8", G}, // ten colours fit the palette exactly
        {"repara 0.25 1",     // only pixels far from their 3 x 3 median move
         {{{0, 64, 64, 128}, {10, 20, 100, 40}, {100, 100, 100, 100}, {100, 100, 100, 100}}}},
    };
    // oscuros and claros take the minimum or maximum over the pixel and its left, upper and
    // upper-left neighbours; oscuros at (2,1) is min(30, 20, 128, 64) = 20. media 3 is the 3 x 3
    // median, 64 at (1,1). deforma 1 shifts row y left by y and fills with black. ecualiza gives
    // 255 x (pixels at or below the level) / 16: twelve are at most 100, giving 191.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro);
        Cimacx im;
        de_gris(im, G);
        // On failure, ultimo_error is printed with the assertion.
        ASSERT_EQ(im.filtro(c.filtro), 0) << ultimo_error;
        ASSERT_EQ(im.ancho(), 4);
        ASSERT_EQ(im.alto(), 4);
        // With threshold 128, the level 128 turns white and 100 turns black; zero-level noise,
        // jitter and warp leave G unchanged.
        EXPECT_EQ(a_gris(im), c.esperado);
    }
}

TEST(Cimacx, FiltersWithOwnEffects)
{
    Cimacx im;
    de_gris(im,
            {{{50, 100, 150, 75}, {50, 50, 50, 50}, {150, 150, 150, 150}, {100, 100, 100, 100}}});
    // The range 50..150 maps onto 0..255: 100 becomes 127.5, rounded to 128, and 75 becomes 64.
    ASSERT_EQ(im.filtro("h_estira"), 0);
    EXPECT_EQ(a_gris(im)[0], (std::array<int, 4>{0, 128, 255, 64}));

    // Colour shifts clamp each channel; colorize has one fixed argument text.
    QImage c(4, 4, QImage::Format_RGB32);
    c.fill(qRgb(100, 100, 100));
    c.setPixel(0, 0, qRgb(250, 5, 0));
    im.de_imagen(c);
    // Offsets +10, -20 and +300 clamp per channel: (250, 5, 0) becomes (255, 0, 255), and grey 100
    // becomes (110, 80, 255), or 0x6E50FF.
    ASSERT_EQ(im.filtro("color 10 -20 300"), 0);
    EXPECT_EQ(im.pixel(0, 0), 0xFF00FFu);
    EXPECT_EQ(im.pixel(1, 0), 0x6E50FFu);
    im.de_imagen(c);
    // Extra spaces are tolerated, but different numbers are refused as an unknown filter.
    ASSERT_EQ(im.filtro("colorize  20 18   8"), 0);
    EXPECT_EQ(im.pixel(1, 0), 0x414654u);
    EXPECT_NE(im.filtro("colorize 1 2 3"), 0);
    EXPECT_NE(std::string(ultimo_error).find("Filtro no encontrado"), std::string::npos);
    EXPECT_NE(im.filtro("desconocido"), 0);

    // Grey: (299 x 250 + 587 x 5) / 1000 = 77.
    im.de_imagen(c);
    ASSERT_EQ(im.filtro("grises"), 0);
    // grises also makes the picture 8 bits, and 77 is 0x4D.
    EXPECT_EQ(im.bits(), 8);
    EXPECT_EQ(im.pixel(0, 0), 0x4D4D4Du);

    // Noise moves the three channels of a pixel together, by at most half the level.
    im.de_imagen(c);
    // Column 0 is skipped because (0,0) is the red pixel. The rest start at grey 100, and level 64
    // allows 32 either way.
    ASSERT_EQ(im.filtro("ruido 64"), 0);
    bool cambia = false;
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 4; ++x) {
            uint32_t p = im.pixel(x, y);
            int r = p >> 16 & 255;
            // r times 0x010101 rebuilds a pixel with all channels equal, so any differing channel
            // fails.
            EXPECT_EQ(p, uint32_t(r) * 0x010101u);
            EXPECT_LE(std::abs(r - 100), 32);
            cambia |= r != 100;
        }
    // At least one pixel must move, so a noise filter that does nothing fails.
    EXPECT_TRUE(cambia);
    // Jitter of a plain picture changes nothing.
    QImage liso(4, 4, QImage::Format_RGB32);
    liso.fill(qRgb(7, 8, 9));
    im.de_imagen(liso);
    // Jitter only moves pixels, so a single-colour picture keeps 7, 8, 9 everywhere.
    ASSERT_EQ(im.filtro("temblor 3"), 0);
    EXPECT_EQ(im.pixel(2, 2), 0x070809u);
    // Colouring keeps the lightness: grey 100 with saturation 0 stays grey 100.
    im.de_imagen(liso);
    ASSERT_EQ(im.filtro("coloracion 0 0"), 0);
    // Red equal to blue shows that saturation 0 kept the pixel grey.
    EXPECT_EQ(im.pixel(0, 0) >> 16 & 255, im.pixel(0, 0) & 255);
}

TEST(Cimacx, GeometryFiltersAndDepths)
{
    Cimacx im;
    QImage a(40, 30, QImage::Format_RGB32);
    a.fill(qRgb(10, 20, 30));
    im.de_imagen(a);
    Cimacx otra;
    // Negative right and bottom count in from the far edge: 40 - 10 - 10 = 20 wide and 30 - 10 -
    // 10 = 10 high, and the result goes into otra.
    ASSERT_EQ(im.filtro("recorta 10 10 -10 -10", &otra), 0);
    EXPECT_EQ(otra.ancho(), 20);
    EXPECT_EQ(otra.alto(), 10);
    EXPECT_EQ(im.ancho(), 40); // the source stays
    // A negative size is a percentage, and 0 keeps the aspect: 50 % of 40 is 20, and 30 x 20 / 40
    // = 15.
    ASSERT_EQ(im.filtro("redimensiona -50 0"), 0);
    EXPECT_EQ(im.ancho(), 20);
    EXPECT_EQ(im.alto(), 15);
    ASSERT_EQ(im.filtro("redimensiona 0 0"), 0);
    EXPECT_EQ(im.ancho(), 20);
    // A 22-degree turn widens the picture.
    ASSERT_EQ(im.filtro("rota 22"), 0);
    EXPECT_GT(im.ancho(), 20);
    ASSERT_EQ(im.filtro("rota -90"), 0); // a free rotation, not a quarter turn

    im.de_imagen(a);
    EXPECT_EQ(im.bits(), 24);
    // -1 steps down one depth, 24 to 8 here and later 4 to 1; the single colour stays exact.
    ASSERT_EQ(im.filtro("profundidad -1"), 0);
    EXPECT_EQ(im.bits(), 8);
    EXPECT_EQ(im.pixel(3, 3), 0x0A141Eu);
    ASSERT_EQ(im.filtro("profundidad 4"), 0);
    EXPECT_EQ(im.bits(), 4);
    ASSERT_EQ(im.filtro("profundidad -1"), 0);
    EXPECT_EQ(im.bits(), 1);
    ASSERT_EQ(im.filtro("blancoynegro 0"), 0);
    EXPECT_EQ(im.bits(), 1);
}

TEST(Ccuantizador, ReducesToTheRequestedColours)
{
    // Whatever is added, at most 16 leaves and 16 palette entries remain.
    Ccuantizador q(16, 8);
    for (int i = 0; i < 256; ++i)
        q.agrega(qRgb(i, 255 - i, (i * 7) & 255));
    EXPECT_LE(q.hojas(), 16);
    EXPECT_LE(q.paleta().size(), 16u);
    // Six distinct colours reduced to four must fill all four entries.
    Ccuantizador pocos(4, 8);
    for (QRgb c : {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255),
                   qRgb(0, 255, 0), qRgb(10, 10, 10)})
        pocos.agrega(c);
    EXPECT_EQ(pocos.paleta().size(), 4u);
    Ccuantizador exacto(256, 8);
    // The same colour added twice gives one entry with that exact value.
    exacto.agrega(qRgb(1, 2, 3));
    exacto.agrega(qRgb(1, 2, 3));
    ASSERT_EQ(exacto.paleta().size(), 1u);
    EXPECT_EQ(exacto.paleta()[0], qRgb(1, 2, 3));
}

TEST(Cimacx, ReadsPngJpegTiffAndBmp)
{
    // Each sample holds the same 4 x 4 picture: red (0,0), dark green 0x008000 (1,2), blue (3,3)
    // and white (2,1).
    for (const char* n : {"foto.png", "foto.tif", "foto.bmp"}) {
        SCOPED_TRACE(n);
        Cimacx im;
        ASSERT_EQ(im.lee(ruta(n).c_str()), 0) << ultimo_error;
        ASSERT_EQ(im.ancho(), 4);
        ASSERT_EQ(im.alto(), 4);
        EXPECT_EQ(im.pixel(0, 0), 0xFF0000u);
        EXPECT_EQ(im.pixel(1, 2), 0x008000u);
        EXPECT_EQ(im.pixel(3, 3), 0x0000FFu);
        EXPECT_EQ(im.pixel(2, 1), 0xFFFFFFu);
        EXPECT_GT(im.tamano, 0);
        EXPECT_NE(im.info(), nullptr);
    }
    Cimacx tif;
    ASSERT_EQ(tif.lee(ruta("foto.tif").c_str()), 0);
    // info begins with width x height x bits.
    EXPECT_EQ(std::string(tif.info()).substr(0, 13), "4 x 4 x 24  c");

    // JPEG: encoded here, decoded back within the codec's loss.
    Cimacx png;
    ASSERT_EQ(png.lee(ruta("foto.png").c_str()), 0);
    Clis jpg(1);
    // The JPEG is encoded at q100, and the checks compare channels rather than exact values to
    // allow for loss.
    ASSERT_EQ(png.codifica("x.jpg", jpg, "q100"), 0);
    Cimacx j;
    ASSERT_EQ(j.lee_memoria(".jpg", jpg), 0) << ultimo_error;
    EXPECT_EQ(j.ancho(), 4);
    EXPECT_GT(j.pixel(0, 0) >> 16 & 255, j.pixel(0, 0) >> 8 & 255); // reddish
    EXPECT_GT(j.pixel(3, 3) & 255, j.pixel(3, 3) >> 16 & 255);      // bluish
    EXPECT_GT(j.pixel(2, 0) >> 8 & 255, 200u);                      // white
}

TEST(Cimacx, RefusesTruncatedOversizedAndUnknownPictures)
{
    struct Caso {
        const char* id;
        std::string archivo;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"truncated png", ruta("cortada.png"), "Imagen dañada o incompleta"},
        {"oversized png", ruta("enorme.png"), "Imagen demasiado grande"},
        {"unknown extension", ruta("foto.xyz"), "Formato no soportado"},
        {"missing file", ruta("no_hay.png"), ""},
    };
    // The missing-file case expects an empty message, and finding an empty string always succeeds,
    // so there only the failure and the empty picture count.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cimacx im;
        EXPECT_NE(im.lee(c.archivo.c_str()), 0);
        EXPECT_FALSE(im.hay_pixeles());
        EXPECT_NE(std::string(ultimo_error).find(c.mensaje), std::string::npos) << ultimo_error;
    }
    // A cut JPEG and a cut BMP.
    Cimacx png;
    ASSERT_EQ(png.lee(ruta("foto.png").c_str()), 0);
    for (const char* f : {"x.jpg", "x.bmp"}) {
        SCOPED_TRACE(f);
        Clis b(1);
        ASSERT_EQ(png.codifica(f, b, ""), 0);
        // The encoded buffer is cut 20 bytes short.
        ASSERT_EQ(b.numero(b.numero() - 20), 0);
        Cimacx im;
        EXPECT_NE(im.lee_memoria(f, b), 0);
        EXPECT_FALSE(im.hay_pixeles());
    }
}

TEST(Cimacx, SavingOptions)
{
    // These are libtiff codes: option 6 becomes 7 (JPEG), 7 becomes 32766 (NeXT), and 5 (LZW)
    // passes through.
    EXPECT_EQ(opcion_compresion(6), 7);
    EXPECT_EQ(opcion_compresion(7), 32766);
    EXPECT_EQ(opcion_compresion(5), 5);
    // Code 1 has an empty name, and an unknown code gives its own number as text.
    EXPECT_EQ(nombre_compresion(5), "LZW");
    EXPECT_EQ(nombre_compresion(1), "");
    EXPECT_EQ(nombre_compresion(12345), "12345");
    // The type is matched by extension in any case, and a bare extension works too; 0 means
    // unknown.
    EXPECT_EQ(tipo_imagen("a.JPEG"), 3);
    EXPECT_EQ(tipo_imagen("a.rle"), 1);
    EXPECT_EQ(tipo_imagen("wmf"), 10);
    EXPECT_EQ(tipo_imagen("a.doc"), 0);
    // filtro_catalogo gives a filter's default arguments or null; entry 5 holds the crop text used
    // in the geometry test.
    EXPECT_STREQ(filtro_catalogo(5, 1), "10 10 -10 -10");
    EXPECT_EQ(filtro_catalogo(25, 0), nullptr);
    EXPECT_EQ(filtro_catalogo(2, 1), nullptr);

    Cimacx im;
    ASSERT_EQ(im.lee(ruta("foto.png").c_str()), 0);
    Clis b(1);
    ASSERT_EQ(im.codifica("a.jpg", b, ""), 0);
    // Without options the JPEG quality is 85; q100 sets it to 100.
    EXPECT_EQ(im.calidad, 85);
    ASSERT_EQ(im.codifica("a.jpg", b, "q100"), 0);
    EXPECT_EQ(im.calidad, 100);
    // TIFF compression codes through libtiff, read back with the code they were written with.
    struct Ctif {
        const char* opciones;
        int codigo; // 0: refused
    };
    // c6 is written as code 7 and c0 as LZW (5); c7 and c4 on a 24-bit picture are refused.
    for (const Ctif& t : {Ctif{"c5", 5}, Ctif{"c1", 1}, Ctif{"c6 q90", 7}, Ctif{"c0", 5},
                          Ctif{"c7", 0}, Ctif{"c4", 0}}) {
        SCOPED_TRACE(t.opciones);
        Clis tif(1);
        if (!t.codigo) {
            EXPECT_NE(im.codifica("a.tif", tif, t.opciones), 0); // NeXT cannot be written;
            continue;                                            // CCITT needs 1 bit
        }
        ASSERT_EQ(im.codifica("a.tif", tif, t.opciones), 0) << ultimo_error;
        Cimacx l;
        ASSERT_EQ(l.lee_memoria("a.tif", tif), 0) << ultimo_error;
        EXPECT_EQ(l.codec, t.codigo);
        // The format is c, the code, then the name in parentheses, for example c5(LZW) or c1().
        EXPECT_EQ(l.compresion(),
                  "c" + std::to_string(t.codigo) + "(" + nombre_compresion(t.codigo) + ")");
        // Code 7 is lossy JPEG, so exact dark green is checked only for the other codes.
        if (t.codigo != 7) {
            EXPECT_EQ(l.pixel(1, 2), 0x008000u);
        }
    }
    Cimacx bn;
    // A 1-bit copy at threshold 128 is what CCITT code 4 needs.
    ASSERT_EQ(im.filtro("blancoynegro 2 128", &bn), 0);
    Clis g4(1);
    ASSERT_EQ(bn.codifica("a.tif", g4, "c4"), 0) << ultimo_error;
    Cimacx l4;
    ASSERT_EQ(l4.lee_memoria("a.tif", g4), 0);
    EXPECT_EQ(l4.codec, 4);
    EXPECT_EQ(l4.pixel(0, 0), 0u); // red is grey 76, below the threshold
    EXPECT_EQ(l4.pixel(2, 1), 0xFFFFFFu);
    // A depth option saves a converted copy; the picture keeps its own depth.
    ASSERT_EQ(im.codifica("a.png", b, "p8"), 0);
    EXPECT_EQ(im.bits(), 24);
    Cimacx r;
    ASSERT_EQ(r.lee_memoria("a.png", b), 0);
    EXPECT_LE(r.bits(), 8);
    EXPECT_EQ(r.imagen().format(), QImage::Format_Indexed8);
    Clis antes(1);
    // Three known bytes show that a failed encode leaves the buffer alone.
    ASSERT_EQ(antes.escribe("abc", 3, -2), 0);
    EXPECT_NE(im.codifica("a.doc", antes, ""), 0);
    EXPECT_EQ(antes.numero(), 3); // untouched on failure
    // GIF saves an 8-bit copy; the picture keeps its 24 bits.
    Clis gif(1);
    ASSERT_EQ(im.codifica("a.gif", gif, ""), 0) << ultimo_error;
    EXPECT_EQ(im.bits(), 24);
    Cimacx lg;
    ASSERT_EQ(lg.lee_memoria("a.gif", gif), 0) << ultimo_error;
    // The GIF89a signature is checked; red and dark green survive the 8-bit palette exactly.
    EXPECT_EQ(std::string(gif.datos(), 6), "GIF89a");
    EXPECT_EQ(lg.pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(lg.pixel(1, 2), 0x008000u);
    // Bytes of another format are not a PCX picture.
    EXPECT_NE(r.lee_memoria("a.pcx", antes), 0);
    Cimacx vacia;
    // A Cimacx with no pixels cannot be encoded.
    EXPECT_NE(vacia.codifica("a.png", antes, ""), 0);
    EXPECT_NE(convierte_dwg("a.dwg", "a.dxf", -1), 0);
    EXPECT_NE(std::string(ultimo_error).find("Conversión no instalada"), std::string::npos);
}

TEST(Cimacx, BlendedDrawingLeavesTheTransparentColour)
{
    // A 2 x 1 indexed picture has magenta at index 0, which is set as the transparent colour, and
    // blue at 1.
    QImage p(2, 1, QImage::Format_Indexed8);
    p.setColorTable({qRgb(255, 0, 255), qRgb(0, 0, 255)});
    p.setPixel(0, 0, 0);
    p.setPixel(1, 0, 1);
    Cimacx im;
    im.de_imagen(p);
    im.transparente = 0;
    im.color_transparente = qRgb(255, 0, 255);
    Cdibdc dc;
    lienzo_blanco(dc, 4, 2);
    // Stretched to 4 x 2, each source pixel covers a 2 x 2 block: magenta keeps the white canvas
    // and blue is painted. This call returns 1.
    EXPECT_EQ(im.dibuja_transparente(dc.hdc, 0, 0, 4, 2), 1);
    EXPECT_EQ(pixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(pixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(pixel(dc, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(pixel(dc, 3, 1), RGB(0, 0, 255));
    // Stretched drawing without the switch covers everything.
    Cdibdc dc2;
    lienzo_blanco(dc2, 4, 2);
    // Plain dibuja copies magenta as an ordinary colour.
    EXPECT_EQ(im.dibuja(dc2.hdc, Crec(0, 0, 2, 1), Crec(0, 0, 4, 2), SRCCOPY), 0);
    EXPECT_EQ(pixel(dc2, 0, 0), RGB(255, 0, 255));
}

TEST(Cimacx, PcxAndTgaRoundTrips)
{
    Cimacx gris;
    de_gris(gris, G);
    // Index (x + y) % 3 gives every row a different arrangement of the three colours.
    QImage ind(3, 2, QImage::Format_Indexed8);
    ind.setColorTable({qRgb(255, 0, 0), qRgb(0, 200, 0), qRgb(200, 200, 255)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            ind.setPixel(x, y, uint((x + y) % 3));
    Cimacx paleta;
    paleta.de_imagen(ind);
    struct Caso {
        const char* id;
        Cimacx* im;
        const char* formato;
        int bits;
    };
    // PCX keeps 24-bit and 8-bit palette depths, while a TGA of a palette reads back as 24 bits;
    // every pixel must match.
    const Caso casos[] = {{"pcx 24", &gris, "x.pcx", 24},
                          {"pcx 8", &paleta, "x.pcx", 8},
                          {"tga 24", &gris, "x.tga", 24},
                          {"tga of a palette", &paleta, "x.tga", 24}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Clis b(1);
        ASSERT_EQ(c.im->codifica(c.formato, b, ""), 0) << ultimo_error;
        Cimacx l;
        ASSERT_EQ(l.lee_memoria(c.formato, b), 0) << ultimo_error;
        EXPECT_EQ(l.bits(), c.bits);
        ASSERT_EQ(l.ancho(), c.im->ancho());
        ASSERT_EQ(l.alto(), c.im->alto());
        for (int y = 0; y < l.alto(); ++y)
            for (int x = 0; x < l.ancho(); ++x)
                EXPECT_EQ(l.pixel(x, y), c.im->pixel(x, y)) << x << "," << y;
    }
}

// A 16-colour PCX as painting programs wrote them: four planes of one bit, the palette in the
// header; and the damaged and oversized ones refused.
TEST(Cimacx, ReadsPlanarPcxAndRefusesBadOnes)
{
    // A 128-byte header: 0x0A, version 5, run-length encoding, 1 bit per plane. The x min, y min
    // and y max fields stay 0, so the picture is 2 x 1.
    std::string h(128, '\0');
    h[0] = 0x0A, h[1] = 5, h[2] = 1, h[3] = 1;
    h[8] = 1;  // x max: two pixels wide
    h[65] = 4; // planes
    h[66] = 2; // bytes per plane row
    // The header palette starts at offset 16 with three bytes per entry: entry 5 is 11 22 33 and
    // entry 10 is blue EE.
    h[16 + 3 * 5] = char(0x11), h[16 + 3 * 5 + 1] = char(0x22), h[16 + 3 * 5 + 2] = char(0x33);
    h[16 + 3 * 10 + 2] = char(0xEE);
    // Pixels 5 (0101) and 10 (1010): plane k holds bit k of each index.
    const std::string filas("\x80\x00\x40\x00\x80\x00\x40\x00", 8);
    Clis b(1);
    const std::string todo = h + filas;
    ASSERT_EQ(b.escribe(todo.data(), int(todo.size()), -2), 0);
    Cimacx im;
    ASSERT_EQ(im.lee_memoria("a.pcx", b), 0) << ultimo_error;
    EXPECT_EQ(im.pixel(0, 0), 0x112233u);
    EXPECT_EQ(im.pixel(1, 0), 0x0000EEu);

    struct Caso {
        const char* id;
        std::string bytes;
        const char* mensaje;
    };
    std::string enorme = h;
    // 0x752F is 29999, which makes the picture 30000 x 30000 at 8 bits, with 30000 (0x7530) bytes
    // per row.
    enorme[3] = 8, enorme[65] = 1, enorme[8] = char(0x2F), enorme[9] = char(0x75); // 30000 wide
    enorme[10] = char(0x2F), enorme[11] = char(0x75), enorme[66] = char(0x30),
    enorme[67] = char(0x75);
    std::string raro = h;
    raro[3] = 3;
    std::string relleno = h;
    // 200 bytes per plane row for two pixels is refused.
    relleno[66] = char(200); // rows of 200 bytes for two pixels
    // truncated keeps 5 of the 8 row bytes, and the short header stops at 100 of 128 bytes.
    const Caso casos[] = {
        {"truncated", h + filas.substr(0, 5), "Imagen dañada o incompleta"},
        {"short header", h.substr(0, 100), "Imagen dañada o incompleta"},
        {"bits per plane", raro + filas, "Imagen dañada o incompleta"},
        {"row padding", relleno + filas, "Imagen dañada o incompleta"},
        {"oversized", enorme + "\xFF\x00", "Imagen demasiado grande"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Clis x(1);
        ASSERT_EQ(x.escribe(c.bytes.data(), int(c.bytes.size()), -2), 0);
        Cimacx m;
        EXPECT_NE(m.lee_memoria("a.pcx", x), 0);
        EXPECT_FALSE(m.hay_pixeles());
        EXPECT_NE(std::string(ultimo_error).find(c.mensaje), std::string::npos) << ultimo_error;
    }
}

// Shrinking with BLACKONWHITE keeps a black pixel, WHITEONBLACK a white one.
TEST(Cimacx, StretchModesThatKeepDarkOrLightPixels)
{
    QImage p(4, 1, QImage::Format_RGB32);
    p.fill(qRgb(255, 255, 255));
    p.setPixel(1, 0, qRgb(0, 0, 0));
    Cimacx im;
    im.de_imagen(p);
    struct Caso {
        int modo;
        COLORREF color;
    };
    // Shrinking the row to one pixel, mode 2 must keep the black pixel and mode 3 the white one.
    for (const Caso& c : {Caso{2, RGB(0, 0, 0)}, Caso{3, RGB(255, 255, 255)}}) {
        SCOPED_TRACE(c.modo);
        pon_modo_estirado(c.modo);
        Cdibdc dc;
        lienzo_blanco(dc, 1, 1);
        // A green start colour proves the draw overwrote the pixel.
        dc.hdc->SetPixel(0, 0, RGB(10, 200, 10));
        EXPECT_EQ(im.dibuja(dc.hdc, Crec(0, 0, 4, 1), Crec(0, 0, 1, 1), SRCCOPY), 0);
        EXPECT_EQ(pixel(dc, 0, 0), c.color);
    }
    // The mode is set by a free function, so it is reset to 0 for later tests.
    pon_modo_estirado(0);
}
