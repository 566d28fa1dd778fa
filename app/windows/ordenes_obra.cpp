/*
 * Sends the works-control commands of the budget window to the openers for phases, central, ERP,
 * copies, coefficients and transfer modes, and to the phase tools. When one fails, the recorded
 * error is shown in a dialog. marca_terminadas toggles the finished flag line by line.
 * muestra_ventana_obra chooses between a window's saved place and a default place.
 */
#include "app/windows/ordenes_obra.h"

#include "app/budget/Cpresupuesto.h"
#include "app/budget/fases_relacion.h"
#include "app/budget/recalculo.h"
#include "app/windows/venCEN.h"
#include "app/windows/venCOP.h"
#include "app/windows/venERP.h"
#include "app/windows/venFAS.h"
#include "app/windows/venPRE.h"
#include "app/windows/venTRA.h"
#include "app/works/bloqueos.h"
#include "framework/core/Cadena.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ven.h"

// A saved "vent" entry under the window's name counts only when the frame's venrec setting is on;
// the window is then shown with a null place.
void muestra_ventana_obra(Cventana& v, const char* defecto)
{
    const char* guardado = inilee("vent", v.nombre(), "");
    const bool recuerda = estado_marco().venrec != 0 && guardado && *guardado;
    (void)v.muestra(recuerda ? nullptr : defecto);
}

int marca_terminadas(venPRE& v)
{
    Cpresupuesto& doc = v.proyecto();
    if (!doc.abierto || !doc.modo_edicion || doc.fase_actual() == 0)
        return 0;
    for (std::int32_t linea : v.lineas_seleccion()) {
        if (linea == 0)
            continue;
        if (alterna_terminada(doc, linea) != 0) {
            (void)v.dialogo_error_cad(Cadena(ultimo_error));
            break;
        }
    }
    // This runs also after a failed line, so the lines toggled before the failure are shown
    // refreshed.
    doc.conceptos().olvida();
    v.actualiza(2);
    return 0;
}

int orden_obra(venPRE& v, std::int32_t id)
{
    Cpresupuesto& doc = v.proyecto();
    switch (id) {
    case 8200:
    case 8810:
        if (!abre_fases(v, nullptr))
            (void)v.dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8300:
        // These openers can fail without recording a message, so an error is shown only when one
        // was recorded.
        if (!abre_central(v, nullptr) && *ultimo_error)
            (void)v.dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8310:
        if (!abre_erp(v))
            (void)v.dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8800:
        return marca_terminadas(v);
    case 8830:
    case 8831:
        // Both ids run the same recalculation; the id only decides which of the two marks is set.
        if (recalcula_fase(doc, -1, 0) != 0)
            (void)v.dialogo_error_cad(Cadena(ultimo_error));
        (void)v.pon_marca_id(8830, id == 8830 ? 1 : 0);
        (void)v.pon_marca_id(8831, id == 8831 ? 1 : 0);
        v.actualiza(2);
        return 0;
    case 8832:
        if (bloquea_fase(doc, doc.fase_actual()) != 0)
            (void)v.dialogo_error_cad(Cadena(ultimo_error));
        (void)v.selector_fase(0);
        v.actualiza(0);
        if (Cventana* f = v.panel_pre(Cpanel_pre::FAS))
            (void)f->notifica(0, 0);
        return 0;
    case 9015:
        if (!abre_copias(v) && *ultimo_error)
            (void)v.dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 9201:
        v.abre_coeficientes(0);
        return 0;
    case 9300:
        if (!abre_modos_traslada(v) && *ultimo_error)
            (void)v.dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    default:
        return -1;
    }
}
