// Writes a page recording as an old-style Windows metafile (the picture RTF output embeds):
// paths become polygons and polylines, texts text records with their fonts, images 24-bit
// device-independent bitmaps. Coordinates are recording pixels at 96 per inch.

#include <QByteArray>
#include <QFontMetricsF>
#include <QImage>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphics/emf.h"
#include "framework/graphics/hdc.h"
#include "framework/graphics/intern/pintor.h"

namespace
{

// A pattern becomes a plain fill in the colour of its ink.
QColor color_de_patron(const QImage& p)
{
    // Rows are scanned top to bottom and each row left to right, so the first pixel with any
    // opacity gives the colour; a QColor built from a QRgb ignores its alpha and comes out opaque.
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (qAlpha(p.pixel(x, y)) > 0)
                return QColor(p.pixel(x, y));
    // A null, empty or fully transparent pattern falls back to black.
    return QColor(Qt::black);
}

// Records build up in m_r as drawing calls arrive; termina must come last, because only then are
// the total size and the largest record known for the header.
class Cescritor_wmf : public Cpintor
{
public:
    void transformacion(const QTransform& t) override { m_t = t; }
    void modo(const Cmodo_salida& m) override
    {
        // The background mode record, which the reader plays as SetBkMode, is followed by the
        // background colour record with the colour split into two words.
        registro(0x0102, {static_cast<uint16_t>(m.opaco ? OPAQUE : TRANSPARENT)});
        COLORREF c = RGB(m.fondo.red(), m.fondo.green(), m.fondo.blue());
        registro(0x0201, {static_cast<uint16_t>(c & 0xFFFF), static_cast<uint16_t>(c >> 16)});
    }
    void camino(const QPainterPath& p, const Cpluma& pluma, const Crelleno& relleno) override;
    void texto(QPointF base, const QString& t, const Cfuente_qt& f, const QColor& color,
               qreal angulo, qreal escala_x) override;
    void imagen(const QRectF& destino, const QImage& img, const QRect& origen, uint32_t rop,
                const QColor& brocha) override;

    QByteArray termina(const QRectF& marco);

private:
    // Values are rounded half away from zero and clamped to the signed 16-bit range of WMF points:
    // 40000.4 becomes 32767 and -2.5 becomes -3.
    static int16_t c16(double v)
    {
        return static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L));
    }
    static uint16_t u(int16_t v) { return static_cast<uint16_t>(v); }
    // Each record is a 32-bit size in words with its low word first, then the function word and
    // the parameters, all little-endian; a record with one parameter is 4 words long. m_r always
    // grows by whole words.
    void registro(uint16_t funcion, const std::vector<uint16_t>& p)
    {
        uint32_t palabras = static_cast<uint32_t>(3 + p.size());
        m_max = std::max(m_max, palabras);
        auto pon16 = [&](uint16_t v) {
            m_r.append(static_cast<char>(v & 0xFF));
            m_r.append(static_cast<char>(v >> 8));
        };
        pon16(static_cast<uint16_t>(palabras & 0xFFFF));
        pon16(static_cast<uint16_t>(palabras >> 16));
        pon16(funcion);
        for (uint16_t v : p)
            pon16(v);
    }
    // The colour is split into two parameter words, low word first, the same way the reader
    // rebuilds it from two words.
    static std::vector<uint16_t> color(const QColor& q)
    {
        COLORREF c = RGB(q.red(), q.green(), q.blue());
        return {static_cast<uint16_t>(c & 0xFFFF), static_cast<uint16_t>(c >> 16)};
    }

    QTransform m_t;
    QByteArray m_r;
    // Largest record size in words so far, written into the header by termina.
    uint32_t m_max = 0;
};

