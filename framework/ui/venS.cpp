/*
 * Three controls that containers create from a letter through registra_creador: venS (S), a static
 * whose first letter picks kind T, M, H, V, B, I, C or G; Chueco (N), a spacer without a window;
 * and Cbarra (O), a scroll bar. crea reads options from the letters with lee_opcion and makes the
 * window at zero size. The container then calls mide, which fills the content sizes; negative
 * values are the stretchable sizes that venT's layout spreads by weight. venS's window procedure
 * stores text, paints and hands clicks to the parent. Cbarra subclasses the system scroll bar: it
 * clamps its own position and reports moves to its parent.
 */
#include "framework/ui/venS.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/graphics/dib.h"
#include "framework/graphics/icono.h"
#include "framework/sys/programa.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/estilos.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/intern/texto_mensaje.h"
#include "framework/ui/utiles.h"

namespace
{

std::string sin_delimitadores(const char* t)
{
    // A null title gives an empty string; the copy gives quita_delimitadores a writable buffer.
    if (!t)
        return {};
    std::string s = t;
    return quita_delimitadores(s.data());
}

std::intptr_t venS_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* s = dynamic_cast<venS*>(control_de(h));
    // Messages go to procesa_ventana only while the control has a parent and still owns this
    // window.
    if (!s || !s->m_padre || s->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, s->m_id);
    return s->procesa_ventana(r);
}

} // namespace

// ---------------------------------------------------------------------------------------
// venS

venS::venS() : Ccontrol('S', 'T') {}

