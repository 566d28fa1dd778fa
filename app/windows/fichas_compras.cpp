/*
 * Builds the record panels of resources, contracts and cost centres in a document window. Each
 * construye writes a layout text of pages and fields and creates the lists for its grids. It hands
 * the lists to the panel with guarda, then passes the text to venOBRA::construye. Computed grids
 * use Clisvalores, whose extra columns ask a lambda over a vector the panel fills (m_precios,
 * m_estado_cnt, m_situacion). The llena_ methods pass that vector's component ids to the list, so
 * grid row n reads element n. refresca re-fills pages only when the panel is idle and in mode 0,
 * and mensaje handles the panel's buttons before passing the rest on.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabdoc.h"
#include "app/windows/fichas_obra.h"
#include "app/windows/listas/Clisrel.h"
#include "app/windows/listas/Clistas.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "framework/sys/regini.h"
#include "framework/ui/dialogos.h"

namespace
{

// A list of concepts whose extra columns show values the panel computed: the value of
// column entry `n` (0 the unit, 1.. the computed ones) of row `fila`.
class Clisvalores : public Cliscon
{
public:
    using Cvalor = std::function<bool(std::int32_t fila, int n, Cdato& valor)>;
    // Read-only, and its rows come only from pon_filas, never from its own query.
    Clisvalores(Cventana_lista& v, Cpanel_lista& p, Cvalor valor)
        : Cliscon(v, p, 0, 0), m_valor(std::move(valor))
    {
        editable = 0;
    }
    int solo_lectura() override { return 1; }
    int lista(std::int32_t, const char*) override { return 0; } // the panel fills it
    int celda(Csolicitud_celda& s) override
    {
        const int r = Cliscon::celda(s);
        // The entry counts from the grid id: the base fills the cell, then entries 1 and up on a
        // row with an id take the lambda's value. Example: in grid 800, column 804 is entry 1.
        // When the lambda returns false, the value is left as libera made it.
        const int n = s.columna - id_rejilla - 3;
        if (n >= 1 && id_fila(s.fila) > 0) {
            s.valor.libera();
            (void)m_valor(s.fila, n, s.valor);
        }
        return r;
    }
    /// Shows the components of the rows.
    void pon_filas(const std::vector<std::int32_t>& ides)
    {
        // Ids go in as 4-byte elements in the order of the panel's vector, which keeps grid rows
        // and vector indexes aligned.
        Clis l(4);
        for (std::int32_t i : ides)
            (void)l.agrega(&i);
        (void)pon_lista(0, l);
    }

private:
    Cvalor m_valor;
};

// The columns of a values list: the unit, then one placeholder per caption.
std::string columnas_valores(std::initializer_list<const char*> rotulos)
{
    // Example: {"A","B"} gives "_uni,-1 'A':pre,-2 'B':pre,-2"; the pre columns only reserve
    // places that celda overwrites.
    std::string s = "_uni,-1";
    for (const char* r : rotulos)
        s += formatea(" '%s':pre,-2", r);
    return s;
}

void pon_real_fc(Cdato& v, double x, int decimales)
{
    // Values under 0.00001 in magnitude are not written and show blank; negative decimals keep the
    // value unrounded.
    if (std::fabs(x) >= 0.00001)
        (void)v.pon_real(decimales >= 0 ? redondea(x, decimales) : x, decimales);
}

void agrega_disposicion(std::string& l, const Clis& salida)
{
    // The list's layout text is appended by its byte count and ended with a newline so the next
    // layout line starts fresh.
    l.append(salida.texto(), static_cast<size_t>(salida.numero()));
    if (!l.empty() && l.back() != '\n')
        l += '\n';
}

} // namespace

// venREC

venREC::venREC(venDOC& ventana) : venOBRA(ventana, TIPO_RECURSO, "cubrel/prorec.htm") {}

int venREC::construye(const char* posicion)
{
    Cpresupuesto& doc = documento();
    // Page 900 holds the tabs, 901 the resource fields; field 100, the subclass, is hidden by
    // refresca except for class 3.
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(TIPO_RECURSO, 0, false));
    l += "901,100:T,,,:0  CAMPO(sub)\n";
    for (const char* c : {"nat", "fam", "cue", "con.uni", "con.pre", "pla", "iva"})
        l += formatea("901,T,,,:0  CAMPO(%s)\n", c);
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    cabecera_concepto(l);

    Clis docs(1);
    auto lin = std::make_unique<Clisrel>(*doc.tabla("doclin"), ventana().ventana_lista(),
                                         panel_lista(), 2, TIPO_DOCUMENTO, 0);
    (void)lin->disposicion_columnas(docs, 906, 600,
                                    LEN("Líneas de documentos donde se incluye el recurso actual"),
                                    "com.fec,-2 tex,·-6 can,-2 pre,·-2 _imp,·-2", 0);
    guarda(std::move(lin));
    l += formatea("900  906:TV,'%s'\n", LEN("Documentos"));
    agrega_disposicion(l, docs);

    l += formatea("900  %d:TV,'%s'\n", PAGINA_VALORACION, LEN("Valoración"));
    l += formatea("%d,T,,,:0  S,'%s'\n", PAGINA_VALORACION,
                  LEN("Precios medios ponderados de compra"));
    const char* titulos[4][3] = {
        {LEN("Nº Albaranes en parcial de fase"), LEN("Cantidad total recibida"),
         LEN("Precio medio ponderado")},
        {LEN("Nº Facturas en parcial de fase"), LEN("Cantidad total facturada"),
         LEN("Precio medio ponderado")},
        {LEN("Nº Albaranes a origen de fase"), LEN("Cantidad total recibida"),
         LEN("Precio medio ponderado")},
        {LEN("Nº Facturas a origen de fase"), LEN("Cantidad total facturada"),
         LEN("Precio medio ponderado")},
    };
    // Block b gets a caption row and a row of fields 710+10b to 712+10b. Odd b are invoices and b
    // from 2 on are to origin, the same split llena_valoracion passes to estadistica_recurso.
    for (int b = 0; b < 4; ++b) {
        l += formatea("%d,Tl0,,,:0  S,'%s',:m S,'%s',:m S,'%s',:m\n", PAGINA_VALORACION,
                      titulos[b][0], titulos[b][1], titulos[b][2]);
        const int id = 710 + 10 * b;
        l += formatea("%d,Tl0,,,:0  %d:Sb1,,:m %d:Sb1,,:m %d:Sb1,,:m\n", PAGINA_VALORACION, id,
                      id + 1, id + 2);
    }

    Clis precios(1);
    auto est = std::make_unique<Clisvalores>(
        ventana().ventana_lista(), panel_lista(), [this](std::int32_t fila, int n, Cdato& v) {
            // Rows beyond m_precios give no value. Entry 1 is the line count, 2 the quantity
            // unrounded, 3 the mean and 4 e.maximo in the document's price decimals. Entry 5 is
            // the component's present price.
            if (fila < 0 || fila >= static_cast<std::int32_t>(m_precios.size()))
                return false;
            const Cestadistica_compra& e = m_precios[static_cast<size_t>(fila)];
            const int32_t decp = documento().ajustes().decp_efectivo();
            switch (n) {
            case 1:
                (void)v.pon_entero(e.lineas);
                return true;
            case 2:
                pon_real_fc(v, e.cantidad, -1);
                return true;
            case 3:
                pon_real_fc(v, e.medio, decp);
                return true;
            case 4:
                pon_real_fc(v, e.maximo, decp);
                return true;
            case 5:
                pon_real_fc(v, documento().conceptos().pre(e.componente), decp);
                return true;
            default:
                return false;
            }
        });
    const std::string columnas =
        columnas_valores({LEN("Nº Fac."), LEN("Can.Tot. facturada"), LEN("Pre.Med. facturado"),
                          LEN("Pre.Ult. facturado"), LEN("Precio en fase")});
    (void)est->disposicion_columnas(precios, PAGINA_PRECIOS, 800,
                                    LEN("Precios medios de compra de recursos"), columnas.c_str(),
                                    0);
    guarda(std::move(est));
    l += formatea("900  %d:TV,'%s'\n", PAGINA_PRECIOS, LEN("Precios de compra"));
    agrega_disposicion(l, precios);
    // Buttons 870 to 873 compute the price table; calcula_precios reads the document kind and
    // range from the id.
    l += formatea("%d,Tl0,,,:0  870:B,'%s' 871:B,'%s' 872:B,'%s' 873:B,'%s'\n", PAGINA_PRECIOS,
                  LEN("Albaranes parcial"), LEN("Albaranes a origen"), LEN("Facturas parcial"),
                  LEN("Facturas a origen"));
    // Buttons 860 and 862 write the mean or the maximo price into the selected resources.
    l += formatea("%d,861:Tl0,,,:0  860:B,'%s' 862:B,'%s'\n", PAGINA_PRECIOS,
                  LEN("Precio en fase = Precio medio"), LEN("Precio en fase = Precio último"));
    return venOBRA::construye(l, posicion);
}

void venREC::llena_valoracion()
{
    for (int b = 0; b < 4; ++b) {
        Cestadistica_compra e;
        const int id = 710 + 10 * b;
        // The first failing block stops the fill; later blocks keep their old text.
        if (estadistica_recurso(documento(), concepto(), b % 2 == 1, b >= 2, e) != 0) {
            (void)fallo(-1);
            return;
        }
        (void)pon_texto_id(id, e.lineas ? real_texto_miles(e.lineas, 0) : "");
        (void)pon_texto_id(
            id + 1, std::fabs(e.cantidad) >= 0.00001 ? real_texto_miles(e.cantidad, -1) : "");
        (void)pon_texto_id(id + 2,
                           std::fabs(e.medio) >= 0.00001 ? real_texto_miles(e.medio, -1) : "");
    }
}

void venREC::llena_precios()
{
    std::vector<std::int32_t> ides;
    for (const Cestadistica_compra& e : m_precios)
        ides.push_back(e.componente);
    for (Clisreg* l : listas())
        if (auto* v = dynamic_cast<Clisvalores*>(l))
            v->pon_filas(ides);
}

int venREC::calcula_precios(std::int32_t boton)
{
    // 872 and 873 are the invoice buttons; the odd ids, 871 and 873, are the to-origin ones by
    // their captions.
    m_facturas = boton >= 872;
    const int st = estadistica_compras(documento(), m_precios, m_facturas, boton % 2 == 1, 0);
    // The grid is re-filled even when the computation fails; mensaje shows the status through
    // fallo.
    llena_precios();
    return st;
}

void venREC::refresca()
{
    venOBRA::refresca();
    // While busy or in another mode, only the base refresh runs.
    if (ocupado() || modo() != 0)
        return;
    // The class decides the material subclass field.
    (void)oculta_hijo(100, clase() != 3);
    if (pagina_mostrada(PAGINA_VALORACION))
        llena_valoracion();
    if (pagina_mostrada(PAGINA_PRECIOS))
        llena_precios();
}

std::intptr_t venREC::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_ORDEN && modo() == 0) {
        // Only in mode 0; other commands and modes go to venOBRA::mensaje.
        if (m.id >= 870 && m.id <= 873) {
            (void)fallo(calcula_precios(m.id));
            return 1;
        }
        if (m.id == 860 || m.id == 862) {
            // Selected rows of the values list are resource ids, matched to m_precios. Each match
            // gets the mean (860) or maximo (862) price, rounded to the price decimals. The first
            // failing write stops the rest, and the grid is not re-filled then.
            Clis sel(4);
            for (Clisreg* l : listas())
                if (dynamic_cast<Clisvalores*>(l))
                    l->seleccionados(sel);
            const int32_t decp = documento().ajustes().decp_efectivo();
            for (int i = 0; i < sel.numero(); ++i) {
                const std::int32_t c = *sel.elemento<std::int32_t>(i);
                for (const Cestadistica_compra& e : m_precios)
                    if (e.componente == c) {
                        Cdato v = Cdato::Cdato_doble(
                            redondea(m.id == 860 ? e.medio : e.maximo, decp), -1);
                        if (documento().conceptos().modifica_campo(c, "pre", v, nullptr) != 0) {
                            (void)fallo(-1);
                            return 1;
                        }
                    }
            }
            llena_precios();
            return 1;
        }
    }
    return venOBRA::mensaje(m);
}

// venCNT

venCNT::venCNT(venDOC& ventana) : venOBRA(ventana, TIPO_CONTRATO, "cubrel/procnt.htm")
{
    // The pending mode is kept in setting pendiente of tabcnt: read here and saved by the
    // destructor.
    m_pendiente = inilee_entero("tabcnt", "pendiente", 0) != 0;
}

venCNT::~venCNT()
{
    (void)inigraba_entero("tabcnt", "pendiente", m_pendiente ? 1 : 0);
}

int venCNT::construye(const char* posicion)
{
    Cpresupuesto& doc = documento();
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(TIPO_CONTRATO, 0, false));
    l += "901,120:T,,,:0  CAMPO(ent,122)\n";
    l += "901,T,,,:0  CAMPO(con.fec)\n";
    l += "901,T,,,:0  CAMPO(moncod,130)\n";
    l += "901,T,,,:0  CAMPO(monfac,140)\n";
    for (const char* c : {"coeret", "coeiva", "docsol", "docori", "docaplpat", "docaplmov"})
        l += formatea("901,T,,,:0  CAMPO(%s)\n", c);
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  913:TV,'%s'\n", LEN("Seguimiento"));
    for (const char* c : {"ref", "fecofe", "fecadj", "fecrev", "fecini", "fecpro", "fecdef"})
        l += formatea("913,T,,,:0  CAMPO(%s)\n", c);
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    cabecera_concepto(l);

    Clis rec(1);
    // Grid 500 lists the contract's resource lines; button 596 works on its selection.
    auto lin = std::make_unique<Clislin>(*doc.tabla("doclin"), ventana().ventana_lista(),
                                         panel_lista(), 0, TIPO_RECURSO, 0);
    (void)lin->disposicion_columnas(rec, 905, 500, LEN("Recursos contratados"), nullptr, 0);
    guarda(std::move(lin));
    l += formatea("900  905:TV,'%s'\n", LEN("Recursos"));
    agrega_disposicion(l, rec);
    l += formatea("905,Tl0,,,:0  596:B,'%s...'\n",
                  LEN("Monta nuevo contrato con las líneas seleccionadas"));
    l += formatea("905,Tl0,,,:0  590:B,'%s' 591:B,'%s' 592:B,'%s'\n",
                  LEN("Recursos sin contratar"), LEN("Recursos multicontratados"),
                  LEN("Recursos sin utilizar"));
    l += formatea("905,Tl0,,,:0  593:B,'%s' 594:B,'%s...' 595:B,'%s...'\n",
                  LEN("Cantidades pendientes"), LEN("Precios recursos"), LEN("Precios contrato"));

    Clis docs(1);
    // Grid 600 lists the contract's documents through path doc.cnt, latest date first; button 682
    // reads its selection.
    auto d = std::make_unique<Clisrut>(ventana().ventana_lista(), panel_lista(), "doc.cnt", 0);
    (void)d->disposicion_columnas(docs, 906, 600, LEN("Documentos del contrato"),
                                  "con.fec,-2 con.pre,-2", 0);
    d->orden = "con.fec desc, con.cla, con.cod desc";
    guarda(std::move(d));
    l += formatea("900  906:TV,'%s'\n", LEN("Documentos"));
    agrega_disposicion(l, docs);
    l += formatea("906,Tl0,,,:0  681:B,'%s...' 682:B,'%s...'\n", LEN("Nueva Solicitud de ofertas"),
                  LEN("Adjudicación de oferta"));
    l += formatea("906,Tl0,,,:0  690:B,'%s...' 691:B,'%s...' 692:B,'%s...' 693:B,'%s...'\n",
                  LEN("Nueva Oferta"), LEN("Nuevo Pedido"), LEN("Nuevo Albarán"),
                  LEN("Nueva Factura"));

    Clis est(1);
    auto e = std::make_unique<Clisvalores>(
        ventana().ventana_lista(), panel_lista(), [this](std::int32_t fila, int n, Cdato& v) {
            // Entry 1 is the contracted amount. Entries 2 to 4 are the ordered, delivered and
            // invoiced totals, or with m_pendiente the amount pending against that class. Example:
            // n 3 picks clases[1], DOC_ALBARAN.
            if (fila < 0 || fila >= static_cast<std::int32_t>(m_estado_cnt.size()) || n > 4)
                return false;
            const Cestado_contrato& x = m_estado_cnt[static_cast<size_t>(fila)];
            const int32_t clases[] = {DOC_PEDIDO, DOC_ALBARAN, DOC_FACTURA};
            const double totales[] = {x.pedido, x.albaranado, x.facturado};
            const double y = n == 1        ? x.contratado
                             : m_pendiente ? pendiente_contrato(x, clases[n - 2])
                                           : totales[n - 2];
            (void)v.pon_real(y, -1);
            return true;
        });
    (void)e->disposicion_columnas(
        est, 908, REJILLA_ESTADO, LEN("Estado del contrato actual"),
        columnas_valores({LEN("Contratado"), LEN("Pedidos"), LEN("Albaranes"), LEN("Facturas")})
            .c_str(),
        0);
    guarda(std::move(e));
    l += formatea("900  908:TV,'%s'\n", LEN("Pendiente"));
    agrega_disposicion(l, est);
    l += formatea("908,Tl0,,,:0  890:BC,'%s' 891:B,'%s...' 892:B,'%s...' 893:B,'%s...'\n",
                  LEN("M.Pendiente"), LEN("Nuevo Pedido"), LEN("Nuevo Albarán"),
                  LEN("Nueva Factura"));
    // Check 890 can be set only once the layout is built.
    if (const int r = venOBRA::construye(l, posicion))
        return r;
    (void)pon_marca_id(890, m_pendiente ? 1 : 0);
    return 0;
}

void venCNT::llena_estado()
{
    // A failed read is shown, yet the grid still gets the rows m_estado_cnt then holds.
    if (estado_contrato(documento(), concepto(), m_estado_cnt) != 0)
        (void)fallo(-1);
    std::vector<std::int32_t> ides;
    for (const Cestado_contrato& e : m_estado_cnt)
        ides.push_back(e.componente);
    for (Clisreg* l : listas())
        if (auto* v = dynamic_cast<Clisvalores*>(l))
            v->pon_filas(ides);
}

void venCNT::refresca()
{
    venOBRA::refresca();
    if (ocupado() || modo() != 0)
        return;
    if (pagina_mostrada(908))
        llena_estado();
}

int venCNT::monta_pendiente(std::int32_t clase_doc)
{
    std::int32_t nuevo = 0;
    const int st = ::monta_pendiente(documento(), concepto(), m_estado_cnt, clase_doc,
                                     creador_ventana(ventana()), nuevo);
    if (st == 0 && nuevo)
        muestra_nuevo(nuevo);
    return st;
}

std::intptr_t venCNT::mensaje(Cmensaje& m)
{
    // Commands need mode 0 and a current concept; class 2 marks a sales contract.
    if (m.mensaje == WM_ORDEN && modo() == 0 && concepto()) {
        const bool venta = clase() == 2;
        switch (m.id) {
        case 890:
            m_pendiente = lee_marca_id(890) != 0;
            llena_estado();
            return 1;
        case 681:
        case 690:
        case 691:
        case 692:
        case 693:
            // The documents-page buttons first recompute the state, then share the code of 891 to
            // 893.
            if (estado_contrato(documento(), concepto(), m_estado_cnt) != 0)
                return fallo(-1), 1;
            [[fallthrough]];
        case 891:
        case 892:
        case 893: {
            std::int32_t k = 0;
            // Example: 891 gives 1+2 = 3 on purchase and 7 on sale; 693 gives 5 or 9.
            if (m.id == 681)
                k = DOC_SOLICITUD;
            else if (m.id == 690)
                k = venta ? DOC_OFERTA_VENTA : DOC_OFERTA;
            else
                k = (m.id % 10) + 2 + (venta ? 4 : 0);
            (void)fallo(monta_pendiente(k));
            return 1;
        }
        case 682: {
            Clis sel(4);
            for (Clisreg* l : listas())
                if (l->id_rejilla == 600)
                    l->seleccionados(sel);
            // The first selected row of grid 600 is the offer. The confirmation shows its
            // description and that of its ent entity.
            if (sel.numero() == 0) {
                (void)dialogo_error("%s", LEN("No hay ninguna línea seleccionada"));
                return 1;
            }
            const std::int32_t oferta = *sel.elemento<std::int32_t>(0);
            const std::string texto =
                formatea("%s\n%s\n%s\n%s", LEN("Quiere adjudicar la oferta:"),
                         documento().conceptos().descripcion(oferta, 0), LEN("Presentada por:"),
                         documento().conceptos().descripcion(
                             documento().tabla("doc")->lee_campo(oferta, "ent").entero(), 0));
            if (pregunta(LEN("Adjudicar oferta"), texto.c_str()) == 0)
                (void)fallo(adjudica_oferta(documento(), concepto(), oferta));
            refresca();
            return 1;
        }
        case 590:
        case 591:
        case 592: {
            std::vector<std::int32_t> ides;
            int st = 0;
            // Button 590 is refused for sales contracts before any computation.
            if (m.id == 590 && venta) {
                (void)dialogo_error("%s", LEN("Solamente puede calcular recursos sin contratar en "
                                              "contratos de compra de recusrsos"));
                return 1;
            }
            if (m.id == 590) {
                std::vector<Ccantidad_recurso> l;
                st = recursos_sin_contratar(documento(), l);
                for (const Ccantidad_recurso& x : l)
                    ides.push_back(x.concepto);
            } else if (m.id == 591) {
                st = recursos_multicontratados(documento(), clase(), ides);
            } else {
                st = recursos_sin_utilizar(documento(), ides);
            }
            if (fallo(st) != 0)
                return 1;
            if (ides.empty() && m.id == 590) {
                (void)dialogo_error("%s", LEN("No hay recursos sin contratar"));
                return 1;
            }
            // The result goes to list rec2 as a selection, not to this panel's grids.
            Clis l(4);
            for (std::int32_t i : ides) {
                const std::int32_t c = -i; // concepts, not lines
                (void)l.agrega(&c);
            }
            ventana().pon_seleccion_lista(l, "rec2");
            return 1;
        }
        case 593:
            // pregunta returns 0 on yes; the panel refreshes whether or not the person agreed.
            if (pregunta(LEN("Cantidades pendientes"),
                         LEN("Quiere recalcular las cantidades pendientes de contratar")) == 0)
                (void)fallo(recalcula_pendiente_contratar(documento(), concepto()));
            refresca();
            return 1;
        case 596: {
            Clis sel(4);
            // Lines selected in grid 500 are split into a new contract, with documents as the
            // confirmation text describes.
            for (Clisreg* l : listas())
                if (l->id_rejilla == 500)
                    l->seleccionados(sel);
            if (sel.numero() == 0) {
                (void)dialogo_error("%s", LEN("No hay líneas seleccionadas"));
                return 1;
            }
            if (pregunta(LEN("Desglosar contrato"),
                         LEN("Quiere crear un nuevo contrato con las líneas seleccionadas.\nSe "
                             "creará un nuevo contrato y tantos documento como tenga el "
                             "actual,\nasociados al nuevo contrato y con las líneas "
                             "seleccionadas.\nSe eliminarán las líneas seleccionadas del "
                             "contrato actual y de sus documentos.")) != 0)
                return 1;
            std::vector<std::int32_t> lineas;
            for (int i = 0; i < sel.numero(); ++i)
                lineas.push_back(*sel.elemento<std::int32_t>(i));
            std::int32_t nuevo = 0;
            // The new contract is shown only on success with a non-zero id.
            if (fallo(desglosa_contrato(documento(), concepto(), lineas, creador_ventana(ventana()),
                                        nuevo)) == 0 &&
                nuevo)
                muestra_nuevo(nuevo);
            return 1;
        }
        case 594:
        case 595:
            // 594 copies resource prices into the contract and 595 the other way; refreshed either
            // way.
            if (pregunta(m.id == 594 ? LEN("Precios recursos") : LEN("Precios contrato"),
                         m.id == 594
                             ? LEN("Quiere copiar los precios de recursos a precios de contrato")
                             : LEN("Quiere copiar los precios de contrato a precios de "
                                   "recursos")) == 0)
                (void)fallo(copia_precios_contrato(documento(), concepto(), m.id == 594));
            refresca();
            return 1;
        default:
            break;
        }
    }
    return venOBRA::mensaje(m);
}

// venCEC

venCEC::venCEC(venDOC& ventana) : venOBRA(ventana, TIPO_CEC, "cubrel/procec.htm") {}

int venCEC::construye(const char* posicion)
{
    Cpresupuesto& doc = documento();
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(TIPO_CEC, 0, false));
    // Check buttons 100 to 104 mark this centre as the default for each of five kinds; refresca
    // sets them from the cec table.
    l += formatea("901,Tl0,,,:0  100:BC,'MDOs' 101:BC,'MAQs' 102:BC,'MATs' 103:BC,'SUBs' "
                  "104:BC,'UNAs' S,'%s'\n",
                  LEN("CEC de defecto para"));
    l += "901,T,,,:0  CAMPO(ana)\n";
    l += "901,150:T,,,:0  CAMPO(anacon)\n";
    l += "901,110:T,,,:0  CAMPO(uni)\n";
    l += "901,120:T,,,:0  CAMPO(per)\n";
    l += "901,130:T,,,:0  CAMPO(coe)\n";
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    cabecera_concepto(l);

    Clis sit(1);
    auto e = std::make_unique<Clisvalores>(
        ventana().ventana_lista(), panel_lista(), [this](std::int32_t fila, int n, Cdato& v) {
            if (fila < 0 || fila >= static_cast<std::int32_t>(m_situacion.size()))
                return false;
            const Csituacion_cec& s = m_situacion[static_cast<size_t>(fila)];
            const Cajustes& a = documento().ajustes();
            switch (n) {
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
                // Entries 1 to 6 are the six can quantities in order, and 7 to 9 derived totals.
                // 10 and 12 are amounts in the amount decimals. 13 is the theoretical-to-consumed
                // difference as text.
                pon_real_fc(v, s.can[n - 1], a.decc);
                return true;
            case 7:
                pon_real_fc(v, s.entradas(), a.decc);
                return true;
            case 8:
                pon_real_fc(v, s.salidas(), a.decc);
                return true;
            case 9:
                pon_real_fc(v, s.consumos(), a.decc);
                return true;
            case 10:
                pon_real_fc(v, s.importe_consumos(), a.deci);
                return true;
            case 11:
                pon_real_fc(v, s.can[SIT_TEORICO], a.decc);
                return true;
            case 12:
                pon_real_fc(v, s.imp[SIT_TEORICO], a.deci);
                return true;
            case 13:
                (void)v.pon_texto(porcentaje_diferencia(s.can[SIT_TEORICO], s.consumos()).c_str());
                return true;
            default:
                return false;
            }
        });
    (void)e->disposicion_columnas(
        sit, 908, 800, LEN("Entradas, salidas, inventarios y consumos (Cantidades)"),
        columnas_valores({LEN("Alb.Com."), LEN("Alb.Ven"), LEN("Mov.Des."), LEN("Mov.Ori."),
                          LEN("Pat.Des."), LEN("Pat.Ori."), LEN("Entradas"), LEN("Salidas"),
                          LEN("Consumos"), LEN("Imp. consumos"), LEN("Teóricos"),
                          LEN("Imp.Teóricos"), LEN("% Can T/P")})
            .c_str(),
        0);
    guarda(std::move(e));
    l += formatea("900  908:TV,'%s'\n", LEN("Situación"));
    agrega_disposicion(l, sit);
    l += formatea("908,Tl0,,,:0  890:B,'%s' 891:B,'%s' 892:B,'%s' 893:B,'%s'\n",
                  LEN("Calcular situación parcial"), LEN("Calcular situación a origen"),
                  LEN("Montar movimiento con diferencias"), LEN("Montar amortización de fase"));
    return venOBRA::construye(l, posicion);
}

void venCEC::llena_situacion()
{
    std::vector<std::int32_t> ides;
    for (const Csituacion_cec& s : m_situacion)
        ides.push_back(s.componente);
    for (Clisreg* l : listas())
        if (auto* v = dynamic_cast<Clisvalores*>(l))
            v->pon_filas(ides);
}

void venCEC::refresca()
{
    venOBRA::refresca();
    if (ocupado() || modo() != 0)
        return;
    auto* t = static_cast<Ctabcec*>(documento().tabla("cec"));
    // A default matches only when there is a current concept, so with none all five checks clear.
    for (int i = 0; i < 5; ++i)
        (void)pon_marca_id(100 + i, concepto() && t->defecto(i) == concepto() ? 1 : 0);
    const std::int32_t k = clase();
    // Fields 110 to 130 and button 893 show only for class 2; button 892 only for other classes.
    for (std::int32_t id : {110, 120, 130})
        (void)oculta_hijo(id, k != 2);
    (void)oculta_hijo(892, k == 2);
    (void)oculta_hijo(893, k != 2);
    // Unlike the other panels, the situation grid is re-filled from the stored vector on each
    // refresh whatever page is shown; only 890 and 891 recompute it.
    llena_situacion();
}

std::intptr_t venCEC::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_ORDEN && modo() == 0 && concepto()) {
        if (m.id >= 100 && m.id <= 104) {
            auto* t = static_cast<Ctabcec*>(documento().tabla("cec"));
            (void)fallo(t->pon_defecto(m.id - 100, lee_marca_id(m.id) ? concepto() : 0));
            return 1;
        }
        std::int32_t nuevo = 0;
        switch (m.id) {
        case 890:
        case 891:
            (void)fallo(situacion_cec(documento(), concepto(), m.id == 891, m_situacion));
            llena_situacion();
            return 1;
        case 892:
            // The new document is shown only when fallo reports success.
            if (fallo(monta_diferencias(documento(), concepto(), m_situacion,
                                        creador_ventana(ventana()), nuevo)) == 0)
                muestra_nuevo(nuevo);
            return 1;
        case 893:
            if (fallo(monta_amortizacion(documento(), creador_ventana(ventana()), nuevo)) == 0)
                muestra_nuevo(nuevo);
            return 1;
        default:
            break;
        }
    }
    return venOBRA::mensaje(m);
}
