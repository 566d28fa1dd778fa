// venB, the button of the layout language (letter B): push buttons (P), check boxes (C),
// radio buttons (R) and the page buttons of tabbed containers (N), with a caption, an icon
// reference and a tip. Every mouse and key message is offered to the parent first; a click
// is announced with message 1297 (wParam the id, lParam the check state).
#pragma once
#include <cstdint>

#include "framework/core/Cadena.h"
#include "framework/ui/ven.h"

struct Cletra_marco;

class venB : public Ccontrol
{
public:
    venB();
    ~venB() override;

    /// Options and texts ("caption:icon:tip"); 0, or 1 when the window cannot be made.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    Ccontrol* busca_tecla(int letra) override;
    void habilita(int si) override;
    void mide() override;
    /// The window procedure's handling.
    std::intptr_t procesa_ventana(Cmensaje& m);
    /// Sets the check state (radio and page buttons uncheck their checked neighbour).
    void marca(int valor);
    /// Runs a click as a left button-up inside the button would.
    void pulsa();

    Cadena m_titulo;
    Cadena m_icono;
    Cadena m_tip;
    bool m_hundido = false;
    std::int32_t m_variante = 0;
    std::int32_t m_fuente = 1;
    std::int32_t m_borde_b = 1; // 0 none, 1 normal, 2 flat, 3 link
    std::int32_t m_enfocable = 1;
    std::int32_t m_justifica = 1;
    std::int32_t m_auto = 0;
    std::int32_t m_codigo_color = 0;
    std::int32_t m_modo_tip = 0;
    std::int32_t m_habilitacion = 2;
    bool m_gris = false;
    std::int32_t m_marco_enlace = 0;
    std::int32_t m_icono_dueno = 0;
    std::int32_t m_dobles = 0;
    std::int32_t m_atajo = 0;
    std::int32_t m_ancho_icono = 16;
    std::int32_t m_alto_icono = 16;
    std::int32_t m_flecha = 0;
    std::int32_t m_marcado = 0;
    std::int32_t m_recortado = 0;
    std::int32_t m_cuenta = 0; // 100 ms ticks since the mouse arrived; 0 when away
    std::int32_t m_pulsado = 0;
    std::int32_t m_temporizador = 0;
    std::int32_t m_armado = 0;

private:
    /// The font the caption is drawn with now.
    const Cletra_marco& letra_titulo() const;
    /// Narrows the window to `ancho` pixels once the paint under way is over.
    void encoge(int ancho);
    void pinta();
    void aplica_texto(const char* texto, bool siempre_titulo);
    void tic();
    void sale();
    std::intptr_t al_padre(Cmensaje& m);
    void notifica_orden();
};

Ccontrol* nuevo_venB(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
int registra_venB();
/// The process-wide result of the last text-selection dialog; the buttons and fields set it
/// to -1 before a shortcut click and read it afterwards.
extern std::int32_t resultado_seleccion_texto;
