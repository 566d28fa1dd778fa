/*
 * Draws and drives the framework's button control, in four sub-kinds chosen by the first option
 * letter: push ('P'), check box ('C'), radio ('R') and page button ('N'). crea parses the option
 * letters and the "caption:icon:tip" text, then creates a child window of class "venB" or "venBD"
 * and stores the object as its user data. venB_wndproc finds the object again through that user
 * data and passes every record to procesa_ventana. procesa_ventana handles painting, text and
 * check-state messages, keys, mouse presses and a 100 ms hover timer that shows tips. Presses go
 * to the parent's `mensaje` first and may be vetoed there; pulsa and marca then change the state,
 * keep one checked button per group and send WM_ORDEN. registra_venB must run before any creation,
 * so that the "B" layout letter and both window classes exist.
 */
#include "framework/ui/venB.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/estilos.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/intern/texto_mensaje.h"
#include "framework/ui/sisven.h"
#include "framework/ui/utiles.h"
#include "framework/ui/venP.h"

// Set to -1 before the event pump that follows an accelerator press. If it is still negative
// afterwards, the focus returns to the window that held it before the press.
std::int32_t resultado_seleccion_texto = 0;

namespace
{

// Id of the hover timer. It is started at 100 ms on the first mouse move and stopped by sale or at
// WM_NCDESTROY.
constexpr std::uintptr_t TEMPORIZADOR_TIP = 7;
// tic refreshes it while a hover is younger than 50 ticks. A new hover that starts within 400 ms
// of it begins at count 9, so its tip appears on the next tick.
std::uint32_t g_ultimo_tip = 0; // when a tip was last due (ms)
// Room a caption keeps beside an icon; with less it is dropped.
constexpr int SITIO_MINIMO_TITULO = 32;
// Air around a caption on top of the layout's own gaps: our fonts have tighter side bearings
// than the Windows fonts those gaps were made for, and the themed face's frame stands up to
// 3 pixels inside the button.
constexpr int HOLGURA_TITULO = 4;

// Splits "caption:icon:tip" at the first and second ':' outside quotes.
void divide_texto(const char* t, std::string partes[3])
{
    // k indexes the part being filled. A quote character is kept in the part and turns off colon
    // splitting until the same quote comes back. Example: "Save:disk:Writes it" gives "Save",
    // "disk", "Writes it"; "'a:b':x" gives "'a:b'" and "x".
    int k = 0;
    char comilla = 0;
    // A null text gives three empty parts.
    for (const char* p = t ? t : ""; *p; ++p) {
        const char c = *p;
        if (comilla) {
            if (c == comilla)
                comilla = 0;
            partes[k] += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            comilla = c;
            partes[k] += c;
            continue;
        }
        // Only the first two colons split, so "a:b:c:d" leaves "c:d" as the tip.
        if (c == ':' && k < 2) {
            ++k;
            continue;
        }
        partes[k] += c;
    }
    // Only non-empty parts go through quita_delimitadores.
    for (int i = 0; i < 3; ++i)
        if (!partes[i].empty())
            partes[i] = quita_delimitadores(partes[i].data());
}

// Any message for a window with no venB attached, or with a venB whose m_hwnd is a different
// handle, goes to the default procedure. crea attaches the object only after crea_ventana_ex
// returns, and the destructor detaches it.
std::intptr_t venB_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* b = dynamic_cast<venB*>(control_de(h));
    if (!b || b->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, b->m_id);
    return b->procesa_ventana(r);
}

// Drops every '&', so "&&" disappears as well, and turns tabs into spaces. Example:
// "&Open\tCtrl+O" becomes "Open Ctrl+O". Both measuring and drawing use the result.
std::string sin_ampersand(const std::string& t)
{
    std::string r;
    for (char c : t) {
        if (c == '&')
            continue;
        r += c == '\t' ? ' ' : c;
    }
    return r;
}

// Width of a caption as the font draws it: the widest line, counting the ink that may pass
// the advance of the last glyph.
int ancho_titulo(const QFont& letra, const std::string& titulo)
{
    // Each line is measured separately and the largest value wins. For every line this takes the
    // greater of the advance and the bounding box's right edge plus one; a trailing '\r' is
    // removed first.
    const QFontMetrics fm(letra);
    int ancho = 0;
    std::size_t desde = 0;
    for (;;) {
        const std::size_t fin = titulo.find('\n', desde);
        // With no further '\n', substr with npos takes the rest of the text as the last line.
        std::string linea = titulo.substr(desde, fin == std::string::npos ? fin : fin - desde);
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        const QString q = QString::fromStdString(a_utf8(linea));
        ancho = std::max({ancho, fm.horizontalAdvance(q), fm.boundingRect(q).right() + 1});
        if (fin == std::string::npos)
            break;
        desde = fin + 1;
    }
    return ancho;
}

} // namespace

