/*
 * Loads, converts, filters, draws and saves raster pictures for Cimacx. Reading runs from lee or
 * lee_memoria through decodifica into de_imagen. decodifica uses its own PCX and BMP readers and
 * Qt's readers for the other types, and asks libtiff only for a TIFF's compression. de_imagen then
 * chooses the stored QImage format and the depth m_bits. Saving runs from graba through codifica,
 * which may first change depth through filtro and then uses the PCX or TGA writers, libtiff,
 * giflib or Qt's writers. filtro parses a text command and mostly works on a 32-bit colour copy
 * that pon_color stores back; two file-wide settings steer dibuja, and the octree Ccuantizador
 * builds the palettes for depth reductions.
 */
#include "framework/graphics/imacx.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include <gif_lib.h>
#include <tiffio.h>

#include "framework/core/campos.h"
#include "framework/core/entorno.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/graphics/dib.h"
#include "framework/graphics/intern/pcxtga.h"
#include "framework/graphics/mapa.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/catalogo_filtros.h"

namespace
{

// Stretch mode read by dibuja and kept in 0..4 by pon_modo_estirado. Modes 1, 2 and 3 stretch with
// COLORONCOLOR instead of HALFTONE. When shrinking, mode 2 keeps each block's minimum and mode 3
// its maximum.
int g_modo_estirado = 0;
// When set, dibuja sends pictures that have a transparent index or an alpha channel through
// dibuja_transparente instead of drawing an opaque copy.
bool g_transparencia = false;

// Qt format names indexed by the type number from tipo_imagen. Types 0 and 10 have none, and lee,
// lee_memoria and codifica refuse both before this table is read.
const char* const FORMATOS_QT[11] = {nullptr, "bmp", "gif", "jpg",  "png",  "ico",
                                     "tif",   "tga", "pcx", "wbmp", nullptr};

// Upper-cased text after the last dot. A name with no dot, or whose last dot lies in a directory
// part, comes back whole: "C:\dir.x\FOTO" gives "C:\DIR.X\FOTO" and matches no type in
// tipo_imagen.
std::string extension_ima(const char* nombre)
{
    std::string n = nombre ? nombre : "";
    size_t b = n.find_last_of("/\\"), p = n.rfind('.');
    std::string e =
        (p == std::string::npos || (b != std::string::npos && p < b)) ? n : n.substr(p + 1);
    for (char& c : e)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

// Rounds to nearest, with halves away from zero, then clamps to a byte: -3.4 gives 0, 127.5 gives
// 128 and 300 gives 255.
int byte_ima(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

QRgb rgb_ima(int r, int g, int b, int a = 255)
{
    // Only the colour channels are clamped; alpha is passed as given.
    return qRgba(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), a);
}

// Luminance of the grey conversion: (299 r + 587 g + 114 b) / 1000.
int gris_ima(QRgb c)
{
    // Integer division truncates: pure red gives 76 and white gives 255.
    return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000;
}

// A table applied to each colour channel.
void tabla_ima(QImage& img, const std::array<uint8_t, 256>& t)
{
    // Treats each scanline as QRgb, so the picture must already be 32 bits per pixel; callers pass
    // the ARGB32 copy from a_color. Alpha is left as it was.
    for (int y = 0; y < img.height(); ++y) {
        auto* l = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            l[x] = qRgba(t[qRed(l[x])], t[qGreen(l[x])], t[qBlue(l[x])], qAlpha(l[x]));
    }
}

// Per channel over the window [-k2, n-k2) x [-k2, n-k2) (edges clamped): 0 min, 1 max,
// 2 median.
QImage ventana_ima(const QImage& s, int n, int modo)
{
    // A size below 1 becomes 1, which makes the window the pixel alone and returns an unchanged
    // copy.
    n = std::max(1, n);
    // For an even size the window leans back: 2 covers offsets -1 and 0, while 3 covers -1 to 1.
    const int k2 = n / 2, kmax = n - k2;
    QImage d = s.copy();
    // One list per channel, refilled for every pixel. Each pixel gathers n x n values, so the cost
    // grows with the square of the size; filtro caps the median window at 64.
    std::vector<int> v[3];
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            for (auto& c : v)
                c.clear();
            for (int j = -k2; j < kmax; ++j)
                for (int i = -k2; i < kmax; ++i) {
                    QRgb c = s.pixel(std::clamp(x + i, 0, s.width() - 1),
                                     std::clamp(y + j, 0, s.height() - 1));
                    v[0].push_back(qRed(c)), v[1].push_back(qGreen(c)), v[2].push_back(qBlue(c));
                }
            int r[3];
            for (int k = 0; k < 3; ++k) {
                auto& c = v[k];
                if (modo == 0)
                    r[k] = *std::min_element(c.begin(), c.end());
                else if (modo == 1)
                    r[k] = *std::max_element(c.begin(), c.end());
                else {
                    std::sort(c.begin(), c.end());
                    // Upper median: with four values the third smallest is taken.
                    r[k] = c[c.size() / 2];
                }
            }
            // The centre pixel's alpha is kept.
            d.setPixel(x, y, qRgba(r[0], r[1], r[2], qAlpha(s.pixel(x, y))));
        }
    return d;
}

// Nearest palette entry.
int cercano_ima(const std::vector<QRgb>& pal, int r, int g, int b)
{
    // Squared RGB distance with alpha ignored. The strict comparison keeps the first of tied
    // entries, and an empty palette yields 0.
    int mejor = 0;
    long md = -1;
    for (size_t i = 0; i < pal.size(); ++i) {
        long dr = r - qRed(pal[i]), dg = g - qGreen(pal[i]), db = b - qBlue(pal[i]);
        long d = dr * dr + dg * dg + db * db;
        if (md < 0 || d < md)
            md = d, mejor = static_cast<int>(i);
    }
    return mejor;
}

// To an indexed picture with the palette, with Floyd-Steinberg error diffusion when asked.
QImage a_paleta_ima(const QImage& s, const std::vector<QRgb>& pal, bool difusion)
{
    // The result is always Format_Indexed8, whatever the palette size.
    QImage d(s.size(), QImage::Format_Indexed8);
    d.setColorTable(QList<QRgb>(pal.begin(), pal.end()));
    const int w = s.width(), h = s.height();
    // Two error rows, selected by row parity, each w + 2 cells wide, so the x - 1 and x + 1
    // neighbours at the edges land in padding cells.
    std::vector<double> err(static_cast<size_t>(w + 2) * 2 * 3, 0.0);
    auto e = [&](int fila, int x, int c) -> double& {
        return err[(static_cast<size_t>(fila & 1) * (w + 2) + static_cast<size_t>(x + 1)) * 3 +
                   static_cast<size_t>(c)];
    };
    for (int y = 0; y < h; ++y) {
        // Clears the next row's cells first, since with two rows they still hold the residue of
        // row y - 1.
        for (int x = -1; x <= w; ++x)
            for (int c = 0; c < 3; ++c)
                e(y + 1, x, c) = 0;
        for (int x = 0; x < w; ++x) {
            QRgb p = s.pixel(x, y);
            // The pixel plus the error carried to it is clamped only for the palette match. The
            // residue is taken from the unclamped sum, so error beyond 0..255 keeps spreading.
            double v[3] = {qRed(p) + e(y, x, 0), qGreen(p) + e(y, x, 1), qBlue(p) + e(y, x, 2)};
            int k = cercano_ima(pal, byte_ima(v[0]), byte_ima(v[1]), byte_ima(v[2]));
            d.setPixel(x, y, static_cast<uint>(k));
            if (!difusion)
                continue;
            const int q[3] = {qRed(pal[size_t(k)]), qGreen(pal[size_t(k)]), qBlue(pal[size_t(k)])};
            for (int c = 0; c < 3; ++c) {
                double r = v[c] - q[c];
                // Floyd-Steinberg weights of 7, 3, 5 and 1 sixteenths go right, below left, below
                // and below right: a residue of 32 sends 14, 6, 10 and 2.
                e(y, x + 1, c) += r * 7 / 16;
                e(y + 1, x - 1, c) += r * 3 / 16;
                e(y + 1, x, c) += r * 5 / 16;
                e(y + 1, x + 1, c) += r * 1 / 16;
            }
        }
    }
    return d;
}

// Black and white: 0 Floyd-Steinberg, 1 ordered (Bayer 4 x 4), 2 threshold at `nivel`.
QImage blanco_negro_ima(const QImage& s, int metodo, int nivel)
{
    // Ordered-dither matrix holding each of 0..15 once.
    static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const std::vector<QRgb> bn{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    // For diffusion the picture is first turned to grey, then dithered to the two-entry palette,
    // then packed to 1 bit with the same table, so index 0 stays black.
    if (metodo == 0) {
        QImage g(s.size(), QImage::Format_RGB32);
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                int v = gris_ima(s.pixel(x, y));
                g.setPixel(x, y, qRgb(v, v, v));
            }
        return a_paleta_ima(g, bn, true)
            .convertToFormat(QImage::Format_Mono, QList<QRgb>(bn.begin(), bn.end()));
    }
    QImage d(s.size(), QImage::Format_Mono);
    d.setColorTable(QList<QRgb>(bn.begin(), bn.end()));
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            int v = gris_ima(s.pixel(x, y));
            // Ordered thresholds run from 8 to 248 in steps of 16. A grey of 128 passes the eight
            // thresholds up to 120, so half of each 4 x 4 block turns white.
            int umbral = metodo == 1 ? (BAYER[y & 3][x & 3] * 16 + 8) : nivel;
            // Luminance at or above the threshold gives index 1 (white).
            d.setPixel(x, y, v >= umbral ? 1 : 0);
        }
    return d;
}

