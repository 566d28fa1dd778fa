/*
 * Implements the graph control. The layout options choose a plain surface (S), an
 * integer-coordinate plot (L) or a floating-point plot (D), and the matching painter object is
 * made right after the window. Every message is offered to the parent first; only when the parent
 * does not answer 0 does the painter handling run. That handling covers painting the painter's
 * memory image with a zoom band, keyboard and scroll-bar scrolling, drag and double-click zoom,
 * and, for L only, wheel zoom and middle-button panning. Scroll bars use a fixed 0..9999 scale
 * that desplaza maps onto the painter's total range. imprime sends either the window image or a
 * redrawing of the plot to a printer page.
 */
#include "framework/ui/venG.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/dibimp.h"
#include "framework/graphics/mapa.h"
#include "framework/ui/diacom.h"
#include "framework/ui/impcnf.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/utiles.h"

namespace
{

// Marks a record result nobody set.
constexpr std::intptr_t SIN_RESULTADO_G = INTPTR_MIN + 7;

// A message reaches the object only when the window's data is a venG of letter G that has a parent
// and is bound to this window. Anything else goes to the default procedure.
std::intptr_t venG_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* g = dynamic_cast<venG*>(control_de(h));
    if (!g || !g->m_padre || g->m_hwnd != h || g->m_letra != 'G')
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, g->m_id);
    return g->procesa_ventana(r);
}

} // namespace

venG::venG() : Ccontrol('G', 'S') {}

// The L painter is released before the window data is cleared. The D painter is destroyed later,
// with the members.
venG::~venG()
{
    m_pintor.reset();
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

// A first letter other than S, L or D is left unread and the type becomes S. Scroll bar styles are
// requested only for L and D, as the h and v options allow. Options c and e give the ids of
// controls in the window that receive the coordinate and scale texts, with 0 meaning none. Returns
// 1 when the window cannot be made.
int venG::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    (void)titulo;
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    m_tipo = (*l == 'S' || *l == 'L' || *l == 'D') ? *l++ : 'S';
    m_borde = static_cast<char>(lee_opcion(l, 'b', 0, 2));
    m_modo_foco = lee_opcion(l, 'f', 2, 2, 0, 2);
    m_zoom = lee_opcion(l, 'z', 1, 1, 0, 1);
    m_oculta_barras = lee_opcion(l, 's', 1, 1, 0, 1);
    m_barra_h = lee_opcion(l, 'h', 1, 1, 0, 1);
    m_barra_v = lee_opcion(l, 'v', 1, 1, 0, 1);
    m_id_coordenadas = lee_opcion(l, 'c', 0, 0, 0, 99999);
    m_id_escala = lee_opcion(l, 'e', 0, 0, 0, 99999);
    std::uint32_t estilo = WS_CHILD | WS_VISIBLE;
    if (m_tipo != 'S') {
        if (m_barra_h)
            estilo |= WS_HSCROLL;
        if (m_barra_v)
            estilo |= WS_VSCROLL;
    }
    m_hwnd = crea_ventana_ex(0, "venG", "", estilo, 0, 0, 0, 0, padre ? padre->m_hwnd : nullptr,
                             id, this);
    if (!m_hwnd)
        return 1;
    if (m_tipo == 'L')
        m_pintor = std::make_unique<CgraficoL>(this);
    else if (m_tipo == 'D')
        m_pintor_d = std::make_unique<CgraficoD>(this);
    pon_datos_ventana(m_hwnd, this);
    return 0;
}

// Returns the painter for key GL (L plot) or GD (D plot). The result is null for any other key, or
// when that kind of painter was not made.
void* venG::interfaz(const char* clave)
{
    if (clave && std::strcmp(clave, "GL") == 0)
        return m_pintor.get();
    if (clave && std::strcmp(clave, "GD") == 0)
        return m_pintor_d.get();
    return nullptr;
}

