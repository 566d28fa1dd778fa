/*
 * Copies the syntax, default argument and help of 25 filter catalogue entries into a static table
 * on the first call, and answers lookups by row and kind, translating the help only when it is
 * read.
 */
#include "app/shell/ordenes_imagen.h"

#include "framework/core/lengua.h"
#include "framework/sys/catalogo_filtros.h"

namespace
{

struct Corden_imagen {
    const char* sintaxis;
    const char* defecto; // null: the command takes no argument
    const char* ayuda;   // translatable
};

// The 25 rows and the empty row that ends the table.
Corden_imagen ordenes_imagen[26];

} // namespace

void inicia_ordenes_imagen()
{
    // A filled first row marks the table as done, so repeated calls leave it alone.
    if (ordenes_imagen[0].sintaxis)
        return;
    for (int i = 0; i < 25; ++i) {
        const Centrada_filtro* f = catalogo_filtro(i);
        ordenes_imagen[i] = {f->sintaxis, f->defecto, f->descripcion};
    }
}

const char* orden_imagen(int32_t fila, int32_t tipo)
{
    if (fila < 0 || fila > 24 || !ordenes_imagen[fila].sintaxis)
        return nullptr;
    switch (tipo) {
    case 0:
        return ordenes_imagen[fila].sintaxis;
    case 1:
        return ordenes_imagen[fila].defecto;
    case 2:
        return traduce_marcado(ordenes_imagen[fila].ayuda);
    default:
        return nullptr;
    }
}
