// Creation of the document window's panels by their key. Each panel kind adds its case.
#include <memory>

#include "app/windows/venBUS.h"
#include "app/windows/venBUT.h"
#include "app/windows/venDOC.h"
#include "app/windows/venIFO.h"

namespace
{

// A panel built by its `crea`: the panel, or null (error recorded) when that failed.
template <class T> Cventana* crea_hecho(std::unique_ptr<T> p)
{
    if (p->crea() != 0)
        return nullptr;
    return p.release();
}

} // namespace

Cventana* venDOC::crea_panel(Cpanel_doc p, const char* posicion)
{
    (void)posicion;
    switch (p) {
    case Cpanel_doc::busqueda:
        return crea_hecho(std::make_unique<venBUS>(*this));
    case Cpanel_doc::busqueda_terminos:
        return crea_hecho(std::make_unique<venBUT>(*this));
    case Cpanel_doc::arbol:
        return crea_hecho(std::make_unique<venBUA>(*this));
    case Cpanel_doc::informacion:
        return crea_hecho(std::make_unique<venIFO>(*this));
    default:
        return nullptr;
    }
}