// Hue, saturation and lightness of the colour (0..255 each), and back.
void a_hsl_ima(QRgb c, int& h, int& s, int& l)
{
    // QColor's hue of 0..359 (-1 for greys, taken as 0) is scaled to 0..255, so 180 gives 127;
    // saturation and lightness are already 0..255. coloracion in filtro maps hue back with the
    // reverse factor.
    QColor q(c);
    h = q.hslHue() < 0 ? 0 : q.hslHue() * 255 / 359;
    s = q.hslSaturation();
    l = q.lightness();
}

QImage leida_ima(QImageReader& r, int& estado, const char* nombre)
{
    // Stays -1 unless a picture is actually read.
    estado = -1;
    // Orientation metadata is not applied, so the picture keeps its stored orientation.
    r.setAutoTransform(false);
    const QSize t = r.size();
    // The header size is checked before decoding. Either side over 32768, or an area above
    // MAXIMO_PIXELES, is refused with a message. An unknown size skips this check and leaves the
    // reader's allocation limit to stop oversize pictures.
    if (t.isValid() && (t.width() > 32768 || t.height() > 32768 ||
                        int64_t(t.width()) * t.height() > MAXIMO_PIXELES)) {
        error_mensaje("%s (%s %d x %d)", LEN("Imagen demasiado grande"), nombre, t.width(),
                      t.height());
        return {};
    }
    QImage img;
    if (!r.read(&img) || img.isNull()) {
        const std::string why = texto_1252(r.errorString());
        // An invalid-data failure whose text contains "llocation" (either capital) is reported as
        // too large. Every other failure is reported as damaged, with the reader's own text.
        if (r.error() == QImageReader::InvalidDataError &&
            why.find("llocation") != std::string::npos)
            error_mensaje("%s (%s)", LEN("Imagen demasiado grande"), nombre);
        else
            error_mensaje("%s (%s: %s)", LEN("Imagen dañada o incompleta"), nombre, why.c_str());
        return {};
    }
    estado = 0;
    return img;
}

// A JPEG ends with its end-of-image marker; Qt's reader pads a cut file with grey instead
// of failing, so a picture without one is refused as incomplete.
// The picture shrunk to w x h, each pixel the channel-wise minimum (or maximum) of the
// block of pixels it covers.
QImage reduce_extremos(const QImage& fuente, int w, int h, bool minimo)
{
    // Converted to RGB32 so rows can be read as QRgb; alpha plays no part in the result.
    const QImage f = fuente.convertToFormat(QImage::Format_RGB32);
    QImage r(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // Block bounds come from integer scaling, and each block spans at least one pixel. A width
        // of 10 shrunk to 4 gives columns [0,2), [2,5), [5,7) and [7,10).
        const int y0 = int(int64_t(y) * f.height() / h);
        const int y1 = std::max(y0 + 1, int(int64_t(y + 1) * f.height() / h));
        auto* l = reinterpret_cast<QRgb*>(r.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int x0 = int(int64_t(x) * f.width() / w);
            const int x1 = std::max(x0 + 1, int(int64_t(x + 1) * f.width() / w));
            // Starts at 255 for a minimum and 0 for a maximum, so the first pixel of the block
            // always replaces the start value.
            int c[3] = {minimo ? 255 : 0, minimo ? 255 : 0, minimo ? 255 : 0};
            for (int j = y0; j < y1; ++j) {
                const auto* s = reinterpret_cast<const QRgb*>(f.constScanLine(j));
                for (int i = x0; i < x1; ++i) {
                    const int v[3] = {qRed(s[i]), qGreen(s[i]), qBlue(s[i])};
                    for (int k = 0; k < 3; ++k)
                        c[k] = minimo ? std::min(c[k], v[k]) : std::max(c[k], v[k]);
                }
            }
            l[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    return r;
}

// Trailing NUL, LF and CR bytes are skipped before looking for FF D9, so padding after the end
// marker is accepted. Fewer than four bytes left counts as incomplete.
bool jpeg_completo(const QByteArray& b)
{
    int n = static_cast<int>(b.size());
    while (n > 2 && (b[n - 1] == '\0' || b[n - 1] == '\n' || b[n - 1] == '\r'))
        --n;
    return n >= 4 && uint8_t(b[n - 2]) == 0xFF && uint8_t(b[n - 1]) == 0xD9;
}

// A TIFF written by libtiff into memory, with any compression code it can encode.
struct Cmemoria_tiff {
    // Written bytes, growing as libtiff writes. pos may point past the end after a seek.
    std::vector<uint8_t> b;
    toff_t pos = 0;
};

tsize_t lee_tiff(thandle_t h, tdata_t d, tsize_t n)
{
    auto* m = static_cast<Cmemoria_tiff*>(h);
    // Reads no more than what remains; a position past the end clamps the count to 0.
    const tsize_t k =
        std::max<tsize_t>(0, std::min<tsize_t>(n, tsize_t(m->b.size()) - tsize_t(m->pos)));
    if (k > 0)
        std::memcpy(d, m->b.data() + m->pos, size_t(k));
    m->pos += toff_t(k);
    return k;
}

tsize_t escribe_tiff(thandle_t h, tdata_t d, tsize_t n)
{
    auto* m = static_cast<Cmemoria_tiff*>(h);
    // The buffer grows to cover the write; any gap left by a seek past the end is zero-filled by
    // resize.
    if (m->pos + toff_t(n) > m->b.size())
        m->b.resize(size_t(m->pos + toff_t(n)));
    std::memcpy(m->b.data() + m->pos, d, size_t(n));
    m->pos += toff_t(n);
    return n;
}

toff_t busca_tiff(thandle_t h, toff_t o, int donde)
{
    auto* m = static_cast<Cmemoria_tiff*>(h);
    // Any whence other than SEEK_SET and SEEK_CUR counts as relative to the end.
    m->pos = donde == SEEK_SET ? o : (donde == SEEK_CUR ? m->pos + o : m->b.size() + o);
    return m->pos;
}

int cierra_tiff(thandle_t)
{
    // Nothing to release: the buffer belongs to the caller's Cmemoria_tiff, which outlives
    // TIFFClose.
    return 0;
}

toff_t tam_tiff(thandle_t h)
{
    return static_cast<Cmemoria_tiff*>(h)->b.size();
}

int mapa_tiff(thandle_t, tdata_t*, toff_t*)
{
    // Reports no mapping, so libtiff reads through lee_tiff.
    return 0;
}

void desmapa_tiff(thandle_t, tdata_t, toff_t) {}

// A GIF of an indexed (or black-and-white) picture written by giflib; the transparent
// index goes into a graphic control extension.
int salida_gif(GifFileType* g, const GifByteType* d, int n)
{
    // UserData is the QByteArray given to EGifOpen. Every byte is appended and the full count is
    // reported as written.
    static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(d), n);
    return n;
}

int codifica_gif(const QImage& origen, int transparente, QByteArray& sal)
{
    // The palette is padded to a power of two of at least 2. Five colours give eight entries and 3
    // bits, and the padding entries are black.
    const QImage img = origen.convertToFormat(QImage::Format_Indexed8);
    int colores = 2, bits = 1;
    while (colores < img.colorCount())
        colores *= 2, ++bits;
    ColorMapObject* mapa = GifMakeMapObject(colores, nullptr);
    if (!mapa)
        return error_pon(LEN("No hay memoria"));
    for (int i = 0; i < colores; ++i) {
        const QRgb c = i < img.colorCount() ? img.color(i) : 0;
        mapa->Colors[i] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                           static_cast<GifByteType>(qBlue(c))};
    }
    int e = 0;
    GifFileType* g = EGifOpen(&sal, salida_gif, &e);
    bool bien = g != nullptr;
    if (bien) {
        EGifSetGifVersion(g, true);
        bien = EGifPutScreenDesc(g, img.width(), img.height(), bits, 0, mapa) == GIF_OK;
        if (bien && transparente >= 0 && transparente < colores) {
            // Graphic control block: flag 1 marks transparency, delay 0, then the index. It is
            // written only when the index lies inside the colour map, so -1 writes none.
            GifByteType ext[4] = {1, 0, 0, static_cast<GifByteType>(transparente)};
            bien = EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        }
        bien =
            bien && EGifPutImageDesc(g, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK;
        std::vector<GifPixelType> fila(size_t(img.width()));
        // Each Indexed8 scanline already holds one byte per pixel, so it is copied straight into
        // the row buffer.
        for (int y = 0; y < img.height() && bien; ++y) {
            std::memcpy(fila.data(), img.constScanLine(y), fila.size());
            bien = EGifPutLine(g, fila.data(), img.width()) == GIF_OK;
        }
        // The file is closed even after an earlier error, and a failed close also counts as
        // failure.
        if (EGifCloseFile(g, &e) != GIF_OK)
            bien = false;
    }
    GifFreeMapObject(mapa);
    if (!bien)
        return error_mensaje("%s (%s)", LEN("No se puede grabar la imagen GIF"), GifErrorString(e));
    return 0;
}

// The compression code of the first picture of a TIFF (1 when it cannot be read).
int compresion_leida_tiff(const QByteArray& datos)
{
    Cmemoria_tiff m;
    m.b.assign(datos.begin(), datos.end());
    // Error and warning handlers are silenced during the probe and restored afterwards, so a
    // damaged file just yields 1. The "m" mode flag keeps libtiff from mapping the buffer.
    TIFFErrorHandler antes = TIFFSetErrorHandler(nullptr);
    TIFFErrorHandler aviso = TIFFSetWarningHandler(nullptr);
    int c = 1;
    if (TIFF* t = TIFFClientOpen("memoria", "rm", &m, lee_tiff, escribe_tiff, busca_tiff,
                                 cierra_tiff, tam_tiff, mapa_tiff, desmapa_tiff)) {
        uint16_t v = 1;
        if (TIFFGetField(t, TIFFTAG_COMPRESSION, &v) == 1)
            c = v;
        TIFFClose(t);
    }
    TIFFSetErrorHandler(antes);
    TIFFSetWarningHandler(aviso);
    return c;
}

// 0 with the bytes, or -1 after recording why (a code libtiff cannot encode, a CCITT code
// for a picture that is not black and white).
int codifica_tiff(const QImage& img, int compresion, int calidad, QByteArray& sal)
{
    // Only a 1-bit Mono picture is written as bilevel; every other format becomes 8-bit RGB.
    const bool bn = img.format() == QImage::Format_Mono;
    // AUTO (0) picks CCITT group 4 for 1-bit pictures and LZW otherwise.
    if (compresion == 0)
        compresion = bn ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
    if (!TIFFIsCODECConfigured(static_cast<uint16_t>(compresion)))
        return error_mensaje("%s (%s)", LEN("Compresión TIFF no disponible"),
                             nombre_compresion(compresion).c_str());
    // Codes 2 to 4 are the CCITT codes (see nombre_compresion), which only carry 1-bit data.
    const bool ccitt = compresion >= 2 && compresion <= 4;
    if (ccitt && !bn)
        return error_mensaje("%s (%s)", LEN("La compresión exige una imagen en blanco y negro"),
                             nombre_compresion(compresion).c_str());
    Cmemoria_tiff m;
    TIFFErrorHandler antes = TIFFSetErrorHandler(nullptr);
    TIFFErrorHandler aviso = TIFFSetWarningHandler(nullptr);
    TIFF* t = TIFFClientOpen("memoria", "w", &m, lee_tiff, escribe_tiff, busca_tiff, cierra_tiff,
                             tam_tiff, mapa_tiff, desmapa_tiff);
    // e stays 0 until a libtiff call fails; once it is set, no later row is written.
    int e = t ? 0 : -1;
    const int w = img.width(), h = img.height();
    QImage rgb = bn ? img : img.convertToFormat(QImage::Format_RGB888);
    if (!e) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bn ? 1 : 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, bn ? 1 : 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, bn ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // JPEG is written in strips of 16 rows; every other code puts the whole picture in one
        // strip.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(compresion == COMPRESSION_JPEG ? 16 : h));
        if (TIFFSetField(t, TIFFTAG_COMPRESSION, compresion) != 1)
            e = -1;
        if (!e && compresion == COMPRESSION_JPEG)
            TIFFSetField(t, TIFFTAG_JPEGQUALITY, calidad);
        // A 1-bit picture's palette may put black at 1: the rows are written as grey levels.
        const bool invierte = bn && qGray(img.color(0)) > qGray(img.color(1));
        // Copies the smaller of libtiff's row size and Qt's padded row, so Qt's row padding is
        // never written.
        std::vector<uint8_t> fila(size_t(TIFFScanlineSize(t)));
        for (int y = 0; y < h && !e; ++y) {
            std::memcpy(fila.data(), rgb.constScanLine(y),
                        std::min<size_t>(fila.size(), size_t(rgb.bytesPerLine())));
            if (invierte)
                for (uint8_t& b : fila)
                    b = static_cast<uint8_t>(~b);
            if (TIFFWriteScanline(t, fila.data(), uint32_t(y), 0) < 0)
                e = -1;
        }
        // TIFFWriteDirectory returns 0 on failure; the bytes reach `sal` only when every step
        // succeeded.
        if (!e && !TIFFWriteDirectory(t))
            e = -1;
        TIFFClose(t);
    }
    TIFFSetErrorHandler(antes);
    TIFFSetWarningHandler(aviso);
    if (e)
        return error_mensaje("%s (%s)", LEN("No se puede grabar la imagen TIFF"),
                             nombre_compresion(compresion).c_str());
    sal = QByteArray(reinterpret_cast<const char*>(m.b.data()), static_cast<qsizetype>(m.b.size()));
    return 0;
}

} // namespace

