// The plotting painter with real data coordinates (interface "GD"): as the integer painter
// of graficoL.h, with the mapping computed in floating point from the full range, the view
// clamped to the full range, and the coordinate decimals shown for the pointer.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/graficoL.h"
#include "framework/graphics/rec.h"

class CgraficoD
{
public:
    explicit CgraficoD(Cventana_grafico* ventana);
    CgraficoD(const CgraficoD&) = delete;
    CgraficoD& operator=(const CgraficoD&) = delete;

    const Crectd& rango_total() const { return m_total; }
    const Crectd& rango() const { return m_rango; }
    const Crectd& visible() const { return m_visible; }
    const Crec& zona_datos() const { return m_zona_datos; }
    const Crec& zona_cliente() const { return m_cliente; }
    Cdibdc* contexto() { return m_impresora ? m_impresora : &m_dc; }
    int escala() const;
    /// Decimals of the pointer's coordinates: 0, 2 or 3 by the full width.
    int decimales() const { return m_decimales; }

    double x_datos(int32_t x) const;
    double y_datos(int32_t y) const;
    Crectd rect_datos(const Crec& r) const;
    int32_t x_pantalla(double x) const;
    int32_t y_pantalla(double y) const;
    Crec rect_pantalla(const Crectd& r) const;
    int32_t longitud_pantalla(double d) const;

    void margenes(int32_t exterior, int32_t interior);
    void rejilla(double x, double y);
    void ajusta(int modo);
    void pon_rango(const Crectd& r, bool fijo, int modo);
    void anterior();
    void pon_visible(const Crectd& r, int modo_aspecto, bool sin_historia);
    void recalcula(bool arrastre = false);
    void redimensiona();
    int pinta_fondo(bool imprimiendo);
    int rectangulo(const Crectd& r, int linea);
    void pon_impresora(Cdibdc* dc) { m_impresora = dc; }
    /// Paints background, plot and grid on a printer page into the rectangle `r` (device
    /// units of `dc`), the visible part mapped onto it; the window's state is kept. 0.
    int imprime_en(Cdibdc& dc, const Crec& r);

    bool hay_rango() const { return m_hay_rango; }
    size_t historia() const { return m_historia.size(); }
    COLORREF fondo_exterior = RGB(212, 208, 200);
    COLORREF fondo_interior = RGB(255, 255, 255);

private:
    Crectd con_margen(const Crectd& r, int32_t m) const;

    Cventana_grafico* m_ventana;
    int32_t m_exterior = -2, m_interior = 0;
    double m_rejilla_x = 0, m_rejilla_y = 0;
    bool m_hay_rango = false, m_fijo = false, m_invertida = false;
    Crectd m_total, m_rango, m_visible;
    Crec m_zona_datos, m_cliente;
    Cdibdc m_dc;
    Cdibdc* m_impresora = nullptr;
    int m_pendiente = INT32_MIN;
    int m_decimales = 3;
    std::vector<Crectd> m_historia;
};
