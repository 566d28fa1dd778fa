/*
 * Builds the situation of a cost centre in the current phase and the movement documents that
 * follow from it. situacion_cec gathers, per component, the quantities and amounts of documents
 * into and out of the centre, plus, for centre classes 3 and 4, the theoretical consumption of its
 * units. All of these merge into one list kept sorted by component through entrada_cc.
 * monta_diferencias turns such a list into a movement out of the centre. calcula_amortizacion
 * works out what each class 2 centre depreciates in a phase, with a text of the formulas, and
 * monta_amortizacion writes that into one movement document per phase inside a transaction.
 */
#include "app/works/centros.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabdoc.h"
#include "app/budget/totales.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/works/fases.h"
#include "app/works/intern/campos_obra.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "framework/sys/caminos.h"
#include "platform/ado/Valor.h"

namespace
{

std::string codigo_cc(Ccontab& con, int32_t ide)
{
    Cdato c;
    // Empty when the code can't be read or has no text, so sorting and captions still get a
    // string.
    return con.lee_valor("cod", ide, c) == 0 && c.texto_temporal() ? c.texto_temporal() : "";
}

Csituacion_cec& entrada_cc(std::vector<Csituacion_cec>& l, int32_t componente)
{
    // l stays sorted by componente, and a missing component gets a fresh entry inserted in its
    // place. The reference returned is valid only until the next insert into l.
    auto it = std::lower_bound(l.begin(), l.end(), componente,
                               [](const Csituacion_cec& s, int32_t c) { return s.componente < c; });
    if (it == l.end() || it->componente != componente) {
        it = l.insert(it, Csituacion_cec{});
        it->componente = componente;
    }
    return *it;
}

// The documents into (`campo` cecdes) or out of (cecori) the centre between two dates.
int documentos_cc(Cpresupuesto& doc, const char* campo, int32_t cec, int32_t desde, int32_t hasta,
                  std::vector<Csituacion_cec>& l)
{
    // The amount is net of the discount percent: can 10, pre 5 and dsc 20 give 50 minus 10, which
    // is 40. Grouping by component and document class gives one row per pair, so each column below
    // is assigned once per call.
    const std::string sql = formatea(
        "select doclin.des, con.cla, sum(doclin.can), sum((doclin.can*doclin.pre)-(doclin.can*"
        "doclin.pre*(doclin.dsc/100))) from doclin,con where doclin.%s=? and con.ide=doclin.com "
        "and con.fec>=? and con.fec<? group by doclin.des, con.cla order by doclin.des, con.cla",
        campo);
    const ado::Valor p[] = {ado::Valor(cec), ado::Valor(desde), ado::Valor(hasta)};
    Cconsulta q(doc);
    if (q.ejecuta(sql.c_str(), p) != 0)
        return -1;
    // Index 3 is the first letter that differs between cecdes and cecori.
    const bool entra = campo[3] == 'd';
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato d[4];
        for (int i = 0; i < 4; ++i)
            (void)q.lee_columna(i, d[i]);
        if (cero_obra(d[2].real()))
            continue;
        int col = -1;
        // Purchase delivery notes count only as entering and sales ones only as leaving. Movements
        // and parts count both ways, in separate columns, and other classes are left out.
        switch (d[1].entero()) {
        case DOC_ALBARAN:
            col = entra ? SIT_ALBARAN_COMPRA : -1;
            break;
        case DOC_ALBARAN_VENTA:
            col = entra ? -1 : SIT_ALBARAN_VENTA;
            break;
        case DOC_MOVIMIENTO:
            col = entra ? SIT_MOV_DESTINO : SIT_MOV_ORIGEN;
            break;
        case DOC_PARTE:
            col = entra ? SIT_PARTE_DESTINO : SIT_PARTE_ORIGEN;
            break;
        default:
            break;
        }
        if (col < 0)
            continue;
        Csituacion_cec& s = entrada_cc(l, d[0].entero());
        s.can[col] = d[2].real();
        s.imp[col] = d[3].real();
    }
    return 0;
}

