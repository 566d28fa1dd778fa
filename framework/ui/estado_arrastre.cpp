/*
 * Keeps every live drag record in a chain headed by s_primero, so that destroying a control clears
 * it from each record. The constructor registers the observer once and pushes the record at the
 * head of the chain. The destructor unlinks the record and frees what it owns. registro_arrastre
 * hands out one function-local record, built on first call.
 */
#include "framework/ui/estado_arrastre.h"

#include "framework/core/mem.h"
#include "framework/ui/ven.h"

// Constant-initialised: a control destroyed during exit, after the last record has gone,
// still finds a valid (empty) chain.
estado_arrastre* estado_arrastre::s_primero = nullptr;

estado_arrastre::estado_arrastre()
{
    // The static initialiser runs once, so only the first record adds al_borrar to the observers;
    // later records just join the chain that al_borrar walks.
    static const bool observado = (agrega_observador_borrado(al_borrar), true);
    (void)observado;
    m_siguiente = s_primero;
    s_primero = this;
    reinicia();
}

estado_arrastre::~estado_arrastre()
{
    // Walking the address of each link lets the head and an inner record be unlinked by the same
    // assignment; a record that is not found leaves the chain unchanged.
    for (estado_arrastre** p = &s_primero; *p; p = &(*p)->m_siguiente)
        if (*p == this) {
            *p = m_siguiente;
            break;
        }
    libera();
}

void estado_arrastre::reinicia()
{
    origen = nullptr;
    destino = nullptr;
    base = nullptr;
    tabla = nullptr;
    texto = nullptr;
    aceptado = 0;
    destino_dato = 0;
    posicion = -1;
    posicion_origen = -1;
    textos.libera();
}

void estado_arrastre::libera()
{
    alibera(&base);
    alibera(&tabla);
    alibera(&texto);
    seleccion.libera();
    claves.libera();
    claves2.libera();
    textos.libera();
    reinicia();
}

bool estado_arrastre::hay_contenido() const
{
    return claves.numero() > 0 || texto != nullptr;
}

void estado_arrastre::olvida(const Ccontrol* control)
{
    if (!control)
        return;
    if (origen == control) {
        origen = nullptr;
        aceptado = 0;
        posicion_origen = -1;
    }
    // The document windows store the source control itself as the object too.
    if (objeto == static_cast<const void*>(control))
        objeto = nullptr;
    if (destino == control) {
        destino = nullptr;
        destino_dato = 0;
    }
}

void estado_arrastre::al_borrar(Ccontrol* control)
{
    for (estado_arrastre* r = s_primero; r; r = r->m_siguiente)
        r->olvida(control);
}

estado_arrastre& registro_arrastre()
{
    static estado_arrastre r;
    return r;
}

bool Cenlace::mismo_control(const estado_arrastre& r)
{
    if (!r.origen || !r.destino)
        return false;
    return r.origen == r.destino || (r.origen->m_hwnd && r.origen->m_hwnd == r.destino->m_hwnd);
}
