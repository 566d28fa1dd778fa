/*
 * Draws through QPainter with GDI-style raster operations, records the same drawing calls as a
 * byte stream, and plays recordings back. Cpintor_qt passes transform, mode, path, text and image
 * calls to a QPainter. On QImage devices it maps binary raster operations to Qt composition modes
 * and computes ternary ones per pixel against a read-back of the canvas; on other devices it
 * approximates them. Cgrabador writes each call as an opcode plus its fields, defines each image
 * once by cache key, and accumulates device-space bounds of what it draws. reproduce_grabacion
 * replays a stream into a Cpintor, composing recorded transforms with a given one and confining
 * clips to an optional outer region. Writer and reader must agree on field order and stream
 * version.
 */
#include "framework/graphics/intern/pintor.h"

#include <QBuffer>
#include <QDataStream>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "framework/graphics/gdi.h"

namespace
{

// Every record begins with one of these qint32 opcodes; an OP_DEFINE_IMAGEN record always precedes
// the first record that uses its id.
constexpr qint32 OP_TRANSFORMACION = 1;
constexpr qint32 OP_MODO = 2;
constexpr qint32 OP_CAMINO = 3;
constexpr qint32 OP_TEXTO = 4;
constexpr qint32 OP_IMAGEN = 5;
constexpr qint32 OP_DEFINE_IMAGEN = 6;

// One ternary raster operation on 32-bit pixels: each bit of the result is the entry of the
// operation's truth table indexed by the pattern, source and destination bits.
uint32_t aplica_rop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    // Bits 16 to 23 of the operation hold its 8-entry truth table, where entry m is indexed by
    // pattern·4 + source·2 + destination.
    uint32_t tabla = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (int m = 0; m < 8; ++m) {
        if (!(tabla & (1u << m)))
            continue;
        // Each set entry adds its minterm for all 32 bits at once; for example a table of 0xF0
        // keeps the four minterms with the pattern bit set, so the result equals p.
        uint32_t t = (m & 4 ? p : ~p) & (m & 2 ? s : ~s) & (m & 1 ? d : ~d);
        r |= t;
    }
    return r;
}

// Pixels of one colour turned transparent (the approximations of raster operations on
// devices that cannot read their destination).
QImage sin_color(const QImage& img, QRgb quita)
{
    // The comparison ignores alpha, and matching pixels become fully transparent zero.
    QImage r = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < r.height(); ++y) {
        auto* fila = reinterpret_cast<QRgb*>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x)
            if ((fila[x] & 0xFFFFFF) == (quita & 0xFFFFFF))
                fila[x] = 0;
    }
    return r;
}

QPen pluma_qt(const Cpluma& c)
{
    if (c.nula)
        return QPen(Qt::NoPen);
    QPen p(c.color);
    p.setWidthF(c.ancho);
    // A width of zero draws one device pixel wide whatever the world transform is.
    p.setCosmetic(c.ancho == 0);
    // Values 0 and 1 select flat and square caps (miter and bevel joins); any other value gives
    // round.
    p.setCapStyle(c.extremo == 0 ? Qt::FlatCap : (c.extremo == 1 ? Qt::SquareCap : Qt::RoundCap));
    p.setJoinStyle(c.union_ == 0 ? Qt::MiterJoin : (c.union_ == 1 ? Qt::BevelJoin : Qt::RoundJoin));
    if (!c.trazos.isEmpty())
        p.setDashPattern(c.trazos);
    return p;
}

void escribe_modo(QDataStream& s, const Cmodo_salida& m)
{
    // The field order and the qint32 width must match lee_modo exactly, or every later record is
    // misread.
    s << qint32(m.rop2) << m.opaco << m.fondo << m.recorte << m.region << m.suave;
}

void lee_modo(QDataStream& s, Cmodo_salida& m)
{
    qint32 rop;
    s >> rop >> m.opaco >> m.fondo >> m.recorte >> m.region >> m.suave;
    m.rop2 = rop;
}