// The theoretical consumption of the units assigned to the centre in phase n.
int teoricos_cc(Cpresupuesto& doc, int32_t cec, int32_t clase, int32_t n, bool origen,
                std::vector<Csituacion_cec>& l)
{
    std::vector<Ctotal> totales;
    // The phase totals give Q for each unit. A unit missing from them gets 0, and its lines are
    // skipped.
    if (const int e = cantidades_totales(doc, totales, 1, n, !origen, clase == 3, false))
        return e;
    std::map<int32_t, double> q_total;
    for (const Ctotal& t : totales)
        q_total[t.ide] = t.can;
    const Cajustes& a = doc.ajustes();
    const int32_t ciscat = doc.entero_cabecera("ciscat");
    const ado::Valor p[] = {ado::Valor(cec), ado::Valor(n)};
    Cconsulta q(doc);
    if (q.ejecuta("select rcc.com, rcc.des, fasrcc.can, fasrcc.fac, fasrcc.pre from fasrcc, rcc, "
                  "var where var.cec=? and rcc.com=var.ide and fasrcc.rcc=rcc.ide and "
                  "fasrcc.fas=? order by rcc.com, rcc.des",
                  p) != 0)
        return -1;
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato d[5];
        for (int i = 0; i < 5; ++i)
            (void)q.lee_columna(i, d[i]);
        const auto it = q_total.find(d[0].entero());
        const double Q = it == q_total.end() ? 0 : it->second;
        double c = d[2].real();
        if (cero_obra(Q) || cero_obra(c))
            continue;
        // A zero factor leaves the quantity as it is; otherwise the factor, rounded to decdfs
        // decimals, multiplies it. Example: can 2, factor 1.5 and unit total 10 give 30, with 30
        // times pre as the amount.
        if (!cero_obra(d[3].real()))
            c *= redondea(d[3].real(), a.decdfs);
        // When ciscat is above 0 the result is rounded to that many significant digits, otherwise
        // to decr decimals.
        const double x =
            ciscat > 0 ? redondea_significativas(c * Q, ciscat, false) : redondea(c * Q, a.decr);
        Csituacion_cec& s = entrada_cc(l, d[1].entero());
        // Added rather than assigned, because several units of the centre may use the same
        // component.
        s.can[SIT_TEORICO] += x;
        s.imp[SIT_TEORICO] += x * d[4].real();
    }
    return 0;
}

} // namespace

int situacion_cec(Cpresupuesto& doc, int32_t cec, bool origen, std::vector<Csituacion_cec>& lista)
{
    lista.clear();
    const int32_t n = doc.fase_actual();
    // With no centre or in phase 0, the result is an empty list and 0.
    if (cec == 0 || n == 0)
        return 0;
    const int32_t hasta = fecha_fase(doc, n);
    // With origen, or in phase 1, the span starts from the beginning. Otherwise it starts at phase
    // n-1's closing date. Example: phase 3 without origen covers dates from phase 2's closing date
    // up to but not including phase 3's.
    const int32_t desde = n > 1 && !origen ? fecha_fase(doc, n - 1) : 0;
    std::vector<Csituacion_cec> l;
    if (const int e = documentos_cc(doc, "cecdes", cec, desde, hasta, l))
        return e;
    if (const int e = documentos_cc(doc, "cecori", cec, desde, hasta, l))
        return e;
    Ccontab& con = doc.conceptos();
    const int32_t clase = con.cla(cec);
    if (clase == 3 || clase == 4)
        if (const int e = teoricos_cc(doc, cec, clase, n, origen, l))
            return e;
    // Type, class and code are filled in only once the list is complete, since entrada_cc creates
    // entries holding just the component.
    for (Csituacion_cec& s : l) {
        s.tipo = con.tip(s.componente);
        s.clase = con.cla(s.componente);
        s.codigo = codigo_cc(con, s.componente);
    }
    // Ordered by type, then class, then the first byte of the code taken as unsigned, then
    // compara_texto on the whole code. stable_sort keeps component order among equal entries.
    std::stable_sort(l.begin(), l.end(), [](const Csituacion_cec& a, const Csituacion_cec& b) {
        if (a.tipo != b.tipo)
            return a.tipo < b.tipo;
        if (a.clase != b.clase)
            return a.clase < b.clase;
        const char ca = a.codigo.empty() ? 0 : a.codigo[0];
        const char cb = b.codigo.empty() ? 0 : b.codigo[0];
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
        return compara_texto(a.codigo.c_str(), b.codigo.c_str(), 0, -1) < 0;
    });
    // lista is replaced only here, so on any error it stays as cleared at the start.
    lista = std::move(l);
    return 0;
}