void pon_modo_estirado(int modo)
{
    // Values outside 0..4 are clamped, so 7 becomes 4.
    g_modo_estirado = std::clamp(modo, 0, 4);
}

int modo_estirado()
{
    return g_modo_estirado;
}

void pon_transparencia(bool activa)
{
    g_transparencia = activa;
}

bool transparencia()
{
    return g_transparencia;
}

int tipo_imagen(const char* nombre)
{
    // The extension is matched case-insensitively, and the numbers match FORMATOS_QT and the
    // branches in decodifica and codifica. WMF and EMF get type 10, which every reader and writer
    // here refuses.
    const std::string e = extension_ima(nombre);
    if (e == "BMP" || e == "DIB" || e == "RLE")
        return 1;
    if (e == "GIF")
        return 2;
    if (e == "JPG" || e == "JPEG")
        return 3;
    if (e == "PNG")
        return 4;
    if (e == "ICO")
        return 5;
    if (e == "TIF" || e == "TIFF")
        return 6;
    if (e == "TGA")
        return 7;
    if (e == "PCX")
        return 8;
    if (e == "WBMP")
        return 9;
    if (e == "WMF" || e == "EMF")
        return 10;
    return 0;
}

std::string nombre_compresion(int c)
{
    // TIFF compression codes to names. 1 (none) gives an empty text and unknown codes their
    // number, so compresion() shows "c1()" for an uncompressed TIFF.
    switch (c) {
    case 0:
        return "AUTO";
    case 1:
        return "";
    case 2:
        return "CCITT-RLE";
    case 3:
        return "CCITT-3";
    case 4:
        return "CCITT-4";
    case 5:
        return "LZW";
    case 6:
        return "JPEG-Old";
    case 7:
        return "JPEG";
    case 8:
        return "AdobeDeflate";
    case 32766:
        return "NeXT";
    case 32771:
        return "CCITT-RLEW";
    case 32773:
        return "PackBits";
    case 32809:
        return "ThunderScan";
    case 32895:
        return "IT8-CTPAD";
    case 32896:
        return "IT8-LW";
    case 32897:
        return "IT8-MP";
    case 32898:
        return "IT8-BL";
    case 32908:
        return "PixarFilm";
    case 32909:
        return "PixarLog";
    case 32946:
        return "Deflate";
    case 32947:
        return "DCS";
    case 34661:
        return "ISO-JBIG";
    case 34676:
        return "SGILog";
    case 34677:
        return "SGILog24";
    default:
        return std::to_string(c);
    }
}

int opcion_compresion(int opcion)
{
    // Maps the 0..7 'c' option to a TIFF code: 0 to 5 are unchanged, 6 becomes 7 (JPEG) and 7
    // becomes 32766 (NeXT).
    return opcion == 6 ? 7 : (opcion == 7 ? 32766 : opcion);
}