// Layout letter 'B', with sub-kind 'P' until crea reads a different one.
venB::venB() : Ccontrol('B', 'P') {}

// Stops a running hover timer and clears the window's back-pointer, so venB_wndproc sends any
// later message to the default procedure.
venB::~venB()
{
    if (m_hwnd) {
        if (m_temporizador)
            quita_temporizador(m_hwnd, TEMPORIZADOR_TIP);
        pon_datos_ventana(m_hwnd, nullptr);
    }
}

// A leading P, C, R or N sets the sub-kind and is consumed; the remaining letters are read as
// options. Returns 1 when the window cannot be created and 0 otherwise.
int venB::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    if (*l == 'P' || *l == 'C' || *l == 'R' || *l == 'N')
        m_tipo = *l++;
    m_fuente = lee_opcion(l, 'l', 1, 2, 0, 5);
    m_letra_fuente = m_fuente;
    std::int32_t b = lee_opcion(l, 'b', 1, 1, 0, 6);
    // Border values 4, 5 and 6 are all drawn as border 1. Value 4 also sets m_hundido, while 5 and
    // 6 set m_variante to 1 and 2.
    if (b == 4) {
        m_hundido = true;
        b = 1;
    } else if (b == 5 || b == 6) {
        m_variante = b - 4;
        b = 1;
    }
    m_borde_b = b;
    m_justifica = lee_opcion(l, 'j', 1, 1, 0, 2);
    m_enfocable = lee_opcion(l, 'f', 1, 1, 0, 1);
    m_auto = lee_opcion(l, 'e', 0, 1, 0, 1);
    m_codigo_color = lee_opcion(l, 'c', 0, 1, 0, 0xFFFFFF);
    m_modo_tip = lee_opcion(l, 't', 0, 2, 0, 3);
    m_gris = lee_opcion(l, 'g', 0, 1, 0, 1) != 0;
    m_habilitacion = lee_opcion(l, 'a', 2, 1, 0, 2);
    m_marcado = lee_opcion(l, 'v', 0, 0, 0, 1);
    // The arrow option is read only when the letters contain 'm' at all.
    m_flecha = std::strchr(l, 'm') ? lee_opcion(l, 'm', 0, 0, 1, 1) : 0;
    m_marco_enlace = lee_opcion(l, 'r', 0, 4);
    m_icono_dueno = lee_opcion(l, 'o', 0, 1, 0, 1);
    m_dobles = lee_opcion(l, 'D', 0, 1, 0, 1);
    m_atajo = lee_opcion(l, 'A', 0, 9999999, 0, 9999999);
    // A push button's value is never saved with the window's content, whatever its 'g' option
    // says.
    m_graba = static_cast<char>(lee_opcion(l, 'g', 0, 1, 0, 1) && m_tipo != 'P' ? 1 : 0);
    // Colour codes 1 to 6 take the colour of frame font code-1, and codes 10 to 17 take frame
    // colour code-10. Codes above 17 are read as an RGB number: 0x336699 is formatted "336699" and
    // parsed back. Codes 0 and 7 to 9 leave the text colour unset (-1).
    if (m_codigo_color >= 1 && m_codigo_color <= 6)
        m_atributo2 = static_cast<std::int32_t>(letra_marco(m_codigo_color - 1).color);
    else if (m_codigo_color >= 10 && m_codigo_color <= 17)
        m_atributo2 = static_cast<std::int32_t>(color_marco(m_codigo_color - 10));
    else if (m_codigo_color > 17)
        m_atributo2 =
            static_cast<std::int32_t>(color_de_hexadecimal(formatea("%06X", m_codigo_color)));
    // The forced form assigns all three parts, so a missing icon or tip becomes empty instead of
    // keeping an earlier value.
    aplica_texto(titulo, true);
    // The window starts at zero size and is placed later by the layout. "venBD" is the class that
    // receives double clicks.
    m_hwnd = crea_ventana_ex(0, m_dobles ? "venBD" : "venB", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    // Mode 0 creates the window disabled. habilita only works in mode 2, so modes 0 and 1 keep
    // their initial state.
    if (m_habilitacion == 0)
        habilita_ventana(m_hwnd, false);
    return 0;
}

// The caption is always replaced. The icon and tip are replaced only when the call is forced or
// the new text has them, so setting "New" keeps the earlier icon and tip.
void venB::aplica_texto(const char* texto, bool siempre_titulo)
{
    std::string partes[3];
    divide_texto(texto, partes);
    if (siempre_titulo || true)
        m_titulo.asigna(partes[0].c_str());
    if (siempre_titulo || !partes[1].empty())
        m_icono.asigna(partes[1].c_str());
    if (siempre_titulo || !partes[2].empty())
        m_tip.asigna(partes[2].c_str());
}