std::string porcentaje_diferencia(double t, double c)
{
    if (cero_obra(t) || cero_obra(c))
        return {};
    // Measured relative to the theoretical value: t 80 and c 100 give 0.25, shown as 25 with two
    // decimals and a percent sign.
    const double d = (c - t) / t;
    if (cero_obra(d))
        return {};
    return formatea("%s %%", real_texto_miles(100 * d, 2));
}

int monta_diferencias(Cpresupuesto& doc, int32_t cec, const std::vector<Csituacion_cec>& lista,
                      const Ccreador& crea, int32_t& nuevo)
{
    nuevo = 0;
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    Ccontab& con = doc.conceptos();
    Celige e(&doc, TIPO_DOCUMENTO, DOC_MOVIMIENTO);
    e.resumen = con.res(cec) ? con.res(cec) : "";
    e.nota = LEN("Nuevo del centro de coste actual");
    const int32_t d = crea(e);
    // When crea returns 0, no document was made, so the result is 0 with nuevo still 0 and the
    // transaction unconfirmed.
    if (d == 0)
        return 0;
    Ctabdoclin& lin = *static_cast<Ctabdoclin*>(doc.tabla("doclin"));
    for (const Csituacion_cec& s : lista) {
        const int32_t l = lin.crea_linea(d, s.componente);
        if (l <= 0)
            return -1;
        const char* campos[] = {"cecori", "can"};
        // Each line takes the component's consumos out of the centre through cecori, and cecdes
        // stays unset.
        const Cdato v[] = {Cdato::Cdato_entero(cec), Cdato::Cdato_doble(s.consumos(), -1)};
        if (const int st = lin.graba_campos_ide(l, campos, v))
            return st;
        // The price is the concept's pre, written through modifica_campo rather than with the
        // fields above.
        Cdato p = Cdato::Cdato_doble(con.pre(s.componente), -1);
        if (const int st = lin.modifica_campo(l, "pre", p, nullptr))
            return st;
    }
    if (const int st = lin.recalcula_documento(d))
        return st;
    if (const int st = tr.confirma())
        return st;
    // nuevo is set only after confirma succeeds.
    nuevo = d;
    return 0;
}

namespace
{

// The budget amount to origin of a phase: the root's price in that phase (0 for phase 0).
double importe_fase_cc(Cpresupuesto& doc, int32_t n)
{
    if (n <= 0)
        return 0;
    const ado::Valor p[] = {ado::Valor(n)};
    // The price of concept 1 in that phase, read from fascon.
    return consulta_valor(doc, "select pre from fascon where con=1 and fas=?", p).real();
}

const char* numero_cc(double x)
{
    return real_texto_miles(x, -1);
}

} // namespace

