// The grid's header and list controls, row painting and the handling of the children's
// messages.
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/estilos.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Reads the colour as 0xBBGGRR: the low byte is red, the next is green and the third is blue.
// Example: 0x0000C0 gives red 192, green 0, blue 0.
QColor color_vcam(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// Turns the program's single-byte text into UTF-8 before building the QString, so accented
// captions and cells keep their characters.
QString texto_qt_vcam(const std::string& t)
{
    return QString::fromStdString(a_utf8(t));
}

// The eight cell text colours.
constexpr std::uint32_t colores_texto[8] = {0x000000, 0x0000C0, 0x008000, 0xC00000,
                                            0x008080, 0x800080, 0x808000, 0x808080};
// The eight cell backgrounds.
constexpr std::uint32_t colores_fondo[8] = {0xC0FFFF, 0xC0FFC0, 0xFFE0C0, 0xC0C0FF,
                                            0xFFC0FF, 0xE0E0E0, 0xFFFFC0, 0xC0E0FF};
// The background of selected rows and the text colour on them. pinta_fila drops the second when a
// cell changes its own selected state.
constexpr std::uint32_t color_seleccion = 0xF7E4CC;
constexpr std::uint32_t color_texto_seleccion = 0x802020;

// This window procedure serves both child classes. It finds the control bound to the window and
// hands it a Cmensaje carrying the control's id. A window with no control, with a control of
// another type, or whose control holds a different m_hwnd gets default processing. That covers
// messages before crea stores the pointer and after the destructor clears it.
template <class T>
std::intptr_t proc_control(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* c = dynamic_cast<T*>(control_de(h));
    if (!c || c->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, c->m_id);
    return c->procesa_ventana(r);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Header

Ccabecera_vcam::Ccabecera_vcam() : Ccontrol('H', 0) {}

// Clearing the window data stops proc_control from reaching this object once it is gone.
Ccabecera_vcam::~Ccabecera_vcam()
{
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

// m_congeladas from B sets how many leading positions stay fixed while scrolling. m_horizontal
// from H chooses whether aplica_config turns widths into pixels or weights.
int Ccabecera_vcam::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char*)
{
    m_padre = padre;
    m_id = id;
    m_opcion_o = lee_opcion(letras, 'o', 1, 0, 0, 4);
    m_congeladas = lee_opcion(letras, 'B', 0, 0, 0, 999);
    m_horizontal = lee_opcion(letras, 'H', 0, 1, 0, 1);
    m_hwnd = crea_ventana_ex(0, "venVCAMh", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    // Storing this object as the window data is what lets proc_control route the window's messages
    // here.
    pon_datos_ventana(m_hwnd, this);
    return 0;
}

// Rebuilds every column from a list of elements, each written as 'caption',[·][>]width or
// caption,[·][>]width. The four vectors gain one entry per non-empty element and so stay the same
// length. The display order is reset to the identity.
void Ccabecera_vcam::aplica_config(const char* texto, int)
{
    m_titulos.clear();
    m_anchos.clear();
    m_derecha.clear();
    m_punto.clear();
    std::string s = texto ? texto : "";
    char* cursor = s.data();
    while (cursor && *cursor) {
        char* el = siguiente_elemento(&cursor, 0);
        // An empty element is skipped and makes no column.
        if (!el || !*el)
            continue;
        std::string e = el;
        // 'caption',[·][>]width
        std::string titulo;
        std::size_t i = 0;
        // A quoted caption may hold commas. With no closing quote, the rest of the element is the
        // caption and no width follows.
        if (!e.empty() && e[0] == '\'') {
            const std::size_t fin = e.find('\'', 1);
            titulo = e.substr(1, fin == std::string::npos ? std::string::npos : fin - 1);
            i = fin == std::string::npos ? e.size() : fin + 1;
        } else {
            // Without quotes the caption ends at the first comma. With no comma, i becomes npos
            // and the whole element is the caption.
            i = e.find(',');
            titulo = e.substr(0, i);
        }
        if (i < e.size() && e[i] == ',')
            ++i;
        bool punto = false, derecha = false;
        // The dot is compared by its byte length, since its encoding may take more than one byte.
        if (e.compare(i, std::strlen("·"), "·") == 0) {
            punto = true;
            i += std::strlen("·");
        }
        if (i < e.size() && e[i] == '>') {
            derecha = true;
            ++i;
        }
        m_titulos.push_back(titulo);
        // Scrolling widths count average characters (plus the cell margins); the others are
        // weights. A column written with the dot starts hidden.
        const int escrito = std::max(0, std::atoi(e.c_str() + std::min(i, e.size())));
        const int ancho = punto || !escrito ? 0
                          : m_horizontal    ? escrito * letra_marco(1).ancho_medio + 8
                                            : escrito * 100;
        m_anchos.push_back(ancho);
        m_derecha.push_back(derecha);
        m_punto.push_back(punto);
    }
    // The identity order makes display position j show definition j until the order is changed.
    m_orden.clear();
    for (int j = 0; j < numero(); ++j)
        m_orden.push_back(j);
    if (m_hwnd)
        invalida_ventana(m_hwnd);
}

// The header takes the whole available width and one text line plus 6 pixels of height. Only sizes
// still unset take these values.
void Ccabecera_vcam::mide()
{
    const Cletra_marco& l = letra_marco(1);
    m_ancho_contenido = -1;
    m_alto_contenido = l.interlinea + 6;
    if (m_ancho_pedido == SIN_MEDIDA)
        m_ancho_pedido = -1;
    if (m_alto_pedido == SIN_MEDIDA)
        m_alto_pedido = m_alto_contenido;
}

// Returns per-position data by tipo. Tipo 0 gives each column's pixel width, 2 the running right
// edges, and 3 a single element with the scroll origin; any other tipo gives an empty vector. A
// position whose order is -1 counts as width 0.
std::vector<int> Ccabecera_vcam::posiciones(int tipo) const
{
    const int n = numero();
    std::vector<int> w(static_cast<std::size_t>(n), 0);
    std::int64_t suma = 0;
    for (int j = 0; j < n; ++j) {
        const int g = orden(j);
        w[static_cast<std::size_t>(j)] = g >= 0 ? m_anchos[static_cast<std::size_t>(g)] : 0;
        suma += w[static_cast<std::size_t>(j)];
    }
    // Without horizontal scrolling the stored widths are weights. Example: client 300 with weights
    // 100, 200, 0, 100 (sum 400) gives edges 75, 225, 225, 300, so the widths are 75, 150, 0 and
    // 75.
    if (!m_horizontal) {
        // The running sum keeps the last shown column ending exactly at the client width.
        const std::int64_t cliente = m_hwnd ? rect_cliente(m_hwnd).ancho : 0;
        std::int64_t e = 0, antes = 0;
        for (int& a : w) {
            if (suma <= 0 || a <= 0) {
                a = 0;
                continue;
            }
            e += a;
            const std::int64_t der = cliente * e / suma;
            a = static_cast<int>(der - antes);
            antes = der;
        }
    }
    std::vector<int> r;
    int x = 0;
    for (int a : w) {
        x += a;
        if (tipo == 0)
            r.push_back(a);
        else if (tipo == 2)
            r.push_back(x);
    }
    if (tipo == 3)
        r.push_back(m_origen);
    return r;
}

// Sets the width of the column at a display position. With horizontal scrolling the pixels are
// stored as they are. Otherwise every weight becomes its column's current pixel width times 100,
// so the other columns keep their shown widths, and this column gets a matching weight.
void Ccabecera_vcam::pon_ancho_pixeles(int posicion, int ancho)
{
    const int g = orden(posicion);
    if (g < 0)
        return;
    ancho = std::max(0, ancho);
    if (m_horizontal) {
        m_anchos[static_cast<std::size_t>(g)] = ancho;
        return;
    }
    // The shown pixel widths become the weights; the column's weight is chosen so that
    // its share of the client width is the asked width.
    const std::vector<int> w = posiciones(0);
    const int cliente = m_hwnd ? rect_cliente(m_hwnd).ancho : 0;
    std::int64_t otros = 0;
    for (int j = 0; j < numero(); ++j)
        if (j != posicion)
            otros += w[static_cast<std::size_t>(j)];
    // With no client width, or with no other visible column, the share cannot be solved, so the
    // column just gets a weight of 100, or 0 when the asked width is 0.
    if (cliente <= 0 || otros <= 0) {
        m_anchos[static_cast<std::size_t>(g)] = ancho ? 100 : 0;
        return;
    }
    // Capping the width at client minus 4 keeps the divisor cliente - ancho positive.
    ancho = std::min(ancho, cliente - 4);
    for (int j = 0; j < numero(); ++j)
        if (const int o = orden(j); o >= 0)
            m_anchos[static_cast<std::size_t>(o)] = w[static_cast<std::size_t>(j)] * 100;
    // Example: client 300, other columns 200 pixels wide, asked width 100. The weight is
    // 100*200*100/200 = 10000 against 20000 for the rest, which is a third of 300, or 100 pixels.
    m_anchos[static_cast<std::size_t>(g)] =
        static_cast<int>(std::int64_t{ancho} * otros * 100 / (cliente - ancho));
}

// Maps a display position to a definition index. Out of range gives -1, which callers treat as an
// empty or missing column.
int Ccabecera_vcam::orden(int posicion) const
{
    if (posicion < 0 || posicion >= static_cast<int>(m_orden.size()))
        return -1;
    return m_orden[static_cast<std::size_t>(posicion)];
}

const char* Ccabecera_vcam::titulo(int posicion) const
{
    const int g = orden(posicion);
    return g < 0 ? "" : m_titulos[static_cast<std::size_t>(g)].c_str();
}

// The right edge of the last position, which is the width of all columns together and the
// horizontal scroll range before the client width is subtracted.
int Ccabecera_vcam::total() const
{
    const std::vector<int> b = posiciones(2);
    return b.empty() ? 0 : b.back();
}

// The right edge of the last frozen position. It is 0 when nothing is frozen or when m_congeladas
// is larger than the column count.
int Ccabecera_vcam::ancho_congelado() const
{
    const std::vector<int> b = posiciones(2);
    return m_congeladas > 0 && m_congeladas <= static_cast<int>(b.size())
               ? b[static_cast<std::size_t>(m_congeladas - 1)]
               : 0;
}

// Builds the tooltip for the cell under x in a row. It fills m_celda with the cell's bounds in
// window coordinates and a tooltip flag, then asks consulta_celda for the value. Only a text
// starting with ">>" gives a tooltip, namely what follows those two characters. m_celda is cleared
// afterwards so nothing from this request reaches painting.
std::string venVCAM::consejo_celda(std::int32_t linea, int x)
{
    const int j = m_cabecera && linea >= 0 ? m_cabecera->columna_en(x) : -1;
    const Ccolumna* c = j >= 0 ? columna(j) : nullptr;
    if (!c)
        return {};
    m_celda.limpia();
    m_celda.consejo = 1;
    m_celda.raton_x = x;
    const std::vector<int> b = m_cabecera->posiciones(2);
    // Frozen columns are not shifted by the scroll origin, so left of the frozen width the bounds
    // stay unshifted.
    const int desde = x < m_cabecera->ancho_congelado() ? 0 : m_cabecera->origen();
    if (static_cast<std::size_t>(j) < b.size()) {
        m_celda.izq = (j ? b[static_cast<std::size_t>(j) - 1] : 0) - desde;
        m_celda.der = b[static_cast<std::size_t>(j)] - desde;
    }
    std::string t;
    if (consulta_celda(linea, c->id, true) == 0 && m_celda.valor.texto())
        t = m_celda.valor.texto();
    m_celda.limpia();
    if (t.compare(0, 2, ">>") != 0)
        return {};
    return t.substr(2);
}

// Returns the display position holding x, or -1 past the last edge. Left of the frozen width x is
// used as it is; to the right the origin is added first. A zero-width column never matches because
// its two edges are equal. Example: edges 50, 120, 200 with one frozen column and origin 30: x 60
// becomes 90 and gives position 1.
int Ccabecera_vcam::columna_en(int x) const
{
    const std::vector<int> b = posiciones(2);
    const int congelado = ancho_congelado();
    const int xr = x < congelado ? x : x + m_origen;
    for (std::size_t j = 0; j < b.size(); ++j)
        if (xr < b[j] && (j == 0 || xr >= b[j - 1]))
            return static_cast<int>(j);
    return -1;
}

// Negative origins become 0. The upper limit is applied by desplaza_h before calling this.
void Ccabecera_vcam::pon_origen(int x)
{
    m_origen = std::max(0, x);
    if (m_hwnd)
        invalida_ventana(m_hwnd);
}

// Draws the positions from last to first and skips those of zero width. A scrolled column whose
// right edge lies inside the frozen area is skipped. Because the frozen positions come first and
// are drawn last, they cover any scrolled column that overlaps them.
void Ccabecera_vcam::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    const Crect_sis c = rect_cliente(m_hwnd);
    p->fillRect(0, 0, c.ancho, c.alto, color_vcam(0xF0F0F0));
    p->setFont(letra_marco(1).fuente);
    const std::vector<int> b = posiciones(2);
    const int congelado = ancho_congelado();
    for (int j = static_cast<int>(b.size()) - 1; j >= 0; --j) {
        const int izq0 = j == 0 ? 0 : b[static_cast<std::size_t>(j - 1)];
        const int der0 = b[static_cast<std::size_t>(j)];
        if (der0 == izq0)
            continue;
        const bool fija = j < m_congeladas;
        const int izq = fija ? izq0 : izq0 - m_origen;
        const int der = fija ? der0 : der0 - m_origen;
        if (!fija && der <= congelado)
            continue;
        const QRect r(izq, 0, der - izq, c.alto);
        p->fillRect(r, color_vcam(0xF0F0F0));
        p->setPen(color_vcam(0xA0A0A0));
        p->drawLine(der - 1, 2, der - 1, c.alto - 3);
        p->drawLine(izq, c.alto - 1, der, c.alto - 1);
        const int g = orden(j);
        std::string t = titulo(j);
        // A column defined with the dot gets the dot before its title once it has been given a
        // width.
        if (g >= 0 && m_punto[static_cast<std::size_t>(g)])
            t = "· " + t;
        int flags = Qt::AlignVCenter |
                    ((g >= 0 && m_derecha[static_cast<std::size_t>(g)]) ? Qt::AlignRight
                                                                         : Qt::AlignLeft);
        QRect rt = r.adjusted(4, 0, -5, 0);
        // m_ordenada holds the sorted position plus one, negative for the reverse direction. That
        // column gets a triangle, pointing up for a positive value and down for a negative one,
        // and its text area loses 12 pixels to make room.
        if (std::abs(m_ordenada) == j + 1) {
            const int xm = der - 10, ym = c.alto / 2;
            QPolygon tri;
            if (m_ordenada > 0)
                tri << QPoint(xm - 4, ym + 2) << QPoint(xm + 4, ym + 2) << QPoint(xm, ym - 3);
            else
                tri << QPoint(xm - 4, ym - 2) << QPoint(xm + 4, ym - 2) << QPoint(xm, ym + 3);
            p->setBrush(color_vcam(0x606060));
            p->setPen(Qt::NoPen);
            p->drawPolygon(tri);
            p->setBrush(Qt::NoBrush);
            rt.adjust(0, 0, -12, 0);
        }
        p->setPen(Qt::black);
        const QFontMetrics fm(p->font());
        p->drawText(rt, flags, fm.elidedText(texto_qt_vcam(t), Qt::ElideRight, rt.width()));
    }
}

std::intptr_t Ccabecera_vcam::procesa_ventana(Cmensaje& m)
{
    venVCAM* g = m_rejilla;
    const int x = x_de(m.lparam);
    switch (m.mensaje) {
    case WM_PAINT:
        pinta();
        return 0;
    case WM_LBUTTONDOWN: {
        // Near a right edge: resize; elsewhere: sort by that column.
        const std::vector<int> b = posiciones(2);
        // Edges are tested in position order, so when two edges lie within 3 pixels the lower
        // position wins. A frozen edge is not shifted by the origin.
        for (std::size_t j = 0; j < b.size(); ++j) {
            const int borde = static_cast<int>(j) < m_congeladas ? b[j] : b[j] - m_origen;
            if (std::abs(x - borde) <= 3) {
                m_arrastre = static_cast<int>(j);
                m_x_arrastre = x;
                captura_raton(m_hwnd);
                return 0;
            }
        }
        const int col = columna_en(x);
        if (col < 0 || !g)
            return 0;
        // Clicking the sorted column again flips the sign. For position 1 the requests go 2, then
        // -2, then 2.
        const std::int32_t signo = m_ordenada == col + 1 ? -(col + 1) : col + 1;
        // The high word of wparam carries the request code that venVCAM::mensaje reads: 1 sorts, 2
        // reports changed widths, 3 is a header menu choice and 4 asks for a natural width.
        Cmensaje r(m_hwnd, WM_ORDEN, (1u << 16) | static_cast<std::uint16_t>(m_id), signo, m_id);
        m_ordenada = signo;
        invalida_ventana(m_hwnd);
        g->mensaje(r);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        // A double click on a right edge gives the column its natural width.
        const std::vector<int> b = posiciones(2);
        for (std::size_t j = 0; j < b.size() && g; ++j) {
            const int borde = static_cast<int>(j) < m_congeladas ? b[j] : b[j] - m_origen;
            if (std::abs(x - borde) > 3)
                continue;
            Cmensaje r(m_hwnd, WM_ORDEN, (4u << 16) | static_cast<std::uint16_t>(m_id),
                       static_cast<std::intptr_t>(j + 1), m_id);
            // Code 4 returns the width through the message result. Only a positive width is
            // applied, and code 2 then tells the grid the widths changed.
            const std::intptr_t ancho = g->mensaje(r);
            if (ancho > 0 && orden(static_cast<int>(j)) >= 0) {
                pon_ancho_pixeles(static_cast<int>(j), static_cast<int>(ancho));
                invalida_ventana(m_hwnd);
                Cmensaje c(m_hwnd, WM_ORDEN, (2u << 16) | static_cast<std::uint16_t>(m_id), 0,
                           m_id);
                g->mensaje(c);
            }
            return 0;
        }
        return 0;
    }
    // While dragging, the width grows by the movement since the last event. The reference x moves
    // with it so the same movement is never added twice.
    case WM_MOUSEMOVE:
        if (m_arrastre >= 0) {
            if (orden(m_arrastre) >= 0) {
                const int a = posiciones(0)[static_cast<std::size_t>(m_arrastre)];
                pon_ancho_pixeles(m_arrastre, a + x - m_x_arrastre);
                m_x_arrastre = x;
                invalida_ventana(m_hwnd);
            }
        }
        return 0;
    // The widths-changed notice is sent once, on release, and not on every move.
    case WM_LBUTTONUP:
        if (m_arrastre >= 0) {
            m_arrastre = -1;
            libera_raton();
            if (g) {
                Cmensaje r(m_hwnd, WM_ORDEN, (2u << 16) | static_cast<std::uint16_t>(m_id), 0,
                           m_id);
                g->mensaje(r);
            }
        }
        return 0;
    // The menu is built from m_menu, and m_menu_activo is indexed by the same positions, so both
    // must be as long. The chosen index and the column position plus one are packed into lparam
    // for request code 3.
    case WM_RBUTTONUP: {
        const int col = columna_en(x);
        if (col < 0 || !g || modo_respuestas() != Cmodo_respuestas::persona)
            return 0;
        QMenu menu;
        for (std::size_t i = 0; i < m_menu.size(); ++i) {
            QAction* a = menu.addAction(texto_qt_vcam(m_menu[i]));
            a->setData(static_cast<int>(i));
            a->setEnabled(m_menu_activo[i] != 0);
            if (i == 3)
                a->setIcon(icono_qt("¡¡10021616BAR3"));
        }
        QAction* elegida = menu.exec(QCursor::pos());
        if (elegida) {
            const int entrada = elegida->data().toInt();
            Cmensaje r(m_hwnd, WM_ORDEN, (3u << 16) | static_cast<std::uint16_t>(m_id),
                       empaqueta(entrada, col + 1), m_id);
            g->mensaje(r);
        }
        return 0;
    }
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

// ---------------------------------------------------------------------------------------
// List

Clistado_vcam::Clistado_vcam() : Ccontrol('L', 'M') {}

Clistado_vcam::~Clistado_vcam()
{
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

int Clistado_vcam::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char*)
{
    m_padre = padre;
    m_id = id;
    // Letters starting with S make a single-selection list. Anything else, a null pointer
    // included, gives multiple selection.
    m_tipo = letras && *letras == 'S' ? 'S' : 'M';
    m_multiple = m_tipo == 'M';
    m_hwnd = crea_ventana_ex(0, "venVCAMl", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    if (QWidget* w = widget_ventana(m_hwnd))
        w->setFocusPolicy(Qt::StrongFocus);
    m_foco = 2;
    return 0;
}

void Clistado_vcam::mide()
{
    m_ancho_contenido = -1;
    m_alto_contenido = -1;
    if (m_ancho_pedido == SIN_MEDIDA)
        m_ancho_pedido = -1;
    if (m_alto_pedido == SIN_MEDIDA)
        m_alto_pedido = -1;
}

// The count is at least 1 even when the window is shorter than a row or the row height is unset,
// so paging and clamping move by at least one line.
int Clistado_vcam::filas_visibles() const
{
    const int alto = m_hwnd ? rect_cliente(m_hwnd).alto : 0;
    return m_alto_fila > 0 ? std::max(1, alto / m_alto_fila) : 1;
}

// The bar runs from 0 to lines-1 with the visible rows as its page. An empty list gives the range
// 0 to 0.
void Clistado_vcam::actualiza_barra()
{
    if (!m_hwnd)
        return;
    Cdesplaza d;
    d.minimo = 0;
    d.maximo = std::max(0, m_lineas - 1);
    d.pagina = filas_visibles();
    d.posicion = m_primera;
    pon_desplazamiento(m_hwnd, SB_VERT, d, true);
}

// Setting the line count drops the whole selection and pulls the current line back inside, down to
// -1 for an empty list. It also clamps the first shown line again.
void Clistado_vcam::pon_lineas(std::int32_t n)
{
    m_lineas = std::max(0, n);
    m_seleccion.numero(0);
    if (m_actual >= m_lineas)
        m_actual = m_lineas - 1;
    pon_primera(m_primera);
    if (m_hwnd)
        invalida_ventana(m_hwnd);
}

// The first shown line is clamped so the last page stays full. With 100 lines and 20 visible rows,
// the largest first line is 80.
void Clistado_vcam::pon_primera(std::int32_t linea)
{
    const std::int32_t maximo = std::max(0, m_lineas - filas_visibles());
    m_primera = std::clamp(linea, 0, maximo);
    actualiza_barra();
    if (m_hwnd)
        invalida_ventana(m_hwnd);
}

// Makes the line current and the only selected line, scrolling just enough to bring it into view.
// A line past the end becomes the last line, and a negative line leaves nothing selected.
void Clistado_vcam::pon_actual(std::int32_t linea)
{
    if (linea >= m_lineas)
        linea = m_lineas - 1;
    m_actual = linea;
    m_seleccion.numero(0);
    if (linea >= 0) {
        m_seleccion.agrega(&linea);
        if (linea < m_primera)
            pon_primera(linea);
        else if (linea >= m_primera + filas_visibles())
            pon_primera(linea - filas_visibles() + 1);
    }
    if (m_hwnd)
        invalida_ventana(m_hwnd);
}

bool Clistado_vcam::seleccionada(std::int32_t linea) const
{
    for (int i = 0; i < m_seleccion.numero(); ++i)
        if (*m_seleccion.elemento<std::int32_t>(i) == linea)
            return true;
    return false;
}

// modo 0 deselects, 1 selects and 2 toggles. In single mode, selecting replaces the selection.
// Deselecting works the same in both modes. Lines out of range are ignored.
void Clistado_vcam::selecciona(std::int32_t linea, int modo)
{
    if (linea < 0 || linea >= m_lineas)
        return;
    const bool esta = seleccionada(linea);
    const bool quiere = modo == 2 ? !esta : modo != 0;
    if (!m_multiple && quiere) {
        m_seleccion.numero(0);
        m_seleccion.agrega(&linea);
    } else if (quiere && !esta) {
        m_seleccion.agrega(&linea);
    } else if (!quiere && esta) {
        m_seleccion.elimina_valor(&linea);
    }
    if (m_hwnd)
        invalida_ventana(m_hwnd);
}

// Gives the row under a y offset in the client area, or -1 above the top, past the last line, or
// when the row height is unset.
std::int32_t Clistado_vcam::linea_en(int y) const
{
    if (m_alto_fila <= 0 || y < 0)
        return -1;
    const std::int32_t l = m_primera + y / m_alto_fila;
    return l < m_lineas ? l : -1;
}

// Selected line numbers at or after the inserted line move down by one so they still point at the
// same rows.
void Clistado_vcam::inserta_linea(std::int32_t linea)
{
    ++m_lineas;
    for (int i = 0; i < m_seleccion.numero(); ++i) {
        std::int32_t* s = m_seleccion.elemento<std::int32_t>(i);
        if (*s >= linea)
            ++*s;
    }
    actualiza_barra();
    invalida_ventana(m_hwnd);
}

// The deleted line leaves the selection and later selected lines move up by one. The first shown
// line is clamped again because the list got shorter.
void Clistado_vcam::elimina_linea(std::int32_t linea)
{
    if (m_lineas > 0)
        --m_lineas;
    m_seleccion.elimina_valor(&linea);
    for (int i = 0; i < m_seleccion.numero(); ++i) {
        std::int32_t* s = m_seleccion.elemento<std::int32_t>(i);
        if (*s > linea)
            --*s;
    }
    pon_primera(m_primera);
    invalida_ventana(m_hwnd);
}

// Invalidates one row, or with hasta_fin everything from that row to the bottom. A row below the
// window is skipped. With hasta_fin, a row above the top still invalidates from y 0 down.
void Clistado_vcam::redibuja(std::int32_t linea, bool hasta_fin)
{
    if (!m_hwnd)
        return;
    const Crect_sis c = rect_cliente(m_hwnd);
    const int y = (linea - m_primera) * m_alto_fila;
    if (y >= c.alto || (!hasta_fin && y + m_alto_fila < 0))
        return;
    invalida_rect(m_hwnd, 0, std::max(0, y), c.ancho, hasta_fin ? c.alto : m_alto_fila);
}

// Moves the horizontal origin shared with the header by scroll code. A line is four average
// character widths, a page is the client width minus the frozen width, and the thumb codes or 100
// set the origin to posicion. The result is clamped to 0 through total width minus client width,
// stored in both the header and m_origen_h, and returned.
int Clistado_vcam::desplaza_h(int codigo, int posicion)
{
    if (!m_rejilla || !m_rejilla->m_cabecera)
        return 0;
    Ccabecera_vcam* h = m_rejilla->m_cabecera;
    const int ancho = rect_cliente(m_hwnd).ancho;
    const int maximo = std::max(0, h->total() - ancho);
    int o = h->origen();
    const int linea = letra_marco(1).ancho_medio * 4;
    switch (codigo) {
    case SB_LINEUP:
        o -= linea;
        break;
    case SB_LINEDOWN:
        o += linea;
        break;
    case SB_PAGEUP:
        o -= ancho - h->ancho_congelado();
        break;
    case SB_PAGEDOWN:
        o += ancho - h->ancho_congelado();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
    case 100:
        o = posicion;
        break;
    default:
        break;
    }
    o = std::clamp(o, 0, maximo);
    h->pon_origen(o);
    m_origen_h = o;
    invalida_ventana(m_hwnd);
    return o;
}

// Sends the grid a WM_COMMAND with code 1 in the high word. venVCAM::mensaje answers it by
// reloading the edit row for the new current line.
void Clistado_vcam::avisa_seleccion()
{
    if (!m_rejilla)
        return;
    Cmensaje r(m_hwnd, WM_COMMAND, (1u << 16) | static_cast<std::uint16_t>(m_id), 0, m_id);
    m_rejilla->mensaje(r);
}

// Fills the background, using m_atributo as the colour when it is not negative, then paints each
// visible row through the grid's pinta_fila. When an update area is given, rows outside it are
// skipped. The grid's m_celda.dc points at a DC wrapping this painter only during each pinta_fila
// call.
void Clistado_vcam::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    const Crect_sis c = rect_cliente(m_hwnd);
    p->fillRect(0, 0, c.ancho, c.alto, m_atributo >= 0 ? color_vcam(static_cast<std::uint32_t>(m_atributo))
                                                       : QColor(Qt::white));
    if (!m_rejilla)
        return;
    Cmetricas metricas;
    metricas.ancho = c.ancho;
    metricas.alto = c.alto;
    std::unique_ptr<Chdc> hdc = Chdc::de_pintor(p, metricas);
    Cdibdc dc(hdc.get());
    const Crect_sis zona = rect_pintura(m_hwnd);
    for (std::int32_t l = m_primera; l < m_lineas; ++l) {
        const int y = (l - m_primera) * m_alto_fila;
        if (y >= c.alto)
            break;
        if (zona.alto > 0 && (y + m_alto_fila <= zona.y || y >= zona.y + zona.alto))
            continue;
        const bool sel = seleccionada(l);
        const Crect_sis r{0, y, c.ancho, m_alto_fila};
        if (sel)
            p->fillRect(0, y, c.ancho, m_alto_fila, color_vcam(color_seleccion));
        m_rejilla->celda().dc = &dc;
        m_rejilla->pinta_fila(*p, l, r, sel);
        m_rejilla->celda().dc = nullptr;
    }
}

std::intptr_t Clistado_vcam::procesa_ventana(Cmensaje& m)
{
    venVCAM* g = m_rejilla;
    switch (m.mensaje) {
    case WM_PAINT:
        pinta();
        return 0;
    // A resize changes the number of visible rows, so the first shown line is clamped again.
    case WM_SIZE:
        pon_primera(m_primera);
        return 0;
    case WM_VSCROLL: {
        const int codigo = static_cast<int>(palabra_baja(m.wparam));
        const int pos = static_cast<int>(palabra_alta(m.wparam));
        switch (codigo) {
        case SB_LINEUP:
            pon_primera(m_primera - 1);
            break;
        case SB_LINEDOWN:
            pon_primera(m_primera + 1);
            break;
        case SB_PAGEUP:
            pon_primera(m_primera - filas_visibles());
            break;
        case SB_PAGEDOWN:
            pon_primera(m_primera + filas_visibles());
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            pon_primera(pos);
            break;
        case SB_TOP:
            pon_primera(0);
            break;
        case SB_BOTTOM:
            // Passing the line count lets pon_primera clamp to the last full page.
            pon_primera(m_lineas);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_HSCROLL:
        desplaza_h(static_cast<int>(palabra_baja(m.wparam)),
                   static_cast<int>(palabra_alta(m.wparam)));
        if (g) {
            Cmensaje r(m_hwnd, WM_HSCROLL, m.wparam, m.lparam, m_id);
            g->mensaje(r);
        }
        return 0;
    // Each 40 units of wheel delta scroll one line. A 120-unit notch moves three lines, toward the
    // top for a positive delta.
    case WM_MOUSEWHEEL: {
        const int delta = static_cast<std::int16_t>(palabra_alta(m.wparam));
        pon_primera(m_primera - delta / 40);
        return 0;
    }
    case WM_KEYDOWN: {
        const int vk = static_cast<int>(m.wparam);
        // -2 marks a key that picks no new line; such keys go on to the grid below.
        std::int32_t nueva = -2;
        switch (vk) {
        case VK_UP:
            nueva = std::max(0, m_actual - 1);
            break;
        case VK_DOWN:
            nueva = std::min(m_lineas - 1, m_actual + 1);
            break;
        case VK_PRIOR:
            nueva = std::max(0, m_actual - filas_visibles());
            break;
        case VK_NEXT:
            nueva = std::min(m_lineas - 1, m_actual + filas_visibles());
            break;
        case VK_HOME:
            nueva = 0;
            break;
        case VK_END:
            nueva = m_lineas - 1;
            break;
        default:
            break;
        }
        // When the grid's m_Z is set, the left and right arrows go to the grid, which moves its
        // current column.
        if (g && g->m_Z && (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN ||
                            vk == VK_HOME || vk == VK_END)) {
            if (vk == VK_LEFT || vk == VK_RIGHT) {
                Cmensaje r(m_hwnd, m.mensaje, m.wparam, m.lparam, m_id);
                return g->mensaje(r);
            }
        }
        if (nueva != -2) {
            if (nueva != m_actual && nueva >= 0) {
                pon_actual(nueva);
                avisa_seleccion();
            }
            return 0;
        }
        if (g) {
            Cmensaje r(m_hwnd, m.mensaje, m.wparam, m.lparam, m_id);
            return g->mensaje(r);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    // Any button takes the focus, but only the left button changes the selection. Control toggles
    // one line, Shift selects the range from the current line, and a plain click makes the line
    // the only one selected. Every press then reaches the grid with the row in extra[0], which is
    // -1 outside the rows.
    case WM_MBUTTONDOWN: {
        pon_foco(m_hwnd);
        const std::int32_t l = linea_en(y_de(m.lparam));
        if (m.mensaje == WM_LBUTTONDOWN && l >= 0) {
            if (m_multiple && (m.wparam & MK_CONTROL)) {
                selecciona(l, 2);
                m_actual = l;
            } else if (m_multiple && (m.wparam & MK_SHIFT) && m_actual >= 0) {
                const std::int32_t a = std::min(m_actual, l), b = std::max(m_actual, l);
                m_seleccion.numero(0);
                for (std::int32_t i = a; i <= b; ++i)
                    m_seleccion.agrega(&i);
                m_actual = l;
            } else {
                pon_actual(l);
            }
            invalida_ventana(m_hwnd);
            avisa_seleccion();
        }
        if (g) {
            Cmensaje r(m_hwnd, m.mensaje, m.wparam, m.lparam, m_id);
            r.extra[0] = l;
            g->mensaje(r);
        }
        return 0;
    }
    // A double click reaches the grid as WM_ORDEN, which venVCAM::mensaje answers by activating
    // the current cell.
    case WM_LBUTTONDBLCLK:
        if (g) {
            Cmensaje r(m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(m_id), 0, m_id);
            g->mensaje(r);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
        // While no left button is held, the tooltip follows the cell under the mouse. An empty
        // string from consejo_celda clears it.
        if (g && m.mensaje == WM_MOUSEMOVE && !(m.wparam & MK_LBUTTON))
            if (QWidget* w = widget_ventana(m_hwnd)) {
                const std::string t = g->consejo_celda(linea_en(y_de(m.lparam)), x_de(m.lparam));
                w->setToolTip(QString::fromLatin1(t.c_str()));
            }
        if (g) {
            Cmensaje r(m_hwnd, m.mensaje, m.wparam, m.lparam, m_id);
            r.extra[0] = linea_en(y_de(m.lparam));
            g->mensaje(r);
        }
        return 0;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

// ---------------------------------------------------------------------------------------
// Row painting

void venVCAM::pinta_fila(QPainter& p, std::int32_t linea, const Crect_sis& r, bool seleccionada)
{
    // Paints one row cell by cell. Each visible column is clipped, decorated by the style switch,
    // then filled from consulta_celda with a colour code, a text, an optional prefix and an
    // optional icon. Lines at or past m_numero paint nothing, and neither does a grid with no
    // header.
    if (linea >= m_numero || !m_cabecera)
        return;
    const Cestilo_visual& estilo = estilo_actual();
    const bool plano = estilo.numero != 0;
    const std::vector<int> bordes = m_cabecera->posiciones(2);
    const int origen = m_cabecera->origen();
    const int congelado = m_cabecera->ancho_congelado();
    const Cletra_marco& letra = letra_marco(m_alternativo && m_d >= 0 ? m_d : m_l);
    p.setFont(letra.fuente);
    const QFontMetrics fm(letra.fuente);
    const std::int32_t actual_lista = m_lista ? m_lista->actual() : -1;
    for (std::size_t j = 0; j < bordes.size(); ++j) {
        const int izq0 = j == 0 ? 0 : bordes[j - 1];
        if (bordes[j] == izq0)
            continue;
        const bool fija = static_cast<int>(j) < m_B;
        int izq = fija ? izq0 : izq0 - origen;
        const int der = fija ? bordes[j] : bordes[j] - origen;
        // A scrolled column hidden behind the frozen area, or one starting past the row's right
        // end, is skipped.
        if (der <= (fija ? 0 : congelado) || izq >= r.ancho)
            continue;
        const int sup = r.y, inf = r.y + r.alto;
        p.save();
        // For scrolled columns the clip starts at the frozen width, so a partly hidden column
        // never paints over the frozen ones.
        p.setClipRect(QRect(fija ? izq : std::max(izq, congelado), sup,
                            der - (fija ? izq : std::max(izq, congelado)), r.alto));
        // Even and odd lines alternate in styles 2 to 4. Selected rows keep the selection fill
        // already laid down by the list.
        const bool par = (linea % 2) == 0;
        switch (m_L) {
        case 1:
            p.setPen(color_vcam(plano ? 0xE8E8E8 : 0xC0C0C0));
            p.drawLine(der - 1, sup, der - 1, inf - 2);
            p.drawLine(izq, inf - 2, der - 2, inf - 2);
            break;
        case 2:
            if (!seleccionada)
                p.fillRect(izq, sup, der - izq, r.alto, color_vcam(par ? color_marco(2) : color_marco(3)));
            break;
        case 3:
            if (!seleccionada)
                p.fillRect(izq, sup, der - izq, r.alto, color_vcam(par ? 0xFFFFFF : 0xF2F7FF));
            break;
        case 4:
            if (!seleccionada) {
                p.fillRect(izq, sup, der - izq, r.alto, color_vcam(par ? 0xF9F9F9 : 0xEEEEEE));
                p.setPen(QPen(Qt::white, 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRect(izq + 1, sup + 1, der - izq - 2, r.alto - 2));
            }
            break;
        default:
            break;
        }
        const Ccolumna* col = m_columnas.elemento<Ccolumna>(static_cast<int>(j));
        // The column whose editor holds the focus gets a frame on the current list line, filled
        // only in the flat visual style.
        if (m_foco && col && col->editor && col->editor->m_id == m_foco && linea == actual_lista) {
            p.setPen(QPen(color_vcam(0xC08040), 2));
            if (plano)
                p.setBrush(color_vcam(0xFFF4E8));
            else
                p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(izq + 2, sup + 1, der - izq - 4, r.alto - 3));
            p.setBrush(Qt::NoBrush);
        }
        // The request.
        m_celda.izq = izq;
        m_celda.sup = sup;
        m_celda.der = der;
        m_celda.inf = inf;
        m_celda.seleccionada = seleccionada ? 1 : 0;
        Cdibdc* dc = m_celda.dc;
        // The DC pointer is kept across limpia and put back, because pinta set it for this call
        // and the cell's drawing code may use it.
        m_celda.limpia();
        m_celda.dc = dc;
        m_celda.izq = izq;
        m_celda.sup = sup;
        m_celda.der = der;
        m_celda.inf = inf;
        m_celda.seleccionada = seleccionada ? 1 : 0;
        // 255 means no colour code. If the answer leaves it at 255, the cell keeps its default
        // colours.
        m_celda.valor.pon_atributo2(255);
        // Cell ids follow the grid's own id, so position j asks for m_id + j + 1.
        const std::intptr_t respuesta =
            consulta_celda(linea, m_id + static_cast<std::int32_t>(j) + 1, true);
        bool sel = seleccionada;
        // The answer may flip the cell's selected state. When it does, that state is used and the
        // selection text colour is not applied.
        const bool cambiada = (m_celda.seleccionada != 0) != seleccionada;
        if (cambiada)
            sel = m_celda.seleccionada != 0;
        if (respuesta == 0) {
            const int codigo = m_celda.valor.atributo2();
            std::uint32_t color = m_celda.color_texto;
            // The tens of a colour code pick the background and the units pick the text colour,
            // each from 1 to 8 into the tables. Example: 23 fills with colores_fondo[1] and writes
            // in colores_texto[2], unless the cell set its own text colour.
            if (codigo != 255) {
                const int fondo = codigo / 10, texto = codigo % 10;
                if (fondo >= 1 && fondo <= 8)
                    p.fillRect(izq, sup, der - izq, r.alto, color_vcam(colores_fondo[fondo - 1]));
                if (!color && texto >= 1 && texto <= 8)
                    color = colores_texto[texto - 1];
            }
            std::string t = texto_celda(indice_clave(m_celda.clave), &m_celda.valor);
            int alineacion = m_celda.alineacion;
            // Columns with opcion set are always aligned left.
            if (col && col->opcion)
                alineacion = 0;
            // A negative alignment leaves the choice to the value itself.
            if (alineacion < 0)
                alineacion = m_celda.valor.alineacion();
            if (t.size() > 255)
                t.resize(255);
            std::string icono;
            // A \1 byte separates the text from the icon reference that follows it.
            if (const std::size_t u = t.find('\1'); u != std::string::npos) {
                icono = t.substr(u + 1);
                t.resize(u);
            }
            // Newlines become spaces and carriage returns a visible mark, so each cell stays on
            // one line.
            for (char& ch : t) {
                if (ch == '\n')
                    ch = ' ';
            }
            std::string conv;
            for (char ch : t) {
                if (ch == '\r')
                    conv += "\xB6"; // the pilcrow in 1252
                else
                    conv += ch;
            }
            t = conv;
            const QColor ctexto =
                sel && !cambiada ? color_vcam(color_texto_seleccion) : color_vcam(color);
            int xi = izq;
            // Centred text with an icon starts 20 pixels further in to leave the icon room.
            if (!t.empty() && alineacion == 1 && !icono.empty())
                xi = izq + 20;
            // A \2 byte splits off a prefix drawn on the left. The rest is then right-aligned
            // after it.
            if (const std::size_t dos = t.find('\2'); dos != std::string::npos) {
                const std::string prefijo = t.substr(0, dos);
                t = t.substr(dos + 1);
                p.setPen(sel ? color_vcam(color_texto_seleccion) : ctexto);
                p.drawText(QRect(izq + 2, sup, der - izq - 4, r.alto), Qt::AlignVCenter | Qt::AlignLeft,
                           texto_qt_vcam(prefijo));
                xi = izq + 2 + fm.horizontalAdvance(texto_qt_vcam(prefijo));
                alineacion = 2;
            }
            // The text leaves 24 pixels at the right when there is an icon and 4 when there is
            // not.
            const int ancho_texto = der - xi - 24 + (icono.empty() ? 20 : 0);
            const QString qt = fm.elidedText(texto_qt_vcam(t), Qt::ElideRight, std::max(0, ancho_texto));
            p.setPen(ctexto);
            const int h = alineacion == 2 ? Qt::AlignRight : alineacion == 1 ? Qt::AlignHCenter
                                                                             : Qt::AlignLeft;
            p.drawText(QRect(xi + 2, sup, der - xi - 4, r.alto), Qt::AlignVCenter | h, qt);
            if (!icono.empty()) {
                const int yi = sup + (r.alto - 16) / 2;
                // The icon goes on the left for right-aligned text, in the centre for centred text
                // with nothing else, and on the right otherwise.
                int xic = alineacion == 2 ? izq + 2
                          : alineacion == 1 ? (t.empty() ? (izq + der) / 2 - 8 : izq + 2)
                                            : der - 18;
                dibuja_icono_ref(p, icono.c_str(), QRect(xic, yi, 16, 16), 0);
            }
        }
        p.restore();
    }
}

// ---------------------------------------------------------------------------------------
// Messages of the children

std::intptr_t venVCAM::mensaje(Cmensaje& m)
{
    const std::int32_t id = m.id;
    // Anything this method does not handle is passed to the owner under the grid's own id. With no
    // owner, the answer is 1.
    auto al_dueno = [&]() -> std::intptr_t {
        Cmensaje r = m;
        r.id = m_id;
        return m_padre ? m_padre->mensaje(r) : 1;
    };
    // A child asks for the columns' field names.
    if (m.mensaje == WM_COMMAND && palabra_alta(m.wparam) == 16 && m.lparam) {
        nombres_columnas(*reinterpret_cast<Clistex*>(m.lparam));
        return 0;
    }
    // Editors of the edit row.
    if (id > m_id && id <= m_id + 1000 && (!m_cabecera || id != m_cabecera->m_id) &&
        (!m_lista || id != m_lista->m_id)) {
        switch (m.mensaje) {
        case WM_KEYDOWN:
            return tecla_editor(m);
        case WM_ORDEN:
            return confirma_editor(m);
        case WM_SETFOCUS:
            if (m_a)
                cambia_celda(m_actual, 0, -id, nullptr, nullptr);
            return 0;
        default:
            return al_dueno();
        }
    }
    // Header requests carry their code in the high word of wparam, as set by
    // Ccabecera_vcam::procesa_ventana.
    if (m_cabecera && id == m_cabecera->m_id && (m.mensaje == WM_ORDEN || m.mensaje == WM_COMMAND)) {
        const int codigo = palabra_alta(m.wparam);
        switch (codigo) {
        case 1: {
            // lparam is the signed position plus one, and 0 means no sort. The column's key takes
            // the same sign.
            const int col = static_cast<int>(m.lparam);
            const int pos = std::abs(col) - 1;
            const std::int32_t clave =
                col == 0 ? 0 : (col > 0 ? 1 : -1) * clave_columna(m_cabecera->orden(pos));
            // Unless m_O is 4, the owner sorts. Otherwise the grid sorts m_mapa itself, first
            // filling it with 0 through m_numero-1 when it is empty.
            if (m_O != 4) {
                Cmensaje r(m_hwnd, WM_ORDEN, (1u << 16) | static_cast<std::uint16_t>(m_id), clave,
                           m_id);
                return m_padre ? m_padre->mensaje(r) : 0;
            }
            if (clave != 0) {
                if (m_mapa.numero() == 0)
                    for (std::int32_t i = 0; i < m_numero; ++i)
                        m_mapa.agrega(&i);
                ordena_con_progreso(clave, m_mapa);
            } else {
                std::vector<std::int32_t> v(m_mapa.elemento<std::int32_t>(0),
                                            m_mapa.elemento<std::int32_t>(0) + m_mapa.numero());
                std::sort(v.begin(), v.end());
                m_mapa.numero(0);
                if (static_cast<std::int32_t>(v.size()) != m_numero)
                    for (std::int32_t s : v)
                        m_mapa.agrega(&s);
            }
            if (m_lista)
                invalida_ventana(m_lista->m_hwnd);
            carga_edicion();
            m_padre->notifica(m_hwnd, m.mensaje, VCAM_ORDEN, m_id, 0);
            return 0;
        }
        case 6:
            if (m_mapa.numero() == 0)
                for (std::int32_t i = 0; i < m_numero; ++i)
                    m_mapa.agrega(&i);
            carga_edicion();
            m_padre->notifica(m_hwnd, m.mensaje, VCAM_ORDEN, m_id, 0);
            return 0;
        case 7:
            // Copies the editor, editable and visible settings from the definition order onto each
            // moved position and gives each editor its new column id, then places the editors
            // again.
            for (int j = 0; j < m_columnas.numero(); ++j) {
                const int g = m_cabecera->orden(j);
                if (g >= 0 && g != j && g < m_columnas_def.numero()) {
                    Ccolumna* c = m_columnas.elemento<Ccolumna>(j);
                    const Ccolumna* d = m_columnas_def.elemento<Ccolumna>(g);
                    c->editor = d->editor;
                    c->editable = d->editable;
                    c->visible = d->visible;
                    if (c->editor)
                        c->editor->m_id = c->id;
                }
            }
            recoloca_editores(true, 0);
            return 0;
        case 8:
            m_mapa.numero(0);
            for (std::int32_t i = 0; i < m_numero; ++i)
                m_mapa.agrega(&i);
            return 0;
        case 2:
            // Changed widths move the editors to their new places and notify the owner.
            recoloca_editores(true, static_cast<std::int32_t>(m.lparam));
            m_padre->notifica(m_hwnd, m.mensaje, VCAM_COLUMNAS, m_id, 1);
            return 0;
        case 3: {
            // The header packed the menu entry in the low word and the position plus one in the
            // high word.
            const int entrada = palabra_baja(static_cast<std::uintptr_t>(m.lparam));
            const int col = palabra_alta(static_cast<std::uintptr_t>(m.lparam));
            switch (entrada) {
            case 0:
                return busca_texto(col - 1);
            case 1:
                return busqueda_incremental(col - 1);
            case 2:
                return reemplaza(col - 1);
            case 3:
                // With Control held, the totals entry sums the one column instead.
                return tecla_pulsada(VK_CONTROL) ? suma_columna(col - 1) : totales(col - 1);
            default:
                return 0;
            }
        }
        case 4:
            return ancho_columna(static_cast<int>(m.lparam));
        case 10:
            if (m_lista)
                m_lista->desplaza_h(static_cast<int>(palabra_baja(static_cast<std::uintptr_t>(m.lparam))),
                                    static_cast<int>(palabra_alta(static_cast<std::uintptr_t>(m.lparam))));
            recoloca_editores(false, 0);
            return 0;
        default:
            return 0;
        }
    }
    // The edit row asks for x to be brought into view. The list scrolls right when x plus ten
    // average characters passes the right edge, or left when x falls under the frozen area.
    if (m_fila_edicion && id == m_fila_edicion->m_id && m.mensaje == WM_COMMAND &&
        palabra_alta(m.wparam) == 10) {
        if (!m_lista || !m_cabecera)
            return 0;
        const int x = static_cast<int>(m.lparam);
        const int ancho = rect_cliente(m_lista->m_hwnd).ancho;
        const int congelado = m_cabecera->ancho_congelado();
        const int o = m_cabecera->origen();
        if (x + 10 * letra_marco(1).ancho_medio > o + ancho)
            m_lista->desplaza_h(100, x + 10 * letra_marco(1).ancho_medio - ancho);
        else if (x < o + congelado)
            m_lista->desplaza_h(100, x - congelado);
        recoloca_editores(false, 0);
        return 0;
    }
    if (id == 20 && m.mensaje > 1024) {
        return menu_exportar();
    }
    // Commands 26000 to 26009 come from menu_exportar. 26009 flips selection-only; the others pass
    // their offset to exporta, and a failure shows the last error.
    if (m.mensaje == WM_COMMAND && palabra_alta(m.wparam) == 0 && palabra_baja(m.wparam) >= 26000 &&
        palabra_baja(m.wparam) <= 26009) {
        const int orden = palabra_baja(m.wparam);
        if (orden == 26009) {
            m_solo_seleccion = !m_solo_seleccion;
            return 0;
        }
        if (exporta(orden - 26000) != 0)
            dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    // A notice with wparam 0 repaints the row given in lparam.
    if (m.mensaje == WM_NOTIFICA && m.wparam == 0) {
        if (m_lista)
            m_lista->redibuja(static_cast<std::int32_t>(m.lparam), false);
        return 0;
    }
    if (m_lista && id == m_lista->m_id) {
        switch (m.mensaje) {
        case WM_COMMAND: {
            const int codigo = palabra_alta(m.wparam);
            // Code 1 comes from avisa_seleccion. The edit row reloads and the owner hears of the
            // new row, or that there is none.
            if (codigo == 1) {
                m_actual = m_lista->actual();
                carga_edicion();
                if (m_actual >= 0)
                    avisa_fila(m_actual);
                else
                    cambia_celda(-1, 0, VCAM_SIN_FILA, nullptr, nullptr);
                return 0;
            }
            // Code 11 reports the frozen width through the int that lparam points to.
            if (codigo == 11) {
                if (m.lparam)
                    *reinterpret_cast<std::int32_t*>(m.lparam) = m_cabecera ? m_cabecera->ancho_congelado() : 0;
                return 0;
            }
            return al_dueno();
        }
        case WM_ORDEN:
            return cambia_celda(m_actual, 0, VCAM_ACTIVA, nullptr, nullptr);
        case WM_HSCROLL:
            recoloca_editores(false, 0);
            return 0;
        case WM_MOUSEMOVE:
            // While the left button drags over rows, the row under the mouse is tracked, and the
            // previous row is repainted when it changes.
            if (m_arrastrando && m.extra[0] >= 0) {
                if (m_cabecera)
                    m_columna_actual = m_cabecera->columna_en(x_de(m.lparam)) + 1;
                if (m.extra[0] != m_ultima_arrastre) {
                    if (m_ultima_arrastre >= 0)
                        m_lista->redibuja(m_ultima_arrastre, false);
                    m_ultima_arrastre = static_cast<std::int32_t>(m.extra[0]);
                }
            }
            return al_dueno();
        case WM_KEYDOWN: {
            const int vk = static_cast<int>(m.wparam);
            // Left and right move the current column between 1 and the header count minus one,
            // repaint the current row and report the move.
            if (m_Z && (vk == VK_LEFT || vk == VK_RIGHT)) {
                const int n = m_cabecera ? m_cabecera->numero() : 0;
                if (vk == VK_LEFT)
                    m_columna_actual = std::max(1, m_columna_actual - 1);
                else
                    m_columna_actual = std::min(std::max(1, n - 1), m_columna_actual + 1);
                if (m_actual >= 0)
                    m_lista->redibuja(m_actual, false);
                return cambia_celda(m_columna_actual, 0, VCAM_CELDA_MOVIDA, nullptr, nullptr);
            }
            // The owner sees other keys first, and a 0 answer means it handled them. Otherwise
            // Insert adds a row at the current line, Delete removes rows, and any other key starts
            // a search.
            if (al_dueno() == 0)
                return 0;
            if (vk == VK_INSERT)
                return inserta_fila(m_actual < 0 ? 0 : m_actual, nullptr);
            if (vk == VK_DELETE)
                return elimina_filas();
            busca_inicial(vk);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: {
            if (m.mensaje == WM_LBUTTONDOWN)
                m_arrastrando = true;
            if (m.mensaje == WM_LBUTTONUP)
                m_arrastrando = false;
            // Buttons other than the left one confirm a pending edit first.
            if (m.mensaje != WM_LBUTTONDOWN && m.mensaje != WM_LBUTTONUP)
                confirma_edicion_foco();
            const int columna = m_cabecera ? m_cabecera->columna_en(x_de(m.lparam)) + 1 : 0;
            if (m.mensaje == WM_LBUTTONDOWN || m.mensaje == WM_RBUTTONDOWN ||
                m.mensaje == WM_MBUTTONDOWN)
                m_columna_actual = columna;
            const std::int32_t fila = static_cast<std::int32_t>(m.extra[0]);
            // When m_u is 2, a left or right press on another row makes that row current before
            // the owner is asked.
            if (m_u == 2 && (m.mensaje == WM_LBUTTONDOWN || m.mensaje == WM_RBUTTONDOWN) && fila >= 0 &&
                fila != m_actual)
                pon_actual(fila);
            Cmensaje r = m;
            r.id = m_id;
            r.extra[1] = columna;
            // The owner gets the event with the column position plus one in extra[1]. A 0 answer
            // ends the default handling.
            const std::intptr_t respuesta = m_padre ? m_padre->mensaje(r) : 1;
            if (respuesta == 0)
                return 0;
            // A middle click makes the row current, focuses that column's editor while editing and
            // reports the click. A right release is reported too. Both reports go through
            // VCAM_CAMBIO with the source row.
            if (m.mensaje == WM_MBUTTONDOWN && fila >= 0) {
                m_lista->pon_actual(fila);
                m_actual = fila;
                carga_edicion();
                if (m_edicion && columna >= 1 && columna <= m_columnas.numero())
                    if (Ccontrol* e = m_columnas.elemento<Ccolumna>(columna - 1)->editor)
                        pon_foco(e->m_hwnd);
                Ccambio_celda c;
                c.fila = fila_fuente(m_actual);
                c.valor = columna;
                c.columna = VCAM_BOTON_CENTRO;
                m_padre->notifica(m_hwnd, WM_COMMAND, VCAM_CAMBIO, m_id, reinterpret_cast<std::intptr_t>(&c));
            } else if (m.mensaje == WM_RBUTTONUP) {
                Ccambio_celda c;
                c.fila = fila_fuente(m_actual);
                c.valor = columna;
                c.columna = VCAM_BOTON_DERECHO;
                m_padre->notifica(m_hwnd, WM_COMMAND, VCAM_CAMBIO, m_id, reinterpret_cast<std::intptr_t>(&c));
            }
            return 0;
        }
        default:
            return al_dueno();
        }
    }
    return al_dueno();
}

// ---------------------------------------------------------------------------------------
// Registration

int registra_venVCAM_control()
{
    registra_creador("VCAH", nuevo_control<Ccabecera_vcam>);
    registra_creador("VCAL", nuevo_control<Clistado_vcam>);
    // Both window classes take double clicks, which each procesa_ventana handles. The result is
    // non-zero when either registration returns non-zero.
    int r = registra_clase("venVCAMh", proc_control<Ccabecera_vcam>, CS_DBLCLKS);
    r |= registra_clase("venVCAMl", proc_control<Clistado_vcam>, CS_DBLCLKS);
    return r;
}
