/*
 * Implements the phases panel of a budget window. It has two tab pages: a values grid (600) that
 * shows the current relation's phase columns for every phase, and a definitions grid (500) with
 * each phase's dates, description, coefficient and lock. The constructor puts the panel in the
 * budget window's FAS slot, and the destructor clears that slot only while it still points here.
 * Grid cell requests and edits arrive in mensaje as VCAM_CELDA and VCAM_CAMBIO commands and go to
 * celda and cambio. Phase operations pass their status to ejecuta, which resets the phase
 * selector, updates the budget window, refreshes and then shows any error.
 */
#include "app/windows/venFAS.h"

#include <cmath>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabrcc.h"
#include "app/budget/fases_relacion.h"
#include "app/windows/ordenes_obra.h"
#include "app/windows/venPRE.h"
#include "app/works/bloqueos.h"
#include "app/works/fases.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{
// Id of the tab container that holds both pages; a WM_ORDEN from it only refreshes the panel.
constexpr std::int32_t PAGINAS = 900;
constexpr std::uint32_t COLOR_ACTUAL = 0x000080; // the current phase's row
// Grid ids; each column key is the grid id plus the column number, so 601..606 and 501..511, and
// celda and cambio subtract the id to get the column.
constexpr std::int32_t REJILLA_VALORES = 600;
constexpr std::int32_t REJILLA_FASES = 500;
// Icon for a locked phase in column 11 and on button 1002; ICONO_LIBRE marks an unlocked phase.
constexpr const char* ICONO_BLOQUEADA = "\xA1\xA1"
                                        "09021616LIBROS";
constexpr const char* ICONO_LIBRE = "\xA1\xA1"
                                    "09031616LIBROS";

// Columns of the definition grid from its first key (501), and their fields.
constexpr const char* CAMPOS_FASE[] = {nullptr,  nullptr,  "res",    nullptr, "fec",  "fecpre",
                                       "fecdir", "fecpro", "fecfac", "cac",   nullptr};
// Columns of the values grid (601...): the line's computed phase columns.
constexpr const char* CAMPOS_VALOR[] = {nullptr, "_pref", "_canf", "_can2f", "_imp", "_imp2"};

// Empty string when the datum carries no text, so callers never build a std::string from null.
std::string texto_dato(const Cdato& d)
{
    return d.texto() ? d.texto() : "";
}

