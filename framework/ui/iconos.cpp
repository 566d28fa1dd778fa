/*
 * Loads a strip picture on first use and cuts it into square cells, numbered from 1 in row order.
 * Ciconos keeps the bitmap handle, the cell size and the column and row counts taken from the
 * picture. Drawing, references and selection each call carga first, so the first use loads and
 * later calls reuse m_mapa, while pon resets everything so the next use loads again. The selection
 * dialog paints every cell on a Csuperficie_iconos inside a scroll area, turns clicks into numbers
 * through icono_en and reports the choice through its button box. selecciona_icono passes a
 * non-negative choice to the owner window as notification 1111.
 */
#include "framework/ui/iconos.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/gdi.h"
#include "framework/graphics/icono.h"
#include "framework/sys/caminos.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// The graphics folder is tried first, and only when the file really exists. Otherwise the built-in
// artwork is used under the name without extension, so "flechas.bmp" becomes "flechas".
QImage imagen_tira(const std::string& nombre)
{
    QImage img;
    if (const char* c = camino_graficos(nombre.c_str(), nullptr); c && *c)
        if (QFile::exists(QString::fromStdString(a_utf8(c))))
            img.load(QString::fromStdString(a_utf8(c)));
    if (img.isNull()) {
        // The program's own artwork under the name without extension.
        std::string base = nombre;
        if (auto p = base.rfind('.'); p != std::string::npos)
            base.erase(p);
        img = imagen_recurso(base.c_str());
    }
    // A null image is returned unconverted, because carga takes a null image to mean there is no
    // picture.
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}

// Draws a cell of the strip with magenta transparent.
void dibuja_celda(QPainter& p, const QImage& tira, int sx, int sy, int lado, int x, int y)
{
    // The cell is copied to ARGB32 so that writing 0 makes a pixel fully transparent. The mask
    // drops alpha, so an opaque 0xFFFF00FF still counts as magenta.
    QImage celda = tira.copy(sx, sy, lado, lado).convertToFormat(QImage::Format_ARGB32);
    for (int j = 0; j < celda.height(); ++j) {
        auto* fila = reinterpret_cast<QRgb*>(celda.scanLine(j));
        for (int i = 0; i < celda.width(); ++i)
            if ((fila[i] & 0xFFFFFF) == 0xFF00FF)
                fila[i] = 0;
    }
    p.drawImage(x, y, celda);
}

// The surface of the selection dialog.
class Csuperficie_iconos : public QWidget
{
public:
    Csuperficie_iconos(Ciconos& i, int n, QDialog* d) : m_iconos(i), m_elegido(n), m_dialogo(d)
    {
        // Each cell is the icon size plus 10 pixels, leaving room for the frame and the 4-pixel
        // inset of the icon. For example, size 16 with 5 columns and 3 rows gives a 130 by 78
        // surface.
        const int celda = i.m_tamano + 10;
        setFixedSize(i.m_columnas * celda, i.m_filas * celda);
    }
    int elegido() const { return m_elegido; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int celda = m_iconos.m_tamano + 10;
        for (int f = 0; f < m_iconos.m_filas; ++f)
            for (int c = 0; c < m_iconos.m_columnas; ++c) {
                // This uses the same row-major, 1-based numbering as dibuja, so the highlighted
                // cell matches the number that elegido reports.
                const int n = f * m_iconos.m_columnas + c + 1;
                const QRect r(c * celda, f * celda, celda, celda);
                p.fillRect(r.adjusted(1, 1, -1, -1),
                           n == m_elegido ? qcolor(GetSysColor(COLOR_HIGHLIGHT)) : Qt::white);
                p.setPen(Qt::black);
                p.drawRect(r.adjusted(0, 0, -1, -1));
                m_iconos.dibuja(p, n, r.left() + 4, r.top() + 4);
            }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // A click on a cell border or outside the grid gives 0, which clears the current choice.
        m_elegido = m_iconos.icono_en(e->position().toPoint().x(), e->position().toPoint().y());
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The cell is picked first and then the dialog is accepted. resultado is still 0 at that
        // point, so selecciona takes elegido() after exec returns.
        mousePressEvent(e);
        m_dialogo->accept();
    }

private:
    Ciconos& m_iconos;
    int m_elegido;
    QDialog* m_dialogo;
};

} // namespace

Ciconos::~Ciconos()
{
    libera();
}

// The bitmap is freed and every field is reset, including m_cargado, so the next carga loads
// again.
void Ciconos::libera()
{
    if (m_mapa)
        borra_mapa(m_mapa);
    m_nombre.clear();
    m_cargado = false;
    m_mapa = 0;
    m_tamano = m_columnas = m_filas = 0;
}

void Ciconos::pon(const char* nombre, int tamano)
{
    libera();
    m_nombre = nombre ? nombre : "";
    m_tamano = tamano;
}

int Ciconos::carga()
{
    if (m_cargado)
        return m_mapa ? 0 : 1;
    // m_cargado is set before the attempt, so a failed load is not retried until pon or libera.
    // Later calls then return 1 because m_mapa is still 0.
    m_cargado = true;
    if (m_tamano <= 0 || m_nombre.empty())
        return 1;
    QImage img = imagen_tira(m_nombre);
    if (img.isNull())
        return 1;
    // Integer division drops partial cells. A 100 by 40 picture with size 16 gives 6 columns and 2
    // rows.
    m_columnas = img.width() / m_tamano;
    m_filas = img.height() / m_tamano;
    m_mapa = crea_mapa(img);
    return 0;
}

