/*
 * Builds and reworks documents and contracts. The mounting operations first read the line ids they
 * need, then open a Ctransaccion. They create the new document through the caller's `crea` where
 * one is needed, write header and line fields, recalculate the affected documents with
 * recalcula_documento, and confirm. estado_contrato, recursos_sin_contratar, recursos_sin_utilizar
 * and recursos_multicontratados only read. The contract quantities compare budget totals from
 * cantidades_totales with what purchase contracts already hold.
 */
#include "app/works/documentos.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabdoc.h"
#include "app/budget/totales.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/works/intern/campos_obra.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "platform/ado/Valor.h"

namespace
{

// The ids a query with one bound integer gives, in order.
int ides_dm(Cpresupuesto& doc, const char* sql, int32_t valor, std::vector<int32_t>& ides)
{
    // `ides` is cleared first, so a failed query leaves it empty.
    ides.clear();
    Clis l(4);
    const ado::Valor p[] = {ado::Valor(valor)};
    if (const int e = consulta_enteros(sql, doc, l, p))
        return e;
    for (int i = 0; i < l.numero(); ++i)
        ides.push_back(*l.elemento<int32_t>(i));
    return 0;
}

// The stored columns of a record of `t` copied over another (the key fields left out).
int copia_columnas_dm(Ctabla& t, int32_t origen, int32_t destino,
                      std::initializer_list<const char*> salta)
{
    // Skips unnamed and calculated columns, "ide" and the names in `salta`; the rest are read from
    // origen and written to destino in one graba_campos_ide call. With nothing left to copy,
    // nothing is written.
    std::vector<const char*> nombres;
    std::vector<Cdato> valores;
    for (const Ccampo& c : t.diccionario()) {
        if (!c.nombre || c.calculado() || std::string(c.nombre) == "ide")
            continue;
        if (std::find_if(salta.begin(), salta.end(),
                         [&](const char* s) { return std::string(s) == c.nombre; }) != salta.end())
            continue;
        Cdato d;
        if (const int e = t.lee_valor(c.nombre, origen, d))
            return e;
        nombres.push_back(c.nombre);
        valores.push_back(std::move(d));
    }
    return nombres.empty() ? 0 : t.graba_campos_ide(destino, nombres, valores);
}

Ctabdoclin& lineas_dm(Cpresupuesto& doc)
{
    // Callers rely on "doclin" existing and being a Ctabdoclin.
    return *static_cast<Ctabdoclin*>(doc.tabla("doclin"));
}

} // namespace

int32_t crea_automatico(Celige& e)
{
    // Sets automatico to 1 and cuelga to 0 before prepara_nuevo; returns the last id in e.creados,
    // or 0 when creation fails or creates nothing.
    e.automatico = 1;
    e.cuelga = 0;
    prepara_nuevo(e);
    if (crea_nuevos(e) != 0 || e.creados.empty())
        return 0;
    return e.creados.back();
}

int32_t clase_contigua(int32_t clase, bool siguiente)
{
    // Next class: 1→2 … 4→5 and 6→7 … 8→9, while 5, 9 and anything outside get 0. Previous mirrors
    // it: 2..5 and 7..9 go down one, and 1 and 6 get 0.
    if (siguiente)
        return (clase >= 1 && clase <= 4) || (clase >= 6 && clase <= 8) ? clase + 1 : 0;
    return (clase >= 2 && clase <= 5) || (clase >= 7 && clase <= 9) ? clase - 1 : 0;
}

