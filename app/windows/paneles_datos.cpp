/*
 * Translates between the grid cells of the data panels and the cell requests and events of the
 * list models. It also builds the shared button row, the concept header and the parallel-window
 * checks. celda_panel fills a request from the cell, lets the model answer, and then writes the
 * value, alignment, width and text colour back to the cell.
 */
#include "app/windows/paneles_datos.h"

#include "app/budget/Cpresupuesto.h"
#include "app/windows/docpeq.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/ui/venVCAM.h"

namespace
{
// Rows in bold in the models: drawn in this colour, the grid has a single font.
constexpr std::uint32_t COLOR_NEGRITA = 0x000080;
} // namespace

// pintando is true when the cell carries a device context. The model's return value is passed back
// unchanged, and the cell is written either way.
int celda_panel(Ccelda& c, const std::function<int(Csolicitud_celda&)>& funcion)
{
    Csolicitud_celda s;
    s.fila = c.fila;
    s.columna = c.clave;
    s.alineacion = c.alineacion;
    s.pintando = c.dc != nullptr;
    const int e = funcion(s);
    if (s.icono) {
        // With an icon, the value becomes the text and the icon joined by byte 1, and the
        // alignment is set to 1 whatever the model asked for.
        const std::string t = formatea("%s\1%s", s.valor.texto() ? s.valor.texto() : "", s.icono);
        (void)c.valor.pon_texto(t.c_str());
        c.alineacion = 1;
    } else {
        (void)c.valor.copia(s.valor);
        c.alineacion = s.alineacion;
    }
    if (s.ancho_icono)
        c.ancho = s.ancho_icono;
    if (s.negrita)
        c.color_texto = COLOR_NEGRITA;
    else if (s.color_marco >= 0)
        c.color_texto = 0x808080;
    return e;
}

Cevento_celda evento_panel(const Ccambio_celda& c)
{
    Cevento_celda e;
    e.fila = c.fila;
    // Value and column swap places: the event's column is the change's value, and its action is
    // the change's column. Only a delete carries the extra data, as its confirmation.
    e.columna = c.valor;
    e.accion = c.columna;
    e.texto = c.texto ? c.texto : "";
    e.confirmado = c.columna == VCAM_ELIMINA ? static_cast<Cdato*>(c.extra) : nullptr;
    return e;
}

std::string fila_botones(const char* propio, bool importa)
{
    std::string t = formatea("1,Tl0,,:::1,:m  1000:%s", orden_botones_pagina());
    if (!modo_visor()) {
        if (importa)
            t += " 1002:PIMP PEXP N,,m";
        if (propio)
            t += formatea(" 1004:%s", propio);
        t += " 1005:PTRA";
    }
    t += " 1006:PC PA\n";
    return t;
}

void cabecera_concepto_panel(Cventana& p, venDOC& v, std::int32_t icono, std::int32_t concepto)
{
    Cpresupuesto& doc = v.documento();
    if (concepto && doc.abierto) {
        (void)p.pon_texto_id(icono, doc.conceptos().icono(concepto, 0, false));
        (void)p.pon_texto_id(icono + 1, doc.conceptos().descripcion(concepto, 0));
    } else {
        (void)p.pon_texto_id(icono, "");
        (void)p.pon_texto_id(icono + 1, "");
    }
}

int comprueba_paralelo(venDOC& v, const std::function<bool(venDOC&)>& abierto,
                       const std::function<bool(venDOC&)>& concepto)
{
    venDOC* p = v.paralela();
    if (!p || !p->documento().abierto)
        return error_pon(LEN("No está abierto el archivo paralelo"));
    if (!p->documento().modo_edicion)
        return error_pon(LEN("El archivo paralelo no está en edición"));
    if (!abierto(*p))
        return error_pon(LEN("No está abierta la ventana paralela"));
    if (!concepto(*p))
        return error_pon(LEN("No hay concepto seleccionado en la ventana paralela"));
    return 0;
}