// Unset requests become -1 so the container can stretch the graph, and the content size defaults
// to 40 by 40. Focus option f of 0 gives m_foco 0; any other value gives 2.
void venG::mide()
{
    if (m_ancho_pedido == SIN_MEDIDA)
        m_ancho_pedido = -1;
    if (m_alto_pedido == SIN_MEDIDA)
        m_alto_pedido = -1;
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = 40;
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = 40;
    m_foco = m_modo_foco != 0 ? 2 : 0;
}

Crec venG::cliente() const
{
    Crect_sis c = rect_cliente(m_hwnd);
    return Crec(0, 0, c.ancho, c.alto);
}

void venG::invalida()
{
    if (m_hwnd)
        invalida_ventana(m_hwnd);
}

// Each bar in use gets the range 0..9999 with the painter's page and position. A bar switched off
// by h or v is left untouched.
void venG::barras(const Cbarras_grafico& b)
{
    if (!m_hwnd)
        return;
    auto una = [&](int barra, int pagina, int posicion, bool usada) {
        if (!usada)
            return;
        Cdesplaza d;
        d.minimo = 0;
        d.maximo = 9999;
        d.pagina = pagina;
        d.posicion = posicion;
        pon_desplazamiento(m_hwnd, barra, d, true);
    };
    una(SB_HORZ, b.pagina_h, b.posicion_h, m_barra_h != 0);
    una(SB_VERT, b.pagina_v, b.posicion_v, m_barra_v != 0);
}

// Asks the parent to draw by sending WM_ORDEN with the id in wParam and lParam 1 when printing.
// The parent's answer is ignored and 0 is always returned.
int venG::dibuja_dueno(bool imprimiendo)
{
    if (!m_padre)
        return 0;
    Cmensaje m(m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(m_id), imprimiendo ? 1 : 0,
               m_id);
    m_padre->mensaje(m);
    return 0;
}

// The rubber band normalised so that left and top hold the smaller coordinates, whatever the drag
// direction.
Crec venG::banda() const
{
    return Crec(std::min(m_arrastre_desde.x, m_arrastre_hasta.x),
                std::min(m_arrastre_desde.y, m_arrastre_hasta.y),
                std::max(m_arrastre_desde.x, m_arrastre_hasta.x),
                std::max(m_arrastre_desde.y, m_arrastre_hasta.y));
}

// L plots show the integer data point with thousands separators; D plots use the painter's number
// of decimals. Nothing is shown without a coordinate target and a window.
void venG::muestra_coordenadas(int x, int y)
{
    if (!m_id_coordenadas || !ventana())
        return;
    if (m_pintor) {
        Cpun d = m_pintor->punto_datos({x, y});
        ventana()->pon_texto_id(m_id_coordenadas,
                                (texto_miles(d.x) + "  " + texto_miles(d.y)).c_str());
    } else if (m_pintor_d) {
        int n = m_pintor_d->decimales();
        ventana()->pon_texto_id(m_id_coordenadas,
                                formatea("%.*f  %.*f", n, m_pintor_d->x_datos(x), n,
                                         m_pintor_d->y_datos(y)));
    }
}

