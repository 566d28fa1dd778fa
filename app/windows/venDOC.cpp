/*
 * Implements the document window of a project: the viewer-mode flag, the link to the parallel
 * window, the refresh of menus, list, view and panels, the opening and closing of the project
 * file, and the routing of concepts to the type panels. actualiza(nivel) is the central path, and
 * its steps are cumulative: 6 reopens the header, 5 the title and recent files, 4 the menus and
 * modes, 3 the rows of the list, 2 the repaint. It then tells the fixed panels in ORDEN_AVISO and
 * the open type panels the change code. Fixed panels are made on demand into m_paneles, indexed by
 * Cpanel_doc. Type panels live in the document's type registry and in m_paneles_tipo.
 */
#include "app/windows/venDOC.h"
#include "app/windows/menus_tipos.h"
#include "app/windows/venCAR.h"

#include <QTimer>
#include <optional>
#include <algorithm>
#include <cstring>
#include <sstream>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cdeshacer.h"
#include "app/navigation/carpetas.h"
#include "app/windows/venCAR_carpeta.h"
#include "app/windows/venREF.h"
#include "app/budget/tabmon.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/shell/informes/venINFSEL.h"
#include "app/navigation/carpetas.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/informes/venINF.h"
#include "app/windows/docpeq.h"
#include "app/windows/nucleo/copia_auto.h"
#include "app/windows/nucleo/plantillas.h"
#include "app/windows/fichas_planificacion.h"
#include "app/windows/listas_ventana.h"
#include "app/windows/venCON.h"
#include "app/windows/venCOP.h"
#include "app/windows/venPLA.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/caminos.h"
#include "framework/sys/copias.h"
#include "framework/sys/csv.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/barra.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/historia.h"
#include "framework/ui/sisven.h"
#include "platform/ado/Valor.h"

namespace
{

// Cached viewer mode: -1 until modo_visor first reads the "visual" setting, then 1 or 0.
int g_visor = -1;

// The refresh notifies the panels in this order; the tree is rebuilt after the sixth.
constexpr Cpanel_doc ORDEN_AVISO[] = {Cpanel_doc::texto,
                                      Cpanel_doc::pliegos,
                                      Cpanel_doc::valores,
                                      Cpanel_doc::terminos,
                                      Cpanel_doc::graficos,
                                      Cpanel_doc::parametrico,
                                      Cpanel_doc::coeficientes,
                                      Cpanel_doc::web,
                                      Cpanel_doc::monedas,
                                      Cpanel_doc::informes,
                                      Cpanel_doc::informacion,
                                      Cpanel_doc::busqueda,
                                      Cpanel_doc::arbol,
                                      Cpanel_doc::busqueda_terminos,
                                      Cpanel_doc::lenguaje_natural,
                                      Cpanel_doc::tipos,
                                      Cpanel_doc::clasificacion,
                                      Cpanel_doc::auxiliares,
                                      Cpanel_doc::otro25,
                                      Cpanel_doc::otro26,
                                      Cpanel_doc::global_parametrica,
                                      Cpanel_doc::catalogos_web,
                                      Cpanel_doc::favoritos};

// Window-state keys of the panels (empty: not restored).
constexpr const char* CLAVES_PANEL[NUM_PANELES_DOC] = {
    "TEX", "PLI", "VAL", "TER", "GRA", "PAR", "COE", "CFP", "INP", "CAT", "WEB", "MON", "",
    "",    "IMP", "IFO", "BUS", "BUA", "BUC", "TES", "TIP", "",    "ROT", "AUX", "",    ""};

} // namespace

// Reads the setting only while the cache is -1, so later changes to the setting are not seen until
// pon_modo_visor sets the cache.
bool modo_visor()
{
    if (g_visor < 0)
        g_visor = inilee_entero("actual", "visual", 0) != 0 ? 1 : 0;
    return g_visor != 0;
}

// Sets only the cache; the stored setting is not written.
void pon_modo_visor(bool si)
{
    g_visor = si ? 1 : 0;
}

