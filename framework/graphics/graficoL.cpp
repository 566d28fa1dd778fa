/*
 * Maps integer data coordinates to window pixels, with the same flow as the real-valued painter.
 * pon_rango adds margins and calls ajusta, which chooses natural size or the whole range and calls
 * recalcula. recalcula clamps the view into the full range, remaps m_zona_datos, updates the
 * scroll bars and invalidates the window. Here the zone is the pixel rectangle of m_rango rather
 * than of the outer range, so conversions and the grid work over the data range while the view can
 * scroll into the outer margin. Coordinates are converted with MulDiv, lengths with truncating
 * 64-bit arithmetic, and a fit requested before the window has a size waits in m_pendiente.
 */
#include "framework/graphics/graficoL.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// True when the width or the height is zero.
bool vacio(const Crec& r)
{
    return r.ancho() == 0 || r.alto() == 0;
}

// Low and high ends of an axis whatever its orientation.
int32_t bajo(int32_t a, int32_t b)
{
    return std::min(a, b);
}

int32_t alto_de(int32_t a, int32_t b)
{
    return std::max(a, b);
}

// Keeps [a, b] (as ordered by the axis) inside [lo, hi], or centres it there when larger.
void encaja(int32_t& a, int32_t& b, int32_t lo, int32_t hi, bool mas_pequeno)
{
    // The caller chooses the case through mas_pequeno instead of this function comparing widths. A
    // smaller span is pushed inside [lo, hi]. Otherwise half the excess, rounded, is placed on
    // each side: with lo 0 and hi 10, the span -3..17 has an excess of 10 and moves by -2 to
    // -5..15.
    int32_t mn = bajo(a, b), mx = alto_de(a, b);
    int32_t desplaza = 0;
    if (mas_pequeno) {
        if (mn < lo)
            desplaza = lo - mn;
        else if (mx > hi)
            desplaza = hi - mx;
    } else {
        int32_t exceso = (mx - mn) - (hi - lo);
        desplaza = lo - entero_redondo(exceso / 2.0) - mn;
    }
    a += desplaza;
    b += desplaza;
}

} // namespace

CgraficoL::CgraficoL(Cventana_grafico* ventana) : m_ventana(ventana) {}

int CgraficoL::escala() const
{
    double w = m_cliente.ancho();
    double v = std::abs(m_visible.ancho());
    // Gives the visible width, taken as positive, per client pixel times 1000. A client width near
    // zero returns the visible width times 1000.
    return entero_redondo((std::fabs(w) < 0.00001 ? v : v / w) * 1000);
}

int32_t CgraficoL::x_datos(int32_t x) const
{
    // The zone's left edge gives m_rango.izq, since the zone is the data range in pixels. MulDiv
    // multiplies in 64 bits and rounds the quotient, and a zero-sized zone gives 0.
    if (m_zona_datos.ancho() == 0 || m_zona_datos.alto() == 0)
        return 0;
    return m_rango.izq + MulDiv(x - m_zona_datos.izq, m_rango.ancho(), m_zona_datos.ancho());
}

int32_t CgraficoL::y_datos(int32_t y) const
{
    if (m_zona_datos.ancho() == 0 || m_zona_datos.alto() == 0)
        return 0;
    return m_rango.sup + MulDiv(y - m_zona_datos.sup, m_rango.alto(), m_zona_datos.alto());
}

Crec CgraficoL::rect_datos(const Crec& r) const
{
    return Crec(x_datos(r.izq), y_datos(r.sup), x_datos(r.der), y_datos(r.inf));
}

Cpun CgraficoL::punto_datos(Cpun p) const
{
    return {x_datos(p.x), y_datos(p.y)};
}

int32_t CgraficoL::longitud_datos(int32_t d) const
{
    // Lengths use a 64-bit product and truncating division, unlike the rounded MulDiv used for
    // coordinates. For example, a zone 500 pixels wide over 1000 units turns 7 pixels into 14
    // units.
    return static_cast<int32_t>(static_cast<int64_t>(d) * m_rango.ancho() / m_zona_datos.ancho());
}

int32_t CgraficoL::x_pantalla(int32_t x) const
{
    // A data range of zero width gives 0 rather than a MulDiv by zero.
    if (m_rango.ancho() == 0)
        return 0;
    return m_zona_datos.izq + MulDiv(x - m_rango.izq, m_zona_datos.ancho(), m_rango.ancho());
}

int32_t CgraficoL::y_pantalla(int32_t y) const
{
    if (m_rango.alto() == 0)
        return 0;
    return m_zona_datos.sup + MulDiv(y - m_rango.sup, m_zona_datos.alto(), m_rango.alto());
}

Crec CgraficoL::rect_pantalla(const Crec& r) const
{
    return Crec(x_pantalla(r.izq), y_pantalla(r.sup), x_pantalla(r.der), y_pantalla(r.inf));
}

