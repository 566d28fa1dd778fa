/*
 * Keeps a summary sheet (Chof) loaded from the budget window's project and shows its lines in grid
 * 500. The grid asks celda for each cell's text and reports edits to cambio, and each accepted
 * edit adds to m_cambios. guarda_cambios writes pending edits back before every reload (notifica
 * 1), when the window loses activation or is closed, before each command and in the destructor.
 * The window is registered in the document's RES panel slot, which abre_hoja_resumen and the
 * parallel window's traslada look up.
 */
#include "app/windows/venHOF.h"

#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/windows/venPRE.h"
#include "app/works/fases.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Id of the grid. Cell keys are offsets from it: 501 row number, 502 description, 503 formula, 504
// amount.
constexpr std::int32_t REJILLA_HOF = 500;

// A null buffer gives an empty string; the length comes from numero(), not from a terminator.
std::string texto_lis_hof(const Clis& l)
{
    return std::string(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero()));
}

} // namespace

// Registering here lets abre_hoja_resumen reuse this window and lets the other window's traslada
// reach it.
venHOF::venHOF(venPRE& doc) : m_doc(doc), m_hof(doc.proyecto())
{
    doc.panel_pre(Cpanel_pre::RES) = this;
}

venHOF::~venHOF()
{
    if (m_cambios != 0)
        (void)m_hof.guarda(); // the window is gone: nothing left to show a failure in
    // Clears the slot only while it still points to this object, so a panel registered later is
    // not unregistered.
    Cventana*& p = m_doc.panel_pre(Cpanel_pre::RES);
    if (p == this)
        p = nullptr;
}