int estado_contrato(Cpresupuesto& doc, int32_t contrato, std::vector<Cestado_contrato>& lista)
{
    lista.clear();
    const ado::Valor p[] = {ado::Valor(contrato)};
    Cconsulta q(doc);
    // One entry per contract line in position order, holding its quantity as contracted, its term,
    // price and discount.
    if (q.ejecuta("select des,can,pla,pre,dsc from doclin where com=? order by pos", p) != 0)
        return -1;
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato d[5];
        for (int i = 0; i < 5; ++i)
            (void)q.lee_columna(i, d[i]);
        Cestado_contrato e;
        e.componente = d[0].entero();
        e.contratado = d[1].real();
        e.plazo = d[2].entero();
        e.precio = d[3].real();
        e.descuento = d[4].real();
        lista.push_back(e);
    }
    Cconsulta r(doc);
    // Then the quantities of every document whose doc.cnt is this contract, summed per component
    // and document class.
    if (r.ejecuta("select con2.ide, con1.cla, sum(doclin.can) from doclin, con con1, con con2 "
                  "where doclin.com in (select ide from doc where cnt=?) and con1.ide=doclin.com "
                  "and con2.ide=doclin.des group by con2.ide, con1.cla, con2.cod order by "
                  "con2.cod",
                  p) != 0)
        return -1;
    for (; !r.fin(); (void)r.siguiente()) {
        Cdato d[3];
        for (int i = 0; i < 3; ++i)
            (void)r.lee_columna(i, d[i]);
        const int32_t k = d[1].entero();
        // Orders, delivery notes and invoices, purchase or sale, each fill one field; other
        // classes are skipped.
        double Cestado_contrato::*campo = nullptr;
        if (k == DOC_PEDIDO || k == DOC_PEDIDO_VENTA)
            campo = &Cestado_contrato::pedido;
        else if (k == DOC_ALBARAN || k == DOC_ALBARAN_VENTA)
            campo = &Cestado_contrato::albaranado;
        else if (k == DOC_FACTURA || k == DOC_FACTURA_VENTA)
            campo = &Cestado_contrato::facturado;
        if (!campo)
            continue;
        // The row's sum is written into the first entry with that component.
        const int32_t c = d[0].entero();
        auto it = std::find_if(lista.begin(), lista.end(),
                               [c](const Cestado_contrato& x) { return x.componente == c; });
        // A component the contract lacks gets an entry of its own, with 0 contracted.
        if (it == lista.end()) {
            lista.push_back(Cestado_contrato{});
            lista.back().componente = c;
            it = lista.end() - 1;
        }
        (*it).*campo = d[2].real();
    }
    return 0;
}

double pendiente_contrato(const Cestado_contrato& e, int32_t clase)
{
    // Each class is pending against the one before it. With 100 contracted, 60 ordered, 40 in
    // delivery notes and 10 invoiced, an order has 40 pending, a delivery note 20 and an invoice
    // 30; any other class takes the contracted quantity.
    switch (clase) {
    case DOC_PEDIDO:
    case DOC_PEDIDO_VENTA:
        return e.contratado - e.pedido;
    case DOC_ALBARAN:
    case DOC_ALBARAN_VENTA:
        return e.pedido - e.albaranado;
    case DOC_FACTURA:
    case DOC_FACTURA_VENTA:
        return e.albaranado - e.facturado;
    default:
        return e.contratado;
    }
}

int monta_pendiente(Cpresupuesto& doc, int32_t contrato,
                    const std::vector<Cestado_contrato>& estado, int32_t clase,
                    const Ccreador& crea, int32_t& nuevo)
{
    nuevo = 0;
    // Only quantities above 0.00001 count as pending.
    const bool hay = std::any_of(estado.begin(), estado.end(), [clase](const auto& e) {
        return pendiente_contrato(e, clase) > 0.00001;
    });
    if (!hay) {
        const std::string texto =
            formatea("%s\n%s", doc.tipos().resumen(TIPO_DOCUMENTO, clase, false),
                     LEN("No hay nada pendiente.\nQuiere crear el documento de todas formas"));
        // A nonzero answer cancels: 0 is returned with `nuevo` still 0, before any transaction
        // starts.
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Pendiente"), texto.c_str()) != 0)
            return 0;
    }
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    Ccontab& con = doc.conceptos();
    Celige e(&doc, TIPO_DOCUMENTO, clase);
    e.resumen = con.res(contrato) ? con.res(contrato) : "";
    e.nota = LEN("Pendiente del contrato actual");
    const int32_t d = crea(e);
    // When crea returns 0, the function returns 0 with `nuevo` 0 and never reaches tr.confirma.
    if (d == 0)
        return 0;
    Ctabla& tdoc = *doc.tabla("doc");
    // The new document takes the contract, and the entity from its cnt.ent.
    const int32_t ent = entero_obra(*doc.tabla("cnt"), "ent", contrato);
    const char* nombres[] = {"cnt", "ent"};
    const Cdato valores[] = {Cdato::Cdato_entero(contrato), Cdato::Cdato_entero(ent)};
    if (const int st = tdoc.graba_campos_ide(d, nombres, valores))
        return st;
    Ctabdoclin& lin = lineas_dm(doc);
    for (const Cestado_contrato& x : estado) {
        const double q = pendiente_contrato(x, clase);
        // Lines get the pending quantity and the contract line's price, discount and term;
        // components with nothing pending get no line.
        if (q <= 0.00001)
            continue;
        const int32_t l = lin.crea_linea(d, x.componente);
        if (l <= 0)
            return -1;
        const char* campos[] = {"can", "pre", "dsc", "pla"};
        const Cdato v[] = {Cdato::Cdato_doble(q, -1), Cdato::Cdato_doble(x.precio, -1),
                           Cdato::Cdato_doble(x.descuento, -1), Cdato::Cdato_entero(x.plazo)};
        if (const int st = lin.graba_campos_ide(l, campos, v))
            return st;
    }
    // The document is recalculated after every line is written and before confirming; `nuevo` is
    // set only after the commit succeeds.
    if (const int st = lin.recalcula_documento(d))
        return st;
    if (const int st = tr.confirma())
        return st;
    nuevo = d;
    return 0;
}

