// Plays the common records of Windows enhanced (EMF) and old-style (WMF) metafiles into a
// recording context: lines, polygons, shapes, text, bitmaps, fonts, pens, brushes, mapping,
// clipping and saved states. Every size and offset is checked against the record and the
// data; the bytes are only read.

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/graphics/dib.h"
#include "framework/graphics/emf.h"
#include "framework/graphics/intern/pintor.h"

namespace
{

// Bounded reads over a byte range.
class Cbytes
{
public:
    Cbytes(const uint8_t* d, size_t n) : m_d(d), m_n(n) {}
    // The offset is tested first so that m_n - off cannot wrap: with m_n 10, off 8 and n 4, the
    // test 4 <= 2 fails.
    bool cabe(size_t off, size_t n) const { return off <= m_n && n <= m_n - off; }
    // Reads past the end give 0 instead of failing, so a short record yields zero fields; en()
    // does no check, so its range has to be bounded with cabe before use.
    uint8_t u8(size_t o) const { return cabe(o, 1) ? m_d[o] : 0; }
    uint16_t u16(size_t o) const
    {
        return cabe(o, 2) ? static_cast<uint16_t>(m_d[o] | (m_d[o + 1] << 8)) : 0;
    }
    int16_t i16(size_t o) const { return static_cast<int16_t>(u16(o)); }
    uint32_t u32(size_t o) const
    {
        return cabe(o, 4)
                   ? static_cast<uint32_t>(m_d[o]) | (static_cast<uint32_t>(m_d[o + 1]) << 8) |
                         (static_cast<uint32_t>(m_d[o + 2]) << 16) |
                         (static_cast<uint32_t>(m_d[o + 3]) << 24)
                   : 0;
    }
    int32_t i32(size_t o) const { return static_cast<int32_t>(u32(o)); }
    // The 32 bits are reinterpreted as a float through memcpy, the form the transform records use.
    float f32(size_t o) const
    {
        uint32_t v = u32(o);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    const uint8_t* en(size_t o) const { return m_d + o; }
    size_t tam() const { return m_n; }

private:
    const uint8_t* m_d;
    size_t m_n;
};

// A graphics object of the metafile's table.
struct Cpluma_mf {
    LOGPEN lp;
};
struct Cbrocha_mf {
    Cbrocha_dc b;
};
struct Cfuente_mf {
    LOGFONT lf;
};
// Cotro_mf marks a slot taken by an object that is never drawn with, so later indices still match
// the file; monostate marks a free slot.
struct Cotro_mf {
};
using Cobjeto_mf = std::variant<std::monostate, Cpluma_mf, Cbrocha_mf, Cfuente_mf, Cotro_mf>;

int danado(const char* que)
{
    // Reports a damaged metafile naming the kind, and hands back error_mensaje's result, which the
    // players return from juega.
    return error_mensaje("%s (%s)", LEN("Metarchivo incorrecto"), que);
}

// The frame must convert back to 32-bit edges and sizes (Cemf::marco, the page size).
bool marco_en_rango(const QRectF& m)
{
    // Each edge and both sizes must fit in int32: edges at -2e9 and 2e9 fit, yet the 4e9 width
    // does not.
    const auto cabe = [](double v) { return v >= INT32_MIN && v <= INT32_MAX; };
    return cabe(m.left()) && cabe(m.top()) && cabe(m.right()) && cabe(m.bottom()) &&
           cabe(m.width()) && cabe(m.height());
}

void selecciona_stock(Chdc& dc, uint32_t i)
{
    switch (i) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH: {
        // Brush indices index GRISES directly, so WHITE_BRUSH to NULL_BRUSH need the values 0 to 5
        // in this order; black and null both get colour 0.
        static const COLORREF GRISES[] = {
            RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), 0, 0};
        Cbrocha_dc b;
        b.lb.lbStyle = i == NULL_BRUSH ? BS_NULL : BS_SOLID;
        b.lb.lbColor = GRISES[i];
        dc.SelectBrush(b);
        break;
    }
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN: {
        LOGPEN p;
        p.lopnStyle = i == NULL_PEN ? PS_NULL : PS_SOLID;
        p.lopnColor = i == WHITE_PEN ? RGB(255, 255, 255) : 0;
        dc.SelectPen(p);
        break;
    }
    default: {
        // The stock fonts: a plain sans serif of the system size.
        LOGFONT f;
        // Every other stock index selects a font, whatever it names; indices 10 and 11 get Courier
        // New, the rest Arial.
        f.lfHeight = -13;
        f.lfWeight = 400;
        std::strcpy(f.lfFaceName, i == 10 || i == 11 ? "Courier New" : "Arial");
        dc.SelectFont(f);
        break;
    }
    }
}

void selecciona(Chdc& dc, const Cobjeto_mf& o)
{
    // Free slots and Cotro_mf objects select nothing, leaving the DC's current objects in place.
    if (auto* p = std::get_if<Cpluma_mf>(&o))
        dc.SelectPen(p->lp);
    else if (auto* b = std::get_if<Cbrocha_mf>(&o))
        dc.SelectBrush(b->b);
    else if (auto* f = std::get_if<Cfuente_mf>(&o))
        dc.SelectFont(f->lf);
}

// A DIB inside a record: header at `ob` (cb bytes), bits at `obits` (cbits bytes).
QImage dib_de_registro(const Cbytes& r, uint32_t ob, uint32_t cb, uint32_t obits, uint32_t cbits)
{
    QImage img;
    // The header must be non-empty, and both the header and the bits must lie inside the record; a
    // zero bits size passes a null pointer. A failed conversion gives a null image, which callers
    // take as no image.
    if (cb == 0 || !r.cabe(ob, cb) || !r.cabe(obits, cbits))
        return img;
    Csilencio silencio;
    if (dib_a_imagen(r.en(ob), cb, cbits ? r.en(obits) : nullptr, cbits, img) != 0)
        return QImage();
    return img;
}

// Path bracket of EMF: geometry collected in device units instead of drawn.
struct Ccamino_mf {
    // True between BEGINPATH and ENDPATH; the path outlives ENDPATH and is consumed by the next
    // fill or stroke.
    bool abierto = false;
    QPainterPath p;
};

