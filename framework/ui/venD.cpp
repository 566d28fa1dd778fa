/*
 * Implements the splitter bar. The window procedure hands messages to the venD bound to the
 * window. crea reads the orientation and options, restores the saved division and sets the cursor.
 * A left-button drag turns the release point into a division in ten-thousandths of the container's
 * extent and stores it per splitter in the settings. redistribuye then rescales the negative
 * stretch weights of the visible siblings before and after the splitter so the bar lands at that
 * fraction, and lays out and repaints the container. The first WM_SIZE posts a check-state message
 * that triggers this redistribution once the window has a size.
 */
#include "framework/ui/venD.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "framework/core/campos.h"
#include "framework/sys/regini.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/intern/nuevo_control.h"

namespace
{

// A message reaches the object only when the window's data is a venD of letter D that has a parent
// and is bound to this same window. Anything else goes to the default procedure.
std::intptr_t venD_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* d = dynamic_cast<venD*>(control_de(h));
    if (!d || !d->m_padre || d->m_letra != 'D' || d->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, d->m_id);
    return d->procesa_ventana(r);
}

} // namespace

venD::venD() : Ccontrol('D', 'H') {}

// Clears the window's data pointer set in crea, so the window no longer refers to this object once
// it is destroyed.
venD::~venD()
{
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

// The options may start with an H or V orientation letter. After it, t sets the bar thickness and
// p the default division in percent. Returns 1 when the window cannot be made. The saved division
// is in ten-thousandths and falls back to the percent times 100, so p50 gives 5000.
int venD::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    (void)titulo;
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    if (*l == 'H' || *l == 'V')
        m_tipo = *l++;
    m_grosor = lee_opcion(l, 't', 6, 6, 2, 12);
    m_defecto = lee_opcion(l, 'p', 50, 50, 0, 100);
    m_hwnd = crea_ventana_ex(0, "venD", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    const char* n = nombre();
    m_posicion = inilee_entero("venD", n ? n : "", m_defecto * 100);
    pon_cursor_ventana_propio(m_hwnd, m_tipo == 'V' ? "SPLITH" : "SPLITV");
    return 0;
}

// Fills only the measures not already set. Along its own axis the bar takes its thickness; across
// it, it takes -1.
void venD::mide()
{
    if (m_tipo == 'V') {
        if (m_ancho_contenido == SIN_MEDIDA)
            m_ancho_contenido = m_grosor;
        if (m_alto_contenido == SIN_MEDIDA)
            m_alto_contenido = -1;
    } else {
        if (m_ancho_contenido == SIN_MEDIDA)
            m_ancho_contenido = -1;
        if (m_alto_contenido == SIN_MEDIDA)
            m_alto_contenido = m_grosor;
    }
    m_foco = 0;
}

// Values below 10000 are clamped (negatives become 0), stored and saved. A value of 10000 or more
// leaves the division as it is, so the call only lays out the panes again; the first WM_SIZE
// relies on this.
std::intptr_t venD::pon_marca(std::intptr_t valor)
{
    if (valor < 10000) {
        m_posicion = static_cast<std::int32_t>(std::clamp<std::intptr_t>(valor, 0, 10000));
        const char* n = nombre();
        (void)inigraba_entero("venD", n ? n : "", m_posicion);
    }
    redistribuye();
    return 0;
}

// The container's client length along its layout direction: the height for a V container, the
// width otherwise. Returns 0 when there is no parent window.
int venD::extension() const
{
    if (!m_padre || !m_padre->m_hwnd)
        return 0;
    const Crect_sis c = rect_cliente(m_padre->m_hwnd);
    return m_padre->m_tipo == 'V' ? c.alto : c.ancho;
}

// Goes through screen coordinates to move a point from the bar's client area into the container's.
// It keeps only the component along the container's direction. The window procedure only reaches
// here with a parent.
int venD::coordenada_en_contenedor(int x, int y) const
{
    int px = x, py = y;
    cliente_a_pantalla(m_hwnd, px, py);
    pantalla_a_cliente(m_padre->m_hwnd, px, py);
    return m_padre->m_tipo == 'V' ? py : px;
}

// Keeps a 2-pixel margin at both ends: the coordinate is clamped to 2..a-2 and measured from 2.
// With a = 1000 and coordinate 502, (500 * 10000) / 1000 gives 5000. Without a known extent the
// current division is kept.
std::int32_t venD::posicion_de(int coordenada) const
{
    const int a = extension();
    if (a <= 0)
        return m_posicion;
    const int c = std::clamp(coordenada, 2, std::max(a - 2, 2));
    const std::int64_t p = static_cast<std::int64_t>(c - 2) * 10000 / a;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(p, 0, 10000));
}