void Cescritor_wmf::camino(const QPainterPath& p, const Cpluma& pluma, const Crelleno& relleno)
{
    // Pen in slot 0, brush in slot 1, both deleted after the drawing.
    std::vector<uint16_t> pen = {static_cast<uint16_t>(pluma.nula ? PS_NULL : PS_SOLID),
                                 u(c16(pluma.ancho)), 0};
    auto cp = color(pluma.color);
    pen.insert(pen.end(), cp.begin(), cp.end());
    // Pen parameters are style, width, a zero word and the colour, the layout the reader's
    // CREATEPENINDIRECT reads at words 0, 1 and 3.
    registro(0x02FA, pen);
    // Fill type 2 is a pattern, written as a solid brush in its ink colour; type 0 means no fill
    // and gets a null brush.
    QColor cr = relleno.tipo == 2 ? color_de_patron(relleno.patron) : relleno.color;
    std::vector<uint16_t> brocha = {static_cast<uint16_t>(relleno.tipo == 0 ? BS_NULL : BS_SOLID)};
    auto cb = color(cr);
    brocha.insert(brocha.end(), cb.begin(), cb.end());
    brocha.push_back(0);
    registro(0x02FC, brocha);
    // The reader fills the lowest free slot and both slots were freed after the previous drawing,
    // so the pen lands in slot 0 and the brush in slot 1.
    registro(0x012D, {0});
    registro(0x012D, {1});
    registro(0x0106,
             {static_cast<uint16_t>(p.fillRule() == Qt::WindingFill ? WINDING : ALTERNATE)});
    // The recording transform is applied while flattening, so curves arrive as polygons in output
    // coordinates, one per subpath.
    QList<QPolygonF> partes = p.toSubpathPolygons(m_t);
    bool cerrado = relleno.tipo != 0;
    // Filled paths go out as one polypolygon record: the part count, each part's point count, then
    // every point; two triangles give 1 + 2 + 12 = 15 parameters.
    if (cerrado) {
        std::vector<uint16_t> v = {static_cast<uint16_t>(partes.size())};
        for (const QPolygonF& q : partes)
            v.push_back(static_cast<uint16_t>(q.size()));
        for (const QPolygonF& q : partes)
            for (const QPointF& pt : q) {
                v.push_back(u(c16(pt.x())));
                v.push_back(u(c16(pt.y())));
            }
        registro(0x0538, v);
    } else {
        // Unfilled paths become one polyline record per subpath, so open ends are not joined.
        for (const QPolygonF& q : partes) {
            std::vector<uint16_t> v = {static_cast<uint16_t>(q.size())};
            for (const QPointF& pt : q) {
                v.push_back(u(c16(pt.x())));
                v.push_back(u(c16(pt.y())));
            }
            registro(0x0325, v);
        }
    }
    // Deleting both objects keeps the table within the two objects the header declares.
    registro(0x01F0, {0});
    registro(0x01F0, {1});
}

void Cescritor_wmf::texto(QPointF base, const QString& t, const Cfuente_qt& f,
                          const QColor& color_texto, qreal angulo, qreal)
{
    // The base point goes through the transform, and the font height is scaled by the square root
    // of the determinant's magnitude: a transform doubling both axes has determinant 4, so a
    // 12-pixel font becomes 24.
    QPointF b = m_t.map(base);
    double escala = std::sqrt(std::fabs(m_t.determinant()));
    // A negative height asks for character height; escapement and orientation are in tenths of a
    // degree, so 90 becomes 900.
    std::vector<uint16_t> fuente = {u(c16(-f.pixeles * escala)), 0, u(c16(angulo * 10)),
                                    u(c16(angulo * 10)), static_cast<uint16_t>(f.peso)};
    uint8_t bytes[18] = {static_cast<uint8_t>(f.cursiva),
                         static_cast<uint8_t>(f.subrayada),
                         static_cast<uint8_t>(f.tachada),
                         0,
                         0,
                         0,
                         0,
                         0};
    std::string cara = texto_1252(f.familia);
    for (size_t i = 0; i < 10 && i < cara.size(); ++i)
        bytes[8 + i] = static_cast<uint8_t>(cara[i]);
    // The record tail is the 8 style bytes, then the name in code page 1252, padded with zeros or
    // cut to 32 bytes: 40 bytes or 20 words in all. The name thus starts at record byte 24, where
    // the reader looks for it.
    std::vector<uint8_t> todo(bytes, bytes + 8);
    todo.insert(todo.end(), cara.begin(), cara.end());
    todo.resize(8 + 32, 0);
    for (size_t i = 0; i < todo.size(); i += 2)
        fuente.push_back(static_cast<uint16_t>(todo[i] | (todo[i + 1] << 8)));
    registro(0x02FB, fuente);
    // The font takes slot 0 and is deleted after the text, leaving the table empty again.
    registro(0x012D, {0});
    registro(0x012E, {static_cast<uint16_t>(TA_BASELINE)});
    auto c = color(color_texto);
    registro(0x0209, c);
    std::string s = texto_1252(t);
    // Text parameters are the byte count, the bytes two per word with an odd last byte padded by
    // zero, then y and x; "Hola" gives 4, two string words, y, x.
    std::vector<uint16_t> v = {static_cast<uint16_t>(s.size())};
    for (size_t i = 0; i < s.size(); i += 2)
        v.push_back(
            static_cast<uint16_t>(static_cast<uint8_t>(s[i]) |
                                  (i + 1 < s.size() ? static_cast<uint8_t>(s[i + 1]) << 8 : 0)));
    v.push_back(u(c16(b.y())));
    v.push_back(u(c16(b.x())));
    registro(0x0521, v);
    registro(0x01F0, {0});
}

