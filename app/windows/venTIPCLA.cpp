/*
 * Shows the document's registry of types and classes as a collapsible outline list, one row per
 * visible entry, and runs commands on the current row. The constructor fills the rows from the
 * registry and restores the outline's saved state; crea then builds the window from a layout text,
 * counts concepts and enables the edit buttons. Cell painting, commands and notifications all turn
 * a visible row into a class entry through indice_fila. The document window keeps a pointer to
 * this panel in its `tipos` slot, which abre_ventana_tipos fills and the destructor clears.
 */
#include "app/windows/venTIPCLA.h"

#include <QPainter>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/db/Creferencias.h"
#include "app/navigation/operaciones.h"
#include "app/windows/seltip.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Child id of the list; cell keys are this value plus a column number, so celda's switch subtracts
// it to get columns 1 to 4.
constexpr std::int32_t LISTA_TC = 500;

} // namespace

venTIPCLA::venTIPCLA(venDOC& ventana) : m_ventana(ventana), m_doc(ventana.documento())
{
    // The rows are filled before the saved outline state is read and rebuilt, because reconstruye
    // works over m_filas.
    filas_tipos(m_doc.tipos(), m_filas, -1);
    (void)m_esquema.lee_estado("pantiparb");
    m_esquema.reconstruye();
    // The 16-pixel icon set is the default; command 1001 reloads it at 32 pixels when Control is
    // held.
    m_iconos.pon("icotip16.bmp", 16);
}

venTIPCLA::~venTIPCLA()
{
    // A reference to the owner's slot, so the assignment clears the slot itself; it is cleared
    // only while it still points here, so a panel registered later is kept.
    Cventana*& p = m_ventana.panel(Cpanel_doc::tipos);
    if (p == this)
        p = nullptr;
}

std::int32_t venTIPCLA::indice_fila(std::int32_t fila) const
{
    return indice_fila_tipo(m_esquema, m_filas, fila);
}

// Example: a row of type 3, class 2 gives "select ide from con where tip=3 and cla=2 order by
// cla,cod"; with `control` it gives "... tip=3 and cla=0 ...". A class-0 row without `control`
// takes every concept of the type. Rows with no entry give an empty query.
std::string venTIPCLA::consulta_busqueda(std::int32_t fila, bool control) const
{
    const std::int32_t i = indice_fila(fila);
    if (i < 0)
        return {};
    const Cclase_reg& k = m_doc.tipos().clases()[static_cast<size_t>(i)];
    std::string extra;
    if (control)
        extra = " and cla=0";
    else if (k.clase != 0)
        extra = formatea(" and cla=%d", k.clase);
    return formatea("select ide from con where tip=%d%s order by cla,cod", k.tipo, extra.c_str());
}

int venTIPCLA::crea(const char* posicion)
{
    // The layout is text: the first line is the list, the second its column headers, the third the
    // button bar, which in viewer mode has no edit buttons.
    std::string l = "1    500:VCAMf,,:::40x,:::16Z\n";
    l += formatea("500  '%s',-7 '%s',-1 '%s',-1 '%s',-1\n", LEN("Descripción"), LEN("TyC"),
                  LEN("Tab"), LEN("Uso"));
    if (modo_visor())
        l += "1,Tl0,,:::1,:m   1000:PBUS  N,,m  1006:PC PA\n";
    else
        l += formatea(
            "1,Tl0,,:::1,:m   1000:PBUS  B,'%s':'%s':'%s'  B,'%s':'%s':'%s'  "
            "B,'%s...':'%s':'%s'  N,,m  PPRI  B,'%s':'%s':'%s'  PC  PA\n",
            LEN("Icono"), "¡¡01001616BOCAS", LEN("Ventana de selección de iconos"), LEN("Defecto"),
            "¡¡07021616BAR1", LEN("Pone inconos de defecto"), LEN("Nuevo"), "¡¡00001010BAR10",
            LEN("Nuevo concepto del tipo y clase seleccionado"), LEN("Asocia"), "¡¡08001616LIBROS",
            LEN("Asocia la clase actual a los conceptos seleccionados del tipo"));
    // The name carries the document window's number plus one, so each document window's panel gets
    // its own name.
    if (crea_ventana(nullptr, "O", formatea("pantip-%d", m_ventana.numero() + 1), l.c_str(), 4) !=
        0)
        return 1;
    pon_texto_ventana_sis(m_hwnd,
                          m_ventana.titulo_panel(LEN("Tipos y clases de conceptos")).c_str());
    pon_icono("¡¡07001616TEXTO", "¡¡07001616TEXTO");
    // An empty position string counts as none.
    muestra(posicion && *posicion ? posicion : nullptr);
    // The count comes before the buttons are enabled, and recuenta needs m_hwnd, so both follow
    // crea_ventana.
    recuenta();
    habilita_edicion();
    return 0;
}