Cpun CgraficoL::punto_pantalla(Cpun p) const
{
    return {x_pantalla(p.x), y_pantalla(p.y)};
}

int32_t CgraficoL::longitud_pantalla(int32_t d) const
{
    return static_cast<int32_t>(static_cast<int64_t>(d) * m_zona_datos.ancho() / m_rango.ancho());
}

void CgraficoL::margenes(int32_t exterior, int32_t interior)
{
    m_exterior = exterior;
    m_interior = interior;
}

void CgraficoL::rejilla(int32_t x, int32_t y)
{
    m_rejilla_x = x;
    m_rejilla_y = y;
}

Crec CgraficoL::con_margen(const Crec& r, int32_t m) const
{
    if (m == 0)
        return r;
    // Positive margins are data units, and negative ones are that percent of the larger side,
    // rounded. For example, -2 on a 500 by 200 range gives 10.
    int32_t d = m > 0 ? m
                      : entero_redondo(-m / 100.0 *
                                       std::max(std::abs(r.ancho()), std::abs(r.alto())));
    Crec s = r;
    s.izq -= d;
    s.der += d;
    // On a downward y axis (inf < sup), the margin is applied the other way so the rectangle still
    // grows outward.
    if (m_invertida) {
        s.sup += d;
        s.inf -= d;
    } else {
        s.sup -= d;
        s.inf += d;
    }
    return s;
}

void CgraficoL::pon_rango(const Crec& r, bool fijo, int modo)
{
    m_invertida = r.inf < r.sup;
    m_rango = r;
    m_fijo = fijo;
    // A zero width or height leaves the painter without a range. Only a redraw is requested, and
    // m_total and the view keep their earlier values.
    m_hay_rango = r.ancho() != 0 && r.alto() != 0;
    if (!m_hay_rango) {
        if (m_ventana)
            m_ventana->invalida();
        return;
    }
    // The inner margin widens the data range, and the outer margin is added around that result.
    // History and view are then cleared for the new range.
    m_rango = con_margen(m_rango, m_interior);
    m_total = con_margen(m_rango, m_exterior);
    m_historia.clear();
    m_visible = Crec();
    Crec c = m_ventana ? m_ventana->cliente() : Crec();
    // Without a client size, the mode waits in m_pendiente until redimensiona finds one.
    if (c.ancho() > 0 && c.alto() > 0) {
        m_cliente = c;
        m_dc.bitmap(c.ancho(), c.alto(), true);
        ajusta(modo);
    } else {
        m_pendiente = modo;
    }
}

void CgraficoL::natural()
{
    // Natural size means one data unit per pixel: the client's size, with a negative height on a
    // downward axis, centred on the data range. Without the window's zoom option, the top is
    // pinned to the full range's top, so the view starts at the outer margin.
    Crec v(0, 0, m_cliente.ancho(), m_invertida ? -m_cliente.alto() : m_cliente.alto());
    v.centra(m_rango);
    if (!(m_ventana && m_ventana->zoom())) {
        v.sup = m_total.sup;
        v.inf = v.sup + (m_invertida ? -m_cliente.alto() : m_cliente.alto());
    }
    m_visible = v;
}

void CgraficoL::ajusta(int modo)
{
    if (!m_hay_rango)
        return;
    if (m_cliente.ancho() <= 0 || m_cliente.alto() <= 0) {
        // Only the first request made while the window has no size is kept.
        if (m_pendiente == INT32_MIN)
            m_pendiente = modo;
        return;
    }
    // A pending mode overrides the argument and is cleared so it runs once.
    if (m_pendiente != INT32_MIN) {
        modo = m_pendiente;
        m_pendiente = INT32_MIN;
    }
    // A fixed painter or any nonzero mode takes the full range, reshaped by proporciona for modes
    // 1 and 2. Unless the painter is fixed, this holds only when the full range does not fit
    // strictly inside the client at one unit per pixel. Otherwise natural size wins, so mode -1 on
    // a 300 by 200 range in an 800 by 600 window shows it unscaled.
    if (m_fijo || modo != 0) {
        m_visible = m_total;
        if (modo > 0)
            m_visible.proporciona(m_cliente, modo == 1 ? -1 : -2, false);
        bool cabe_natural = m_cliente.ancho() > std::abs(m_total.ancho()) &&
                            m_cliente.alto() > std::abs(m_total.alto());
        if (m_fijo || !cabe_natural) {
            recalcula();
            return;
        }
    }
    natural();
    recalcula();
}

