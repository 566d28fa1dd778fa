/*
 * Hands back a script object as a drawable graphic only when it both derives from Cdibujable and
 * answers the sign member, and scales a height proportionally to a width.
 */
#include "framework/script/graficos/dibujable.h"

#include "framework/script/convenciones.h"

Cdibujable* como_dibujable(Despacho* d)
{
    int32_t id = 0;
    auto* g = dynamic_cast<Cdibujable*>(d);
    return g && d->id_de_nombre("esdib", id) == S_OK && id == ID_ESDIB ? g : nullptr;
}

int32_t alto_proporcional(double alto, double ancho, int w)
{
    return redondea_acotado(ancho > -0.00001 && ancho < 0.00001 ? alto * w : alto / ancho * w);
}