void escribe_fuente(QDataStream& s, const Cfuente_qt& f)
{
    // This order must match lee_fuente field for field.
    s << f.familia << qint32(f.pixeles) << qint32(f.peso) << f.cursiva << f.subrayada << f.tachada
      << qint32(f.estiramiento) << f.espacio;
}

void lee_fuente(QDataStream& s, Cfuente_qt& f)
{
    qint32 px, peso, est;
    s >> f.familia >> px >> peso >> f.cursiva >> f.subrayada >> f.tachada >> est >> f.espacio;
    f.pixeles = px;
    f.peso = peso;
    f.estiramiento = est;
}

// Mirrors the transforms that Cpintor_qt::texto applies: a box from the ascent above the baseline
// to the descent below, widened by escala_x, rotated by −angulo about base.
QRectF caja_texto(QPointF base, const QString& t, const Cfuente_qt& f, qreal angulo, qreal escala_x)
{
    QFontMetricsF fm(fuente_de(f));
    QRectF r(0, -fm.ascent(), fm.horizontalAdvance(t) * escala_x, fm.ascent() + fm.descent());
    QTransform g;
    g.translate(base.x(), base.y());
    g.rotate(-angulo);
    return g.mapRect(r);
}

} // namespace

bool Cmodo_salida::operator==(const Cmodo_salida& o) const
{
    return rop2 == o.rop2 && opaco == o.opaco && fondo == o.fondo && recorte == o.recorte &&
           region == o.region && suave == o.suave;
}

QFont fuente_de(const Cfuente_qt& f)
{
    QFont q(f.familia);
    // The clamps keep recorded values that are zero, negative or huge inside the ranges QFont
    // accepts.
    q.setPixelSize(std::max(1, f.pixeles));
    q.setWeight(static_cast<QFont::Weight>(std::clamp(f.peso, 1, 1000)));
    q.setItalic(f.cursiva);
    q.setUnderline(f.subrayada);
    q.setStrikeOut(f.tachada);
    q.setStretch(std::clamp(f.estiramiento, 1, 4000));
    q.setKerning(false);
    // Advances that scale linearly keep a page laid out at one resolution the same at another.
    q.setHintingPreference(QFont::PreferVerticalHinting);
    q.setStyleStrategy(QFont::PreferAntialias);
    if (f.espacio != 0)
        q.setLetterSpacing(QFont::AbsoluteSpacing, f.espacio);
    return q;
}

Cpintor_qt::Cpintor_qt(QPainter* p) : m_p(p) {}

bool Cpintor_qt::es_imagen() const
{
    // Raster operations and the pixel read-back in imagen are used only when this is true.
    return m_p->device() && m_p->device()->devType() == QInternal::Image;
}

void Cpintor_qt::transformacion(const QTransform& t)
{
    // The transform is kept because modo temporarily resets it and camino inverts it for patterns.
    m_t = t;
    m_p->setWorldTransform(t);
}

void Cpintor_qt::modo(const Cmodo_salida& m)
{
    m_modo = m;
    // The clip region is set under the identity so it is taken in device coordinates; m_t is
    // restored only afterwards, since setting it first would map the region through it.
    m_p->setWorldTransform(QTransform());
    if (m.recorte)
        m_p->setClipPath(m.region);
    else
        m_p->setClipping(false);
    m_p->setWorldTransform(m_t);
    m_p->setBackground(QBrush(m.fondo));
    m_p->setBackgroundMode(m.opaco ? Qt::OpaqueMode : Qt::TransparentMode);
    m_p->setRenderHint(QPainter::SmoothPixmapTransform, m.suave);
}

