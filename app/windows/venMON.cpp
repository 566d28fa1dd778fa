/*
 * Currency window of a document window. A tabbed container holds a page of the current concept's
 * currencies (grid 600) and a page defining currencies (grid 500). The `Cventana_monedas` state is
 * shared with the cell, edit and switch functions it is handed to. `actualiza` recomputes that
 * state from the document (edit mode, current concept, its type and price) and resizes both grids.
 * `selecciona` switches currency, then refreshes either the whole document window, when the switch
 * asked for it, or just this panel. The destructor clears the document window's panel slot only
 * while it still points here.
 */
#include "app/windows/venMON.h"

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabmon.h"
#include "app/windows/listas/monedas_rejilla.h"
#include "app/windows/paneles_datos.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/csv.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{
// Ids in the layout below: tab container, the current-currency page and the two grids.
constexpr std::int32_t PAGINAS = 900;
constexpr std::int32_t PAGINA_ACTUAL = 906;
constexpr std::int32_t LISTA_DEFINICION = 500;
constexpr std::int32_t LISTA_ACTUAL = 600;
} // namespace

venMON::venMON(venDOC& ventana) : m_ventana(ventana), m_estado(std::make_unique<Cventana_monedas>())
{
    m_estado->documento = &ventana.documento();
}

venMON::~venMON()
{
    if (m_ventana.panel(Cpanel_doc::monedas) == this)
        m_ventana.panel(Cpanel_doc::monedas) = nullptr;
}

int venMON::crea()
{
    std::string l = "1  900:TNmt1,,,:0\n";
    l += formatea("900  906:TV,'%s'\n", LEN("Actual en monedas"));
    l += "906,T,,::d  610:SB,,16,16 Sl2,,:m Sl0b3e,,:m\n";
    l += "906  600:VCAMf1c612,,:::75x,:n::12z\n";
    l += formatea("600  '%s',-1 '%s',-1 '%s',-2 '%s',-6 '%s',-3\n", LEN("Nº"), LEN("Símbolo"),
                  LEN("Código"), LEN("Moneda"), LEN("Precio"));
    l += formatea("900  905:TV,'%s'\n", LEN("Definición de monedas"));
    l += "905  500:VCAM,,,:n::12z\n";
    l += formatea("500  '%s',-1 '%s',1 '%s',2 '%s',6 '%s',3 '%s',1 '%s',1 '%s',1\n", LEN("Nº"),
                  LEN("Símbolo"), LEN("Código"), LEN("Moneda"), LEN("Cambio"), LEN("D.Pre."),
                  LEN("D.Imp."), LEN("Masculino"));
    l += formatea("1,Tl0,,:::1,:m   1000:B,'%s':'%s'  PC  PA\n", LEN("Selecciona"),
                  "\xA1\xA1"
                  "03031616BAR1");
    // The layout name carries the document window's number, so it reads "panmon-2" for window 2.
    if (crea_ventana(nullptr, "O", formatea("panmon-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Ventana de monedas")).c_str());
    pon_icono("\xA1\xA1"
              "11031616BAR3",
              "\xA1\xA1"
              "11031616BAR3");
    actualiza();
    return 0;
}

void venMON::actualiza()
{
    Cpresupuesto& doc = m_ventana.documento();
    // Editing requires an open document in edit mode, and the definition grid's mode follows it.
    m_estado->en_edicion = doc.abierto && doc.modo_edicion;
    (void)vcam_pon_modo(LISTA_DEFINICION, m_estado->en_edicion ? 1 : 0);
    // With no open document the concept is 0, so type and price are 0 too.
    m_estado->concepto = doc.abierto ? m_ventana.concepto_actual() : 0;
    m_estado->tipo = m_estado->concepto ? doc.conceptos().tip(m_estado->concepto) : 0;
    m_estado->precio = m_estado->concepto ? doc.conceptos().pre(m_estado->concepto) : 0;
    cabecera_concepto_panel(*this, m_ventana, 610, m_estado->concepto);
    const std::int32_t n = num_monedas(tabla_monedas());
    for (std::int32_t id : {LISTA_ACTUAL, LISTA_DEFINICION}) {
        const std::int32_t actual = lista_actual(id);
        // While editing, the definition grid has one extra row past the n currencies, so 3
        // currencies give 4 rows. An out-of-range current row becomes 0, or -1 when there are no
        // currencies.
        const std::int32_t filas = id == LISTA_DEFINICION && m_estado->en_edicion ? n + 1 : n;
        (void)lista_pon_numero(id, filas, actual >= 0 && actual < filas ? actual : (n ? 0 : -1), 1);
        (void)repinta_hijo(id, 0);
    }
    (void)habilita_hijo(1000, m_estado->en_edicion ? 0 : 1);
}

void venMON::selecciona(std::int32_t fila)
{
    // Reset before `moneda_conmuta`, which sets it when the document window needs a wider refresh.
    m_estado->refresco = 0;
    moneda_conmuta(fila, *m_estado);
    if (m_estado->refresco)
        m_ventana.actualiza(m_estado->refresco);
    else
        actualiza();
}

std::intptr_t venMON::notifica(std::uintptr_t, std::intptr_t)
{
    // Notifications arriving before the window exists are ignored.
    if (m_hwnd)
        actualiza();
    return 0;
}

std::intptr_t venMON::mensaje(Cmensaje& m)
{
    if ((m.id == LISTA_DEFINICION || m.id == LISTA_ACTUAL) && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA && m.lparam) {
            auto& c = *reinterpret_cast<Ccelda*>(m.lparam);
            return celda_panel(c, [&](Csolicitud_celda& s) {
                return m.id == LISTA_ACTUAL ? celda_moneda_actual(s, *m_estado)
                                            : celda_moneda(s, *m_estado);
            });
        }
        if (codigo == VCAM_CAMBIO && m.lparam) {
            const Cevento_celda e = evento_panel(*reinterpret_cast<Ccambio_celda*>(m.lparam));
            // Activating a row with column -1 selects that currency in either grid.
            if (e.accion == EVENTO_ACTIVA && e.columna == -1) {
                selecciona(e.fila);
                return 0;
            }
            // The current-currency grid is read-only, and definitions take edits only while
            // editing.
            if (m.id == LISTA_ACTUAL || !m_estado->en_edicion)
                return 0;
            const int r = edita_celda_moneda(e, *m_estado);
            // Deletes and inserts change the row count, so the grids are resized.
            if (e.accion == EVENTO_ELIMINA || e.accion == EVENTO_INSERTA)
                actualiza();
            return r;
        }
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000: {
        // Uses the current row of the grid on the visible page.
        const std::int32_t id =
            contenedor_valor(PAGINAS) == PAGINA_ACTUAL ? LISTA_ACTUAL : LISTA_DEFINICION;
        selecciona(lista_actual(id));
        return 0;
    }
    case 1001:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1002:
        muestra_ayuda("cubrel/mon.htm");
        return 0;
    default:
        return 1;
    }
}
