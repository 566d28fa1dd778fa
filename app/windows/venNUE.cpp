/*
 * Builds and runs the "Nuevo" dialog that fills a Celige request, whether it creates one new
 * concept or several. crea lays the panel out from a layout string and fills it with the request's
 * proposals. acepta copies the fields back into the request and calls crea_nuevos. comando and
 * mensaje handle the buttons and the code field. ejecuta_nue first tries automatic creation, then
 * shows the dialog and either lets a script answer or runs a modal loop until a command sets
 * resultado_modal. nuevo_concepto and nuevos_conceptos turn the request's resultado and its
 * creados list into their return values, and refresh the document window.
 */
#include "app/windows/venNUE.h"

#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/marco.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"

venNUE::venNUE(venDOC& doc, Celige& e) : m_doc(doc), m_e(e) {}

// Each optional row appears only when the request asks for it: the note, the date field and the
// copy line. The field ids 200, 201 and 202 (date, code, summary) are the ones acepta reads back.
int venNUE::crea(bool varios)
{
    Cpresupuesto& doc = m_doc.documento();
    const char* tipo = doc.tipos().resumen(m_e.tipo, 0, false);
    const std::string titulo = formatea("%s: %s", LEN("Nuevo"), tipo ? tipo : "");
    std::string l = formatea("1,TH  102:Sl1,'%s'\n", titulo.c_str());
    if (!m_e.nota.empty())
        l += formatea("1  210:S,'%s'\n", m_e.nota.c_str());
    if (m_e.pide_fecha)
        l += formatea("1,TH  S,'%s',:12x 200:E\n", LEN("Fecha"));
    l += formatea("1,TH  S,'%s',:12x 201:E\n", LEN("Código"));
    l += formatea("1,TH  S,'%s',:12x 202:E\n", LEN("Resumen"));
    // The same condition, copia with a positive modelo, guards this row, button 1002 and the read
    // of mark 1002 in acepta, so the three must change together.
    if (m_e.copia && m_e.modelo > 0)
        l += formatea("1  220:S,'%s: %s'\n", LEN("Copia propiedades del concepto"),
                      doc.conceptos().descripcion(m_e.modelo, 1));
    std::string botones = formatea("1000:PAC ");
    if (varios)
        botones += formatea("1001:B,'%s  1':'%s':'%s' ", LEN("Nº"),
                            "\xA1\xA1"
                            "07001616TEXTO",
                            LEN("Número de conceptos nuevos"));
    if (m_e.copia && m_e.modelo > 0)
        botones += formatea("1002:BC,'%s':'%s' ", LEN("Copia"),
                            "\xA1\xA1"
                            "03001616BAR1");
    if (m_e.cuelga)
        botones += formatea("1003:BC,'%s':'%s':'%s' ", LEN("Cuelga"),
                            "\xA1\xA1"
                            "00031616BAR1",
                            LEN("Cuelga del padre actual"));
    botones += "1006:PCA 1007:PA";
    l += "1,Tl0,,:::1,:m  " + botones + "\n";
    // The panel name is one above the document window's number, so window 0 gives "pannue-1". On
    // failure nothing else is set and the caller deletes the object.
    if (crea_ventana(m_doc.m_hwnd, "Pb1", formatea("pannue-%d", m_doc.numero() + 1), l.c_str(),
                     4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, titulo.c_str());
    if (m_e.pide_fecha)
        (void)pon_texto_id(200, fecha_texto(m_e.fecha));
    (void)pon_texto_id(201, m_e.codigo.c_str());
    (void)pon_texto_id(202, m_e.resumen.c_str());
    (void)pon_marca_id(1002, m_e.copia ? 1 : 0);
    (void)pon_marca_id(1003, m_e.cuelga > 1 ? 1 : 0);
    return 0;
}

int venNUE::acepta()
{
    // The typed date replaces the proposal only when it parses to a positive value, so a blank or
    // unreadable field keeps the proposed date.
    if (m_e.pide_fecha) {
        const char* f = texto_id(200);
        const int32_t d = lee_fecha(f ? f : "");
        if (d > 0)
            m_e.fecha = d;
    }
    const char* c = texto_id(201);
    const char* r = texto_id(202);
    m_e.codigo = c ? c : "";
    m_e.resumen = r ? r : "";
    if (m_e.copia && m_e.modelo > 0)
        m_e.copia = lee_marca_id(1002) != 0 ? 1 : 0;
    if (m_e.cuelga)
        m_e.cuelga = lee_marca_id(1003) != 0 ? 1 : 0;
    return crea_nuevos(m_e);
}

int venNUE::comando(std::int32_t id)
{
    switch (id) {
    case 1000:
        // On failure the error is shown and resultado_modal is left as it was, so the dialog stays
        // open for a correction.
        if (acepta() != 0) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            return 0;
        }
        m_e.resultado = 0;
        // ejecuta_nue sets this variable to MODAL_PENDIENTE and hands it to bucle_modal; storing 0
        // here gives the dialog's accepting answer.
        resultado_modal = 0;
        return 0;
    case 1001: {
        char entrada[256] = {};
        std::snprintf(entrada, sizeof entrada, "%s", entero_texto_miles(m_e.numero));
        if (pregunta_texto(m_hwnd, LEN("Número de nuevos"),
                           LEN("Número de conceptos nuevos a crear,\ncon códigos secuenciales"),
                           entrada) == 0) {
            const int32_t n = static_cast<int32_t>(texto_a_entero(entrada));
            // Any count below 1, such as 0 or -3, is stored as 1; the button label then shows the
            // new count, for example "Nº 5".
            m_e.numero = n < 1 ? 1 : n;
            (void)pon_texto_id(1001, formatea("%s %d", LEN("Nº"), m_e.numero));
        }
        return 0;
    }
    case 1006:
        m_e.resultado = 1;
        resultado_modal = 1;
        return 0;
    case 1007:
        muestra_ayuda("cubrel/diaconnue.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venNUE::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_ORDEN && m.id == 201) {
        // The code left: blanks out, an empty one proposed again.
        const char* c = texto_id(201);
        // Spaces are removed first, so " A 1 " becomes "A1". A field left empty, or holding just
        // "*", asks codigo_libre with an empty code, which gives a fresh proposal.
        std::string t;
        for (const char* p = c ? c : ""; *p; ++p)
            if (*p != ' ')
                t += *p;
        if (t.empty())
            t = "*";
        (void)pon_texto_id(
            201, codigo_libre(m_doc.documento(), m_e.tipo, m_e.clase, t == "*" ? std::string() : t)
                     .c_str());
        return 0;
    }
    // Any other order goes to comando; messages that are not handled return 1.
    if (m.mensaje == WM_ORDEN)
        return comando(m.id);
    return 1;
}

namespace
{

// The dialog (or the automatic creation); the request's result.
int ejecuta_nue(venDOC& doc, Celige& e, bool varios)
{
    prepara_nuevo(e);
    // resultado starts at 1, so any ending without an accepted creation reports failure: a cancel,
    // a close, a script refusal or a failed acceptance.
    e.resultado = 1;
    if (e.automatico) {
        if (crea_nuevos(e) == 0) {
            e.resultado = 0;
            return 0;
        }
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    }
    auto* d = new venNUE(doc, e); // the window deletes it when it closes
    if (d->crea(varios) != 0) {
        // crea failed before the window took charge of the object, so it is deleted here.
        delete d;
        return 1;
    }
    d->muestra();
    if (modo_respuestas() != Cmodo_respuestas::persona) {
        // Without a person the script answers: 0 accepts the proposals, a text is the
        // summary, a negative value cancels.
        Cpregunta p;
        p.ventana = "pannue";
        p.titulo = LEN("Nuevo");
        std::int32_t valor = RESPUESTA_CERRADA;
        std::string texto;
        // A negative value or a closed answer leaves resultado at 1. The window is closed in every
        // case, so the script path never enters the modal loop.
        if (persona().responde(p, valor, &texto) && valor >= 0) {
            if (!texto.empty())
                (void)d->pon_texto_id(202, texto.c_str());
            e.resultado = d->acepta() == 0 ? 0 : 1;
        }
        envia_mensaje(d->m_hwnd, WM_CLOSE, 0, 0);
        return e.resultado;
    }
    // The outer value is saved and restored so that a dialog opened from another modal loop does
    // not overwrite that loop's pending result.
    const std::int32_t antes = resultado_modal;
    resultado_modal = MODAL_PENDIENTE;
    bucle_modal(resultado_modal, d->m_hwnd, true);
    resultado_modal = antes;
    return e.resultado;
}

} // namespace

std::int32_t nuevo_concepto(venDOC& doc, Celige& e)
{
    // The count is forced to 1 and the number button is hidden. On failure creados is cleared, so
    // callers never see a partial list. The window is refreshed only when the request hangs the
    // concept from a parent.
    e.numero = 1;
    if (ejecuta_nue(doc, e, false) != 0) {
        e.creados.clear();
        return 0;
    }
    if (e.creados.empty())
        return 0;
    if (e.cuelga)
        doc.actualiza(3);
    return e.creados.back();
}

int nuevos_conceptos(venDOC& doc, Celige& e)
{
    if (const int r = ejecuta_nue(doc, e, e.varios != 0); r != 0) {
        e.creados.clear();
        return r;
    }
    // The dialog may be accepted without creating anything; that case returns 1, while dialog
    // failures pass through their own result.
    if (e.creados.empty())
        return 1;
    doc.actualiza(3);
    return 0;
}