class Cjugador_emf
{
public:
    // Both the data and the DC are held by reference, so they must outlive the player.
    Cjugador_emf(const Cbytes& d, Chdc& dc) : m_d(d), m_dc(dc) {}
    int juega();

private:
    void puntos32(const Cbytes& r, size_t off, uint32_t n, std::vector<Cpun>& v)
    {
        // 8 bytes per point as two int32; callers check n against the record first.
        v.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            v[i] = {r.i32(off + 8 * i), r.i32(off + 8 * i + 4)};
    }
    void puntos16(const Cbytes& r, size_t off, uint32_t n, std::vector<Cpun>& v)
    {
        // 4 bytes per point as two int16.
        v.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            v[i] = {r.i16(off + 4 * i), r.i16(off + 4 * i + 2)};
    }
    // Path geometry is kept in device units, so each point goes through the DC's mapping as it is
    // added; later mapping changes do not move it.
    QPointF d(const Cpun& p) const { return m_dc.LPtoDP(QPointF(p.x, p.y)); }
    void a_camino(const std::vector<Cpun>& v, bool desde_pos, bool bezier, bool cerrar);
    bool objeto(uint32_t i, Cobjeto_mf*& o);

    const Cbytes& m_d;
    Chdc& m_dc;
    std::vector<Cobjeto_mf> m_tabla;
    Ccamino_mf m_camino;
    QPointF m_pos_camino;
};

bool Cjugador_emf::objeto(uint32_t i, Cobjeto_mf*& o)
{
    // Index 0 is reserved and indices outside the table are refused; o is set only when true is
    // returned.
    if (i == 0 || i >= m_tabla.size())
        return false;
    o = &m_tabla[i];
    return true;
}

void Cjugador_emf::a_camino(const std::vector<Cpun>& v, bool desde_pos, bool bezier, bool cerrar)
{
    if (v.empty())
        return;
    size_t i = 0;
    // Without desde_pos the first point starts a new subpath; with it the path continues from its
    // last point or, when the path is empty, from the DC's current position.
    if (!desde_pos) {
        m_camino.p.moveTo(d(v[0]));
        i = 1;
    } else if (m_camino.p.elementCount() == 0) {
        m_camino.p.moveTo(m_dc.LPtoDP(QPointF(m_dc.posicion().x, m_dc.posicion().y)));
    }
    // Bézier points are taken in triples and 1 or 2 leftover points are dropped: 7 points not from
    // the position give a start point and two curves.
    if (bezier) {
        for (; i + 2 < v.size(); i += 3)
            m_camino.p.cubicTo(d(v[i]), d(v[i + 1]), d(v[i + 2]));
    } else {
        for (; i < v.size(); ++i)
            m_camino.p.lineTo(d(v[i]));
    }
    if (cerrar)
        m_camino.p.closeSubpath();
    // The current position follows the last point, so later LINETO and *TO records continue from
    // there.
    m_dc.MoveToEx(v.back().x, v.back().y);
}

