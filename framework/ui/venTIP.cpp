/*
 * Implements the single pop-up tip. lineas_tip breaks a text into display lines, muestra measures
 * those lines in the tip's font, keeps the window within the screen width and shows it, and pinta
 * draws each line in its own clipped band. estado_tip holds the open tip; cierra_tip deletes that
 * tip and releases the mouse capture taken for it. A wheel filter on the application calls
 * cierra_tip whenever a tip is open. reloj_tip reads a replaceable clock and otherwise falls back
 * to milliseconds().
 */
#include "framework/ui/venTIP.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "framework/core/utf8.h"
#include "framework/ui/aspecto.h"

namespace
{

Freloj_tip g_reloj_tip = nullptr;

// Routes a message to the tip only when the window's control is a venTIP still bound to this very
// window; after the destructor unbinds it, messages get default handling.
std::intptr_t venTIP_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* t = dynamic_cast<venTIP*>(control_de(h));
    if (!t || t->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, 0);
    return t->procesa_ventana(r);
}

// The thread mouse hook of the original: any wheel turn closes the open tip.
class Cvigia_rueda : public QObject
{
public:
    explicit Cvigia_rueda(QObject* padre) : QObject(padre) {}
    // Always returns false, so the wheel event still reaches its target; closing the tip is only a
    // side effect.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Wheel && estado_tip().abierto)
            cierra_tip();
        return false;
    }
};

// Installed again whenever a tip opens, so that it sees the wheel before the window
// system's own filter, which consumes it.
void vigila_rueda()
{
    // One filter object serves the whole program; it is parented to the application, which deletes
    // it.
    static Cvigia_rueda* vigia = nullptr;
    if (!qApp)
        return;
    if (!vigia)
        vigia = new Cvigia_rueda(qApp);
    qApp->installEventFilter(vigia);
}

// Tip texts go through a_utf8 before they become QStrings, both for measuring and for drawing.
QString qtexto(const std::string& s)
{
    return QString::fromStdString(a_utf8(s));
}

} // namespace

std::vector<std::string> lineas_tip(const char* texto)
{
    // The text is capped at 1024 bytes, and a trailing blank is appended so the last word is
    // handled like any other; a null text still yields one empty line.
    std::string t = texto ? std::string(texto).substr(0, 1024) : std::string();
    t += ' ';
    for (char& c : t)
        if (c == '\r')
            c = ' ';
    // Starts with one empty line, so the result is never empty and a leading LF gives an empty
    // first line.
    std::vector<std::string> lineas(1);
    int desde_corte = 0;
    for (char c : t) {
        if (c == '\n') {
            lineas.emplace_back();
            desde_corte = 0;
            continue;
        }
        // Breaks at a blank only once more than 100 characters sit on the line, and the blank
        // itself is dropped. A word longer than that stays whole, so a line can exceed 100
        // characters. Example: 150 letters, a blank, then more text gives two lines.
        if (c == ' ' && desde_corte > 100) {
            lineas.emplace_back();
            desde_corte = 0;
            continue;
        }
        // A tab widens the line by four blanks but counts as only one character toward the break.
        if (c == '\t')
            lineas.back() += "    ";
        else
            lineas.back() += c;
        ++desde_corte;
    }
    return lineas;
}

venTIP::venTIP(std::uint32_t color, Hventana dueno, int derecha)
    : Ccontrol('S', 'P'), m_dueno(dueno), m_color(color), m_derecha(derecha)
{
    vigila_rueda();
    m_fuente = QFont(QStringLiteral("Liberation Sans"));
    m_fuente.setPixelSize(11);
    m_hwnd = crea_ventana_ex(0, "venTIP", "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, dueno, 0, this);
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, this);
}

