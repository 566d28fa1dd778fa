/*
 * Gives each framework window handle one drawing adapter that answers the drawing layer's
 * questions (paint surface, client size, screen mapping, repaint, resolution) by asking the window
 * layer. Adapters are made on the first request for a live handle, kept in a map keyed by handle,
 * and dropped when the window's destruction observer fires.
 */
#include "framework/ui/dibven.h"

#include <QWidget>
#include <memory>
#include <unordered_map>

#include "framework/ui/sisven.h"

namespace
{

class Cadaptador : public Cventana_dib
{
public:
    explicit Cadaptador(Hventana h) : m_h(h) {}

    QPaintDevice* superficie() override
    {
        QWidget* w = widget_ventana(m_h);
        if (!w)
            return nullptr;
        // A multi-line field paints on its viewport.
        if (QWidget* v = w->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")))
            return v;
        return w;
    }
    Crec cliente() const override
    {
        const Crect_sis r = rect_cliente(m_h);
        return Crec{0, 0, r.ancho, r.alto};
    }
    Cpun a_pantalla(Cpun p) const override
    {
        int x = p.x, y = p.y;
        cliente_a_pantalla(m_h, x, y);
        return Cpun{x, y};
    }
    void invalida() override { invalida_ventana(m_h); }
    double ppp() const override
    {
        const QWidget* w = widget_ventana(m_h);
        // 96 is used when the handle has no widget.
        return w ? w->logicalDpiX() : 96;
    }

private:
    Hventana m_h;
};

std::unordered_map<Hventana, std::unique_ptr<Cadaptador>>& adaptadores()
{
    static std::unordered_map<Hventana, std::unique_ptr<Cadaptador>> m;
    return m;
}

void al_destruir(Hventana h)
{
    adaptadores().erase(h);
}

} // namespace

HWND ventana_dib(Hventana h)
{
    if (!es_ventana(h))
        return nullptr;
    // The destruction observer is added once, on the first request for a live window, so each
    // adapter made afterwards is erased when its window is destroyed.
    static bool observando = false;
    if (!observando) {
        observando = true;
        agrega_observador_destruccion(al_destruir);
    }
    auto& m = adaptadores();
    auto it = m.find(h);
    if (it == m.end())
        it = m.emplace(h, std::make_unique<Cadaptador>(h)).first;
    return it->second.get();
}
