/*
 * Animates a busy clock in a static control. Constructing a Creloj makes it the one active clock.
 * inicia saves the control's text and starts a 100 ms timer whose callback advances whichever
 * clock is active. termina stops the timer and puts the saved text back. Each frame writes a
 * formatted text carrying the frame number 0–19 into the control and repaints it at once.
 */
#include "framework/ui/reloj.h"

#include <cstdio>

#include "framework/core/mem.h"
#include "framework/ui/bomba.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

Creloj* g_reloj_activo = nullptr;

// The callback ignores its arguments and goes through the global pointer, so a clock that is no
// longer active is never advanced.
void al_tic(Hventana, std::uint32_t, std::uintptr_t, std::uint32_t)
{
    if (g_reloj_activo)
        g_reloj_activo->avanza();
}

Hventana control_reloj(Hventana ventana, std::int32_t id)
{
    Ccontrol* raiz = control_de(ventana);
    if (!raiz)
        return nullptr;
    Ccontrol* c = raiz->busca_id(id);
    return c ? c->m_hwnd : nullptr;
}

} // namespace

Creloj::Creloj(Hventana ventana, std::int32_t id, int modo)
    : m_ventana(ventana), m_id(id), m_modo(modo)
{
    g_reloj_activo = this;
}

Creloj::~Creloj()
{
    termina();
    if (g_reloj_activo == this)
        g_reloj_activo = nullptr;
}

void Creloj::inicia()
{
    quita_temporizador(m_ventana, TEMPORIZADOR);
    const Hventana c = control_reloj(m_ventana, m_id);
    m_texto = c ? texto_ventana(c) : "";
    pon_temporizador(m_ventana, TEMPORIZADOR, 100, al_tic);
    m_activo = true;
    // Starting at -1 makes the immediate avanza below show frame 0.
    m_cuadro = -1;
    avanza();
}

void Creloj::termina()
{
    if (!m_activo)
        return;
    m_activo = false;
    quita_temporizador(m_ventana, TEMPORIZADOR);
    if (const Hventana c = control_reloj(m_ventana, m_id))
        pon_texto_ventana(c, m_texto.c_str());
    procesa_pintado();
}

void Creloj::avanza()
{
    m_cuadro = (m_cuadro + 1) % 20;
    const Hventana c = control_reloj(m_ventana, m_id);
    if (!c)
        return;
    // Only modes 0 and 1 change the control; any other mode leaves its text and painting alone.
    if (m_modo == 0)
        pon_texto_ventana(c, formatea("¡¡%02d001616RELOJES16", m_cuadro));
    else if (m_modo == 1)
        pon_texto_ventana(c, formatea("¡¡%02d003232RELOJES32", m_cuadro));
    else
        return;
    invalida_ventana(c);
    procesa_pintado();
}

int Creloj::mensaje(const Cmensaje& m)
{
    if (m.mensaje == WM_TIMER && m.wparam == TEMPORIZADOR) {
        avanza();
        return 0;
    }
    return 1;
}

Creloj* reloj_activo()
{
    return g_reloj_activo;
}