void Cpintor_qt::aplica_rop()
{
    // Non-image devices, and rop2 values not listed, draw with plain SourceOver.
    QPainter::CompositionMode c = QPainter::CompositionMode_SourceOver;
    if (es_imagen()) {
        switch (m_modo.rop2) {
        case R2_NOTMERGEPEN:
            c = QPainter::RasterOp_NotSourceAndNotDestination;
            break;
        case R2_MASKNOTPEN:
            c = QPainter::RasterOp_NotSourceAndDestination;
            break;
        case R2_NOTCOPYPEN:
            c = QPainter::RasterOp_NotSource;
            break;
        case R2_MASKPENNOT:
            c = QPainter::RasterOp_SourceAndNotDestination;
            break;
        case R2_NOT:
            c = QPainter::RasterOp_NotDestination;
            break;
        case R2_XORPEN:
            c = QPainter::RasterOp_SourceXorDestination;
            break;
        case R2_NOTMASKPEN:
            c = QPainter::RasterOp_NotSourceOrNotDestination;
            break;
        case R2_MASKPEN:
            c = QPainter::RasterOp_SourceAndDestination;
            break;
        case R2_NOTXORPEN:
            c = QPainter::RasterOp_NotSourceXorDestination;
            break;
        case R2_MERGENOTPEN:
            c = QPainter::RasterOp_NotSourceOrDestination;
            break;
        case R2_MERGEPENNOT:
            c = QPainter::RasterOp_SourceOrNotDestination;
            break;
        case R2_MERGEPEN:
            c = QPainter::RasterOp_SourceOrDestination;
            break;
        default:
            break;
        }
    }
    m_p->setCompositionMode(c);
}

