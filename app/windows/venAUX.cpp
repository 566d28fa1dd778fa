/*
 * Lists and edits the auxiliary code tables of a document window. elige_auxiliar runs a modal pick
 * list (venAUXSEL) over ids the caller supplies. The caller's chosen id and result live in
 * elige_auxiliar and are reached by the dialog through references. venAUX is the panel the
 * document window holds in its auxiliaries slot: notifica chooses a table, carga fills the grid
 * from the table's ids in code order, and cell requests and edits go through celda_aux and
 * edita_celda_auxiliar. mueve_filas reorders selected rows, and traslada_filas copies them into
 * the same table of the parallel window's panel.
 */
#include "app/windows/venAUX.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

constexpr std::int32_t REJILLA_AUX = 500;
constexpr std::int32_t LISTA_TABLAS_AUX = 100;
constexpr const char* AYUDA_AUX = "cubrel/tabcla.htm";

// The cells both grids share.
int celda_aux(Ctabla& tabla, std::int32_t ide, Ccelda& c)
{
    // Rows outside the id list arrive with id 0 and are left blank.
    if (ide == 0)
        return 0;
    // The uses column is the only one right-aligned (alineacion 2). Columns other than code,
    // summary and uses are left untouched.
    if (c.clave == COLUMNA_AUX_USOS) {
        (void)c.valor.pon_texto(celda_auxiliar(tabla, ide, c.clave).c_str());
        c.alineacion = 2;
        return 0;
    }
    if (c.clave == COLUMNA_AUX_CODIGO || c.clave == COLUMNA_AUX_RESUMEN)
        (void)c.valor.pon_texto(celda_auxiliar(tabla, ide, c.clave).c_str());
    return 0;
}

} // namespace

// venAUXSEL

std::int32_t venAUXSEL::id_fila(std::int32_t fila) const
{
    // Any row outside the list gives 0, which celda_aux treats as an empty row.
    return fila >= 0 && fila < m_ides.numero() ? *m_ides.elemento<std::int32_t>(fila) : 0;
}

std::intptr_t venAUXSEL::mensaje(Cmensaje& m)
{
    if (m.id == REJILLA_AUX && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA) {
            // lparam carries the cell the grid asks to be filled.
            auto& c = *reinterpret_cast<Ccelda*>(m.lparam);
            return celda_aux(m_tabla, id_fila(c.fila), c);
        }
        if (codigo == VCAM_CAMBIO) {
            auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // Activating a row accepts it: the chosen id goes to the caller's variable, and
            // resultado 0 ends the modal loop as an acceptance.
            if (c.columna == VCAM_ACTIVA) {
                m_elegido = id_fila(c.fila);
                m_resultado = 0;
                return 0;
            }
            // The caller's id list is const and the edit may change the list it is given, so the
            // edit works on a copy and the caller's list stays as it was.
            Clis copia = m_ides;
            if (edita_celda_auxiliar(m_tabla, copia, c.fila, c.columna, c.texto) > 0)
                (void)dialogo_error_cad(Cadena(ultimo_error));
            return 0;
        }
        return 1;
    }
    // Framework messages below WM_USER are left to the default handling.
    if (m.mensaje < WM_USER)
        return 1;
    switch (m.id) {
    // Buttons 1000 to 1002 are the three buttons of the layout's last line.
    case 1000:
        // Accepts the grid's current row, which may be 0 when no row is current.
        m_elegido = id_fila(lista_actual(REJILLA_AUX));
        m_resultado = 0;
        return 0;
    // Cancel: no id, and resultado 1, which elige_auxiliar turns into 0.
    case 1001:
        m_elegido = 0;
        m_resultado = 1;
        return 0;
    case 1002:
        muestra_ayuda(AYUDA_AUX);
        return 0;
    default:
        return 1;
    }
}

