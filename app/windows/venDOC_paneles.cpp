// Creation of the document window's panels by their key. Each panel kind adds its case.
#include "app/windows/venDOC.h"
#include "app/windows/venTER.h"

Cventana* venDOC::crea_panel(Cpanel_doc p, const char* posicion)
{
    (void)posicion;
    switch (p) {
    case Cpanel_doc::terminos:
        // Registers itself; abre_panel_clave stores it again and shows it.
        return crea_venTER(*this, posicion);
    default:
        return nullptr;
    }
}