// Shifts the visible range along one axis: a line is an eighth of the visible extent and a page is
// half of it. Thumb codes map the bar's 0..9999 onto the total range. With a total of 0..20000 and
// position 4999, the left edge goes to 4999 * 20000 / 9999, which MulDiv rounds to 9999 for L.
// Unknown codes change nothing. The lambdas choose the L or D rectangle member names at compile
// time, and the const_cast only lets the total range reuse them.
template <class G> void venG::desplaza(G& g, int barra, int codigo, int posicion)
{
    auto v = g.visible();
    const auto& t = g.rango_total();
    constexpr bool entero = std::is_same_v<G, CgraficoL>;
    bool h = barra == SB_HORZ;
    auto izq = [](auto& r) -> auto& {
        if constexpr (entero)
            return r.izq;
        else
            return r.x1;
    };
    auto der = [](auto& r) -> auto& {
        if constexpr (entero)
            return r.der;
        else
            return r.x2;
    };
    auto sup = [](auto& r) -> auto& {
        if constexpr (entero)
            return r.sup;
        else
            return r.y1;
    };
    auto inf = [](auto& r) -> auto& {
        if constexpr (entero)
            return r.inf;
        else
            return r.y2;
    };
    auto ext = h ? der(v) - izq(v) : inf(v) - sup(v);
    decltype(ext) d = 0;
    switch (codigo) {
    case SB_LINEUP:
        d = -ext / 8;
        break;
    case SB_LINEDOWN:
        d = ext / 8;
        break;
    case SB_PAGEUP:
        d = -ext / 2;
        break;
    case SB_PAGEDOWN:
        d = ext / 2;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        auto tw = der(const_cast<std::remove_cvref_t<decltype(t)>&>(t)) -
                  izq(const_cast<std::remove_cvref_t<decltype(t)>&>(t));
        auto th = inf(const_cast<std::remove_cvref_t<decltype(t)>&>(t)) -
                  sup(const_cast<std::remove_cvref_t<decltype(t)>&>(t));
        auto x0 = izq(const_cast<std::remove_cvref_t<decltype(t)>&>(t));
        auto y0 = sup(const_cast<std::remove_cvref_t<decltype(t)>&>(t));
        if constexpr (entero)
            d = h ? x0 + MulDiv(posicion, tw, 9999) - izq(v) : y0 + MulDiv(posicion, th, 9999) - sup(v);
        else
            d = h ? x0 + posicion * tw / 9999 - izq(v) : y0 + posicion * th / 9999 - sup(v);
        break;
    }
    default:
        return;
    }
    if (h) {
        izq(v) += d;
        der(v) += d;
    } else {
        sup(v) += d;
        inf(v) += d;
    }
    g.pon_visible(v, 0, true);
}

