#include "app/budget/Cpresupuesto.h"

#include <cstring>

std::unique_ptr<Ctabla> fabrica_presupuesto(Cbasedatos& bd, const Ctabla_esq& esquema,
                                            const Cdeftab& def)
{
    if (std::strcmp(esquema.nombre(), "cab") == 0)
        return std::make_unique<Ctabcab>(bd, def);
    return nullptr;
}

Cpresupuesto::Cpresupuesto()
    : Cproyecto(fabrica_presupuesto), m_cab(static_cast<Ctabcab*>(tabla("cab"))), m_tipos(this)
{
    m_tipos.carga();
}

int Cpresupuesto::abre(const char* ruta, int edicion, int exclusivo)
{
    if (const int e = Cproyecto::abre(ruta, edicion, exclusivo))
        return e;
    m_tipos.carga();
    return 0;
}