int monta_documento(Cpresupuesto& doc, int32_t documento, bool siguiente, int32_t entidad,
                    const Ccreador& crea, int32_t& nuevo)
{
    nuevo = 0;
    Ccontab& con = doc.conceptos();
    // Only a document concept can be followed; an id of 0 or any other type returns 0 with `nuevo`
    // 0 and no error.
    if (documento == 0 || con.tip(documento) != TIPO_DOCUMENTO)
        return 0;
    const int32_t k = con.cla(documento);
    const int32_t k2 = clase_contigua(k, siguiente);
    if (k2 == 0)
        return 0;
    std::vector<int32_t> lineas;
    // Line ids are read before the transaction, in position order, so the copies keep the source
    // order.
    if (const int st =
            ides_dm(doc, "select ide from doclin where com=? order by pos", documento, lineas))
        return st;
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    Celige e(&doc, TIPO_DOCUMENTO, k2);
    e.resumen = con.res(documento) ? con.res(documento) : "";
    // With an entity, its summary is appended to the new document's as "summary - entity".
    if (entidad)
        e.resumen += std::string(" - ") + (con.res(entidad) ? con.res(entidad) : "");
    const int32_t d = crea(e);
    if (d == 0)
        return 0;
    Ctabla& tdoc = *doc.tabla("doc");
    // The header columns are copied first; a given entity then overwrites the copied "ent".
    if (const int st = copia_columnas_dm(tdoc, documento, d, {}))
        return st;
    if (entidad)
        if (const int st = tdoc.graba_campo_ide(d, "ent", Cdato::Cdato_entero(entidad)))
            return st;
    Ctabdoclin& lin = lineas_dm(doc);
    Ctabcec* cec = static_cast<Ctabcec*>(doc.tabla("cec"));
    // Lines from a source delivery note have both cost centres cleared. When the target is a
    // delivery note and the component's position has a default centre, that centre replaces the
    // cleared value: cecdes for DOC_ALBARAN, cecori for any other delivery note.
    const bool albaran = k == DOC_ALBARAN || k == DOC_ALBARAN_VENTA;
    for (int32_t l : lineas) {
        const int32_t des = entero_obra(lin, "des", l);
        const int32_t copia = lin.Ctabrellin::crea_relacion(d, des);
        if (copia <= 0)
            return -1;
        // com, des and pos are left out, so the copy stays in the new document with its own
        // component and position.
        if (const int st = copia_columnas_dm(lin, l, copia, {"com", "des", "pos"}))
            return st;
        std::vector<const char*> campos;
        std::vector<Cdato> v;
        if (albaran) {
            campos = {"cecori", "cecdes"};
            v.push_back(Cdato::Cdato_entero(0));
            v.push_back(Cdato::Cdato_entero(0));
        }
        if ((k2 == DOC_ALBARAN || k2 == DOC_ALBARAN_VENTA) && cec)
            if (const int32_t c = cec->defecto(posicion_cec(con.tip(des), con.cla(des)))) {
                const char* campo = k2 == DOC_ALBARAN ? "cecdes" : "cecori";
                auto it = std::find_if(campos.begin(), campos.end(),
                                       [&](const char* s) { return std::string(s) == campo; });
                if (it != campos.end()) {
                    v[static_cast<size_t>(it - campos.begin())] = Cdato::Cdato_entero(c);
                } else {
                    campos.push_back(campo);
                    v.push_back(Cdato::Cdato_entero(c));
                }
            }
        if (!campos.empty())
            if (const int st = lin.graba_campos_ide(copia, campos, v))
                return st;
    }
    if (const int st = lin.recalcula_documento(d))
        return st;
    if (const int st = tr.confirma())
        return st;
    nuevo = d;
    return 0;
}