int calcula_amortizacion(Cpresupuesto& doc, int32_t n, std::vector<Camortizacion>& lista,
                         std::string& texto, Cpresupuesto& presupuesto)
{
    lista.clear();
    texto.clear();
    if (n == 0)
        return 0;
    const int32_t dn = fecha_fase(doc, n);
    const int32_t dn1 = n > 1 ? fecha_fase(doc, n - 1) : 0;
    {
        // Entries into class 2 centres come from every document dated before phase n's closing
        // date, grouped and ordered by centre and component so lista comes out sorted by that
        // pair. precio is the average net price per unit entered.
        const ado::Valor p[] = {ado::Valor(TIPO_CEC), ado::Valor(2), ado::Valor(dn)};
        Cconsulta q(doc);
        if (q.ejecuta("select cecdes, des, sum(can), sum(can*pre*(1-dsc/100)) from doclin where "
                      "cecdes<>0 and cecdes in (select ide from con where tip=? and cla=?) and "
                      "com in (select ide from con where fec<?) group by cecdes, des order by "
                      "cecdes, des",
                      p) != 0)
            return -1;
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato d[4];
            for (int i = 0; i < 4; ++i)
                (void)q.lee_columna(i, d[i]);
            if (cero_obra(d[2].real()))
                continue;
            Camortizacion a;
            a.cuenta = d[0].entero();
            a.componente = d[1].entero();
            a.entrada = d[2].real();
            a.precio = d[3].real() / a.entrada;
            lista.push_back(a);
        }
    }
    {
        // Exits use phase n-1's closing date instead, so what leaves during phase n is not
        // counted.
        const ado::Valor p[] = {ado::Valor(TIPO_CEC), ado::Valor(2), ado::Valor(dn1)};
        Cconsulta q(doc);
        if (q.ejecuta("select cecori, des, sum(can) from doclin where cecori<>0 and cecori in "
                      "(select ide from con where tip=? and cla=?) and com in (select ide from con "
                      "where fec<?) group by cecori, des order by cecori, des",
                      p) != 0)
            return -1;
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato d[3];
            for (int i = 0; i < 3; ++i)
                (void)q.lee_columna(i, d[i]);
            if (cero_obra(d[2].real()))
                continue;
            const int32_t c = d[0].entero(), k = d[1].entero();
            // An exit with no matching entry is inserted at its sorted place with no entrada. This
            // keeps lista ordered for the search and for the per-centre reads below.
            auto it = std::lower_bound(lista.begin(), lista.end(), std::make_pair(c, k),
                                       [](const Camortizacion& a, std::pair<int32_t, int32_t> b) {
                                           return std::make_pair(a.cuenta, a.componente) < b;
                                       });
            if (it == lista.end() || it->cuenta != c || it->componente != k) {
                it = lista.insert(it, Camortizacion{});
                it->cuenta = c;
                it->componente = k;
            }
            it->salida = d[2].real();
        }
    }
    // b is the root's own price in presupuesto, and an and an1 are its prices in phases n and n-1.
    // an1 is 0 for phase 1.
    const double b = real_obra(presupuesto.conceptos(), "pre", 1);
    const double an = importe_fase_cc(presupuesto, n);
    const double an1 = importe_fase_cc(presupuesto, n - 1);
    const int32_t deci = doc.ajustes().deci;
    Ctabla& cec = *doc.tabla("cec");
    Ccontab& con = doc.conceptos();
    int32_t cuenta = 0, uni = 0;
    double per = 0, coe = 0;
    for (Camortizacion& a : lista) {
        // Entries with nothing left to depreciate are skipped, and neither destination, quantity
        // nor a text line is set for them.
        if (a.entrada <= a.salida)
            continue;
        // uni, per and coe are read again only when the centre changes, which relies on lista
        // being sorted by cuenta.
        if (a.cuenta != cuenta) {
            cuenta = a.cuenta;
            uni = entero_obra(cec, "uni", cuenta);
            per = real_obra(cec, "per", cuenta);
            coe = real_obra(cec, "coe", cuenta);
        }
        a.destino = uni;
        texto += formatea("%s - %s : ", codigo_cc(con, a.cuenta).c_str(),
                          codigo_cc(con, a.componente).c_str());
        // With coe, one unit is priced at the phase's budget advance times coe. With per, the
        // quantity is entrada divided by per; otherwise it is entrada in proportion to the phase
        // advance over the whole budget b, left undivided when b is near 0. These last two are
        // capped at entrada minus salida. Example: entrada 100, salida 80 and per 10 give min(20,
        // 10), which is 10.
        if (!cero_obra(coe)) {
            a.cantidad = 1;
            a.precio = redondea((an - an1) * coe, deci);
            texto += formatea("( %s - ", numero_cc(an));
            texto += formatea("%s ) * ", numero_cc(an1));
            texto += numero_cc(coe);
        } else {
            double parte = 0;
            if (!cero_obra(per)) {
                parte = a.entrada / per;
                texto += formatea("( %s / ", numero_cc(a.entrada));
                texto += formatea("%s )", numero_cc(per));
            } else {
                parte = a.entrada * (an - an1);
                if (std::fabs(b) >= 0.00001)
                    parte /= b;
                texto += formatea("( %s * ", numero_cc(a.entrada));
                texto += formatea("%s / ", numero_cc(an - an1));
                texto += formatea("%s )", numero_cc(b));
            }
            a.cantidad = redondea(std::min(a.entrada - a.salida, parte), deci);
        }
        // Each text line ends by showing the cap, entrada minus salida, followed by CR LF.
        texto += formatea(" = %s", numero_cc(a.cantidad));
        texto += formatea(" ( <= %s", numero_cc(a.entrada));
        texto += formatea(" - %s )\r\n", numero_cc(a.salida));
    }
    return 0;
}

