#include "framework/ui/venP.h"

#include <QPainter>
#include <QWidget>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/utf8.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/sisven.h"

namespace
{

struct Ctip {
    Hventana ventana = nullptr;
    std::string texto;
    bool hay = false;
};

Ctip g_tip;

std::intptr_t venP_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    if (m != WM_PAINT || h != g_tip.ventana)
        return procedimiento_defecto(h, m, w, l);
    QPainter* p = pintor_ventana(h);
    if (!p)
        return 0;
    const Crect_sis c = rect_cliente(h);
    const QColor fondo = qcolor(color_de_texto("COLOR_INFOBK"));
    p->fillRect(0, 0, c.ancho - 1, c.alto - 1, fondo);
    p->setPen(QColor(0xD0, 0xD0, 0xD0));
    p->drawLine(0, 0, c.ancho - 2, 0);
    p->drawLine(0, 0, 0, c.alto - 2);
    p->setPen(QColor(0, 0, 0));
    p->drawLine(c.ancho - 1, 0, c.ancho - 1, c.alto - 1);
    p->drawLine(0, c.alto - 1, c.ancho, c.alto - 1);
    p->setFont(letra_marco(0).fuente);
    p->drawText(QRect(0, 2, c.ancho - 1, c.alto - 1), Qt::AlignCenter,
                QString::fromStdString(a_utf8(g_tip.texto)));
    return 0;
}

} // namespace

int muestra_tip(Hventana ancla, const char* texto, int x, int y)
{
    oculta_tip();
    if (!es_ventana(ancla))
        return 1;
    std::string t = texto ? texto : "";
    if (!t.empty())
        t = quita_delimitadores(t.data());
    // The top window: up from the anchor to a window that has an owner or no parent.
    Hventana arriba = raiz_ventana(ancla);
    int ax = 0, ay = 0;
    cliente_a_pantalla(ancla, ax, ay);
    pantalla_a_cliente(arriba, ax, ay);
    const Crect_sis ra = rect_ventana(ancla);
    int w = 0, h = 0;
    mide_texto_lineas(letra_marco(0).fuente, t.c_str(), w, h);
    const Crect_sis cli = rect_cliente(arriba);
    int izq = ax + x, der = izq + w + 8;
    int sup = ay + y + 22, inf = sup + h + 4;
    if (inf > cli.alto) {
        sup = ay - h - 3;
        inf = ay - 1;
    }
    (void)ra;
    if (izq < 0) {
        der -= izq;
        izq = 0;
    }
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
    g_tip.texto = t;
    g_tip.ventana = crea_ventana_ex(0, "venP", t.c_str(), WS_CHILD | WS_VISIBLE, izq, sup,
                                    der - izq, inf - sup, arriba, 0, nullptr);
    if (!g_tip.ventana)
        return 1;
    if (QWidget* qw = widget_ventana(g_tip.ventana))
        qw->raise();
    return 0;
}

void oculta_tip()
{
    const Hventana h = g_tip.ventana;
    g_tip.ventana = nullptr;
    g_tip.texto.clear();
    if (h)
        destruye_ventana(h);
}

Hventana ventana_tip()
{
    return es_ventana(g_tip.ventana) ? g_tip.ventana : nullptr;
}

const char* texto_tip()
{
    return ventana_tip() ? g_tip.texto.c_str() : nullptr;
}

int registra_venP()
{
    return registra_clase("venP", venP_wndproc, 0);
}