void CgraficoL::recalcula(bool arrastre)
{
    // Calls return at once when there is no range or when three calls are already nested. m_nivel
    // is raised here and lowered at the end with no return in between, so it stays balanced.
    if (!m_hay_rango || m_nivel > 2)
        return;
    ++m_nivel;
    // Outside a drag, an empty view gets natural size once the client has a width.
    if (!arrastre && vacio(m_visible) && m_cliente.ancho() > 0) {
        natural();
    }
    // With zoom, proporciona reshapes the view against the client. Without zoom, the view keeps
    // its top-left corner and takes the client's pixel size.
    if (m_ventana && m_ventana->zoom()) {
        m_visible.proporciona(m_cliente, 0, false);
    } else {
        m_visible.der = m_visible.izq + m_cliente.ancho();
        m_visible.inf = m_visible.sup + (m_invertida ? -m_cliente.alto() : m_cliente.alto());
    }
    int32_t vw = std::abs(m_visible.ancho()), vh = std::abs(m_visible.alto());
    int32_t rw = std::abs(m_rango.ancho()), rh = std::abs(m_rango.alto());
    // A view smaller than the data range on either axis is clamped into the full range, each axis
    // pushed inside when smaller and centred when not. A view covering the data range becomes the
    // reshaped full range when the painter is fixed, and is centred on the data range otherwise.
    if (vw < rw || vh < rh) {
        encaja(m_visible.izq, m_visible.der, bajo(m_total.izq, m_total.der),
               alto_de(m_total.izq, m_total.der), vw < rw);
        encaja(m_visible.sup, m_visible.inf, bajo(m_total.sup, m_total.inf),
               alto_de(m_total.sup, m_total.inf), vh < rh);
    } else if (m_fijo) {
        m_visible = m_total;
        m_visible.proporciona(m_cliente, 0, false);
    } else {
        m_visible.centra(m_rango);
    }
    // Maps the data range through the transform that takes the view onto the client; every
    // conversion interpolates over this zone.
    m_zona_datos.mapea(m_visible, m_cliente, m_rango);
    // Sets the scroll bars from the view measured on a 0..9999 scale of the full range: the page
    // is the scaled width plus one and the position is the low end. A zero width gives a full page
    // of 10000, and a drag leaves the bars alone.
    if (!arrastre && m_ventana) {
        Crec b;
        b.mapea(m_total, Crec(0, 0, 9999, 9999), m_visible);
        Cbarras_grafico g;
        g.pagina_h = b.ancho() == 0 ? 10000 : std::abs(b.ancho()) + 1;
        g.posicion_h = std::min(b.izq, b.der);
        g.pagina_v = b.alto() == 0 ? 10000 : std::abs(b.alto()) + 1;
        g.posicion_v = std::min(b.sup, b.inf);
        m_ventana->barras(g);
    }
    if (m_ventana)
        m_ventana->invalida();
    --m_nivel;
}

void CgraficoL::redimensiona()
{
    Crec c = m_ventana ? m_ventana->cliente() : Crec();
    if (c.ancho() <= 0 || c.alto() <= 0 || (c.ancho() == m_cliente.ancho() &&
                                             c.alto() == m_cliente.alto()))
        return;
    // Without a fixed range the data scale stays: the visible rectangle covers what the old
    // mapping would show in the new client area.
    if (m_hay_rango && !m_fijo && m_cliente.ancho() > 0 && m_cliente.alto() > 0) {
        Crec v;
        v.mapea(m_cliente, m_visible, Crec(0, 0, c.ancho(), c.alto()));
        m_visible = v;
    }
    // The memory bitmap follows the new size. A waiting fit then runs; otherwise the view is
    // recalculated.
    m_cliente = c;
    m_dc.bitmap(c.ancho(), c.alto(), true);
    if (m_pendiente != INT32_MIN)
        ajusta(m_pendiente);
    else
        recalcula();
}

void CgraficoL::pon_visible(const Crec& r, int modo_aspecto, bool sin_historia)
{
    if (!m_hay_rango)
        return;
    // The current view is pushed unless sin_historia is set, so anterior can return to it.
    if (!sin_historia)
        m_historia.push_back(m_visible);
    m_visible = r;
    if (modo_aspecto != 0)
        m_visible.proporciona(m_cliente, modo_aspecto, false);
    recalcula();
}

void CgraficoL::anterior()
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