int monta_amortizacion(Cpresupuesto& doc, const Ccreador& crea, int32_t& nuevo)
{
    nuevo = 0;
    std::unique_ptr<Cpresupuesto> venta;
    Cpresupuesto* q = &doc;
    // With amoven set, budget amounts come from the file named in coebas, resolved against this
    // document's path. venta keeps that file open until this call ends.
    if (doc.entero_cabecera("amoven") != 0) {
        const char* f = doc.lee_cabecera("coebas");
        if (!f || !*f)
            return error_pon(LEN("No se ha especificado archivo para venta"));
        const std::string ruta = camino_absoluto(doc.archivo.c_str(), f, nullptr);
        venta = std::make_unique<Cpresupuesto>();
        if (const int e = venta->abre(ruta.c_str(), 0, 0))
            return e;
        q = venta.get();
    }
    const int32_t n = doc.fase_actual();
    if (n == 0)
        return error_pon(LEN("Solo se puede amortizar en fases"));
    std::vector<Camortizacion> lista;
    std::string texto;
    if (const int e = calcula_amortizacion(doc, n, lista, texto, *q))
        return e;
    // Also refuses an empty list.
    if (std::all_of(lista.begin(), lista.end(),
                    [](const Camortizacion& a) { return cero_obra(a.cantidad); }))
        return error_pon(LEN("Nada pendiente de amortizar"));
    const int32_t dn = fecha_fase(doc, n);
    const int32_t dn1 = n > 1 ? fecha_fase(doc, n - 1) : 0;
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    const ado::Valor p[] = {ado::Valor(TIPO_DOCUMENTO),
                            ado::Valor(DOC_MOVIMIENTO),
                            ado::Valor(dn1),
                            ado::Valor(dn),
                            ado::Valor(TIPO_CEC),
                            ado::Valor(2)};
    // An existing movement of this phase that already takes goods out of class 2 centres is looked
    // for between phase n-1's closing date and phase n's. If found, it is reused with its lines
    // deleted, so running again replaces the lines instead of adding a second document.
    int32_t mov = entero_sql(doc,
                             "select min(ide) from con where tip=? and cla=? and fec>=? and fec<? "
                             "and ide in (select com from doclin where cecori in (select ide from "
                             "con where tip=? and cla=?))",
                             p);
    Ctabdoclin& lin = *static_cast<Ctabdoclin*>(doc.tabla("doclin"));
    if (mov > 0) {
        const ado::Valor m[] = {ado::Valor(mov)};
        if (const int e = ejecuta_sql("delete from doclin where com=?", doc, m))
            return e;
    } else {
        Celige e(&doc, TIPO_DOCUMENTO, DOC_MOVIMIENTO);
        // A new movement is dated the day before phase n's closing date, below the upper bound of
        // the search above.
        e.fecha = suma_fecha(dn, -1);
        e.resumen = formatea("%s %d", LEN("Amortización fase"), n);
        e.nota = LEN("Movimiento de amortización de la fase actual");
        mov = crea(e);
        if (mov == 0)
            return 0;
    }
    // The formula text goes into the document's obs.
    if (const int e =
            doc.tabla("doc")->graba_campo_ide(mov, "obs", Cdato::Cdato_texto(texto.c_str())))
        return e;
    // One line per entry of lista, from the centre to its unit uni, with the computed quantity and
    // price.
    for (const Camortizacion& a : lista) {
        const int32_t l = lin.crea_linea(mov, a.componente);
        if (l <= 0)
            return -1;
        const char* campos[] = {"cecori", "cecdes", "can", "pre"};
        const Cdato v[] = {Cdato::Cdato_entero(a.cuenta), Cdato::Cdato_entero(a.destino),
                           Cdato::Cdato_doble(a.cantidad, -1), Cdato::Cdato_doble(a.precio, -1)};
        if (const int e = lin.graba_campos_ide(l, campos, v))
            return e;
    }
    if (const int e = lin.recalcula_documento(mov))
        return e;
    if (const int e = tr.confirma())
        return e;
    nuevo = mov;
    return 0;
}