void Cescritor_wmf::imagen(const QRectF& destino, const QImage& img, const QRect& origen,
                           uint32_t rop, const QColor&)
{
    // The source rectangle is cut out and converted to packed 8-bit RGB; an empty cut writes no
    // record.
    QImage parte = img.copy(origen).convertToFormat(QImage::Format_RGB888);
    int w = parte.width(), h = parte.height();
    if (w <= 0 || h <= 0)
        return;
    QRectF d = m_t.mapRect(destino);
    // Rows are padded to multiples of 4 bytes: a width of 3 gives 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes per row.
    size_t paso = ((24 * static_cast<size_t>(w) + 31) / 32) * 4;
    std::vector<uint8_t> dib(40 + paso * h, 0);
    auto pon32 = [&](size_t o, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib[o + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // A 40-byte info header: its size, the width, a positive height meaning bottom-up rows, one
    // plane at 12, 24 bits at 14, zero compression and the image size at 20.
    pon32(0, 40);
    pon32(4, static_cast<uint32_t>(w));
    pon32(8, static_cast<uint32_t>(h));
    dib[12] = 1;
    dib[14] = 24;
    pon32(20, static_cast<uint32_t>(paso * h));
    // Bitmap row y takes image row h-1-y, and each pixel is swapped from RGB to the BGR order of
    // device-independent bitmaps.
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = parte.constScanLine(h - 1 - y);
        uint8_t* o = &dib[40 + paso * y];
        for (int x = 0; x < w; ++x) {
            o[3 * x] = s[3 * x + 2];
            o[3 * x + 1] = s[3 * x + 1];
            o[3 * x + 2] = s[3 * x];
        }
    }
    // The order matches the reader's STRETCHDIB case: raster operation, colour usage, source
    // height and width, source origin 0,0, then destination height, width, top and left.
    std::vector<uint16_t> v = {static_cast<uint16_t>(rop & 0xFFFF),
                               static_cast<uint16_t>(rop >> 16),
                               0, // DIB_RGB_COLORS
                               static_cast<uint16_t>(h),
                               static_cast<uint16_t>(w),
                               0,
                               0,
                               u(c16(d.height())),
                               u(c16(d.width())),
                               u(c16(d.top())),
                               u(c16(d.left()))};
    // The bitmap is packed two bytes per word; its size is even because the row size is a multiple
    // of 4.
    for (size_t i = 0; i < dib.size(); i += 2)
        v.push_back(static_cast<uint16_t>(dib[i] | (i + 1 < dib.size() ? dib[i + 1] << 8 : 0)));
    registro(0x0F43, v);
}

QByteArray Cescritor_wmf::termina(const QRectF& marco)
{
    // The end record, function 0 with no parameters, is added before the sizes are counted.
    registro(0x0000, {});
    QByteArray r;
    auto pon16 = [&](uint16_t v) {
        r.append(static_cast<char>(v & 0xFF));
        r.append(static_cast<char>(v >> 8));
    };
    auto pon32 = [&](uint32_t v) {
        pon16(static_cast<uint16_t>(v & 0xFFFF));
        pon16(static_cast<uint16_t>(v >> 16));
    };
    // Placeable header: box and 96 units per inch, then its checksum.
    QRect caja = marco.toAlignedRect();
    // QRect's right and bottom are inclusive, hence the +1; the key, a zero handle, the box, the
    // units per inch and two reserved zero words are all XORed into the checksum that follows.
    std::vector<uint16_t> cab = {0xCDD7,
                                 0x9AC6,
                                 0,
                                 u(c16(caja.left())),
                                 u(c16(caja.top())),
                                 u(c16(caja.right() + 1.0)),
                                 u(c16(caja.bottom() + 1.0)),
                                 96,
                                 0,
                                 0};
    uint16_t suma = 0;
    for (uint16_t v : cab)
        suma ^= v;
    for (uint16_t v : cab)
        pon16(v);
    pon16(suma);
    // The total in words is the 9-word standard header plus all records.
    uint32_t palabras = 9 + static_cast<uint32_t>(m_r.size() / 2);
    // Type 1 and header size 9 are what the reader requires; then come the version word, the
    // total, an object count of 2 for the two slots, the largest record and a zero word.
    pon16(1);
    pon16(9);
    pon16(0x0300);
    pon32(palabras);
    pon16(2);
    pon32(m_max);
    pon16(0);
    r.append(m_r);
    return r;
}

} // namespace

QByteArray wmf_de_grabacion(const Cmetarchivo& m)
{
    Cescritor_wmf e;
    // The recording is replayed into the writer with an identity transform, then its frame becomes
    // the placeable box.
    reproduce_grabacion(m.operaciones, e, QTransform(), nullptr);
    return e.termina(m.marco);
}
