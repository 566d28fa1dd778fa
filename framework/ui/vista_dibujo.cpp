/*
 * Shows a drawing (`Cdibujo`) in a scrollable widget, in the drawing's integer units with y
 * growing upwards. Two rectangles rule the view: `vista.total`, the drawing's extent, and
 * `vista.visible`, the part on show. Each change of the visible part goes through `zoom`, which
 * fits the viewport's aspect, keeps the part inside the allowed area, sets the scroll bars (0 to
 * 9999) and asks for a repaint. Painting redraws the back buffer only when needed, copies it and
 * draws any drag feedback over the copy. A left click selects, a left drag starts a mode chosen by
 * the drawing (2 is a zoom rectangle), the right button zooms out, the middle button pans, the
 * wheel zooms about the pointer, and hovering runs an interruptible pick that fills the tooltip.
 */
#include "framework/ui/vista_dibujo.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/graphics/mapa.h"

namespace
{

// Keeps every rectangle well inside 32-bit range, so that centre sums, margins and aspect growth
// can be computed without leaving it.
constexpr int64_t LIMITE = 2000000000;
// Scroll bars map the allowed area onto 0..BARRA; a single step is BARRA / 8 = 1249, about an
// eighth.
constexpr int BARRA = 9999;
constexpr int UMBRAL2 = 100; // 10 pixels, squared

Crecv normaliza(Crecv r)
{
    if (r.x0 > r.x1)
        std::swap(r.x0, r.x1);
    if (r.y0 > r.y1)
        std::swap(r.y0, r.y1);
    return r;
}

// Tests only the low corner against the lower bound and the high corner against the upper one, so
// the rectangle must already be normalised.
bool dentro_limites(double x0, double y0, double x1, double y1)
{
    return x0 >= -LIMITE && y0 >= -LIMITE && x1 <= LIMITE && y1 <= LIMITE;
}

// Fits r to the aspect w:h: grows its short side about the centre, else shrinks the long one,
// else leaves it.
Crecv ajusta_aspecto(const Crecv& r, int w, int h)
{
    // Example: r 100 wide and 50 tall in a 200 x 200 viewport gives ax = 50, which is not wider,
    // so ay = 100 and the height becomes cy ± 50 about the centre, growing the short side; only
    // when that leaves the limits is the other axis cut instead.
    if (w <= 0 || h <= 0)
        return r;
    const double rw = double(r.x1) - r.x0, rh = double(r.y1) - r.y0;
    const double cx = (double(r.x0) + r.x1) / 2, cy = (double(r.y0) + r.y1) / 2;
    const double ax = rh * w / h, ay = rw * h / w; // width for the height, height for the width
    if (ax > rw) {
        if (dentro_limites(cx - ax / 2, r.y0, cx + ax / 2, r.y1))
            return {redondea(cx - ax / 2), r.y0, redondea(cx + ax / 2), r.y1};
        if (dentro_limites(r.x0, cy - ay / 2, r.x1, cy + ay / 2))
            return {r.x0, redondea(cy - ay / 2), r.x1, redondea(cy + ay / 2)};
    } else {
        if (dentro_limites(r.x0, cy - ay / 2, r.x1, cy + ay / 2))
            return {r.x0, redondea(cy - ay / 2), r.x1, redondea(cy + ay / 2)};
        if (dentro_limites(cx - ax / 2, r.y0, cx + ax / 2, r.y1))
            return {redondea(cx - ax / 2), r.y0, redondea(cx + ax / 2), r.y1};
    }
    return r;
}

int64_t modulo(int64_t a, int64_t m)
{
    // Always in [0, m) for positive m: -3 modulo 10 gives 7, where % alone gives -3.
    int64_t r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

Crecv amplia_porcentaje(const Crecv& r, int porcentaje)
{
    // d is `porcentaje` percent of half the sum of the sides: 1000 x 600 at 10% gives 10 * 1600 /
    // 100 * 0.5 = 80 added on every side; a negative percentage shrinks.
    if (porcentaje == 0)
        return r;
    const int64_t d =
        redondea(porcentaje * (double(ancho_rec(r)) + double(alto_rec(r))) / 100 * 0.5);
    return {acota(r.x0 - d), acota(r.y0 - d), acota(r.x1 + d), acota(r.y1 + d)};
}

Cventana_dibujo::Cventana_dibujo(Cdibujo* d, QWidget* padre)
    : QAbstractScrollArea(padre), dibujo(d), vista(d)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(cursor_propio("cruz"));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    for (QScrollBar* b : {horizontalScrollBar(), verticalScrollBar()}) {
        // Both bars share the fixed range and are always shown; their page step is set by `barras`
        // to the visible fraction.
        b->setRange(0, BARRA);
        b->setSingleStep(BARRA / 8);
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Fitted against the viewport's size at construction; `resizeEvent` fits again once the real
    // size is known.
    if (d)
        pon_extension(d->rec);
}

Cventana_dibujo::~Cventana_dibujo() = default;

QCursor Cventana_dibujo::cursor_propio(const char* nombre)
{
    // 32 x 32 shapes drawn here: a thin cross, and four arrows for panning.
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    auto trazo = [&](QColor c, int w) {
        g.setPen(QPen(c, w, Qt::SolidLine, Qt::SquareCap));
        if (std::strcmp(nombre, "arrastra") == 0) {
            g.drawLine(4, 16, 28, 16);
            g.drawLine(16, 4, 16, 28);
            for (auto [a, b, c2, d2] :
                 {std::array{4, 16, 8, 12}, std::array{4, 16, 8, 20}, std::array{28, 16, 24, 12},
                  std::array{28, 16, 24, 20}, std::array{16, 4, 12, 8}, std::array{16, 4, 20, 8},
                  std::array{16, 28, 12, 24}, std::array{16, 28, 20, 24}})
                g.drawLine(a, b, c2, d2);
        } else {
            g.drawLine(16, 2, 16, 13);
            g.drawLine(16, 19, 16, 30);
            g.drawLine(2, 16, 13, 16);
            g.drawLine(19, 16, 30, 16);
        }
    };
    // The white wide stroke under the black thin one keeps the cursor visible on light and dark
    // areas; the hot spot is the centre, 16,16.
    trazo(Qt::white, 3);
    trazo(Qt::black, 1);
    g.end();
    return QCursor(p, 16, 16);
}

void Cventana_dibujo::engancha(QLabel* coordenadas, QLabel* estado)
{
    m_coordenadas = coordenadas;
    m_estado = estado;
}

void Cventana_dibujo::pon_extension(const Crecv& r)
{
    // Sets both rectangles but neither moves the bars nor repaints; a later `zoom` or `ver_todo`
    // does.
    vista.total = r;
    vista.visible = permitido();
}

Crecv Cventana_dibujo::permitido() const
{
    Crecv t = vista.total;
    t.x0 = acota(std::clamp<int64_t>(t.x0, -LIMITE, LIMITE));
    t.y0 = acota(std::clamp<int64_t>(t.y0, -LIMITE, LIMITE));
    t.x1 = acota(std::clamp<int64_t>(t.x1, -LIMITE, LIMITE));
    t.y1 = acota(std::clamp<int64_t>(t.y1, -LIMITE, LIMITE));
    // The margins grow the area one after the other, the second on the already grown one, and each
    // is dropped if it would leave the limits.
    for (int m : {dibujo ? dibujo->margen1 : 0, dibujo ? dibujo->margen2 : 0}) {
        Crecv g = amplia_porcentaje(t, m);
        if (dentro_limites(g.x0, g.y0, g.x1, g.y1))
            t = g;
    }
    return ajusta_aspecto(t, viewport()->width(), viewport()->height());
}

void Cventana_dibujo::zoom(const Crecv& r0)
{
    Crecv r = normaliza(r0);
    // A drawing with zero width has nothing to fit; only a repaint is asked.
    if (ancho_rec(vista.total) == 0) {
        viewport()->update();
        return;
    }
    const Crecv A = permitido();
    Crecv v = ajusta_aspecto(r, viewport()->width(), viewport()->height());
    // Three cases: larger than the allowed area shows all of it; under 2 units becomes a 2 x 2
    // square about its centre; otherwise the part slides back inside keeping its size, so with A
    // 0..1000, v -100..200 becomes 0..300.
    if (ancho_rec(v) > ancho_rec(A) || alto_rec(v) > alto_rec(A)) {
        v = A;
    } else if (ancho_rec(v) < 2 || alto_rec(v) < 2) {
        const int32_t cx = acota(v.x0 + ancho_rec(v) / 2), cy = acota(v.y0 + alto_rec(v) / 2);
        v = {acota(int64_t(cx) - 1), acota(int64_t(cy) - 1), acota(int64_t(cx) + 1),
             acota(int64_t(cy) + 1)};
    } else {
        const int64_t w = ancho_rec(v), h = alto_rec(v);
        if (v.x0 < A.x0)
            v.x0 = A.x0, v.x1 = acota(A.x0 + w);
        if (v.x1 > A.x1)
            v.x1 = A.x1, v.x0 = acota(A.x1 - w);
        if (v.y0 < A.y0)
            v.y0 = A.y0, v.y1 = acota(A.y0 + h);
        if (v.y1 > A.y1)
            v.y1 = A.y1, v.y0 = acota(A.y1 - h);
    }
    vista.visible = v;
    barras(A);
    redibuja(2);
}

void Cventana_dibujo::barras(const Crecv& A)
{
    const double aw = double(ancho_rec(A)), ah = double(alto_rec(A));
    if (aw <= 0 || ah <= 0)
        return;
    const Crecv& v = vista.visible;
    // Vertical position is measured from the top, v.y1, since y grows upwards while the bar grows
    // downwards. Example: A 1000 wide, v 250..500 gives izq 2500, ancho 2500 and a page step of
    // 2501.
    const int izq = redondea((double(v.x0) - A.x0) * BARRA / aw);
    const int ancho = redondea(double(ancho_rec(v)) * BARRA / aw);
    const int arriba = redondea((double(v.y1) - A.y0) * BARRA / ah);
    const int alto = redondea(double(alto_rec(v)) * BARRA / ah);
    // Guards `scrollContentsBy` so setting the values here does not read them back into the view.
    m_barras = true;
    // A size that rounds to 0 still gets a page step of 2, and an empty view gets more than the
    // whole range.
    horizontalScrollBar()->setPageStep(ancho ? ancho + 1 : (ancho_rec(v) ? 2 : 10000));
    horizontalScrollBar()->setValue(izq);
    verticalScrollBar()->setPageStep(alto ? alto + 1 : (alto_rec(v) ? 2 : 10000));
    verticalScrollBar()->setValue(BARRA - arriba);
    m_barras = false;
}

void Cventana_dibujo::scrollContentsBy(int, int)
{
    // Qt calls this whenever a bar's value changes, from the person or from keys; only changes not
    // made by `barras` move the view.
    if (!m_barras)
        desde_barras();
}

void Cventana_dibujo::desde_barras()
{
    const Crecv A = permitido();
    Crecv v = vista.visible;
    const int64_t w = ancho_rec(v), h = alto_rec(v);
    const int32_t x = acota(A.x0 + int64_t(horizontalScrollBar()->value()) * ancho_rec(A) / BARRA);
    const int32_t top = acota(A.y1 - int64_t(verticalScrollBar()->value()) * alto_rec(A) / BARRA);
    // An unchanged left and top returns early, which also ends the round trip from `zoom` through
    // the bars.
    if (x == v.x0 && top == v.y1)
        return;
    // Keeps the visible size; `zoom` then clamps and sets the bars again.
    v = {x, acota(top - h), acota(x + w), top};
    zoom(v);
}

void Cventana_dibujo::ver_todo()
{
    vista.visible = permitido();
    zoom(vista.visible);
}

void Cventana_dibujo::centra(Cpunto p)
{
    const Crecv& v = vista.visible;
    const int64_t w = ancho_rec(v), h = alto_rec(v);
    zoom({acota(p.x - w / 2), acota(p.y - h / 2), acota(p.x - w / 2 + w), acota(p.y - h / 2 + h)});
}

void Cventana_dibujo::redibuja(int nivel)
{
    // Level 0 only repaints, reusing the back buffer; higher levels are remembered, the largest
    // winning, until `fondo` clears them.
    if (nivel)
        m_pendiente = std::max(m_pendiente, nivel);
    viewport()->update();
}

Cpunto Cventana_dibujo::a_dibujo(QPoint p) const
{
    const Crec& d = vista.dispositivo;
    const Crecv& v = vista.visible;
    const double dw = double(d.der) - d.izq, dh = double(d.inf) - d.sup;
    // Linear map from the device rectangle to the visible one with y flipped; pixel y = d.inf
    // gives v.y0. Example: device 200 wide, visible 0..1000, pixel x 50 gives 250. A zero-size
    // device gives 0.
    return {dw ? redondea(v.x0 + (double(p.x()) - d.izq) * (double(v.x1) - v.x0) / dw) : 0,
            dh ? redondea(v.y0 + (double(d.inf) - p.y()) * (double(v.y1) - v.y0) / dh) : 0};
}

QPoint Cventana_dibujo::a_pixeles(Cpunto p) const
{
    const Crec& d = vista.dispositivo;
    const Crecv& v = vista.visible;
    const double vw = double(v.x1) - v.x0, vh = double(v.y1) - v.y0;
    return {vw ? redondea(d.izq + (double(p.x) - v.x0) * (double(d.der) - d.izq) / vw) : 0,
            vh ? redondea(d.inf - (double(p.y) - v.y0) * (double(d.inf) - d.sup) / vh) : 0};
}

std::string Cventana_dibujo::texto_estado()
{
    // The level depends on the drawing context, so it is set before asking for it.
    vista.dc = &m_fondo;
    const int32_t n = vista.calcula_nivel();
    const std::string escala = entero_texto_miles(vista.escala());
    return formatea("1 : %s (%d#%s)", escala.c_str(), n, entero_texto_miles(NIVELES_ESCALA[n]));
}

int Cventana_dibujo::decimales() const
{
    const double w = double(ancho_rec(vista.visible)) / 1000;
    // Visible width in thousands of units: 50000 units gives 50, so 2 decimals; above 1000
    // thousands none.
    return w > 1000 ? 0 : (w > 100 ? 1 : (w > 10 ? 2 : 3));
}

void Cventana_dibujo::fondo()
{
    const int w = std::max(1, viewport()->width()), h = std::max(1, viewport()->height());
    const QImage* img = m_fondo.mapa ? imagen_mapa(m_fondo.mapa) : nullptr;
    // The bitmap is kept while its size matches the viewport and made again otherwise.
    if (!img || img->width() != w || img->height() != h) {
        m_fondo.libera();
        m_fondo.bitmap(w, h, true);
    }
    vista.dc = &m_fondo;
    vista.dispositivo = Crec(0, 0, w, h);
    vista.calcula_nivel();
    Chdc& hdc = *m_fondo.hdc;
    vista.mapea_pixeles();
    // The grey fills the whole device in pixels; the paper is then filled in drawing units, grown
    // by the first margin only, white when `mfon` is set, else black.
    hdc.FillRect(Crec(0, 0, w, h), Cbrocha_dc{{BS_SOLID, RGB(160, 160, 160), 0}, {}});
    vista.mapea_dibujo();
    const bool blanco = dibujo && dibujo->mfon;
    const Crecv papel = amplia_porcentaje(vista.total, dibujo ? dibujo->margen1 : 0);
    hdc.FillRect(Crec(papel.x0, papel.y0, papel.x1, papel.y1),
                 Cbrocha_dc{{BS_SOLID, blanco ? RGB(255, 255, 255) : RGB(0, 0, 0), 0}, {}});
    rejilla();
    // The drawing is painted under the pixel mapping, while the selection needs the drawing
    // mapping and is switched back after.
    vista.mapea_pixeles(); // the renderer clips to the device rectangle in pixels
    if (dibujo) {
        pinta(*dibujo, vista, 0);
        vista.mapea_dibujo();
        pinta_seleccion(*dibujo, vista, false);
        vista.mapea_pixeles();
    }
    m_fondo.libera_objetos();
    // The back buffer now matches every pending request.
    m_pendiente = 0;
}

void Cventana_dibujo::rejilla()
{
    if (!dibujo || !dibujo->meje)
        return;
    Chdc& hdc = *m_fondo.hdc;
    vista.estilo(vista.eje, 0, 3);
    const Crecv& v = vista.visible;
    const Crecv& t = vista.total;
    // Grid steps are in thousands of units; with 100 or more steps across the visible part nothing
    // is drawn.
    const int64_t sx = int64_t(dibujo->rejx) * 1000, sy = int64_t(dibujo->rejy) * 1000;
    // Returns borde + s - c, a value in (borde, borde + s]: with a step of 10 (s 10000), reference
    // 0 and border 2500, c is 2500 and the first line falls at 10000.
    auto primero = [](int32_t ref, int32_t paso, int64_t s, int32_t borde) {
        const int64_t c = modulo(modulo(int64_t(ref) * 1000, paso) * 1000 + modulo(borde, s), s);
        return int64_t(borde) + s - c;
    };
    // With both steps and a cross size, small crosses of arm rejc * 1000 mark the grid points;
    // otherwise full lines are drawn, each axis on its own.
    if (sx && sy && dibujo->rejc) {
        if (ancho_rec(v) / sx >= 100 || alto_rec(v) / sy >= 100)
            return;
        const int64_t m = int64_t(dibujo->rejc) * 1000;
        for (int64_t x = primero(dibujo->refx, dibujo->rejx, sx, v.x0); x < v.x1; x += sx) {
            // Only points inside the drawing's extent are drawn; the loops stop once past it.
            if (x < t.x0)
                continue;
            if (x > t.x1)
                break;
            for (int64_t y = primero(dibujo->refy, dibujo->rejy, sy, v.y0); y < v.y1; y += sy) {
                if (y < t.y0)
                    continue;
                if (y > t.y1)
                    break;
                hdc.MoveToEx(acota(x - m), acota(y));
                hdc.LineTo(acota(x + m), acota(y));
                hdc.MoveToEx(acota(x), acota(y - m));
                hdc.LineTo(acota(x), acota(y + m));
            }
        }
        return;
    }
    if (sx && ancho_rec(v) / sx < 100)
        for (int64_t x = primero(dibujo->refx, dibujo->rejx, sx, v.x0); x < v.x1; x += sx) {
            if (x < t.x0)
                continue;
            if (x > t.x1)
                break;
            hdc.MoveToEx(acota(x), std::max(v.y0, t.y0));
            hdc.LineTo(acota(x), std::min(v.y1, t.y1));
        }
    if (sy && alto_rec(v) / sy < 100)
        for (int64_t y = primero(dibujo->refy, dibujo->rejy, sy, v.y0); y < v.y1; y += sy) {
            if (y < t.y0)
                continue;
            if (y > t.y1)
                break;
            hdc.MoveToEx(std::max(v.x0, t.x0), acota(y));
            hdc.LineTo(std::min(v.x1, t.x1), acota(y));
        }
}

void Cventana_dibujo::compone()
{
    // The back buffer is drawn again only when asked, or when the size or the level changed.
    const int w = std::max(1, viewport()->width()), h = std::max(1, viewport()->height());
    // The back buffer is drawn again only when the view's size or level changed, a level is
    // pending, or none exists yet.
    if (vista.necesita_pintar(w, h) || m_pendiente || !m_fondo.mapa)
        fondo();
    m_capa = imagen_mapa(m_fondo.mapa)->copy();
    if (m_modo == 0 || !dibujo)
        return;
    // The feedback goes over a copy of the back buffer.
    Cdibdc dc;
    // When the feedback bitmap cannot be made the plain copy is shown, without feedback.
    if (dc.bitmap(m_capa.width(), m_capa.height(), true))
        return;
    *imagen_mapa(dc.mapa) = m_capa;
    Cvista v(dibujo);
    v.dc = &dc;
    v.dispositivo = vista.dispositivo;
    v.visible = vista.visible;
    v.nivel = vista.nivel;
    v.mapea_dibujo();
    // Mode 1 draws a line and mode 2 the zoom rectangle, from the press point to the pointer.
    if (m_modo == 1 || m_modo == 2) {
        v.estilo(v.sel, 0, 6);
        if (m_modo == 1) {
            dc.hdc->MoveToEx(m_inicio.x, m_inicio.y);
            dc.hdc->LineTo(m_fin.x, m_fin.y);
        } else {
            v.rectangulo(normaliza({m_inicio.x, m_inicio.y, m_fin.x, m_fin.y}));
        }
    } else {
        // Larger modes are refined on every repaint with the current Control and Shift, and the
        // result is kept, so the feedback follows the keys.
        m_modo =
            refina_arrastre(m_modo, m_teclas & Qt::ControlModifier, m_teclas & Qt::ShiftModifier);
        dibuja_arrastre(*dibujo, v, dc, m_modo, m_ancla, m_inicio, m_fin);
    }
    v.mapea_pixeles();
    dc.libera_objetos();
    m_capa = *imagen_mapa(dc.mapa);
}

void Cventana_dibujo::paintEvent(QPaintEvent*)
{
    // The status text, scale and level, is refreshed on every paint.
    if (m_estado)
        m_estado->setText(QString::fromLatin1(texto_estado().c_str()));
    compone();
    QPainter p(viewport());
    p.drawImage(0, 0, m_capa);
}

void Cventana_dibujo::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    vista.dispositivo = Crec(0, 0, viewport()->width(), viewport()->height());
    // Zooming to the same part refits it to the new aspect and resets the bars.
    zoom(vista.visible);
}

void Cventana_dibujo::escala_en(Cpunto c, double f)
{
    const Crecv& v = vista.visible;
    // Moves each edge towards c by factor f: visible 0..1000, c 500 and f 0.8 give 100..900,
    // zooming in; f above 1 zooms out.
    auto e = [&](int32_t a, int32_t o) { return redondea(o + (double(a) - o) * f); };
    zoom({e(v.x0, c.x), e(v.y0, c.y), e(v.x1, c.x), e(v.y1, c.y)});
}

void Cventana_dibujo::keyPressEvent(QKeyEvent* e)
{
    m_teclas = e->modifiers();
    // During a drag only Escape acts, cancelling it; Control and Shift repaint because they change
    // the refined mode.
    if (m_modo) {
        if (e->key() == Qt::Key_Escape)
            termina_arrastre(true);
        else if (e->key() == Qt::Key_Control || e->key() == Qt::Key_Shift)
            viewport()->update();
        return;
    }
    const Crecv& v = vista.visible;
    const Cpunto c{acota(v.x0 + ancho_rec(v) / 2), acota(v.y0 + alto_rec(v) / 2)};
    QScrollBar* hb = horizontalScrollBar();
    QScrollBar* vb = verticalScrollBar();
    switch (e->key()) {
    case Qt::Key_PageUp:
        // Keys drive the scroll bars, whose value changes come back through `scrollContentsBy` and
        // `desde_barras`.
        vb->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        vb->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_End:
        hb->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        hb->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_Left:
        hb->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        hb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Up:
        vb->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        vb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_R:
        ver_todo();
        break;
    case Qt::Key_Plus:
        // Only the keypad's plus and minus zoom: plus by 2/3 about the centre, minus by 1.5.
        if (e->modifiers() & Qt::KeypadModifier)
            escala_en(c, 2.0 / 3.0);
        break;
    case Qt::Key_Minus:
        if (e->modifiers() & Qt::KeypadModifier)
            escala_en(c, 1.5);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}

void Cventana_dibujo::keyReleaseEvent(QKeyEvent* e)
{
    m_teclas = e->modifiers();
    if (m_modo && (e->key() == Qt::Key_Control || e->key() == Qt::Key_Shift))
        viewport()->update();
    QAbstractScrollArea::keyReleaseEvent(e);
}

void Cventana_dibujo::mousePressEvent(QMouseEvent* e)
{
    if (!hasFocus())
        setFocus();
    m_teclas = e->modifiers();
    const QPoint p = e->position().toPoint();
    // A left press only remembers the point; the move decides whether it becomes a drag, the
    // release whether it was a click.
    if (e->button() == Qt::LeftButton) {
        m_pulsacion = p;
        m_pulsado = true;
    } else if (e->button() == Qt::RightButton && !m_modo) {
        const Crecv& v = vista.visible;
        const double cx = v.x0 + double(ancho_rec(v)) / 2, cy = v.y0 + double(alto_rec(v)) / 2;
        // The new part is 3 times the old about its centre, so a view 100 wide becomes 300 wide;
        // if that would leave the 32-bit range the whole extent is shown instead.
        const double w = 1.5 * double(ancho_rec(v)), h = 1.5 * double(alto_rec(v));
        if (cx - w < -2147483647.0 || cx + w > 2147483647.0 || cy - h < -2147483647.0 ||
            cy + h > 2147483647.0)
            zoom(vista.total);
        else
            zoom({redondea(cx - w), redondea(cy - h), redondea(cx + w), redondea(cy + h)});
    } else if (e->button() == Qt::MiddleButton) {
        m_paneando = true;
        m_pan = p;
        viewport()->setCursor(cursor_propio("arrastra"));
    }
}

void Cventana_dibujo::mouseMoveEvent(QMouseEvent* e)
{
    m_teclas = e->modifiers();
    const QPoint p = e->position().toPoint();
    m_ultimo = p;
    // While a hover pick runs, queued moves only flag it to stop; the pick then starts again at
    // the last point.
    if (m_buscando) {
        // Seen by the hover pick that is waiting for input: it stops and starts again here.
        m_movido = true;
        return;
    }
    if (m_paneando) {
        if (!(e->buttons() & Qt::MiddleButton)) {
            m_paneando = false;
            viewport()->setCursor(cursor_propio("cruz"));
        } else if (QPoint::dotProduct(p - m_pan, p - m_pan) >= UMBRAL2) {
            const Cpunto a = a_dibujo(m_pan), b = a_dibujo(p);
            m_pan = p;
            const Crecv& v = vista.visible;
            const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
            zoom({acota(v.x0 + dx), acota(v.y0 + dy), acota(v.x1 + dx), acota(v.y1 + dy)});
            viewport()->repaint();
        }
    }
    if (m_modo) {
        m_fin = a_dibujo(p);
        viewport()->update();
        if (m_coordenadas) {
            const double d = std::sqrt(double(distancia2(m_inicio, m_fin))) / 1000;
            m_coordenadas->setText(QString::fromLatin1(real_texto_miles(d, decimales())));
        }
        return;
    }
    // A left drag starts after 10 pixels; the drawing decides the mode from what lies under the
    // press point, and mode 0 leaves it a plain move.
    if (m_pulsado && (e->buttons() & Qt::LeftButton) &&
        QPoint::dotProduct(p - m_pulsacion, p - m_pulsacion) >= UMBRAL2) {
        m_pulsado = false;
        const Cpunto inicio = a_dibujo(m_pulsacion);
        int modo = 2;
        if (dibujo)
            modo = dibujo->toca_seleccion(inicio, vista.unidades(8), m_ancla);
        if (modo) {
            m_modo = modo;
            m_inicio = inicio;
            m_fin = a_dibujo(p);
            // Grabbing the mouse makes the release arrive even when it happens outside the
            // viewport.
            viewport()->grabMouse();
            viewport()->update();
            return;
        }
    }
    muestra_coordenadas(p);
    // The hover pick runs only with no button held.
    if (!e->buttons() && dibujo)
        busca_bajo_puntero(p);
}

bool Cventana_dibujo::busca_bajo_puntero(QPoint p)
{
    // Input pending: the events waiting in Qt's queue are delivered, and a pointer move
    // among them stops the search before the next geometry.
    const Faborta aborta = [this] {
        // Delivers the queued events so a pointer move can set `m_movido` and stop the pick before
        // its next geometry.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return m_movido;
    };
    m_buscando = true;
    m_movido = false;
    Centidad e;
    const int r = dibujo->lee_en_punto(vista.unidades(8), a_dibujo(p), e, &aborta);
    m_buscando = false;
    if (m_movido) {
        // After an interrupted pick a new one is queued on a zero timer for the last pointer
        // point, instead of running inside this call.
        QTimer::singleShot(0, this, [this] { busca_bajo_puntero(m_ultimo); });
        return false;
    }
    m_bajo = r ? dibujo->describe_entidad(e, 0) : std::string();
    viewport()->setToolTip(QString::fromLatin1(m_bajo.c_str()));
    return true;
}

void Cventana_dibujo::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        m_paneando = false;
        viewport()->setCursor(cursor_propio("cruz"));
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    m_teclas = e->modifiers();
    if (m_modo) {
        m_fin = a_dibujo(e->position().toPoint());
        termina_arrastre(false);
        return;
    }
    if (m_pulsado && dibujo) {
        // A click: what lies under the pointer joins the selection (Control keeps the
        // selection, Shift takes every closed entity around the point).
        m_pulsado = false;
        if (!(e->modifiers() & Qt::ControlModifier))
            dibujo->seleccion.clear();
        dibujo->selecciona_en_punto(vista.unidades(8), a_dibujo(e->position().toPoint()), false,
                                    e->modifiers() & Qt::ShiftModifier);
        redibuja(1);
    }
    m_pulsado = false;
}

void Cventana_dibujo::termina_arrastre(bool cancelado)
{
    viewport()->releaseMouse();
    // The final mode is refined with the keys held at release, as in `compone`.
    const int modo = m_modo >= 3 ? refina_arrastre(m_modo, m_teclas & Qt::ControlModifier,
                                                   m_teclas & Qt::ShiftModifier)
                                 : m_modo;
    m_modo = 0;
    viewport()->update();
    if (cancelado || !dibujo)
        return;
    const QPoint a = a_pixeles(m_inicio), b = a_pixeles(m_fin);
    // A drag under 10 pixels on screen does nothing once the mode is cleared.
    if (QPoint::dotProduct(b - a, b - a) < UMBRAL2)
        return;
    if (modo == 2) {
        zoom(normaliza({m_inicio.x, m_inicio.y, m_fin.x, m_fin.y}));
        return;
    }
    Carrastre_vista r;
    r.modo = modo;
    r.ancla = m_ancla;
    r.inicio = m_inicio;
    r.fin = m_fin;
    r.tolerancia = vista.unidades(8);
    // Any other mode goes to the drawing; a failure shows the last error, a success redraws at the
    // level it returns.
    if (dibujo->aplica_arrastre(r)) {
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return;
    }
    redibuja(r.redibujo);
}

void Cventana_dibujo::wheelEvent(QWheelEvent* e)
{
    const Cpunto c = a_dibujo(e->position().toPoint());
    // A forward turn (positive delta) zooms in by 0.8 about the point under the pointer, a
    // backward turn out by 1.2.
    escala_en(c, e->angleDelta().y() > 0 ? 0.8 : 1.2);
    e->accept();
}

void Cventana_dibujo::muestra_coordenadas(QPoint p)
{
    if (!m_coordenadas || !dibujo)
        return;
    double x, y;
    dibujo->coordenadas(a_dibujo(p), -1, x, y);
    const int d = decimales();
    const std::string a = real_texto_miles(x, d);
    m_coordenadas->setText(
        QString::fromLatin1(formatea("%s  %s", a.c_str(), real_texto_miles(y, d))));
    m_coordenadas->repaint();
}