// Both the sought letter and each letter after an '&' are mapped through row 2 of
// tablas_comparacion before comparing, so letters that row maps to the same value match.
Ccontrol* venB::busca_tecla(int letra)
{
    const char* t = m_titulo.texto();
    const unsigned char buscada = tablas_comparacion[2][static_cast<unsigned char>(letra)];
    for (const char* p = t; *p; ++p)
        if (*p == '&' && p[1] && tablas_comparacion[2][static_cast<unsigned char>(p[1])] == buscada)
            return this;
    return nullptr;
}

void venB::habilita(int si)
{
    if (m_habilitacion == 2 && m_hwnd)
        habilita_ventana(m_hwnd, si != 0);
}

const Cletra_marco& venB::letra_titulo() const
{
    // A checked page button draws its caption in bold.
    if (m_tipo == 'N' && m_marcado)
        return letra_marco(m_fuente == 0 ? 6 : 7);
    return letra_marco(m_fuente);
}

// Fills only the size fields that are still SIN_MEDIDA and sets the focus class. Bordered, push
// and page buttons with a caption and no icon get W = -(w+4+8); a 60-pixel caption gives -72 and H
// = H0+5. With a 16-pixel icon the width is -(max(64,32)+16+12) = -92 and H is at least 24.
void venB::mide()
{
    const Cletra_marco& l = letra_marco(m_fuente);
    std::int32_t W = 0, H = 0;
    bool saltar = false;
    if (m_titulo.no_vacia()) {
        int w = 0, h = 0;
        const std::string visto = sin_ampersand(m_titulo.texto());
        // Only the height h from mide_texto_lineas is used; the width is measured again by
        // ancho_titulo.
        mide_texto_lineas(l.fuente, visto.c_str(), w, h);
        // Measured with the font that draws it: page buttons turn bold when checked.
        w = ancho_titulo(m_tipo == 'N' ? letra_marco(m_fuente == 0 ? 6 : 7).fuente : l.fuente,
                         visto);
        // When the font has a nonzero interlinea, the measured height is rescaled by
        // alto/interlinea.
        const std::int32_t H0 = l.interlinea ? l.alto * h / l.interlinea : h;
        if (m_borde_b > 0 || m_tipo == 'P' || m_tipo == 'N') {
            // The icon layout is also used when the tip mode is 2 or more, even with no icon text.
            if (m_icono.longitud() == 0 && m_modo_tip < 2) {
                W = -(w + HOLGURA_TITULO + 8);
                H = H0 + 5;
            } else {
                int a = 0, b = 0;
                // The stored icon size changes only on a successful measurement with both sides
                // nonzero; otherwise the previous size stays.
                if (mide_icono_ref(m_icono.texto(), a, b) && a && b) {
                    m_ancho_icono = a;
                    m_alto_icono = b;
                }
                // At its natural width the caption keeps the room below which it is dropped.
                W = -(std::max(w + HOLGURA_TITULO, SITIO_MINIMO_TITULO) + m_ancho_icono + 12);
                H = std::max(H0 + 5, 24);
            }
        } else {
            W = -(w + 24);
            H = std::max(H0 + 1, 16);
        }
    } else if (m_icono.no_vacia()) {
        int a = 0, b = 0;
        if (mide_icono_ref(m_icono.texto(), a, b) && a && b) {
            m_ancho_icono = a;
            m_alto_icono = b;
        }
        W = m_ancho_icono + 5;
        H = m_alto_icono + 5;
        saltar = true;
    } else {
        W = -1;
        H = l.alto;
        if (m_borde_b > 0 || m_tipo == 'P' || m_tipo == 'N')
            H += 5;
    }
    (void)saltar;
    // Page buttons grow by 4 in width and 1 in height, away from zero, so the sign is kept.
    if (m_tipo == 'N') {
        W += W < 0 ? -4 : 4;
        H += H < 0 ? -1 : 1;
    }
    // The natural width is the content width; an unset requested width stays unset and
    // stretches with weight 1 like fields and texts. Taken as a weight, a width of some
    // hundred pixels took nearly a whole row from the fields beside the button.
    if (m_ancho_pedido == SIN_MEDIDA && m_auto)
        m_ancho_pedido = std::abs(W);
    if (m_alto_pedido == SIN_MEDIDA)
        m_alto_pedido = H;
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = W;
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = H;
    // A borderless check box becomes a Tab stop (2). Other focusable buttons join a focus group
    // (1), and marca raises a checked radio or page button to 2.
    if (m_enfocable)
        m_foco = (m_borde_b == 0 && m_tipo == 'C') ? 2 : 1;
    else
        m_foco = 0;
}

