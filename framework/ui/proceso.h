// The progress scope of long operations: one progress window at a time (nested scopes share
// the outermost one's), the functions through which an operation reports its progress and
// learns that the user asked to stop (Escape, the interrupt button, the window closed), the
// wait-cursor scope and the block progress bar (layout letter W).
#pragma once
#include <cstdint>

#include "framework/ui/mensajes.h"
#include "framework/ui/ven.h"

class Cadena;

class Cproceso
{
public:
    /// Opens the progress window when none is current (captioned `titulo`, heading
    /// `cabecera`, else the title, else "Procesando"), or borrows the current one.
    Cproceso(const char* titulo, const char* cabecera, int interrumpible = 1);
    /// Closes the window it opened and gives the global modal result its saved value back.
    ~Cproceso();
    Cproceso(const Cproceso&) = delete;
    Cproceso& operator=(const Cproceso&) = delete;

    /// A heap scope (interruptible) into a holder; deleting what a holder holds.
    static void abre(Cproceso*& titular, const char* titulo, const char* cabecera);
    static void cierra(Cproceso*& titular);
    static void borra(Cproceso* proceso);
    /// Ends the scope in place.
    void cierra_ambito();
    bool propia() const { return m_propia; }

private:
    bool m_propia = false;
    bool m_cerrado = false;
    std::int32_t m_guardado = 0;
};

// Every function does nothing and answers 0 without a progress window; otherwise 1 when the
// operation is to stop, 0 when it goes on.
int proceso_texto(const char* formato, ...) __attribute__((format(printf, 1, 2)));
int proceso_texto_fijo(const char* texto);
int proceso_avance(double hecho, double total, const char* formato, ...)
    __attribute__((format(printf, 3, 4)));
int proceso_avance_fijo(double hecho, double total, const char* texto);
int proceso_titulo(const char* formato, ...) __attribute__((format(printf, 1, 2)));
int proceso_titulo_fijo(const char* texto);
/// Keeps a copy of the current heading in the holder, then acts as proceso_titulo.
char** proceso_titulo_guarda(char** titular, const char* formato, ...)
    __attribute__((format(printf, 2, 3)));
/// Gives the heading back from the holder and frees it.
void proceso_titulo_restaura(char** titular);
/// The caption (at most 255 characters).
void proceso_rotulo(const char* formato, ...) __attribute__((format(printf, 1, 2)));
void proceso_rotulo_cad(const Cadena& texto);
/// Deletes the current progress window, whoever opened it.
void proceso_cierra();
/// The window of the current progress window, or null.
Hventana ventana_proceso();

/// Clocks of the estimates: milliseconds of a steady clock and the time of day (hhmmss).
/// Tests replace them.
extern std::uint32_t (*reloj_proceso_ms)();
extern std::int32_t (*hora_proceso)();

/// Shows the wait cursor for a short operation (capturing the mouse for the window when
/// given) and gives the previous cursor back at the end.
class Cespera
{
public:
    explicit Cespera(Hventana ventana = nullptr);
    ~Cespera();
    Cespera(const Cespera&) = delete;
    Cespera& operator=(const Cespera&) = delete;

private:
    Hventana m_ventana = nullptr;
};

/// The block progress bar (layout letter W).
class Cnativo : public Ccontrol
{
public:
    Cnativo();
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras);
    void mide() override;
    void rango(std::int32_t minimo, std::int32_t maximo);
    void posicion(std::int32_t valor);
    void color(std::uint32_t color);
    std::intptr_t procesa_ventana(Cmensaje& m);

    std::int32_t m_minimo = 0;
    std::int32_t m_maximo = 100;
    std::int32_t m_posicion = 0;
    std::int32_t m_bloque = -1;
    std::int32_t m_ancho_cliente = 0;
    std::int32_t m_dibujados = 0;
    std::uint32_t m_color = 0x800000;
};

Ccontrol* nuevo_Cnativo(Ccontenedor* padre, std::int32_t id, const char* letras,
                        const char* titulo);
int registra_Cnativo();
