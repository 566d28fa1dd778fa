// The busy clock: animates an icon in a static control while a long step runs (20 frames of
// the clock strip, one every 100 ms). One clock is active per process.
#pragma once
#include <cstdint>
#include <string>

#include "framework/ui/mensajes.h"

struct Cmensaje;

class Creloj
{
public:
    /// Becomes the active clock for the static `id` of the window; mode 0 16-pixel frames,
    /// 1 32-pixel frames.
    Creloj(Hventana ventana, std::int32_t id, int modo);
    /// Stops; no clock is active afterwards.
    ~Creloj();
    Creloj(const Creloj&) = delete;
    Creloj& operator=(const Creloj&) = delete;

    void inicia();
    void termina();
    /// Advances one frame (the timer does it every 100 ms).
    void avanza();
    /// A WM_TIMER of the clock's timer advances it; 0 when it was one.
    int mensaje(const Cmensaje& m);
    int cuadro() const { return m_cuadro; }

    static constexpr std::uintptr_t TEMPORIZADOR = 139;

private:
    Hventana m_ventana = nullptr;
    std::int32_t m_id = 0;
    int m_modo = 0;
    bool m_activo = false;
    int m_cuadro = -1;
    std::string m_texto;
};

/// The active clock, or null.
Creloj* reloj_activo();