int mueve_lineas(Cpresupuesto& doc, const std::vector<int32_t>& componentes, int32_t origen,
                 int32_t destino)
{
    Ctabdoclin& lin = lineas_dm(doc);
    std::vector<int32_t> lineas;
    // All lines of the origin are read, unordered; only those whose component is in `componentes`
    // get their "com" changed.
    if (const int st = ides_dm(doc, "select ide from doclin where com=?", origen, lineas))
        return st;
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    for (int32_t l : lineas) {
        const int32_t des = entero_obra(lin, "des", l);
        if (std::find(componentes.begin(), componentes.end(), des) == componentes.end())
            continue;
        if (const int st = lin.graba_campo_ide(l, "com", Cdato::Cdato_entero(destino)))
            return st;
    }
    // Both documents are recalculated, because lines left one and joined the other.
    if (const int st = lin.recalcula_documento(origen))
        return st;
    if (const int st = lin.recalcula_documento(destino))
        return st;
    return tr.confirma();
}

int adjudica_oferta(Cpresupuesto& doc, int32_t contrato, int32_t oferta)
{
    Ccontab& con = doc.conceptos();
    // Refused with an error unless `oferta` is a purchase or sale offer that has an entity.
    if (con.tip(oferta) != TIPO_DOCUMENTO ||
        (con.cla(oferta) != DOC_OFERTA && con.cla(oferta) != DOC_OFERTA_VENTA))
        return error_pon(LEN("La línea seleccionada no es una oferta"));
    const int32_t ent = entero_obra(*doc.tabla("doc"), "ent", oferta);
    if (ent == 0)
        return error_pon(LEN("La oferta seleccionada no tiene entidad"));
    Ctabdoclin& lin = lineas_dm(doc);
    std::vector<int32_t> mias, suyas;
    if (const int st = ides_dm(doc, "select ide from doclin where com=?", contrato, mias))
        return st;
    if (const int st = ides_dm(doc, "select ide from doclin where com=?", oferta, suyas))
        return st;
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    Cdato v = Cdato::Cdato_entero(ent);
    // The contract's entity becomes the offer's.
    if (const int st = doc.tabla("cnt")->modifica_campo(contrato, "ent", v, nullptr))
        return st;
    // Each contract line takes the stored columns of the first offer line with the same component,
    // except keys, cost centres, poe and premon. Contract lines without a match stay unchanged,
    // and unmatched offer lines are not added.
    for (int32_t a : mias) {
        const int32_t des = entero_obra(lin, "des", a);
        auto b = std::find_if(suyas.begin(), suyas.end(),
                              [&](int32_t s) { return entero_obra(lin, "des", s) == des; });
        if (b == suyas.end())
            continue;
        if (const int st = copia_columnas_dm(
                lin, *b, a, {"com", "des", "pos", "cecori", "cecdes", "poe", "premon"}))
            return st;
    }
    if (const int st = lin.recalcula_documento(contrato))
        return st;
    return tr.confirma();
}

int copia_precios_contrato(Cpresupuesto& doc, int32_t contrato, bool a_contrato)
{
    Ctabdoclin& lin = lineas_dm(doc);
    Ccontab& con = doc.conceptos();
    std::vector<int32_t> lineas;
    if (const int st = ides_dm(doc, "select ide from doclin where com=?", contrato, lineas))
        return st;
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    for (int32_t l : lineas) {
        const int32_t des = entero_obra(lin, "des", l);
        // With a_contrato, each line takes its concept's price. Otherwise each concept takes its
        // line's price, skipping prices cero_obra treats as zero. The document is recalculated
        // only in the first direction, the only one that changes lines.
        if (a_contrato) {
            if (const int st = lin.graba_campo_ide(l, "pre", Cdato::Cdato_doble(con.pre(des), -1)))
                return st;
            continue;
        }
        const double p = real_obra(lin, "pre", l);
        if (cero_obra(p))
            continue;
        Cdato v = Cdato::Cdato_doble(p, -1);
        if (const int st = con.modifica_campo(des, "pre", v, nullptr))
            return st;
    }
    if (a_contrato)
        if (const int st = lin.recalcula_documento(contrato))
            return st;
    return tr.confirma();
}

