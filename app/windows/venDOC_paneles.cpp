// Creation of the document window's panels by their key. Each panel kind adds its case.
#include "app/windows/venDOC.h"
#include "app/windows/venTIPCLA.h"
#include "app/windows/venVAL.h"

Cventana* venDOC::crea_panel(Cpanel_doc p, const char* posicion)
{
    switch (p) {
    case Cpanel_doc::valores:
        return abre_panel_valores(*this, posicion);
    case Cpanel_doc::tipos:
        return abre_ventana_tipos(*this, posicion);
    default:
        return nullptr;
    }
}
