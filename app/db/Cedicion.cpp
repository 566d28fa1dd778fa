/*
 * Saves the database's edit and exclusive modes, then asks for both at once; when the database
 * already had both, nothing changes and the scope stays unarmed. Only a scope that made the change
 * is armed. termina, which the destructor also runs, puts the saved pair back once and then
 * disarms, so a later call returns 0.
 */
#include "app/db/Cedicion.h"

#include "app/db/Cbasedatos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

Cedicion::Cedicion(Cbasedatos& bd, bool requiere_edicion)
    : m_bd(bd), m_requiere_edicion(requiere_edicion ? 1 : 0)
{
}

Cedicion::~Cedicion()
{
    termina();
}

int Cedicion::inicia()
{
    m_edicion = m_bd.modo_edicion;
    m_exclusivo = m_bd.modo_exclusivo;
    if (m_edicion && m_exclusivo)
        return 0;
    if (!m_edicion && m_requiere_edicion)
        return error_mensaje("%s", LEN("Es necesari o el modo edición"));
    const int e = m_bd.cambia_modo(1, 1);
    // The result code alone is not enough: both modes are read back, and the scope is armed only
    // when both are now on.
    if (e == 0 && m_bd.modo_edicion && m_bd.modo_exclusivo) {
        m_armada = 1;
        return 0;
    }
    return error_mensaje("%s", LEN("Esta operación necesita el modo exclusivo\ny actualmente otro "
                                   "usuario está accediento a la base de datos"));
}

int Cedicion::exclusiva()
{
    if (m_bd.actualizando() || tiene_permiso("EXC") == 0)
        return error_mensaje("%s", LEN("No tiene permisos para edición exclusiva"));
    return inicia();
}

int Cedicion::termina()
{
    if (!m_armada)
        return 0;
    m_armada = 0;
    return m_bd.cambia_modo(m_edicion, m_exclusivo);
}

int tiene_permiso(const char* derecho)
{
    return derecho && *derecho ? 1 : 0;
}
