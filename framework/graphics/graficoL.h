// The plotting painter of graphics windows with integer data coordinates (interface "GL"):
// the owner's data range with its margins, the visible part of it and the zoom history, the
// conversions between data units and the window's pixels, fitting and scrolling, and the
// background, grid and primitives drawn into the window's memory context. The window side
// (client size, zoom option, scroll bars, the owner's drawing) is reached through
// `Cventana_grafico`.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/rec.h"

class CgraficoL;

/// Scroll-bar state the painter computes: pages and positions over 0..9999.
struct Cbarras_grafico {
    int32_t pagina_h = 10000, posicion_h = 0;
    int32_t pagina_v = 10000, posicion_v = 0;
    bool solo_posicion = false;
};

/// What the painter needs of the window that holds it.
class Cventana_grafico
{
public:
    virtual ~Cventana_grafico() = default;
    /// Client rectangle (0, 0, width, height).
    virtual Crec cliente() const = 0;
    /// The layout's zoom option (z): false keeps one data unit per pixel.
    virtual bool zoom() const { return true; }
    virtual void invalida() {}
    virtual void barras(const Cbarras_grafico&) {}
    /// The owner draws its plot through the painter (printing: while a page is printed). 0.
    virtual int dibuja_dueno(bool) { return 0; }
};

class CgraficoL
{
public:
    explicit CgraficoL(Cventana_grafico* ventana);
    CgraficoL(const CgraficoL&) = delete;
    CgraficoL& operator=(const CgraficoL&) = delete;

    const Crec& rango_total() const { return m_total; }
    const Crec& rango() const { return m_rango; }
    const Crec& visible() const { return m_visible; }
    const Crec& zona_datos() const { return m_zona_datos; }
    const Crec& zona_cliente() const { return m_cliente; }
    /// The printer context while printing, else the memory context.
    Cdibdc* contexto() { return m_impresora ? m_impresora : &m_dc; }
    /// Visible width per device pixel x 1000, rounded.
    int escala() const;

    int32_t x_datos(int32_t x) const;
    int32_t y_datos(int32_t y) const;
    Crec rect_datos(const Crec& r) const;
    Cpun punto_datos(Cpun p) const;
    int32_t longitud_datos(int32_t d) const;
    int32_t x_pantalla(int32_t x) const;
    int32_t y_pantalla(int32_t y) const;
    Crec rect_pantalla(const Crec& r) const;
    Cpun punto_pantalla(Cpun p) const;
    int32_t longitud_pantalla(int32_t d) const;

    /// Outer and inner margins: data units, or a negative percent of the larger side.
    void margenes(int32_t exterior, int32_t interior);
    void rejilla(int32_t x, int32_t y);
    /// Fits the visible rectangle: -1 the whole range, 0 natural size (one unit per pixel
    /// when it fits), 1 and 2 the whole range to the window's width or height.
    void ajusta(int modo);
    /// Sets the data range (a zero width or height leaves the painter without one).
    void pon_rango(const Crec& r, bool fijo, int modo);
    /// Zoom back.
    void anterior();
    void pon_visible(const Crec& r, int modo_aspecto, bool sin_historia);
    /// Recomputes the view; `arrastre` while a scroll bar is dragged.
    void recalcula(bool arrastre = false);
    /// The window changed size.
    void redimensiona();
    /// Background, the owner's plot and the grid into the context. 0.
    int pinta_fondo(bool imprimiendo);
    /// A rectangle (flag 0) or a line (flag 1) in data units. 1 without a device.
    int rectangulo(const Crec& r, int linea);
    /// A text in a data rectangle: horizontal 0/1/2, vertical 0 single line, 1 centred, 2 at
    /// the bottom. 1 for an empty text or without a device.
    int texto(const Crec& r, const char* t, int h, int v, uint32_t formato);
    /// Where printing draws: the printer context (null when done).
    void pon_impresora(Cdibdc* dc) { m_impresora = dc; }
    /// Paints background, plot and grid on a printer page into the rectangle `r` (device
    /// units of `dc`), the visible part mapped onto it; the window's state is kept. 0.
    int imprime_en(Cdibdc& dc, const Crec& r);

    bool hay_rango() const { return m_hay_rango; }
    size_t historia() const { return m_historia.size(); }
    /// Colours of the frame around the plot and of the plot area.
    COLORREF fondo_exterior = RGB(212, 208, 200);
    COLORREF fondo_interior = RGB(255, 255, 255);

private:
    Crec con_margen(const Crec& r, int32_t m) const;
    void natural();

    Cventana_grafico* m_ventana;
    int32_t m_exterior = -2, m_interior = 0;
    int32_t m_rejilla_x = 0, m_rejilla_y = 0;
    bool m_hay_rango = false, m_fijo = false, m_invertida = false;
    Crec m_rango, m_total, m_visible, m_zona_datos, m_cliente;
    Cdibdc m_dc;
    Cdibdc* m_impresora = nullptr;
    int m_pendiente = INT32_MIN; // a fit asked for while the window had no size
    std::vector<Crec> m_historia;
    int m_nivel = 0; // guards the recompute that a fit calls
};
