/*
 * Arms timer 1 on a new window when automatic backup is on, and handles each tick. On a tick the
 * database backup runs with the person's input pumped before and after it. Then the timer on the
 * first window is set again or removed, according to the setting read when the tick began.
 */
#include "app/windows/copia_automatica.h"

#include <string>

#include "app/db/Cbd.h"
#include "app/windows/nucleo/copia_auto.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/sisven.h"

void arranca_copia_automatica(Hventana ventana, std::uintptr_t& id)
{
    id = 0;
    if (!ventana || !copia_automatica_activa())
        return;
    pon_temporizador(ventana, TEMPORIZADOR_COPIA, intervalo_copia_ms());
    id = TEMPORIZADOR_COPIA;
}

int temporizador_copia(Hventana primera, Cbdgen* bd, std::uintptr_t& id)
{
    const bool activa = copia_automatica_activa();
    int estado = 0;
    if (id != 0) {
        persona().bombea();
        if (bd) {
            Cespera_persona espera;
            std::string salida;
            // A failed or skipped backup is not shown: the timer fires again later and the
            // person keeps working.
            Csilencio s;
            estado = copia_seguridad_bd(*bd, salida);
        }
        persona().bombea();
    }
    if (!primera)
        return estado;
    if (activa) {
        pon_temporizador(primera, TEMPORIZADOR_COPIA, intervalo_copia_ms());
        id = TEMPORIZADOR_COPIA;
    } else {
        // When no id is held, timer 1 is still removed, so a leftover timer stops too.
        quita_temporizador(primera, id != 0 ? id : TEMPORIZADOR_COPIA);
        id = 0;
    }
    return estado;
}
