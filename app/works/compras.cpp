/*
 * Sums the received document lines of each component with one grouped SQL query. The query is
 * limited by document type and class, and by the dates of the current phase.
 */
#include "app/works/compras.h"

#include <cmath>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabdoc.h"
#include "app/db/Cconsulta.h"
#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "platform/ado/Valor.h"

int estadistica_compras(Cpresupuesto& doc, std::vector<Cestadistica_compra>& lista, bool facturas,
                        bool origen, int32_t componente)
{
    lista.clear();
    const int32_t n = doc.fase_actual();
    // Phase n covers documents dated before the date of phase n and, when partial and n > 1, also
    // on or after the date of phase n-1; phase 0 sets no date limit.
    const int32_t hasta = n > 0 ? fecha_fase(doc, n) : 0;
    const int32_t desde = !origen && n > 1 ? fecha_fase(doc, n - 1) : 0;
    // Parameters are pushed in the order of their placeholders: component, type, class, then the
    // two dates.
    std::vector<ado::Valor> p;
    std::string sql = "select doclin.des, count(*), sum(doclin.can), "
                      "sum(doclin.can*doclin.pre*(1-doclin.dsc/100)), "
                      "max(doclin.pre*(1-doclin.dsc/100)) from con,doclin where ";
    if (componente) {
        sql += "con.ide=? and ";
        p.emplace_back(componente);
    }
    sql += "doclin.des=con.ide and doclin.com in (select ide from con where tip=? and cla=?";
    p.emplace_back(TIPO_DOCUMENTO);
    p.emplace_back(facturas ? DOC_FACTURA : DOC_ALBARAN);
    if (hasta) {
        sql += " and fec<?";
        p.emplace_back(hasta);
    }
    if (desde) {
        sql += " and fec>=?";
        p.emplace_back(desde);
    }
    sql += ") and doclin.can<>0 group by doclin.des,con.tip,con.cla,con.cod order by "
           "con.tip,con.cla,con.cod";
    Cconsulta q(doc);
    if (q.ejecuta(sql.c_str(), p) != 0)
        return -1;
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato d[5];
        for (int i = 0; i < 5; ++i)
            (void)q.lee_columna(i, d[i]);
        Cestadistica_compra e;
        e.componente = d[0].entero();
        e.lineas = d[1].entero();
        e.cantidad = d[2].real();
        // Weighted average is the sum of net amounts divided by the quantity: lines of 10 at 5 and
        // 30 at 7 give 260 / 40 = 6.5, with a maximum of 7. With a quantity within 0.00001 of
        // zero, the amount itself is kept.
        e.medio = std::fabs(e.cantidad) < 0.00001 ? d[3].real() : d[3].real() / e.cantidad;
        e.maximo = d[4].real();
        lista.push_back(e);
    }
    return 0;
}

int estadistica_recurso(Cpresupuesto& doc, int32_t componente, bool facturas, bool origen,
                        Cestadistica_compra& r)
{
    r = Cestadistica_compra{};
    // Component 0 would make estadistica_compras return every component, so the zeroed statistic
    // is returned instead.
    if (componente == 0)
        return 0;
    std::vector<Cestadistica_compra> l;
    if (const int e = estadistica_compras(doc, l, facturas, origen, componente))
        return e;
    if (!l.empty())
        r = l.front();
    return 0;
}
