// The interactive view of a vector drawing on a Qt scroll area: a back buffer with the paper,
// the grid, the layers and the selection; zoom and pan by scroll bars, keys, wheel and the
// right and middle buttons; the scale and pointer coordinates in two optional labels; and
// left drags that zoom a window or edit the selection, their feedback painted as an overlay
// over a copy of the back buffer (never on the screen itself).
#pragma once
#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <memory>

#include "framework/drawing/dibujo.h"
#include "framework/drawing/pinta/vista.h"

class QLabel;

/// The allowed rectangle of the view: the extent grown by the two margin factors and fitted
/// to the device's aspect; exposed for the tests.
Crecv amplia_porcentaje(const Crecv& r, int porcentaje);

class Cventana_dibujo : public QAbstractScrollArea
{
public:
    explicit Cventana_dibujo(Cdibujo* d, QWidget* padre = nullptr);
    ~Cventana_dibujo() override;

    Cdibujo* dibujo;
    Cvista vista;

    /// The labels for the pointer's coordinates and the scale (either may be null).
    void engancha(QLabel* coordenadas, QLabel* estado);
    void pon_extension(const Crecv& r);
    /// Shows a rectangle (fitted to the window, kept inside the allowed rectangle).
    void zoom(const Crecv& r);
    void ver_todo();
    void centra(Cpunto p);
    /// Asks the back buffer to be drawn again at this level (0: only repaint).
    void redibuja(int nivel);
    Crecv permitido() const;
    /// Device pixels to drawing units and back.
    Cpunto a_dibujo(QPoint p) const;
    QPoint a_pixeles(Cpunto p) const;
    /// "1 : <scale> (<level>#<level scale>)".
    std::string texto_estado();
    /// The current drag: mode (0 none), start and current point.
    int modo_arrastre() const { return m_modo; }
    /// The picture shown: the back buffer with the drag feedback over it.
    const QImage& imagen() const { return m_capa; }
    /// What lies under the pointer, as the last hover pick described it (empty: nothing).
    const std::string& bajo_puntero() const { return m_bajo; }
    /// The hover pick at a device point; a newer pointer move waiting in the event queue
    /// stops it (answers false, the pick is taken up again for the newest position).
    bool busca_bajo_puntero(QPoint p);
    /// The pointer shapes of the view, drawn here ("cruz", "arrastra").
    static QCursor cursor_propio(const char* nombre);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    Cdibdc m_fondo; // the back buffer
    QImage m_capa;  // back buffer plus overlay, what the viewport shows
    int m_pendiente = 2;
    QLabel* m_coordenadas = nullptr;
    QLabel* m_estado = nullptr;
    bool m_pulsado = false;
    QPoint m_pulsacion;
    bool m_paneando = false;
    QPoint m_pan;
    int m_modo = 0; // drag mode while dragging
    Cpunto m_ancla, m_inicio, m_fin;
    bool m_barras = false;          // scroll bars being set by zoom
    Qt::KeyboardModifiers m_teclas; // as the last input event left them
    std::string m_bajo;
    bool m_buscando = false; // a hover pick is running
    bool m_movido = false;   // the pointer moved meanwhile
    QPoint m_ultimo;         // the newest pointer position

    void fondo();
    void rejilla();
    void compone();
    void barras(const Crecv& a);
    void desde_barras();
    void termina_arrastre(bool cancelado);
    void muestra_coordenadas(QPoint p);
    void escala_en(Cpunto c, double f);
    int decimales() const;
};
