// Creation of the document window's panels by their key. Each panel kind adds its case.
#include "app/windows/venDOC.h"
#include "app/windows/venTER.h"
#include "app/windows/venPLI.h"
#include "app/windows/venTES.h"
#include "app/windows/venTIPCLA.h"
#include "app/windows/venVAL.h"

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
    default:
        return nullptr;
    }
}