int Cjugador_emf::juega()
{
    size_t pos = 0;
    uint32_t tam_cab = m_d.u32(4);
    // The handle count sits at header offset 56; the table gets one extra entry so that index 0
    // stays reserved.
    uint16_t objetos = m_d.u16(56);
    m_tabla.assign(static_cast<size_t>(objetos) + 1, Cobjeto_mf{});
    // Reused by every point record so its allocation is kept.
    std::vector<Cpun> v;
    (void)tam_cab;
    // The header is read as the first record and falls to default; data ending without an EOF
    // record also returns 0.
    while (pos < m_d.tam()) {
        if (!m_d.cabe(pos, 8))
            return danado("EMF");
        uint32_t tipo = m_d.u32(pos), tam = m_d.u32(pos + 4);
        // A record must be at least 8 bytes, a multiple of 4 and inside the data; anything else
        // stops playback as damaged.
        if (tam < 8 || tam % 4 != 0 || !m_d.cabe(pos, tam))
            return danado("EMF");
        // r views only this record, so every field read below is bounded by the record size.
        Cbytes r(m_d.en(pos), tam);
        pos += tam;
        auto hay = [&](size_t n) { return r.cabe(0, n); };
        switch (tipo) {
        case 14: // EOF
            return 0;
        case 2:  // POLYBEZIER
        case 3:  // POLYGON
        case 4:  // POLYLINE
        case 5:  // POLYBEZIERTO
        case 6:  // POLYLINETO
        case 85: // the same with 16-bit points
        case 86:
        case 87:
        case 88:
        case 89: {
            bool corto = tipo >= 85;
            // The 16-bit types 85 to 89 map onto 2 to 6 by subtracting 83, so one branch serves
            // both sizes.
            uint32_t base = corto ? tipo - 83 : tipo;
            uint32_t n = r.u32(24);
            size_t paso = corto ? 4 : 8;
            // The count follows the 16-byte bounds at 24; dividing instead of multiplying avoids
            // overflow: a 44-byte record holds (44 - 28) / 8 = 2 points of 8 bytes.
            if (!hay(28) || n > (tam - 28) / paso)
                return danado("EMF");
            if (corto)
                puntos16(r, 28, n, v);
            else
                puntos32(r, 28, n, v);
            int cn = static_cast<int>(n);
            // Inside a bracket the points feed the path instead: the *TO types continue from the
            // position, the Bézier types take triples and POLYGON closes its figure.
            if (m_camino.abierto) {
                a_camino(v, base == 5 || base == 6, base == 2 || base == 5, base == 3);
                break;
            }
            if (base == 2)
                m_dc.PolyBezier(v.data(), cn);
            else if (base == 3)
                m_dc.Polygon(v.data(), cn);
            else if (base == 4)
                m_dc.Polyline(v.data(), cn);
            else if (base == 5)
                m_dc.PolyBezierTo(v.data(), cn);
            else
                m_dc.PolylineTo(v.data(), cn);
            break;
        }
        case 7:  // POLYPOLYLINE
        case 8:  // POLYPOLYGON
        case 90: // 16-bit
        case 91: {
            bool corto = tipo >= 90;
            bool poligono = tipo == 8 || tipo == 91;
            uint32_t partes = r.u32(24), total = r.u32(28);
            size_t paso = corto ? 4 : 8;
            // The part count is at 24 and the point total at 28; the count array and then the
            // points must each fit, both checked by division.
            if (!hay(32) || partes > (tam - 32) / 4)
                return danado("EMF");
            size_t inicio = 32 + 4 * static_cast<size_t>(partes);
            if (total > (tam - inicio) / paso)
                return danado("EMF");
            std::vector<int> cuentas(partes);
            // Summed in 64 bits so that large counts cannot wrap; the sum must equal the declared
            // total, e.g. counts 3 and 4 with a total of 7.
            uint64_t suma = 0;
            for (uint32_t i = 0; i < partes; ++i) {
                cuentas[i] = static_cast<int>(r.u32(32 + 4 * i));
                suma += static_cast<uint32_t>(cuentas[i]);
            }
            if (suma != total)
                return danado("EMF");
            if (corto)
                puntos16(r, inicio, total, v);
            else
                puntos32(r, inicio, total, v);
            if (m_camino.abierto) {
                // Each part becomes its own subpath, closed for polypolygons.
                size_t k = 0;
                for (int c : cuentas) {
                    std::vector<Cpun> parte(v.begin() + static_cast<std::ptrdiff_t>(k),
                                            v.begin() + static_cast<std::ptrdiff_t>(k + c));
                    a_camino(parte, false, false, poligono);
                    k += static_cast<size_t>(c);
                }
                break;
            }
            if (poligono)
                m_dc.PolyPolygon(v.data(), cuentas.data(), static_cast<int>(partes));
            else
                m_dc.PolyPolyline(v.data(), cuentas.data(), static_cast<int>(partes));
            break;
        }
        case 9: // SETWINDOWEXTEX
            // Extents and origins take x and y at 8 and 12, after the 8-byte record head.
            m_dc.SetWindowExtEx(r.i32(8), r.i32(12));
            break;
        case 10:
            m_dc.SetWindowOrgEx(r.i32(8), r.i32(12));
            break;
        case 11:
            m_dc.SetViewportExtEx(r.i32(8), r.i32(12));
            break;
        case 12:
            m_dc.SetViewportOrgEx(r.i32(8), r.i32(12));
            break;
        case 15: // SETPIXELV
            m_dc.SetPixel(r.i32(8), r.i32(12), r.u32(16));
            break;
        case 17:
            m_dc.SetMapMode(static_cast<int>(r.u32(8)));
            break;
        case 18:
            m_dc.SetBkMode(static_cast<int>(r.u32(8)));
            break;
        case 19:
            m_dc.SetPolyFillMode(static_cast<int>(r.u32(8)));
            break;
        case 20:
            m_dc.SetROP2(static_cast<int>(r.u32(8)));
            break;
        case 21:
            m_dc.SetStretchBltMode(static_cast<int>(r.u32(8)));
            break;
        case 22:
            m_dc.SetTextAlign(r.u32(8));
            break;
        case 24:
            // Only the low three bytes are kept as the colour.
            m_dc.SetTextColor(r.u32(8) & 0xFFFFFF);
            break;
        case 25:
            m_dc.SetBkColor(r.u32(8) & 0xFFFFFF);
            break;
        case 27: // MOVETOEX
            // Inside a bracket a move starts a new subpath at the device point; the DC position
            // moves in both cases.
            if (m_camino.abierto)
                m_camino.p.moveTo(m_dc.LPtoDP(QPointF(r.i32(8), r.i32(12))));
            m_dc.MoveToEx(r.i32(8), r.i32(12));
            break;
        case 29:
            m_dc.ExcludeClipRect(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
            break;
        case 30:
            m_dc.IntersectClipRect(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
            break;
        case 33:
            m_dc.SaveDC();
            break;
        case 34:
            m_dc.RestoreDC(r.i32(8));
            break;
        case 35: // SETWORLDTRANSFORM
            m_dc.SetWorldTransform(
                QTransform(r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28)));
            break;
        case 36: { // MODIFYWORLDTRANSFORM
            QTransform x(r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28));
            uint32_t modo = r.u32(32);
            QTransform t = m_dc.GetWorldTransform();
            // Mode 1 resets to identity, 2 applies x before the current transform (x * t in Qt's
            // order), 3 applies it after, and 4 replaces it; any other mode keeps the transform.
            if (modo == 1)
                t = QTransform();
            else if (modo == 2)
                t = x * t;
            else if (modo == 3)
                t = t * x;
            else if (modo == 4)
                t = x;
            m_dc.SetWorldTransform(t);
            break;
        }
        case 37: { // SELECTOBJECT
            uint32_t i = r.u32(8);
            Cobjeto_mf* o;
            // A set high bit marks a stock object numbered by the low 31 bits; a bad table index
            // selects nothing.
            if (i & 0x80000000u)
                selecciona_stock(m_dc, i & 0x7FFFFFFF);
            else if (objeto(i, o))
                selecciona(m_dc, *o);
            break;
        }
        case 38: { // CREATEPEN
            Cobjeto_mf* o;
            // Too short a record or a bad slot index skips the record without error. The width is
            // the x of the width point at 16; its y at 20 is not read.
            if (!hay(28) || !objeto(r.u32(8), o))
                break;
            Cpluma_mf p;
            p.lp.lopnStyle = r.u32(12);
            p.lp.lopnWidth = r.i32(16);
            p.lp.lopnColor = r.u32(24) & 0xFFFFFF;
            *o = p;
            break;
        }
        case 95: { // EXTCREATEPEN
            Cobjeto_mf* o;
            if (!hay(48) || !objeto(r.u32(8), o))
                break;
            Cpluma_mf p;
            // The extended pen keeps its style at 28, width at 32, brush style at 36 and colour at
            // 40; a null brush style makes the pen null.
            p.lp.lopnStyle = r.u32(28);
            p.lp.lopnWidth = static_cast<int32_t>(r.u32(32));
            p.lp.lopnColor = r.u32(40) & 0xFFFFFF;
            if (r.u32(36) == BS_NULL)
                p.lp.lopnStyle = PS_NULL;
            *o = p;
            break;
        }
        case 39: { // CREATEBRUSHINDIRECT
            Cobjeto_mf* o;
            if (!hay(24) || !objeto(r.u32(8), o))
                break;
            Cbrocha_mf b;
            b.b.lb.lbStyle = r.u32(12);
            b.b.lb.lbColor = r.u32(16) & 0xFFFFFF;
            b.b.lb.lbHatch = static_cast<int32_t>(r.u32(20));
            // Styles other than solid and hatched become a null brush.
            if (b.b.lb.lbStyle != BS_SOLID && b.b.lb.lbStyle != BS_HATCHED)
                b.b.lb.lbStyle = BS_NULL;
            *o = b;
            break;
        }
        case 93:   // CREATEMONOBRUSH
        case 94: { // CREATEDIBPATTERNBRUSHPT
            Cobjeto_mf* o;
            if (!hay(32) || !objeto(r.u32(8), o))
                break;
            Cbrocha_mf b;
            b.b.lb.lbStyle = BS_PATTERN;
            // The bitmap header and bits offsets and sizes lie at 16 to 28; an unreadable bitmap
            // leaves a null brush, so the slot is still taken.
            b.b.patron = dib_de_registro(r, r.u32(16), r.u32(20), r.u32(24), r.u32(28));
            if (b.b.patron.isNull())
                b.b.lb.lbStyle = BS_NULL;
            *o = b;
            break;
        }
        case 40: { // DELETEOBJECT
            Cobjeto_mf* o;
            // Deleting empties the slot; bad indices are ignored.
            if (objeto(r.u32(8), o))
                *o = std::monostate{};
            break;
        }
        case 82: { // EXTCREATEFONTINDIRECTW
            Cobjeto_mf* o;
            if (!hay(104) || !objeto(r.u32(8), o))
                break;
            Cfuente_mf f;
            // The font fields start at 12; the face name holds up to 32 UTF-16 units at 40, ends
            // at a zero, and is converted to code page 1252 and cut to 31 bytes.
            f.lf.lfHeight = r.i32(12);
            f.lf.lfWidth = r.i32(16);
            f.lf.lfEscapement = r.i32(20);
            f.lf.lfOrientation = r.i32(24);
            f.lf.lfWeight = r.i32(28);
            f.lf.lfItalic = r.u8(32);
            f.lf.lfUnderline = r.u8(33);
            f.lf.lfStrikeOut = r.u8(34);
            f.lf.lfCharSet = r.u8(35);
            f.lf.lfPitchAndFamily = r.u8(39);
            std::u16string cara;
            for (int i = 0; i < 32; ++i) {
                char16_t c = r.u16(40 + 2 * static_cast<size_t>(i));
                if (!c)
                    break;
                cara += c;
            }
            std::string c1252 = texto_1252(QString::fromStdU16String(cara));
            std::strncpy(f.lf.lfFaceName, c1252.c_str(), 31);
            *o = f;
            break;
        }
        case 42:
            m_dc.Ellipse(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
            break;
        case 43:
            m_dc.Rectangle(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
            break;
        case 44:
            m_dc.RoundRect(r.i32(8), r.i32(12), r.i32(16), r.i32(20), r.i32(24), r.i32(28));
            break;
        case 45:
        case 46:
        case 47: {
            int a[8];
            // The box and then the start and end points, eight int32 values at 8 to 36.
            for (int i = 0; i < 8; ++i)
                a[i] = r.i32(8 + 4 * static_cast<size_t>(i));
            if (tipo == 45)
                m_dc.Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
            else if (tipo == 46)
                m_dc.Chord(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
            else
                m_dc.Pie(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
            break;
        }
        case 54: // LINETO
            // Inside a bracket the line extends the path and only moves the position; outside one
            // it is drawn.
            if (m_camino.abierto) {
                m_camino.p.lineTo(m_dc.LPtoDP(QPointF(r.i32(8), r.i32(12))));
                m_dc.MoveToEx(r.i32(8), r.i32(12));
            } else {
                m_dc.LineTo(r.i32(8), r.i32(12));
            }
            break;
        case 59: // BEGINPATH
            // A new bracket discards any earlier path.
            m_camino = Ccamino_mf();
            m_camino.abierto = true;
            break;
        case 60: // ENDPATH
            m_camino.abierto = false;
            break;
        case 61: // CLOSEFIGURE
            m_camino.p.closeSubpath();
            break;
        case 62: // FILLPATH
        case 63: // STROKEANDFILLPATH
        case 64: // STROKEPATH
            // FILLPATH fills, STROKEPATH strokes, STROKEANDFILLPATH does both: the second argument
            // is true for the stroking types and the third for the filling ones. The path is then
            // discarded.
            m_dc.DrawPath(m_camino.p, tipo != 62, tipo != 64);
            m_camino = Ccamino_mf();
            break;
        case 75: { // EXTSELECTCLIPRGN
            uint32_t cb = r.u32(8), modo = r.u32(12);
            // Mode 5 with no region data removes the clip; in every other case the region given is
            // selected as it stands.
            if (cb == 0 && modo == 5) {
                m_dc.SelectClipPath(nullptr);
                break;
            }
            // Region data starts at 16 with a 32-byte header holding the rectangle count at its
            // offset 8, followed by 16-byte rectangles; 3 rectangles need cb of at least 80.
            if (!hay(16 + 32) || cb < 32 || !r.cabe(16, cb))
                break;
            uint32_t n = r.u32(16 + 8);
            if (n > (cb - 32) / 16)
                break;
            QPainterPath region;
            for (uint32_t i = 0; i < n; ++i) {
                size_t o = 16 + 32 + 16 * static_cast<size_t>(i);
                region.addRect(
                    QRectF(QPointF(r.i32(o), r.i32(o + 4)), QPointF(r.i32(o + 8), r.i32(o + 12))));
            }
            // The rectangles are merged into one simplified path.
            region = region.simplified();
            m_dc.SelectClipPath(&region);
            break;
        }
        case 76:   // BITBLT
        case 77: { // STRETCHBLT
            if (!hay(100))
                break;
            // The destination box is at 24 to 36, after the bounds; the raster operation is at 40,
            // the source origin at 44 and 48, and the bitmap offsets and sizes at 84 to 96.
            int x = r.i32(24), y = r.i32(28), w = r.i32(32), h = r.i32(36);
            uint32_t rop = r.u32(40);
            int sx = r.i32(44), sy = r.i32(48);
            QImage img = dib_de_registro(r, r.u32(84), r.u32(88), r.u32(92), r.u32(96));
            // Without a usable source bitmap the record becomes a pattern fill of the destination
            // with the same raster operation.
            if (img.isNull()) {
                m_dc.PatBlt(x, y, w, h, rop);
                break;
            }
            int sw = w, sh = h;
            // Only STRETCHBLT carries a source size, at 100 and 104; otherwise the source is as
            // large as the destination.
            if (tipo == 77 && hay(108)) {
                sw = r.i32(100);
                sh = r.i32(104);
            }
            m_dc.DrawImage(x, y, w, h, img, sx, sy, sw, sh, rop);
            break;
        }
        case 80:   // SETDIBITSTODEVICE
        case 81: { // STRETCHDIBITS
            // SETDIBITSTODEVICE needs 76 bytes and STRETCHDIBITS 80, which adds the raster
            // operation at 68 and the destination size at 72 and 76.
            if (!hay(tipo == 81 ? 80 : 76))
                break;
            int x = r.i32(24), y = r.i32(28), sx = r.i32(32), sy = r.i32(36), sw = r.i32(40),
                sh = r.i32(44);
            QImage img = dib_de_registro(r, r.u32(48), r.u32(52), r.u32(56), r.u32(60));
            if (img.isNull())
                break;
            // Source coordinates count from the bottom of a bottom-up bitmap.
            int sy_arriba = img.height() - sy - sh;
            // For a 100-row bitmap with sy 10 and sh 30 the top row is 60. SETDIBITSTODEVICE draws
            // unscaled with SRCCOPY.
            if (tipo == 81)
                m_dc.DrawImage(x, y, r.i32(72), r.i32(76), img, sx, sy_arriba, sw, sh, r.u32(68));
            else
                m_dc.DrawImage(x, y, sw, sh, img, sx, sy_arriba, sw, sh, SRCCOPY);
            break;
        }
        case 83:   // EXTTEXTOUTA
        case 84: { // EXTTEXTOUTW
            if (!hay(76))
                break;
            // The reference point is at 36 and 40, then the count, string offset, options, box and
            // widths offset, all inside the 76 bytes checked.
            int x = r.i32(36), y = r.i32(40);
            uint32_t n = r.u32(44), off = r.u32(48), opc = r.u32(52);
            Crec caja(r.i32(56), r.i32(60), r.i32(64), r.i32(68));
            uint32_t off_dx = r.u32(72);
            size_t por = tipo == 84 ? 2 : 1;
            // Counts above 0x100000 are refused, and the string must fit: 2 bytes per unit for the
            // wide type, 1 for the ANSI type.
            if (n > 0x100000 || !r.cabe(off, n * por))
                break;
            QString t;
            if (tipo == 84) {
                std::u16string u;
                for (uint32_t i = 0; i < n; ++i)
                    u += static_cast<char16_t>(r.u16(off + 2 * static_cast<size_t>(i)));
                t = QString::fromStdU16String(u);
            } else {
                t = qtexto(reinterpret_cast<const char*>(r.en(off)), static_cast<int>(n));
            }
            std::vector<int> dx;
            // Widths are used only when every character has an entry and the decoded text has
            // exactly n units, since ANSI decoding may change the count.
            if (off_dx && r.cabe(off_dx, 4 * static_cast<size_t>(n)) &&
                static_cast<uint32_t>(t.size()) == n) {
                for (uint32_t i = 0; i < n; ++i)
                    dx.push_back(r.i32(off_dx + 4 * static_cast<size_t>(i)));
            }
            // The box goes along only when the options ask for an opaque background or clipping.
            m_dc.ExtTextOutW(x, y, opc, (opc & (ETO_OPAQUE | ETO_CLIPPED)) ? &caja : nullptr, t,
                             dx.empty() ? nullptr : dx.data());
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

// WMF.

class Cjugador_wmf
{
public:
    Cjugador_wmf(const Cbytes& d, size_t inicio, Chdc& dc) : m_d(d), m_inicio(inicio), m_dc(dc) {}
    int juega();

private:
    int nuevo_objeto(Cobjeto_mf o)
    {
        // The lowest free slot is filled, as WMF numbers new objects; with the table full -1 is
        // returned and the object is dropped.
        for (size_t i = 0; i < m_tabla.size(); ++i)
            if (std::holds_alternative<std::monostate>(m_tabla[i])) {
                m_tabla[i] = std::move(o);
                return static_cast<int>(i);
            }
        return -1;
    }
    void mapa_ventana()
    {
        // Logical units become recording pixels one to one, with the window's flips.
        m_dc.SetMapMode(MM_ANISOTROPIC);
        m_dc.SetWindowOrgEx(m_org.x(), m_org.y());
        m_dc.SetWindowExtEx(m_ext.width(), m_ext.height());
        // The viewport extent is the window extent's magnitude, so a window extent of 100 by -50
        // maps one unit to one pixel and flips y.
        m_dc.SetViewportExtEx(std::fabs(m_ext.width()), std::fabs(m_ext.height()));
    }

    const Cbytes& m_d;
    size_t m_inicio;
    Chdc& m_dc;
    std::vector<Cobjeto_mf> m_tabla;
    QPointF m_org;
    // Starts at 1 by 1 so that an origin set before any extent still maps one to one.
    QSizeF m_ext{1, 1};
};

int Cjugador_wmf::juega()
{
    size_t pos = m_inicio;
    // The 18-byte standard header gives its size in words at 2, at least 9, and the object count
    // at 10; records start right after the header's words.
    if (!m_d.cabe(pos, 18))
        return danado("WMF");
    uint16_t cab = m_d.u16(pos + 2);
    uint16_t objetos = m_d.u16(pos + 10);
    if (cab < 9)
        return danado("WMF");
    // WMF indices start at 0, so the table holds exactly the declared count.
    m_tabla.assign(objetos, Cobjeto_mf{});
    pos += static_cast<size_t>(cab) * 2;
    std::vector<Cpun> v;
    while (pos < m_d.tam()) {
        if (!m_d.cabe(pos, 6))
            return danado("WMF");
        uint32_t palabras = m_d.u32(pos);
        uint16_t funcion = m_d.u16(pos + 4);
        // The size in words must be at least 3 and fit the remaining data, checked by division;
        // each record is then viewed on its own.
        if (palabras < 3 || palabras > (m_d.tam() - pos) / 2)
            return danado("WMF");
        Cbytes r(m_d.en(pos), static_cast<size_t>(palabras) * 2);
        pos += static_cast<size_t>(palabras) * 2;
        // w and uw read parameter i after the 6-byte record head; fields past the record read as
        // 0, and hay counts the parameters the record really holds.
        auto w = [&](size_t i) { return r.i16(6 + 2 * i); };
        auto uw = [&](size_t i) { return r.u16(6 + 2 * i); };
        size_t nparam = (r.tam() - 6) / 2;
        auto hay = [&](size_t n) { return nparam >= n; };
        // A colour is two words, low word first, with the top byte cleared.
        auto color = [&](size_t i) {
            return static_cast<COLORREF>(uw(i) | (static_cast<uint32_t>(uw(i + 1)) << 16)) &
                   0xFFFFFF;
        };
        switch (funcion) {
        case 0x0000:
            return 0;
        case 0x0201:
            if (hay(2))
                m_dc.SetBkColor(color(0));
            break;
        case 0x0102:
            if (hay(1))
                m_dc.SetBkMode(uw(0));
            break;
        case 0x0103: // SETMAPMODE: logical units stay recording pixels
            break;
        case 0x0104:
            if (hay(1))
                m_dc.SetROP2(uw(0));
            break;
        case 0x0106:
            if (hay(1))
                m_dc.SetPolyFillMode(uw(0));
            break;
        case 0x0107:
            if (hay(1))
                m_dc.SetStretchBltMode(uw(0));
            break;
        case 0x0209:
            if (hay(2))
                m_dc.SetTextColor(color(0));
            break;
        case 0x020B:
            if (hay(2)) {
                // Parameters come in reverse order, y first, so the origin is (w(1), w(0)); each
                // change re-applies the window mapping.
                m_org = QPointF(w(1), w(0));
                mapa_ventana();
            }
            break;
        case 0x020C:
            // A zero extent is ignored and the earlier one kept.
            if (hay(2) && w(0) != 0 && w(1) != 0) {
                m_ext = QSizeF(w(1), w(0));
                mapa_ventana();
            }
            break;
        case 0x0213:
            if (hay(2))
                m_dc.LineTo(w(1), w(0));
            break;
        case 0x0214:
            if (hay(2))
                m_dc.MoveToEx(w(1), w(0));
            break;
        case 0x0415:
            // Rectangle records list bottom, right, top and left, so w(3) is the left edge.
            if (hay(4))
                m_dc.ExcludeClipRect(w(3), w(2), w(1), w(0));
            break;
        case 0x0416:
            if (hay(4))
                m_dc.IntersectClipRect(w(3), w(2), w(1), w(0));
            break;
        case 0x0817:
        case 0x081A:
        case 0x0830:
            if (hay(8)) {
                // Arc, pie and chord give the box and the start and end points, again reversed.
                int l = w(7), t = w(6), rr = w(5), b = w(4);
                int xs = w(3), ys = w(2), xe = w(1), ye = w(0);
                if (funcion == 0x0817)
                    m_dc.Arc(l, t, rr, b, xs, ys, xe, ye);
                else if (funcion == 0x081A)
                    m_dc.Pie(l, t, rr, b, xs, ys, xe, ye);
                else
                    m_dc.Chord(l, t, rr, b, xs, ys, xe, ye);
            }
            break;
        case 0x0418:
            if (hay(4))
                m_dc.Ellipse(w(3), w(2), w(1), w(0));
            break;
        case 0x041B:
            if (hay(4))
                m_dc.Rectangle(w(3), w(2), w(1), w(0));
            break;
        case 0x061C:
            if (hay(6))
                m_dc.RoundRect(w(5), w(4), w(3), w(2), w(1), w(0));
            break;
        case 0x001E:
            m_dc.SaveDC();
            break;
        case 0x0127:
            if (hay(1))
                m_dc.RestoreDC(w(0));
            break;
        case 0x041F:
            // The colour is in words 0 and 1, then y and x.
            if (hay(4))
                m_dc.SetPixel(w(3), w(2), color(0));
            break;
        case 0x0521: { // TEXTOUT
            if (!hay(1))
                break;
            // The byte count, then the string from record byte 8 padded to whole words, then y and
            // x; 5 bytes take 3 words, so y is parameter 4 and x parameter 5.
            size_t n = uw(0);
            size_t palabras_texto = (n + 1) / 2;
            if (!hay(1 + palabras_texto + 2))
                break;
            const char* t = reinterpret_cast<const char*>(r.en(8));
            m_dc.TextOut(w(1 + palabras_texto + 1), w(1 + palabras_texto), t, static_cast<int>(n));
            break;
        }
        case 0x0A32: { // EXTTEXTOUT
            if (!hay(4))
                break;
            // y, x, count and options lead; an opaque or clipped text adds a 4-word box, then the
            // word-padded string, then widths used only if all n are present.
            int y = w(0), x = w(1);
            size_t n = uw(2);
            uint16_t opc = uw(3);
            size_t i = 4;
            Crec caja;
            bool con_caja = (opc & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
            if (con_caja) {
                if (!hay(8))
                    break;
                caja = Crec(w(4), w(5), w(6), w(7));
                i = 8;
            }
            if (!r.cabe(6 + 2 * i, n))
                break;
            const char* t = reinterpret_cast<const char*>(r.en(6 + 2 * i));
            size_t tras = i + (n + 1) / 2;
            std::vector<int> dx;
            if (hay(tras + n))
                for (size_t k = 0; k < n; ++k)
                    dx.push_back(w(tras + k));
            m_dc.ExtTextOutW(x, y, opc, con_caja ? &caja : nullptr, qtexto(t, static_cast<int>(n)),
                             dx.empty() ? nullptr : dx.data());
            break;
        }
        case 0x0324:
        case 0x0325: {
            if (!hay(1))
                break;
            size_t n = uw(0);
            // The count, then n pairs of int16 x and y.
            if (!hay(1 + 2 * n))
                break;
            v.resize(n);
            for (size_t k = 0; k < n; ++k)
                v[k] = {w(1 + 2 * k), w(2 + 2 * k)};
            if (funcion == 0x0324)
                m_dc.Polygon(v.data(), static_cast<int>(n));
            else
                m_dc.Polyline(v.data(), static_cast<int>(n));
            break;
        }
        case 0x0538: { // POLYPOLYGON
            if (!hay(1))
                break;
            size_t partes = uw(0);
            if (!hay(1 + partes))
                break;
            std::vector<int> cuentas(partes);
            size_t total = 0;
            for (size_t k = 0; k < partes; ++k) {
                cuentas[k] = uw(1 + k);
                total += static_cast<size_t>(cuentas[k]);
            }
            // Counts are 16-bit, so the total stays within 65535 × 65535 and hay alone bounds the
            // points.
            if (!hay(1 + partes + 2 * total))
                break;
            v.resize(total);
            for (size_t k = 0; k < total; ++k)
                v[k] = {w(1 + partes + 2 * k), w(2 + partes + 2 * k)};
            m_dc.PolyPolygon(v.data(), cuentas.data(), static_cast<int>(partes));
            break;
        }
        case 0x012D: // SELECTOBJECT
            // Only table indices are selectable; one out of range selects nothing.
            if (hay(1) && uw(0) < m_tabla.size())
                selecciona(m_dc, m_tabla[uw(0)]);
            break;
        case 0x012E:
            if (hay(1))
                m_dc.SetTextAlign(uw(0));
            break;
        case 0x01F0:
            if (hay(1) && uw(0) < m_tabla.size())
                m_tabla[uw(0)] = std::monostate{};
            break;
        case 0x02FA: { // CREATEPENINDIRECT
            if (!hay(5))
                break;
            Cpluma_mf p;
            // Style, width in word 1, word 2 unread, colour in words 3 and 4.
            p.lp.lopnStyle = uw(0);
            p.lp.lopnWidth = w(1);
            p.lp.lopnColor = color(3);
            nuevo_objeto(p);
            break;
        }
        case 0x02FB: { // CREATEFONTINDIRECT
            if (!hay(9))
                break;
            Cfuente_mf f;
            f.lf.lfHeight = w(0);
            f.lf.lfWidth = w(1);
            f.lf.lfEscapement = w(2);
            f.lf.lfOrientation = w(3);
            f.lf.lfWeight = w(4);
            // The style bytes sit at record offsets 16 to 19 and 23; the face name runs from 24
            // for up to 31 bytes or to the record end, stopping at a zero byte.
            f.lf.lfItalic = r.u8(16);
            f.lf.lfUnderline = r.u8(17);
            f.lf.lfStrikeOut = r.u8(18);
            f.lf.lfCharSet = r.u8(19);
            f.lf.lfPitchAndFamily = r.u8(23);
            size_t hasta = std::min<size_t>(r.tam() > 24 ? r.tam() - 24 : 0, 31);
            for (size_t k = 0; k < hasta && r.u8(24 + k); ++k)
                f.lf.lfFaceName[k] = static_cast<char>(r.u8(24 + k));
            nuevo_objeto(f);
            break;
        }
        case 0x02FC: { // CREATEBRUSHINDIRECT
            if (!hay(4))
                break;
            Cbrocha_mf b;
            b.b.lb.lbStyle = uw(0);
            b.b.lb.lbColor = color(1);
            b.b.lb.lbHatch = uw(3);
            if (b.b.lb.lbStyle != BS_SOLID && b.b.lb.lbStyle != BS_HATCHED)
                b.b.lb.lbStyle = BS_NULL;
            nuevo_objeto(b);
            break;
        }
        case 0x0142: { // DIBCREATEPATTERNBRUSH
            Cbrocha_mf b;
            b.b.lb.lbStyle = BS_PATTERN;
            if (hay(2)) {
                // Style and usage, then the header, colour table and bits in one block.
                size_t o = 10;
                QImage img;
                Csilencio silencio;
                if (r.cabe(o, 4)) {
                    uint32_t tc = r.u32(o);
                    uint16_t bits = r.u16(o + 14);
                    uint32_t usados = r.u32(o + 32);
                    // For depths up to 8 the colour table holds the declared used count, or
                    // 2^bits, entries of 4 bytes: 8 bits with none declared take 1024 bytes. The
                    // bits follow the table.
                    size_t tabla = bits <= 8 ? (usados ? usados : (1u << bits)) * 4 : 0;
                    size_t fin = o + tc + tabla;
                    if (r.cabe(o, tc + tabla) && fin <= r.tam() &&
                        dib_a_imagen(r.en(o), tc + tabla, r.en(fin), r.tam() - fin, img) == 0)
                        b.b.patron = img;
                }
            }
            // Even on failure a null-brush object is created, so later indices stay aligned.
            if (b.b.patron.isNull())
                b.b.lb.lbStyle = BS_NULL;
            nuevo_objeto(b);
            break;
        }
        case 0x00F7: // CREATEPALETTE
        case 0x06FF: // CREATEREGION
        case 0x01F9: // CREATEPATTERNBRUSH
            // These objects are never drawn with, but they take a slot so that later numbers
            // match.
            nuevo_objeto(Cotro_mf{});
            break;
        case 0x0940:   // DIBBITBLT
        case 0x0B41:   // DIBSTRETCHBLT
        case 0x0F43: { // STRETCHDIB
            // Parameter words before the bitmap: 8, 10 or 11.
            size_t campos = funcion == 0x0940 ? 8 : (funcion == 0x0B41 ? 10 : 11);
            if (!hay(campos))
                break;
            uint32_t rop = uw(0) | (static_cast<uint32_t>(uw(1)) << 16);
            int x, y, ww, hh, sx, sy, sw, sh;
            size_t k = funcion == 0x0F43 ? 3 : 2; // STRETCHDIB carries the colour usage
            if (funcion == 0x0940) {
                // DIBBITBLT has no source size, so the source is as large as the destination.
                sy = w(k), sx = w(k + 1), hh = w(k + 2), ww = w(k + 3), y = w(k + 4), x = w(k + 5);
                sw = ww;
                sh = hh;
            } else {
                sh = w(k), sw = w(k + 1), sy = w(k + 2), sx = w(k + 3), hh = w(k + 4),
                ww = w(k + 5), y = w(k + 6), x = w(k + 7);
            }
            size_t o = 6 + 2 * campos;
            QImage img;
            if (r.cabe(o, 40)) {
                Csilencio silencio;
                uint32_t tc = r.u32(o);
                uint16_t bits = r.u16(o + 14);
                uint32_t usados = r.u32(o + 32);
                size_t tabla = bits <= 8 ? (usados ? usados : (1u << bits)) * 4 : 0;
                size_t fin = o + tc + tabla;
                // The header must be 12 to 124 bytes and, with its table, lie inside the record;
                // the rest of the record is the bits.
                if (tc >= 12 && tc <= 124 && fin <= r.tam() &&
                    dib_a_imagen(r.en(o), tc + tabla, r.en(fin), r.tam() - fin, img) != 0)
                    img = QImage();
            }
            // With no bitmap the record becomes a pattern fill of the destination.
            if (img.isNull()) {
                m_dc.PatBlt(x, y, ww, hh, rop);
                break;
            }
            if (funcion == 0x0F43)
                sy = img.height() - sy - sh;
            m_dc.DrawImage(x, y, ww, hh, img, sx, sy, sw, sh, rop);
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

} // namespace

int lee_metarchivo(const QByteArray& bytes, Cmetarchivo& salida)
{
    Cbytes d(reinterpret_cast<const uint8_t*>(bytes.constData()),
             static_cast<size_t>(bytes.size()));
    Cmetarchivo m;
    m.original = bytes;
    // EMF: a header record with the signature " EMF".
    if (d.tam() >= 88 && d.u32(0) == 1 && d.u32(40) == 0x464D4520) {
        uint32_t tam_cab = d.u32(4);
        if (tam_cab < 88 || tam_cab > d.tam())
            return danado("EMF");
        // Reference pixels are at 72 and 76 and millimetres at 80 and 84; 1920 px over 508 mm
        // gives 96 per inch. Missing values give 1024 × 768 at 96.
        int32_t dx = d.i32(72), dy = d.i32(76), mx = d.i32(80), my = d.i32(84);
        Cmetricas ref;
        ref.ancho = dx > 0 ? dx : 1024;
        ref.alto = dy > 0 ? dy : 768;
        ref.ppp_x = (dx > 0 && mx > 0) ? dx * 25.4 / mx : 96;
        ref.ppp_y = (dy > 0 && my > 0) ? dy * 25.4 / my : 96;
        auto dc = Chdc::grabacion(ref);
        Cjugador_emf j(d, *dc);
        if (j.juega() != 0)
            return -1;
        // In 64 bits: bounds near the 32-bit limits overflow the width.
        int64_t l = d.i32(8), t = d.i32(12), r = d.i32(16), b = d.i32(20);
        // Bounds are inclusive, hence the width r - l + 1.
        if (r >= l && b >= t) {
            // In doubles: the corners of a file may lie the whole int32 range apart.
            m.marco = QRectF(l, t, static_cast<double>(r) - l + 1, static_cast<double>(b) - t + 1);
        } else {
            // No bounds: the frame in hundredths of a millimetre.
            double px = ref.ppp_x / 2540, py = ref.ppp_y / 2540;
            // At 96 per inch a frame of 2540 hundredths gives 96 pixels.
            m.marco = QRectF(QPointF(d.i32(24) * px, d.i32(28) * py),
                             QPointF(d.i32(32) * px, d.i32(36) * py))
                          .normalized();
        }
        if (!marco_en_rango(m.marco))
            return danado("EMF");
        m.operaciones = dc->grabador()->datos();
        m.referencia = ref;
        salida = std::move(m);
        return 0;
    }
    // WMF, with or without the placeable header.
    size_t inicio = 0;
    // The placeable header is 22 bytes with its key at 0; the standard header follows it.
    bool colocable = d.tam() >= 22 && d.u32(0) == 0x9AC6CDD7u;
    if (colocable)
        inicio = 22;
    // The standard header must give type 1 or 2 and header size 9.
    if (!d.cabe(inicio, 18) || (d.u16(inicio) != 1 && d.u16(inicio) != 2) || d.u16(inicio + 2) != 9)
        return error_mensaje("%s", LEN("No es un metarchivo"));
    Cmetricas ref;
    // WMF has no reference device, so a fixed 1024 × 768 is used.
    ref.ancho = 1024;
    ref.alto = 768;
    auto dc = Chdc::grabacion(ref);
    Cjugador_wmf j(d, inicio, *dc);
    if (j.juega() != 0)
        return -1;
    if (colocable) {
        // The placeable box at 6 to 12 is mapped with the DC mapping left after playback, that is,
        // the last window setup; without it the recorder's bounds serve as the frame.
        QPointF a = dc->LPtoDP(QPointF(d.i16(6), d.i16(8)));
        QPointF b = dc->LPtoDP(QPointF(d.i16(10), d.i16(12)));
        m.marco = QRectF(a, b).normalized();
    } else {
        m.marco = dc->grabador()->limites();
    }
    m.operaciones = dc->grabador()->datos();
    m.referencia = ref;
    salida = std::move(m);
    return 0;
}
