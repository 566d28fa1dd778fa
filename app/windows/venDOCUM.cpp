/*
 * Builds and drives the detail window of one document concept. construye writes the window's
 * layout as a text script, one control per line. Into it go the column layouts of two relation
 * lists: the document's lines and the suppliers asked for an offer. The script is then passed to
 * venOBRA::construye. ajusta_clase shows or hides pages and buttons by the document's class, and
 * it runs after every notification and refresh. refresca narrows the lines list with an SQL
 * condition, cambio keeps entity and contract consistent after an edit, and mensaje routes the
 * mount, bank-entry and offer buttons.
 */
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabdoc.h"
#include "app/windows/fichas_obra.h"
#include "app/windows/listas/Clisrel.h"
#include "app/windows/venDOC.h"
#include "app/works/bancos.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/ui/dialogos.h"

namespace
{

// Control ids created in construye. cambio and mensaje compare incoming message ids against them,
// so a renumbering must change both places.
constexpr std::int32_t ID_CONTRATO = 112, ID_ENTIDAD = 122, ID_DIVISA = 130, ID_CAMBIO = 140;
constexpr std::int32_t ID_APUNTE = 20, ID_PROVEEDORES = 500, ID_MONTA_OFERTA = 590;

// Reads the integer field campo of row ide from table t. It returns 0 when ide is 0 or the read
// fails, so callers treat 0 as both "none" and "not found". For example, entero_dc(tdoc, "cnt", 0)
// returns 0 without touching the table.
std::int32_t entero_dc(Ctabla& t, const char* campo, std::int32_t ide)
{
    Cdato d;
    return ide && t.lee_valor(campo, ide, d) == 0 ? d.entero() : 0;
}

} // namespace

venDOCUM::venDOCUM(venDOC& ventana) : venOBRA(ventana, TIPO_DOCUMENTO, "cubrel/prodoc.htm") {}

int venDOCUM::construye(const char* posicion)
{
    Cpresupuesto& doc = documento();
    // The layout starts with the outer container 900 and its first page 901, titled with the
    // document type's summary. Every later line hangs a control from one of the ids declared
    // before it.
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(TIPO_DOCUMENTO, 0, false));
    l += "901,T,,,:0  CAMPO(con.fec)\n";
    l += formatea("901,110:T,,,:0  CAMPO(cnt,%d)\n", ID_CONTRATO);
    l += formatea("901,120:T,,,:0  CAMPO(ent,%d)\n", ID_ENTIDAD);
    l += formatea("901,T,,,:0  CAMPO(moncod,%d)\n", ID_DIVISA);
    l += formatea("901,T,,,:0  CAMPO(monfac,%d)\n", ID_CAMBIO);
    // The bank-entry button lives in container 21. ajusta_clase hides that container unless the
    // document is an invoice that has an entry.
    l += formatea("901,21:T,,,:0  %d:B,'%s'\n", ID_APUNTE, LEN("Abre apunte en banco"));
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    l += formatea("910  CAM(obs):EM,'%s'\n", LEN("&Observaciones"));
    l += formatea("910  CAM(inc):EM,'%s'\n", LEN("&Incidencias"));
    cabecera_concepto(l);

    // salida receives the column layout text that disposicion_columnas writes for the lines grid.
    // It is spliced into the script below.
    Clis salida(1);
    auto lin = std::make_unique<Clislin>(*doc.tabla("doclin"), ventana().ventana_lista(),
                                         panel_lista(), 0, TIPO_RECURSO, 0);
    const std::string columnas = formatea(
        "des._uni,·-1 '%s':des,6 _poe,·6 tex,·6 _cancnt,·-2 _canori,·2 can,2 pla,·1 _pla,·2 "
        "_monpre,·2 pre,2 dsc,·1 _net,·-2 _imp,·-2 cecori,6 cecdes,6 '%s':des.pre,·-2",
        LEN("Recurso"), LEN("P.Recurso"));
    (void)lin->disposicion_columnas(salida, PAGINA_LINEAS, REJILLA_LINEAS,
                                    LEN("Detalle de los recursos componentes del documento"),
                                    columnas.c_str(), 0);
    // guarda takes ownership of the list. Only this non-owning pointer is kept, and refresca uses
    // it later to set the list's condition.
    m_lineas = &guarda(std::move(lin));
    l += formatea("900  %d:TV,'%s'\n", PAGINA_LINEAS, LEN("Líneas de Detalle"));
    // Exactly numero() bytes of the list's text are copied. That text need not end in a newline,
    // so one is added before the next script line.
    l.append(salida.texto(), static_cast<size_t>(salida.numero()));
    if (!l.empty() && l.back() != '\n')
        l += '\n';
    // Container 9031 on the lines page holds both mount buttons. ajusta_clase relabels them with
    // the adjacent classes and hides the container when neither class exists.
    l += formatea("%d,9031:Tl0,,,:0  %d:B,'%s' %d:B,'%s'\n", PAGINA_LINEAS, MONTA_SIGUIENTE,
                  LEN("Montar documento siguiente..."), MONTA_ANTERIOR,
                  LEN("Montar documento anterior..."));

    l += formatea("900  904:TV,'%s'\n", LEN("Seguimiento"));
    for (const char* c : {"est", "pag", "env", "ref", "fecreg", "feccnf", "feccnt", "fecven"})
        l += formatea("904,T,,,:0  CAMPO(%s)\n", c);

    // The suppliers list is built like the lines list. Its page 905 is shown only for requests
    // (DOC_SOLICITUD).
    Clis proveedores(1);
    auto prv = std::make_unique<Clisrel>(*doc.tabla("rcc"), ventana().ventana_lista(),
                                         panel_lista(), 0, TIPO_ENTIDAD, 4);
    (void)prv->disposicion_columnas(proveedores, 905, ID_PROVEEDORES,
                                    LEN("Proveedores a los que se solicita oferta"), "des,6", 0);
    m_proveedores = &guarda(std::move(prv));
    l += formatea("900  905:TV,'%s'\n", LEN("Proveedores"));
    l.append(proveedores.texto(), static_cast<size_t>(proveedores.numero()));
    if (!l.empty() && l.back() != '\n')
        l += '\n';
    l += formatea("905,Tl0,,,:0  %d:B,'%s'\n", ID_MONTA_OFERTA,
                  LEN("Monta oferta del proveedor seleccionado..."));
    return venOBRA::construye(l, posicion);
}

