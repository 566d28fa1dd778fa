/*
 * Implements the adapters that let the list models drive real windows. Crejilla_ventana forwards
 * each grid request to its owning control by child id. Cpanel_venCON forwards panel requests to a
 * venCON and builds a grid adapter the first time each child id is asked for. Cventana_venDOC maps
 * document-window requests onto venDOC, using SQL for line concepts and for the selection.
 * mensaje_a_lista repackages a window message as a Cmensaje_lista: cell requests and cell changes
 * become records the model fills, and the filled results are copied back into the grid's cell.
 */
#include "app/windows/listas_ventana.h"

#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/windows/paneles_datos.h"
#include "app/windows/venCON.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

const Clis* Crejilla_ventana::seleccion()
{
    // The control's "L" interface for this child. When the child has none, the selection is null.
    auto* l = static_cast<Cinterfaz_lista*>(m_v.interfaz_id(m_id, "L"));
    return l ? l->seleccion() : nullptr;
}

std::int32_t Crejilla_ventana::actual()
{
    return m_v.lista_actual(m_id);
}

void Crejilla_ventana::pon_numero(std::int32_t n, std::int32_t actual, std::int32_t conserva)
{
    (void)m_v.lista_pon_numero(m_id, n, actual, conserva);
}

void Crejilla_ventana::repinta(std::int32_t)
{
    (void)m_v.repinta_hijo(m_id, 0);
}

void Crejilla_ventana::selecciona(std::int32_t fila)
{
    (void)m_v.lista_selecciona(m_id, fila, 1);
}

void Crejilla_ventana::pon_modo(int si)
{
    (void)m_v.vcam_pon_modo(m_id, si);
}

void Crejilla_ventana::pon_valores(std::int32_t a, std::int32_t b)
{
    (void)m_v.lista_pon_valores(m_id, a, b);
}

int Crejilla_ventana::llama(std::intptr_t parametro, Clis& filas)
{
    // Flips the result: vcam_llama answering 0 gives 1, and any other answer gives 0.
    return m_v.vcam_llama(m_id, static_cast<std::int32_t>(parametro), &filas) == 0 ? 1 : 0;
}

std::int32_t Cpanel_venCON::clase_panel()
{
    return venCON::CLASE_VENTANA;
}

std::int32_t Cpanel_venCON::tipo_concepto()
{
    return m_p.tipo();
}

void Cpanel_venCON::pon_cambiando(bool si)
{
    m_p.pon_ocupado(si);
}

Crejilla_lista* Cpanel_venCON::rejilla(std::int32_t id)
{
    // No child with that id gives null. Otherwise the adapter is created once and cached in
    // m_rejillas, so the returned pointer lasts as long as this panel adapter.
    if (!m_p.hijo(id))
        return nullptr;
    auto& r = m_rejillas[id];
    if (!r)
        r = std::make_unique<Crejilla_ventana>(m_p, id);
    return r.get();
}

void Cpanel_venCON::pon_texto(std::int32_t id, const char* texto)
{
    (void)m_p.pon_texto_id(id, texto ? texto : "");
}

void Cpanel_venCON::muestra_error()
{
    (void)m_p.dialogo_error_cad(Cadena(ultimo_error));
}

int Cpanel_venCON::cambia_concepto(std::int32_t id, int muestra, int crea)
{
    return m_p.cambia_concepto(id, muestra != 0, crea != 0);
}

std::int32_t Cpanel_venCON::pagina()
{
    // Refreshes the page list first. The answer is the last page entry, or 0 when there are no
    // pages.
    m_p.actualiza_paginas();
    const int n = m_p.m_paginas.numero();
    return n > 0 ? *m_p.m_paginas.elemento<std::int32_t>(n - 1) : 0;
}

Clisreg* Cpanel_venCON::modelo(std::int32_t id_rejilla)
{
    // Linear search of the panel's lists; the first one with a matching grid id wins.
    for (Clisreg* l : m_p.listas())
        if (l->id_rejilla == id_rejilla)
            return l;
    return nullptr;
}

std::int32_t Cpanel_venCON::concepto_actual()
{
    return m_p.concepto();
}

void Cpanel_venCON::notifica(std::int32_t codigo, std::int32_t valor)
{
    (void)m_p.notifica(static_cast<std::uintptr_t>(codigo), valor);
}

Cpresupuesto& Cventana_venDOC::documento()
{
    return m_v.documento();
}

int Cventana_venDOC::muestra_relacion(std::int32_t id, int muestra, int crea)
{
    return m_v.muestra_relacion(id, muestra != 0, crea != 0);
}

const Clis* Cventana_venDOC::seleccion()
{
    return &m_v.seleccion();
}

std::int32_t Cventana_venDOC::concepto_posicion(std::int32_t posicion)
{
    const Clis& l = m_v.lineas();
    // Positions outside the window's lines give 0 without a query.
    if (posicion < 0 || posicion >= l.numero())
        return 0;
    const ado::Valor p[] = {ado::Valor(*l.elemento<std::int32_t>(posicion))};
    // The line id at that position is the key for reading column des of table rcc.
    return entero_sql(m_v.documento(), "select des from rcc where ide=?", p);
}