venS::~venS()
{
    // Clears the window data that points at this object so that it does not outlive it.
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

int venS::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    // The kind letter is taken only if it is one of TMHVBICG; strchr also matches the terminating
    // zero, hence the *l test. Otherwise m_tipo keeps the value set by the constructor.
    if (std::strchr("TMHVBICG", *l) && *l)
        m_tipo = *l++;
    m_fuente = lee_opcion(l, 'l', 1, 2, 0, 5);
    // Font 0 or 1 with the l option's extra value 1 becomes font 6 or 7.
    if ((m_fuente == 0 || m_fuente == 1) && lee_opcion(l, 'l', 0, 0, 0, 0, 1) == 1)
        m_fuente += 6;
    m_letra_fuente = m_fuente;
    m_borde = static_cast<char>(lee_opcion(l, 'b', 0, 2));
    m_margen_s = lee_opcion(l, 'm', 0, 4);
    m_alineacion = lee_opcion(l, 'j', 0, 1, 0, 2);
    m_oculta_vacio = lee_opcion(l, 'e', 0, 1, 0, 1);
    m_color = lee_opcion(l, 'c', 0, 1, 0, 17);
    m_actividad = lee_opcion(l, 'a', 1, 2, 0, 2);
    m_pide_dueno = lee_opcion(l, 'o', 0, 1, 0, 1);
    m_graba = static_cast<char>(lee_opcion(l, 'g', 0, 1, 0, 1));
    m_texto.asigna(sin_delimitadores(titulo).c_str());
    // Colour option 1–6 takes the colour of frame font color−1, and 10–17 takes frame colour
    // color−10. Other values leave m_atributo2 alone, and color_letra and pinta treat a negative
    // m_atributo2 as no colour.
    if (m_color >= 1 && m_color <= 6)
        m_atributo2 = static_cast<std::int32_t>(letra_marco(m_color - 1).color);
    else if (m_color >= 10 && m_color <= 17)
        m_atributo2 = static_cast<std::int32_t>(color_marco(m_color - 10));
    // Created with zero size; the container's layout moves and sizes it later.
    m_hwnd = crea_ventana_ex(0, "venS", m_texto.texto(), WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    return 0;
}

void venS::habilita(int si)
{
    // Only activity 2 lets the window be enabled or disabled; any other value ignores habilita.
    if (m_actividad == 2 && m_hwnd)
        habilita_ventana(m_hwnd, si != 0);
}

void venS::mide()
{
    std::int32_t w = 0, h = 0;
    const Cletra_marco& l = letra_marco(m_fuente);
    switch (m_tipo) {
    case 'B': {
        int a = 0, b = 0;
        // An icon reference takes its measured size; an empty or unmeasurable one gets −16 each
        // way, so it stretches with natural size 16.
        if (m_texto.no_vacia() && mide_icono_ref(m_texto.texto(), a, b)) {
            w = a;
            h = b;
        } else {
            w = -16;
            h = -16;
        }
        break;
    }
    case 'C':
        w = h = 32;
        break;
    case 'I':
        w = h = 32;
        break;
    case 'G': {
        // A picture kind without a file name returns before margins are added and leaves the
        // content sizes as they were.
        if (!m_texto.no_vacia())
            return;
        // The picture is read once and kept. A failed read or zero width drops it and returns, so
        // the next mide tries again.
        if (!m_imagen) {
            m_imagen = std::make_unique<Cdib>();
            std::string ruta = m_texto.texto();
            // A path that starts with neither a slash nor a drive colon is taken relative to
            // carpeta_publica.
            if (ruta.empty() || (ruta[0] != '/' && !(ruta.size() > 1 && ruta[1] == ':')))
                ruta = std::string(carpeta_publica()) + "/" + ruta;
            if (m_imagen->lee(ruta.c_str()) != 0 || m_imagen->ancho() <= 0) {
                m_imagen.reset();
                return;
            }
        }
        // Only the first matching pair is completed. Example: a 200×100 picture with requested
        // width 50 and no requested height gets a height of 50·100/200 = 25.
        w = m_imagen->ancho();
        h = m_imagen->alto();
        // One size given keeps the picture's proportions for the other.
        if (m_ancho_pedido > 0 && m_alto_pedido == SIN_MEDIDA)
            m_alto_pedido = m_ancho_pedido * h / w;
        else if (m_alto_pedido > 0 && m_ancho_pedido == SIN_MEDIDA)
            m_ancho_pedido = m_alto_pedido * w / h;
        else if (m_ancho_contenido > 0 && m_alto_contenido == SIN_MEDIDA)
            m_alto_contenido = m_ancho_contenido * h / w;
        else if (m_alto_contenido > 0 && m_ancho_contenido == SIN_MEDIDA)
            m_ancho_contenido = m_alto_contenido * w / h;
        break;
    }
    case 'H':
        w = -1;
        h = 2;
        break;
    case 'V':
        w = 2;
        h = -1;
        break;
    case 'M':
        w = h = -1;
        break;
    default:
        if (m_texto.no_vacia()) {
            int a = 0, b = 0;
            mide_texto_lineas(l.fuente, m_texto.texto(), a, b);
            // Text is stretchable with its measured width as natural size; the height stays the
            // measured height b.
            w = -a;
            h = l.interlinea ? l.interlinea * b / l.interlinea : b;
        } else {
            // Empty text stretches from a width of 1 and is one line (interlinea) high.
            w = -1;
            h = l.interlinea;
        }
        break;
    }
    if (m_margen_s) {
        // The margin is added on both sides and keeps the sign, so −40 with margin 3 becomes −46.
        w += w < 0 ? -2 * m_margen_s : 2 * m_margen_s;
        h += h < 0 ? -2 * m_margen_s : 2 * m_margen_s;
    }
    // Kind T gets 2 px per side to match the inset pinta gives T and M text.
    if (m_tipo == 'T')
        w += w < 0 ? -4 : 4;
    // Hide-when-empty: with text the width becomes fixed (absolute); without text it is 2 and the
    // window is hidden, and pinta draws nothing at that width.
    if (m_oculta_vacio) {
        const bool hay = m_texto.no_vacia();
        w = hay ? std::abs(w) : 2;
        if (m_hwnd)
            muestra_ventana_sis(m_hwnd, hay, false);
    }
    // Only sizes still unset are filled, so sizes given in the layout win over the measured ones.
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = w;
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = h;
}

std::uint32_t venS::color_letra(std::uint32_t fondo)
{
    // An explicit colour wins; next the style value under visual style 2 or an active theme;
    // otherwise a colour in contrast with the background.
    if (m_atributo2 >= 0)
        return static_cast<std::uint32_t>(m_atributo2);
    if (estilo_visual() == 2 || tema_activo())
        return valor_estilo_nombre("estatico.n_let");
    return contraste(fondo);
}

void venS::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    const Crect_sis c = rect_cliente(m_hwnd);
    // A hidden empty control, squeezed to 2 px, paints nothing.
    if (m_oculta_vacio && c.ancho <= 2)
        return;
    const std::uint32_t fondo = color_fondo_control(estilo_visual(), m_atributo);
    p->fillRect(0, 0, c.ancho, c.alto, qcolor(fondo));
    // Lines are drawn through the middle of the cell in the set colour, or in a pale default
    // colour when none is set.
    if (m_tipo == 'H' || m_tipo == 'V') {
        const QColor linea = m_atributo2 >= 0 ? qcolor(static_cast<std::uint32_t>(m_atributo2))
                                              : QColor(0xC0, 0xC0, 0xE0);
        p->setPen(linea);
        if (m_tipo == 'H')
            p->drawLine(0, c.alto / 2, c.ancho - 1, c.alto / 2);
        else
            p->drawLine(c.ancho / 2, 0, c.ancho / 2, c.alto - 1);
        return;
    }
    QRect r(m_margen_s, m_margen_s, c.ancho - 2 * m_margen_s, c.alto - 2 * m_margen_s);
    if (m_tipo == 'T' || m_tipo == 'M')
        r.adjust(2, 0, -2, 0);
    switch (m_tipo) {
    case 'B':
        // Owner-drawn icons ask the parent first with WM_COMMAND code 6, passing the painter in
        // lparam; a reply of 0 means the parent painted and the icon is skipped.
        if (m_pide_dueno && m_padre) {
            Cmensaje q =
                Cmensaje::comando(m_hwnd, WM_COMMAND, 6, m_id, reinterpret_cast<std::intptr_t>(p));
            if (m_padre->mensaje(q) == 0)
                return;
        }
        // A disabled window draws the icon in state 2.
        dibuja_icono_ref(*p, m_texto.texto(), r, ventana_habilitada(m_hwnd) ? 0 : 2);
        return;
    case 'I':
        dibuja_icono_sistema(*p, m_icono, r);
        return;
    case 'C': {
        const QCursor c = cursor_recurso(m_texto.texto());
        const QPixmap px = c.pixmap();
        if (!px.isNull())
            p->drawPixmap(r.topLeft(), px);
        return;
    }
    case 'G':
        if (m_imagen)
            p->drawImage(r.topLeft(), m_imagen->imagen());
        return;
    default:
        break;
    }
    const Cletra_marco& l = letra_marco(m_fuente);
    p->setFont(l.fuente);
    const bool activa = ventana_habilitada(m_hwnd);
    p->setPen(activa ? qcolor(color_letra(fondo)) : QColor(160, 160, 160));
    std::string t = m_texto.texto();
    // Kind T is shortened to fit the width; kind M wraps words instead.
    if (m_tipo == 'T')
        t = abrevia_texto(l.fuente, t.c_str(), r.width());
    // Tabs become spaces and carriage returns are dropped before drawing.
    for (char& ch : t)
        if (ch == '\t')
            ch = ' ';
    Qt::Alignment a = Qt::AlignVCenter;
    a |=
        m_alineacion == 1 ? Qt::AlignHCenter : (m_alineacion == 2 ? Qt::AlignRight : Qt::AlignLeft);
    int flags = static_cast<int>(a);
    if (m_tipo == 'M')
        flags |= Qt::TextWordWrap;
    std::string sin_cr;
    for (char ch : t)
        if (ch != '\r')
            sin_cr += ch;
    p->drawText(r, flags, QString::fromStdString(a_utf8(sin_cr)));
}