const char* filtro_catalogo(int indice, int que)
{
    // que 0 gives the syntax, 1 the default and 2 the translated description. An unknown index or
    // que gives null.
    const Centrada_filtro* f = catalogo_filtro(indice);
    if (!f)
        return nullptr;
    const Centrada_filtro& e = *f;
    switch (que) {
    case 0:
        return e.sintaxis;
    case 1:
        return e.defecto;
    case 2:
        return traduce(e.descripcion);
    default:
        return nullptr;
    }
}

int convierte_dwg(const char*, const char*, int)
{
    // Takes no action; every call records the not-installed message and returns error_pon's
    // result.
    return error_pon(LEN("Conversión no instalada o parámetros incorrectos"));
}

void Cimacx::libera()
{
    // The empty state: no pixels, no name or size, and -1 for no transparent index.
    m_img = QImage();
    m_bits = 0;
    nombre[0] = 0;
    tamano = 0;
    transparente = -1;
    color_transparente = 0;
    tipo_archivo = codec = calidad = 0;
}

void Cimacx::de_imagen(const QImage& img)
{
    // Only an Indexed8 picture with a fully transparent palette entry sets a transparent index
    // again.
    transparente = -1;
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        // Both bit orders are normalised to most-significant-bit-first Mono.
        m_img = img.convertToFormat(QImage::Format_Mono);
        m_bits = 1;
        break;
    case QImage::Format_Indexed8:
        m_img = img;
        // Palettes of up to 16 entries report 4 bits and larger ones 8; a JPEG (type 3) always
        // reports 8. A result of 1 is raised to 4 next, so a two-colour indexed picture reports 4.
        m_bits = img.colorCount() <= 16 && tipo_archivo != 3 ? (img.colorCount() <= 2 ? 1 : 4) : 8;
        if (m_bits == 1)
            m_bits = 4; // Qt gives 1-bit pictures as Mono; small palettes read as 4 bits
        // The first fully transparent entry becomes the transparent index. Its colour is kept
        // opaque so dibuja_transparente can match pixels by RGB.
        for (int i = 0; i < img.colorCount(); ++i)
            if (qAlpha(img.color(i)) == 0) {
                transparente = i;
                color_transparente = img.color(i) | 0xFF000000;
                break;
            }
        break;
    case QImage::Format_Grayscale8: {
        QImage g = img.convertToFormat(QImage::Format_Indexed8);
        QList<QRgb> t;
        for (int i = 0; i < 256; ++i)
            t << qRgb(i, i, i);
        // Converting against an explicit 0..255 grey table makes each index equal the grey level
        // it shows.
        g = img.convertToFormat(QImage::Format_Indexed8, t);
        m_img = g;
        m_bits = 8;
        break;
    }
    default:
        // Every other format becomes ARGB32 (32 bits) when it has alpha, and RGB32 (24 bits)
        // otherwise.
        if (img.hasAlphaChannel()) {
            m_img = img.convertToFormat(QImage::Format_ARGB32);
            m_bits = 32;
        } else {
            m_img = img.convertToFormat(QImage::Format_RGB32);
            m_bits = 24;
        }
    }
}

QImage Cimacx::a_color() const
{
    // The 32-bit colour copy that filtro works on; indexed and 1-bit pictures are expanded through
    // their palettes.
    return m_img.convertToFormat(QImage::Format_ARGB32);
}

void Cimacx::pon_color(const QImage& c)
{
    // Alpha survives only when the picture was already 32 bits. Anything else comes back as 24-bit
    // RGB32 and loses its transparent index, so colour filters turn indexed or 1-bit pictures into
    // 24 bits.
    const bool alfa = m_bits == 32;
    m_img = c.convertToFormat(alfa ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    m_bits = alfa ? 32 : 24;
    transparente = -1;
}

uint32_t Cimacx::pixel(int x, int y) const
{
    // Colour as 0xRRGGBB with alpha dropped; for indexed pictures this is the palette colour.
    return m_img.pixel(x, y) & 0xFFFFFF;
}

int Cimacx::decodifica(int tipo, const QByteArray& datos)
{
    QImage img;
    // For PCX, a result of 3 from lee_pcx means the picture is too large; any other nonzero result
    // means damaged data.
    if (tipo == 8) {
        switch (lee_pcx(reinterpret_cast<const uint8_t*>(datos.constData()),
                        static_cast<size_t>(datos.size()), MAXIMO_PIXELES, img)) {
        case 0:
            break;
        case 3:
            return error_mensaje("%s (%s)", LEN("Imagen demasiado grande"), nombre);
        default:
            return error_mensaje("%s (%s)", LEN("Imagen dañada o incompleta"), nombre);
        }
    } else if (tipo == 1) {
        // A failed BMP decode returns -1 with no message of its own here.
        if (bmp_a_imagen(reinterpret_cast<const uint8_t*>(datos.constData()),
                         static_cast<size_t>(datos.size()), img))
            return -1;
    } else {
        // A JPEG without its end marker is refused before Qt sees it.
        if (tipo == 3 && !jpeg_completo(datos))
            return error_mensaje("%s (%s)", LEN("Imagen dañada o incompleta"), nombre);
        QBuffer b;
        b.setData(datos);
        b.open(QIODevice::ReadOnly);
        QImageReader r(&b, FORMATOS_QT[tipo]);
        // The reader's limit is in MiB, four bytes for each pixel of MAXIMO_PIXELES.
        r.setAllocationLimit(static_cast<int>(MAXIMO_PIXELES * 4 / (1024 * 1024)));
        int e;
        img = leida_ima(r, e, nombre);
        if (e)
            return -1;
        // Only a TIFF sets codec here; other types keep the 0 that libera left.
        if (tipo == 6) {
            codec = compresion_leida_tiff(datos);
        }
        // Qt's TGA reader answers every picture with alpha; keep a 24-bit one at 24 bits.
        if (tipo == 7 && datos.size() >= 18 && static_cast<uint8_t>(datos[16]) != 32)
            img = img.convertToFormat(QImage::Format_RGB32);
    }
    // The area is checked again after every decoder, since the BMP path has no limit of its own.
    if (int64_t(img.width()) * img.height() > MAXIMO_PIXELES)
        return error_mensaje("%s (%s)", LEN("Imagen demasiado grande"), nombre);
    // Set before de_imagen, whose depth choice for indexed pictures depends on whether the file
    // was a JPEG.
    tipo_archivo = tipo;
    de_imagen(img);
    return 0;
}

int Cimacx::lee(const char* archivo)
{
    std::string n = archivo ? archivo : "";
    // Leading and trailing spaces are trimmed before the extension is read. An unsupported type is
    // refused before the current picture is freed.
    n.erase(0, n.find_first_not_of(' '));
    n.erase(n.find_last_not_of(' ') + 1);
    const int tipo = tipo_imagen(n.c_str());
    if (!tipo || tipo == 10)
        return error_mensaje("%s (%s)", LEN("Formato no soportado"), n.c_str());
    libera();
    if (n.empty())
        return 0;
    Clis bytes(1);
    // The whole file is read into memory before decoding.
    if (arclee(n.c_str(), bytes))
        return -1;
    // The name is set before decoding so that decodifica's error messages can show it.
    std::snprintf(nombre, sizeof nombre, "%s", n.c_str());
    tamano = bytes.numero();
    if (decodifica(tipo, QByteArray(bytes.datos() ? bytes.datos() : "", bytes.numero()))) {
        // On failure the object is cleared again, name and size included.
        libera();
        return -1;
    }
    std::snprintf(nombre, sizeof nombre, "%s", n.c_str());
    tamano = bytes.numero();
    return 0;
}

int Cimacx::lee_memoria(const char* n, const Clis& bytes)
{
    // The type comes from the name alone. With a recognised name but no bytes the object is left
    // empty and 0 is returned.
    const int tipo = tipo_imagen(n);
    if (!tipo || tipo == 10)
        return error_mensaje("%s (%s)", LEN("Formato no soportado"), n ? n : "");
    libera();
    if (!n || !*n || bytes.numero() == 0)
        return 0;
    std::snprintf(nombre, sizeof nombre, "%s", n);
    if (decodifica(tipo, QByteArray(bytes.datos(), bytes.numero()))) {
        libera();
        return -1;
    }
    std::snprintf(nombre, sizeof nombre, "%s", n);
    tamano = bytes.numero();
    return 0;
}

int Cimacx::opciones(int tipo, const char* o)
{
    // A GIF always reports codec 2. For TIFF, codec comes from the 'c' option through
    // opcion_compresion.
    if (tipo == 2)
        codec = 2;
    else if (tipo == 3 || tipo == 6) {
        if (tipo == 6)
            codec = opcion_compresion(lee_opcion(o, 'c', 0, 0, 0, 7));
        // Quality matters only for JPEG files and JPEG-in-TIFF (code 7). It comes from the 'q'
        // option, then from the dib/jpg setting, then defaults to 85.
        if (tipo == 3 || codec == 7) {
            calidad = lee_opcion(o, 'q', 0, 0, 0, 100);
            if (!calidad)
                calidad = std::atoi(lee_ajuste("dib", "jpg"));
            if (!calidad)
                calidad = 85;
        }
    }
    return 0;
}

int Cimacx::codifica(const char* n, Clis& bytes, const char* o)
{
    const int tipo = tipo_imagen(n);
    if (!tipo || tipo == 10)
        return error_mensaje("%s (%s)", LEN("Formato no soportado"), n ? n : "");
    if (!hay_pixeles())
        return error_pon(LEN("No hay imagen"));
    // The 'p' option asks for a depth, capped at 24; a GIF is always brought to 8.
    int d = std::min(lee_opcion(o, 'p', 0, 0), 24);
    if (tipo == 2)
        d = 8;
    // A depth that differs from the picture's (24 asked of a 32-bit picture counts as equal) is
    // made on a copy through "profundidad d 0", without diffusion. The copy is encoded instead and
    // this picture stays unchanged; tipo_archivo is carried over so the copy's depth rules match.
    if (d && d != m_bits && !(d == 24 && m_bits == 32)) {
        Cimacx copia_p;
        if (int e = filtro(formatea("profundidad %d 0", d), &copia_p))
            return e;
        copia_p.tipo_archivo = tipo_archivo;
        return copia_p.codifica(n, bytes, o);
    }
    opciones(tipo, o);
    QByteArray sal;
    if (tipo == 8 || tipo == 7) {
        // Any failure of the PCX or TGA writer is reported as the picture being too large.
        if (tipo == 8 ? graba_pcx(m_img, sal) : graba_tga(m_img, sal))
            return error_mensaje("%s (%s)", LEN("Imagen demasiado grande"), n);
        Clis nueva(1);
        if (nueva.escribe(sal.constData(), static_cast<int>(sal.size()), -2))
            return -1;
        // `bytes` is touched only after encoding succeeded, so every earlier failure leaves it as
        // it was.
        return bytes.traspasa(nueva);
    }
    if (tipo == 6 || tipo == 2) {
        if (int e = tipo == 6 ? codifica_tiff(m_img, codec, calidad, sal)
                              : codifica_gif(m_img, transparente, sal))
            return e;
        Clis nueva(1);
        if (nueva.escribe(sal.constData(), static_cast<int>(sal.size()), -2))
            return -1;
        return bytes.traspasa(nueva);
    }
    QBuffer b(&sal);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, FORMATOS_QT[tipo]);
    if (tipo == 3)
        w.setQuality(calidad);
    QImage img = m_img;
    // A 1-bit picture is given to the JPEG writer as 8-bit grey.
    if (tipo == 3 && img.format() == QImage::Format_Mono)
        img = img.convertToFormat(QImage::Format_Grayscale8);
    if (!w.write(img))
        return error_mensaje("%s (%s)", LEN("Error desconocido"),
                             texto_1252(w.errorString()).c_str());
    Clis nueva(1);
    if (nueva.escribe(sal.constData(), static_cast<int>(sal.size()), -2))
        return -1;
    if (bytes.traspasa(nueva))
        return -1;
    return 0;
}

