#include "framework/ui/intern/pintura.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

bool dibuja_icono_ref(QPainter&, const char* ref, const QRect&, int)
{
    // Icon strips are drawn by the graphics layer's icon references when it is linked.
    return ref == nullptr;
}

bool mide_icono_ref(const char*, int&, int&)
{
    return false;
}

void dibuja_icono_sistema(QPainter& p, int icono, const QRect& r)
{
    QStyle::StandardPixmap s;
    switch (icono) {
    case ICONO_INFORMACION:
        s = QStyle::SP_MessageBoxInformation;
        break;
    case ICONO_AVISO:
        s = QStyle::SP_MessageBoxWarning;
        break;
    case ICONO_PREGUNTA:
        s = QStyle::SP_MessageBoxQuestion;
        break;
    case ICONO_ERROR:
        s = QStyle::SP_MessageBoxCritical;
        break;
    default:
        return;
    }
    const QIcon i = QApplication::style()->standardIcon(s);
    i.paint(&p, QRect(r.x(), r.y(), 32, 32));
}

std::uint32_t contraste(std::uint32_t color)
{
    const int r = static_cast<int>(color & 255) * 30 / 100;
    const int g = static_cast<int>((color >> 8) & 255) * 59 / 100;
    const int b = static_cast<int>((color >> 16) & 255) * 11 / 100;
    return r + g + b < 128 ? 0xFFFFFFu & 0xFFFFFF : 0;
}
