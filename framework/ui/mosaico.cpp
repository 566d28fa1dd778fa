/*
 * Lays out a scrolling grid of equal cells, each showing a JPEG thumbnail or an icon above a
 * clipped title, and handles its window's messages. Cmosaico keeps the cell geometry, the vertical
 * offset m_y and a selection list of 0-based cell indices. The selection list is either the
 * caller's list or its own m_propia. The owner object draws each cell's content, is told of every
 * selection change and receives double-clicks. Painting goes through an off-screen image that is
 * rebuilt only while m_repinta is nonzero. Scroll bar values are kept on a 0–10000 scale of the
 * grid height.
 */
#include "framework/ui/mosaico.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/utf8.h"
#include "framework/graphics/imacx.h"
#include "framework/sys/regini.h"
#include "framework/ui/arrastre.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/sisven.h"
#include "framework/ui/utiles.h"
#include "framework/ui/ven.h"

namespace
{

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
int redondea_m(double v)
{
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Cdiapositiva

int dibuja_diapositiva(QPainter& p, const Cdiapositiva& d, int x, int y, const char* filtro)
{
    // Returns 1 when there is no data or the image cannot be decoded, and 0 once it is drawn.
    if (d.contenido.empty())
        return 1;
    // The raw bytes are copied into a list of 1-byte elements so the image reader can decode them
    // from memory as JPEG.
    Clis jpg(1);
    if (jpg.escribe(d.contenido.data(), static_cast<int>(d.contenido.size()), -2) != 0)
        return 1;
    Cimacx im;
    if (im.lee_memoria(".jpg", jpg) != 0)
        return 1;
    // A filter that fails leaves the thumbnail as it is.
    if (filtro && *filtro)
        (void)im.filtro(filtro);
    p.drawImage(x, y, im.imagen());
    return 0;
}

// ---------------------------------------------------------------------------------------
// Cmosaico

void Cmosaico::asocia(Cdueno_mosaico* dueno, Hventana ventana, Hventana estado)
{
    m_dueno = dueno;
    m_ventana = ventana;
    m_estado = estado;
}

void Cmosaico::pon_lista(Clis* seleccion)
{
    // A null argument switches back to the object's own list.
    m_seleccion = seleccion ? seleccion : &m_propia;
    m_repinta = std::max(m_repinta, 1);
}

bool Cmosaico::seleccionada(std::int32_t celda) const
{
    // Linear search, so the cost grows with the size of the selection.
    for (int i = 0; i < m_seleccion->numero(); ++i)
        if (*m_seleccion->elemento<std::int32_t>(i) == celda)
            return true;
    return false;
}

void Cmosaico::escribe_estado()
{
    if (!m_estado)
        return;
    const char* t = texto_seleccion(*m_seleccion, m_numero);
    pon_texto_ventana_sis(m_estado, t ? t : "");
}

// A negative count becomes 0, and the selection is cleared to at most the one cell given. The
// owner is notified before the layout is rebuilt.
void Cmosaico::pon_numero(std::int32_t numero, std::int32_t seleccionada_)
{
    m_numero = std::max<std::int32_t>(numero, 0);
    m_seleccion->libera();
    if (seleccionada_ >= 0 && seleccionada_ < m_numero)
        (void)m_seleccion->agrega(&seleccionada_);
    escribe_estado();
    if (m_dueno)
        m_dueno->seleccion_cambiada();
    recalcula();
}

void Cmosaico::recalcula()
{
    // Without a window the client area is empty, and that leaves the off-screen image null.
    const Crect_sis c = m_ventana ? rect_cliente(m_ventana) : Crect_sis{};
    m_cliente = QRect(0, 0, c.ancho, c.alto);
    if (m_buffer.size() != m_cliente.size()) {
        m_buffer = m_cliente.isEmpty() ? QImage() : QImage(m_cliente.size(), QImage::Format_RGB32);
        m_repinta = std::max(m_repinta, 2);
    }
    // Example: a 96×72 image with a margin of 4 gives cells 114 wide. A client 500 wide then fits
    // 4 columns, but only 3 when there are 3 items, because the count caps the columns. There is
    // always at least one column.
    m_ancho_celda = m_ancho_imagen + 2 * m_margen + 10;
    m_alto_celda = m_alto_imagen + 3 * m_margen + 15 + letra_marco(0).alto;
    m_columnas = std::clamp<std::int32_t>(m_cliente.width() / m_ancho_celda, 1,
                                          std::max<std::int32_t>(m_numero, 1));
    // Example: 10 items in 4 columns give (10-1)/4+1 = 3 rows.
    m_filas = m_numero > 0 ? (m_numero - 1) / m_columnas + 1 : 0;
    m_filas_visibles = m_cliente.height() / m_alto_celda;
    m_ancho_rejilla = m_columnas * m_ancho_celda;
    m_alto_rejilla = m_filas * m_alto_celda;
    // A grid shorter than the client is centred vertically. Otherwise it starts at the top, and
    // m_y goes negative as it scrolls.
    m_y = std::max(0, (m_cliente.height() - m_alto_rejilla) / 2);
    m_x = (m_cliente.width() - m_ancho_rejilla) / 2;
    if (m_ventana && m_alto_rejilla > 0) {
        Cdesplaza d;
        d.minimo = 0;
        // Example: a grid 600 high in a client 300 high gives a page of 5000 and a maximum of
        // 9998. Each reset puts the thumb back at 0.
        d.maximo = static_cast<int>(static_cast<std::int64_t>(m_alto_rejilla - 1) * 10000 /
                                    m_alto_rejilla);
        d.pagina = static_cast<int>(static_cast<std::int64_t>(m_cliente.height()) * 10000 /
                                    m_alto_rejilla);
        d.posicion = 0;
        pon_desplazamiento(m_ventana, SB_VERT, d, true);
    }
    m_repinta = 3;
    if (m_ventana)
        invalida_ventana(m_ventana);
}

void Cmosaico::desplaza(std::int32_t y)
{
    // m_y stays in [client height − grid height, 0]. Example: a client 300 high with a grid 600
    // high allows -300 to 0.
    if (m_alto_rejilla <= m_cliente.height()) {
        m_y = std::max(0, (m_cliente.height() - m_alto_rejilla) / 2);
    } else {
        y = std::min<std::int32_t>(y, 0);
        y = std::max<std::int32_t>(y, m_cliente.height() - m_alto_rejilla);
        m_y = y;
    }
    if (m_ventana && m_alto_rejilla > 0) {
        Cdesplaza d = lee_desplazamiento(m_ventana, SB_VERT);
        // The offset maps back to the 10000 scale: m_y -150 with a grid 600 high gives 2500.
        d.posicion = redondea_m(-static_cast<double>(m_y) * 10000 / m_alto_rejilla);
        pon_desplazamiento(m_ventana, SB_VERT, d, true);
    }
    m_repinta = std::max(m_repinta, 2);
    if (m_ventana)
        invalida_ventana(m_ventana);
}

QRect Cmosaico::rect_celda(std::int32_t celda) const
{
    // Cell rectangles are inset by the margin on every side, so neighbouring cells are separated
    // by twice the margin. Row 0 starts at m_y + margin.
    const int r = celda / m_columnas, c = celda % m_columnas;
    const int izq = m_margen + c * m_ancho_celda + m_x;
    const int sup = r * m_alto_celda + m_y + m_margen;
    const int der = (c + 1) * m_ancho_celda + m_x - m_margen;
    const int inf = (r + 1) * m_alto_celda + m_y - m_margen;
    return QRect(izq, sup, der - izq, inf - sup);
}

std::int32_t Cmosaico::celda_en(int x, int y) const
{
    // Returns the 1-based cell under the point, or 0 over empty space. The scan is linear over
    // every cell.
    for (std::int32_t i = 0; i < m_numero; ++i)
        if (rect_celda(i).contains(x, y))
            return i + 1;
    return 0;
}

void Cmosaico::dibuja_celdas(QPainter& p)
{
    p.fillRect(m_cliente, QApplication::palette().window());
    p.setFont(letra_marco(0).fuente);
    for (std::int32_t i = 0; i < m_numero; ++i) {
        const QRect r = rect_celda(i);
        if (!r.intersects(m_cliente))
            continue;
        p.fillRect(r.adjusted(0, 0, -1, -1), QApplication::palette().button());
        p.setPen(QApplication::palette().dark().color());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (m_dueno)
            m_dueno->dibuja_celda(p, r, i);
    }
}

void Cmosaico::pinta(QPainter& p)
{
    // A resize that has not yet reached recalcula is caught here before the buffer is used.
    if (m_buffer.size() != m_cliente.size() || m_buffer.isNull()) {
        recalcula();
        m_repinta = std::max(m_repinta, 2);
    }
    // The client area is empty, so there is nothing to paint.
    if (m_buffer.isNull())
        return;
    // Any nonzero level rebuilds the whole buffer; the level is then reset.
    if (m_repinta) {
        QPainter b(&m_buffer);
        dibuja_celdas(b);
        m_repinta = 0;
    }
    p.drawImage(0, 0, m_buffer);
}

void Cmosaico::dibuja_celda(QPainter& p, const QRect& r, std::int32_t numero, const Cdiapositiva* d,
                            const char* titulo, bool marca1, bool marca2)
{
    p.save();
    p.setPen(QApplication::palette().windowText().color());
    if (d && !d->contenido.empty()) {
        // The second mark also applies the thumbnail filter named under "estado"/"diafil" in the
        // settings.
        const char* filtro = marca2 ? inilee("estado", "diafil", "") : nullptr;
        (void)dibuja_diapositiva(p, *d, r.left() + (m_ancho_imagen - d->ancho) / 2 + 5,
                                 r.top() + (m_alto_imagen - d->alto) / 2 + 5, filtro);
    } else if (m_iconos && titulo) {
        // Without a thumbnail, the title itself is used as the icon reference for a centred 32×32
        // icon.
        dibuja_icono_ref(p, titulo,
                         QRect(r.left() + 5 + (m_ancho_imagen - 32) / 2,
                               r.top() + 5 + (m_alto_imagen - 32) / 2, 32, 32),
                         0);
    }
    // The title box starts 10 pixels below the image area and ends 5 pixels above the cell's
    // bottom edge.
    const QRect texto(r.left() + 5, r.top() + m_alto_imagen + 10, r.width() - 10,
                      r.bottom() - 5 - (r.top() + m_alto_imagen + 10));
    // The two marks are 11×11 icons just above the title box, one at the left and one at the
    // right.
    if (marca1)
        dibuja_icono_ref(p, "¡¡01041010BAR10", QRect(r.left() + 3, texto.top() - 12, 11, 11), 0);
    if (marca2)
        dibuja_icono_ref(p, "¡¡00031010BAR10", QRect(texto.right() - 9, texto.top() - 12, 11, 11),
                         0);
    p.drawRect(texto.adjusted(-1, -1, 0, 0));
    const char* corto = abrevia_texto(p.font(), titulo ? titulo : "", texto.width());
    p.drawText(texto, Qt::AlignCenter, QString::fromStdString(a_utf8(corto ? corto : "")));
    if (seleccionada(numero)) {
        p.setPen(QApplication::palette().highlight().color());
        p.setBrush(Qt::NoBrush);
        // Five nested one-pixel frames form a 5-pixel highlight border inside the cell.
        for (int k = 0; k < 5; ++k)
            p.drawRect(r.adjusted(k, k, -k - 1, -k - 1));
    }
    p.restore();
}

void Cmosaico::tecla(int vk)
{
    // A page is the whole number of cell rows that fit in the client, and at least one row.
    // Example: cells 120 high in a client 300 high give 240.
    const int paso = std::max<int>(
        m_alto_celda * std::max<int>(m_cliente.height() / std::max(m_alto_celda, 1), 1), 1);
    switch (vk) {
    case VK_PRIOR:
        desplaza(m_y + paso);
        return;
    case VK_NEXT:
        desplaza(m_y - paso);
        return;
    case VK_HOME:
        desplaza(0);
        return;
    case VK_END:
        desplaza(m_cliente.height());
        return;
    default:
        break;
    }
    if (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_UP && vk != VK_DOWN)
        return;
    if (m_numero <= 0 || !m_seleccionable)
        return;
    std::int32_t c = 0;
    // Arrow keys move from the last cell in the selection, or go to cell 0 when nothing is
    // selected.
    if (m_seleccion->numero()) {
        c = *m_seleccion->elemento<std::int32_t>(m_seleccion->numero() - 1);
        c += vk == VK_RIGHT ? 1 : vk == VK_LEFT ? -1 : vk == VK_DOWN ? m_columnas : -m_columnas;
        // Moving off an edge wraps within the column. Example: with 10 cells in 4 columns, Left
        // from cell 0 gives 3, and Down from cell 8 gives 12, which comes back to 8.
        while (c < 0)
            c += m_columnas;
        while (c >= m_numero)
            c -= m_columnas;
        c = std::max<std::int32_t>(c, 0);
    }
    const QRect r = rect_celda(c);
    // The grid scrolls just enough to show the new cell, with a margin's gap.
    if (r.top() < 0)
        desplaza(m_y - r.top() + m_margen);
    else if (r.bottom() > m_cliente.height())
        desplaza(m_y - (r.bottom() - m_cliente.height()) - m_margen);
    selecciona_elemento(*m_seleccion, c, false);
    escribe_estado();
    if (m_dueno)
        m_dueno->seleccion_cambiada();
    m_repinta = std::max(m_repinta, 1);
    if (m_ventana)
        invalida_ventana(m_ventana);
}

int Cmosaico::mensaje(Cmensaje& m)
{
    // Return values: 0 when handled, 1 to let default processing continue.
    const int x = x_de(m.lparam), y = y_de(m.lparam);
    switch (m.mensaje) {
    case WM_SIZE:
        // Returns 1 even after recalculating, so the size change still goes on to default
        // handling.
        if (m.wparam != SIZE_MINIMIZED)
            recalcula();
        return 1;
    case WM_PAINT:
        if (QPainter* p = pintor_ventana(m_ventana))
            pinta(*p);
        return 0;
    case WM_VSCROLL: {
        const int codigo = palabra_baja(m.wparam);
        const int filas = std::max<int>(m_cliente.height() / std::max(m_alto_celda, 1), 1);
        const Cdesplaza d = lee_desplazamiento(m_ventana, SB_VERT);
        switch (codigo) {
        case SB_LINEUP:
            desplaza(m_y + m_alto_celda);
            break;
        case SB_LINEDOWN:
            desplaza(m_y - m_alto_celda);
            break;
        case SB_PAGEUP:
            desplaza(m_y + m_alto_celda * filas);
            break;
        case SB_PAGEDOWN:
            desplaza(m_y - m_alto_celda * filas);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // The thumb position is converted from the 10000 scale to pixels. The drag value is
            // used while it is nonzero. Example: 2500 on a grid 600 high gives m_y -150.
            desplaza(-redondea_m(static_cast<double>(d.arrastre ? d.arrastre : d.posicion) *
                                 m_alto_rejilla / 10000));
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // Each wheel message scrolls an eighth of the client height. Only the sign of the delta
        // counts.
        const int delta = static_cast<std::int16_t>(palabra_alta(m.wparam));
        desplaza(m_y + (delta > 0 ? 1 : -1) * m_cliente.height() / 8);
        return 0;
    }
    case WM_KEYDOWN:
        tecla(static_cast<int>(m.wparam));
        return 0;
    case WM_LBUTTONDOWN:
        if (m_seleccionable) {
            // m_pulsada holds the 1-based cell that was pressed, or 0. A press on an already
            // selected cell leaves the selection unchanged so that it can be dragged.
            m_pulsada = celda_en(x, y);
            m_px = x;
            m_py = y;
            if (m_pulsada && !seleccionada(m_pulsada - 1)) {
                selecciona_elemento(*m_seleccion, m_pulsada - 1, false);
                escribe_estado();
                if (m_dueno)
                    m_dueno->seleccion_cambiada();
                m_repinta = std::max(m_repinta, 1);
                invalida_ventana(m_ventana);
            }
        }
        pon_foco(m_ventana);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        pon_foco(m_ventana);
        return 1;
    case WM_MOUSEMOVE:
        if (m_arrastrando) {
            estado_arrastre_controles().mueve(m);
            return 0;
        }
        // A drag starts once the left button has moved at least 5 pixels from the press point,
        // counting horizontal and vertical distance together. It also needs the window's control
        // to accept the drag.
        if (m_pulsada && (m.wparam & MK_LBUTTON) && std::abs(x - m_px) + std::abs(y - m_py) >= 5) {
            Ccontrol* c = control_de(m_ventana);
            if (c && estado_arrastre_controles().inicia(m, c) == 0) {
                m_arrastrando = true;
                captura_raton(m_ventana);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_arrastrando) {
            m_arrastrando = false;
            libera_raton();
            pon_cursor(Ccursor::cruz);
            Carrastre& a = estado_arrastre_controles();
            // When the drop lands in this window, the target index is the 0-based cell under the
            // cursor, or m_numero past the end over empty space. Dropping on the pressed cell
            // cancels the drop.
            if (a.destino && a.destino->m_hwnd == m_ventana) {
                const std::int32_t c = celda_en(x, y);
                const std::int32_t destino = c ? c - 1 : m_numero;
                if (c != m_pulsada)
                    a.elemento_destino = destino;
                else
                    a.soltar = false;
            }
            a.suelta();
        }
        m_pulsada = 0;
        return 0;
    case WM_LBUTTONDBLCLK:
        if (!m_arrastrando && m_dueno) {
            const std::int32_t c = celda_en(x, y);
            // Passes the owner the 0-based cell that was double-clicked.
            if (c)
                m_dueno->activa_celda(c - 1);
        }
        return 0;
    default:
        break;
    }
    return 1;
}
