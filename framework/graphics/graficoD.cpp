/*
 * Maps real-valued data coordinates to window pixels for a plotting painter. The data range gets
 * an inner margin and then an outer margin, which together form the full range. A visible
 * rectangle is then fitted, clamped or centred on that full range, and the pixel rectangle of the
 * full range (m_zona_datos) drives every conversion. pon_rango sets the range and, once the window
 * has a client size, calls ajusta, which picks the view and calls recalcula to clamp it, remap the
 * zone, update the scroll bars and invalidate. A fit asked for before the window has a size waits
 * in m_pendiente, and pon_visible and anterior keep a stack of earlier views.
 */
#include "framework/graphics/graficoD.h"

#include <algorithm>
#include <cmath>

namespace
{

// Shifts both ends by one offset so the span keeps its width. A span narrower than [lo, hi] is
// pushed inside it, and a wider one is centred over it. With lo 0 and hi 10, 12..15 moves by -5 to
// 7..10, while -3..17 has an excess of 10 and moves by -2 to -5..15, whose middle is 5.
void encaja_d(double& a, double& b, double lo, double hi)
{
    double mn = std::min(a, b), mx = std::max(a, b), d = 0;
    if (mx - mn < hi - lo) {
        if (mn < lo)
            d = lo - mn;
        else if (mx > hi)
            d = hi - mx;
    } else {
        d = lo - ((mx - mn) - (hi - lo)) / 2 - mn;
    }
    a += d;
    b += d;
}

} // namespace

CgraficoD::CgraficoD(Cventana_grafico* ventana) : m_ventana(ventana) {}

int CgraficoD::escala() const
{
    double w = m_cliente.ancho();
    // Gives the visible data width per client pixel times 1000. A client width near zero skips the
    // division and gives the visible width times 1000.
    return entero_redondo((std::fabs(w) < 0.00001 ? m_visible.ancho() : m_visible.ancho() / w) *
                          1000);
}

int32_t CgraficoD::x_pantalla(double x) const
{
    const Crec& z = m_zona_datos;
    // This is a linear map in which the full range's x1 lands on the zone's left edge and x2 on
    // its right. A zero-width range returns 0 instead of dividing by zero.
    if (m_total.x1 == m_total.x2)
        return 0;
    return entero_redondo(z.izq - (z.izq - z.der) * (m_total.x1 - x) / (m_total.x1 - m_total.x2));
}

int32_t CgraficoD::y_pantalla(double y) const
{
    const Crec& z = m_zona_datos;
    if (m_total.y1 == m_total.y2)
        return 0;
    return entero_redondo(z.sup - (z.sup - z.inf) * (m_total.y1 - y) / (m_total.y1 - m_total.y2));
}

int32_t CgraficoD::longitud_pantalla(double d) const
{
    return entero_redondo((m_zona_datos.der - m_zona_datos.izq) * d / (m_total.x2 - m_total.x1));
}

double CgraficoD::x_datos(int32_t x) const
{
    const Crec& z = m_zona_datos;
    if (z.der == z.izq)
        return 0;
    // This is the inverse of x_pantalla: the zone's left edge gives the full range's x1. The
    // product is computed in double, so fractions of a data unit survive.
    return m_total.x1 + (x - z.izq) * (m_total.x2 - m_total.x1) / (z.der - z.izq);
}

double CgraficoD::y_datos(int32_t y) const
{
    const Crec& z = m_zona_datos;
    if (z.inf == z.sup)
        return 0;
    return m_total.y1 + (y - z.sup) * (m_total.y2 - m_total.y1) / (z.inf - z.sup);
}

Crectd CgraficoD::rect_datos(const Crec& r) const
{
    return Crectd(x_datos(r.izq), y_datos(r.sup), x_datos(r.der), y_datos(r.inf));
}

Crec CgraficoD::rect_pantalla(const Crectd& r) const
{
    return Crec(x_pantalla(r.x1), y_pantalla(r.y1), x_pantalla(r.x2), y_pantalla(r.y2));
}

void CgraficoD::margenes(int32_t exterior, int32_t interior)
{
    m_exterior = exterior;
    m_interior = interior;
}

