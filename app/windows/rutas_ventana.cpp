/*
 * Passes each control access of a route list on to the framework window by control id. Null texts
 * are turned into empty ones, and edit fields are reached through their "E" interface.
 */
#include "app/windows/rutas_ventana.h"

#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/ven.h"

std::string Ccontroles_ventana::texto(int32_t id)
{
    const char* t = m_v.texto_id(id);
    return t ? t : "";
}

int32_t Ccontroles_ventana::marca(int32_t id)
{
    return static_cast<int32_t>(m_v.lee_marca_id(id));
}

void Ccontroles_ventana::pon_texto(int32_t id, const char* texto)
{
    m_v.pon_texto_id(id, texto ? texto : "");
}

void Ccontroles_ventana::habilita(int32_t id, bool si)
{
    (void)m_v.habilita_hijo(id, si ? 1 : 0);
}

void Ccontroles_ventana::pon_marca(int32_t id, int32_t valor)
{
    m_v.pon_marca_id(id, valor);
}

void Ccontroles_ventana::pon_seleccion(int32_t id, int32_t posicion)
{
    (void)m_v.lista_selecciona(id, posicion, 1);
}

// Returns false when the control has no edit interface or the write fails; the field is given a
// local copy of the value.
bool Ccontroles_ventana::pon_valor(int32_t id, const Cdato& valor)
{
    auto* e = static_cast<Cedita*>(m_v.interfaz_id(id, "E"));
    if (!e)
        return false;
    Cdato copia;
    (void)copia.copia(valor);
    return e->pon_valor(copia, false) == 0;
}

bool Ccontroles_ventana::valor(int32_t id, Cdato& valor)
{
    auto* e = static_cast<Cedita*>(m_v.interfaz_id(id, "E"));
    if (!e)
        return false;
    return valor.copia(e->valor()) == 0;
}

void Ccontroles_ventana::muestra_error()
{
    m_v.dialogo_error_cad(Cadena(ultimo_error));
}