void venTIPCLA::recuenta()
{
    // A counting error is recorded but the list is still resized to the visible rows.
    if (const char* e = m_doc.tipos().cuenta_conceptos(m_doc))
        (void)error_pon(e);
    if (!m_hwnd)
        return;
    (void)lista_pon_numero(LISTA_TC, m_esquema.numero_visibles(), 0, 1);
    repinta_hijo(LISTA_TC, 1);
}

void venTIPCLA::habilita_edicion()
{
    // Buttons 1001, 1002, 1003 and 1005 are enabled only when the document is open and in edit
    // mode.
    const int si = m_doc.abierto && m_doc.modo_edicion ? 1 : 0;
    for (std::int32_t id : {1001, 1002, 1003, 1005})
        (void)habilita_hijo(id, si);
}

int venTIPCLA::celda(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    const std::int32_t i = indice_fila(c.fila);
    // Rows with no class entry are refused with 1.
    if (i < 0)
        return 1;
    const Ctabtip& t = m_doc.tipos();
    const Cclase_reg& k = t.clases()[static_cast<size_t>(i)];
    switch (c.clave - LISTA_TC) {
    case 1:
        return celda_resumen_tipo(c, m_esquema, t, k.tipo, k.clase);
    case 2:
        (void)c.valor.pon_texto(k.clase ? formatea("%d%c%d", k.tipo, '\xB7', k.clase)
                                        : formatea("%d", k.tipo));
        return 0;
    case 3:
        (void)c.valor.pon_texto(k.codigo.c_str());
        return 0;
    case 4:
        (void)c.valor.pon_entero(k.cuenta);
        // Type rows (class 0) draw their count themselves in bold, right-aligned, and then clear
        // the cell text so the list does not draw the number a second time; without a painter the
        // plain number stays.
        if (k.clase == 0 && c.dc && c.dc->hdc)
            if (QPainter* pintor = c.dc->hdc->pintor()) {
                pintor->save();
                QFont f = pintor->font();
                f.setBold(true);
                pintor->setFont(f);
                pintor->setPen(c.seleccionada ? Qt::white : Qt::black);
                pintor->drawText(QRect(c.izq + 2, c.sup, c.der - c.izq - 4, c.inf - c.sup),
                                 Qt::AlignVCenter | Qt::AlignRight, QString::number(k.cuenta));
                pintor->restore();
                (void)c.valor.pon_texto("");
            }
        return 0;
    default:
        return 1;
    }
}

