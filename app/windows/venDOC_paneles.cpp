// Creation of the document window's panels by their key. Each panel kind adds its case.
#include "app/windows/venDOC.h"
#include "app/windows/venGRA.h"

Cventana* venDOC::crea_panel(Cpanel_doc p, const char* posicion)
{
    switch (p) {
    case Cpanel_doc::graficos: {
        auto* v = new venGRA(*this);
        if (v->crea(posicion) != 0) {
            delete v;
            return nullptr;
        }
        return v;
    }
    default:
        return nullptr;
    }
}