// m_numero is forced to 0 or 1, so any nonzero number becomes window 1 and the partner sought is
// window 1 - m_numero.
venDOC::venDOC(Cpresupuesto& documento, venPRI* principal, int numero)
    : m_documento(&documento), m_deshacer(std::make_unique<Cdeshacer>()),
      m_principal(principal), m_numero(numero == 0 ? 0 : 1),
      m_referencias(std::make_unique<Creferencias>(documento)),
      m_nivel_refs(std::make_unique<Creferencias>(documento))
{
    // When the principal window already has the other numbered window, both point at each other;
    // window 0 looks for window 1 and the reverse.
    if (venDOC* otra = ventana_documento(principal, 1 - m_numero)) {
        m_paralela = otra;
        otra->m_paralela = this;
    }
    // The document points back at this window; the destructor clears that pointer only while it
    // still names this window.
    m_documento->ventana_guion = this;
    // The field writes of the window's database are recorded for undo while it lives.
    m_deshacer->vincula(m_documento);
}

// Teardown order matters: report windows are closed first, then the links are undone, then the
// file is closed and the undo recorder is unbound, and last the panels, the timer and the menus
// go.
venDOC::~venDOC()
{
    // Only a window that was fully created saves its search settings: type, class and the texts of
    // controls 202 and 203, with null texts stored as empty.
    if (m_creada) {
        inigraba_entero("pan", "bustip", m_bus_tipo);
        inigraba_entero("pan", "buscla", m_bus_clase);
        const char* cod = texto_id(202);
        (void)inigraba("pan", "buscod", cod ? cod : "");
        const char* res = texto_id(203);
        (void)inigraba("pan", "busres", res ? res : "");
    }
    // The reports windows of this window run on its project: they go first.
    for (bool favoritos : {false, true})
        if (venINF* v = catalogo_informes_abierto(m_numero, favoritos))
            if (v->m_hwnd && v->impresion().dueno == m_hwnd)
                (void)envia_mensaje(v->m_hwnd, WM_CLOSE, 0, 0);
    // Another window may have taken the document's back-pointer since, so it is cleared only when
    // it still names this one.
    if (m_documento->ventana_guion == this)
        m_documento->ventana_guion = nullptr;
    // The partner is unlinked only if it still points here, which leaves any newer pairing intact.
    if (m_paralela && m_paralela->m_paralela == this)
        m_paralela->m_paralela = nullptr;
    m_paralela = nullptr;
    (void)venDOC::cierra_archivo();
    m_deshacer->vincula(nullptr);
    // The history and backups windows show this window's: they go with it.
    cierra_copias(*this);
    // The undo view is deleted only when it is a Cventana; otherwise dynamic_cast yields null and
    // the delete does nothing.
    delete dynamic_cast<Cventana*>(m_deshacer->vista);
    // The global parametric window outlives a closed file, not its window.
    delete m_paneles[static_cast<int>(Cpanel_doc::global_parametrica)];
    // The catalogue window outlives closing the database, not the window.
    delete m_paneles[static_cast<int>(Cpanel_doc::catalogos_web)];
    // The timer is removed only when one was set and the window handle still exists.
    if (m_temporizador && m_hwnd)
        quita_temporizador(m_hwnd, m_temporizador);
    // The menus go with this object, before the framework destroys the window: parents first,
    // while the fixed submenus they show still exist.
    m_menu = nullptr;
    for (Cmenu& m : m_menus)
        m.vacia();
}

// Keeps at most 255 characters; for example, a 300-character path is cut to its first 255.
void venDOC::pon_camino(const std::string& camino)
{
    m_camino = camino.size() > 255 ? camino.substr(0, 255) : camino;
}

// Uses the given text when it is not empty. Otherwise it uses the file path relative to the public
// folder, or the full path when it has none, plus the user in brackets outside viewer mode. The
// program name comes from the settings, with "Cubrel" as the default; outside viewer mode the
// window number is appended, for example "Cubrel2 - obra.qub".
std::string venDOC::titulo_panel(const char* texto) const
{
    std::string t;
    if (texto && *texto)
        t = texto;
    else {
        const char* rel = arcrelativo(m_documento->archivo.c_str(), carpeta_publica());
        t = rel ? rel : m_documento->archivo.c_str();
        if (!modo_visor() && !m_documento->usuario.empty())
            t += formatea("   [%s]", m_documento->usuario.c_str());
    }
    std::string programa = inilee("actual", "programa", "");
    if (programa.empty())
        programa = "Cubrel";
    if (modo_visor())
        return programa + " - " + t;
    return programa + std::to_string(m_numero + 1) + " - " + t;
}

