#include "app/budget/Cpresupuesto.h"

#include <cstring>

#include "app/budget/Ccontab.h"
#include "app/budget/ambitos.h"
#include "app/budget/valores.h"
#include "app/db/consultas.h"

std::unique_ptr<Ctabla> fabrica_presupuesto(Cbasedatos& bd, const Ctabla_esq& esquema,
                                            const Cdeftab& def)
{
    if (std::strcmp(esquema.nombre(), "cab") == 0)
        return std::make_unique<Ctabcab>(bd, def);
    if (std::strcmp(esquema.nombre(), "con") == 0)
        return std::make_unique<Ccontab>(bd, def);
    if (std::strcmp(esquema.nombre(), "amb") == 0)
        return std::make_unique<Ctabamb>(bd, def);
    if (std::strcmp(esquema.nombre(), "valtip") == 0)
        return std::make_unique<Ctabvaltip>(bd, def);
    if (std::strcmp(esquema.nombre(), "val") == 0)
        return std::make_unique<Ctabval>(bd, def);
    return nullptr;
}

Cpresupuesto::Cpresupuesto()
    : Cproyecto(fabrica_presupuesto), m_cab(static_cast<Ctabcab*>(tabla("cab"))),
      m_con(static_cast<Ccontab*>(tabla("con"))), m_amb(static_cast<Ctabamb*>(tabla("amb"))),
      m_tipos(this), m_numeracion(std::make_unique<Cnumeracion>(*this))
{
    m_tipos.carga();
}

int Cpresupuesto::abre(const char* ruta, int edicion, int exclusivo)
{
    if (const int e = Cproyecto::abre(ruta, edicion, exclusivo))
        return e;
    m_tipos.carga();
    carga_fases();
    m_totales.vacia();
    m_tendencias.clear();
    m_numeracion->vacia();
    return 0;
}

void Cpresupuesto::carga_fases()
{
    m_num_fases = entero_sql(*this, "select count(*) from fas");
    if (m_num_fases < 0)
        m_num_fases = 0;
    m_fase = entero_cabecera("fasact");
    if (m_fase < 0 || m_fase > m_num_fases)
        m_fase = 0;
    m_fase_bloqueada = entero_cabecera("fasblo");
    m_cab->bloqueo = entero_cabecera("fasbloP");
    bloqueo = entero_cabecera("bloqueo");
}
