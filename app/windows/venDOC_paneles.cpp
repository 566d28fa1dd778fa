// Creation of the document window's panels by their key. Each panel kind adds its case.
#include <memory>

#include "app/windows/venAUX.h"
#include "app/windows/venBUS.h"
#include "app/windows/venBUT.h"
#include "app/windows/venCATWEB.h"
#include "app/windows/venDOC.h"
#include "app/windows/venGRA.h"
#include "app/windows/venIFO.h"
#include "app/windows/venMON.h"
#include "app/windows/venPAR.h"
#include "app/windows/venPARGLO.h"
#include "app/windows/venPLI.h"
#include "app/windows/venROT.h"
#include "app/windows/venTER.h"
#include "app/windows/venTES.h"
#include "app/windows/venTEX.h"
#include "app/windows/venTIPCLA.h"
#include "app/windows/venVAL.h"

namespace
{

// A panel built by its `crea` and shown at its remembered place: the panel, or null (error
// recorded) when that failed.
template <class T> Cventana* construye(std::unique_ptr<T> p, const char* posicion)
{
    if (p->crea() != 0)
        return nullptr;
    p->muestra(posicion);
    return p.release();
}

// A panel that places itself when built.
template <class T> Cventana* construye(std::unique_ptr<T> p)
{
    if (p->crea() != 0)
        return nullptr;
    return p.release();
}

// A panel whose `crea` takes the remembered place itself.
template <class T> Cventana* construye_en(std::unique_ptr<T> p, const char* posicion)
{
    if (p->crea(posicion) != 0)
        return nullptr;
    return p.release();
}

} // namespace

Cventana* venDOC::crea_panel(Cpanel_doc p, const char* posicion)
{
    switch (p) {
    case Cpanel_doc::terminos:
        // Registers itself; abre_panel_clave stores it again and shows it.
        return crea_venTER(*this, posicion);
    case Cpanel_doc::pliegos:
        return construye_en(std::make_unique<venPLI>(*this), posicion);
    case Cpanel_doc::lenguaje_natural:
        return construye_en(std::make_unique<venTES>(*this), posicion);
    case Cpanel_doc::valores:
        return abre_panel_valores(*this, posicion);
    case Cpanel_doc::tipos:
        return abre_ventana_tipos(*this, posicion);
    case Cpanel_doc::texto:
        return construye(std::make_unique<venTEX>(*this), posicion);
    case Cpanel_doc::monedas:
        return construye(std::make_unique<venMON>(*this), posicion);
    case Cpanel_doc::clasificacion:
        return construye(std::make_unique<venROT>(*this, -1), posicion);
    case Cpanel_doc::parametrico:
        return abre_ventana_parametrico(*this, posicion);
    case Cpanel_doc::global_parametrica:
        return abre_parametros_globales(*this, posicion);
    case Cpanel_doc::busqueda:
        return construye(std::make_unique<venBUS>(*this));
    case Cpanel_doc::busqueda_terminos:
        return construye(std::make_unique<venBUT>(*this));
    case Cpanel_doc::arbol:
        return construye(std::make_unique<venBUA>(*this));
    case Cpanel_doc::informacion:
        return construye(std::make_unique<venIFO>(*this));
    case Cpanel_doc::graficos:
        return construye_en(std::make_unique<venGRA>(*this), posicion);
    case Cpanel_doc::auxiliares:
        return abre_auxiliares(*this, nullptr);
    case Cpanel_doc::catalogos_web:
        return abre_catalogos_web(*this, posicion);
    default:
        return nullptr;
    }
}