// Shows the recorded error only for a nonzero status and returns the status unchanged, so callers
// can write return muestra_error(e).
int venDOC::muestra_error(int estado)
{
    if (estado != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return estado;
}

// Records a not-yet-available message for the order and shows it; always returns 1.
int venDOC::pendiente(std::int32_t orden, const char* que)
{
    (void)error_mensaje(LEN("La orden %d (%s) aún no está disponible en esta versión"), orden,
                        que ? que : "");
    (void)dialogo_error_cad(Cadena(ultimo_error));
    return 1;
}

// Applies the level to the toolbar menu, then sets the enabled state of each configured toolbar id
// from its menu element. Non-positive ids are skipped, and an id missing from the menu gets 0.
void venDOC::aplica_nivel(int nivel)
{
    m_nivel = nivel;
    Cmenu& barra = menu_doc(Cmenu_doc::barra);
    barra.aplica_nivel(nivel);
    for (std::int32_t id : ids_barra(inilee_entero("actual", "barraN", 0), barra_defecto())) {
        if (id <= 0)
            continue;
        const Celemento_menu* e = barra.busca(id);
        (void)habilita_hijo(id, e && e->nivel > nivel ? 1 : 0);
    }
}

// Frees the tree data and sets the tree list (600) to zero rows with no current row.
void venDOC::vacia_arbol()
{
    m_arbol.libera();
    (void)lista_pon_numero(600, 0, -1, 0);
}

// A negative level acts as its absolute value, so -4 refreshes like 4; level 0 updates state but
// tells no panel.
void venDOC::actualiza(int nivel)
{
    // Held in an optional so that the silence can end partway through, at level 3, where the path
    // resolver's errors must be seen.
    std::optional<Csilencio> silencio;
    silencio.emplace();
    if (nivel < 0)
        nivel = -nivel;
    int cambio = 0;
    Cpresupuesto& doc = *m_documento;
    m_edicion = doc.modo_edicion;
    // A closed project blanks the title, texts, list and view and disables 201..204. It returns
    // before any panel is notified, so only the tree is emptied.
    if (!doc.abierto) {
        pon_texto_ventana_sis(m_hwnd, titulo_panel(nullptr).c_str());
        aplica_nivel(2);
        for (int id = 201; id <= 204; ++id)
            (void)habilita_hijo(id, 0);
        (void)pon_texto_id(400, "");
        (void)pon_texto_id(401, "");
        pon_vista(0);
        (void)vcam_pon_modo(500, 0);
        (void)lista_pon_numero(500, 0, -1, 0);
        if (!modo_visor()) {
            (void)pon_marca_id(310, 0);
            (void)habilita_hijo(310, 0);
        }
        // Change code 1 goes to the tree only; the panels are not told.
        vacia_arbol();
        return;
    }
    // The thresholds cascade: a level-5 call also runs the 4, 3 and 2 steps, and a level-6 call
    // also reopens the header first.
    if (nivel >= 6)
        (void)doc.cabecera().reabre();
    if (nivel >= 5) {
        if (m_principal)
            m_principal->recientes().agrega(doc.archivo.c_str());
        pon_texto_ventana_sis(m_hwnd, titulo_panel(nullptr).c_str());
        // cambio, the code sent to the panels, is 1 when level 5 or more ran, 2 when level 4 was
        // the highest, and 0 below that. For example, actualiza(3) tells the panels 0.
        cambio = 1;
    }
    if (nivel >= 4) {
        aplica_nivel(doc.modo_edicion ? 0 : 1);
        if (cambio == 0)
            cambio = 2;
        std::string moneda;
        if (doc.ajustes().moneda_activa)
            if (Ccsvfila* f = fila_moneda(tabla_monedas(), doc.ajustes().moneda_visible))
                moneda = formatea("  %s \xB7 %s  ", f->texto(MON_SIMBOLO), f->texto(MON_CODIGO));
        (void)pon_texto_id(302, moneda.c_str());
        if (!modo_visor()) {
            (void)habilita_hijo(310, doc.actualizando() ? 0 : 1);
            (void)pon_marca_id(310, doc.modo_edicion ? 1 : 0);
        }
        for (int id = 201; id <= 204; ++id)
            (void)habilita_hijo(id, 1);
        llena_menus_tipo();
        nombres_marcas();
        // What the menus show of the modes (their pop-ups are not announced to the window).
        Cmenu& barra = menu_doc(Cmenu_doc::barra);
        (void)barra.marca(8330, doc.calculo_automatico() ? 1 : 0);
        (void)barra.marca(9322, doc.modo_exclusivo ? 1 : 0);
        llena_menu_estados();
        if (!modo_visor())
            (void)barra.habilita(8800, doc.modo_edicion && doc.fase_actual() != 0 ? 1 : 0);
        const char* clave = doc.lee_cabecera("claveedi");
        (void)pon_estilo_hijo(310, clave && *clave ? 1 : 0);
    }
    if (nivel >= 3) {
        // The path resolved into the list of the open level; the resolver's failures are
        // shown.
        silencio.reset();
        // The current row is kept, because reloading the rows can leave r.actual negative.
        const std::int32_t previa = m_referencias->actual;
        carga_filas();
        m_filas = m_lineas.numero();
        columnas_grid();
        Creferencias& r = *m_referencias;
        // A lost cursor goes to the last row when the old one is past the end, else to the first.
        // For example, previa 12 with 10 rows gives 9; previa 3 gives 0.
        if (r.actual < 0 && m_filas > 0)
            r.actual = previa >= m_filas ? m_filas - 1 : 0;
        const bool edita = !modo_visor() && doc.modo_edicion;
        (void)vcam_pon_modo(500, edita ? 1 : 0);
        (void)lista_pon_numero(500, m_filas, r.actual, 0);
        // A folder that asks for slides shows its rows as thumbnails.
        std::int32_t vista = 0;
        // Only a folder owner is checked; its car.dia value picks the thumbnail view (1) or the
        // list (0).
        if (r.dueno > 0 && doc.conceptos().tip(r.dueno) == TIPO_CARPETA) {
            const ado::Valor p[] = {ado::Valor(r.dueno)};
            vista = entero_sql(doc, "select dia from car where ide=?", p) != 0 ? 1 : 0;
        }
        pon_vista(vista);
        if (m_vista)
            m_mosaico.pon_numero(m_filas, r.actual);
        // The three up-navigation buttons are enabled only when the path contains a backslash,
        // meaning there is a parent level.
        const bool arriba = m_camino.find('\\') != std::string::npos;
        (void)habilita_hijo(1000, arriba ? 1 : 0);
        (void)habilita_hijo(1001, arriba ? 1 : 0);
        (void)habilita_hijo(1002, arriba ? 1 : 0);
        barra_camino();
    }
    if (nivel >= 2 && m_vista) {
        m_mosaico.m_repinta = 3;
        (void)repinta_hijo(800, 0);
    }
    if (nivel >= 2) {
        (void)repinta_hijo(500, 0);
        (void)habilita_hijo(9121, 0);
    }
    if (nivel == 0)
        return;
    // Each fixed panel that is open receives cambio. The tree is rebuilt right after the
    // parametric panel, and only when cambio is nonzero and the level reached the row step.
    for (Cpanel_doc p : ORDEN_AVISO) {
        if (Cventana* v = panel(p))
            (void)v->notifica(static_cast<std::uintptr_t>(cambio), 0);
        if (p == Cpanel_doc::parametrico && cambio != 0 && nivel >= 3)
            (void)arbol_inicia(cambio);
    }
    notifica_panel_caracteristicas();
    // Last, the type panels, in registry order (an open rebuilt the registry: they join
    // it again first).
    for (venCON* v : m_paneles_tipo)
        if (!doc.tipos().ventana(v->tipo()))
            (void)doc.tipos().pon_ventana(v->tipo(), v);
    // The panels to notify are gathered from the registry first and then told, in registry order.
    std::vector<venCON*> tipos;
    for (const Ctipo_reg& t : doc.tipos().tipos())
        if (t.ventana)
            tipos.push_back(t.ventana);
    for (venCON* v : tipos)
        (void)v->notifica(static_cast<std::uintptr_t>(cambio), 0);
}

// Only code 1111 with a non-null value is handled; the value points at the chosen 1-based cell, so
// cell 4 gives icon 3, and 0 (cancel) does nothing.
std::intptr_t venDOC::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    if (codigo != 1111 || valor == 0)
        return 0;
    // The icon dialog answers the strip's cell numbered from 1 (0 when cancelled); a
    // concept's icon number is the cell's index, 0 for its type's icon.
    const std::int32_t elegido = *reinterpret_cast<const std::int32_t*>(valor);
    if (elegido <= 0)
        return 0;
    const std::int32_t icono = elegido - 1;
    // Each selected position is mapped to its relation line and then to the concept in rcc.des.
    // Out-of-range positions and lines with no concept are skipped.
    for (int i = 0; i < m_seleccion.numero(); ++i) {
        const std::int32_t pos = *m_seleccion.elemento<std::int32_t>(i);
        if (pos < 0 || pos >= m_lineas.numero())
            continue;
        const std::int32_t linea = *m_lineas.elemento<std::int32_t>(pos);
        const std::int32_t concepto =
            entero_sql(*m_documento, formatea("select des from rcc where ide=%d", linea));
        if (concepto <= 0)
            continue;
        // The first failed write stops the loop and returns its error without refreshing; icons
        // written before it stay written.
        if (const int e =
                m_documento->graba_campo("con", concepto, "ico", Cdato::Cdato_entero(icono)))
            return e;
    }
    // A level-2 refresh repaints the list and tells the panels 0, and the path bar is redrawn to
    // show the new icons.
    actualiza(2);
    barra_camino();
    return 0;
}