void CgraficoD::rejilla(double x, double y)
{
    m_rejilla_x = x;
    m_rejilla_y = y;
}

Crectd CgraficoD::con_margen(const Crectd& r, int32_t m) const
{
    if (m == 0)
        return r;
    // A positive margin is in data units, and a negative one is that percent of the larger side.
    // For example, -2 on a 500 by 200 range gives 10 on each side.
    double d = m > 0 ? m : -m / 100.0 * std::max(r.ancho(), r.alto());
    Crectd s = r;
    s.x1 -= d;
    s.x2 += d;
    // When y runs downward (y2 < y1), the margin is added to y1 and taken from y2, so it still
    // widens the rectangle outward.
    if (m_invertida) {
        s.y1 += d;
        s.y2 -= d;
    } else {
        s.y1 -= d;
        s.y2 += d;
    }
    return s;
}

void CgraficoD::pon_rango(const Crectd& r, bool fijo, int modo)
{
    m_invertida = r.y2 < r.y1;
    m_rango = r;
    m_fijo = fijo;
    // A zero width or height leaves the painter without a range. The window is only invalidated,
    // and m_total and the view keep their earlier values.
    m_hay_rango = r.x2 != r.x1 && r.y2 != r.y1;
    if (!m_hay_rango) {
        if (m_ventana)
            m_ventana->invalida();
        return;
    }
    m_rango = con_margen(m_rango, m_interior);
    m_total = con_margen(m_rango, m_exterior);
    m_historia.clear();
    m_visible = Crectd();
    double w = m_total.ancho();
    // Picks the pointer decimals from the full width: over 100000 gives 0, over 1000 gives 2, else
    // 3. A width of 5000 therefore shows 2.
    m_decimales = w > 100000 ? 0 : (w > 1000 ? 2 : 3);
    Crec c = m_ventana ? m_ventana->cliente() : Crec();
    // Without a client size yet, the requested fit is kept in m_pendiente, and redimensiona
    // applies it once the window has a size.
    if (c.ancho() > 0 && c.alto() > 0) {
        m_cliente = c;
        m_dc.bitmap(c.ancho(), c.alto(), true);
        ajusta(modo);
    } else {
        m_pendiente = modo;
    }
}

void CgraficoD::ajusta(int modo)
{
    if (!m_hay_rango)
        return;
    // Only the first request made while the window has no size is kept; later ones are dropped
    // until it runs.
    if (m_cliente.ancho() <= 0 || m_cliente.alto() <= 0) {
        if (m_pendiente == INT32_MIN)
            m_pendiente = modo;
        return;
    }
    // A pending fit replaces the mode passed in and is then cleared, so it runs once.
    if (m_pendiente != INT32_MIN) {
        modo = m_pendiente;
        m_pendiente = INT32_MIN;
    }
    Crectd cliente(0, 0, m_cliente.ancho(), m_cliente.alto());
    // A fixed painter or any nonzero mode starts from the full range. Modes 1 and 2 then reshape
    // it with proporciona, passing -1 or -2 respectively.
    if (m_fijo || modo != 0) {
        m_visible = m_total;
        if (modo > 0)
            m_visible.proporciona(cliente, modo == 1 ? -1 : -2);
    } else {
        // Natural size means one data unit per pixel, with a negative height on a downward axis,
        // centred on the full range. Without the window's zoom option, its top is pinned to the
        // full range's y1 instead.
        double h = m_invertida ? -m_cliente.alto() : m_cliente.alto();
        m_visible = Crectd(0, 0, m_cliente.ancho(), h);
        m_visible.centra(m_total);
        if (!(m_ventana && m_ventana->zoom())) {
            m_visible.y1 = m_total.y1;
            m_visible.y2 = m_visible.y1 + h;
        }
    }
    recalcula();
}