namespace
{

// A quantity rounded up as contracts take it: to the significant figures of "ciscat" when
// set, else to the decimals of yields.
double redondea_contrato(Cpresupuesto& doc, double x)
{
    // A ciscat above 0 takes precedence over the yield decimals.
    const int32_t ciscat = doc.entero_cabecera("ciscat");
    return ciscat > 0 ? redondea_significativas(x, ciscat, true)
                      : redondea_modo(x, doc.ajustes().decr, true);
}

// The total quantity of every concept of the budget.
int totales_dm(Cpresupuesto& doc, std::vector<Ctotal>& t)
{
    return cantidades_totales(doc, t, 1, 0, false, false, false);
}

// The quantity of each component in purchase contracts (leaving one contract out).
int contratado_dm(Cpresupuesto& doc, int32_t salvo, std::map<int32_t, double>& q)
{
    q.clear();
    // Only purchase contracts (class 1) count; `salvo` leaves one contract out, and
    // recursos_sin_contratar passes 0.
    const ado::Valor p[] = {ado::Valor(salvo), ado::Valor(TIPO_CONTRATO), ado::Valor(1)};
    Cconsulta c(doc);
    if (c.ejecuta("select des,sum(can) from doclin where com<>? and com in (select ide from con "
                  "where tip=? and cla=?) group by des",
                  p) != 0)
        return -1;
    for (; !c.fin(); (void)c.siguiente()) {
        Cdato d[2];
        (void)c.lee_columna(0, d[0]);
        (void)c.lee_columna(1, d[1]);
        // Maps each component id to its quantity summed over those contracts' lines.
        q[d[0].entero()] = d[1].real();
    }
    return 0;
}

} // namespace

int recursos_sin_contratar(Cpresupuesto& doc, std::vector<Ccantidad_recurso>& lista)
{
    lista.clear();
    std::vector<Ctotal> t;
    std::map<int32_t, double> q;
    if (const int e = totales_dm(doc, t))
        return e;
    if (const int e = contratado_dm(doc, 0, q))
        return e;
    for (const Ctotal& x : t) {
        if (x.tip != TIPO_RECURSO)
            continue;
        const auto it = q.find(x.ide);
        // What the budget needs minus what contracts hold, rounded as contracts round it: a total
        // of 12.3 against 10 contracted lists 2.3, and a component contracted beyond its total is
        // left out.
        const double r = redondea_contrato(doc, x.can - (it == q.end() ? 0 : it->second));
        if (r > 0.00001)
            lista.push_back({x.ide, r});
    }
    return 0;
}

int recursos_sin_utilizar(Cpresupuesto& doc, std::vector<int32_t>& lista)
{
    lista.clear();
    std::vector<Ctotal> t;
    if (const int e = totales_dm(doc, t))
        return e;
    // Lists resources whose acu total is zero within 0.00001.
    for (const Ctotal& x : t)
        if (x.tip == TIPO_RECURSO && std::fabs(x.acu) < 0.00001)
            lista.push_back(x.ide);
    return 0;
}

int recalcula_pendiente_contratar(Cpresupuesto& doc, int32_t contrato)
{
    Ccontab& con = doc.conceptos();
    // Only a purchase contract (TIPO_CONTRATO, class 1) qualifies.
    if (con.tip(contrato) != TIPO_CONTRATO || con.cla(contrato) != 1)
        return error_pon(LEN("Solamente puede calcular cantidades pendientes en contratos de "
                             "compra de recusrsos"));
    std::vector<int32_t> lineas;
    if (const int e =
            ides_dm(doc, "select ide from doclin where com=? order by des", contrato, lineas))
        return e;
    std::map<int32_t, double> otros;
    if (const int e = contratado_dm(doc, contrato, otros))
        return e;
    std::vector<Ctotal> t;
    if (const int e = totales_dm(doc, t))
        return e;
    // Maps each concept id to its budget quantity; a component missing from it reads as 0 below.
    std::map<int32_t, double> total;
    for (const Ctotal& x : t)
        total[x.ide] = x.can;
    Ctabdoclin& lin = lineas_dm(doc);
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    for (int32_t l : lineas) {
        const int32_t des = entero_obra(lin, "des", l);
        // Uncovered quantity is the budget total minus other purchase contracts. With a total of
        // 50 and 20 elsewhere, a line of 25 becomes 30 (rounded) and a line of 35 stays, so
        // quantities only grow here.
        const double d = total[des] - (otros.count(des) ? otros[des] : 0);
        if (d - real_obra(lin, "can", l) > 0.00001)
            if (const int e = lin.graba_campo_ide(
                    l, "can", Cdato::Cdato_doble(redondea_contrato(doc, d), -1)))
                return e;
    }
    if (const int e = lin.recalcula_documento(contrato))
        return e;
    return tr.confirma();
}