// Sends a copy of the record, carrying this control's id, to the parent's `mensaje`. Callers treat
// 0 as handled or vetoed; without a parent the answer is 1, so handling goes on.
std::intptr_t venB::al_padre(Cmensaje& m)
{
    if (!m_padre)
        return 1;
    Cmensaje r = m;
    r.id = m_id;
    return m_padre->mensaje(r);
}

// WM_ORDEN carries the id in wParam and the current check state in lParam.
void venB::notifica_orden()
{
    if (!m_padre)
        return;
    Cmensaje m(m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(m_id), m_marcado, m_id);
    m_padre->mensaje(m);
}

// Sets the state and repaints. For a newly checked radio or page button it also unchecks one
// sibling: it scans the adjacent run of the same sub-kind backwards, then forwards. A scan stops
// at the first child that is not a venB of that sub-kind, so a group is a contiguous run. Example:
// for children [R0 checked, R1, C2], checking R1 clears R0 and makes R0 a group member (1).
void venB::marca(int valor)
{
    const int antes = m_marcado;
    m_marcado = valor ? 1 : 0;
    invalida_ventana(m_hwnd);
    if (!m_marcado || (m_tipo != 'R' && m_tipo != 'N'))
        return;
    if (m_foco)
        m_foco = 2;
    if (m_padre) {
        const int i = m_padre->indice_hwnd(m_hwnd);
        auto vecino = [&](int j) -> bool {
            auto* b = dynamic_cast<venB*>(m_padre->hijo_en(j));
            if (!b || b->m_tipo != m_tipo)
                return false;
            if (b->m_foco)
                b->m_foco = 1;
            if (b->m_marcado) {
                b->m_marcado = 0;
                invalida_ventana(b->m_hwnd);
                return true;
            }
            return false;
        };
        // Both scans stop at the first checked sibling, so at most one sibling is cleared.
        bool hecho = false;
        for (int j = i - 1; j >= 0 && !hecho; --j) {
            auto* b = dynamic_cast<venB*>(m_padre->hijo_en(j));
            if (!b || b->m_tipo != m_tipo)
                break;
            hecho = vecino(j);
        }
        for (int j = i + 1; j < m_padre->numero_hijos() && !hecho; ++j) {
            auto* b = dynamic_cast<venB*>(m_padre->hijo_en(j));
            if (!b || b->m_tipo != m_tipo)
                break;
            hecho = vecino(j);
        }
    }
    // A page button notifies only when it goes from unchecked to checked.
    if (m_tipo == 'N' && !antes)
        notifica_orden();
}

// The parent sees the left-button release first; an answer of 0 cancels the press. A check box
// toggles and notifies. A radio button ends checked and notifies even if it was already checked. A
// page button notifies through marca only when it becomes checked, so pressing a checked page
// button sends nothing.
void venB::pulsa()
{
    Cmensaje arriba(m_hwnd, WM_LBUTTONUP, 0, 0, m_id);
    if (al_padre(arriba) == 0)
        return;
    switch (m_tipo) {
    case 'C':
        marca(!m_marcado);
        break;
    case 'R':
    case 'N':
        if (!m_marcado) {
            marca(1);
            if (m_tipo == 'N')
                return;
        }
        break;
    default:
        break;
    }
    if (m_tipo != 'N')
        notifica_orden();
}

// Runs on each 100 ms tick. Leaving the client area ends the hover. At count 10 a tip is shown
// when there is an explicit tip, when the caption was cut when painted, or when the id is 1000 to
// 1023. The tip text is the explicit tip, or else the caption. At count 50 the tip is hidden.
void venB::tic()
{
    if (!m_hwnd)
        return;
    int x = 0, y = 0;
    posicion_raton(x, y);
    pantalla_a_cliente(m_hwnd, x, y);
    const Crect_sis c = rect_cliente(m_hwnd);
    if (x < 0 || y < 0 || x >= c.ancho || y >= c.alto) {
        sale();
        return;
    }
    if (m_cuenta == 10) {
        std::string t = m_tip.no_vacia() ? m_tip.texto() : m_titulo.texto();
        const bool algo = m_tip.no_vacia() || m_recortado || (m_id >= 1000 && m_id <= 1023);
        if (algo) {
            t = sin_ampersand(t);
            // Function-key suffixes: id 1003 gives " (F4)"; id 1010 gives " (<LEN("Cambio")>+F3)";
            // id 1020 gives " (<LEN("Control")>+F5)".
            if (m_id >= 1000 && m_id <= 1007)
                t += formatea(" (F%d)", m_id - 999);
            else if (m_id >= 1008 && m_id <= 1015)
                t += formatea(" (%s+F%d)", LEN("Cambio"), m_id - 1007);
            else if (m_id >= 1016 && m_id <= 1023)
                t += formatea(" (%s+F%d)", LEN("Control"), m_id - 1015);
            muestra_tip(m_hwnd, t.c_str(), x, y);
        }
    } else if (m_cuenta == 50) {
        oculta_tip();
    }
    if (m_cuenta < 50)
        g_ultimo_tip = milisegundos();
    ++m_cuenta;
}