int venHOF::crea(const char* inicio)
{
    std::string l = formatea("1,T,,::d  510:Sl2,'%s' Sl0b3e,,:m\n", LEN("Hoja resumen"));
    l += "1  500:VCAMc511,,,:n::6z\n";
    l += formatea("500  '%s',-1 '%s',12 '%s',4 '%s',-4\n", LEN("N\xBA"), LEN("Descripci\xF3n"),
                  LEN("S[n] P C L[n] v v%[n] -"), LEN("Importe"));
    l += "1,Tl0,,,:m  1000:PIMP PEXP Bt PDES N,,m PPRI PTRA PC PA\n";
    // The window name carries the document's number. On failure the object is left for the caller
    // to delete.
    if (crea_ventana(nullptr, "O", formatea("panres-%d", m_doc.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_doc.titulo_panel(LEN("Ventana de hoja resumen")).c_str());
    pon_icono("\xA1\xA1"
              "00051616ACAD",
              "\xA1\xA1"
              "00051616ACAD");
    (void)notifica(1, 0);
    // The notifica call just above has already loaded the sheet. An empty `inicio` counts as no
    // position.
    muestra(inicio && *inicio ? inicio : nullptr);
    return 0;
}

int venHOF::guarda_cambios(bool sin_refresco)
{
    if (m_cambios == 0)
        return 0;
    if (const int e = m_hof.guarda()) {
        // The edits stay pending, to be saved again, and the person learns why.
        if (m_hwnd)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return e;
    }
    // Reached only after a successful save, so a failed save keeps the count and is tried again
    // later.
    m_cambios = 0;
    if (!sin_refresco)
        (void)notifica(1, 0);
    return 0;
}

std::intptr_t venHOF::notifica(std::uintptr_t codigo, std::intptr_t)
{
    if (codigo != 1)
        return 0;
    // Passing true keeps guarda_cambios from calling back into notifica.
    if (guarda_cambios(true) != 0)
        return 0; // a reload would drop the edits that failed to save
    // A failed load is reported, but the grid is still refreshed with whatever the sheet holds.
    if (m_hof.carga() != 0 && m_hwnd)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    // Without a window the sheet is still reloaded, but nothing is shown.
    if (!m_hwnd)
        return 0;
    Cpresupuesto& doc = m_doc.proyecto();
    (void)pon_texto_id(510, formatea("%s%s - %s ", LEN("HOJA RESUMEN"),
                                     m_hof.defecto() ? LEN(" *** DE DEFECTO ***") : "",
                                     descripcion_fase(doc, m_hof.fase()).c_str()));
    refresca_rejilla();
    return 0;
}

void venHOF::refresca_rejilla()
{
    // The project's edit mode sets the grid's mode and enables import (1000) and undo (1003).
    const bool edita = m_doc.proyecto().modo_edicion != 0;
    (void)vcam_pon_modo(REJILLA_HOF, edita ? 1 : 0);
    (void)habilita_hijo(1000, edita ? 1 : 0);
    (void)habilita_hijo(1003, edita ? 1 : 0);
    // Keeps the current row. With no current row (-1) the grid goes to row 0.
    const std::int32_t actual = lista_actual(REJILLA_HOF);
    (void)lista_pon_numero(REJILLA_HOF, static_cast<std::int32_t>(m_hof.lineas().size()),
                           actual < 0 ? 0 : actual, 1);
    repinta_hijo(REJILLA_HOF, 1);
}

int venHOF::celda(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    const int n = static_cast<int>(m_hof.lineas().size());
    // Rows outside the sheet return 1, the same as an unknown column.
    if (c.fila < 0 || c.fila >= n)
        return 1;
    const Clinhof& l = m_hof.lineas()[static_cast<size_t>(c.fila)];
    std::string t;
    switch (c.clave - REJILLA_HOF) {
    case 1:
        t = std::to_string(c.fila + 1);
        break;
    case 2:
        // Separator lines show an empty description.
        if (l.tipo != HOF_LINEA)
            t = l.texto;
        break;
    case 3:
        t = m_hof.formula(c.fila);
        break;
    case 4:
        t = m_hof.importe(c.fila);
        // Right-aligns the amount column.
        c.alineacion = 2;
        break;
    default:
        return 1;
    }
    (void)c.valor.pon_texto(t.c_str());
    return 0;
}

int venHOF::cambio(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    // Only row insertion, row deletion, the description and the formula are accepted. Any other
    // column returns 1 and is not counted as a change.
    switch (c.columna) {
    case VCAM_INSERTA:
        m_hof.inserta(c.fila);
        break;
    case VCAM_ELIMINA:
        m_hof.elimina(c.fila);
        break;
    case REJILLA_HOF + 2:
        m_hof.pon_descripcion(c.fila, c.texto);
        break;
    case REJILLA_HOF + 3:
        m_hof.pon_formula(c.fila, c.texto);
        break;
    default:
        return 1;
    }
    ++m_cambios;
    refresca_rejilla();
    return 0;
}

int venHOF::importa(const char* archivo)
{
    // A failed read returns before the sheet is touched.
    Clis l(1);
    if (const int e = arclee(archivo, l))
        return e;
    if (const int e = m_hof.lee(texto_lis_hof(l)))
        return e;
    ++m_cambios;
    refresca_rejilla();
    return 0;
}

int venHOF::exporta(const char* archivo)
{
    const std::string t = m_hof.texto();
    Clis l(1);
    l.escribe(t.data(), static_cast<int>(t.size()), -2);
    return arcgraba(archivo, l);
}

int venHOF::traslada()
{
    // Returns 0 and does nothing when the parallel window is not a budget window in edit mode or
    // has no summary window open.
    venDOC* otra = m_doc.paralela();
    auto* pre = dynamic_cast<venPRE*>(otra);
    if (!pre || !pre->proyecto().modo_edicion)
        return 0;
    auto* v = dynamic_cast<venHOF*>(pre->panel_pre(Cpanel_pre::RES));
    if (!v)
        return 0;
    // The sheet is copied through its text form. The other window's count is raised so its own
    // save path stores the copy.
    if (const int e = v->m_hof.lee(m_hof.texto()))
        return e;
    ++v->m_cambios;
    v->refresca_rejilla();
    return 0;
}

std::intptr_t venHOF::mensaje(Cmensaje& m)
{
    // Saves when the window loses activation and when it closes, then returns 1 as for messages
    // not handled here.
    if (m.mensaje == WM_NCACTIVATE && m.wparam == 0) {
        (void)guarda_cambios(true);
        return 1;
    }
    if (m.mensaje == WM_CLOSE) {
        (void)guarda_cambios(true);
        return 1;
    }
    // The grid's notification code is in the high word of wparam.
    if (m.id == REJILLA_HOF && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(reinterpret_cast<void*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return cambio(reinterpret_cast<void*>(m.lparam));
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    (void)guarda_cambios(true); // a failure is shown and stays pending; the command goes on
    int e = 0;
    switch (m.id) {
    case 1000: {
        // A cancelled dialog or an empty path ends the command with 0.
        char archivo[1024] = {};
        const std::string filtro = formatea("%s (*.res)|*.res|", LEN("Archivos de plantilla"));
        if (dialogo_abrir(m_hwnd, LEN("Importa plantilla de Hoja final"), filtro.c_str(),
                          "cubrel/hof.htm", archivo, sizeof archivo,
                          camino_macros(nullptr, nullptr), false) != 0 ||
            !*archivo)
            return 0;
        e = importa(archivo);
        break;
    }
    case 1001: {
        char archivo[1024] = {};
        const std::string filtro = formatea("%s (*.res)|*.res|", LEN("Archivos resumen"));
        if (dialogo_grabar(m_hwnd, LEN("Exporta Hoja final como plantilla"), filtro.c_str(),
                           "cubrel/hof.htm", archivo, sizeof archivo,
                           camino_macros(nullptr, nullptr)) != 0 ||
            !*archivo)
            return 0;
        e = exporta(archivo);
        break;
    }
    case 1003:
        // A nonzero answer means the person declined, so nothing is undone.
        if (pregunta(LEN("Deshace cambios"),
                     LEN("Deshace todos los cambios desde la creaci\xF3n de la ventana\nla "
                         "aceptaci\xF3n supone la perdida de los cambios realizados.\n\xBFQuiere "
                         "deshacer los cambios?")) != 0)
            return 0;
        // The undo is counted as a change even when it reports an error, so the result is saved on
        // the next save.
        e = m_hof.deshace();
        ++m_cambios;
        refresca_rejilla();
        break;
    case 1005:
        e = traslada();
        break;
    case 1006:
        // Closing goes through WM_CLOSE so that the save in the close branch runs.
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/hof.htm");
        return 0;
    default:
        return 1;
    }
    // Every command error shown here is read from ultimo_error.
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return 0;
}

venHOF* abre_hoja_resumen(venPRE& doc, const char* inicio)
{
    // An open summary window is shown and brought forward instead of creating a second one.
    if (auto* v = dynamic_cast<venHOF*>(doc.panel_pre(Cpanel_pre::RES))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        return v;
    }
    auto* v = new venHOF(doc); // the window deletes it when it closes
    // The destructor also clears the RES slot that the constructor set.
    if (v->crea(inicio) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}