int desglosa_contrato(Cpresupuesto& doc, int32_t contrato, const std::vector<int32_t>& lineas,
                      const Ccreador& crea, int32_t& nuevo)
{
    nuevo = 0;
    // An empty selection is refused before anything is read or created.
    if (lineas.empty())
        return error_pon(LEN("No hay líneas seleccionadas"));
    Ctabdoclin& lin = lineas_dm(doc);
    Ccontab& con = doc.conceptos();
    // The components of the selected lines decide what moves, both in the contract and in its
    // documents.
    std::vector<int32_t> componentes;
    for (int32_t l : lineas)
        componentes.push_back(entero_obra(lin, "des", l));
    std::vector<int32_t> documentos;
    if (const int e = ides_dm(doc, "select ide from doc where cnt=?", contrato, documentos))
        return e;
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    // The new contract has the same type and class as the original.
    Celige e(&doc, con.tip(contrato), con.cla(contrato));
    e.resumen = con.res(contrato) ? con.res(contrato) : "";
    e.nota = LEN("Nuevo contrato para desglosar del actual");
    const int32_t k = crea(e);
    if (k == 0)
        return 0;
    Cproceso_persona proceso(LEN("Desglosando"));
    // mueve_lineas runs inside this transaction and opens its own Ctransaccion.
    if (const int st = mueve_lineas(doc, componentes, contrato, k))
        return st;
    Ctabla& tdoc = *doc.tabla("doc");
    const int32_t n = static_cast<int32_t>(documentos.size());
    // For each document linked to the contract, a new document of the same class with a new code
    // is made, with its date, summary and entity. It is linked to the new contract and receives
    // the lines of the selected components. Progress is shown, but a stop request is ignored.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t d = documentos[static_cast<size_t>(i)];
        (void)aviso_avance(i, n, "%s: %d / %d", LEN("Documento"), i + 1, n);
        const int32_t clase = con.cla(d);
        const std::string codigo = con.nuevo_codigo("", TIPO_DOCUMENTO, clase);
        const int32_t d2 = con.crea(TIPO_DOCUMENTO, clase, codigo.c_str());
        if (d2 <= 0)
            return -1;
        Cdato fec, res;
        if (con.lee_valor("fec", d, fec) != 0 || con.lee_valor("res", d, res) != 0)
            return -1;
        const char* nc[] = {"fec", "res"};
        const Cdato vc[] = {Cdato::Cdato_copia(fec), Cdato::Cdato_copia(res)};
        if (const int st = con.graba_campos_ide(d2, nc, vc))
            return st;
        const char* nd[] = {"cnt", "ent"};
        const Cdato vd[] = {Cdato::Cdato_entero(k),
                            Cdato::Cdato_entero(entero_obra(tdoc, "ent", d))};
        if (const int st = tdoc.graba_campos_ide(d2, nd, vd))
            return st;
        if (const int st = mueve_lineas(doc, componentes, d, d2))
            return st;
    }
    if (const int st = tr.confirma())
        return st;
    // `nuevo` is set only after the commit.
    nuevo = k;
    return 0;
}

int recursos_multicontratados(Cpresupuesto& doc, int32_t clase, std::vector<int32_t>& lista)
{
    lista.clear();
    Clis l(4);
    const ado::Valor p[] = {ado::Valor(TIPO_RECURSO), ado::Valor(TIPO_CONTRATO), ado::Valor(clase)};
    // Counts lines, not contracts, so a resource with two lines in one contract of the class is
    // listed too; results are ordered by class, then code.
    if (const int e = consulta_enteros(
            "select ide from con where tip=? and 1 < (select count(*) from doclin where "
            "doclin.des=con.ide and com in (select ide from con where tip=? and cla=?)) order by "
            "cla,cod",
            doc, l, p))
        return e;
    for (int i = 0; i < l.numero(); ++i)
        lista.push_back(*l.elemento<int32_t>(i));
    return 0;
}