void venDOCUM::ajusta_clase()
{
    Cpresupuesto& doc = documento();
    // k is 0 when no concept is loaded, so an empty window is laid out as class 0.
    const std::int32_t k = concepto() ? clase() : 0;
    // Only classes 1 to 9 read a contract. For every other class m_contrato is reset to 0, and
    // refresca relies on that value.
    m_contrato = k > 0 && k <= 9 ? entero_dc(*doc.tabla("doc"), "cnt", concepto()) : 0;
    // The bank button depends on the data, not only on the class, so it is re-evaluated on every
    // call, before the early return below.
    const bool con_apunte =
        (k == DOC_FACTURA || k == DOC_FACTURA_VENTA) && apunte_documento(doc, concepto()) != 0;
    (void)oculta_hijo(21, !con_apunte);
    // The rest depends only on the class. m_clase_vista remembers the last class laid out, so this
    // part runs only when the class changes.
    if (k == m_clase_vista)
        return;
    m_clase_vista = k;
    (void)oculta_hijo(110, k > 9);
    (void)oculta_hijo(120, k == DOC_SOLICITUD || k > 9);
    (void)oculta_hijo(904, k > 9);              // follow-up
    (void)oculta_hijo(905, k != DOC_SOLICITUD); // suppliers of a request
    // clase_contigua returns 0 when there is no adjacent class. For example, if only a next class
    // exists, MONTA_ANTERIOR is hidden while 9031 stays visible.
    const std::int32_t siguiente = clase_contigua(k, true), anterior = clase_contigua(k, false);
    if (siguiente)
        (void)pon_texto_id(MONTA_SIGUIENTE,
                           formatea("%s %s", LEN("Montar"),
                                    doc.tipos().resumen(TIPO_DOCUMENTO, siguiente, false)));
    if (anterior)
        (void)pon_texto_id(
            MONTA_ANTERIOR,
            formatea("%s %s", LEN("Montar"), doc.tipos().resumen(TIPO_DOCUMENTO, anterior, false)));
    (void)oculta_hijo(MONTA_SIGUIENTE, siguiente == 0);
    (void)oculta_hijo(MONTA_ANTERIOR, anterior == 0);
    (void)oculta_hijo(9031, siguiente == 0 && anterior == 0);
}

std::intptr_t venDOCUM::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    // The base handles the notification first, so concept() and clase() reflect the new state
    // before the visibility is reapplied. The base's result is returned unchanged.
    const std::intptr_t r = venOBRA::notifica(codigo, valor);
    ajusta_clase();
    return r;
}

