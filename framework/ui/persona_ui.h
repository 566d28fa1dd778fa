// The person of the window framework: progress windows, the standard dialogs, the event
// pump, the wait cursor and the screen, installed at start-up as the core's one interface
// to the person (framework/core/persona.h). With a person at the screen questions wait for
// her; on a display-less platform they take their answers from the script.
#pragma once
#include <memory>
#include <vector>

#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/mensajes.h"

class Cespera;
class Cproceso;

enum class Cmodo_respuestas {
    persona, // questions wait for the user
    guion,   // questions take the next answer of the script
};

/// The mode: set by the program; by default a person answers unless the platform has no
/// display (Qt's "offscreen" and "minimal" platforms).
Cmodo_respuestas modo_respuestas();
void pon_modo_respuestas(Cmodo_respuestas modo);

/// Called in person mode once a modal loop runs on a window, from inside the loop: tests
/// drive and look at the dialog from here as a person would. Null removes it.
using Fgancho_modal = void (*)(Hventana ventana, void* datos);
void pon_gancho_modal(Fgancho_modal funcion, void* datos);
/// Runs it for a window (the modal loop calls it).
void avisa_gancho_modal(Hventana ventana);

class Cpersona_ventanas : public Cpersona
{
public:
    Cpersona_ventanas();
    ~Cpersona_ventanas() override;

    void abre_proceso(const char* titulo) override;
    void cierra_proceso() override;
    int titulo(const char* texto) override;
    int texto(const char* texto) override;
    int avance(double hecho, double total, const char* texto) override;
    /// Pumps the keyboard; a stop key reads as pressed once the progress window was stopped.
    int tecla_pulsada(int tecla) override;
    void bombea() override;
    /// Dispatches what waits and answers whether a key press or a mouse button was among it
    /// (Qt keeps no queue to peek at: the input is handled, and idle work yields to it).
    bool entrada_pendiente() override;
    void descarta_teclado() override;
    void espera(bool activa) override;
    int mensaje(Ctipo_mensaje tipo, const char* titulo, const char* texto, const char* b0 = nullptr,
                const char* b1 = nullptr) override;
    int presenta_texto(const Clis& lineas) override;
    /// The date selector dialog.
    std::int32_t elige_fecha(std::int32_t inicial) override;
    /// Log lines go nowhere on the desktop unless a slot of the channel takes them.
    int salida(const char* linea) override;
    bool resolucion(int& ancho, int& alto) override;
    bool hay_persona() const override;

private:
    class Cfiltro_entrada;
    std::vector<Cproceso*> m_procesos;
    std::unique_ptr<Cfiltro_entrada> m_filtro;
    std::vector<std::unique_ptr<Cespera>> m_esperas;
};

/// The window framework's person (one per process).
Cpersona_ventanas& persona_ventanas();

/// A window as a destination of the output channel: each text replaces its text, shown at
/// once. The window is borrowed.
class Csalida_ventana : public Cdestino_salida
{
public:
    explicit Csalida_ventana(Hventana ventana) : m_ventana(ventana) {}
    int escribe_salida(const char* texto) override;
    int escribe_salida_bytes(const void* datos, int n) override;

private:
    Hventana m_ventana;
};