int Cimacx::graba(const char* archivo, const char* o)
{
    // The picture is fully encoded in memory before the file is touched, so an encoding error
    // never reaches the disk.
    Clis bytes(1);
    if (int e = codifica(archivo, bytes, o))
        return e;
    // The file is written through a temporary one renamed over it: a failed save leaves no
    // partial file and keeps the old one whole.
    return arcgraba(archivo, bytes) ? -1 : 0;
}

int Cimacx::copia(const Cimacx& o)
{
    libera();
    // The pixels are deep-copied, so later filters on either object leave the other alone.
    m_img = o.m_img.copy();
    m_bits = o.m_bits;
    std::memcpy(nombre, o.nombre, sizeof nombre);
    tamano = o.tamano;
    transparente = o.transparente;
    color_transparente = o.color_transparente;
    tipo_archivo = o.tipo_archivo;
    codec = o.codec;
    calidad = o.calidad;
    return 0;
}

int Cimacx::de_mapa_bits(HBITMAP mapa)
{
    libera();
    // When imagen_mapa gives no picture, the object stays empty and 0 is still returned. The RGB32
    // conversion makes the result 24 bits.
    if (const QImage* i = imagen_mapa(mapa))
        de_imagen(i->convertToFormat(QImage::Format_RGB32));
    return 0;
}

int Cimacx::pega()
{
    libera();
    // With no Qt application or no image on the clipboard, the object stays empty and 0 is
    // returned.
    QClipboard* c = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    if (c && !c->image().isNull())
        de_imagen(c->image());
    return 0;
}

int Cimacx::copia_portapapeles() const
{
    if (!hay_pixeles())
        return error_pon(LEN("No hay imagen"));
    QClipboard* c = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    // Without a Qt application, the message is recorded and 1 is returned.
    if (!c)
        return error_mensaje("%s\n%s : %d", "!OpenClipboard (win)", "dib", __LINE__), 1;
    c->setImage(m_img);
    return 0;
}

bool Cimacx::tiene_transparencia() const
{
    // True for a transparent palette index or for any format with an alpha channel.
    return transparente >= 0 || m_img.hasAlphaChannel();
}

int Cimacx::dibuja(HDC hdc, const Crec& o, const Crec& d, uint32_t rop)
{
    // The transparent path ignores rop. It returns 0 when it drew and 1 when it drew nothing.
    if (g_transparencia && tiene_transparencia()) {
        Crec todo(0, 0, ancho(), alto()), m;
        m.mapea(o, d, todo);
        return dibuja_transparente(hdc, m.izq, m.sup, m.ancho(), m.alto()) ? 0 : 1;
    }
    if (!hay_pixeles() || !hdc)
        return 0;
    // Alpha is flattened so that DrawImage receives opaque pixels.
    QImage opaco = m_img.hasAlphaChannel() ? m_img.convertToFormat(QImage::Format_RGB32) : m_img;
    if (g_modo_estirado == 2 || g_modo_estirado == 3) {
        // BLACKONWHITE and WHITEONBLACK keep the dark (light) pixels when shrinking: each
        // device pixel takes the darkest (lightest) of the pixels it covers.
        const Cpun a = hdc->dispositivo(d.izq, d.sup), b = hdc->dispositivo(d.der, d.inf);
        // The destination corners are taken in device pixels, so the block reduction applies only
        // when the device really has fewer pixels than the source area.
        const QRect f =
            QRect(o.izq, o.sup, o.ancho(), o.alto()).normalized().intersected(opaco.rect());
        const int dw = std::abs(b.x - a.x), dh = std::abs(b.y - a.y);
        // Only a destination smaller in at least one direction takes this path; anything else
        // falls through to a plain stretch.
        if (!f.isEmpty() && (dw < f.width() || dh < f.height())) {
            // The target size is clamped between 1 and the source size, so a direction that
            // enlarges keeps the source size. A 400 x 300 source drawn into 100 x 600 device
            // pixels is reduced to 100 x 300 and then stretched.
            const QImage r = reduce_extremos(opaco.copy(f), std::clamp(dw, 1, f.width()),
                                             std::clamp(dh, 1, f.height()), g_modo_estirado == 2);
            hdc->SetStretchBltMode(COLORONCOLOR);
            hdc->DrawImage(d.izq, d.sup, d.ancho(), d.alto(), r, 0, 0, r.width(), r.height(), rop);
            return 0;
        }
    }
    // Modes 1 to 3 use COLORONCOLOR; modes 0 and 4 use HALFTONE.
    hdc->SetStretchBltMode(g_modo_estirado == 1 || g_modo_estirado == 2 || g_modo_estirado == 3
                               ? COLORONCOLOR
                               : HALFTONE);
    hdc->DrawImage(d.izq, d.sup, d.ancho(), d.alto(), opaco, o.izq, o.sup, o.ancho(), o.alto(),
                   rop);
    return 0;
}

int Cimacx::dibuja_natural(HDC hdc, int x, int y)
{
    if (!hay_pixeles() || !hdc)
        return 0;
    // Drawn one to one at x, y with SRCCOPY, alpha flattened as in dibuja.
    QImage opaco = m_img.hasAlphaChannel() ? m_img.convertToFormat(QImage::Format_RGB32) : m_img;
    hdc->DrawImage(x, y, ancho(), alto(), opaco, 0, 0, ancho(), alto(), SRCCOPY);
    return 0;
}

