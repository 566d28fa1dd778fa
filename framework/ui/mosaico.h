// The thumbnail grid `Cmosaico`: equal cells in rows and columns inside a window, drawn by
// their owner into a back buffer, scrolled vertically, selected with the mouse and the arrow
// keys and dragged; and the drawing of a slide's thumbnail.
#pragma once
#include <QImage>
#include <QRect>
#include <cstdint>

#include "framework/core/lis.h"
#include "framework/sys/diapositiva.h"
#include "framework/ui/mensajes.h"

class QPainter;

/// What the grid asks of its owner.
class Cdueno_mosaico
{
public:
    virtual ~Cdueno_mosaico() = default;
    virtual void dibuja_celda(QPainter& p, const QRect& celda, std::int32_t numero) = 0;
    virtual void seleccion_cambiada() = 0;
    virtual void activa_celda(std::int32_t numero) = 0;
};

/// Decodes the slide's thumbnail, applies the filter text when given (the raster filters)
/// and draws it unscaled at x, y. 0, 1 without a thumbnail.
int dibuja_diapositiva(QPainter& p, const Cdiapositiva& d, int x, int y,
                       const char* filtro = nullptr);

class Cmosaico
{
public:
    Cmosaico() = default;
    Cmosaico(const Cmosaico&) = delete;
    Cmosaico& operator=(const Cmosaico&) = delete;

    void asocia(Cdueno_mosaico* dueno, Hventana ventana, Hventana estado);
    /// Uses the owner's list of selected cells (its last element is the current cell).
    void pon_lista(Clis* seleccion);
    /// Sets the count and selects the cell (when inside), tells the owner, lays out again.
    void pon_numero(std::int32_t numero, std::int32_t seleccionada);
    void recalcula();
    void desplaza(std::int32_t y);
    /// Cell number + 1 under a client point, 0 when none.
    std::int32_t celda_en(int x, int y) const;
    QRect rect_celda(std::int32_t celda) const;
    void dibuja_celdas(QPainter& p);
    void pinta(QPainter& p);
    /// The window's messages: 0 when consumed, 1 otherwise.
    int mensaje(Cmensaje& m);
    /// The standard drawing of a cell: thumbnail (or icon), caption, badges, selection.
    void dibuja_celda(QPainter& p, const QRect& celda, std::int32_t numero,
                      const Cdiapositiva* diapositiva, const char* titulo, bool marca1,
                      bool marca2);
    bool seleccionada(std::int32_t celda) const;

    Cdueno_mosaico* m_dueno = nullptr;
    Hventana m_ventana = nullptr;
    Hventana m_estado = nullptr;
    QRect m_cliente;
    QImage m_buffer;
    std::int32_t m_repinta = 0;
    std::int32_t m_ancho_imagen = 100, m_alto_imagen = 80, m_margen = 4;
    std::int32_t m_numero = 0;
    std::int32_t m_ancho_celda = 0, m_alto_celda = 0;
    std::int32_t m_columnas = 1, m_filas = 0, m_filas_visibles = 0;
    std::int32_t m_ancho_rejilla = 0, m_alto_rejilla = 0;
    std::int32_t m_x = 0, m_y = 0;
    std::int32_t m_pulsada = 0;
    int m_px = 0, m_py = 0;
    std::int32_t m_seleccionable = 1;
    std::int32_t m_iconos = 0;
    bool m_arrastrando = false;
    Clis* m_seleccion = &m_propia;

private:
    void tecla(int vk);
    void escribe_estado();
    Clis m_propia{4};
};