Cventana_lista* Cventana_venDOC::paralela()
{
    venDOC* p = m_v.paralela();
    return p ? &p->ventana_lista() : nullptr;
}

Cpanel_lista* Cventana_venDOC::panel_tipo(std::int32_t tipo)
{
    venCON* v = m_v.documento().tipos().ventana(tipo);
    return v ? &v->panel_lista() : nullptr;
}

std::int32_t Cventana_venDOC::elige_concepto(std::int32_t tipo, std::int32_t, const char* texto,
                                             int modo, int, const char*)
{
    // A null or empty text finds nothing and skips the search.
    if (!texto || !*texto)
        return 0;
    Ccontab& con = m_v.documento().conceptos();
    // Mode 1 matches on the summary. Otherwise the match is on the code, limited to the given type
    // when tipo is non-zero. A non-positive result becomes 0.
    if (modo == 1) {
        const std::int32_t r = con.busca_por_resumen(tipo, 0, texto, 0);
        return r > 0 ? r : 0;
    }
    const std::int32_t r = tipo ? con.busca_tipo_codigo(tipo, texto) : con.busca(texto);
    return r > 0 ? r : 0;
}

void Cventana_venDOC::pon_seleccion_lista(const Clis& ides, const char* titulo)
{
    Cfiltro_ruta f;
    f.sql = "select ide from con where ide in (";
    // Adds one placeholder per id, with commas between them. Three ids give "... in (?,?,?)", and
    // the ids are bound in the same order.
    for (int i = 0; i < ides.numero(); ++i) {
        f.sql += i ? ",?" : "?";
        f.parametros.emplace_back(*ides.elemento<std::int32_t>(i));
    }
    f.sql += ")";
    m_v.pon_seleccion_sql(f, titulo);
}

int Cventana_venDOC::abre_registro(const Cruta& ruta, std::int32_t clave, int muestra, int crea)
{
    Cdato v;
    // When the key cannot be read, or its value is 0, nothing is opened and the result is 0.
    if (ruta.valor(clave, v) != 0 || v.entero() == 0)
        return 0;
    return m_v.muestra_relacion(v.entero(), muestra != 0, crea != 0);
}

int mensaje_a_lista(Clisreg& lista, Cmensaje& m)
{
    Cmensaje_lista r;
    r.id = m.id;
    r.mensaje = m.mensaje;
    r.wparam = m.wparam;
    r.lparam = m.lparam;
    // The modifier keys are read when the message is translated, not when it was posted.
    r.control = tecla_pulsada(VK_CONTROL);
    r.mayusculas = tecla_pulsada(VK_SHIFT);
    // Anything other than a command reaches the model unchanged.
    if (m.mensaje != WM_COMMAND)
        return lista.mensaje(r);
    const int codigo = palabra_alta(m.wparam);
    // A cell request is copied into a local Csolicitud_celda, and lparam is pointed at it. That
    // pointer is valid only during this lista.mensaje call. The cell is marked as painting only
    // when it has a device context.
    if (codigo == VCAM_CELDA && m.lparam) {
        auto& c = *reinterpret_cast<Ccelda*>(m.lparam);
        Csolicitud_celda s;
        s.fila = c.fila;
        s.columna = c.clave;
        s.alineacion = c.alineacion;
        s.pintando = c.dc != nullptr;
        r.lparam = reinterpret_cast<std::intptr_t>(&s);
        const int e = lista.mensaje(r);
        (void)c.valor.copia(s.valor);
        // A width of 0 leaves the cell's own width.
        if (s.ancho_icono)
            c.ancho = s.ancho_icono;
        c.alineacion = s.alineacion;
        // Icons are drawn only while painting. The main icon fills the cell rectangle. The overlay
        // is a 10 by 10 icon at the left edge, 20 pixels above the bottom: with inf 40 it starts
        // at y 20.
        if (c.dc && (s.icono || s.icono_superpuesto)) {
            const Crec rect(c.izq, c.sup, c.der, c.inf);
            if (s.icono)
                (void)c.dc->icono_rect(rect, s.icono, 1, 1, nullptr, 0);
            if (s.icono_superpuesto)
                (void)c.dc->icono(s.icono_superpuesto, c.izq, c.inf - 10 - 10, 10, 10, 0, 0,
                                  nullptr, 0);
        }
        return e;
    }
    if (codigo == VCAM_CAMBIO && m.lparam) {
        // A cell change becomes a Cevento_celda through evento_panel, and the model gets a pointer
        // to that local copy.
        Cevento_celda e = evento_panel(*reinterpret_cast<Ccambio_celda*>(m.lparam));
        r.lparam = reinterpret_cast<std::intptr_t>(&e);
        return lista.mensaje(r);
    }
    // Other commands pass through with their original lparam.
    return lista.mensaje(r);
}