int Cimacx::dibuja_transparente(HDC hdc, int x, int y, int w, int h)
{
    // A zero width or height draws nothing, and a negative one means the picture's own size. The
    // result is 1 only when something was drawn.
    if (!hay_pixeles() || !hdc || w == 0 || h == 0)
        return 0;
    if (w < 0)
        w = ancho();
    if (h < 0)
        h = alto();
    // Nearest-pixel sampling into an image whose alpha says how much of the picture covers
    // the background: the transparent colour and alpha 0 leave it, 255 replaces it.
    QImage s(w, h, QImage::Format_ARGB32);
    const bool color_t = transparente >= 0;
    for (int r = 0; r < h; ++r) {
        // Nearest-row sampling: a picture 100 high drawn 50 high uses source rows 0, 2, 4 and so
        // on.
        const int sy = std::min(alto() - 1, static_cast<int>(std::floor(float(r) * alto() / h)));
        auto* l = reinterpret_cast<QRgb*>(s.scanLine(r));
        for (int c = 0; c < w; ++c) {
            const int sx =
                std::min(ancho() - 1, static_cast<int>(std::floor(float(c) * ancho() / w)));
            QRgb p = m_img.pixel(sx, sy);
            int a = qAlpha(p);
            // An indexed pixel clears by its index. Failing that, any pixel whose RGB equals the
            // transparent colour clears too, whatever its format.
            if (color_t && m_img.format() == QImage::Format_Indexed8 &&
                m_img.pixelIndex(sx, sy) == transparente)
                a = 0;
            else if (color_t && (p | 0xFF000000) == color_transparente)
                a = 0;
            l[c] = qRgba(qRed(p), qGreen(p), qBlue(p), a);
        }
    }
    hdc->DrawImage(x, y, w, h, s, 0, 0, w, h, SRCCOPY);
    return 1;
}

std::string Cimacx::compresion() const
{
    // TIFF only: codec 5 gives "c5(LZW)".
    if (tipo_archivo != 6)
        return "";
    return "c" + std::to_string(codec) + "(" + nombre_compresion(codec) + ")";
}

const char* Cimacx::info()
{
    if (!hay_pixeles())
        return nullptr;
    // With no file size known, as for a pasted or bitmap picture, the in-memory size is stored and
    // shown instead.
    if (tamano == 0)
        tamano = static_cast<int32_t>(std::min<qsizetype>(m_img.sizeInBytes(), 2147483647));
    // The percentage compares the size with the raw pixel bytes. A 100 x 100 picture at 24 bits
    // has 30000 raw bytes, and a 15360-byte file shows "15KB 51%".
    const int64_t bruto = int64_t(ancho()) * alto() * m_bits / 8;
    const double k = tamano / 1024.0;
    const double p = bruto > 0 ? tamano * 100.0 / double(bruto) : tamano * 100.0;
    auto r = [](double v) {
        return static_cast<int>(std::clamp(std::round(v), -2147483647.0, 2147483647.0));
    };
    return formatea("%d x %d x %d %s %s (%dKB %d%%)", ancho(), alto(), m_bits,
                    m_img.isGrayscale() ? "G" : "", compresion().c_str(), r(k), r(p));
}

