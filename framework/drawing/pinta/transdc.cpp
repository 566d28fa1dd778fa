#include "framework/drawing/pinta/transdc.h"

#include <QPointF>

Ctransforma transforma_contexto(const Cdibdc& dc)
{
    Ctransforma t;
    if (!dc.hdc)
        return t;
    // The mapping is affine: the images of the origin and of the two unit points give it.
    const QPointF o = dc.hdc->LPtoDP(QPointF(0, 0));
    const QPointF x = dc.hdc->LPtoDP(QPointF(1, 0));
    const QPointF y = dc.hdc->LPtoDP(QPointF(0, 1));
    t.pon(x.x() - o.x(), x.y() - o.y(), y.x() - o.x(), y.y() - o.y(), o.x(), o.y());
    return t;
}
