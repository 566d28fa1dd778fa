/*
 * Draws the framework's icon references onto a Qt painter, turns them into Qt icons, paints the
 * platform's standard message-box icons, picks black or white text for a background colour, and
 * fills rectangles with a style's gradients. dibuja_icono_ref wraps the QPainter in a Chdc for the
 * length of one drawing call. icono_qt first measures the reference with mide_icono_ref and then
 * draws it through dibuja_icono_ref into a transparent pixmap.
 */
#include "framework/ui/intern/pintura.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <string>

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/graphics/icono.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/estilos.h"

bool dibuja_icono_ref(QPainter& p, const char* ref, const QRect& r, int modo)
{
    if (!ref || !*ref)
        return false;
    Cmetricas m;
    // The graphics layer gets the size of the painter's device, or the rectangle's right and
    // bottom edges when the painter has no device.
    m.ancho = p.device() ? p.device()->width() : r.right();
    m.alto = p.device() ? p.device()->height() : r.bottom();
    std::unique_ptr<Chdc> hdc = Chdc::de_pintor(&p, m);
    if (!hdc)
        return false;
    Cdibdc dc(hdc.get());
    int ancho = r.width(), alto = r.height();
    // A measured icon keeps its own size and is centred in the rectangle. An icon that cannot be
    // measured is drawn stretched to the whole rectangle. Example: a 16 x 16 icon in a 32 x 24
    // rectangle at (0,0) is drawn at x 8, y 4.
    if (mide_icono(ref, &ancho, &alto, nullptr) != 0 || ancho <= 0 || alto <= 0) {
        ancho = r.width();
        alto = r.height();
    }
    const int x = r.x() + (r.width() - ancho) / 2;
    const int y = r.y() + (r.height() - alto) / 2;
    // Graphics layer kinds: 0 normal, 1 disabled, 2 grey.
    const int tipo = modo == 2 ? 1 : (modo == 1 ? 2 : 0);
    const bool hecho = dc.icono(ref, x, y, ancho, alto, 0, 0, nullptr, tipo) == 0;
    // The device context is freed whether or not the drawing succeeded, and before the Chdc it
    // wraps is destroyed at the end of scope.
    dc.libera();
    return hecho;
}

QIcon icono_qt(const char* ref)
{
    int ancho = 0, alto = 0;
    if (!mide_icono_ref(ref, ancho, alto) || ancho <= 0 || alto <= 0)
        return QIcon();
    QPixmap px(ancho, alto);
    // The transparent fill keeps the pixels the icon does not paint transparent in the resulting
    // menu icon.
    px.fill(Qt::transparent);
    QPainter p(&px);
    const bool hecho = dibuja_icono_ref(p, ref, QRect(0, 0, ancho, alto), 0);
    // The painter is ended before the pixmap is copied into the QIcon, so the QIcon gets the
    // finished drawing.
    p.end();
    return hecho ? QIcon(px) : QIcon();
}

bool mide_icono_ref(const char* ref, int& ancho, int& alto)
{
    int a = 0, b = 0;
    // The caller's sizes are written only when both measured sizes are positive.
    if (!ref || !*ref || mide_icono(ref, &a, &b, nullptr) != 0 || a <= 0 || b <= 0)
        return false;
    ancho = a;
    alto = b;
    return true;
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
    // Any other value, ICONO_NINGUNO included, draws nothing.
    default:
        return;
    }
    const QIcon i = QApplication::style()->standardIcon(s);
    // The icon is always 32 x 32 at the top-left corner, whatever the size of the rectangle.
    i.paint(&p, QRect(r.x(), r.y(), 32, 32));
}

std::uint32_t contraste(std::uint32_t color)
{
    // The colour keeps red in the low byte. Example: 0x000080 gives r = 128*30/100 = 38, g = b =
    // 0, and 38 < 128, so the result is white (0xFFFFFF).
    const int r = static_cast<int>(color & 255) * 30 / 100;
    const int g = static_cast<int>((color >> 8) & 255) * 59 / 100;
    const int b = static_cast<int>((color >> 16) & 255) * 11 / 100;
    return r + g + b < 128 ? 0xFFFFFFu : 0u;
}

void degradado_estilo(QPainter& p, const QRect& r, const char* prefijo)
{
    const std::string base = prefijo;
    const QColor a1 = qcolor(valor_estilo_nombre((base + "fondo1gra1").c_str()));
    const QColor a2 = qcolor(valor_estilo_nombre((base + "fondo1gra2").c_str()));
    const QColor b1 = qcolor(valor_estilo_nombre((base + "fondo2gra1").c_str()));
    const QColor b2 = qcolor(valor_estilo_nombre((base + "fondo2gra2").c_str()));
    // When all four colours are equal, a single plain fill replaces the two gradients.
    if (a1 == a2 && a1 == b1 && a1 == b2) {
        p.fillRect(r, a1);
        return;
    }
    // With an odd height the lower half gets the extra pixel; a height of 21 gives 10 rows on top
    // and 11 below.
    const int mitad = r.height() / 2;
    const QRect arriba(r.x(), r.y(), r.width(), mitad);
    const QRect abajo(r.x(), r.y() + mitad, r.width(), r.height() - mitad);
    QLinearGradient g1(arriba.topLeft(), arriba.bottomLeft());
    g1.setColorAt(0, a1);
    g1.setColorAt(1, a2);
    p.fillRect(arriba, g1);
    QLinearGradient g2(abajo.topLeft(), abajo.bottomLeft());
    g2.setColorAt(0, b1);
    g2.setColorAt(1, b2);
    p.fillRect(abajo, g2);
}