// The current row of list 500 is mapped through m_lineas to its relation id; a row with no valid
// mapping gives 0.
std::int32_t venDOC::relacion_actual()
{
    const std::int32_t fila = lista_actual(500);
    return fila >= 0 && fila < m_lineas.numero() ? *m_lineas.elemento<std::int32_t>(fila) : 0;
}

// Keys "PRO<n>" open type panel n, so "PRO7" opens type 7. "COE" opens the coefficients, "INP" the
// favourites and "IMP" the reports, told apart by their second letter. Other keys are looked up in
// CLAVES_PANEL, whose index is the Cpanel_doc value. An unknown key does nothing.
void venDOC::abre_panel_clave(const char* clave, const char* posicion)
{
    if (!clave)
        return;
    if (std::strncmp(clave, "PRO", 3) == 0) {
        (void)abre_panel_tipo(std::atoi(clave + 3), posicion);
        return;
    }
    if (std::strcmp(clave, "COE") == 0) {
        abre_coeficientes(0);
        return;
    }
    if (std::strcmp(clave, "INP") == 0 || std::strcmp(clave, "IMP") == 0) {
        if (clave[1] == 'N')
            abre_favoritos(posicion);
        else
            abre_informes(posicion);
        return;
    }
    for (int i = 0; i < NUM_PANELES_DOC; ++i)
        if (*CLAVES_PANEL[i] && std::strcmp(clave, CLAVES_PANEL[i]) == 0) {
            // "WEB" matches a panel key but is never opened from here.
            if (std::strcmp(clave, "WEB") == 0)
                return;
            if (Cventana* v = m_paneles[i]) {
                muestra_ventana_sis(v->m_hwnd, true);
                return;
            }
            // The error is cleared first, so a failed creation that records nothing is reported as
            // not available rather than showing a stale error.
            ultimo_error[0] = 0;
            if (Cventana* v = crea_panel(static_cast<Cpanel_doc>(i), posicion)) {
                m_paneles[i] = v;
                muestra_ventana_sis(v->m_hwnd, true);
                return;
            }
            if (*ultimo_error)
                (void)muestra_error(1);
            else
                (void)pendiente(0, clave);
            return;
        }
}