void venDOCUM::refresca()
{
    // The condition is set before the base refresh reloads the list. The checks run in order, so
    // DOC_PARTE wins over a contract. A contract whose docsol is nonzero restricts the list to the
    // descriptions used in that contract's doclin lines. Otherwise classes 6 and up get type 2
    // class 2 or type 7 concepts, and lower classes get rec resources. m_contrato is the value
    // left by the last ajusta_clase or cambio.
    if (m_lineas && concepto()) {
        const std::int32_t k = clase();
        std::string c;
        if (k == DOC_PARTE)
            c = "(tip in (20,25,7) or tip=2 and cla=2)";
        else if (m_contrato && entero_dc(*documento().tabla("cnt"), "docsol", m_contrato))
            c = formatea("ide in (select des from doclin where com=%d)", m_contrato);
        else if (k >= 6)
            c = "ide in (select ide from con where tip=2 and cla=2 or tip=7)";
        else
            c = "ide in (select ide from rec)";
        m_lineas->condicion = c;
    }
    venOBRA::refresca();
    ajusta_clase();
}

int venDOCUM::cambio(Cmensaje& m)
{
    Cpresupuesto& doc = documento();
    Ctabla& tdoc = *doc.tabla("doc");
    const std::int32_t d = concepto();
    // The entity is read before the base applies the edit, so the ID_ENTIDAD branch can restore
    // it.
    m_entidad_antes = entero_dc(tdoc, "ent", d);
    const int r = venOBRA::cambio(m);
    // Nothing more happens when the base fails or no concept is loaded.
    if (r != 0 || d == 0)
        return r;
    const std::int32_t k = clase();
    if (m.id == ID_DIVISA) {
        carga_pagina(0);
    } else if (m.id == ID_CONTRATO) {
        m_contrato = entero_dc(tdoc, "cnt", d);
        // For classes that follow their contract, the contract's entity is copied into the
        // document. For example, choosing contract 7, whose ent is 40, sets the document's ent to
        // 40.
        if (m_contrato && clase_sigue_contrato(k)) {
            Cdato e = Cdato::Cdato_entero(entero_dc(*doc.tabla("cnt"), "ent", m_contrato));
            (void)fallo(tdoc.modifica_campo(d, "ent", e, nullptr));
        }
        carga_pagina(0);
    } else if (m.id == ID_ENTIDAD) {
        const std::int32_t ent = entero_dc(tdoc, "ent", d);
        const std::int32_t cnt = entero_dc(tdoc, "cnt", d);
        // A new entity together with an existing contract: for contract-following classes a
        // nonzero answer to the question restores m_entidad_antes. In every other case with both
        // values set, the contract is cleared and m_contrato follows.
        if (ent && clase_sigue_contrato(k) && cnt &&
            pregunta(LEN("Aviso"), LEN("Al cambiar la entidad del documento se eliminará el "
                                       "contrato\n¿Desea continuar con el cambio de la "
                                       "entidad?")) != 0) {
            Cdato e = Cdato::Cdato_entero(m_entidad_antes);
            (void)fallo(tdoc.modifica_campo(d, "ent", e, nullptr));
        } else if (ent && cnt) {
            Cdato z = Cdato::Cdato_entero(0);
            (void)fallo(tdoc.modifica_campo(d, "cnt", z, nullptr));
            m_contrato = 0;
        }
        carga_pagina(0);
    }
    return r;
}

int venDOCUM::monta(bool siguiente, std::int32_t entidad)
{
    std::int32_t nuevo = 0;
    // monta_documento writes the created concept's id into nuevo. That id is shown only on
    // success, and a nonzero status is returned as it is.
    const int st = monta_documento(documento(), concepto(), siguiente, entidad,
                                   creador_ventana(ventana()), nuevo);
    if (st != 0)
        return st;
    muestra_nuevo(nuevo);
    return 0;
}

std::intptr_t venDOCUM::mensaje(Cmensaje& m)
{
    // Commands are handled here only when modo() is 0. Everything else goes to the base window.
    if (m.mensaje == WM_ORDEN && modo() == 0) {
        switch (m.id) {
        case MONTA_SIGUIENTE:
        case MONTA_ANTERIOR:
            (void)fallo(monta(m.id == MONTA_SIGUIENTE, 0));
            return 1;
        case ID_APUNTE:
            muestra_apunte_banco(ventana(), apunte_documento(documento(), concepto()));
            return 1;
        case ID_MONTA_OFERTA: {
            Clis sel(4);
            // sel receives the selected rows of the suppliers list. An empty selection ends with
            // an error dialog and no mount.
            m_proveedores->seleccionados(sel);
            if (sel.numero() == 0) {
                (void)dialogo_error("%s", LEN("No hay líneas selececcionadas"));
                return 1;
            }
            Cdato e;
            (void)documento().tabla("rcc")->lee_valor("des", *sel.elemento<std::int32_t>(0), e);
            (void)fallo(monta(true, e.entero()));
            return 1;
        }
        default:
            break;
        }
    }
    return venOBRA::mensaje(m);
}
