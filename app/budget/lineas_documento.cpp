/*
 * Reads a document's lines from doclin joined to their concepts and works out net prices, amounts
 * and their total, pricing each percentage line at the running total before it.
 */
#include "app/budget/lineas_documento.h"

#include <cmath>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "framework/core/Cdato.h"
#include "framework/core/redondeo.h"
#include "platform/ado/Valor.h"

double suma_lineas_documento(std::vector<Clinea_documento>& lineas, Cpresupuesto& doc, bool graba)
{
    const Cajustes& a = doc.ajustes();
    Ctabla* tabla = doc.tabla("doclin");
    double total = 0;
    for (Clinea_documento& l : lineas) {
        // The base is taken before this line's amount is added: after amounts 450 and 50 it is
        // 500, and quantity 0.03 gives 15.
        if (l.tipo == 7 && l.clase == 4) {
            const double base = total;
            if (std::fabs(base - l.precio) >= 0.00001 && graba && doc.modo_edicion && tabla)
                (void)tabla->graba_campo_ide(l.linea, "pre", Cdato::Cdato_doble(base, -1));
            l.precio = base;
        }
        // Price 200 with discount 10 gives 180; quantity 2.5 then gives 450.
        l.neto = redondea((1 - l.descuento / 100) * l.precio, a.decp_efectivo());
        l.importe = redondea(l.cantidad * l.neto, a.deci_efectivo());
        total += l.importe;
    }
    return total;
}

int lee_lineas_documento(Cpresupuesto& doc, int32_t documento,
                         std::vector<Clinea_documento>& lineas)
{
    lineas.clear();
    Cconsulta q(doc);
    const ado::Valor p[] = {ado::Valor(documento)};
    // Lines of the document match com, take type and class from the concept named by des, and come
    // in pos order.
    if (q.ejecuta("select doclin.ide,con.tip,con.cla,doclin.can,doclin.pre,doclin.dsc from "
                  "doclin,con where doclin.com=? and con.ide=doclin.des order by doclin.pos",
                  p) != 0)
        return -1;
    while (!q.fin()) {
        Cdato d[6];
        for (int i = 0; i < 6; ++i)
            (void)q.lee_columna(i, d[i]);
        Clinea_documento l;
        l.linea = d[0].entero();
        l.tipo = d[1].entero();
        l.clase = d[2].entero();
        l.cantidad = d[3].real();
        l.precio = d[4].real();
        l.descuento = d[5].real();
        lineas.push_back(l);
        // A failed step ends the read; lines gathered so far are kept and 0 is answered.
        if (q.siguiente() != 0)
            break;
    }
    return 0;
}