std::intptr_t venS::procesa_ventana(Cmensaje& m)
{
    switch (m.mensaje) {
    case WM_SETTEXT: {
        m_texto.asigna(reinterpret_cast<const char*>(m.lparam));
        invalida_ventana(m_hwnd);
        // Hide-when-empty controls are measured again. If the width changed, the requested width
        // is set to the natural width and the parent relays out and repaints, so the control
        // appears or disappears.
        if (m_oculta_vacio) {
            const std::int32_t antes = m_ancho_contenido;
            m_ancho_contenido = SIN_MEDIDA;
            m_alto_contenido = SIN_MEDIDA;
            mide();
            if (m_ancho_contenido != antes && m_padre) {
                m_ancho_pedido = std::abs(ancho_natural());
                m_padre->recoloca();
                m_padre->repinta(1);
            }
        }
        return 1;
    }
    case WM_GETTEXT:
        return copia_texto_mensaje(m_texto, m);
    case WM_GETTEXTLENGTH:
        return m_texto.longitud();
    case WM_PAINT:
        // The parent sees WM_PAINT first with this id; a reply of 0 means it painted, and pinta is
        // skipped.
        if (m_padre) {
            Cmensaje r(m.hwnd, WM_PAINT, m.wparam, m.lparam, m_id);
            if (m_padre->mensaje(r) == 0)
                return 0;
        }
        pinta();
        return 0;
    case WM_ENABLE:
        invalida_ventana(m_hwnd);
        return 0;
    case STM_SETICON:
        // wparam is kept as the system icon number that dibuja_icono_sistema draws.
        m_icono = static_cast<int>(m.wparam);
        invalida_ventana(m_hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        // Clicks reach the parent and then still get the default processing.
        if (m_padre)
            m_padre->mensaje(m);
        break;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

Ccontrol* nuevo_venS(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<venS>(padre, id, letras, titulo);
}

// ---------------------------------------------------------------------------------------
// Chueco

Chueco::Chueco() : Ccontrol('N', 'S') {}

void Chueco::mide()
{
    // A spacer is 2×2 unless the layout gave sizes, and it never takes focus.
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = 2;
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = 2;
    m_foco = 0;
}

Ccontrol* nuevo_Chueco(Ccontenedor* padre, std::int32_t id, const char*, const char*)
{
    // No window is made; the letters and the title are ignored.
    auto* c = new Chueco;
    c->m_padre = padre;
    c->m_id = id;
    return c;
}

// ---------------------------------------------------------------------------------------
// Cbarra

Cbarra::Cbarra() : Ccontrol('O', 'H') {}

int Cbarra::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char*)
{
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    if (*l == 'H' || *l == 'V')
        m_tipo = *l++;
    // Range 0..99, page 10, position 0 and border 3 unless the letters say otherwise.
    m_minimo = lee_opcion(l, 'n', 0, 0, 0, 2147483647);
    m_maximo = lee_opcion(l, 'm', 99, 99, 0, 2147483647);
    m_pagina_b = lee_opcion(l, 'a', 10, 10, 0, 2147483647);
    m_posicion = lee_opcion(l, 'o', 0, 0, 0, 2147483647);
    m_borde = static_cast<char>(lee_opcion(l, 'b', 3, 3));
    m_hwnd =
        crea_ventana_ex(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | (m_tipo == 'V' ? SBS_VERT : 0),
                        0, 0, 0, 0, padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    // m_sistema keeps the system procedure, and subclase passes on every message it does not
    // handle.
    m_sistema = pon_procedimiento(m_hwnd, subclase);
    Cdesplaza d;
    d.minimo = m_minimo;
    d.maximo = m_maximo;
    d.pagina = m_pagina_b;
    d.posicion = m_posicion;
    pon_desplazamiento(m_hwnd, SB_HORZ, d, false);
    // The position is read back so it holds what the bar accepted.
    m_posicion = lee_desplazamiento(m_hwnd, SB_HORZ).posicion;
    return 0;
}

void Cbarra::habilita(int si)
{
    if (m_hwnd)
        habilita_ventana(m_hwnd, si != 0);
}

void Cbarra::mide()
{
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = m_tipo == 'V' ? ancho_barra_vertical() : -16;
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = m_tipo == 'V' ? -16 : alto_barra_horizontal();
    m_foco = 1;
}

std::int32_t Cbarra::pon_posicion(std::int32_t posicion, bool repinta)
{
    // The top position leaves one page visible. Example: range 0..99 with page 10 gives a top of
    // 90, so pon_posicion(95) yields 90; a page below 1 counts as 1.
    const std::int32_t tope = std::max(m_minimo, m_maximo - std::max(m_pagina_b - 1, 0));
    m_posicion = std::clamp(posicion, m_minimo, tope);
    Cdesplaza d;
    d.minimo = m_minimo;
    d.maximo = m_maximo;
    d.pagina = m_pagina_b;
    d.posicion = m_posicion;
    pon_desplazamiento(m_hwnd, SB_HORZ, d, repinta);
    return m_posicion;
}

std::intptr_t Cbarra::procesa(Cmensaje& m)
{
    if (m.mensaje == WM_HSCROLL || m.mensaje == WM_VSCROLL) {
        int p = m_posicion;
        // Arrows move by 1 and page clicks by m_pagina_b. A drag takes the tracked position, with
        // 0 raised to 1.
        switch (palabra_baja(m.wparam)) {
        case SB_LINEUP:
            p -= 1;
            break;
        case SB_LINEDOWN:
            p += 1;
            break;
        case SB_PAGEUP:
            p -= m_pagina_b;
            break;
        case SB_PAGEDOWN:
            p += m_pagina_b;
            break;
        case SB_THUMBTRACK:
            p = lee_desplazamiento(m_hwnd, SB_HORZ).arrastre;
            if (p == 0)
                p = 1;
            break;
        case SB_TOP:
            // Top and bottom set the position directly, without clamping or telling the parent.
            m_posicion = m_minimo;
            return 0;
        case SB_BOTTOM:
            m_posicion = m_maximo;
            return 0;
        default:
            return 0;
        }
        // Without a parent the position does not change.
        if (!m_padre)
            return 0;
        pon_posicion(p, true);
        // The parent gets the scroll message itself, then WM_ORDEN with the id in wparam and the
        // clamped position in lparam; the reply to the latter is returned.
        m_padre->mensaje(m);
        Cmensaje orden(m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(m_id), m_posicion, m_id);
        return m_padre->mensaje(orden);
    }
    if (m.mensaje == WM_COMMAND && m_padre)
        return m_padre->mensaje(m);
    return 0;
}

std::intptr_t Cbarra::subclase(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* b = dynamic_cast<Cbarra*>(control_de(h));
    if (!b)
        return procedimiento_defecto(h, m, w, l);
    switch (m) {
    case WM_KEYDOWN:
        // Keys go to the parent first, and a reply of 0 consumes them.
        if (b->m_padre) {
            Cmensaje r(h, m, w, l, b->m_id);
            if (b->m_padre->mensaje(r) == 0)
                return 0;
        }
        break;
    case BM_GETCHECK:
        // BM_GETCHECK and BM_SETCHECK read and set the position; setting clamps, repaints and
        // returns the clamped value.
        return b->m_posicion;
    case BM_SETCHECK:
        return b->pon_posicion(static_cast<std::int32_t>(w), true);
    default:
        break;
    }
    return b->m_sistema ? b->m_sistema(h, m, w, l) : procedimiento_defecto(h, m, w, l);
}

Ccontrol* nuevo_Cbarra(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<Cbarra>(padre, id, letras, titulo);
}

int registra_venS()
{
    // Registers the makers for letters S, N and O. Only venS gets its own window class; Cbarra
    // uses the system ScrollBar class.
    registra_creador("S", nuevo_venS);
    registra_creador("N", nuevo_Chueco);
    registra_creador("O", nuevo_Cbarra);
    return registra_clase("venS", venS_wndproc, 0);
}