void Cpintor_qt::camino(const QPainterPath& camino, const Cpluma& pluma, const Crelleno& relleno)
{
    int rop = m_modo.rop2;
    // R2_NOP draws nothing, and R2_NOT needs the destination, which only image devices give.
    if (rop == R2_NOP || (rop == R2_NOT && !es_imagen()))
        return;
    Cpluma pl = pluma;
    Crelleno re = relleno;
    // Black and white replace the pen colour, and any fill becomes a solid fill of that colour.
    if (rop == R2_BLACK || rop == R2_WHITE) {
        QColor c = rop == R2_BLACK ? Qt::black : Qt::white;
        pl.color = c;
        if (re.tipo != 0) {
            re.tipo = 1;
            re.color = c;
        }
    }
    aplica_rop();
    // This pass draws the background first so it shows between the hatch lines.
    if (re.tipo == 2 && m_modo.opaco) {
        // The background shows between the lines of a hatch in opaque mode.
        m_p->setPen(Qt::NoPen);
        m_p->setBrush(m_modo.fondo);
        m_p->drawPath(camino);
    }
    QBrush b(Qt::NoBrush);
    if (re.tipo == 1) {
        b = QBrush(re.color);
    } else if (re.tipo == 2) {
        b = QBrush(re.patron);
        // Patterns keep their device-pixel size and stay aligned to the device origin.
        b.setTransform(m_t.inverted());
    } else if (re.tipo == 3) {
        QLinearGradient g(re.g1, re.g2);
        g.setColorAt(0, re.color);
        g.setColorAt(1, re.color2);
        b = QBrush(g);
    }
    m_p->setPen(pluma_qt(pl));
    m_p->setBrush(b);
    m_p->drawPath(camino);
    // The composition mode is restored so later calls do not inherit the raster operation.
    m_p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Cpintor_qt::texto(QPointF base, const QString& t, const Cfuente_qt& f, const QColor& color,
                       qreal angulo, qreal escala_x)
{
    m_p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p->save();
    m_p->setBackgroundMode(Qt::TransparentMode);
    m_p->translate(base);
    if (angulo != 0)
        m_p->rotate(-angulo);
    if (escala_x != 1)
        m_p->scale(escala_x, 1);
    const QFont fuente = fuente_de(f);
    // Qt's glyph cache crashes when the transform squashes one axis to almost nothing (a
    // picture's frame thousands of times wider than tall, turned): such text goes as a path.
    const QTransform& m = m_p->transform();
    // This takes the larger squared length of the two axis rows; the determinant divided by it
    // tracks how thin the other axis is. For example, x scaled 1000 and y 0.01 give a determinant
    // of 10 against 1e6 × 1e-4 = 100, so the text goes as a path.
    const qreal escala = std::max(m.m11() * m.m11() + m.m12() * m.m12(),
                                  m.m21() * m.m21() + m.m22() * m.m22());
    if (std::abs(m.determinant()) < escala * 1e-4) {
        QPainterPath camino;
        camino.addText(QPointF(0, 0), fuente, t);
        m_p->fillPath(camino, color);
    } else {
        m_p->setFont(fuente);
        m_p->setPen(color);
        m_p->drawText(QPointF(0, 0), t);
    }
    m_p->restore();
}

void Cpintor_qt::imagen(const QRectF& destino, const QImage& img, const QRect& origen, uint32_t rop,
                        const QColor& brocha)
{
    if (img.isNull() || destino.isEmpty())
        return;
    m_p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // SRCCOPY needs no read-back, and the three fills ignore the source entirely.
    if (rop == SRCCOPY) {
        m_p->drawImage(destino, img, origen);
        return;
    }
    if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY) {
        m_p->fillRect(destino, rop == BLACKNESS ? QColor(Qt::black)
                                                : (rop == WHITENESS ? QColor(Qt::white) : brocha));
        return;
    }
    if (es_imagen()) {
        auto* lienzo = static_cast<QImage*>(m_p->device());
        // The per-pixel work runs in device pixels, so the destination is mapped through the world
        // transform first.
        QRect dr = m_t.mapRect(destino).toAlignedRect();
        QRect visible = dr.intersected(lienzo->rect());
        if (visible.isEmpty())
            return;
        QImage fuente = img.copy(origen).convertToFormat(QImage::Format_RGB32);
        // The source is scaled to the device rectangle so that each device pixel has exactly one
        // source pixel.
        if (fuente.size() != dr.size())
            fuente =
                fuente.scaled(dr.size(), Qt::IgnoreAspectRatio,
                              m_modo.suave ? Qt::SmoothTransformation : Qt::FastTransformation);
        QImage d = lienzo->copy(visible).convertToFormat(QImage::Format_RGB32);
        uint32_t p = brocha.rgb();
        for (int y = 0; y < d.height(); ++y) {
            auto* fd = reinterpret_cast<QRgb*>(d.scanLine(y));
            const auto* fs =
                reinterpret_cast<const QRgb*>(fuente.constScanLine(y + visible.top() - dr.top()));
            int dx = visible.left() - dr.left();
            for (int x = 0; x < d.width(); ++x)
                fd[x] = 0xFF000000u | (aplica_rop3(rop, p, fs[x + dx], fd[x]) & 0xFFFFFF);
        }
        m_p->save();
        // Under the identity with Source composition, the computed pixels replace the canvas
        // exactly at visible.topLeft().
        m_p->resetTransform();
        m_p->setCompositionMode(QPainter::CompositionMode_Source);
        m_p->drawImage(visible.topLeft(), d);
        m_p->restore();
        return;
    }
    // Devices that cannot read back: what the operation gives over white paper.
    QImage parte = img.copy(origen);
    // Over white paper, AND with white leaves the paper, and OR or XOR with black leave it too, so
    // those pixels become transparent.
    if (rop == SRCAND) {
        m_p->drawImage(destino, sin_color(parte, 0xFFFFFF));
    } else if (rop == SRCPAINT || rop == SRCINVERT) {
        m_p->drawImage(destino, sin_color(parte, 0x000000));
    } else if (rop == NOTSRCCOPY) {
        QImage inv = parte.convertToFormat(QImage::Format_RGB32);
        inv.invertPixels();
        m_p->drawImage(destino, inv);
    } else if (rop == ROP_DSPDXAX) {
        QImage mascara = parte.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < mascara.height(); ++y) {
            auto* fila = reinterpret_cast<QRgb*>(mascara.scanLine(y));
            for (int x = 0; x < mascara.width(); ++x)
                fila[x] = (fila[x] & 0xFFFFFF) == 0xFFFFFF ? brocha.rgb() : 0;
        }
        m_p->drawImage(destino, mascara);
    }
}

