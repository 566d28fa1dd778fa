// The document window's copy, paste and send to the parallel window through the internal
// clipboard, and the drag of the concept list's rows.
#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/Creferencias.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/docpeq.h"
#include "app/windows/venDOC.h"
#include "app/windows/venPAR.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/ui/arrastre.h"
#include "framework/ui/interfaces.h"

// Clears lista's entries and copies in the mode, owner and entries of the window's current
// reference list; the current row is taken from list 500.
void venDOC::referencias_actuales(Creferencias& lista)
{
    const Creferencias& r = *m_referencias;
    lista.modo = r.modo;
    lista.dueno = r.dueno;
    lista.entradas.libera();
    for (int i = 0; i < r.entradas.numero(); ++i)
        (void)lista.entradas.agrega(r.entradas.elemento<std::int32_t>(i));
    lista.actual = lista_actual(500);
}

void venDOC::lee_seleccion()
{
    // The thumbnail grid keeps its own selection in m_seleccion.
    if (m_vista)
        return;
    auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(500, "L"));
    if (!l)
        return;
    lee_seleccion_lista(*l, m_seleccion);
}

// The selection is read before the list is built, so the copy works on the rows selected at this
// moment.
int venDOC::copia(bool todas, const void* control)
{
    lee_seleccion();
    Creferencias lista(*m_documento);
    referencias_actuales(lista);
    return copia_referencias(portapapeles(), *m_documento, lista, m_seleccion, todas, control,
                             this);
}

int venDOC::pega(bool primera, const void* control)
{
    Cportapapeles& p = portapapeles();
    lee_seleccion();
    Creferencias lista(*m_documento);
    referencias_actuales(lista);
    Cdestino_pegado d(*m_documento, lista, m_seleccion);
    d.control = control;
    d.fila_actual = lista_actual(500);
    d.paralelo = m_paralela ? &m_paralela->documento() : nullptr;
    d.modos = &modos_traslado();
    d.primera = primera;
    const int e = pega_portapapeles(p, d);
    // After the paste, the window is refreshed at the level the paste reports, and the row the
    // paste chose becomes current.
    if (d.nivel != 0)
        actualiza(d.nivel);
    if (d.fila_elegida >= 0)
        (void)lista_pon_actual(500, d.fila_elegida);
    return e;
}

// Copies from this window and pastes into the parallel window's list. A failed copy stops before
// the paste.
int venDOC::a_paralelo()
{
    if (!m_paralela || !m_paralela->documento().modo_edicion)
        return error_mensaje("%s", LEN("No hay ventana paralela o no está en edición"));
    if (const int e = copia(false, nullptr))
        return e;
    return m_paralela->pega(false, m_paralela->control_lista());
}

const void* venDOC::control_lista()
{
    return hwnd_hijo(500);
}

int venDOC::orden_portapapeles(std::int32_t id)
{
    // Every id answers 1, whether it is handled or not. Only the copy refreshes here, because pega
    // refreshes by itself.
    switch (id) {
    case 9120:
        (void)muestra_error(copia(false, nullptr));
        actualiza(2);
        return 1;
    case 9121:
        (void)muestra_error(pega(true, control_lista()));
        return 1;
    case 1005:
        (void)muestra_error(a_paralelo());
        return 1;
    default:
        return 1;
    }
}

int venDOC::arrastre_lista(int codigo)
{
    Carrastre& a = estado_arrastre_controles();
    // Code 513 starts a drag: the clipboard is reset and filled from the selection, and an empty
    // copy returns 1. Otherwise the selected indices and the text of marca_arrastre become the
    // drag data.
    if (codigo == 513) {
        // A drag of this list carries its own rows, not derivatives left pending.
        derivados_arrastrados().clear();
        portapapeles().reinicia();
        (void)copia(false, control_lista());
        if (portapapeles().vacio())
            return 1;
        a.indices.libera();
        for (int i = 0; i < m_seleccion.numero(); ++i)
            (void)a.indices.agrega(m_seleccion.elemento<std::int32_t>(i));
        const std::string marca = marca_arrastre();
        a.datos.libera();
        (void)a.datos.agrega_texto(marca.c_str());
        return 0;
    }
    // Code 514 is a drop. Pending derivatives are pasted first; otherwise the clipboard is aimed
    // at this list at the dropped element and then pasted.
    if (codigo == 514 && !derivados_arrastrados().empty()) {
        (void)muestra_error(pega_derivados(*this));
        return 0;
    }
    if (codigo == 514) {
        Cportapapeles& p = portapapeles();
        p.control_destino = control_lista();
        p.posicion = a.elemento_destino;
        (void)muestra_error(pega(false, control_lista()));
        return 0;
    }
    return 1;
}