int venTIPCLA::comando(std::int32_t id)
{
    // Without a window no row is current; -1 maps to no entry, and the row commands return at
    // once.
    const std::int32_t fila = m_hwnd ? lista_actual(LISTA_TC) : -1;
    const std::int32_t i = indice_fila(fila);
    Ctabtip& t = m_doc.tipos();
    switch (id) {
    case 1000: {
        if (i < 0)
            return 0;
        const Cclase_reg& k = t.clases()[static_cast<size_t>(i)];
        const char* codigo = t.codigo(k.tipo, k.clase, false);
        // Control restricts the search to the concepts without class; the list is labelled with
        // the row's code followed by "2".
        m_ventana.pon_seleccion_sql(consulta_busqueda(fila, tecla_pulsada(VK_CONTROL)).c_str(),
                                    formatea("%s2", codigo ? codigo : ""));
        return 0;
    }
    case 1001: {
        if (i < 0 || !m_doc.modo_edicion)
            return 0;
        const Cclase_reg& k = t.clases()[static_cast<size_t>(i)];
        m_iconos.pon(tecla_pulsada(VK_CONTROL) ? "icotip32.bmp" : "icotip16.bmp",
                     tecla_pulsada(VK_CONTROL) ? 32 : 16);
        (void)selecciona_icono(m_iconos, m_hwnd, t.icono_numero(k.tipo, k.clase));
        return 0;
    }
    case 1002:
        // Any answer other than 0 cancels; after a restore the list and the document window are
        // refreshed even when it failed.
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Iconos de defecto"),
                              LEN("¿Desea restaurar los iconos de defecto?")) != 0)
            return 0;
        if (t.iconos_defecto() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        repinta_hijo(LISTA_TC, 1);
        m_ventana.actualiza(2);
        return 0;
    case 1003:
        if (i >= 0) {
            // The document window gets the order 9650 plus the entry index; entry 4 sends 9654.
            Cmensaje o(m_ventana.m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(9650 + i), 0,
                       9650 + i);
            (void)m_ventana.mensaje(o);
        }
        return 0;
    case 1004: {
        if (i < 0)
            return 0;
        const Cclase_reg& k = t.clases()[static_cast<size_t>(i)];
        // Unlike command 1000, the query orders by code only, and a class-0 row covers the whole
        // type without a class filter.
        const std::string sql =
            k.clase ? formatea("select ide from con where tip=%d and cla=%d order by cod", k.tipo,
                               k.clase)
                    : formatea("select ide from con where tip=%d order by cod", k.tipo);
        // The concepts become the window's list and its reports run over them.
        m_ventana.pon_seleccion_sql(sql.c_str(), t.codigo(k.tipo, k.clase, false));
        m_ventana.abre_informes(nullptr);
        return 0;
    }
    case 1005: {
        if (i < 0 || !m_doc.modo_edicion)
            return 0;
        const Cclase_reg& k = t.clases()[static_cast<size_t>(i)];
        if (!t.objeto_tipo(k.tipo))
            return 0;
        // The concepts of that type selected in the document window take the row's class.
        std::vector<std::int32_t> ides;
        // Selection elements are references turned into concept ids; ids of 0 or less and concepts
        // of another type are skipped.
        for (int n = 0; n < m_ventana.seleccion().numero(); ++n) {
            const std::int32_t c =
                m_ventana.referencias().concepto(*m_ventana.seleccion().elemento<std::int32_t>(n));
            if (c > 0 && m_doc.conceptos().tip(c) == k.tipo)
                ides.push_back(c);
        }
        if (ides.empty())
            return 0;
        if (persona().mensaje(
                Ctipo_mensaje::pregunta, LEN("Cambiar de tipo o clase"),
                formatea("%s\n(%s)",
                         LEN("Al cambiar de tipo o clase se eliminarán las propiedades o "
                             "extensiones actuales\n¿Desea realizar el cambio de tipo o clase?"),
                         t.resumen(k.tipo, k.clase, true))) != 0)
            return 0;
        // The document window and the counts are refreshed whether or not the change failed.
        if (aplica_tipo_clase(m_doc, ides, k.tipo, k.clase) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        m_ventana.actualiza(2);
        recuenta();
        return 0;
    }
    case 1006:
        // WM_CLOSE is sent, not posted, so the window closes before comando returns.
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/tabtip.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venTIPCLA::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    // `valor` carries a pointer to the icon number; a null pointer or a number of 0 or less
    // changes nothing.
    if (codigo == 1111 && valor != 0) {
        const std::int32_t* n = reinterpret_cast<const std::int32_t*>(valor);
        if (!n || *n <= 0)
            return 0;
        Ctabtip& t = m_doc.tipos();
        std::vector<Cclase_reg>& clases = const_cast<std::vector<Cclase_reg>&>(t.clases());
        if (auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(LISTA_TC, "L")))
            if (const Clis* s = l->seleccion())
                for (int j = 0; j < s->numero(); ++j)
                    if (const std::int32_t i = indice_fila(*s->elemento<std::int32_t>(j)); i >= 0)
                        clases[static_cast<size_t>(i)].icono = *n;
        if (t.graba_iconos() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        repinta_hijo(LISTA_TC, 1);
        m_ventana.actualiza(2);
        return 0;
    }
    if (codigo == 1297 && valor == 504) {
        recuenta();
        return 0;
    }
    habilita_edicion();
    return 0;
}

std::intptr_t venTIPCLA::mensaje(Cmensaje& m)
{
    if (m.id == LISTA_TC && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        // Cell requests are drawn by celda; a change in the active column runs the search of
        // command 1000.
        if (codigo == VCAM_CELDA)
            return celda(reinterpret_cast<void*>(m.lparam));
        if (codigo == VCAM_CAMBIO &&
            reinterpret_cast<Ccambio_celda*>(m.lparam)->columna == VCAM_ACTIVA)
            return comando(1000);
        return 1;
    }
    if (m.id == LISTA_TC && m.mensaje == WM_LBUTTONDOWN) {
        const std::int32_t fila = static_cast<std::int32_t>(m.extra[0]);
        const std::int32_t f = m_esquema.fila_de(fila);
        // A click in the first 20 pixels of a row whose entry has `desplegado` of 0 or more
        // toggles it. The state is saved at once, and the row count is reset with the clicked row
        // passed.
        if (f >= 0 && x_de(m.lparam) < 20 && m_filas.elemento<Cfila_tipo>(f)->desplegado >= 0) {
            m_esquema.conmuta(fila, 0);
            m_esquema.guarda_estado();
            (void)lista_pon_numero(LISTA_TC, m_esquema.numero_visibles(), fila, 0);
            repinta_hijo(LISTA_TC, 1);
            return 0;
        }
        return 1;
    }
    // Button presses come as WM_ORDEN with the button id.
    if (m.mensaje == WM_ORDEN)
        return comando(m.id);
    return 1;
}

venTIPCLA* abre_ventana_tipos(venDOC& ventana, const char* posicion)
{
    // An existing panel is shown and focused instead of creating a second one.
    if (auto* v = dynamic_cast<venTIPCLA*>(ventana.panel(Cpanel_doc::tipos))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        pon_foco(v->m_hwnd);
        return v;
    }
    auto* v = new venTIPCLA(ventana); // the window deletes it when it closes
    // The panel is registered before crea, and if crea fails it is unregistered and deleted, so
    // the slot never keeps a failed panel.
    ventana.panel(Cpanel_doc::tipos) = v;
    if (v->crea(posicion) != 0) {
        ventana.panel(Cpanel_doc::tipos) = nullptr;
        delete v;
        return nullptr;
    }
    return v;
}
