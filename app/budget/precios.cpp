/*
 * Works out the price a concept shows. precio_visible picks the row that holds it, the concept row
 * itself in phase 0 or its phase row in fascon otherwise, and passes it to precio_registro, which
 * prefers the active scope's entry in the row's `amb` text over the stored `pre`. The
 * out-parameter etiqueta reports where the price came from, and the result is converted only when
 * a display currency is active.
 */
#include "app/budget/precios.h"

#include <cmath>
#include <limits>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabconpre.h"
#include "app/budget/medlin.h"
#include "app/budget/monedas.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "platform/ado/Valor.h"

double precio_registro(Ctabla& tabla, int32_t registro, int32_t ambito, int& etiqueta)
{
    // Reset first, so every early return reports the plain stored price.
    etiqueta = 0;
    if (registro <= 0)
        return 0;
    const double pre = tabla.lee_campo_ide_dato(registro, "pre").real();
    if (ambito == 0)
        return pre;
    const Cdato& a = tabla.lee_campo_ide_dato(registro, "amb");
    if (a.tipo() != DATO_TEXTO || !a.texto())
        return pre;
    const std::string amb(a.texto(), static_cast<size_t>(a.longitud()));
    bool tecleado = false;
    // NaN as the default makes a missing scope entry detectable below, since a real price, 0
    // included, is never NaN.
    const double x =
        precio_ambito(amb.c_str(), ambito, std::numeric_limits<double>::quiet_NaN(), &tecleado);
    if (std::isnan(x))
        return pre;
    etiqueta = tecleado ? 2 : 1;
    return x;
}

double precio_visible(int& etiqueta, Cpresupuesto& doc, int32_t concepto)
{
    etiqueta = 0;
    Ccontab& con = doc.conceptos();
    const int32_t t = con.tip(concepto);
    // Concepts of type 8 or 9 take their stored price as it stands, with no phase, scope or
    // currency handling.
    if (t == 8 || t == 9)
        return con.pre(concepto);
    double p = 0;
    const int32_t fase = doc.fase_actual();
    if (fase == 0) {
        p = precio_registro(con, concepto, doc.ambito_actual(), etiqueta);
    } else {
        int32_t fila = 0;
        // A Ctabconpre answers the phase row itself; any other table falls back to a query on
        // fascon by concept and phase.
        if (auto* cp = dynamic_cast<Ctabconpre*>(&con)) {
            fila = cp->fila_fase_concepto(concepto);
        } else {
            const ado::Valor q[] = {ado::Valor(static_cast<int>(concepto)),
                                    ado::Valor(static_cast<int>(fase))};
            fila = entero_sql(doc, "select ide from fascon where con=? and fas=?", q);
        }
        Ctabla* fc = doc.tabla("fascon");
        if (fc && fila > 0)
            p = precio_registro(*fc, fila, doc.ambito_actual(), etiqueta);
    }
    if (doc.ajustes().moneda_activa)
        p = convierte_moneda(doc.ajustes().monb, 0, doc, MONEDA_PRECIO, p);
    return p;
}
