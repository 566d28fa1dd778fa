/*
 * Implements the scope as a small state machine. A scope that finds the connection's flag set
 * becomes ANIDADA and never commits or rolls back. One that begins goes to PENDIENTE and sets the
 * flag. Commit and rollback return to LIBRE and clear the flag before calling the connection, so a
 * failing call leaves no pending mark.
 */
#include "app/db/Ctransaccion.h"

#include "app/db/Cbd.h"
#include "framework/core/mem.h"

// The flag is read only here: a scope built while another is pending stays nested for its whole
// life.
Ctransaccion::Ctransaccion(Cbd& bd) : m_bd(bd), m_estado(bd.transaccion_activa() ? ANIDADA : LIBRE)
{
}

Ctransaccion::~Ctransaccion()
{
    cancela();
}

int Ctransaccion::inicia()
{
    if (m_estado == FALLIDA)
        return -1;
    if (m_estado != LIBRE)
        return 0;
    if (m_bd.inicia_transaccion() != 0) {
        m_estado = FALLIDA;
        return -1;
    }
    m_estado = PENDIENTE;
    m_bd.pon_transaccion_activa(true);
    return 0;
}

int Ctransaccion::confirma()
{
    if (m_estado == FALLIDA)
        return -1;
    if (m_estado != PENDIENTE)
        return 0;
    m_estado = LIBRE;
    m_bd.pon_transaccion_activa(false);
    const int r = m_bd.confirma_transaccion();
    if (r != 0) { // nothing half done stays pending on the connection
        Csilencio silencio;
        (void)m_bd.deshace_transaccion();
        m_bd.tras_deshacer();
    }
    return r;
}

int Ctransaccion::deshace()
{
    if (m_estado == FALLIDA)
        return -1;
    if (m_estado != PENDIENTE)
        return 0;
    m_estado = LIBRE;
    m_bd.pon_transaccion_activa(false);
    const int r = m_bd.deshace_transaccion();
    {
        Csilencio silencio;
        m_bd.tras_deshacer();
    }
    return r;
}