// Returns 0 for type 0 or a type whose panel is already open. Folder and type-3 requests return 1
// both when the window is made and when creation fails and the recorded error is shown. Folders
// are not opened in viewer mode.
int venDOC::abre_panel_tipo(std::int32_t tipo, const char* posicion)
{
    (void)posicion;
    if (tipo == 0)
        return 0;
    if (m_documento->tipos().ventana(tipo))
        return 0;
    if (tipo == TIPO_CARPETA) {
        if (modo_visor())
            return 0;
        ultimo_error[0] = 0;
        return carpeta::crea_venCAR(*this, posicion) ? 1 : muestra_error(1);
    }
    if (tipo == 3) {
        ultimo_error[0] = 0;
        return crea_vista_rapida(*this, posicion) ? 1 : muestra_error(1);
    }
    // Other types try a planning card. When none opens, types 1 to 3 are reported as not
    // available, and any other type returns 0.
    if (venCON* f = abre_ficha_planificacion(*this, tipo, posicion)) {
        muestra_ventana_sis(f->m_hwnd, true);
        return 1;
    }
    if (tipo >= 1 && tipo <= 3)
        return pendiente(9107, LEN("Propiedades"));
    return 0;
}

// Returns 1 when the panel is already open, shown and focused if asked, or when creation was
// requested. The result does not confirm that creation succeeded, so callers look the panel up
// again.
int venDOC::muestra_panel_tipo(std::int32_t tipo, bool muestra, bool crea)
{
    if (tipo == 0)
        return 0;
    if (venCON* v = m_documento->tipos().ventana(tipo)) {
        if (muestra && v->m_hwnd) {
            muestra_ventana_sis(v->m_hwnd, true);
            pon_foco(v->m_hwnd);
        }
        return 1;
    }
    if (!crea)
        return 0;
    (void)abre_panel_tipo(tipo, nullptr);
    return 1;
}