// Returns 0 when it handled the message and 1 to pass it to the default procedure. Both painter
// kinds share it; middle-button panning and wheel zoom apply to L only and return 1 for D.
template <class G> std::intptr_t venG::procesa_pintor(G& g, Cmensaje& m)
{
    constexpr bool entero = std::is_same_v<G, CgraficoL>;
    switch (m.mensaje) {
    case WM_SIZE:
        if (m.wparam != SIZE_MINIMIZED)
            g.redimensiona();
        return 0;
    // pinta_fondo renders into the painter's memory image, which is copied to the window in one
    // piece. A scale of 0 empties the scale text; otherwise it reads 1 : n.
    case WM_PAINT: {
        QPainter* p = pintor_ventana(m_hwnd);
        if (!p)
            return 1;
        g.pinta_fondo(false);
        Cdibdc* dc = g.contexto();
        if (QImage* img = dc->mapa ? imagen_mapa(dc->mapa) : nullptr)
            p->drawImage(0, 0, *img);
        if (m_arrastrando) {
            // The rubber band over the plot, never drawn into the plot itself.
            const Crec b = banda();
            p->save();
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(Qt::black, 1, Qt::DotLine));
            p->drawRect(b.izq, b.sup, b.ancho(), b.alto());
            p->restore();
        }
        if (m_id_escala && ventana()) {
            int e = g.escala();
            ventana()->pon_texto_id(m_id_escala, e ? ("1 : " + texto_miles(e)).c_str() : "");
        }
        return 0;
    }
    case WM_KEYDOWN: {
        int k = static_cast<int>(m.wparam);
        if (m_arrastrando && k == VK_ESCAPE) {
            m_arrastrando = false; // the zoom drag is cancelled
            invalida();
            return 0;
        }
        switch (k) {
        case VK_PRIOR: desplaza(g, SB_VERT, SB_PAGEUP, 0); return 0;
        case VK_NEXT: desplaza(g, SB_VERT, SB_PAGEDOWN, 0); return 0;
        case VK_END: desplaza(g, SB_HORZ, SB_PAGEDOWN, 0); return 0;
        case VK_HOME: desplaza(g, SB_HORZ, SB_PAGEUP, 0); return 0;
        case VK_LEFT: desplaza(g, SB_HORZ, SB_LINEUP, 0); return 0;
        case VK_UP: desplaza(g, SB_VERT, SB_LINEUP, 0); return 0;
        case VK_RIGHT: desplaza(g, SB_HORZ, SB_LINEDOWN, 0); return 0;
        case VK_DOWN: desplaza(g, SB_VERT, SB_LINEDOWN, 0); return 0;
        case VK_INSERT:
        case 0x6B: { // keypad plus
            auto v = g.visible();
            v.amplia(0.5);
            g.pon_visible(v, 0, false);
            return 0;
        }
        case VK_DELETE:
        case 0x6D: { // keypad minus
            auto v = g.visible();
            v.amplia(2);
            g.pon_visible(v, 0, false);
            return 0;
        }
        case 'A': g.ajusta(-1); return 0;
        case 'R': g.ajusta(0); return 0;
        case 'P': g.anterior(); return 0;
        case 'I':
        case 'V':
            if (imprime(k == 'I', k == 'V') != 0)
                persona().mensaje(Ctipo_mensaje::error, "", ultimo_error);
            return 0;
        default:
            return 1;
        }
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        desplaza(g, m.mensaje == WM_HSCROLL ? SB_HORZ : SB_VERT, palabra_baja(m.wparam),
                 palabra_alta(m.wparam));
        return 0;
    // A drag zoom starts only when zoom is on and the painter has a range. The start point is also
    // the end point until the mouse moves.
    case WM_LBUTTONDOWN:
        if (m_zoom && g.hay_rango()) {
            m_arrastre_desde = {x_de(m.lparam), y_de(m.lparam)};
            m_arrastre_hasta = m_arrastre_desde;
            m_arrastrando = true;
        }
        return 0;
    // A band of 9 pixels or less in either direction counts as a click and is ignored. The parent
    // gets WM_COMMAND code 1 with a pointer to the local band, valid only during that call. A 0
    // answer vetoes the zoom; without a parent the zoom goes ahead.
    case WM_LBUTTONUP:
        if (m_arrastrando) {
            m_arrastrando = false;
            invalida();
            Crec r(std::min<int>(m_arrastre_desde.x, x_de(m.lparam)),
                   std::min<int>(m_arrastre_desde.y, y_de(m.lparam)),
                   std::max<int>(m_arrastre_desde.x, x_de(m.lparam)),
                   std::max<int>(m_arrastre_desde.y, y_de(m.lparam)));
            if (r.ancho() > 9 && r.alto() > 9) {
                std::intptr_t si = 1;
                if (m_padre) {
                    Cmensaje q = Cmensaje::comando(m_hwnd, WM_COMMAND, 1, m_id,
                                                   reinterpret_cast<std::intptr_t>(&r));
                    si = m_padre->mensaje(q);
                }
                if (si)
                    g.pon_visible(g.rect_datos(r), 0, false);
            }
        }
        return 0;
    // A double-click resets the view: ajusta(0) for L, recalcula for D.
    case WM_LBUTTONDBLCLK:
        if (m_zoom) {
            if constexpr (entero)
                g.ajusta(0);
            else
                g.recalcula();
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (m_zoom)
            g.anterior();
        return 0;
    case WM_MBUTTONDOWN:
        if (!entero)
            return 1;
        m_paneando = true;
        m_pan = {x_de(m.lparam), y_de(m.lparam)};
        return 0;
    case WM_MBUTTONUP:
        m_paneando = false;
        return 0;
    // For L, while the middle button is held, moves under 5 pixels of combined x and y distance
    // are skipped. The view is shifted against the pointer's data displacement so the content
    // follows the mouse, and the anchor moves to the new point. Any other move ends panning.
    case WM_MOUSEMOVE: {
        int x = x_de(m.lparam), y = y_de(m.lparam);
        if constexpr (entero)
        if (m_paneando && (m.wparam & MK_MBUTTON)) {
            if (std::abs(x - m_pan.x) + std::abs(y - m_pan.y) >= 5) {
                Cpun a = g.punto_datos(m_pan), b = g.punto_datos({x, y});
                Crec v = g.visible();
                v.izq -= b.x - a.x;
                v.der -= b.x - a.x;
                v.sup -= b.y - a.y;
                v.inf -= b.y - a.y;
                g.pon_visible(v, 0, true);
                m_pan = {x, y};
            }
            return 0;
        }
        m_paneando = false;
        // During a zoom drag the coordinate text shows the diagonal converted by visible data
        // width over client width. A 300-pixel diagonal in a 600-pixel window showing 12000 units
        // reads 6000.
        if (m_arrastrando && (m.wparam & MK_LBUTTON)) {
            m_arrastre_hasta = {x, y};
            invalida();
            // The drag's diagonal in data units.
            if (m_id_coordenadas && ventana()) {
                const double px = std::hypot(x - m_arrastre_desde.x, y - m_arrastre_desde.y);
                const double d = px * g.visible().ancho() / std::max(1, g.zona_cliente().ancho());
                ventana()->pon_texto_id(m_id_coordenadas, texto_miles(entero_redondo(std::abs(d))).c_str());
            }
            return 0;
        }
        muestra_coordenadas(x, y);
        return 0;
    }
    // Zooms about the data point under the pointer. The wheel coordinates are screen-based, so
    // they are first made client-relative. A positive delta gives factor 0.8, otherwise 1.2, and
    // each edge keeps its scaled distance to that point: a view of 0..1000 around 500 becomes
    // 100..900.
    case WM_MOUSEWHEEL: {
        if constexpr (!entero)
            return 1;
        else {
        int x = x_de(m.lparam), y = y_de(m.lparam);
        pantalla_a_cliente(m_hwnd, x, y);
        Cpun c = g.punto_datos({x, y});
        double f = static_cast<int16_t>(palabra_alta(m.wparam)) > 0 ? 0.8 : 1.2;
        Crec v = g.visible();
        v.izq = c.x + entero_redondo((v.izq - c.x) * f);
        v.der = c.x + entero_redondo((v.der - c.x) * f);
        v.sup = c.y + entero_redondo((v.sup - c.y) * f);
        v.inf = c.y + entero_redondo((v.inf - c.y) * f);
        g.pon_visible(v, 0, true);
        return 0;
        }
    }
    default:
        return 1;
    }
}

// For messages other than plot mouse moves, a parent answer of 0 ends handling and returns the
// result the parent put in m.resultado, or 0 if the sentinel is still there. For mouse moves over
// a plot, a 0 answer also ends handling, but no result is taken. Type S paints flat grey and sends
// everything else to the default procedure.
std::intptr_t venG::procesa_ventana(Cmensaje& m)
{
    bool movimiento = m.mensaje == WM_MOUSEMOVE && (m_pintor || m_pintor_d);
    if (!movimiento && m_padre) {
        m.resultado = SIN_RESULTADO_G;
        if (m_padre->mensaje(m) == 0)
            return m.resultado == SIN_RESULTADO_G ? 0 : m.resultado;
    }
    if (movimiento && m_padre) {
        // The owner sees the move first and must answer nonzero for the coordinates.
        if (m_padre->mensaje(m) == 0)
            return 0;
    }
    if (!m_pintor && !m_pintor_d) {
        if (m.mensaje == WM_PAINT) {
            if (QPainter* p = pintor_ventana(m_hwnd)) {
                Crect_sis c = rect_cliente(m_hwnd);
                p->fillRect(0, 0, c.ancho, c.alto, QColor(212, 208, 200));
            }
            return 0;
        }
        return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
    }
    if ((m_pintor ? procesa_pintor(*m_pintor, m) : procesa_pintor(*m_pintor_d, m)) != 0)
        return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
    return 0;
}

// Returns 0 when nothing is printed or the job succeeds, otherwise the printing error. When asked,
// the user picks image dump (0) or redrawing (1); 2 opens the print setup and asks again, and any
// other answer cancels. The parent then gets WM_COMMAND code 2, with lParam 1 for a dump.
int venG::imprime(bool pregunta, bool volcado)
{
    if (!m_pintor && !m_pintor_d)
        return 0;
    while (pregunta) {
        const std::string b0 = formatea("#B,'%s':'%s'", LEN("Volcado"), "\xA1\xA1" "00011616BAR1");
        const std::string b1 = formatea("#B,'%s':'%s'", LEN("Dibujado"), "\xA1\xA1" "01011616BAR1");
        const std::string b2 = formatea("#B,'%s':'%s'", LEN("Configura"), "\xA1\xA1" "02011616BAR1");
        int r = ::pregunta(m_hwnd, LEN("Imprime"), LEN("¿Quiere imprimir el gráfico actual?"),
                           b0.c_str(), b1.c_str(), b2.c_str(), "#PCA");
        if (r == 2) {
            // The print configuration, then the question again.
            if (configura_impresion(nullptr, LEN("Configuración impresora"), "LEAME", nullptr) != 0)
                persona().mensaje(Ctipo_mensaje::error, "", ultimo_error);
            continue;
        }
        if (r != 0 && r != 1)
            return 0;
        volcado = r == 0;
        break;
    }
    Cdibimp dc(nullptr);
    if (int r = dc.abre(DIBIMP_TRABAJO); r != 0)
        return r;
    if (int r = dc.inicia_pagina(); r != 0)
        return r;
    Crec cliente = this->cliente();
    // The printable area, shrunk to the window's proportions.
    Crec r = dc.imprimible;
    double e = std::min(static_cast<double>(r.ancho()) / std::max(1, cliente.ancho()),
                        static_cast<double>(r.alto()) / std::max(1, cliente.alto()));
    int w = entero_redondo(cliente.ancho() * e), h = entero_redondo(cliente.alto() * e);
    Crec destino(r.izq + (r.ancho() - w) / 2, r.sup + (r.alto() - h) / 2,
                 r.izq + (r.ancho() - w) / 2 + w, r.sup + (r.alto() - h) / 2 + h);
    if (m_padre) {
        Cmensaje q = Cmensaje::comando(m_hwnd, WM_COMMAND, 2, m_id, volcado ? 1 : 0);
        m_padre->mensaje(q);
    }
    // A dump stretches the painter's memory image into the target. A redrawing lets the painter
    // print into it, under a clip saved before and restored after.
    if (volcado) {
        Cdibdc* memoria = m_pintor ? m_pintor->contexto() : m_pintor_d->contexto();
        if (QImage* img = memoria->mapa ? imagen_mapa(memoria->mapa) : nullptr)
            dc.hdc->DrawImage(destino.izq, destino.sup, destino.ancho(), destino.alto(), *img, 0,
                              0, img->width(), img->height(), SRCCOPY);
    } else {
        dc.hdc->SaveDC();
        dc.hdc->IntersectClipRect(destino.izq, destino.sup, destino.der, destino.inf);
        if (m_pintor)
            m_pintor->imprime_en(dc, destino);
        else
            m_pintor_d->imprime_en(dc, destino);
        dc.hdc->RestoreDC(-1);
    }
    // A one-pixel solid pen and an empty brush outline the target before the page and the job are
    // closed.
    dc.pen.alta(PS_SOLID, 1, 0, 0);
    dc.hdc->SelectBrush(Cbrocha_dc{LOGBRUSH{BS_NULL, 0, 0}, QImage()});
    dc.hdc->Rectangle(destino.izq, destino.sup, destino.der, destino.inf);
    dc.termina_pagina();
    return dc.termina();
}

namespace
{
Ccontrol* nuevo_venG(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<venG>(padre, id, letras, titulo);
}
} // namespace

// Registers layout letter G with its creator and the venG window class. Returns the class
// registration's result.
int registra_venG()
{
    registra_creador("G", nuevo_venG);
    return registra_clase("venG", venG_wndproc, 0);
}
