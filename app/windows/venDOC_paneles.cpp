// Creation of the document window's panels by their key. Each panel kind adds its case.
#include "app/windows/venDOC.h"
#include "app/windows/venTER.h"
#include "app/windows/venPLI.h"
#include "app/windows/venTES.h"
#include "app/windows/venTIPCLA.h"
#include "app/windows/venVAL.h"
#include "app/windows/venMON.h"
#include "app/windows/venROT.h"
#include "app/windows/venTEX.h"
#include "app/windows/venPAR.h"
#include "app/windows/venPARGLO.h"

namespace
{
template <class T> Cventana* construye(T* panel, const char* posicion)
{
    if (panel->crea() != 0) {
        delete panel;
        return nullptr;
    }
    panel->muestra(posicion);
    return panel;
}
} // namespace

Cventana* venDOC::crea_panel(Cpanel_doc p, const char* posicion)
{
    switch (p) {
    case Cpanel_doc::terminos:
        // Registers itself; abre_panel_clave stores it again and shows it.
        return crea_venTER(*this, posicion);
    case Cpanel_doc::pliegos: {
        auto* v = new venPLI(*this);
        if (v->crea(posicion) != 0) {
            delete v;
            return nullptr;
        }
        return v;
    }
    case Cpanel_doc::lenguaje_natural: {
        auto* v = new venTES(*this);
        if (v->crea(posicion) != 0) {
            delete v;
            return nullptr;
        }
        return v;
    }
    case Cpanel_doc::valores:
        return abre_panel_valores(*this, posicion);
    case Cpanel_doc::tipos:
        return abre_ventana_tipos(*this, posicion);
    case Cpanel_doc::texto:
        return construye(new venTEX(*this), posicion);
    case Cpanel_doc::monedas:
        return construye(new venMON(*this), posicion);
    case Cpanel_doc::clasificacion:
        return construye(new venROT(*this, -1), posicion);
    case Cpanel_doc::parametrico:
        return abre_ventana_parametrico(*this, posicion);
    case Cpanel_doc::global_parametrica:
        return abre_parametros_globales(*this, posicion);
    default:
        return nullptr;
    }
}