std::int32_t elige_auxiliar(Hventana dueno, Ctabla& tabla, const Clis& ides, std::int32_t elegido,
                            const char* titulo)
{
    // The grid is one row taller than the id count, capped at 16: for example 3 ids give 4 rows
    // and 40 ids give 16.
    std::string l = formatea("1  500:VCAM*,,:::48x,:::%dZ\n", std::min(16, ides.numero() + 1));
    l += formatea("500 '%s',-1 '%s',-4 '%s',\xB7-1\n", LEN("Código"), LEN("Descripción"),
                  LEN("Usos"));
    l += "1,Tl0,,,:m  1000:PAC PCA PA\n";
    std::int32_t resultado = MODAL_PENDIENTE;
    std::int32_t elegido_dialogo = elegido;
    // elegido_dialogo and resultado are locals of this function that the dialog writes through its
    // references.
    auto* d = new venAUXSEL(tabla, ides, elegido_dialogo, resultado); // deleted with its window
    // A window that cannot be built is deleted here, and the call returns 0 as if cancelled.
    if (d->crea_ventana(dueno, "P", "panauxsel", l.c_str(), 4) != 0) {
        delete d;
        return 0;
    }
    pon_texto_ventana_sis(d->m_hwnd, formatea("%s %s", LEN("Selección de"), titulo ? titulo : ""));
    std::int32_t actual = 0;
    // Finds the row of `elegido`; if the id appears twice the last row wins, and if it is absent
    // row 0 is current.
    for (int i = 0; i < ides.numero(); ++i)
        if (*ides.elemento<std::int32_t>(i) == elegido)
            actual = i;
    (void)d->lista_pon_numero(REJILLA_AUX, ides.numero(), actual, 0);
    (void)d->vcam_pon_modo(REJILLA_AUX, 0);
    d->muestra();
    const std::int32_t r = bucle_modal(resultado, d->m_hwnd, true);
    // Without a person the loop's value is a row index from the script, mapped to its id; an index
    // outside the list gives 0.
    if (modo_respuestas() != Cmodo_respuestas::persona)
        return r >= 0 && r < ides.numero() ? *ides.elemento<std::int32_t>(r) : 0;
    // With a person, 0 means accepted and the id comes from the dialog's writes; any other result
    // is a cancel.
    return r == 0 ? elegido_dialogo : 0;
}

std::int32_t Cdialogo_tabla_ventana::elige(Ctabla& tabla, const Clis& ides, const char* titulo)
{
    return elige_auxiliar(m_dueno, tabla, ides, 0, titulo);
}

bool Cdialogo_tabla_ventana::pregunta_alta(const char* titulo, const char* texto,
                                           std::string& descripcion)
{
    char entrada[256] = {};
    // Any nonzero answer from the question counts as refused, and `descripcion` is not touched.
    // The typed text is limited by the 256-byte buffer.
    if (pregunta_texto(m_dueno, titulo, texto, entrada, "#PAC", "#PCA") != 0)
        return false;
    descripcion = entrada;
    return true;
}

// venAUX

venAUX::venAUX(venDOC& ventana) : m_documento(ventana.documento()), m_ventana(ventana)
{
    // The panel puts itself in the owner's slot at once, so the destructor can clear it even if
    // crea fails.
    m_ventana.panel(Cpanel_doc::auxiliares) = this;
    // The last table shown is restored from the settings; carga clamps it if the table count has
    // changed.
    m_posicion = inilee_entero("estado", "auxiliares", 0);
}

venAUX::~venAUX()
{
    (void)inigraba_entero("estado", "auxiliares", m_posicion);
    // The slot is cleared only if it still points here, so a panel that replaced this one is kept.
    if (m_ventana.panel(Cpanel_doc::auxiliares) == this)
        m_ventana.panel(Cpanel_doc::auxiliares) = nullptr;
}

int venAUX::crea(const char* tabla)
{
    m_tablas = tablas_auxiliares(m_documento);
    if (m_tablas.empty())
        return error_mensaje("%s", LEN("No hay tablas auxiliares"));
    std::string l = formatea("1,T,,:i:d  200:Sl2,'%s'  Sl0b3e,,:m\n", LEN("Auxiliares"));
    l += "1  100:Cl2,,:i:d,:m\n";
    l += "1  500:VCAMc102,,,:m::6z\n";
    l += formatea("500  '%s',1 '%s',3 '%s',-1\n", LEN("Código"), LEN("Descripción"), LEN("Usos"));
    l += "1,Tl0,,,:m  1000:PMUE PTRA PC PA\n";
    // The layout name carries the window number, so each document window has its own panel.
    if (crea_ventana(nullptr, "O", formatea("panaux-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Tablas auxiliares")).c_str());
    Clistex etiquetas;
    for (Ctabla* t : m_tablas)
        (void)etiquetas.agrega(traduce_marcado(t->etiqueta() ? t->etiqueta() : t->nombre_tabla()));
    (void)lista_pon_textos(LISTA_TABLAS_AUX, etiquetas, 0);
    (void)lista_pon_fuente(REJILLA_AUX, &m_seleccion);
    (void)notifica(1, reinterpret_cast<std::intptr_t>(tabla));
    muestra();
    // A panel restored smaller than 420 by 320 is enlarged to 460 by 360 at the same place.
    if (QWidget* w = widget_ventana(m_hwnd); w && (w->width() < 420 || w->height() < 320))
        mueve(w->x(), w->y(), 460, 360, true, true);
    return 0;
}