void CgraficoD::recalcula(bool arrastre)
{
    if (!m_hay_rango)
        return;
    Crectd cliente(0, 0, m_cliente.ancho(), m_cliente.alto());
    if (!arrastre && (m_visible.ancho() == 0 || m_visible.alto() == 0)) {
        m_visible = m_total;
    }
    // With zoom, the view is reshaped by proporciona against the client. Without zoom, it keeps x1
    // and y1 and takes the client's pixel size.
    if (m_ventana && m_ventana->zoom()) {
        m_visible.proporciona(cliente, 0);
    } else {
        m_visible.x2 = m_visible.x1 + m_cliente.ancho();
        m_visible.y2 = m_visible.y1 + (m_invertida ? -m_cliente.alto() : m_cliente.alto());
    }
    // A view that covers the whole range in both directions is replaced by the reshaped full range
    // when the painter is fixed, and is centred on it otherwise. A smaller view is clamped axis by
    // axis, and encaja_d centres any axis that is still larger than the range.
    if (m_visible.ancho() >= m_total.ancho() && m_visible.alto() >= m_total.alto()) {
        if (m_fijo) {
            m_visible = m_total;
            m_visible.proporciona(cliente, 0);
        } else {
            m_visible.centra(m_total);
        }
    } else {
        encaja_d(m_visible.x1, m_visible.x2, std::min(m_total.x1, m_total.x2),
                 std::max(m_total.x1, m_total.x2));
        encaja_d(m_visible.y1, m_visible.y2, std::min(m_total.y1, m_total.y2),
                 std::max(m_total.y1, m_total.y2));
    }
    Crectd z;
    // Maps the full range through the transform that takes the view onto the client; all the
    // conversions interpolate over this zone.
    z.mapea(m_visible, cliente, m_total);
    m_zona_datos = z.a_rec();
    // Sets the scroll bars from the view measured on a 0..9999 scale of the full range: the page
    // is the scaled width plus one and the position is its low end. A zero width gives a full page
    // of 10000, and the bars are left alone during a drag.
    if (!arrastre && m_ventana) {
        Crectd b;
        b.mapea(m_total, Crectd(0, 0, 9999, 9999), m_visible);
        Cbarras_grafico g;
        int32_t bw = entero_redondo(b.ancho()), bh = entero_redondo(b.alto());
        g.pagina_h = bw == 0 ? 10000 : bw + 1;
        g.posicion_h = entero_redondo(std::min(b.x1, b.x2));
        g.pagina_v = bh == 0 ? 10000 : bh + 1;
        g.posicion_v = entero_redondo(std::min(b.y1, b.y2));
        m_ventana->barras(g);
    }
    if (m_ventana)
        m_ventana->invalida();
}

void CgraficoD::redimensiona()
{
    Crec c = m_ventana ? m_ventana->cliente() : Crec();
    // Does nothing while the window has no area or keeps its size. Otherwise it recreates the
    // bitmap and runs a waiting fit, or else recalculates.
    if (c.ancho() <= 0 || c.alto() <= 0 ||
        (c.ancho() == m_cliente.ancho() && c.alto() == m_cliente.alto()))
        return;
    m_cliente = c;
    m_dc.bitmap(c.ancho(), c.alto(), true);
    if (m_pendiente != INT32_MIN)
        ajusta(m_pendiente);
    else
        recalcula();
}

void CgraficoD::pon_visible(const Crectd& r, int modo_aspecto, bool sin_historia)
{
    if (!m_hay_rango)
        return;
    // The current view is pushed unless sin_historia is set, so anterior can return to it.
    if (!sin_historia)
        m_historia.push_back(m_visible);
    m_visible = r;
    if (modo_aspecto != 0)
        m_visible.proporciona(Crectd(0, 0, m_cliente.ancho(), m_cliente.alto()), modo_aspecto);
    recalcula();
}

void CgraficoD::anterior()
{
    if (!m_hay_rango)
        return;
    // With no earlier view, zooming back fits the whole range (mode -1).
    if (m_historia.empty()) {
        ajusta(-1);
        return;
    }
    m_visible = m_historia.back();
    m_historia.pop_back();
    recalcula();
}

