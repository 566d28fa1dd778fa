// Creation of the document window's panels by their key. Each panel kind adds its case.
#include "app/windows/venDOC.h"

#include "app/windows/venPAR.h"
#include "app/windows/venPARGLO.h"

Cventana* venDOC::crea_panel(Cpanel_doc p, const char* posicion)
{
    switch (p) {
    case Cpanel_doc::parametrico:
        return abre_ventana_parametrico(*this, posicion);
    case Cpanel_doc::global_parametrica:
        return abre_parametros_globales(*this, posicion);
    default:
        return nullptr;
    }
}
