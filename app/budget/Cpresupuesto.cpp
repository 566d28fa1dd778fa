#include "app/budget/Cpresupuesto.h"

#include <cstring>

#include "app/budget/Ccontab.h"
#include "app/budget/Ctabconpre.h"
#include "app/budget/recalculo.h"
#include "app/db/consultas.h"

std::unique_ptr<Ctabla> fabrica_presupuesto(Cbasedatos& bd, const Ctabla_esq& esquema,
                                            const Cdeftab& def)
{
    if (std::strcmp(esquema.nombre(), "cab") == 0)
        return std::make_unique<Ctabcab>(bd, def);
    if (std::strcmp(esquema.nombre(), "con") == 0)
        return std::make_unique<Ctabconpre>(bd, def);
    return nullptr;
}

Cpresupuesto::Cpresupuesto()
    : Cproyecto(fabrica_presupuesto), m_cab(static_cast<Ctabcab*>(tabla("cab"))),
      m_con(static_cast<Ccontab*>(tabla("con"))), m_tipos(this),
      m_numeracion(std::make_unique<Cnumeracion>(*this))
{
    m_tipos.carga();
}

int Cpresupuesto::abre(const char* ruta, int edicion, int exclusivo)
{
    if (const int e = Cproyecto::abre(ruta, edicion, exclusivo))
        return e;
    m_tipos.carga();
    m_num_ambitos = entero_sql(*this, "select count(*) from amb");
    if (m_num_ambitos < 0)
        m_num_ambitos = 0;
    m_ambito = 0;
    m_fase = 0;
    m_num_fases = entero_sql(*this, "select count(*) from fas");
    if (m_num_fases < 0)
        m_num_fases = 0;
    m_fase_bloqueada = 0;
    m_totales.vacia();
    m_tendencias.clear();
    m_numeracion->vacia();
    return 0;
}

int Cpresupuesto::cierra()
{
    if (abierto)
        if (auto* con = dynamic_cast<Ctabconpre*>(m_con))
            (void)recalcula(*con, 1);
    return Cproyecto::cierra();
}
