/*
 * Maps the positions of a reference list to relation ides and concept ides. Each entry of entradas
 * is a positive ide in the rcc table, a concept ide stored negated, or 0 for nothing; for ide and
 * concepto, a position of -1 stands for actual. lineas and conceptos gather those over a selection
 * or the whole list, leaving zeros out. pon fills one slot with a new relation whose direction
 * follows modo, or the negated concept in CONCEPTOS mode, and mueve reorders slots only in
 * HIJOS_ORDEN mode.
 */
#include "app/db/Creferencias.h"

#include "app/db/Cdocumento.h"
#include "app/db/Ctabent.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{
// Reads one entry, giving 0 for any position outside the list.
int32_t entrada(const Clis& l, int32_t i)
{
    return i >= 0 && i < l.numero() ? *l.elemento<int32_t>(i) : 0;
}
} // namespace

int32_t Creferencias::ide(int32_t posicion) const
{
    if (posicion == -1)
        posicion = actual;
    const int32_t e = entrada(entradas, posicion);
    return e > 0 ? e : 0;
}

int32_t Creferencias::concepto(int32_t posicion) const
{
    if (posicion == -1)
        posicion = actual;
    if (posicion < 0 || posicion >= entradas.numero())
        return 0;
    const int32_t e = entrada(entradas, posicion);
    // A non-positive entry is a bare concept stored negated, e.g. -42 gives concept 42, and 0
    // gives 0.
    if (e <= 0)
        return -e;
    auto* rcc = dynamic_cast<Ctabrellin*>(m_doc.tabla("rcc"));
    if (!rcc)
        return 0;
    // Parent modes return the com side of the relation and the others its des side; without an rcc
    // relation table the answer is 0.
    return modo == PADRES || modo == PADRES_2 ? rcc->com_actual(e) : rcc->des_actual(e);
}

int Creferencias::lineas(const Clis* seleccion, Clis& salida) const
{
    salida.numero(0);
    const int n = seleccion ? seleccion->numero() : entradas.numero();
    for (int i = 0; i < n; ++i) {
        const int32_t v = ide(seleccion ? *seleccion->elemento<int32_t>(i) : i);
        if (v != 0)
            (void)salida.agrega(&v);
    }
    return 0;
}

int Creferencias::conceptos(const Clis* seleccion, Clis& salida) const
{
    salida.numero(0);
    const int n = seleccion ? seleccion->numero() : entradas.numero();
    for (int i = 0; i < n; ++i) {
        const int32_t v = concepto(seleccion ? *seleccion->elemento<int32_t>(i) : i);
        if (v != 0)
            (void)salida.agrega(&v);
    }
    return 0;
}

int Creferencias::pon(int32_t concepto_ide, int32_t posicion)
{
    if (posicion < 0 || posicion >= entradas.numero())
        return error_mensaje("%s", LEN("Fuera de límites"));
    Ctabla* rcc = m_doc.tabla("rcc");
    int32_t v = 0;
    switch (modo) {
    case HIJOS_ORDEN:
    case HIJOS:
        v = rcc ? rcc->crea_relacion(dueno, concepto_ide) : 0;
        if (v != 0 && modo == HIJOS_ORDEN) {
            *entradas.elemento<int32_t>(posicion) = 0;
            if (inserta_posicion(entradas, *rcc, v, posicion) != 0)
                v = 0;
        }
        break;
    case PADRES:
    case PADRES_2:
        v = rcc ? rcc->crea_relacion(concepto_ide, dueno) : 0;
        break;
    case CONCEPTOS:
        v = -concepto_ide;
        break;
    default:
        break;
    }
    *entradas.elemento<int32_t>(posicion) = v;
    // Returns 1 when nothing was stored, and the slot then holds 0; an unknown modo also ends this
    // way.
    return v == 0 ? 1 : 0;
}

int Creferencias::mueve(Clis& seleccion)
{
    if (modo != HIJOS_ORDEN)
        return error_mensaje("%s", LEN("Sólo en modo hijos"));
    Ctabla* rcc = m_doc.tabla("rcc");
    if (!rcc)
        return error_mensaje("%s (rcc)", LEN("No encontrada tabla"));
    return mueve_seleccion(entradas, seleccion, *rcc);
}
