/*
 * Reads PCX pictures into a QImage and writes a QImage out as PCX or TGA bytes. The reader checks
 * the 128-byte header and expands the coded data of all rows into one buffer. It then builds
 * either a true-colour image from three or four 8-bit planes, or an indexed image. That image's
 * palette comes from the trailing 256-colour block, from the header, or from a fixed grey ramp or
 * black and white. The PCX writer pads each plane row to an even count and run-length codes it
 * with rle_pcx. The TGA writer stores BGR(A) rows bottom-up, and both writers fill little-endian
 * header fields with pon16_pcx.
 */
#include "framework/graphics/intern/pcxtga.h"

#include <algorithm>
#include <vector>

namespace
{

uint16_t le16_pcx(const uint8_t* b)
{
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Stores v as two little-endian bytes; `s` must already hold index pos + 1, which the writers
// ensure by sizing the header first.
void pon16_pcx(QByteArray& s, int pos, int v)
{
    s[pos] = static_cast<char>(v & 0xFF);
    s[pos + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// One plane of one row, run-length coded: runs of up to 63 equal bytes as 0xC0 | count and
// the byte; a lone byte below 0xC0 as itself.
void rle_pcx(const uint8_t* p, int n, QByteArray& s)
{
    for (int i = 0; i < n;) {
        // A run stops at 63 because the count lives in the low six bits of the marker byte.
        int k = 1;
        while (i + k < n && k < 63 && p[i + k] == p[i])
            ++k;
        // A lone byte of 0xC0 or more would read as a count marker, so it gets a count of one:
        // three 5s become 0xC3 0x05, and a single 0xD0 becomes 0xC1 0xD0.
        if (k > 1 || p[i] >= 0xC0)
            s.append(static_cast<char>(0xC0 | k));
        s.append(static_cast<char>(p[i]));
        i += k;
    }
}

} // namespace

int lee_pcx(const uint8_t* d, size_t tam, int64_t maximo, QImage& img)
{
    // Byte 0 is the PCX mark and byte 2 the coding: 0 for raw, 1 for run-length.
    if (tam < 128 || d[0] != 0x0A || d[2] > 1)
        return 1;
    const int bits = d[3], planos = d[65];
    // The window's corners are inclusive, hence the + 1: Xmin 0 and Xmax 639 give 640 pixels,
    // while Xmax below Xmin gives a width of zero or less, which is rejected below.
    const int w = le16_pcx(d + 8) - le16_pcx(d + 4) + 1;
    const int h = le16_pcx(d + 10) - le16_pcx(d + 6) + 1;
    const int bpl = le16_pcx(d + 66);
    const bool valido = (bits == 8 && (planos == 1 || planos == 3 || planos == 4)) ||
                        (bits == 1 && (planos == 1 || planos == 3 || planos == 4)) ||
                        ((bits == 2 || bits == 4) && planos == 1);
    if (!valido)
        return 1;
    // Writers pad a plane's row to an even count; a row far longer than its pixels is damage
    // (and would make a huge buffer of a small picture).
    const int64_t justo = (int64_t(w) * bits + 7) / 8;
    if (w <= 0 || h <= 0 || bpl < justo || bpl > justo + 64)
        return 2;
    if (w > 32768 || h > 32768 || int64_t(w) * h > maximo)
        return 3;
    // The whole picture, plane after plane in each row; runs may cross the rows' ends.
    const size_t fila = size_t(bpl) * size_t(planos);
    const size_t total = fila * size_t(h);
    // Each coded byte expands to at most 63 bytes, so a larger total cannot be met and is refused
    // before the buffer is allocated.
    if (d[2] == 1 && total > (tam - 128) * 63)
        return 2;
    if (d[2] == 0 && tam - 128 < total)
        return 2;
    std::vector<uint8_t> b(total);
    size_t i = 128, o = 0;
    if (d[2] == 0) {
        std::copy(d + 128, d + 128 + total, b.begin());
        i += total;
    } else {
        while (o < total) {
            if (i >= tam)
                return 2;
            uint8_t c = d[i++];
            size_t n = 1;
            // With both top bits set, the low six bits are a count and the next byte is the value;
            // a count of 0 adds nothing.
            if ((c & 0xC0) == 0xC0) {
                if (i >= tam)
                    return 2;
                n = c & 0x3F;
                c = d[i++];
            }
            // A run that reaches past the picture's end is cut so the fill stays inside the
            // buffer.
            n = std::min(n, total - o);
            std::fill(b.begin() + long(o), b.begin() + long(o + n), c);
            o += n;
        }
    }
    QImage r;
    // Inside a row the planes are consecutive bpl-byte slices, red, green, blue and then alpha
    // when there are four.
    if (planos >= 3 && bits == 8) {
        r = QImage(w, h, planos == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            const uint8_t* f = b.data() + fila * size_t(y);
            auto* l = reinterpret_cast<QRgb*>(r.scanLine(y));
            for (int x = 0; x < w; ++x)
                l[x] = qRgba(f[x], f[bpl + x], f[2 * bpl + x], planos == 4 ? f[3 * bpl + x] : 255);
        }
    } else {
        // Palette pictures: the index is made of `bits` bits in each of the planes.
        QVector<QRgb> paleta;
        const int colores = 1 << (bits * planos);
        // The 256-colour palette is the last 769 bytes, made of the 0x0C mark followed by 768 RGB
        // bytes.
        if (bits == 8 && tam >= 128 + 769 && d[tam - 769] == 0x0C) {
            for (int k = 0; k < 256; ++k) {
                const uint8_t* p = d + tam - 768 + 3 * k;
                paleta.append(qRgb(p[0], p[1], p[2]));
            }
        } else if (bits == 8) {
            for (int k = 0; k < 256; ++k)
                paleta.append(qRgb(k, k, k));
        } else if (colores == 2) {
            paleta = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        } else {
            for (int k = 0; k < colores; ++k) {
                const uint8_t* p = d + 16 + 3 * k;
                paleta.append(qRgb(p[0], p[1], p[2]));
            }
        }
        r = QImage(w, h, QImage::Format_Indexed8);
        r.setColorTable(paleta);
        for (int y = 0; y < h; ++y) {
            const uint8_t* f = b.data() + fila * size_t(y);
            uint8_t* l = r.scanLine(y);
            for (int x = 0; x < w; ++x) {
                int v = 0;
                for (int p = 0; p < planos; ++p) {
                    // For example, with bits = 2 and x = 5: bit 10 lies in byte 1, shifted right
                    // by 8 − 2 − 2 = 4 and masked with 3; plane p then supplies index bits p·bits
                    // upward.
                    const int bit = x * bits;
                    const int byte = f[size_t(p) * size_t(bpl) + size_t(bit / 8)];
                    const int val = (byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                    v |= val << (p * bits);
                }
                l[x] = static_cast<uint8_t>(v);
            }
        }
        if (colores == 2)
            r = r.convertToFormat(QImage::Format_Mono);
    }
    // A null image here means the QImage could not be allocated.
    if (r.isNull())
        return 3;
    img = r;
    return 0;
}

int graba_pcx(const QImage& img, QByteArray& sal)
{
    const int w = img.width(), h = img.height();
    // Both limits follow from the header's 16-bit fields.
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535)
        return 1;
    // Only indexed and mono pictures keep a palette; every other format becomes RGB32, which drops
    // any alpha.
    const bool paleta = img.format() == QImage::Format_Indexed8 ||
                        img.format() == QImage::Format_Mono ||
                        img.format() == QImage::Format_MonoLSB;
    const QImage q = paleta ? img.convertToFormat(QImage::Format_Indexed8)
                            : img.convertToFormat(QImage::Format_RGB32);
    const int planos = paleta ? 1 : 3;
    const int bpl = (w + 1) & ~1; // rows of an even byte count
    QByteArray s(128, '\0');
    // Header values: the PCX mark, version 5, run-length coding, 8 bits per plane, a window from
    // 0,0 to w−1,h−1, 96 dpi, the plane count, the row length and palette info 1.
    s[0] = 0x0A;
    s[1] = 5;
    s[2] = 1;
    s[3] = 8;
    pon16_pcx(s, 8, w - 1);
    pon16_pcx(s, 10, h - 1);
    pon16_pcx(s, 12, 96);
    pon16_pcx(s, 14, 96);
    s[65] = static_cast<char>(planos);
    pon16_pcx(s, 66, bpl);
    pon16_pcx(s, 68, 1);
    // Only the first w bytes are overwritten in each row, so the padding byte (w = 5 gives bpl 6)
    // stays zero.
    std::vector<uint8_t> f(size_t(bpl), 0);
    for (int y = 0; y < h; ++y) {
        if (paleta) {
            std::copy(q.constScanLine(y), q.constScanLine(y) + w, f.begin());
            rle_pcx(f.data(), bpl, s);
            continue;
        }
        const auto* l = reinterpret_cast<const QRgb*>(q.constScanLine(y));
        for (int p = 0; p < 3; ++p) {
            for (int x = 0; x < w; ++x)
                f[size_t(x)] = static_cast<uint8_t>(p == 0   ? qRed(l[x])
                                                    : p == 1 ? qGreen(l[x])
                                                             : qBlue(l[x]));
            rle_pcx(f.data(), bpl, s);
        }
    }
    // A colour table shorter than 256 entries is padded with black.
    if (paleta) {
        s.append(static_cast<char>(0x0C));
        const QVector<QRgb> t = q.colorTable();
        for (int k = 0; k < 256; ++k) {
            const QRgb c = k < t.size() ? t[k] : 0;
            s.append(static_cast<char>(qRed(c)));
            s.append(static_cast<char>(qGreen(c)));
            s.append(static_cast<char>(qBlue(c)));
        }
    }
    sal = s;
    return 0;
}

int graba_tga(const QImage& img, QByteArray& sal)
{
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535)
        return 1;
    const bool alfa = img.hasAlphaChannel();
    const QImage q = img.convertToFormat(alfa ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QByteArray s(18, '\0');
    // The 18-byte header has no ID or colour map; width and height sit at offsets 12 and 14.
    s[2] = 2; // uncompressed true colour
    pon16_pcx(s, 12, w);
    pon16_pcx(s, 14, h);
    s[16] = static_cast<char>(alfa ? 32 : 24);
    s[17] = static_cast<char>(alfa ? 8 : 0); // alpha bits; origin at the lower left
    s.reserve(18 + w * h * (alfa ? 4 : 3));
    // Descriptor bit 5 is clear, so readers expect the bottom row first.
    for (int y = h - 1; y >= 0; --y) {
        const auto* l = reinterpret_cast<const QRgb*>(q.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // TGA stores each pixel as blue, green, red, then alpha.
            s.append(static_cast<char>(qBlue(l[x])));
            s.append(static_cast<char>(qGreen(l[x])));
            s.append(static_cast<char>(qRed(l[x])));
            if (alfa)
                s.append(static_cast<char>(qAlpha(l[x])));
        }
    }
    // The version 2 footer: no extension or developer area, then the signature.
    s.append(QByteArray(8, '\0'));
    // The 17 signature characters plus the NUL make 18 bytes, which with the 8 zero bytes give the
    // 26-byte footer.
    s.append("TRUEVISION-XFILE.", 17);
    s.append('\0');
    sal = s;
    return 0;
}