// The stream writes into datos; t is the last recorded transform, used for bounds; imagenes maps
// an image's cache key to its id.
struct Cgrabador::Estado {
    QByteArray datos;
    QDataStream s;
    QTransform t;
    QRectF limites;
    QHash<qint64, qint32> imagenes;
    // Its version must equal the one reproduce_grabacion sets, or QTransform and QImage fields are
    // read differently.
    Estado() : s(&datos, QIODevice::WriteOnly) { s.setVersion(QDataStream::Qt_6_0); }
    void suma(const QRectF& r)
    {
        QRectF m = t.mapRect(r);
        // The first drawn rectangle replaces the still-null bounds instead of uniting with them.
        limites = limites.isNull() ? m : limites.united(m);
    }
};

Cgrabador::Cgrabador() : m_e(std::make_unique<Estado>()) {}

Cgrabador::~Cgrabador() = default;

void Cgrabador::transformacion(const QTransform& t)
{
    m_e->t = t;
    m_e->s << OP_TRANSFORMACION << t;
}

void Cgrabador::modo(const Cmodo_salida& m)
{
    m_e->s << OP_MODO;
    escribe_modo(m_e->s, m);
}

void Cgrabador::camino(const QPainterPath& p, const Cpluma& pluma, const Crelleno& relleno)
{
    qint32 id = -1;
    // Patterns share the id numbering with images drawn through imagen; ids count up from 0 in
    // order of first use.
    if (relleno.tipo == 2) {
        qint64 k = relleno.patron.cacheKey();
        auto it = m_e->imagenes.find(k);
        if (it == m_e->imagenes.end()) {
            id = static_cast<qint32>(m_e->imagenes.size());
            m_e->imagenes.insert(k, id);
            m_e->s << OP_DEFINE_IMAGEN << id << relleno.patron;
        } else {
            id = it.value();
        }
    }
    // This order must match the read at OP_CAMINO in reproduce_grabacion.
    m_e->s << OP_CAMINO << p << pluma.nula << pluma.color << pluma.ancho << qint32(pluma.extremo)
           << qint32(pluma.union_) << pluma.trazos << qint32(relleno.tipo) << relleno.color << id
           << relleno.g1 << relleno.g2 << relleno.color2;
    // A fill covers the pixels whose centres it holds, a one-pixel pen those to the right and
    // below its points, a wider pen spreads both ways.
    QRectF r = p.controlPointRect();
    // A 4-unit pen grows the box 2 on each side; a zero-width pen adds one unit right and below; a
    // null pen adds nothing.
    if (!pluma.nula && pluma.ancho > 0)
        r.adjust(-pluma.ancho / 2, -pluma.ancho / 2, pluma.ancho / 2, pluma.ancho / 2);
    else if (!pluma.nula)
        r.adjust(0, 0, 1, 1);
    m_e->suma(r);
}

void Cgrabador::texto(QPointF base, const QString& t, const Cfuente_qt& f, const QColor& color,
                      qreal angulo, qreal escala_x)
{
    m_e->s << OP_TEXTO << base << t;
    escribe_fuente(m_e->s, f);
    m_e->s << color << angulo << escala_x;
    m_e->suma(caja_texto(base, t, f, angulo, escala_x));
}

void Cgrabador::imagen(const QRectF& destino, const QImage& img, const QRect& origen, uint32_t rop,
                       const QColor& brocha)
{
    qint64 k = img.cacheKey();
    auto it = m_e->imagenes.find(k);
    qint32 id;
    if (it == m_e->imagenes.end()) {
        id = static_cast<qint32>(m_e->imagenes.size());
        m_e->imagenes.insert(k, id);
        m_e->s << OP_DEFINE_IMAGEN << id << img;
    } else {
        id = it.value();
    }
    m_e->s << OP_IMAGEN << destino << id << origen << quint32(rop) << brocha;
    m_e->suma(destino);
}