void venDOC::refresca_panel_tipo(std::int32_t tipo)
{
    if (tipo == 0)
        return;
    if (venCON* v = m_documento->tipos().ventana(tipo))
        (void)v->notifica(AVISO_REFRESCA, 0);
}

// The concept's type chooses the panel. The Cmuestra_concepto record lives on the stack and is
// valid only during the notify call.
int venDOC::avisa_panel_tipo(std::int32_t concepto, bool muestra, bool crea,
                             std::uintptr_t codigo)
{
    if (concepto == 0)
        return 0;
    const std::int32_t tipo = m_documento->conceptos().tip(concepto);
    if (muestra_panel_tipo(tipo, muestra, crea) == 0)
        return 0;
    venCON* v = m_documento->tipos().ventana(tipo);
    if (!v)
        return 0;
    Cmuestra_concepto r{concepto, muestra ? 1 : 0, crea ? 1 : 0};
    (void)v->notifica(codigo, reinterpret_cast<std::intptr_t>(&r));
    return 1;
}

int venDOC::muestra_concepto(std::int32_t concepto, bool muestra, bool crea)
{
    return avisa_panel_tipo(concepto, muestra, crea, AVISO_CONCEPTO);
}

int venDOC::muestra_relacion(std::int32_t concepto, bool muestra, bool crea)
{
    return avisa_panel_tipo(concepto, muestra, crea, AVISO_RELACION);
}

// A concept set by situa_concepto takes priority. Otherwise the list's current relation is looked
// up in rcc, giving 0 when the row is out of range.
std::int32_t venDOC::concepto_actual()
{
    if (m_concepto_actual)
        return m_concepto_actual;
    const std::int32_t fila = lista_actual(500);
    if (fila < 0 || fila >= m_lineas.numero())
        return 0;
    const ado::Valor p[] = {ado::Valor(*m_lineas.elemento<std::int32_t>(fila))};
    return entero_sql(*m_documento, "select des from rcc where ide=?", p);
}

// The explicit concept stays in force until pon_seleccion clears it. The level-1 refresh runs no
// list step and just tells the panels code 0.
void venDOC::situa_concepto(std::int32_t concepto)
{
    m_concepto_actual = concepto;
    actualiza(1);
}

// Converts selected list positions to relation ids, dropping positions outside the current rows.
std::vector<std::int32_t> venDOC::lineas_seleccion()
{
    std::vector<std::int32_t> l;
    for (int i = 0; i < m_seleccion.numero(); ++i) {
        const std::int32_t pos = *m_seleccion.elemento<std::int32_t>(i);
        if (pos >= 0 && pos < m_lineas.numero())
            l.push_back(*m_lineas.elemento<std::int32_t>(pos));
    }
    return l;
}

// Created on first use and kept for the window's lifetime.
Cventana_lista& venDOC::ventana_lista()
{
    if (!m_ventana_lista)
        m_ventana_lista = std::make_unique<Cventana_venDOC>(*this);
    return *m_ventana_lista;
}