// Ends a hover. The tip is hidden only if the count reached 10, where one may have been shown. A
// count of 0 means "not hot" to the painter, hence the repaint.
void venB::sale()
{
    if (m_temporizador) {
        quita_temporizador(m_hwnd, TEMPORIZADOR_TIP);
        m_temporizador = 0;
    }
    if (m_cuenta >= 10)
        oculta_tip();
    if (m_borde_b == 3)
        pon_cursor_ventana(m_hwnd, Ccursor::flecha);
    m_cuenta = 0;
    invalida_ventana(m_hwnd);
}

std::intptr_t venB::procesa_ventana(Cmensaje& m)
{
    switch (m.mensaje) {
    case WM_PAINT:
        pinta();
        return 0;
    case WM_SETTEXT: {
        Csilencio silencio;
        const char* t = reinterpret_cast<const char*>(m.lparam);
        // A '~' text replaces only the caption, verbatim and without splitting, and keeps the icon
        // and tip. A '#' text expands predefined button letters into a text that is then split as
        // usual.
        if (t && t[0] == '~') {
            m_titulo.asigna(t + 1);
        } else if (t && t[0] == '#') {
            Cadena letras(t + 1), titulo;
            expande_boton_predefinido(letras, titulo);
            aplica_texto(titulo.texto(), false);
        } else {
            aplica_texto(t, false);
        }
        // With auto width, the button is measured again; the parent lays out and repaints only if
        // the requested width changed.
        if (m_auto && m_padre) {
            const std::int32_t antes = m_ancho_pedido;
            m_ancho_pedido = SIN_MEDIDA;
            m_ancho_contenido = SIN_MEDIDA;
            mide();
            if (m_ancho_pedido != antes) {
                m_padre->recoloca();
                m_padre->repinta(1);
            }
        }
        invalida_ventana(m_hwnd);
        return 1;
    }
    case WM_GETTEXT:
        return copia_texto_mensaje(m_titulo, m);
    case WM_GETTEXTLENGTH:
        return m_titulo.longitud();
    case BM_GETCHECK:
        return m_marcado;
    case BM_SETCHECK:
        marca(static_cast<int>(m.wparam));
        return 0;
    // These custom messages carry the text pointer in wParam, not in lParam as WM_SETTEXT does.
    case WM_TEXTO_ICONO:
        m_icono.asigna(reinterpret_cast<const char*>(m.wparam));
        invalida_ventana(m_hwnd);
        return 0;
    case WM_TEXTO_TIP:
        m_tip.asigna(reinterpret_cast<const char*>(m.wparam));
        invalida_ventana(m_hwnd);
        return 0;
    case WM_LEE_ICONO:
        return reinterpret_cast<std::intptr_t>(m_icono.texto());
    case WM_LEE_TIP:
        return reinterpret_cast<std::intptr_t>(m_tip.texto());
    case WM_KEYDOWN: {
        const int vk = static_cast<int>(m.wparam);
        // Space presses every sub-kind, while Return presses all but check boxes and radio
        // buttons. The pressed face is painted at once through actualiza_ventana before pulsa
        // runs.
        if (vk == VK_SPACE || (vk == VK_RETURN && m_tipo != 'C' && m_tipo != 'R')) {
            m_pulsado = 1;
            actualiza_ventana(m_hwnd);
            m_pulsado = 0;
            invalida_ventana(m_hwnd);
            const Hventana h = m_hwnd;
            pulsa();
            // pulsa runs the parent's handler, so the window and its back-pointer are checked
            // again before Return is forwarded for a double-click button.
            if (vk == VK_RETURN && m_dobles && es_ventana(h) && control_de(h) == this)
                al_padre(m);
            return 0;
        }
        // Arrow keys move the focus to the next focusable sibling and wrap around; Shift reverses
        // the direction. Example: with n=5 and i=0, going back with k=1 gives ((-1)%5+5)%5 = 4.
        // Hidden, zero-width, invisible or disabled siblings are skipped. The key is consumed even
        // when no sibling qualifies.
        if (vk >= VK_LEFT && vk <= VK_DOWN && m_foco && m_padre) {
            bool atras = vk == VK_LEFT || vk == VK_UP;
            if (tecla_pulsada(VK_SHIFT))
                atras = !atras;
            const int n = m_padre->numero_hijos();
            const int i = m_padre->indice_hwnd(m_hwnd);
            for (int k = 1; k < n; ++k) {
                const int j = ((i + (atras ? -k : k)) % n + n) % n;
                Ccontrol* c = m_padre->hijo_en(j);
                if (!c || !c->m_foco || c->m_oculto || !c->m_hwnd || c->m_ancho <= 0 ||
                    !ventana_visible(c->m_hwnd) || !ventana_habilitada(c->m_hwnd))
                    continue;
                pon_foco(c->m_hwnd);
                return 0;
            }
            return 0;
        }
        // Any other key goes to the parent; an answer of 0 stops the default processing.
        if (al_padre(m) == 0)
            return 0;
        break;
    }
    // The parent may veto a press. Capturing the mouse makes the release arrive here even outside
    // the button.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (al_padre(m) == 0)
            return 0;
        m_pulsado = 1;
        m_armado = 0;
        captura_raton(m_hwnd);
        invalida_ventana(m_hwnd);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        // A release counts only if the press started here, and only if it lands inside the client
        // area; otherwise it just restores the face.
        const bool seguia = m_pulsado != 0;
        libera_raton();
        m_pulsado = 0;
        invalida_ventana(m_hwnd);
        if (!seguia)
            return 0;
        const Crect_sis c = rect_cliente(m_hwnd);
        const int x = x_de(m.lparam), y = y_de(m.lparam);
        if (x < 0 || y < 0 || x >= c.ancho || y >= c.alto)
            return 0;
        const Hventana h = m_hwnd;
        if (m_enfocable)
            pon_foco(m_hwnd);
        // A button with a shortcut runs it instead of pressing, then pumps events. The earlier
        // focus comes back unless resultado_seleccion_texto was set non-negative during the pump.
        if (m_atajo) {
            const Hventana foco = foco_actual();
            pulsa_atajo();
            resultado_seleccion_texto = -1;
            procesa_eventos(false, 0);
            if (resultado_seleccion_texto < 0 && es_ventana(foco)) {
                activa_ventana(foco);
                pon_foco(foco);
            }
            return 0;
        }
        if (m.mensaje == WM_RBUTTONUP) {
            al_padre(m);
            return 0;
        }
        // Setting the focus can run other handlers, so the press happens only if the window still
        // exists.
        if (es_ventana(h))
            pulsa();
        return 0;
    }
    // Only windows of class "venBD", registered with CS_DBLCLKS, are meant to receive these.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        al_padre(m);
        return 0;
    case WM_MOUSEMOVE:
        // A hover starts only when the button's top-level window is the active one or no window is
        // active. Starting at count 1 shows the tip after about 900 ms.
        if (m_cuenta == 0) {
            const Hventana raiz = raiz_ventana(m_hwnd);
            if (raiz == ventana_activa() || !ventana_activa()) {
                m_cuenta = milisegundos() - g_ultimo_tip < 400 ? 9 : 1;
                if (m_borde_b == 3)
                    pon_cursor_ventana(m_hwnd, Ccursor::mano);
                invalida_ventana(m_hwnd);
                pon_temporizador(m_hwnd, TEMPORIZADOR_TIP, 100);
                m_temporizador = 1;
            }
        }
        return 0;
    case WM_MOUSELEAVE:
        if (m_cuenta)
            sale();
        return 0;
    case WM_TIMER:
        if (m.wparam == TEMPORIZADOR_TIP) {
            tic();
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        al_padre(m);
        invalida_ventana(m_hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_ENABLE:
        invalida_ventana(m_hwnd);
        return 0;
    // The timer is stopped here, and the message then goes on to the default procedure.
    case WM_NCDESTROY:
        if (m_temporizador)
            quita_temporizador(m_hwnd, TEMPORIZADOR_TIP);
        m_temporizador = 0;
        break;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

// Paints into the client rectangle, in this order: background, face or outline, caption colour,
// icon and caption, optional arrow, focus rectangle. With no painter it draws nothing.
void venB::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    Crect_sis c = rect_cliente(m_hwnd);
    QRect r(0, 0, c.ancho, c.alto);
    const bool tema = tema_activo();
    const bool activa = ventana_habilitada(m_hwnd);
    const bool caliente = m_cuenta != 0;
    const bool casilla = m_tipo == 'C' || m_tipo == 'R';
    const bool abajo = m_pulsado || (m_marcado && casilla && m_borde_b > 0);
    std::uint32_t fondo = color_fondo_control(estilo_visual(), m_atributo);
    // A checked, bordered check box or radio button that is not being pressed gets a white
    // background unless it has a background colour of its own.
    if (m_atributo < 0 && casilla && m_borde_b > 0 && m_marcado && !m_pulsado)
        fondo = 0xFFFFFF;
    p->fillRect(r, qcolor(fondo));
    // A page button has an outline on its left, top and right sides. When unchecked, the top line
    // is 2 pixels lower, and with a theme the face is shaded with "boton.d_".
    if (m_tipo == 'N') {
        if (tema && !m_marcado)
            degradado_estilo(*p, r, "boton.d_");
        p->setPen(QColor(0xC0, 0xC0, 0xE0));
        const int baja = m_marcado ? 0 : 2;
        p->drawLine(0, c.alto - 1, 0, baja);
        p->drawLine(0, baja, c.ancho - 1, baja);
        p->drawLine(c.ancho - 1, baja, c.ancho - 1, c.alto - 1);
    } else if (tema && (m_atributo < 0 || caliente || abajo) &&
               ((m_tipo == 'P' && (m_borde_b == 1 || (m_borde_b == 2 && (caliente || abajo)))) ||
                (m_tipo == 'C' && m_borde_b == 1))) {
        const int d = caliente ? 1 : 2;
        QRect cara = r.adjusted(d, d, caliente ? -1 : -3, -d);
        degradado_estilo(*p, cara,
                         caliente || abajo ? "boton.f_" : (activa ? "boton.n_" : "boton.d_"));
        p->setPen(QPen(qcolor(valor_estilo_nombre("general.linborde")), 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(caliente ? r.adjusted(0, 0, -1, -1) : cara.adjusted(-1, -1, 0, 0));
    } else if (m_borde_b == 1 || (m_borde_b == 2 && (caliente || abajo))) {
        p->setPen(QColor(abajo ? 100 : 160, abajo ? 100 : 160, abajo ? 100 : 160));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    // Caption colour.
    QColor letra;
    // Caption colour precedence: an explicit text colour (unless the button is hot or down without
    // a theme), red for a hot border-3 button, the contrast of the own background, then theme
    // style names or black. Without a theme, a disabled button is always grey.
    if (m_atributo2 >= 0 && (!(caliente || abajo) || tema))
        letra = qcolor(static_cast<std::uint32_t>(m_atributo2));
    else if (m_borde_b == 3 && caliente)
        letra = qcolor(0xC00000);
    else if (m_atributo >= 0)
        letra = qcolor(contraste(static_cast<std::uint32_t>(m_atributo)));
    else if (tema)
        letra = qcolor(valor_estilo_nombre(caliente || abajo
                                               ? (casilla ? "boton.rc_let" : "boton.f_let")
                                               : (activa ? "boton.n_let" : "boton.dl_let")));
    else
        letra = activa ? QColor(0, 0, 0) : QColor(160, 160, 160);
    if (!activa && !tema)
        letra = QColor(160, 160, 160);
    const int mov = abajo ? 1 : 0;
    std::string icono = m_icono.texto();
    // A borderless check box or radio button draws one of the framework's fixed glyphs in place of
    // any icon, chosen by the checked and hot states.
    if (casilla && m_borde_b == 0) {
        const bool h = caliente || abajo;
        if (m_tipo == 'C')
            icono = m_marcado ? (h ? "¡¡13041616BAR3" : "¡¡06001616BAR3")
                              : (h ? "¡¡13051616BAR3" : "¡¡06011616BAR3");
        else
            icono = m_marcado ? (h ? "¡¡12041616BAR3" : "¡¡03001616BAR3")
                              : (h ? "¡¡12051616BAR3" : "¡¡03011616BAR3");
    }
    p->setFont(letra_titulo().fuente);
    p->setPen(letra);
    std::string titulo = m_titulo.texto();
    m_recortado = 0;
    const int ancho_icono = icono.empty() ? 0 : m_ancho_icono;
    // On a bordered button with an icon, the caption is dropped when fewer than 32 pixels remain.
    // Example: width 50 with a 16-pixel icon leaves 50-16-12 = 22, so only the icon is drawn. That
    // branch marks the caption as cut, so the tip shows it.
    if (!icono.empty() && c.ancho - ancho_icono - 12 + (m_borde_b ? 0 : 8) < 32 && m_borde_b)
        titulo.clear();
    const QFontMetrics fm(p->font());
    // Measures the glyph, the caption and 8 pixels of air; a wider cell is reduced to that width
    // after the paint.
    if (!icono.empty() && !titulo.empty() && casilla && m_borde_b == 0) {
        // A check box or radio button narrower than its cell takes only its box and caption;
        // this paint already draws it so.
        const int necesario = ancho_icono + ancho_titulo(p->font(), sin_ampersand(titulo)) + 8;
        if (necesario < c.ancho) {
            c.ancho = necesario;
            r.setWidth(necesario);
            encoge(necesario);
        }
    }
    if (!icono.empty() && !titulo.empty()) {
        const int sitio = c.ancho + (m_borde_b ? 0 : 8) - ancho_icono - 12;
        const std::string visto = sin_ampersand(titulo);
        // A caption wider than its room is abbreviated, and m_recortado makes tic show the full
        // caption as a tip.
        if (fm.horizontalAdvance(QString::fromStdString(a_utf8(visto))) > sitio)
            m_recortado = 1;
        const std::string corto = abrevia_texto(p->font(), visto.c_str(), sitio);
        const int ix = (m_borde_b ? 4 : 0) + mov;
        const int iy = (c.alto - m_alto_icono) / 2 + mov;
        QRect ri(ix, iy, m_ancho_icono, m_alto_icono);
        // Centre justification centres the icon, the 4-pixel gap and the abbreviated caption as
        // one block.
        if (m_justifica == 1) {
            const int total =
                m_ancho_icono + 4 + fm.horizontalAdvance(QString::fromStdString(a_utf8(corto)));
            ri.moveLeft(std::max(0, (c.ancho - total) / 2) + mov);
        }
        dibuja_icono_ref(*p, icono.c_str(), ri, activa ? 0 : 2);
        const QRect rt(ri.right() + 5, mov, c.ancho - ri.right() - 5, c.alto);
        p->drawText(rt, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(a_utf8(corto)));
    } else if (!titulo.empty()) {
        const std::string visto = sin_ampersand(titulo);
        const int sitio = c.ancho - 8;
        if (fm.horizontalAdvance(QString::fromStdString(a_utf8(visto))) > sitio)
            m_recortado = 1;
        const std::string corto = abrevia_texto(p->font(), visto.c_str(), sitio);
        // Borderless and border-3 buttons pad 2 pixels on each side; the others pad 4.
        // Justification 0 aligns left, 2 aligns right and anything else centres.
        const int dentro = (m_borde_b == 0 || m_borde_b == 3) ? 2 : 4;
        QRect rt(dentro + mov, mov + ((m_borde_b == 0 || m_borde_b == 3) ? 1 : 0),
                 c.ancho - 2 * dentro, c.alto);
        Qt::Alignment a = Qt::AlignVCenter;
        a |= m_justifica == 0 ? Qt::AlignLeft
                              : (m_justifica == 2 ? Qt::AlignRight : Qt::AlignHCenter);
        p->drawText(rt, static_cast<int>(a), QString::fromStdString(a_utf8(corto)));
        if (m_borde_b == 3 && (caliente || m_marcado))
            p->drawLine(rt.left(), c.alto - 2,
                        rt.left() + fm.horizontalAdvance(QString::fromStdString(a_utf8(corto))),
                        c.alto - 2);
    } else if (!icono.empty()) {
        // An icon-only button always counts as cut, so its caption or tip appears on hover. Icon
        // state: 2 when disabled, 1 with the grey option when not hot, else 0.
        m_recortado = 1;
        const QRect ri((c.ancho - m_ancho_icono) / 2 + mov * 2,
                       (c.alto - m_alto_icono) / 2 + mov * 2, m_ancho_icono, m_alto_icono);
        dibuja_icono_ref(*p, icono.c_str(), ri, !activa ? 2 : (m_gris && !caliente ? 1 : 0));
    }
    if (m_flecha)
        dibuja_icono_ref(*p, "¡¡00071010BAR10", QRect(c.ancho - 13, (c.alto - 10) / 2, 10, 10), 0);
    // The dotted focus rectangle sits 2 pixels inside a bordered button and 1 pixel inside a
    // borderless one.
    if (m_enfocable && foco_actual() == m_hwnd) {
        const int d = m_borde_b ? 2 : 1;
        QPen pen(QColor(0, 0, 0), 1, Qt::DotLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(d, d, -d - 1, -d - 1));
    }
}

// Captures the handle instead of the object, and shrinks only if the window is still wider than
// the target when the zero-delay timer fires.
void venB::encoge(int ancho)
{
    // Not inside the paint: the window moves once the paint is over.
    QWidget* w = widget_ventana(m_hwnd);
    if (!w)
        return;
    const Hventana h = m_hwnd;
    QTimer::singleShot(0, w, [h, ancho] {
        const Crect_sis r = rect_ventana(h);
        if (r.ancho > ancho)
            mueve_ventana(h, r.x, r.y, ancho, r.alto, true);
    });
}

Ccontrol* nuevo_venB(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<venB>(padre, id, letras, titulo);
}

// Registers layout letter "B" and both window classes; the two registration results are combined
// with bitwise or.
int registra_venB()
{
    registra_creador("B", nuevo_venB);
    int r = registra_clase("venB", venB_wndproc, 0);
    r |= registra_clase("venBD", venB_wndproc, CS_DBLCLKS);
    return r;
}