const QByteArray& Cgrabador::datos() const
{
    return m_e->datos;
}

QRectF Cgrabador::limites() const
{
    return m_e->limites;
}

// Returns 0, or −1 on a short or bad read or an unknown opcode; calls replayed before the failure
// are already drawn.
int reproduce_grabacion(const QByteArray& datos, Cpintor& salida, const QTransform& t,
                        const QPainterPath* recorte)
{
    QDataStream s(datos);
    s.setVersion(QDataStream::Qt_6_0);
    QHash<qint32, QImage> imagenes;
    salida.transformacion(t);
    Cmodo_salida inicial;
    if (recorte) {
        inicial.recorte = true;
        inicial.region = *recorte;
    }
    // The initial mode gives drawing before the first recorded mode the outer clip, if any.
    salida.modo(inicial);
    while (!s.atEnd()) {
        qint32 op;
        s >> op;
        if (s.status() != QDataStream::Ok)
            return -1;
        switch (op) {
        case OP_TRANSFORMACION: {
            QTransform r;
            s >> r;
            if (s.status() == QDataStream::Ok)
                salida.transformacion(r * t);
            break;
        }
        case OP_MODO: {
            Cmodo_salida m;
            lee_modo(s, m);
            if (s.status() != QDataStream::Ok)
                break;
            // Recorded regions are in the recording's device coordinates, so they are carried to
            // the output by t.
            if (m.recorte)
                m.region = t.map(m.region);
            if (recorte) {
                // The outer clip always applies: intersected with a recorded clip, or on its own
                // when the recording turns clipping off.
                m.region = m.recorte ? m.region.intersected(*recorte) : *recorte;
                m.recorte = true;
            }
            salida.modo(m);
            break;
        }
        case OP_DEFINE_IMAGEN: {
            qint32 id;
            QImage img;
            s >> id >> img;
            // A repeated id replaces the earlier image.
            imagenes.insert(id, img);
            break;
        }
        case OP_CAMINO: {
            QPainterPath p;
            Cpluma pl;
            Crelleno re;
            qint32 extremo, union_, tipo, id;
            s >> p >> pl.nula >> pl.color >> pl.ancho >> extremo >> union_ >> pl.trazos >> tipo >>
                re.color >> id >> re.g1 >> re.g2 >> re.color2;
            pl.extremo = extremo;
            pl.union_ = union_;
            re.tipo = tipo;
            if (tipo == 2)
                re.patron = imagenes.value(id);
            if (s.status() == QDataStream::Ok)
                salida.camino(p, pl, re);
            break;
        }
        case OP_TEXTO: {
            QPointF base;
            QString texto;
            Cfuente_qt f;
            QColor color;
            qreal angulo, escala;
            s >> base >> texto;
            lee_fuente(s, f);
            s >> color >> angulo >> escala;
            // Recordings come from files too: Qt's glyph cache crashes on a NaN or infinite
            // position, angle, scale or spacing.
            if (s.status() == QDataStream::Ok && std::isfinite(base.x()) &&
                std::isfinite(base.y()) && std::isfinite(angulo) && std::isfinite(escala) &&
                std::isfinite(f.espacio))
                salida.texto(base, texto, f, color, angulo, escala);
            break;
        }
        case OP_IMAGEN: {
            QRectF destino;
            qint32 id;
            QRect origen;
            quint32 rop;
            QColor brocha;
            s >> destino >> id >> origen >> rop >> brocha;
            if (s.status() == QDataStream::Ok)
                salida.imagen(destino, imagenes.value(id), origen, rop, brocha);
            break;
        }
        default:
            return -1;
        }
        // This catches a short read in any case above, even one that skipped its drawing call.
        if (s.status() != QDataStream::Ok)
            return -1;
    }
    return 0;
}
