// venG (layout letter G): a graphics window on which its owner plots data. The control draws
// the frame, the plot area and the grid through its painter (kind L: integer data units,
// interface "GL"; kind D: real data units, interface "GD"), asks the owner to draw the plot (WM_ORDEN with the control id, lParam 1 while printing), and turns keys, the wheel,
// dragging and the scroll bars into zooming and scrolling.
#pragma once
#include <cstdint>
#include <memory>

#include "framework/graphics/graficoD.h"
#include "framework/graphics/graficoL.h"
#include "framework/ui/ven.h"

class venG : public Ccontrol, public Cventana_grafico
{
public:
    venG();
    ~venG() override;

    /// 0, or nonzero when the window or the painter cannot be made.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void* interfaz(const char* clave) override;
    void mide() override;
    /// The window procedure's handling.
    std::intptr_t procesa_ventana(Cmensaje& m);
    /// Prints the plot: asking first (a dump or a drawn print) or, without asking, a dump
    /// (`volcado`) or a drawn print. 0, or the error of the printer (recorded).
    int imprime(bool pregunta, bool volcado);

    // The painter's view of the window.
    Crec cliente() const override;
    bool zoom() const override { return m_zoom != 0; }
    void invalida() override;
    void barras(const Cbarras_grafico& b) override;
    int dibuja_dueno(bool imprimiendo) override;

    std::int32_t m_modo_foco = 2;
    std::int32_t m_zoom = 1;
    std::int32_t m_oculta_barras = 1;
    std::int32_t m_barra_h = 1;
    std::int32_t m_barra_v = 1;
    std::int32_t m_id_coordenadas = 0;
    std::int32_t m_id_escala = 0;
    std::unique_ptr<CgraficoL> m_pintor;
    std::unique_ptr<CgraficoD> m_pintor_d;

private:
    template <class G> std::intptr_t procesa_pintor(G& g, Cmensaje& m);
    template <class G> void desplaza(G& g, int barra, int codigo, int posicion);
    void muestra_coordenadas(int x, int y);
    // The rubber band of the zoom drag, in client pixels.
    Crec banda() const;
    Cpun m_arrastre_desde{};
    Cpun m_arrastre_hasta{};
    bool m_arrastrando = false;
    bool m_paneando = false;
    Cpun m_pan{};
};

int registra_venG();
