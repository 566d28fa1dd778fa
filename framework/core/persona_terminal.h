// The person of a run without windows (tests, command-line jobs, automation): questions take
// their answers from the script, messages go to the standard error, progress is a bar on the
// terminal (plain quiet when the standard error is not one), nothing is pumped. No Qt.
#pragma once
#include <atomic>
#include <cstdio>

#include "framework/core/persona.h"

enum class Cbarra_terminal {
    automatica, // a bar when the stream is a terminal, else nothing
    siempre,    // a bar even when it is not (tests)
    nunca,      // no progress at all
};

struct Copciones_terminal {
    std::FILE* flujo = nullptr;                          // messages and bar; null: stderr
    Cbarra_terminal barra = Cbarra_terminal::automatica; // how progress is shown
    int columnas = 79;                                   // width of the bar line
    bool eco_salida = false;                             // output-channel lines to `flujo` too
};

class Cpersona_terminal : public Cpersona
{
public:
    explicit Cpersona_terminal(const Copciones_terminal& opciones = {});
    ~Cpersona_terminal() override;

    /// Asks the running operation to stop, as Escape would: progress calls answer 1 and
    /// both stop keys read as pressed until the outermost progress scope closes or
    /// quita_parada. Safe from a signal handler.
    void pide_parada() { m_parada.store(true); }
    void quita_parada() { m_parada.store(false); }

    void abre_proceso(const char* titulo) override;
    void cierra_proceso() override;
    int titulo(const char* texto) override;
    int texto(const char* texto) override;
    int avance(double hecho, double total, const char* texto) override;
    int tecla_pulsada(int tecla) override;
    void bombea() override {}
    void descarta_teclado() override {}
    void espera(bool) override {}
    int mensaje(Ctipo_mensaje tipo, const char* titulo, const char* texto, const char* b0 = nullptr,
                const char* b1 = nullptr) override;
    int presenta_texto(const Clis& lineas) override;
    int salida(const char* linea) override;
    bool hay_persona() const override { return false; }

private:
    std::FILE* flujo() const;
    bool con_barra() const;
    void dibuja(bool forzado);
    void termina_linea();

    Copciones_terminal m_opciones;
    std::atomic<bool> m_parada{false};
    int m_ambitos = 0;
    std::string m_titulo;
    std::string m_detalle;
    int m_por_mil = -1; // the bar's last drawn share
    bool m_linea_abierta = false;
    long long m_dibujado_ms = 0;
};

/// Makes Ctrl+C (SIGINT), SIGTERM and SIGHUP ask the headless person to stop instead of ending
/// the program; the same signal again while the first is pending ends it as usual.
void interrupcion_pide_parada(Cpersona_terminal& terminal);