int Cimacx::filtro(const char* texto, Cimacx* salida)
{
    // The whole command is lower-cased. Its first word is the filter's name and the rest are
    // arguments; missing or non-numeric arguments read as 0 unless a default is given.
    std::string f = texto ? texto : "";
    for (char& c : f)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::istringstream ss(f);
    std::string nombre_f;
    ss >> nombre_f;
    std::vector<std::string> args;
    for (std::string a; ss >> a;)
        args.push_back(a);
    auto ent = [&](size_t i, int def = 0) {
        return i < args.size() ? std::atoi(args[i].c_str()) : def;
    };
    auto real = [&](size_t i, double def = 0) {
        return i < args.size() ? std::strtod(args[i].c_str(), nullptr) : def;
    };
    // With a separate output, every filter except rota, recorta and redimensiona runs on a copy
    // placed in salida, and this picture stays unchanged. Those three read this picture and write
    // only the destination.
    if (salida && salida != this && nombre_f != "rota" && nombre_f != "recorta" &&
        nombre_f != "redimensiona") {
        salida->copia(*this);
        return salida->filtro(texto, nullptr);
    }
    Cimacx* destino = salida ? salida : this;
    if (!hay_pixeles())
        return error_pon(LEN("No hay imagen"));
    // Size and colour copy are taken once, before any filter runs.
    const int w = ancho(), h = alto();
    QImage c = a_color();
    // Copies name, size and options to the destination first, then stores the colour result
    // through pon_color.
    auto listo = [&](const QImage& img) {
        if (destino != this)
            destino->copia(*this);
        destino->pon_color(img);
        return 0;
    };

    if (nombre_f == "refleja") {
        // A first argument starting with 'x' reverses the rows (top to bottom); otherwise the
        // columns are reversed. Depth and palette are kept.
        const bool x = !args.empty() && args[0][0] == 'x';
        m_img = m_img.mirrored(!x, x);
        return 0;
    }
    if (nombre_f == "rota") {
        const int n = ent(0);
        if (n == 0)
            return 0;
        QImage r;
        // Right angles use QImage::transformed on the stored picture, which keeps depth and
        // palette; 90 and 270 swap the sides.
        if (n == 90 || n == 180 || n == 270) {
            QTransform t;
            t.rotate(n);
            r = m_img.transformed(t);
            if (destino != this)
                destino->copia(*this);
            destino->m_img = r;
            return 0;
        }
        // A free rotation enlarges the picture to hold it; uncovered corners are black.
        QTransform t;
        t.rotate(n);
        // The bounding box of the turned picture: 100 x 50 turned 45 degrees gives about 106 x
        // 106.
        QRectF caja = t.mapRect(QRectF(0, 0, w, h));
        QImage d(caja.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        d.fill(Qt::black);
        QPainter p(&d);
        // The painter turns about the centre of the new picture and draws the colour copy centred
        // on it.
        p.translate(d.width() / 2.0, d.height() / 2.0);
        p.rotate(n);
        p.drawImage(QPointF(-w / 2.0, -h / 2.0), c);
        p.end();
        return listo(d);
    }
    if (nombre_f == "negativo") {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QRgb p = c.pixel(x, y);
                // Alpha is kept.
                c.setPixel(x, y, qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p)));
            }
        return listo(c);
    }
    if (nombre_f == "grises") {
        // Luminance goes into an 8-bit indexed picture with a grey ramp, written straight into
        // this object.
        QImage g(w, h, QImage::Format_Indexed8);
        QList<QRgb> t;
        for (int i = 0; i < 256; ++i)
            t << qRgb(i, i, i);
        g.setColorTable(t);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                g.setPixel(x, y, static_cast<uint>(gris_ima(c.pixel(x, y))));
        m_img = g;
        m_bits = 8;
        transparente = -1;
        return 0;
    }
    if (nombre_f == "blancoynegro") {
        const int m = ent(0);
        int nivel = ent(1);
        // The first argument picks the method: 0 diffusion, 1 ordered, 2 or more threshold. A
        // threshold of 0 becomes the mean luminance, so a picture half at 0 and half at 200 is cut
        // at 100.
        if (m > 1 && nivel == 0) {
            int64_t suma = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    suma += gris_ima(c.pixel(x, y));
            nivel = static_cast<int>(std::lround(double(suma) / (int64_t(w) * h)));
        }
        m_img = blanco_negro_ima(c, m > 1 ? 2 : m, nivel);
        m_bits = 1;
        transparente = -1;
        return 0;
    }
    if (nombre_f == "recorta") {
        // Arguments are x1 y1 x2 y2 with the end exclusive. Negative starts count back from the
        // right or bottom, and ends of 0 or less count back from the far edge. On a 200-wide
        // picture, "recorta 10 0 -10 0" keeps columns 10..189 and every row.
        int x1 = ent(0), y1 = ent(1), x2 = ent(2), y2 = ent(3);
        if (x1 < 0)
            x1 += w;
        if (y1 < 0)
            y1 += h;
        if (x2 <= 0)
            x2 += w;
        if (y2 <= 0)
            y2 += h;
        QRect r = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).intersected(m_img.rect());
        // An area that is empty after clipping to the picture is refused with the unknown-filter
        // message.
        if (r.isEmpty())
            return error_mensaje("%s (%s)", LEN("Filtro no encontrado"), texto);
        if (destino != this)
            destino->copia(*this);
        destino->m_img = m_img.copy(r);
        return 0;
    }
    if (nombre_f == "redimensiona") {
        // Arguments are width, height and method. A side of 0 keeps the aspect and a negative side
        // is a percentage, so 400 x 300 with "redimensiona -50 0" gives 200 x 150. Both sides 0
        // leave the picture alone.
        int nw = ent(0), nh = ent(1);
        const int metodo = ent(2);
        if (nw == 0) {
            if (nh == 0)
                return 0;
            nw = static_cast<int>(int64_t(nh) * w / h);
        } else if (nw < 0)
            nw = static_cast<int>(int64_t(-nw) * w / 100);
        if (nh == 0)
            nh = static_cast<int>(int64_t(nw) * h / w);
        else if (nh < 0)
            nh = static_cast<int>(int64_t(-nh) * h / 100);
        nw = std::max(nw, 1), nh = std::max(nh, 1);
        if (int64_t(nw) * nh > MAXIMO_PIXELES)
            return error_pon(LEN("Imagen demasiado grande"));
        // Method 1 takes the nearest pixel; any other method smooths.
        QImage r = c.scaled(nw, nh, Qt::IgnoreAspectRatio,
                            metodo == 1 ? Qt::FastTransformation : Qt::SmoothTransformation);
        return listo(r);
    }
    if (nombre_f == "profundidad") {
        int n = ent(0);
        const bool dif = ent(1) != 0;
        // -1 steps down one level (up to 4 bits to 1, up to 8 bits to 4, more to 8), -2 steps down
        // two and -3 goes to 1. A nonzero second argument turns on diffusion.
        if (n == -1)
            n = m_bits < 5 ? 1 : (m_bits <= 8 ? 4 : 8);
        else if (n == -2)
            n = m_bits < 9 ? 1 : 4;
        else if (n == -3)
            n = 1;
        if (n == m_bits)
            return 0;
        // A deeper target of 24 or more returns the colour copy.
        if (n > m_bits) {
            if (n >= 24)
                return listo(c);
            // 1 or 4 bits up to 4 or 8: the same palette at a wider depth.
            m_img = m_img.convertToFormat(QImage::Format_Indexed8);
            // The picture now reports the requested depth, keeping its palette.
            m_bits = n;
            return 0;
        }
        // 1 bit uses diffusion when asked, and a fixed threshold of 128 otherwise.
        if (n == 1) {
            m_img = blanco_negro_ima(c, dif ? 0 : 2, 128);
            m_bits = 1;
            transparente = -1;
            return 0;
        }
        // A target of 2 bits gives 4 colours, 3 or 4 bits give 16, and more give 256. The reported
        // depth is then 4 or 8.
        const int colores = n <= 2 ? 4 : (n <= 4 ? 16 : 256);
        Ccuantizador q(colores, 8);
        q.agrega_imagen(c);
        m_img = a_paleta_ima(c, q.paleta(), dif);
        m_bits = n <= 4 ? 4 : 8;
        transparente = -1;
        return 0;
    }
    // Adds fixed offsets to each channel, clamping each result to 0..255.
    auto desplaza = [&](int dr, int dg, int db) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QRgb p = c.pixel(x, y);
                c.setPixel(x, y, rgb_ima(qRed(p) + dr, qGreen(p) + dg, qBlue(p) + db, qAlpha(p)));
            }
        return listo(c);
    };
    // Only this exact argument list takes this branch; any other colorize arguments end in the
    // unknown-filter error.
    if (nombre_f == "colorize" && args == std::vector<std::string>{"20", "18", "8"})
        return desplaza(-35, -30, -16);
    if (nombre_f == "color")
        return desplaza(ent(0), ent(1), ent(2));
    if (nombre_f == "coloracion") {
        // Every pixel takes the given hue and saturation and keeps its lightness.
        const int hue = ent(0) & 255, sat = ent(1) & 255;
        // Arguments wrap at 256, so a hue of 300 becomes 44.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int hh, s, l;
                a_hsl_ima(c.pixel(x, y), hh, s, l);
                // Hue goes back to QColor's 0..359 range: 128 gives 180.
                QColor q = QColor::fromHsl(hue * 359 / 255, sat, l);
                c.setPixel(x, y, qRgba(q.red(), q.green(), q.blue(), qAlpha(c.pixel(x, y))));
            }
        return listo(c);
    }
    if (nombre_f == "brillo" || nombre_f == "contraste") {
        // v' = (v - 128) (100 + contrast) / 100 + 128 + brightness.
        const int b = nombre_f == "brillo" ? ent(0) : 0;
        // Each filter takes only its own argument and sets the other term to 0.
        const int k = nombre_f == "contraste" ? ent(0) : 0;
        std::array<uint8_t, 256> t;
        // Rounded by adding 0.5 before truncation: contraste 50 maps 200 to 236.
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = static_cast<uint8_t>(std::clamp(
                static_cast<int>((i - 128) * ((100 + k) / 100.0f) + 128 + b + 0.5f), 0, 255));
        tabla_ima(c, t);
        return listo(c);
    }
    if (nombre_f == "gamma") {
        // v' = 255 (v / 255)^(1 / g).
        const double g = real(0);
        // A missing, zero or negative gamma is refused. Gamma 2 maps 64 to 128.
        if (g <= 0)
            return error_mensaje("%s (%s)", LEN("Filtro no encontrado"), texto);
        std::array<uint8_t, 256> t;
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = static_cast<uint8_t>(byte_ima(255.0 * std::pow(i / 255.0, 1.0 / g)));
        tabla_ima(c, t);
        return listo(c);
    }
    // A window of 2 by default; a non-numeric size reads as 0, becomes 1 and leaves the picture
    // unchanged.
    if (nombre_f == "oscuros")
        return listo(ventana_ima(c, args.empty() ? 2 : ent(0), 0));
    if (nombre_f == "claros")
        return listo(ventana_ima(c, args.empty() ? 2 : ent(0), 1));
    // A window of 3 by default, capped at 64.
    if (nombre_f == "media")
        return listo(ventana_ima(c, std::min(args.empty() ? 3 : ent(0), 64), 2));
    if (nombre_f == "suaviza") {
        // 1 1 1 / 1 8 1 / 1 1 1 over 16, edges clamped.
        QImage d = c.copy();
        // The weights sum to 16, so a flat area keeps its values; alpha is kept.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int s[3] = {0, 0, 0};
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) {
                        const int peso = (i == 0 && j == 0) ? 8 : 1;
                        QRgb p = c.pixel(std::clamp(x + i, 0, w - 1), std::clamp(y + j, 0, h - 1));
                        s[0] += peso * qRed(p), s[1] += peso * qGreen(p), s[2] += peso * qBlue(p);
                    }
                d.setPixel(x, y, qRgba(s[0] / 16, s[1] / 16, s[2] / 16, qAlpha(c.pixel(x, y))));
            }
        return listo(d);
    }
    // A fixed seed, so ruido and temblor give the same result for the same picture and arguments
    // on every call.
    std::mt19937 azar(0x5EED);
    if (nombre_f == "ruido") {
        // One uniform value in [-n/2, n/2] added to the three channels of each pixel.
        const int n = std::clamp(ent(0), 0, 255);
        // One offset per pixel, added to all three channels, so the noise is grey: 40 gives
        // offsets from -20 to 20.
        std::uniform_int_distribution<int> u(-n / 2, n / 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QRgb p = c.pixel(x, y);
                int v = n ? u(azar) : 0;
                c.setPixel(x, y, rgb_ima(qRed(p) + v, qGreen(p) + v, qBlue(p) + v, qAlpha(p)));
            }
        return listo(c);
    }
    if (nombre_f == "deforma") {
        // Each pixel takes the source at (x + hor (y - py), y + ver (x - px)); black outside.
        const double fh = real(0), fv = real(1), px = real(2), py = real(3);
        // Sample coordinates are rounded to the nearest pixel; samples that fall outside leave
        // black.
        QImage d(w, h, c.format());
        d.fill(Qt::black);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = static_cast<int>(std::floor(x + fh * (y - py) + 0.5));
                const int sy = static_cast<int>(std::floor(y + fv * (x - px) + 0.5));
                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                    d.setPixel(x, y, c.pixel(sx, sy));
            }
        return listo(d);
    }
    if (nombre_f == "temblor") {
        // Each pixel takes a random one within the radius (kept inside the picture).
        const int r = std::clamp(args.empty() ? 2 : ent(0), 0, 64);
        // The radius is 2 by default and clamped to 0..64. Each pixel draws its x offset, then its
        // y offset.
        std::uniform_int_distribution<int> u(-r, r);
        QImage d = c.copy();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = u(azar), dy = u(azar);
                d.setPixel(x, y,
                           c.pixel(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1)));
            }
        return listo(d);
    }
    if (nombre_f == "ecualiza" || nombre_f == "normaliza" || nombre_f == "h_estira" ||
        nombre_f == "h_raiz") {
        // Histograms of the luminance (ecualiza, h_estira, h_raiz: one table for the three
        // channels) or of each channel (normaliza: each stretched to 0..255 on its own).
        const int64_t total = int64_t(w) * h;
        // Channel 3 means luminance.
        auto histo = [&](int canal) {
            std::array<int64_t, 256> hh{};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    QRgb p = c.pixel(x, y);
                    int v = canal == 0   ? qRed(p)
                            : canal == 1 ? qGreen(p)
                            : canal == 2 ? qBlue(p)
                                         : gris_ima(p);
                    ++hh[size_t(v)];
                }
            return hh;
        };
        // The lowest and highest levels present map to 0 and 255: with levels 50..150, 100 maps to
        // 128. A single level, or none at all, leaves the table as identity.
        auto estira = [&](const std::array<int64_t, 256>& hh) {
            int lo = 0, hi = 255;
            while (lo < 255 && !hh[size_t(lo)])
                ++lo;
            while (hi > 0 && !hh[size_t(hi)])
                --hi;
            std::array<uint8_t, 256> t;
            for (int i = 0; i < 256; ++i)
                t[size_t(i)] = hi > lo
                                   ? static_cast<uint8_t>(byte_ima((i - lo) * 255.0 / (hi - lo)))
                                   : static_cast<uint8_t>(i);
            return t;
        };
        if (nombre_f == "normaliza") {
            std::array<uint8_t, 256> t[3] = {estira(histo(0)), estira(histo(1)), estira(histo(2))};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    QRgb p = c.pixel(x, y);
                    c.setPixel(x, y,
                               qRgba(t[0][size_t(qRed(p))], t[1][size_t(qGreen(p))],
                                     t[2][size_t(qBlue(p))], qAlpha(p)));
                }
            return listo(c);
        }
        // For the luminance-based filters, one table built from luminance is applied to each
        // colour channel.
        const auto hh = histo(3);
        std::array<uint8_t, 256> t;
        if (nombre_f == "h_estira")
            t = estira(hh);
        else {
            // Cumulative distribution of the counts (or of their square roots), 0..255.
            std::array<double, 256> acum;
            // Each level maps to 255 times the share of the weight at or below it, so with half
            // the pixels at 0, level 0 maps to 128. Square roots (h_raiz) damp the pull of very
            // common levels.
            double s = 0;
            for (int i = 0; i < 256; ++i) {
                s +=
                    nombre_f == "h_raiz" ? std::sqrt(double(hh[size_t(i)])) : double(hh[size_t(i)]);
                acum[size_t(i)] = s;
            }
            for (int i = 0; i < 256; ++i)
                t[size_t(i)] = static_cast<uint8_t>(
                    s > 0 && total > 0 ? byte_ima(255.0 * acum[size_t(i)] / s) : i);
        }
        tabla_ima(c, t);
        return listo(c);
    }
    if (nombre_f == "repara") {
        // A pixel whose luminance differs from its 3 x 3 median by more than radius x 255 is
        // replaced by that median; repeated `turns` times.
        const double radio = args.empty() ? 0.25 : real(0);
        // The radius defaults to 0.25, which means a luminance gap above 63.75. Turns default to 1
        // and are clamped to 0..64, and each turn takes the median of the picture as it is now.
        const int vueltas = std::clamp(args.size() > 1 ? ent(1) : 1, 0, 64);
        for (int v = 0; v < vueltas; ++v) {
            QImage m = ventana_ima(c, 3, 2);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (std::abs(gris_ima(c.pixel(x, y)) - gris_ima(m.pixel(x, y))) > radio * 255)
                        c.setPixel(x, y, m.pixel(x, y));
        }
        return listo(c);
    }
    // Any other name ends here.
    return error_mensaje("%s (%s)", LEN("Filtro no encontrado"), texto ? texto : "");
}

