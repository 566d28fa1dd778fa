/*
 * Keeps one tip window for the whole process: the free functions all work on a single
 * function-local venP. venP::muestra hides any previous tip, strips delimiters from the text,
 * measures it with frame font 0, and places a child window of the anchor's top window just below
 * the given point. If the box would pass the bottom edge it goes above the point instead, and it
 * is then shifted back inside the client area. The window data points back to the venP, and the
 * window procedure paints only while that pointer and m_ventana still match this window.
 */
#include "framework/ui/venP.h"

#include <QPainter>
#include <QWidget>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/utf8.h"
#include "framework/graphics/gdi.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/sisven.h"

namespace
{

// Function-local static, built on first use; its destructor runs at program exit and hides any tip
// still shown.
venP& tip_global()
{
    static venP tip;
    return tip;
}

std::intptr_t venP_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    // A message reaches pinta only when the window data names a venP that still owns this window;
    // otherwise it gets the default procedure.
    auto* t = static_cast<venP*>(datos_ventana(h));
    if (m != WM_PAINT || !t || t->m_ventana != h)
        return procedimiento_defecto(h, m, w, l);
    t->pinta();
    return 0;
}

} // namespace

venP::~venP()
{
    // Destroys the window before the object whose address the window holds as data goes away.
    oculta();
}

int venP::muestra(Hventana ancla, const char* texto, int x, int y)
{
    // Hiding first means that an invalid anchor or a failed creation leaves no tip at all.
    oculta();
    if (!es_ventana(ancla))
        return 1;
    std::string t = texto ? texto : "";
    if (!t.empty())
        t = quita_delimitadores(t.data());
    // The top window: up from the anchor to a window that has an owner or no parent.
    const Hventana arriba = raiz_ventana(ancla);
    // ax, ay become the anchor's client origin expressed in the top window's client coordinates:
    // client to screen, then screen to client of the top window.
    int ax = 0, ay = 0;
    cliente_a_pantalla(ancla, ax, ay);
    pantalla_a_cliente(arriba, ax, ay);
    int w = 0, h = 0;
    mide_texto_lineas(letra_marco(0).fuente, t.c_str(), w, h);
    const Crect_sis cli = rect_cliente(arriba);
    // The box gets 8 px of horizontal and 4 px of vertical padding and starts 22 px below the
    // point. Example: anchor origin (100, 50), x 10, y 0, text 60×14 gives 110..178 by 72..90; if
    // the client is 80 high, it moves above: sup 50−14−3 = 33, inf 49.
    int izq = ax + x, der = izq + w + 8;
    int sup = ay + y + 22, inf = sup + h + 4;
    if (inf > cli.alto) {
        sup = ay - h - 3;
        inf = ay - 1;
    }
    if (izq < 0) {
        der -= izq;
        izq = 0;
    }
    // Overflow on the right moves both edges left, so the width is kept; der lands on ancho−1.
    if (der > cli.ancho) {
        izq -= der - cli.ancho + 1;
        der = cli.ancho - 1;
    }
    if (sup < 0) {
        inf -= sup;
        sup = 0;
    }
    if (inf > cli.alto) {
        sup -= inf - cli.alto + 1;
        inf = cli.alto - 1;
    }
    // The text is stored first and cleared again on failure, so texto_tip never reports text
    // without a window.
    m_texto = t;
    m_ventana = crea_ventana_ex(0, "venP", t.c_str(), WS_CHILD | WS_VISIBLE, izq, sup, der - izq,
                                inf - sup, arriba, 0, nullptr);
    if (!m_ventana) {
        m_texto.clear();
        return 1;
    }
    // This link is what venP_wndproc checks before painting.
    pon_datos_ventana(m_ventana, this);
    // raise puts the tip above sibling child windows of the top window.
    if (QWidget* qw = widget_ventana(m_ventana))
        qw->raise();
    return 0;
}

void venP::oculta()
{
    // Members are cleared and the window data unset before destroying, so any message the
    // destruction sends falls through to the default procedure.
    const Hventana h = m_ventana;
    m_ventana = nullptr;
    m_texto.clear();
    if (h && es_ventana(h)) {
        pon_datos_ventana(h, nullptr);
        destruye_ventana(h);
    }
}

void venP::pinta()
{
    QPainter* p = pintor_ventana(m_ventana);
    if (!p)
        return;
    const Crect_sis c = rect_cliente(m_ventana);
    // Info background, then light top and left edges with black right and bottom edges for a
    // raised border.
    p->fillRect(0, 0, c.ancho - 1, c.alto - 1, qcolor(GetSysColor(COLOR_INFOBK)));
    p->setPen(QColor(0xD0, 0xD0, 0xD0));
    p->drawLine(0, 0, c.ancho - 2, 0);
    p->drawLine(0, 0, 0, c.alto - 2);
    p->setPen(QColor(0, 0, 0));
    p->drawLine(c.ancho - 1, 0, c.ancho - 1, c.alto - 1);
    p->drawLine(0, c.alto - 1, c.ancho, c.alto - 1);
    p->setPen(qcolor(GetSysColor(COLOR_INFOTEXT)));
    p->setFont(letra_marco(0).fuente);
    p->drawText(QRect(0, 2, c.ancho - 1, c.alto - 1), Qt::AlignCenter,
                QString::fromStdString(a_utf8(m_texto)));
}

int muestra_tip(Hventana ancla, const char* texto, int x, int y)
{
    return tip_global().muestra(ancla, texto, x, y);
}

void oculta_tip()
{
    tip_global().oculta();
}

Hventana ventana_tip()
{
    const venP& t = tip_global();
    // es_ventana guards against a window already destroyed elsewhere.
    return es_ventana(t.m_ventana) ? t.m_ventana : nullptr;
}

const char* texto_tip()
{
    // Null whenever ventana_tip finds no live tip.
    return ventana_tip() ? tip_global().m_texto.c_str() : nullptr;
}

int registra_venP()
{
    return registra_clase("venP", venP_wndproc, 0);
}