// The filter and title are stored before the query runs, so a failed query keeps them but leaves
// the previous selection. Each id found is negated before being passed on, so concept 42 becomes
// -42.
void venDOC::pon_seleccion_sql(const Cfiltro_ruta& filtro, const char* titulo)
{
    m_seleccion_sql = filtro;
    m_titulo_seleccion = titulo ? titulo : "";
    // The filter's values stay bound: the concepts it finds become the window's selection.
    Clis ides{4};
    if (consulta_enteros(filtro.sql.c_str(), *m_documento, ides, filtro.parametros) != 0) {
        (void)muestra_error(1);
        return;
    }
    for (int i = 0; i < ides.numero(); ++i)
        *ides.elemento<std::int32_t>(i) = -*ides.elemento<std::int32_t>(i);
    pon_seleccion_lista(ides, m_titulo_seleccion.c_str());
}

// A non-positive concept prints nothing and returns 0; a null script is passed as an empty one.
int venDOC::informe_concepto(std::int32_t concepto, const char* guion)
{
    if (concepto <= 0)
        return 0;
    return imprime_concepto(impresion_informes(), *m_documento, m_hwnd, concepto,
                            guion ? guion : "");
}

// Replaces the selection, drops any explicit current concept, and moves the list cursor to the
// last position given.
void venDOC::pon_seleccion(const std::vector<std::int32_t>& posiciones)
{
    m_seleccion.libera();
    for (std::int32_t p : posiciones)
        (void)m_seleccion.agrega(&p);
    m_concepto_actual = 0;
    if (!posiciones.empty())
        (void)lista_pon_actual(500, posiciones.back());
}

// Reports the parameters window as not available; the flags are ignored.
void venDOC::abre_coeficientes(int banderas)
{
    (void)banderas;
    (void)pendiente(9201, LEN("Ventana Parámetros generales"));
}

void venDOC::cierra_paneles()
{
    // The global parametric, favourites, web catalogue and otro22 panels survive; every other
    // fixed slot is deleted and nulled.
    for (int i = 0; i < NUM_PANELES_DOC; ++i) {
        const auto p = static_cast<Cpanel_doc>(i);
        if (p == Cpanel_doc::global_parametrica || p == Cpanel_doc::favoritos ||
            p == Cpanel_doc::catalogos_web || p == Cpanel_doc::otro22)
            continue;
        delete m_paneles[i];
        m_paneles[i] = nullptr;
    }
    // The reports catalogue is one of them; the favourites stay.
    if (venINF* v = catalogo_informes_abierto(m_numero, false))
        if (v->m_hwnd && v->impresion().dueno == m_hwnd)
            (void)envia_mensaje(v->m_hwnd, WM_CLOSE, 0, 0);
    // Each panel leaves the list as it goes.
    while (!m_paneles_tipo.empty())
        delete m_paneles_tipo.back();
}

// Null panels and duplicates are ignored, so each panel appears at most once.
void venDOC::agrega_panel_tipo(venCON* panel)
{
    if (panel && std::find(m_paneles_tipo.begin(), m_paneles_tipo.end(), panel) ==
                     m_paneles_tipo.end())
        m_paneles_tipo.push_back(panel);
}

// Removes every occurrence; a panel not in the list leaves it unchanged.
void venDOC::quita_panel_tipo(venCON* panel)
{
    m_paneles_tipo.erase(std::remove(m_paneles_tipo.begin(), m_paneles_tipo.end(), panel),
                         m_paneles_tipo.end());
}

// The operations capture this, so they must not run after the window is destroyed.
Cnuevo_archivo venDOC::operaciones_nuevo()
{
    Cnuevo_archivo v;
    v.cierra = [this] { return cierra_archivo(); };
    v.actualiza = [this](int nivel) { actualiza(nivel); };
    v.elige = [this](const char* archivo, char* plantilla) {
        return elige_plantilla(this, archivo, plantilla);
    };
    v.abre = [this](const char* archivo) { return abre_archivo(archivo, ""); };
    return v;
}

// Any nonzero plantilla asks for a template.
int venDOC::nuevo_archivo(const char* archivo, int plantilla)
{
    return ::nuevo_archivo(*m_documento, archivo, plantilla != 0, operaciones_nuevo());
}

void venDOC::menus_utilidades()
{
    menus_informes(menu_doc(Cmenu_doc::barra), !modo_visor(), m_utilidades);
}