int CgraficoL::pinta_fondo(bool imprimiendo)
{
    Cdibdc& dc = *contexto();
    // Returns 1 when there is no device context to draw on.
    if (!dc.hdc)
        return 1;
    Cbrocha_dc b;
    b.lb.lbColor = fondo_exterior;
    dc.hdc->FillRect(m_cliente, b);
    if (!m_hay_rango)
        return 0;
    if (fondo_interior != fondo_exterior) {
        Crec z;
        Crec ordenada(std::min(m_zona_datos.izq, m_zona_datos.der),
                      std::min(m_zona_datos.sup, m_zona_datos.inf),
                      std::max(m_zona_datos.izq, m_zona_datos.der),
                      std::max(m_zona_datos.sup, m_zona_datos.inf));
        // Fills the plot area only when its colour differs from the frame's, using the data zone
        // with ordered edges, clipped to the client, and only when interseca returns 0.
        if (z.interseca(ordenada, m_cliente) == 0) {
            b.lb.lbColor = fondo_interior;
            dc.hdc->FillRect(z, b);
        }
    }
    // The pen and text are set to black before the owner draws its plot over the backgrounds.
    dc.pen.alta(PS_SOLID, 1, 0, 0);
    dc.hdc->SetTextColor(0);
    if (m_ventana)
        m_ventana->dibuja_dueno(imprimiendo);
    // Without grid steps, painting ends after the owner's plot. The grid pen is black on a printer
    // and the frame colour on screen.
    if (m_rejilla_x <= 0 && m_rejilla_y <= 0)
        return 0;
    dc.pen.alta(PS_SOLID, 1, imprimiendo ? 0 : fondo_exterior, 0);
    // The area: the visible rectangle limited to the data range.
    int32_t x1 = std::max(std::min(m_visible.izq, m_visible.der), std::min(m_rango.izq, m_rango.der));
    int32_t x2 = std::min(std::max(m_visible.izq, m_visible.der), std::max(m_rango.izq, m_rango.der));
    int32_t y1 = std::max(std::min(m_visible.sup, m_visible.inf), std::min(m_rango.sup, m_rango.inf));
    int32_t y2 = std::min(std::max(m_visible.sup, m_visible.inf), std::max(m_rango.sup, m_rango.inf));
    if (m_rejilla_x > 0) {
        // Integer division truncates toward zero, so a zero or negative low end already gives the
        // first multiple at or above it, and a positive one gets a step added. For example, 13
        // with step 5 gives 10, then 15.
        int32_t x = x1 / m_rejilla_x * m_rejilla_x;
        if (x1 > 0)
            x += m_rejilla_x;
        for (; x <= x2; x += m_rejilla_x)
            dc.linea(x_pantalla(x), y_pantalla(y2), x_pantalla(x), y_pantalla(y1));
    }
    if (m_rejilla_y > 0) {
        int32_t y = y1 / m_rejilla_y * m_rejilla_y;
        if (y1 > 0)
            y += m_rejilla_y;
        for (; y <= y2; y += m_rejilla_y)
            dc.linea(x_pantalla(x1), y_pantalla(y), x_pantalla(x2), y_pantalla(y));
    }
    return 0;
}

int CgraficoL::rectangulo(const Crec& r, int linea)
{
    Cdibdc& dc = *contexto();
    if (!dc.hdc)
        return 1;
    // Both corners are converted first. Flag 1 draws a line between them; otherwise a rectangle is
    // drawn with its top clamped to 0 and one pixel added right and bottom, since GDI's Rectangle
    // leaves those edges out.
    Crec p = rect_pantalla(r);
    if (linea) {
        dc.linea(p.izq, p.sup, p.der, p.inf);
        return 0;
    }
    dc.hdc->Rectangle(p.izq, std::max(0, p.sup), p.der + 1, p.inf + 1);
    return 0;
}

int CgraficoL::texto(const Crec& r, const char* t, int h, int v, uint32_t formato)
{
    Cdibdc& dc = *contexto();
    if (!dc.hdc || !t || !*t)
        return 1;
    Crec p = rect_pantalla(r);
    // A downward data axis yields a pixel rectangle with its top below its bottom, so it is
    // ordered before DrawText.
    if (p.sup > p.inf)
        std::swap(p.sup, p.inf);
    // Horizontal 1 centres and 2 right-aligns; any other value keeps left alignment. DT_SINGLELINE
    // is always added because DrawText honours DT_VCENTER and DT_BOTTOM only with it, and the
    // length -1 reads up to the terminating zero.
    formato |= h == 1 ? DT_CENTER : h == 2 ? DT_RIGHT : 0;
    formato |= DT_SINGLELINE | (v == 1 ? DT_VCENTER : v == 2 ? DT_BOTTOM : 0);
    dc.hdc->DrawText(t, -1, p, formato);
    return 0;
}

int CgraficoL::imprime_en(Cdibdc& dc, const Crec& r)
{
    // Swaps the window's client, zone and frame colour for the page rectangle, a white frame and
    // the printer context. The zone becomes the data range mapped onto r by the current view, and
    // everything is restored after painting.
    Crec cliente = m_cliente, zona = m_zona_datos;
    COLORREF exterior = fondo_exterior;
    m_impresora = &dc;
    m_cliente = r;
    fondo_exterior = RGB(255, 255, 255);
    m_zona_datos.mapea(m_visible, m_cliente, m_rango);
    int e = pinta_fondo(true);
    m_impresora = nullptr;
    m_cliente = cliente;
    m_zona_datos = zona;
    fondo_exterior = exterior;
    return e;
}