venTIP::~venTIP()
{
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

// Null arguments keep the previous point and font, so a tip can be shown again with only a new
// text.
int venTIP::muestra(const char* texto, const int* punto, const QFont* fuente)
{
    if (punto) {
        m_x = punto[0];
        m_y = punto[1];
    }
    if (fuente)
        m_fuente = *fuente;
    m_texto = texto ? std::string(texto).substr(0, 1024) : std::string();
    m_lineas = lineas_tip(m_texto.c_str());
    const QFontMetrics fm(m_fuente);
    int ancho = 0;
    for (const std::string& l : m_lineas)
        ancho = std::max(ancho, fm.horizontalAdvance(qtexto(l)));
    // Width is the widest line plus 4, covering the 2-pixel inset pinta uses; height is one line
    // pitch per line plus 2.
    ancho += 4;
    m_alto_linea = fm.height() + fm.leading();
    const int alto = static_cast<int>(m_lineas.size()) * m_alto_linea + 2;
    // The width used for clamping is the virtual desktop when there are two or more monitors, else
    // the work area less 8, else the whole screen.
    int s = 0;
    if (numero_monitores() >= 2)
        s = rect_virtual().ancho;
    if (s < 1)
        s = rect_trabajo().ancho - 8 >= 1 ? rect_trabajo().ancho - 8 : rect_pantalla().ancho;
    // With m_derecha the tip starts at the point, otherwise it ends there; it is then kept within
    // 0..s. Example: x 50 and width 200 ending at the point give -150, which is moved to 0.
    int izq = m_derecha ? m_x : m_x - ancho;
    izq = std::max(izq, 0);
    if (izq + ancho > s)
        izq = std::max(s - ancho, 0);
    // Without a window the lines and sizes are still stored, but nothing is shown.
    if (!m_hwnd)
        return 0;
    mueve_ventana(m_hwnd, izq, m_y, ancho, alto, false);
    muestra_ventana_sis(m_hwnd, true, false);
    invalida_ventana(m_hwnd);
    return 0;
}

void venTIP::mide()
{
    // A tip reports no content size of its own and takes no focus.
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = -1;
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = -1;
    m_foco = 0;
}

std::intptr_t venTIP::procesa_ventana(Cmensaje& m)
{
    if (m.mensaje == WM_PAINT) {
        pinta();
        return 0;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

void venTIP::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    const Crect_sis c = rect_cliente(m_hwnd);
    // Fills the whole client area with the tip colour, then draws each line in a band one pitch
    // plus a pixel tall, clipped so a line cannot paint over its neighbours.
    p->fillRect(0, 0, c.ancho, c.alto, qcolor(m_color));
    p->setFont(m_fuente);
    p->setPen(Qt::black);
    for (std::size_t i = 0; i < m_lineas.size(); ++i) {
        const QRect banda(2, 1 + static_cast<int>(i) * m_alto_linea, c.ancho - 2, m_alto_linea + 1);
        p->save();
        p->setClipRect(banda);
        p->drawText(banda, Qt::AlignLeft | Qt::AlignTop, qtexto(m_lineas[i]));
        p->restore();
    }
}

Cestado_tip& estado_tip()
{
    static Cestado_tip e;
    return e;
}

void cierra_tip()
{
    Cestado_tip& e = estado_tip();
    // Clears the slot before deleting, so anything the deletion triggers finds no open tip.
    if (e.abierto) {
        venTIP* t = e.abierto;
        e.abierto = nullptr;
        delete t;
    }
    if (e.captura) {
        libera_raton();
        e.captura = false;
    }
}

void pon_reloj_tip(Freloj_tip reloj)
{
    g_reloj_tip = reloj;
}

std::uint32_t reloj_tip()
{
    // A clock set through pon_reloj_tip replaces the system milliseconds; setting null restores
    // them.
    return g_reloj_tip ? g_reloj_tip() : milisegundos();
}

int registra_venTIP()
{
    // Also installs the wheel filter at registration, before any tip exists.
    vigila_rueda();
    return registra_clase("venTIP", venTIP_wndproc, CS_DBLCLKS);
}
