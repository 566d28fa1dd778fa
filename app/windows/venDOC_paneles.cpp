// Creation of the document window's panels by their key. Each panel kind adds its case.
#include "app/windows/venAUX.h"
#include "app/windows/venCATWEB.h"
#include "app/windows/venDOC.h"

Cventana* venDOC::crea_panel(Cpanel_doc p, const char* posicion)
{
    (void)posicion;
    switch (p) {
    case Cpanel_doc::auxiliares:
        return abre_auxiliares(*this, nullptr);
    case Cpanel_doc::catalogos_web:
        return abre_catalogos_web(*this, posicion);
    default:
        return nullptr;
    }
}