// Octree quantiser.

struct Ccuantizador::Nodo {
    // A leaf holds the pixel count and channel sums of the colours that reached it; paleta takes
    // their means. A merged node adds its children's counts and sums.
    bool hoja = false;
    int64_t cuenta = 0, r = 0, g = 0, b = 0, a = 0;
    std::unique_ptr<Nodo> hijos[8];
    Nodo* siguiente = nullptr;
};

// At least 16 leaves are kept even when fewer colours are asked; m_pedidos keeps the asked count,
// so paleta can group leaves down to it. The tree depth is clamped to 1..8 bits.
Ccuantizador::Ccuantizador(int maximo, int bits)
    : m_raiz(std::make_unique<Nodo>()), m_maximo(std::max(maximo, 16)), m_pedidos(maximo),
      m_bits(bits > 7 ? 8 : std::max(bits, 1))
{
}

// Defined here, where Nodo is complete, so the unique_ptr members can destroy it.
Ccuantizador::~Ccuantizador() = default;

void Ccuantizador::agrega(QRgb c)
{
    Nodo* n = m_raiz.get();
    // The descent stops at a merged leaf, so later colours in that region add to it.
    for (int nivel = 0; nivel < m_bits && !n->hoja; ++nivel) {
        const int k = 7 - nivel;
        // Child index from one bit of each channel, red highest: at level 0, (200, 100, 50) gives
        // index 4.
        const int i =
            ((qRed(c) >> k) & 1) << 2 | ((qGreen(c) >> k) & 1) << 1 | ((qBlue(c) >> k) & 1);
        if (!n->hijos[i]) {
            n->hijos[i] = std::make_unique<Nodo>();
            // Nodes at depth m_bits are leaves; each new interior node is registered as reducible
            // at its level.
            if (nivel + 1 == m_bits) {
                n->hijos[i]->hoja = true;
                ++m_hojas;
            } else {
                n->hijos[i]->siguiente =
                    m_reducibles[nivel + 1].empty() ? nullptr : m_reducibles[nivel + 1].back();
                m_reducibles[nivel + 1].push_back(n->hijos[i].get());
            }
        }
        n = n->hijos[i].get();
    }
    ++n->cuenta;
    n->r += qRed(c), n->g += qGreen(c), n->b += qBlue(c), n->a += qAlpha(c);
    // Merges until the leaf count is within the limit, or nothing is left to merge.
    while (m_hojas > m_maximo && reduce()) {
    }
}

bool Ccuantizador::reduce()
{
    // Takes the most recently added node on the deepest level that has one, and returns false once
    // no level down to 0 has any.
    int nivel = m_bits - 1;
    while (nivel > 0 && m_reducibles[nivel].empty())
        --nivel;
    if (m_reducibles[nivel].empty())
        return false;
    Nodo* n = m_reducibles[nivel].back();
    m_reducibles[nivel].pop_back();
    int hijos = 0;
    for (auto& h : n->hijos)
        if (h) {
            // The children's counts and sums are folded into the parent before each child is
            // freed.
            n->cuenta += h->cuenta, n->r += h->r, n->g += h->g, n->b += h->b, n->a += h->a;
            // A child that was itself reducible leaves its list.
            for (auto& l : m_reducibles)
                l.erase(std::remove(l.begin(), l.end(), h.get()), l.end());
            h.reset();
            ++hijos;
        }
    n->hoja = true;
    // The parent becomes one leaf in place of its children: merging three leaves lowers the count
    // by two.
    m_hojas -= hijos - 1;
    return true;
}

void Ccuantizador::agrega_imagen(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            agrega(img.pixel(x, y));
}

// Leaves holding pixels, in tree order, each with its mean colour and pixel count.
std::vector<QRgb> Ccuantizador::paleta() const
{
    std::vector<std::pair<QRgb, int64_t>> hojas;
    auto recorre = [&](auto&& self, const Nodo* n) -> void {
        if (n->hoja) {
            if (n->cuenta)
                hojas.push_back({qRgba(int(n->r / n->cuenta), int(n->g / n->cuenta),
                                       int(n->b / n->cuenta), int(n->a / n->cuenta)),
                                 n->cuenta});
            return;
        }
        for (const auto& h : n->hijos)
            if (h)
                self(self, h.get());
    };
    recorre(recorre, m_raiz.get());
    std::vector<QRgb> p;
    const size_t pedidos = static_cast<size_t>(std::max(m_pedidos, 1));
    // With 16 or more colours asked, or no more leaves than asked, each leaf becomes one opaque
    // entry.
    if (m_pedidos >= 16 || hojas.size() <= pedidos) {
        for (const auto& h : hojas)
            p.push_back(h.first | 0xFF000000);
        return p;
    }
    // Consecutive groups of leaves, each giving its count-weighted mean.
    const size_t L = hojas.size();
    // Otherwise the leaves are split into as many consecutive runs as colours asked: 10 leaves in
    // 4 groups gives [0,2), [2,5), [5,7) and [7,10). Each group's entry is its count-weighted
    // mean, opaque, with alpha not averaged.
    for (size_t c = 0; c < pedidos; ++c) {
        int64_t n = 0, r = 0, g = 0, b = 0;
        for (size_t i = c * L / pedidos; i < (c + 1) * L / pedidos; ++i) {
            const auto& h = hojas[i];
            n += h.second, r += qRed(h.first) * h.second, g += qGreen(h.first) * h.second,
                b += qBlue(h.first) * h.second;
        }
        if (n)
            p.push_back(qRgb(int(r / n), int(g / n), int(b / n)));
    }
    return p;
}