std::intptr_t venAUX::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    if (codigo == 0)
        return 0;
    if (codigo == 1 && valor) {
        const char* nombre = reinterpret_cast<const char*>(valor);
        // The name is compared with compare_texto flag 1. If several tables match, the last one
        // wins; if none match, the position is kept.
        for (size_t i = 0; i < m_tablas.size(); ++i)
            if (compara_texto(m_tablas[i]->nombre_tabla(), nombre, 1) == 0)
                m_posicion = static_cast<int>(i);
    }
    // Every nonzero code reloads, even when no table was named.
    carga();
    return 0;
}

void venAUX::carga()
{
    if (m_tablas.empty())
        return;
    // The position is kept inside the table list: a saved 7 with 3 tables becomes 2.
    m_posicion = std::clamp(m_posicion, 0, static_cast<int>(m_tablas.size()) - 1);
    m_tabla = m_tablas[static_cast<size_t>(m_posicion)];
    (void)lista_pon_actual(LISTA_TABLAS_AUX, m_posicion);
    // A new load drops the sort key and the selection, since the rows were refilled.
    m_orden = 0;
    m_ides.libera();
    m_seleccion.libera();
    // Ids are read only while the document is open. A failed query is shown, and the grid is still
    // sized to whatever was read.
    if (m_documento.abierto)
        if (consulta_enteros(formatea("select ide from %s order by cod", m_tabla->nombre_tabla()),
                             m_documento, m_ides) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
    (void)lista_pon_numero(REJILLA_AUX, m_ides.numero(), 0, 0);
    // Editing cells and the move button (1000) are allowed only in edit mode.
    const int edita = m_documento.abierto && m_documento.modo_edicion ? 1 : 0;
    (void)vcam_pon_modo(REJILLA_AUX, edita);
    (void)habilita_hijo(1000, edita);
    (void)repinta_hijo(REJILLA_AUX, 1);
}

bool venAUX::ordenada()
{
    auto* g = dynamic_cast<venVCAM*>(hijo(REJILLA_AUX));
    // The panel counts as sorted if a sort key was recorded by WM_ORDEN or the grid header shows a
    // sort.
    return m_orden != 0 || (g && g->m_cabecera && g->m_cabecera->m_ordenada != 0);
}

int venAUX::mueve_filas()
{
    // Moving takes at least two selected rows, and is refused while the list is sorted.
    if (m_seleccion.numero() < 2)
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    if (ordenada())
        return error_mensaje(
            "%s", LEN("Para mover elementos de la lista no debe estar ordenado por ningún campo"));
    if (const int e = mueve_seleccion(m_ides, m_seleccion, *m_tabla))
        return e;
    carga();
    return 0;
}

int venAUX::traslada_filas()
{
    if (m_seleccion.numero() < 1)
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    venDOC* p = m_ventana.paralela();
    auto* otro = p ? dynamic_cast<venAUX*>(p->panel(Cpanel_doc::auxiliares)) : nullptr;
    // The parallel window must be open, in edit mode, and showing its own auxiliary panel.
    if (!p || !p->documento().abierto || !p->documento().modo_edicion || !otro)
        return error_mensaje("%s", LEN("En paralelo"));
    // Both panels must stand on the same table position and the same table name.
    if (otro->m_posicion != m_posicion || !otro->m_tabla ||
        std::strcmp(otro->m_tabla->nombre_tabla(), m_tabla->nombre_tabla()) != 0)
        return error_mensaje("%s", LEN("Distinto tipo de auxiliares en ventana paralela"));
    for (int i = 0; i < m_seleccion.numero(); ++i) {
        const std::int32_t fila = *m_seleccion.elemento<std::int32_t>(i);
        // Selection entries are row indexes; entries outside the list and rows without an id are
        // skipped.
        if (fila < 0 || fila >= m_ides.numero())
            continue;
        const std::int32_t ide = *m_ides.elemento<std::int32_t>(fila);
        if (!ide)
            continue;
        Copciones_traslado op;
        op.crea = 1;
        // A result of 0 or less stops the copy only when an error was recorded; otherwise the loop
        // goes on with the next row.
        if (otro->m_tabla->copia_registro(*m_tabla, ide, op) <= 0 && *ultimo_error)
            return -1;
    }
    // Only the receiving panel is reloaded to show the copied rows.
    otro->carga();
    return 0;
}

std::intptr_t venAUX::mensaje(Cmensaje& m)
{
    if (m.id == REJILLA_AUX && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA) {
            auto& c = *reinterpret_cast<Ccelda*>(m.lparam);
            const std::int32_t ide = c.fila >= 0 && c.fila < m_ides.numero()
                                         ? *m_ides.elemento<std::int32_t>(c.fila)
                                         : 0;
            return m_tabla ? celda_aux(*m_tabla, ide, c) : 0;
        }
        if (codigo == VCAM_CAMBIO) {
            auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // State notifications of the grid (active row, row, no row, moved cell) are not edits
            // and go back unhandled.
            if (!m_tabla || c.columna == VCAM_ACTIVA || c.columna == VCAM_FILA ||
                c.columna == VCAM_SIN_FILA || c.columna == VCAM_CELDA_MOVIDA)
                return 1;
            const int n = m_ides.numero();
            // The error text is emptied first, so a negative result is reported only when this
            // edit recorded an error.
            ultimo_error[0] = 0;
            const int e = edita_celda_auxiliar(*m_tabla, m_ides, c.fila, c.columna, c.texto);
            if (e > 0 || (e < 0 && *ultimo_error))
                (void)dialogo_error("%s", ultimo_error);
            // When the edit added or removed a row, the grid is resized with the edited row kept
            // current.
            if (m_ides.numero() != n)
                (void)lista_pon_numero(REJILLA_AUX, m_ides.numero(), c.fila, 1);
            (void)repinta_hijo(REJILLA_AUX, 1);
            // A result of -1 is returned to the grid as 1.
            return e == -1 ? 1 : 0;
        }
        if (codigo == VCAM_ORDEN)
            return 1;
        return 1;
    }
    if (m.mensaje < WM_USER)
        return 1;
    if (m.id == REJILLA_AUX && m.mensaje == WM_ORDEN && palabra_alta(m.wparam) == 1) {
        // A sort request with a signed column: the uses are never sorted.
        const auto clave = static_cast<std::int32_t>(m.lparam);
        // The key is recorded even when no sort follows, so ordenada() sees that a sort was asked
        // for.
        m_orden = clave;
        auto* g = dynamic_cast<venVCAM*>(hijo(REJILLA_AUX));
        if (clave == 0 || std::abs(clave) == COLUMNA_AUX_USOS || !g)
            return 0;
        // An empty row map is first filled with the identity 0 to n-1, so the sort has every row
        // to rearrange.
        if (g->m_mapa.numero() == 0)
            for (std::int32_t i = 0; i < m_ides.numero(); ++i)
                (void)g->m_mapa.agrega(&i);
        (void)g->ordena(clave, &g->m_mapa);
        g->carga_edicion();
        (void)repinta_hijo(REJILLA_AUX, 1);
        return 0;
    }
    int e = 0;
    switch (m.id) {
    case LISTA_TABLAS_AUX: {
        const std::int32_t p = lista_actual(LISTA_TABLAS_AUX);
        // Picking the table already shown does nothing; the message is still returned as 1.
        if (p >= 0 && p != m_posicion) {
            m_posicion = p;
            carga();
        }
        return 1;
    }
    case 1000:
        e = mueve_filas();
        break;
    case 1001:
        e = traslada_filas();
        break;
    case 1002:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1003:
        muestra_ayuda(AYUDA_AUX);
        return 0;
    default:
        return 1;
    }
    // The commands leave their error in ultimo_error, and it is shown here.
    if (e != 0)
        (void)dialogo_error("%s", ultimo_error);
    return 0;
}

venAUX* abre_auxiliares(venDOC& ventana, const char* tabla)
{
    // An existing panel is shown, focused and switched to `tabla` when a name is given, instead of
    // building a second one.
    if (auto* v = dynamic_cast<venAUX*>(ventana.panel(Cpanel_doc::auxiliares))) {
        muestra_ventana_sis(v->m_hwnd, true);
        pon_foco(v->m_hwnd);
        if (tabla)
            (void)v->notifica(1, reinterpret_cast<std::intptr_t>(tabla));
        return v;
    }
    auto* v = new venAUX(ventana);
    // A failed build deletes the panel, whose destructor clears the owner's slot.
    if (v->crea(tabla) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}
