/*
 * Tests Cdib against BMP bytes built in memory: converting an OS/2 core header, palettes, refusing
 * damaged headers with their messages, size checks and RLE8 decoding in bmp_a_imagen, clipped
 * drawing, bitmap handle conversion and file round trips. It also checks that Cfondo falls back to
 * the button face when no texture is loaded, and that shipped textures tile by screen position.
 * The helpers write little-endian fields and assemble a 14-byte file header plus a 40-byte info
 * header.
 */
#include "framework/graphics/dib.h"

#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/graphics/tests/prueba.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/programa.h"

namespace
{

// A window placed on the screen, for tiles that follow the screen position.
class Cventana_fondo : public Cventana_dib
{
public:
    explicit Cventana_fondo(Cpun pantalla) : m_pantalla(pantalla) {}
    QPaintDevice* superficie() override { return nullptr; }
    Crec cliente() const override { return Crec(0, 0, 40, 40); }
    // Adding the screen position lets background tiles follow the window's place on the screen.
    Cpun a_pantalla(Cpun p) const override { return {p.x + m_pantalla.x, p.y + m_pantalla.y}; }
    void invalida() override {}

private:
    Cpun m_pantalla;
};

void pon16(std::vector<uint8_t>& b, size_t o, uint32_t v)
{
    // Little-endian, as BMP stores its fields.
    b[o] = static_cast<uint8_t>(v);
    b[o + 1] = static_cast<uint8_t>(v >> 8);
}

void pon32(std::vector<uint8_t>& b, size_t o, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[o + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP with a 40-byte header: `colores` table entries (grey levels), the given bits.
std::vector<uint8_t> bmp(int w, int h, int bits, uint32_t usados, int colores,
                         const std::vector<uint8_t>& pixeles)
{
    // 54 is the 14-byte file header plus the 40-byte info header, and each colour table entry
    // takes 4 bytes.
    std::vector<uint8_t> b(54 + 4 * static_cast<size_t>(colores), 0);
    b[0] = 'B';
    b[1] = 'M';
    // Info header offsets: size at 14, width 18, height 22, planes 26, bit count 28, colours used
    // 46. The bits offset at 10 and the compression at 30 are left 0.
    pon32(b, 14, 40);
    pon32(b, 18, static_cast<uint32_t>(w));
    pon32(b, 22, static_cast<uint32_t>(h));
    pon16(b, 26, 1);
    pon16(b, 28, static_cast<uint32_t>(bits));
    pon32(b, 46, usados);
    for (int i = 0; i < colores; ++i) {
        // Entry i is grey i x 16 in blue, green and red, so a decoded index shows as its grey
        // level.
        b[54 + 4 * i] = static_cast<uint8_t>(i * 16);
        b[55 + 4 * i] = static_cast<uint8_t>(i * 16);
        b[56 + 4 * i] = static_cast<uint8_t>(i * 16);
    }
    b.insert(b.end(), pixeles.begin(), pixeles.end());
    // The file size is written last, once the pixel bytes are appended.
    pon32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

int analiza(Cdib& d, const std::vector<uint8_t>& b)
{
    Clis l(1);
    l.escribe(b.data(), static_cast<int>(b.size()), -2);
    return d.analiza(&l, false);
}

} // namespace

TEST(Cdib, Os2CoreHeaderBecomesAWindowsHeader)
{
    // 2 x 2, 1 bit: a table of two RGB triples (black, red), rows of 4 bytes, bottom-up.
    std::vector<uint8_t> b(14 + 12 + 6 + 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    // A 12-byte header marks the OS/2 core format. Its width, height, planes and bit count are
    // 16-bit fields at 18, 20, 22 and 24, and its colour table of 3-byte entries starts at 26.
    pon32(b, 14, 12);
    pon16(b, 18, 2);
    pon16(b, 20, 2);
    pon16(b, 22, 1);
    pon16(b, 24, 1);
    b[26 + 3 + 2] = 255; // entry 1 red (blue, green, red)
    b[32] = 0x40;        // bottom row: 0 1
    b[36] = 0x80;        // top row: 1 0
    Cdib d;
    ASSERT_EQ(analiza(d, b), 0);
    const auto* p = reinterpret_cast<const uint8_t*>(d.bytes.datos());
    // After conversion the header is 40 bytes and the table has 4-byte entries, so the bits start
    // at 14 + 40 + 2 x 4 = 62 and the total is 62 + 8 = 70.
    EXPECT_EQ(p[14], 40);
    EXPECT_EQ(d.colores(), 2);
    EXPECT_EQ(d.bits, 54 + 8);
    EXPECT_EQ(d.bytes.numero(), 54 + 8 + 8);
    EXPECT_EQ(p[10], 62); // bits offset
    EXPECT_EQ(d.tamano_imagen(), 8);
    ASSERT_EQ(d.paleta->colores.size(), 2u);
    EXPECT_EQ(d.paleta->colores[1], RGB(255, 0, 0));
    const QImage& i = d.imagen();
    // Rows are stored bottom-up, so the top row 1 0 puts red at (0, 0) and the bottom row 0 1 puts
    // red at (1, 1).
    EXPECT_EQ(i.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(i.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(i.pixel(0, 1) & 0xFFFFFF, 0u);
}

TEST(Cdib, Palettes)
{
    Cdib ocho;
    ASSERT_EQ(analiza(ocho, bmp(4, 1, 8, 16, 16, {3, 4, 5, 6})), 0);
    ASSERT_TRUE(ocho.paleta);
    EXPECT_EQ(ocho.paleta->colores.size(), 16u);
    // 40 header bytes plus 32, which matches two bytes for each of the 16 table entries.
    EXPECT_EQ(ocho.cabecera_indices.size(), 40u + 32u);
    // Pixel 1 holds index 4, which is grey 4 x 16 = 64.
    EXPECT_EQ(ocho.imagen().pixel(1, 0) & 0xFF, 64u);

    Cdib veinticuatro;
    ASSERT_EQ(analiza(veinticuatro, bmp(1, 1, 24, 0, 0, {1, 2, 3, 0})), 0);
    ASSERT_TRUE(veinticuatro.paleta);
    // A 24-bit image with no table still gets a 256-entry palette but no index header.
    EXPECT_EQ(veinticuatro.paleta->colores.size(), 256u);
    EXPECT_EQ(veinticuatro.paleta->colores[9], RGB(32, 32, 0));
    EXPECT_TRUE(veinticuatro.cabecera_indices.empty());
    // Bytes 1, 2, 3 are blue, green, red, so the pixel reads 0x030201; the fourth byte pads the
    // row to 4.
    EXPECT_EQ(veinticuatro.imagen().pixel(0, 0) & 0xFFFFFF, 0x030201u);
}

TEST(Cdib, BadBytesAreRefusedWithTheirMessage)
{
    struct Caso {
        const char* id;
        std::vector<uint8_t> bytes;
        const char* mensaje;
    };
    // An 8x8 24-bit image needs 54 + 8 x 24 = 246 bytes; 100 pixel bytes make 154, as the message
    // reports.
    std::vector<uint8_t> truncado = bmp(8, 8, 24, 0, 0, std::vector<uint8_t>(100, 7));
    // 300 colours used is more than 8 bits can index.
    std::vector<uint8_t> tabla = bmp(2, 2, 8, 300, 0, {});
    std::vector<uint8_t> v5 = bmp(1, 1, 24, 0, 0, {0, 0, 0, 0});
    // A header size of 124 is not one analiza accepts.
    v5[14] = 124;
    std::vector<uint8_t> corta(truncado.begin(), truncado.begin() + 30);
    // Bit count x width x height overflowed 64 bits before the bit count was checked.
    std::vector<uint8_t> profunda = bmp(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, 0, 0, {});
    std::vector<uint8_t> negativa = bmp(-8, 8, 24, 0, 0, {});
    std::vector<uint8_t> sin_alto = bmp(8, INT32_MIN, 24, 0, 0, {});
    const Caso CASOS[] = {
        {"truncado", truncado, "DIB incompleto (154/246)"},
        {"cabecera corta", corta, "DIB incompleto (30/54)"},
        {"no es BMP", {'P', 'K', 3, 4}, "No es un DIB (PK)"},
        {"tabla imposible", tabla, "Tabla de colores incorrecta (300)"},
        {"cabecera moderna", v5, "No es un DIB conocido"},
        {"profundidad imposible", profunda, "Bits por píxel incorrectos (65535)"},
        {"ancho negativo", negativa, "Tamaño de imagen incorrecto (-8x8)"},
        {"alto imposible", sin_alto, "Tamaño de imagen incorrecto (8x-2147483648)"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        Cdib d;
        Clis l(1);
        l.escribe(c.bytes.data(), static_cast<int>(c.bytes.size()), -2);
        Clis copia(1);
        copia.copia_de(l);
        EXPECT_EQ(d.analiza(&l, false), -1);
        EXPECT_STREQ(ultimo_error, c.mensaje);
        EXPECT_EQ(d.bytes.numero(), 0);
        EXPECT_EQ(l.compara(copia), 0); // the caller's bytes are untouched
    }
    Cdib vacio;
    Clis nada(1);
    // An empty list is not an error: analiza returns 0.
    EXPECT_EQ(vacio.analiza(&nada, false), 0);
}

TEST(Cdib, DecodingChecksEverySize)
{
    QImage img;
    // 4 pixels x 3 bytes = 12 per row, already a multiple of 4, so two rows take 24 bytes.
    std::vector<uint8_t> b = bmp(4, 2, 24, 0, 0, std::vector<uint8_t>(24, 9));
    EXPECT_EQ(bmp_a_imagen(b.data(), b.size(), img), 0);
    EXPECT_EQ(img.size(), QSize(4, 2));
    // One byte short of the stated rows is refused.
    EXPECT_EQ(bmp_a_imagen(b.data(), b.size() - 1, img), -1);
    // 100000 x 100000 is refused by its size, with no pixel bytes given.
    std::vector<uint8_t> enorme = bmp(100000, 100000, 24, 0, 0, {});
    EXPECT_EQ(bmp_a_imagen(enorme.data(), enorme.size(), img), -1);
    EXPECT_NE(std::string(ultimo_error).find("Imagen demasiado grande"), std::string::npos);
    // RLE8: a run of 2 of index 1, an absolute run of 3 (padded to a word), end of bitmap.
    std::vector<uint8_t> rle = bmp(5, 1, 8, 2, 2, {2, 1, 0, 3, 0, 1, 1, 0, 0, 1});
    // Compression field 1 selects RLE8.
    pon32(rle, 30, 1);
    ASSERT_EQ(bmp_a_imagen(rle.data(), rle.size(), img), 0);
    // The decoded indices 1 1 0 1 1 show as grey 16, 16, 0, 16, 16.
    EXPECT_EQ(img.pixel(0, 0) & 0xFF, 16u);
    EXPECT_EQ(img.pixel(2, 0) & 0xFF, 0u);
    EXPECT_EQ(img.pixel(4, 0) & 0xFF, 16u);
    // A run that says more than the data holds is refused, not read past.
    std::vector<uint8_t> rle_corto = bmp(5, 1, 8, 2, 2, {0, 9, 1});
    pon32(rle_corto, 30, 1);
    EXPECT_EQ(bmp_a_imagen(rle_corto.data(), rle_corto.size(), img), -1);
}

TEST(Cdib, DrawingClipsTheSourceAndFilesRoundTrip)
{
    Cdib d;
    std::vector<uint8_t> pix;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            pix.push_back(0);
            pix.push_back(0);
            pix.push_back(static_cast<uint8_t>(x == 0 ? 255 : 0));
        }
    ASSERT_EQ(analiza(d, bmp(4, 2, 24, 0, 0, pix)), 0);
    Cdibdc dc;
    lienzo_blanco(dc, 20, 10);
    // Source (2, 0)-(8, 2) reaches past the 4 columns: only 2 are drawn, at the mapped place.
    d.dibuja(dc.hdc, Crec(2, 0, 8, 2), Crec(0, 0, 12, 4));
    EXPECT_EQ(caja_tinta(imagen_de(dc)), QRect(0, 0, 4, 4));
    HBITMAP m = d.a_mapa_bits();
    ASSERT_NE(m, 0u);
    Cdib otra;
    ASSERT_EQ(otra.de_mapa_bits(nullptr, m), 0);
    // Reading back from a bitmap handle gives 32 bits per pixel, hence the comparison with the
    // RGB32 conversion.
    EXPECT_EQ(otra.bits_pixel(), 32);
    EXPECT_EQ(otra.imagen(), d.imagen().convertToFormat(QImage::Format_RGB32));
    borra_mapa(m);
    // A deleted handle fails at GetObject, and that name is left in ultimo_error.
    EXPECT_EQ(otra.de_mapa_bits(nullptr, m), -1);
    EXPECT_STREQ(ultimo_error, "GetObject");

    QTemporaryDir dir;
    std::string ruta = dir.filePath(QStringLiteral("x.bmp")).toStdString();
    // Writes the raw BMP bytes, then reads them back by path; the Cdib keeps the path as its name.
    ASSERT_EQ(arcgraba(ruta.c_str(), d.bytes), 0);
    Cdib leida;
    ASSERT_EQ(leida.lee(ruta.c_str()), 0);
    EXPECT_STREQ(leida.nombre, ruta.c_str());
    EXPECT_EQ(leida.imagen(), d.imagen());
}

TEST(Cfondo, MissingTextureFallsBackToTheButtonFace)
{
    // Backgrounds are released first and last, so this test neither sees nor leaves loaded
    // backgrounds.
    libera_fondos();
    Cfondo& f = fondo_ventanas(0);
    f.carga();
    EXPECT_EQ(f.textura(), 0u);
    EXPECT_EQ(f.color(), GetSysColor(COLOR_BTNFACE));
    Cdibdc dc;
    lienzo_blanco(dc, 10, 10);
    // With false and colour 0 the area takes the fallback colour; with true the given colour is
    // painted.
    pinta_fondo(false, dc, Crec(0, 0, 10, 10), 0);
    EXPECT_EQ(pixel(dc, 5, 5), GetSysColor(COLOR_BTNFACE));
    pinta_fondo(true, dc, Crec(0, 0, 10, 10), RGB(1, 2, 3));
    EXPECT_EQ(pixel(dc, 9, 9), RGB(1, 2, 3));
    libera_fondos();
}

TEST(Cfondo, ShippedTexturesTileAcrossNeighbouringWindows)
{
    const std::string publica = carpeta_publica(), privada = carpeta_privada();
    // The private data folder is pointed at an empty directory; the paths saved above are restored
    // at the end.
    QTemporaryDir vacia; // no private graphics folder in the way
    pon_programa(CARPETA_DATOS, vacia.path().toLocal8Bit().constData(), nullptr);
    libera_fondos();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Cfondo& f = fondo_ventanas(i);
        f.carga();
        ASSERT_NE(f.textura(), 0u) << "fondo_naranjasuave.bmp / fondo_granito02.bmp";
        EXPECT_GT(f.ancho(), 0);
        EXPECT_GT(f.alto(), 0);
    }
    // Two windows side by side, 40 pixels wide, at screen x 1000 and 1040: the right one
    // continues the left one.
    Cventana_fondo izq({1000, 500}), der({1040, 500});
    Cdibdc a, b;
    lienzo_blanco(a, 40, 40);
    lienzo_blanco(b, 40, 40);
    // Each context names its window, and pinta_fondo takes the screen position from it.
    a.hwnd = &izq;
    b.hwnd = &der;
    pinta_fondo(false, a, Crec(0, 0, 40, 40), 0);
    pinta_fondo(false, b, Crec(0, 0, 40, 40), 0);
    const QImage& t = *imagen_mapa(fondo_ventanas(0).textura());
    const int w = fondo_ventanas(0).ancho(), h = fondo_ventanas(0).alto();
    for (int y = 0; y < 40; y += 13)
        for (int x = 0; x < 40; x += 7) {
            // Each sample equals the texture pixel at the screen position modulo the texture size,
            // so x 0 of the right window carries on from where column 40 of the left one would be.
            EXPECT_EQ(imagen_de(a).pixel(x, y), t.pixel((1000 + x) % w, (500 + y) % h));
            EXPECT_EQ(imagen_de(b).pixel(x, y), t.pixel((1040 + x) % w, (500 + y) % h));
        }
    // Unhooks the test windows before the backgrounds are freed and the folders restored.
    a.hwnd = b.hwnd = nullptr;
    libera_fondos();
    pon_programa(publica.c_str(), privada.c_str(), nullptr);
}

TEST(Cdib, ShippedGraphicsFolderFilesLoad)
{
    struct Caso {
        const char* nombre;
        int ancho, alto, bits;
    };
    // Expected width, height and bits per pixel of each shipped BMP.
    constexpr Caso CASOS[] = {
        {"fondo_naranjasuave", 128, 128, 24},
        {"fondo_granito02", 128, 128, 24},
        {"icotip16", 480, 16, 24},
        {"icotip32", 960, 32, 24},
        {"icocar16", 256, 16, 24},
        {"icotra16", 256, 16, 1},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nombre);
        // CARPETA_DATOS is a string literal, joined at compile time with the Graficos folder and
        // the file name.
        const std::string ruta = std::string(CARPETA_DATOS "/Graficos/") + c.nombre + ".bmp";
        Cdib d;
        ASSERT_EQ(d.lee(ruta.c_str()), 0);
        EXPECT_EQ(d.ancho(), c.ancho);
        EXPECT_EQ(d.alto(), c.alto);
        EXPECT_EQ(d.bits_pixel(), c.bits);
        EXPECT_EQ(d.imagen().size(), QSize(c.ancho, c.alto));
    }
}