// Splits the extent into fixed space before (f1) and after (f2) the splitter's index, plus stretch
// weights before (s1) and after (s2). Fixed space comes from non-negative requests, or the real
// size when unmeasured; weights come from negative requests. Example: w 1000, f1 100, f2 100 and
// division 5000 give (500 - 100) / 800 = 0.5, so the fraction is 5000.
void venD::redistribuye()
{
    auto* c = m_padre;
    if (!c)
        return;
    const int i = c->indice_id(m_id);
    if (i < 0)
        return;
    if (c->m_tipo == 'H' || c->m_tipo == 'V') {
        const bool h = c->m_tipo == 'H';
        const double w = extension();
        double s1 = 0, s2 = 0, f1 = 0, f2 = 0;
        for (int k = 0; k < c->numero_hijos(); ++k) {
            const Ccontrol* hijo = c->hijo_en(k);
            if (!hijo || hijo->m_oculto)
                continue;
            const std::int32_t pedido = h ? hijo->m_ancho_pedido : hijo->m_alto_pedido;
            const std::int32_t real = h ? hijo->m_ancho : hijo->m_alto;
            if (pedido < 0)
                (k < i ? s1 : s2) += -pedido;
            else
                (k < i ? f1 : f2) += pedido == SIN_MEDIDA ? real : std::max(pedido, real);
        }
        // When the free space is about zero, the raw pixel amount is used instead of dividing by
        // it.
        const double libre = w - f1 - f2;
        const double deseado = m_posicion / 10000.0 * w - f1;
        const double q = std::fabs(libre) < 0.00001 ? deseado : deseado / libre;
        double fr = q * 10000;
        // Rounds half away from zero before clamping the fraction to 0..10000.
        fr = fr < 0 ? std::ceil(fr - 0.5) : std::floor(fr + 0.5);
        const std::int64_t fraccion =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(fr), 0, 10000);
        // Weights are rescaled only when both sides have stretchable panes. With s1 = s2 = 2 and
        // fraction 5000, a weight of -1 before the bar becomes -1 * 5000 / 2 = -2500. A result of
        // 0 becomes -1 so the pane stays stretchable.
        if (s1 != 0 && s2 != 0) {
            const auto is1 = static_cast<std::int64_t>(s1), is2 = static_cast<std::int64_t>(s2);
            for (int k = 0; k < c->numero_hijos(); ++k) {
                Ccontrol* hijo = c->hijo_en(k);
                if (!hijo || hijo->m_oculto)
                    continue;
                std::int32_t& pedido = h ? hijo->m_ancho_pedido : hijo->m_alto_pedido;
                if (pedido >= 0)
                    continue;
                std::int64_t nuevo =
                    k < i ? pedido * fraccion / is1 : pedido * (10000 - fraccion) / is2;
                pedido = nuevo == 0 ? -1 : static_cast<std::int32_t>(nuevo);
            }
        }
    }
    // The container is laid out and repainted in every case, including containers that are neither
    // H nor V.
    c->recoloca();
    c->repinta(1);
}

// Fills the bar with the button colour and draws a ridge of light and shadow points every 6 pixels
// along its middle. The orientation follows the container's letter, not the bar's. While dragging,
// a translucent dark layer covers the bar.
void venD::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    const Crect_sis r = rect_cliente(m_hwnd);
    p->fillRect(0, 0, r.ancho, r.alto, QApplication::palette().button());
    const QColor luz = QApplication::palette().light().color();
    const QColor sombra = QApplication::palette().dark().color();
    if (m_padre && m_padre->m_tipo == 'V') {
        const int medio = r.alto / 2;
        for (int x = 0; x < r.ancho; x += 6) {
            p->setPen(luz);
            p->drawPoint(x, medio - 1);
            p->setPen(sombra);
            p->drawPoint(x + 1, medio);
        }
    } else {
        const int medio = r.ancho / 2;
        for (int y = 0; y < r.alto; y += 6) {
            p->setPen(luz);
            p->drawPoint(medio - 1, y);
            p->setPen(sombra);
            p->drawPoint(medio, y + 1);
        }
    }
    if (m_arrastrando)
        p->fillRect(0, 0, r.ancho, r.alto, QColor(0, 0, 0, 60));
}

std::intptr_t venD::procesa_ventana(Cmensaje& m)
{
    switch (m.mensaje) {
    // Only the first WM_SIZE posts the message, so the initial layout runs once the window has its
    // first size. Posting defers it until the current message is done.
    case WM_SIZE:
        if (m_tamanos++ == 0)
            publica_mensaje(m_hwnd, BM_SETCHECK, 10000, 0);
        break;
    case WM_PAINT:
        pinta();
        return 0;
    case BM_GETCHECK:
        return m_posicion;
    case BM_SETCHECK:
        return pon_marca(static_cast<std::intptr_t>(m.wparam));
    // Capturing the mouse keeps move and release messages coming while the pointer is outside the
    // thin bar. m_linea only tracks the pointer; the division changes on release.
    case WM_LBUTTONDOWN:
        m_arrastrando = true;
        captura_raton(m_hwnd);
        m_linea = coordenada_en_contenedor(x_de(m.lparam), y_de(m.lparam));
        invalida_ventana(m_hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (m_arrastrando)
            m_linea = coordenada_en_contenedor(x_de(m.lparam), y_de(m.lparam));
        return 0;
    case WM_LBUTTONUP:
        // A release within 2 pixels of either end snaps to 0 or 10000. The new division is saved,
        // the panes are redistributed, and the parent gets WM_COMMAND code 1 with the id.
        if (m_arrastrando) {
            m_arrastrando = false;
            libera_raton();
            const int c = coordenada_en_contenedor(x_de(m.lparam), y_de(m.lparam));
            const int a = extension();
            m_posicion = posicion_de(c);
            if (a > 0 && c <= 2)
                m_posicion = 0;
            if (a > 0 && c >= a - 2)
                m_posicion = 10000;
            const char* n = nombre();
            (void)inigraba_entero("venD", n ? n : "", m_posicion);
            redistribuye();
            if (m_padre)
                m_padre->notifica(m_hwnd, WM_COMMAND, 1, m_id, 0);
            invalida_ventana(m_hwnd);
        }
        return 0;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

Ccontrol* nuevo_venD(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<venD>(padre, id, letras, titulo);
}

// Registers layout letter D with its creator and the venD window class with the procedure above.
// Returns the class registration's result.
int registra_venD()
{
    registra_creador("D", nuevo_venD);
    return registra_clase("venD", venD_wndproc, 0);
}