int CgraficoD::pinta_fondo(bool imprimiendo)
{
    Cdibdc& dc = *contexto();
    if (!dc.hdc)
        return 1;
    dc.hdc->SetBkMode(OPAQUE);
    Cbrocha_dc b;
    b.lb.lbColor = fondo_exterior;
    dc.hdc->FillRect(m_cliente, b);
    if (!m_hay_rango)
        return 0;
    // Fills the plot area only when its colour differs, using the data zone with ordered edges,
    // clipped to the client, and only when interseca returns 0.
    if (fondo_interior != fondo_exterior) {
        Crec z;
        Crec o(std::min(m_zona_datos.izq, m_zona_datos.der), std::min(m_zona_datos.sup, m_zona_datos.inf),
               std::max(m_zona_datos.izq, m_zona_datos.der), std::max(m_zona_datos.sup, m_zona_datos.inf));
        if (z.interseca(o, m_cliente) == 0) {
            b.lb.lbColor = fondo_interior;
            dc.hdc->FillRect(z, b);
        }
    }
    dc.pen.alta(PS_SOLID, 1, 0, 0);
    dc.hdc->SetTextColor(0);
    if (m_ventana)
        m_ventana->dibuja_dueno(imprimiendo);
    // The grid is drawn over the owner's plot, in black when printing and in the frame colour on
    // screen. It covers the overlap of the view and the full range.
    dc.pen.alta(PS_SOLID, 1, imprimiendo ? 0 : fondo_exterior, 0);
    double x1 = std::max(std::min(m_visible.x1, m_visible.x2), std::min(m_total.x1, m_total.x2));
    double x2 = std::min(std::max(m_visible.x1, m_visible.x2), std::max(m_total.x1, m_total.x2));
    double y1 = std::max(std::min(m_visible.y1, m_visible.y2), std::min(m_total.y1, m_total.y2));
    double y2 = std::min(std::max(m_visible.y1, m_visible.y2), std::max(m_total.y1, m_total.y2));
    // A direction gets lines only when there are fewer than a hundred of them.
    if (m_rejilla_x > 0 && (x2 - x1) / 100 < m_rejilla_x)
        for (double x = std::ceil(x1 / m_rejilla_x) * m_rejilla_x; x <= x2; x += m_rejilla_x)
            dc.linea(x_pantalla(x), y_pantalla(y2), x_pantalla(x), y_pantalla(y1));
    // Lines start at the first multiple of the step at or above the low end; a low end of 13 with
    // step 5 starts at 15.
    if (m_rejilla_y > 0 && (y2 - y1) / 100 < m_rejilla_y)
        for (double y = std::ceil(y1 / m_rejilla_y) * m_rejilla_y; y <= y2; y += m_rejilla_y)
            dc.linea(x_pantalla(x1), y_pantalla(y), x_pantalla(x2), y_pantalla(y));
    return 0;
}

int CgraficoD::rectangulo(const Crectd& r, int linea)
{
    Cdibdc& dc = *contexto();
    if (!dc.hdc)
        return 1;
    if (linea) {
        dc.linea(x_pantalla(r.x1), y_pantalla(r.y1), x_pantalla(r.x2), y_pantalla(r.y2));
        return 0;
    }
    Crectd s(r.x1, r.y2, r.x2, r.y1); // y values swapped first
    Crec p = rect_pantalla(s);
    // A rectangle whose bottom lies above the client is skipped. The top is clamped to 0, and one
    // pixel is added right and bottom because GDI's Rectangle leaves those edges out.
    if (p.inf < 0)
        return 0;
    dc.hdc->Rectangle(p.izq, std::max(0, p.sup), p.der + 1, p.inf + 1);
    return 0;
}

int CgraficoD::imprime_en(Cdibdc& dc, const Crec& r)
{
    // Swaps the window's client, zone and frame colour for the page rectangle, a white frame and
    // the printer context, then restores them after painting.
    Crec cliente = m_cliente, zona = m_zona_datos;
    COLORREF exterior = fondo_exterior;
    m_impresora = &dc;
    m_cliente = r;
    fondo_exterior = RGB(255, 255, 255);
    Crectd z;
    z.mapea(m_visible, Crectd(r.izq, r.sup, r.der, r.inf), m_total);
    m_zona_datos = z.a_rec();
    int e = pinta_fondo(true);
    m_impresora = nullptr;
    m_cliente = cliente;
    m_zona_datos = zona;
    fondo_exterior = exterior;
    return e;
}