// Blanks and control characters off both ends.
std::string recorta(const char* t)
{
    std::string s = t ? t : "";
    // Any byte up to the space code counts as blank. For example "\t Fase 2 \r\n" becomes "Fase
    // 2".
    const auto fuera = [](unsigned char c) { return c <= ' '; };
    while (!s.empty() && fuera(static_cast<unsigned char>(s.back())))
        s.pop_back();
    // The trailing run is cut first. An all-blank input ends empty, and substr(0) then returns "".
    size_t i = 0;
    while (i < s.size() && fuera(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}

} // namespace

// Registering here lets abre_fases find this panel and reuse it instead of opening a second one.
venFAS::venFAS(venPRE& ventana) : m_ventana(ventana)
{
    m_ventana.panel_pre(Cpanel_pre::FAS) = this;
}

venFAS::~venFAS()
{
    // The slot is cleared only when it still holds this panel, so a newer panel registered in it
    // stays.
    Cventana*& p = m_ventana.panel_pre(Cpanel_pre::FAS);
    if (p == this)
        p = nullptr;
}

int venFAS::crea()
{
    // The layout text has one line per container. The first line opens tab container 900 on the
    // window.
    std::string l = "1  900:TNmt1,,,:0\n";
    l += formatea("900  901:TV,'%s'\n", LEN("Valores en fases"));
    // The values page holds the relation's icon (610) and text (611) above grid 600.
    l += "901,T,,::d  610:SB,,16,16 611:Sl2,,:m\n";
    l += "901  600:VCAM,,,:n::12z\n";
    l += formatea("600  '%s',-6 '%s',4 '%s',4 '%s',4 '%s',-4 '%s',-4\n", LEN("Fase"), LEN("Precio"),
                  LEN("Cantidad"), LEN("Cantidad parcial"), LEN("Importe"), LEN("Importe parcial"));
    l += formatea("900  902:TV,'%s'\n", LEN("Definición de fases"));
    l += formatea("902  Sl1,'%s'\n", LEN("Fases"));
    // The definitions page holds grid 500 and the four phase buttons 1100..1103 (create, recreate,
    // create all, delete).
    l += "902  500:VCAM,,,:n::12z\n";
    l += formatea("500  '%s',-1 '%s',-1 '%s',8 '%s',-3 '%s',3 '%s',3 '%s',3 '%s',3 '%s',3 "
                  "'%s',3 '%s',-1\n",
                  LEN("Tipo"), LEN("Número"), LEN("Descripción"), LEN("Fecha inicial"),
                  LEN("Fecha final"), LEN("F.Presentación"), LEN("F.Apro.Direción"),
                  LEN("F.Apro.Propiedad"), LEN("F.Factura"), LEN("Coef.Actualización"),
                  LEN("Bloqueo"));
    l += formatea("902,TH  1100:B,'%s' 1101:B,'%s' 1102:B,'%s' 1103:B,'%s'\n", LEN("Crea fase"),
                  LEN("Recrea fase"), LEN("Crea todas"), LEN("Elimina fase"));
    // Bottom toolbar: navigation 1000/1001, lock button 1002 with its icon, then print, transfer,
    // close and help (1003..1006).
    l += formatea("1,Tl0,,:::1,:m  1000:PANT PSIG 1002:B,'%s':'%s' 1003:PPRI 1004:PTRA 1005:PC "
                  "1006:PA\n",
                  LEN("Bloquear"), ICONO_BLOQUEADA);
    // The window name uses the budget window's number plus one, so each budget window gets its own
    // panel name. On failure it returns before any text or refresh.
    if (crea_ventana(nullptr, "O", formatea("panfas-%d", m_ventana.numero() + 1), l.c_str(), 4) !=
        0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Ventana de fases")).c_str());
    pon_icono("\xA1\xA1"
              "00011616TIPOS",
              "\xA1\xA1"
              "00011616TIPOS");
    (void)mensaje_hijo(
        1002, WM_TEXTO_TIP, 0,
        reinterpret_cast<std::intptr_t>(LEN("Bloquear / desbloquear fase seleccionada")));
    // Fills both grids at once, because nothing else triggers the first refresh.
    refresca();
    return 0;
}

void venFAS::refresca()
{
    // Before crea has made the window there are no controls to update.
    if (!m_hwnd)
        return;
    Cpresupuesto& doc = m_ventana.proyecto();
    const bool edicion = doc.abierto && doc.modo_edicion;
    // The current relation is cached for celda and cambio. When it is 0, the values grid shows
    // only phase names and accepts no edits.
    m_relacion = doc.abierto ? m_ventana.relacion_actual() : 0;
    const std::int32_t n = doc.abierto ? doc.num_fases() : 0;
    const std::int32_t actual = doc.abierto ? doc.fase_actual() : 0;
    if (m_relacion && doc.abierto) {
        // When the relation's second key is nonzero, it selects the concept whose icon goes in
        // 610.
        const std::int32_t des = doc.tabla("rcc")->entero_clave2(m_relacion);
        (void)pon_texto_id(610, des ? doc.conceptos().icono(des, 0, false) : "");
        (void)pon_texto_id(611, texto_relacion(*doc.tabla("rcc"), m_relacion, true, 0).c_str());
    } else {
        (void)pon_texto_id(610, "");
        (void)pon_texto_id(611, "");
    }
    for (std::int32_t id : {REJILLA_VALORES, REJILLA_FASES}) {
        (void)vcam_pon_modo(id, edicion ? 1 : 0);
        (void)lista_pon_numero(id, doc.abierto ? n + 1 : 0, actual, 1);
        (void)repinta_hijo(id, 1);
    }
    // Lock and phase buttons need edit mode. Navigation only needs an open document.
    for (std::int32_t id : {1002, 1100, 1101, 1102, 1103})
        (void)habilita_hijo(id, edicion ? 1 : 0);
    (void)habilita_hijo(1000, doc.abierto ? 1 : 0);
    (void)habilita_hijo(1001, doc.abierto ? 1 : 0);
}

int venFAS::selecciona_fase(std::int32_t k)
{
    Cpresupuesto& doc = m_ventana.proyecto();
    // Picking the already current phase does nothing and returns 0, so the budget window is not
    // updated again.
    if (k == doc.fase_actual())
        return 0;
    const int e = pon_fase_actual(doc, k);
    (void)m_ventana.selector_fase(0);
    // The budget window update and the refresh run even when pon_fase_actual failed. Its status is
    // returned afterwards.
    m_ventana.actualiza(4);
    refresca();
    return e;
}

int venFAS::bloquea(std::int32_t k)
{
    // The lock status goes through ejecuta, so a failure is shown after the grids are redrawn.
    return ejecuta(bloquea_fase(m_ventana.proyecto(), k));
}

int venFAS::ejecuta(int estado)
{
    (void)m_ventana.selector_fase(0);
    m_ventana.actualiza(4);
    refresca();
    // The refresh comes first and the error dialog after it, using the text left in ultimo_error.
    // The status is returned unchanged.
    if (estado != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return estado;
}

int venFAS::celda(Ccelda& c, std::int32_t rejilla)
{
    Cpresupuesto& doc = m_ventana.proyecto();
    const std::int32_t k = c.fila;
    // Rows outside 0..num_fases get 1, and the grid then leaves those cells blank.
    if (!doc.abierto || k < 0 || k > doc.num_fases())
        return 1;
    // For example, key 604 in the values grid gives column 4, and key 505 in the definitions grid
    // gives column 5.
    const int columna = c.clave - rejilla;
    std::string t;
    if (rejilla == REJILLA_VALORES) {
        // Columns 0 and 1 show "number  description" for every row, even without a relation.
        if (columna == 0 || columna == 1)
            t = formatea("%d  %s", k, descripcion_fase(doc, k).c_str());
        else if (columna >= 2 && columna <= 6 && m_relacion) {
            // The rcc field is read while a Cfase_temporal for phase k is alive, so the row's own
            // phase is read rather than the current one.
            Cfase_temporal temporal(doc, k);
            Cdato d;
            // Column c reads CAMPOS_VALOR[c-1]: column 2 reads "_pref" and column 6 reads "_imp2".
            // Text values are shown as read. Numbers use price decimals in column 2, quantity
            // decimals (decm) in columns 3 and 4, and amount decimals in columns 5 and 6.
            if (doc.tabla("rcc")->valor_campo(CAMPOS_VALOR[columna - 1], m_relacion, d) == 0)
                t = d.tipo() == DATO_TEXTO
                        ? texto_dato(d)
                        : real_texto_miles(d.real(), columna == 2 ? doc.ajustes().decp_efectivo()
                                                     : columna <= 4
                                                         ? doc.ajustes().decm
                                                         : doc.ajustes().deci_efectivo());
            // Right alignment is set even when the read failed and the cell stays blank.
            c.alineacion = 2;
        }
        // The current phase's row is coloured in both grids.
        if (k == doc.fase_actual())
            c.color_texto = COLOR_ACTUAL;
        (void)c.valor.pon_texto(t.c_str());
        return 0;
    }
    Cdato d;
    switch (columna) {
    case 1:
        // The leading \1 makes the grid draw the text after it as an icon. Phase 0 gets its own
        // icon.
        t = formatea("\1%s", k == 0 ? "\xA1\xA1"
                                      "05021616BAR1"
                                    : "\xA1\xA1"
                                      "00011616TIPOS");
        break;
    case 2:
        t = std::to_string(k);
        c.alineacion = 2;
        break;
    case 3:
        t = descripcion_fase(doc, k);
        break;
    case 4:
        // A phase starts where the previous one ends. Row 3 shows the end date of phase 2, and
        // phase 0 has no start date.
        if (k > 0)
            t = fecha_texto(fecha_fase(doc, k - 1));
        break;
    case 5:
        t = fecha_texto(fecha_fase(doc, k));
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        // The four approval dates come from CAMPOS_FASE (columns 6..9 read "fecpre" to "fecfac").
        // Phase 0 shows none of them.
        if (k > 0 && lee_campo_fase(doc, k, CAMPOS_FASE[columna - 1], d) == 0)
            t = fecha_texto(d.entero());
        break;
    case 10:
        // The update coefficient is left blank when it is zero, within 1e-9. Otherwise it is shown
        // with 6 decimals.
        if (lee_campo_fase(doc, k, "cac", d) == 0 && std::fabs(d.real()) >= 1e-9)
            t = real_texto_miles(d.real(), 6);
        c.alineacion = 2;
        break;
    case 11:
        t = formatea("\1%s", fase_bloqueada(doc, k) ? ICONO_BLOQUEADA : ICONO_LIBRE);
        break;
    default:
        break;
    }
    if (k == doc.fase_actual())
        c.color_texto = COLOR_ACTUAL;
    (void)c.valor.pon_texto(t.c_str());
    return 0;
}

int venFAS::cambio(Ccambio_celda& c, std::int32_t rejilla)
{
    Cpresupuesto& doc = m_ventana.proyecto();
    const std::int32_t k = c.fila;
    if (!doc.abierto || k < 0 || k > doc.num_fases())
        return 1;
    switch (c.columna) {
    // Moving the row makes that phase current, in either grid.
    case VCAM_FILA:
        (void)selecciona_fase(k);
        return 0;
    case VCAM_ACTIVA:
        // Activating the lock column (511) of the definitions grid toggles the lock, only in edit
        // mode.
        if (rejilla == REJILLA_FASES && c.valor == REJILLA_FASES + 11 && doc.modo_edicion)
            (void)bloquea(k);
        return 0;
    case VCAM_ELIMINA:
        // Phase 0 cannot be deleted. The call returns 1 whether or not it deleted.
        if (rejilla == REJILLA_FASES && k >= 1 && doc.modo_edicion)
            (void)ejecuta(m_ventana.elimina_fase(k));
        return 1;
    default:
        break;
    }
    // Other special (negative) columns are ignored, and cell edits need edit mode.
    if (c.columna < 0 || !doc.modo_edicion)
        return 1;
    const int columna = c.columna - rejilla;
    int e = 0;
    if (rejilla == REJILLA_VALORES) {
        // Only columns 2..4 (_pref, _canf, _can2f) take edits. Columns 5 and 6 are refused, and so
        // is everything when there is no current relation.
        if (columna < 2 || columna > 4 || !m_relacion)
            return 1;
        // The write is scoped to phase k through Cfase_temporal, as in celda.
        Cfase_temporal temporal(doc, k);
        e = doc.tabla("rcc")->modifica_campo_texto(m_relacion, c.texto ? c.texto : "", nullptr,
                                                   CAMPOS_VALOR[columna - 1]);
    } else {
        // Columns whose field is null (type, number, start date, lock) are refused. Phase 0 also
        // refuses the approval dates 6..9, matching celda.
        const char* campo = columna >= 1 && columna <= 11 ? CAMPOS_FASE[columna - 1] : nullptr;
        if (!campo || (k == 0 && columna >= 6 && columna <= 9))
            return 1;
        Cdato d;
        // Column 3 stores trimmed text, column 10 a real, and every other accepted column a date
        // parsed from the text.
        if (columna == 3)
            (void)d.pon_texto(recorta(c.texto).c_str());
        else if (columna == 10)
            d.pon_real(texto_a_real(c.texto ? c.texto : ""));
        else
            d.pon_entero(lee_fecha(c.texto ? c.texto : ""));
        e = graba_campo_fase(doc, k, campo, d);
        // A new description or end date of the current phase rebuilds the budget window's phase
        // selector.
        if (e == 0 && (columna == 3 || columna == 5) && k == doc.fase_actual())
            (void)m_ventana.selector_fase(0);
    }
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    // The budget window update and the refresh run after failed edits too.
    m_ventana.actualiza(2);
    refresca();
    return e;
}

std::intptr_t venFAS::mensaje(Cmensaje& m)
{
    // Grid commands carry their code in the high word of wparam and the cell structure in lparam.
    if ((m.id == REJILLA_FASES || m.id == REJILLA_VALORES) && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA && m.lparam)
            return celda(*reinterpret_cast<Ccelda*>(m.lparam), m.id);
        if (codigo == VCAM_CAMBIO && m.lparam)
            return cambio(*reinterpret_cast<Ccambio_celda*>(m.lparam), m.id);
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    Cpresupuesto& doc = m_ventana.proyecto();
    // The current row of the definitions grid is also a phase number, or negative when there is
    // none.
    const std::int32_t fila = lista_actual(REJILLA_FASES);
    switch (m.id) {
    case PAGINAS:
        refresca();
        return 0;
    case 1000:
    case 1001:
        (void)m_ventana.lista_pon_actual(500,
                                         m_ventana.lista_actual(500) + (m.id == 1000 ? -1 : 1));
        refresca();
        return 0;
    case 1002:
        // Phase 0 can be locked, so any row from 0 up is accepted. Recreate and delete below need
        // a row of 1 or more.
        if (fila < 0)
            return dialogo_error("%s", LEN("No hay fase seleccionada")), 0;
        (void)bloquea(fila);
        return 0;
    case 1003:
        (void)m_ventana.imprime_informes(this, "fas_*", nullptr);
        return 0;
    case 1004: {
        // The other document window is number 1 minus this one's. When it is missing or closed,
        // traslada_fase gets null.
        venDOC* otra = ventana_documento(m_ventana.principal(), 1 - m_ventana.numero());
        (void)ejecuta(
            traslada_fase(doc, otra && otra->documento().abierto ? &otra->documento() : nullptr));
        return 0;
    }
    case 1005:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1006:
        muestra_ayuda("cubrel/fas.htm");
        return 0;
    case 1100:
        (void)ejecuta(pide_crea_fase(doc));
        return 0;
    case 1101:
        if (fila < 1)
            return dialogo_error("%s", LEN("No hay fase seleccionada")), 0;
        (void)ejecuta(m_ventana.recrea_fase(fila));
        return 0;
    case 1102:
        (void)ejecuta(monta_fases(doc));
        return 0;
    case 1103:
        if (fila < 1)
            return dialogo_error("%s", LEN("No hay fase seleccionada")), 0;
        (void)ejecuta(m_ventana.elimina_fase(fila));
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venFAS::notifica(std::uintptr_t, std::intptr_t)
{
    // Any notification from the budget window redraws both grids with its current line and phase.
    refresca();
    return 0;
}

venFAS* abre_fases(venPRE& ventana, const char* posicion)
{
    // An existing panel is brought forward and refreshed rather than duplicated.
    if (auto* v = dynamic_cast<venFAS*>(ventana.panel_pre(Cpanel_pre::FAS))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        v->refresca();
        return v;
    }
    auto* v = new venFAS(ventana); // the window deletes itself when it closes
    // If crea fails, the panel is deleted, and the destructor releases the slot the constructor
    // took.
    if (v->crea() != 0) {
        delete v;
        return nullptr;
    }
    // A saved position string is used when given. Otherwise the panel opens at the default
    // rectangle.
    if (posicion && *posicion)
        (void)v->muestra(posicion);
    else
        muestra_ventana_obra(*v, "60 60 900 420");
    return v;
}