int Ciconos::dibuja(QPainter& p, int n, int x, int y)
{
    carga();
    // The result is 0 whether or not anything is drawn, so callers cannot use it to detect a
    // missing icon.
    if (!m_mapa || n <= 0 || n > m_columnas * m_filas)
        return 0;
    const QImage* img = imagen_mapa(m_mapa);
    if (!img)
        return 0;
    // With 6 columns, n = 8 gives c = 1 and f = 1, so the cell is read from source pixel 16,16
    // when the size is 16.
    const int c = (n - 1) % m_columnas, f = (n - 1) / m_columnas;
    dibuja_celda(p, *img, c * m_tamano, f * m_tamano, m_tamano, x, y);
    return 0;
}

int Ciconos::dibuja_centrado(QPainter& p, int n, const QRect& r)
{
    carga();
    const int x = r.left() + r.width() / 2 - m_tamano / 2;
    const int y = r.top() + r.height() / 2 - m_tamano / 2;
    return dibuja(p, n, x, y);
}

const char* Ciconos::referencia(int n)
{
    carga();
    if (!m_mapa || n <= 0 || n > m_columnas * m_filas)
        return nullptr;
    const int c = (n - 1) % m_columnas, f = (n - 1) / m_columnas;
    // The fields are column, row, then the cell size twice, all two-digit, then the handle as
    // unsigned. For n = 8, size 16 and 6 columns the text starts ">>01011616".
    return formatea(">>%02d%02d%02d%02d%u", c, f, m_tamano, m_tamano, m_mapa);
}

int Ciconos::icono_en(int x, int y) const
{
    const int celda = m_tamano + 10;
    if (celda <= 0 || x < 0 || y < 0)
        return 0;
    // The two edge pixels on each side of a cell count as border. With celda 26, x = 27 gives rx 1
    // and so 0, while x = 30 gives rx 4 and column 1.
    const int rx = x % celda, ry = y % celda;
    if (rx <= 1 || rx >= celda - 1 || ry <= 1 || ry >= celda - 1)
        return 0;
    const int c = x / celda, f = y / celda;
    if (c >= m_columnas || f >= m_filas)
        return 0;
    return f * m_columnas + c + 1;
}

void Ciconos::medida_dialogo(int& ancho, int& alto) const
{
    const int celda = m_tamano + 10;
    // Room for a scrollbar and 2 pixels are added, then the result is clamped to 100..500 wide and
    // 100..300 tall, so large strips scroll.
    ancho = ancho_barra_vertical() + m_columnas * celda + 2;
    alto = alto_barra_horizontal() + m_filas * celda + 2;
    ancho = std::clamp(ancho, 100, 500);
    alto = std::clamp(alto, 100, 300);
}

int Ciconos::selecciona(int n)
{
    carga();
    Cpregunta p;
    p.ventana = "icosel";
    p.titulo = LEN("Selección de Iconos");
    std::int32_t v = 0;
    // When persona().responde supplies an answer for the "icosel" question, that number is
    // returned and no dialog opens.
    if (persona().responde(p, v))
        return v;
    QDialog d;
    d.setWindowTitle(QString::fromStdString(a_utf8(p.titulo)));
    auto* capa = new QVBoxLayout(&d);
    auto* area = new QScrollArea(&d);
    auto* sup = new Csuperficie_iconos(*this, n, &d);
    area->setWidget(sup);
    int ancho = 0, alto = 0;
    medida_dialogo(ancho, alto);
    area->setFixedSize(ancho, alto);
    capa->addWidget(area);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                             QDialogButtonBox::Close | QDialogButtonBox::Help,
                                         &d);
    capa->addWidget(botones);
    int resultado = 0;
    // Ok takes the chosen cell, Cancel gives 0 and Close gives -1. Help opens the help page and
    // keeps the dialog open.
    QObject::connect(botones, &QDialogButtonBox::clicked, &d, [&](QAbstractButton* b) {
        switch (botones->standardButton(b)) {
        case QDialogButtonBox::Ok:
            resultado = sup->elegido();
            d.accept();
            break;
        case QDialogButtonBox::Cancel:
            resultado = 0;
            d.reject();
            break;
        case QDialogButtonBox::Close:
            resultado = -1;
            d.reject();
            break;
        default:
            muestra_ayuda("cubrel/diaselico.htm");
            break;
        }
    });
    if (d.exec() == QDialog::Accepted && resultado == 0)
        resultado = sup->elegido();
    return resultado;
}

int selecciona_icono(Ciconos& iconos, Hventana dueno, int n)
{
    // A closed dialog (-1) returns without notifying, while a cancel (0) is still notified. The
    // pointer refers to a local, so it is only valid during notifica.
    int elegido = iconos.selecciona(n);
    if (elegido < 0)
        return 0;
    if (auto* v = dynamic_cast<Cventana*>(control_de(dueno)))
        v->notifica(1111, reinterpret_cast<std::intptr_t>(&elegido));
    return 0;
}