// Only ".qub" files are accepted, with the extension compared case-insensitively; any other
// extension returns -1 with the error recorded and leaves the open project alone. The current file
// is always closed before opening, and a backup is made first when the setting asks for one; its
// result is ignored.
int venDOC::abre_archivo(const char* archivo, const char* camino)
{
    const char* ext = arcextension(archivo ? archivo : "");
    if (!ext || strcasecmp(ext, "qub") != 0) {
        (void)error_pon(LEN("Extensión desconocida"));
        return -1;
    }
    (void)cierra_archivo();
    if (inilee_entero("copSegur", "copAutomatica", 0) != 0) {
        std::string copia;
        // Another program may have the file open: copy through the database's own backup.
        (void)copia_seguridad(archivo, copia, copia_sqlite);
    }
    if (m_documento->abre(archivo, 0, 0) != 0) {
        // The open error is copied because the silenced close and refresh that follow could
        // overwrite ultimo_error; it is recorded again afterwards.
        const std::string error = ultimo_error;
        {
            Csilencio silencio;
            (void)m_documento->cierra();
            actualiza(5);
        }
        (void)error_pon(error.c_str());
        return -1;
    }
    pon_camino(camino ? camino : "");
    const char* clave = m_documento->lee_cabecera("claveedi");
    // Edit mode is entered on open only when the setting asks for it and the project has no edit
    // key.
    if (inilee_entero("estado", "edicion", 0) != 0 && !(clave && *clave))
        (void)muestra_error(m_documento->cambia_modo(1, 0));
    actualiza(5);
    return 0;
}

// Saves the file, relative to the public folder, and the path under keys numbered by window, so
// window 1 writes archivo1 and camino1. A trailing "\.." is stripped first, turning "obras\.."
// into "obras". Undo, rows and references are reset even with no file open; the result is always
// 0.
int venDOC::cierra_archivo()
{
    if (m_documento->abierto) {
        if (m_camino.size() >= 3 && m_camino.compare(m_camino.size() - 3, 3, "\\..") == 0)
            m_camino.resize(m_camino.size() - 3);
        const char* rel = arcrelativo(m_documento->archivo.c_str(), carpeta_publica());
        (void)inigraba("actual", formatea("archivo%d", m_numero), rel ? rel : "");
        (void)inigraba("actual", formatea("camino%d", m_numero), m_camino.c_str());
        (void)m_documento->cierra();
        m_camino.clear();
    }
    m_deshacer->vacia();
    m_lineas.libera();
    m_nuevos.clear();
    m_referencias->entradas.libera();
    m_referencias->dueno = 0;
    m_referencias->actual = -1;
    m_filas = 0;
    return 0;
}

// Rebuilds the properties, new-concept and search-type menus from the document's type registry.
void venDOC::llena_menus_tipo()
{
    const Ctabtip& t = m_documento->tipos();
    menu_tipos(t, menu_doc(Cmenu_doc::propiedades));
    menu_clases(t, menu_doc(Cmenu_doc::nuevo_concepto));
    menu_tipos_clases(t, menu_doc(Cmenu_doc::tipos_busqueda));
}

// Marks 1..7 map to header keys; any other number gives null. A non-empty header value wins;
// otherwise the translated default is used, so mark 3 without a key gives the translation of
// "AMARILLA".
const char* nombre_marca(Cpresupuesto& doc, std::int32_t marca)
{
    static const char* const CLAVES[] = {"mrcRoja",    "mrcAzul",   "mrcAmarilla", "mrcVerde",
                                         "mrcNaranja", "mrcMorada", "mrcOk"};
    static const char* const DEFECTO[] = {"ROJA",    "AZUL",   "AMARILLA", "VERDE",
                                          "NARANJA", "MORADA", "OK"};
    if (marca < 1 || marca > 7)
        return nullptr;
    const char* propio = doc.abierto ? doc.lee_cabecera(CLAVES[marca - 1]) : nullptr;
    return propio && *propio ? propio : traduce(DEFECTO[marca - 1]);
}

// Marks 1..7 use menu ids 9835..9841; ids absent from the tracking menu are skipped.
void venDOC::nombres_marcas()
{
    Cmenu& s = menu_doc(Cmenu_doc::seguimiento);
    for (std::int32_t k = 1; k <= 7; ++k)
        if (s.busca(9834 + k))
            s.cambia_texto(9834 + k, std::string(nombre_marca(*m_documento, k)).c_str());
}
