/*
 * Builds and drives the budget window and the document object the main frame keeps for it. A
 * window is made either by abre_ventana_documento or by the factory that
 * instala_ventana_presupuesto installs: nueva_ventana_presupuesto adds the phase and scope
 * toolbars and the grid columns, builds the window, syncs both selectors with the project and
 * shows it, and abre_inicial then opens the requested file or the slot's last one. comando routes
 * menu and toolbar ids to panels, recalculation and imports, while mensaje sends a close through
 * the frame. The selectors, the measurement painter and the grid all read the project's current
 * phase and scope.
 */
#include "app/windows/venPRE.h"

#include <QWidget>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/budget/Ctabconpre.h"
#include "app/budget/recalculo.h"
#include "app/db/consultas.h"
#include "app/shell/guiones/Cscriptapl.h"
#include "app/shell/guiones/servicios.h"
#include "app/shell/importacion.h"
#include "app/windows/fichas_planificacion.h"
#include "app/windows/importaciones.h"
#include "app/windows/nucleo/apertura.h"
#include "app/windows/fichas_obra.h"
#include "app/windows/ordenes_obra.h"
#include "app/windows/venAJU.h"
#include "app/windows/venHOF.h"
#include "app/windows/venAMB.h"
#include "app/windows/venCOE.h"
#include "app/windows/venCUA.h"
#include "app/windows/venMED.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/texto.h"
#include "framework/script/Cscript.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"
#include "platform/ado/Valor.h"

namespace
{

// Keys in the order of Cpanel_pre, so index i names m_paneles_pre[i]; abre_panel_clave matches a
// key here to find an open panel.
constexpr const char* CLAVES_PRE[NUM_PANELES_PRE] = {"PAR", "MED", "CER",  "AJU", "FAS", "AMB",
                                                     "CUA", "MOD", "MODS", "RES", "CEN", "PLS"};

// Trims bytes up to ' ' (space and control characters) from both ends, e.g. "  obra.qub\r\n" gives
// "obra.qub"; the unsigned cast keeps bytes from 0x80 up, so UTF-8 text stays whole. A null
// pointer gives "".
std::string sin_blancos(const char* t)
{
    std::string s = t ? t : "";
    auto blanco = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!s.empty() && blanco(s.back()))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && blanco(s[i]))
        ++i;
    return s.substr(i);
}

// Rounds half away from zero at `decimales` places: 3.14159 with 2 is round(314.159) = 314,
// divided by 100 is 3.14.
double redondea(double x, int decimales)
{
    const double f = std::pow(10.0, decimales);
    return std::round(x * f) / f;
}

// Opens what a new window shows first: the file given, or the window's last database.
void abre_inicial(venPRE& v, int numero, const std::string& archivo, const std::string& camino)
{
    std::string a = archivo, c = camino;
    // With no file named, the slot's last file and path come from the "actual" section, keyed by
    // slot, e.g. "archivo1" and "camino1" for slot 1.
    if (a.empty()) {
        const std::string ultimo = inilee("actual", formatea("archivo%d", numero), "");
        if (!ultimo.empty()) {
            // A stored relative name is taken from the public folder; when no absolute path can be
            // built, the stored name is used as it is.
            const char* abs = camino_absoluto(carpeta_publica(), ultimo.c_str(), nullptr);
            a = abs ? abs : ultimo;
        }
        // The path is read even when no last file was stored; with no file at all nothing is
        // opened.
        c = inilee("actual", formatea("camino%d", numero), "");
    }
    // A failed open is shown in a dialog, not returned, so the new window stays open and empty.
    if (!a.empty() && v.abre_archivo(a.c_str(), c.c_str()) != 0)
        (void)v.dialogo_error_cad(Cadena(ultimo_error));
}

// The factory installed by instala_ventana_presupuesto: builds the window for slot `indice` at its
// default place, wraps it so the wrapper owns it, and only then opens the trimmed file (with no
// path). Null when the build fails.
std::unique_ptr<Cventana_documento> fabrica_presupuesto(int indice, const std::string& archivo)
{
    std::unique_ptr<venPRE> v = nueva_ventana_presupuesto(principal, indice, nullptr);
    if (!v)
        return nullptr;
    // The raw pointer is taken before the move, since afterwards the window is reachable only
    // through the wrapper.
    venPRE* p = v.get();
    auto d = std::make_unique<Cdocumento_presupuesto>(std::move(v));
    abre_inicial(*p, indice, sin_blancos(archivo.c_str()), {});
    return d;
}

} // namespace

int recalcula_presupuesto(Cpresupuesto& doc, int modo)
{
    // The process object lives for the whole recalculation, whichever branch returns.
    Cproceso_persona proceso(LEN("Calculando"));
    if (modo == 0) {
        // Switches the calculated mode; switching it on recalculates every phase first.
        if (doc.calculo_automatico())
            return doc.cabecera().pon_valor_entero("calculado", 0);
        // Phases run from 0 to num_fases() inclusive, phase 0 being the project phase; the first
        // failing phase returns its error before the flag is set, so the mode stays off.
        for (std::int32_t f = 0; f <= doc.num_fases(); ++f)
            if (const int e = recalcula_fase(doc, f, 0))
                return e;
        return doc.cabecera().pon_valor_entero("calculado", 1);
    }
    // Modes 1 and 2 first work off the concept table's pending changes; in calculated mode that is
    // all the work.
    if (const int e = recalcula(static_cast<Ctabconpre&>(doc.conceptos()), 1))
        return e;
    if (doc.calculo_automatico())
        return 0;
    for (std::int32_t f = 0; f <= doc.num_fases(); ++f) {
        // Mode 2 writes a header per phase and asks recalcula_fase for its detail (argument 1);
        // mode 1 passes 0.
        if (modo == 2)
            (void)persona().salida(formatea("------------------------ FASE %d\n", f));
        if (const int e = recalcula_fase(doc, f, modo == 2 ? 1 : 0))
            return e;
    }
    return 0;
}

const char* icono_estado_medicion(double q0, double q1, bool terminada, std::int32_t fase,
                                  std::int32_t tipo_concepto, std::int32_t tipo_padre)
{
    // No icon in the project phase, for concepts of type 1, or under a parent whose type is not 1.
    if (fase == 0 || tipo_concepto == 1 || tipo_padre != 1)
        return "";
    // The tolerance 0.00001 treats rounded quantities as equal; e.g. q0 = 10 and q1 = 12 give d =
    // 2 and the second icon, while q0 = 10 and q1 = 8 give one only when the line is finished.
    const double d = q1 - q0;
    if (std::fabs(d) < 0.00001)
        return "¡¡07001616BAR3";
    if (d > 0)
        return "¡¡08001616BAR3";
    return terminada ? "¡¡11001616BAR2" : "";
}

// Cproyecto_ventana is the first base, so the project already exists when venDOC receives the
// reference to it.
venPRE::venPRE(venPRI* principal, int numero) : venDOC(proyecto(), principal, numero) {}

venPRE::~venPRE()
{
    // Qualified so that the panels of this class close as well as the document window's, before
    // the database is closed and before either base is destroyed.
    venPRE::cierra_paneles();
    (void)venDOC::cierra_archivo();
}

std::vector<std::string> venPRE::lineas_presupuesto()
{
    std::vector<std::string> l;
    // The first line places the logo button 8850, whose command opens the product page, and
    // containers 23 and 24, which the phase and scope buttons below fill.
    l.push_back(formatea("1,22:T,,:m:m,25:2:2 8850:Bb3m0l0f0,:'%s',73,28 SV 23:T,,:m N,,m 24:T",
                         "LOGOPAN3"));
    const struct {
        int contenedor, id;
        const char* icono;
        const char* texto;
    } BOTONES[] = {
        {23, 8810, "¡¡00011616TIPOS", LEN("Fases")},
        {23, 8811, "¡¡24001616BAR2", LEN("Fase de proyecto")},
        {23, 8812, "¡¡00001616BAR2", LEN("Fase anterior")},
        {23, 8813, "¡¡01001616BAR2", LEN("Fase siguiente")},
        {23, 8814, "¡¡25001616BAR2", LEN("Última fase")},
        {24, 8820, "¡¡01011616TIPOS", LEN("Ámbitos")},
        {24, 8821, "¡¡24001616BAR2", LEN("Ámbito de proyecto")},
        {24, 8822, "¡¡00001616BAR2", LEN("Ámbito anterior")},
        {24, 8823, "¡¡01001616BAR2", LEN("Ámbito siguiente")},
        {24, 8824, "¡¡25001616BAR2", LEN("Último ámbito")},
    };
    // Ids 8811 to 8814 and 8821 to 8824 are the ids selector_fase and selector_ambito react to and
    // enable; 8810 and 8820 head each group.
    for (const auto& b : BOTONES) {
        l.push_back(formatea("%d  %d:Bb2f0,:'%s':'%s'", b.contenedor, b.id, b.icono, b.texto));
        // The phase name field 8815 is added right after the last phase button, while the scope
        // name field 8825 follows the whole loop; the selectors write the names into them.
        if (b.id == 8814)
            l.push_back("23  8815:Sl2");
    }
    l.push_back("24  8825:Sl2");
    l.push_back("24\t301:Sl0e,,:2m");
    l.push_back("24\t302:Sl2e");
    // The edit button 310 is left out in viewer mode.
    if (!modo_visor())
        l.push_back(formatea("24  310:BCb0l0e,'%s'", LEN("Edición")));
    l.push_back("1  SH");
    return l;
}

// Entries become grid columns in table order, each with its title, its format and its cell id.
std::vector<std::string> venPRE::columnas_presupuesto()
{
    const struct {
        const char* titulo;
        const char* formato;
        int id;
    } COLUMNAS[] = {
        {LEN("NºActividad"), " '%s',·2,%d", 1201},  {LEN("NºUnidad"), " '%s',·2,%d", 1101},
        {LEN("Código"), " '%s',2,%d", 1104},        {LEN("Ud"), " '%s',·1,%d", 1105},
        {LEN("Resumen"), " '%s',6,%d", 1106},       {LEN("Fecha"), " '%s',·2,%d", 1107},
        {LEN("Precio"), " '%s',2,%d", 1220},        {LEN("Cantidad"), " '%s',2,%d", 1221},
        {LEN("C.Parcial"), " '%s',·2,%d", 1224},    {nullptr, nullptr, 1226},
        {LEN("Importe"), " '%s',-2,%d", 1219},      {LEN("I.Parcial"), " '%s',·-2,%d", 1223},
        {LEN("C.Calculada"), " '%s',·-2,%d", 1111}, {LEN("C.Acumulada"), " '%s',·-2,%d", 1112},
        {LEN("I.Calculado"), " '%s',·-2,%d", 1113}, {LEN("I.Acumulado"), " '%s',·-2,%d", 1114},
        {LEN("Precio BC3"), " '%s',·-2,%d", 1229},  {LEN("Medición BC3"), " '%s',·-2,%d", 1227},
        {LEN("Importe BC3"), " '%s',·-2,%d", 1228},
    };
    std::vector<std::string> c;
    for (const auto& col : COLUMNAS) {
        // Id 1226 has no title or format in the table: its title is "Marca" joined by \x01 to an
        // icon, with format 1.
        if (col.id == 1226)
            c.push_back(formatea(" '%s\x01%s',1,%d", LEN("Marca"), "¡¡05051616BAR3", col.id));
        else
            c.push_back(formatea(col.formato, col.titulo, col.id));
    }
    return c;
}

std::unique_ptr<venPRE> nueva_ventana_presupuesto(venPRI* principal, int numero,
                                                  const char* posicion)
{
    // Building is two-phase: the object is constructed here, then crea builds the window, and on
    // failure unique_ptr deletes it.
    auto v = std::make_unique<venPRE>(principal, numero);
    const std::vector<std::string> extra = venPRE::lineas_presupuesto();
    const std::vector<std::string> columnas = venPRE::columnas_presupuesto();
    // A window that fails to build is deleted here, never by itself.
    if (v->crea(&extra, &columnas) != 0)
        return nullptr;
    (void)v->selector_fase(0);
    (void)v->selector_ambito(0);
    // A window with no place of its own opens at a size that shows the grid.
    (void)v->muestra(posicion && *posicion ? posicion : "40 40 1100 720");
    // The drop target goes on the built window's widget, so it needs crea to have succeeded.
    v->arrastre().instala(widget_ventana(v->m_hwnd));
    return v;
}

void instala_ventana_presupuesto()
{
    fabrica_ventana_documento = fabrica_presupuesto;
}

// Opens or raises the document window of a slot and returns 0 even when the file fails to open
// (the error is shown); -1 only with no frame or when building fails.
int abre_ventana_documento(venPRI* principal, int numero, const char* archivo, const char* camino,
                           const char* posicion)
{
    const std::string a = sin_blancos(archivo);
    const std::string c = sin_blancos(camino);
    // Viewer mode has only slot 0: any other slot is ignored, returning 0.
    if (modo_visor() && numero != 0)
        return 0;
    // Any nonzero slot becomes 1, e.g. 5 gives 1.
    numero = numero == 0 ? 0 : 1;
    if (!principal) {
        (void)error_pon(LEN("No hay ventana principal"));
        return -1;
    }
    venDOC* v = ventana_documento(principal, numero);
    if (v) {
        // Reads "x y w h"; fields missing from the string stay 0 and are still passed to mueve.
        if (posicion && *posicion) {
            std::istringstream s(posicion);
            int x = 0, y = 0, an = 0, al = 0;
            s >> x >> y >> an >> al;
            v->mueve(x, y, an, al, true, false);
        }
        if (!a.empty() && v->abre_archivo(a.c_str(), c.c_str()) != 0)
            (void)v->dialogo_error_cad(Cadena(ultimo_error));
    } else {
        std::unique_ptr<venPRE> nueva = nueva_ventana_presupuesto(principal, numero, posicion);
        if (!nueva)
            return -1;
        // The pointer is taken before ownership moves to the frame; abre_inicial runs once the
        // frame holds the document.
        venPRE* p = nueva.get();
        principal->pon_documento(numero,
                                 std::make_unique<Cdocumento_presupuesto>(std::move(nueva)));
        v = p;
        abre_inicial(*p, numero, a, c);
        // The saved window layout is restored only when enabled in the settings and the other slot
        // is empty, so only the first window opened triggers it, and only when the file exists.
        if (inilee_entero("estado", "vensal", 0) != 0 && !ventana_documento(principal, 1 - numero))
            if (const char* u = camino_ventanas("ultimo", "mac"); u && std::filesystem::exists(u))
                (void)principal->lee_estado_ventanas(std::string(u).c_str());
    }
    if (v && v->m_hwnd) {
        muestra_ventana_sis(v->m_hwnd, true);
        (void)activa_ventana(v->m_hwnd);
    }
    return 0;
}

std::intptr_t venPRE::mensaje(Cmensaje& m)
{
    // The frame owns the window: closing goes through the frame, at once, so that a quitting
    // application finds it gone; nothing of this object is touched after that.
    const bool cierre =
        m.mensaje == WM_CLOSE || (m.mensaje == WM_SYSCOMMAND && (m.wparam & 0xFFF0) == SC_CLOSE);
    // The frame and the slot are read before anything closes, since cierra_panel destroys this
    // object; only these locals are used after it.
    venPRI* p = principal();
    const int n = numero();
    // Anything other than a close, or a window the frame doesn't hold in slot n, gets the default
    // handling.
    if (!cierre || !p || ventana_documento(p, n) != this)
        return venDOC::mensaje(m);
    // The system close of the main window (slot 0, or any window while no parallel window is open)
    // saves the layout when enabled and closes the main window; a plain WM_CLOSE closes just this
    // slot.
    if (m.mensaje == WM_SYSCOMMAND && (!paralela() || n == 0)) {
        // The main document window closes the program, as "Fin programa" does.
        if (inilee_entero("estado", "vensal", 0) != 0)
            if (const char* u = camino_ventanas("ultimo", "mac"))
                (void)p->graba_estado_ventanas(std::string(u).c_str());
        cierra_principal();
    }
    m.resultado = 0;
    p->cierra_panel(n);
    return 0;
}

int venPRE::comando(Cmensaje& m)
{
    Cpresupuesto& doc = proyecto();
    // Notification 1 of control 295 updates the path bar and then keeps going, so the message
    // still reaches the handling below.
    if (m.mensaje == WM_COMMAND && m.id == 295 && palabra_alta(m.wparam) == 1)
        barra_camino();
    if (m.mensaje == WM_GETMINMAXINFO) {
        // A window never shrinks below 630 by 340.
        pon_limites_ventana(m_hwnd, 630, 340, 0, 0);
        return 0;
    }
    if (m.mensaje < WM_USER)
        return venDOC::comando(m);
    // Commands carry their id in m.id, or else in wparam.
    const std::int32_t id = m.id != 0 ? m.id : static_cast<std::int32_t>(m.wparam);
    // Work-order commands come first; a negative result means the id isn't one of theirs.
    if (const int r = orden_obra(*this, id); r >= 0)
        return r;
    switch (id) {
    case 8101:
        if (!abre_medicion(*this, nullptr))
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8105:
        if (!abre_certificacion(*this))
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8102:
        if (!abre_ajuste_precio(*this))
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8204:
        if (!abre_hoja_resumen(*this, nullptr))
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8203:
    case 8802:
        // 8802 opens the budget adjustment with its flag set, 8203 with it clear.
        if (!abre_ajuste_presupuesto(*this, id == 8802))
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8201:
    case 8820:
        // An error is shown only when one was recorded, so a call that records none shows nothing.
        if (!abre_ventana_ambitos(*this, nullptr) && *ultimo_error)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8202:
        if (!abre_planificacion(*this, nullptr))
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 8320:
        // CTRL makes mode 2, which logs each phase.
        if (recalcula_presupuesto(doc, tecla_pulsada(VK_CONTROL) ? 2 : 1) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        redibuja();
        return 0;
    case 8330:
        // The keys choose the mode: none toggles calculated mode (0), CTRL or SHIFT gives 1, both
        // give 2.
        if (recalcula_presupuesto(doc, (tecla_pulsada(VK_CONTROL) ? 1 : 0) +
                                           (tecla_pulsada(VK_SHIFT) ? 1 : 0)) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        actualiza(2);
        return 1;
    case 8360:
        (void)importa_fie1(m_hwnd, doc);
        actualiza(4);
        return 0;
    case 8361:
        (void)importa_epre(m_hwnd, doc);
        actualiza(4);
        return 0;
    case 8362:
        (void)importa_mydas(m_hwnd, doc);
        actualiza(4);
        return 0;
    case 8364:
        (void)dialogo_importa_allplan(m_hwnd, doc);
        actualiza(4);
        return 0;
    case 8801:
        if (informe_concepto(concepto_actual(), nullptr) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        // After the report the base class handles the command too.
        return venDOC::comando(m);
    case 8811:
    case 8812:
    case 8813:
    case 8814:
        (void)selector_fase(id);
        // Phase buttons refresh once more at level 1; scope buttons rely on the selector's own
        // refresh.
        actualiza(1);
        return 0;
    case 8821:
    case 8822:
    case 8823:
    case 8824:
        (void)selector_ambito(id);
        return 0;
    case 8850:
        (void)muestra_error(abre_pagina_producto(nullptr));
        return 0;
    case 9000: {
        char archivo[256] = {};
        // With a current file the dialog starts from the project folder, listing project, packed
        // and BC3-packed files; a result longer than 255 bytes is cut.
        if (!doc.archivo.empty())
            std::snprintf(archivo, sizeof archivo, "%s;*.quz;*.bcz",
                          camino_absoluto(doc.archivo.c_str(), "*", "qub"));
        const std::string filtro =
            formatea("%s (*.%s,*.quz)|*.%s;*.quz|FIEBDC-3 (*.bc3)|*.bc3|CUBREL *.bcz|*.bcz|#T "
                     "(*.*)|*.*|",
                     "Cubrel", "qub", "qub");
        // A nonzero result means the dialog was cancelled.
        if (dialogo_abrir(m_hwnd, LEN("Abre Archivo"), filtro.c_str(), "cubrel/diaarcabr.htm",
                          archivo, sizeof archivo, nullptr, false) != 0)
            return 0;
        if (abre_archivo(archivo, "") != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    case 9901:
        muestra_ayuda("cubrel/pan.htm");
        return 0;
    case 9903:
        muestra_ayuda("cubrel/ver.htm");
        return 0;
    default:
        return venDOC::comando(m);
    }
}

void venPRE::abre_panel_clave(const char* clave, const char* posicion)
{
    // Keys in PROPIAS are handled here and every other key goes to venDOC, including "PAR" and
    // "MODS" from CLAVES_PRE, which PROPIAS lacks.
    if (!clave)
        return;
    static const char* const PROPIAS[] = {"VAR", "MED", "CER", "AJU", "FAS", "AMB",
                                          "CUA", "MOD", "RES", "CEN", "PLS"};
    for (const char* p : PROPIAS)
        if (std::strcmp(clave, p) == 0) {
            if (std::strcmp(clave, "VAR") == 0) {
                (void)abre_panel_tipo(2, posicion);
                return;
            }
            if (std::strcmp(clave, "CUA") == 0) {
                (void)abre_planificacion(*this, posicion);
                return;
            }
            if (std::strcmp(clave, "AMB") == 0) {
                (void)abre_ventana_ambitos(*this, posicion);
                return;
            }
            if (std::strcmp(clave, "MED") == 0 || std::strcmp(clave, "CER") == 0) {
                (void)(clave[0] == 'M' ? abre_medicion(*this, posicion)
                                       : abre_certificacion(*this));
                return;
            }
            // The remaining own keys only bring up a panel already open in its slot; one that
            // isn't open goes to pendiente.
            for (int i = 0; i < NUM_PANELES_PRE; ++i)
                if (std::strcmp(CLAVES_PRE[i], clave) == 0 && m_paneles_pre[i]) {
                    muestra_ventana_sis(m_paneles_pre[i]->m_hwnd, true);
                    return;
                }
            (void)pendiente(0, clave);
            return;
        }
    venDOC::abre_panel_clave(clave, posicion);
}

int venPRE::abre_panel_tipo(std::int32_t tipo, const char* posicion)
{
    // Type 0 opens nothing and returns 0.
    if (tipo == 0)
        return 0;
    // Folders and references have panels of the document window itself.
    if (tipo == 1 || tipo == 3)
        return venDOC::abre_panel_tipo(tipo, posicion);
    // Sources are tried in order and the first match wins: a class table for the type, the type's
    // own window, a planning card, a work card, the types still pending, and finally the document
    // window.
    if (Ctabla* t = proyecto().tipos().tabla_clase(tipo, 0))
        return t ? 1 : 0;
    if (proyecto().tipos().ventana(tipo))
        return 1;
    // Planning cards are shown here; work cards return their own result when it is nonzero.
    if (venCON* f = abre_ficha_planificacion(*this, tipo, posicion)) {
        muestra_ventana_sis(f->m_hwnd, true);
        return 1;
    }
    if (const int r = abre_ficha_obra(*this, tipo, posicion))
        return r;
    switch (tipo) {
    case 2:
    case 12:
        return pendiente(0, LEN("Fichas de tipos de concepto"));
    default:
        return venDOC::abre_panel_tipo(tipo, posicion);
    }
}

void venPRE::abre_coeficientes(int banderas)
{
    if (!abre_propiedades(*this, banderas))
        (void)dialogo_error_cad(Cadena(ultimo_error));
}

void venPRE::cierra_paneles()
{
    // Each slot is nulled after deletion, so a second call, as the destructor makes, deletes
    // nothing.
    for (Cventana*& p : m_paneles_pre) {
        delete p;
        p = nullptr;
    }
    venDOC::cierra_paneles();
}

int venPRE::abre_archivo(const char* archivo, const char* camino)
{
    const std::string pedido = archivo ? archivo : "";
    Capertura v;
    // The navigation path belongs to the file asked for, not to one made from it.
    v.abre = [this, &pedido, camino](const char* a) {
        return venDOC::abre_archivo(a, pedido == a ? camino : "");
    };
    v.cierra = [this] { return cierra_archivo(); };
    v.importa_serie = importa_serie_proyecto;
    // Imports replace an existing project of that name and take the program's modes; the import
    // report is dropped.
    v.importa = [](const char* a, const char* d) {
        Copciones_importacion o;
        o.proyecto = a_utf8(d);
        o.reemplaza = true;
        o.modos_programa = true;
        std::string informe;
        return importa_archivo_nuevo(a_utf8(a), o, informe);
    };
    // The opener is told which file is already open, if any.
    if (m_documento && m_documento->abierta())
        v.abierto = m_documento->archivo;
    return abre_por_extension(pedido.c_str(), v);
}

int venPRE::elimina_fase(int32_t fase)
{
    // After the base change, the selector syncs again (order 0), and the base result is returned.
    const int st = venDOC::elimina_fase(fase);
    (void)selector_fase(0);
    return st;
}

int venPRE::recrea_fase(int32_t fase)
{
    const int st = venDOC::recrea_fase(fase);
    (void)selector_fase(0);
    return st;
}

int venPRE::elimina_ambito(int32_t ambito)
{
    const int st = venDOC::elimina_ambito(ambito);
    (void)selector_ambito(0);
    return st;
}

int venPRE::selector_fase(std::int32_t orden)
{
    Cpresupuesto& doc = proyecto();
    const std::int32_t n = doc.num_fases();
    const std::int32_t c = doc.fase_actual();
    std::int32_t p = c;
    switch (orden) {
    case 8811:
        p = 0;
        break;
    case 8812:
        p = c - 1;
        break;
    case 8813:
        p = c + 1;
        break;
    case 8814:
        p = n;
        break;
    default:
        break;
    }
    (void)pon_marca_id(8830, 0);
    (void)pon_marca_id(8831, 0);
    actualiza(2);
    // An out-of-range target falls back to the project phase rather than being clamped: from phase
    // 0, 8812 gives -1 and then 0.
    if (p < 0 || p > n)
        p = 0;
    doc.pon_fase_actual(p);
    (void)habilita_hijo(8811, p != 0);
    (void)habilita_hijo(8812, p != 0);
    (void)habilita_hijo(8813, p < n);
    (void)habilita_hijo(8814, p < n);
    std::string texto;
    if (doc.abierto) {
        const ado::Valor v[] = {ado::Valor(p)};
        Cdato& d = consulta_valor(doc, "select res from fas where ide=?", v);
        if (d.texto())
            texto = d.texto();
    }
    (void)pon_texto_id(8815, texto.c_str());
    // Phase 0 counts as locked when the project is locked; any other phase is locked up to the
    // last locked phase, e.g. with 3 locked phase 2 shows the closed icon.
    const bool bloqueada = p == 0 ? doc.bloqueo_proyecto() != 0 : p <= doc.ultima_fase_bloqueada();
    (void)mensaje_hijo_texto(8832, bloqueada ? "¡¡09021616LIBROS" : "¡¡09031616LIBROS");
    // Only a pressed button refreshes fully; order 0, used when building and after script changes,
    // doesn't.
    if (orden != 0)
        actualiza(4);
    return 0;
}

int venPRE::selector_ambito(std::int32_t orden)
{
    Cpresupuesto& doc = proyecto();
    const std::int32_t n = doc.num_ambitos();
    const std::int32_t c = doc.ambito_actual();
    std::int32_t s = c;
    switch (orden) {
    case 8821:
        s = 0;
        break;
    case 8822:
        s = c - 1;
        break;
    case 8823:
        s = c + 1;
        break;
    case 8824:
        s = n;
        break;
    default:
        break;
    }
    // Same range rule as the phases, but with no marks cleared and no refresh before the change.
    if (s < 0 || s > n)
        s = 0;
    doc.pon_ambito_actual(s);
    (void)habilita_hijo(8821, s != 0);
    (void)habilita_hijo(8822, s != 0);
    (void)habilita_hijo(8823, s < n);
    (void)habilita_hijo(8824, s < n);
    std::string texto;
    // Scope 0 has no name, so its field is left empty.
    if (doc.abierto && s > 0) {
        const ado::Valor v[] = {ado::Valor(s)};
        Cdato& d = consulta_valor(doc, "select res from amb where ide=?", v);
        if (d.texto())
            texto = d.texto();
    }
    (void)pon_texto_id(8825, texto.c_str());
    if (orden != 0)
        actualiza(4);
    return 0;
}

void venPRE::pinta_medicion(Cdibdc* dc, const Crec& celda, std::int32_t fila, const char* texto,
                            bool con_lineas)
{
    // Rows outside the list, or no device context, paint nothing.
    if (!dc || fila < 0 || fila >= m_lineas.numero())
        return;
    Cpresupuesto& doc = proyecto();
    const std::int32_t r = *m_lineas.elemento<std::int32_t>(fila);
    const ado::Valor vr[] = {ado::Valor(r)};
    // A line whose des is 0 paints nothing.
    const std::int32_t k = entero_sql(doc, "select des from rcc where ide=?", vr);
    if (k == 0)
        return;
    const std::int32_t fase = doc.fase_actual();
    const std::int32_t ter = entero_sql(doc, "select ter from rcc where ide=?", vr);
    // A line counts as finished from its finishing phase on: ter = 2 in phase 3 is finished, ter =
    // 0 never is.
    const bool terminada = ter != 0 && ter <= fase;
    Crec t = celda;
    // A finished line starts its icons 10 pixels further right (12 instead of 2).
    t.izq += 2 + (terminada ? 10 : 0);
    t.sup += 2;
    t.der -= 2;
    t.inf -= 2;
    if (con_lineas)
        (void)dc->icono_rect(t, fase == 0 ? "¡¡03031616BAR3" : "¡¡07041616BAR3", 0, 1, nullptr, 0);
    int ancho = 0;
    Clis lineas(1);
    if (texto && *texto)
        (void)parte_texto(dc->hdc, 0, texto, 1 << 20, lineas, &ancho, nullptr, nullptr, 0);
    t.der -= ancho - (terminada ? 18 : 0);
    const int dec = doc.ajustes().decu_efectivo();
    // Both quantities are rounded to the budget's decimals before being compared, so with 2
    // decimals 10.004 and 10.001 both become 10.00 and count as equal.
    const double q0 =
        redondea(consulta_valor(doc, "select can from rcc where ide=?", vr).real(), dec);
    const ado::Valor vf[] = {ado::Valor(r), ado::Valor(fase)};
    // q1 is the line's quantity in the current phase.
    const double q1 = redondea(
        consulta_valor(doc, "select can from fasrcc where rcc=? and fas=?", vf).real(), dec);
    const ado::Valor vk[] = {ado::Valor(k)};
    const std::int32_t tipo_k = entero_sql(doc, "select tip from con where ide=?", vk);
    // The parent type is that of the line's composite concept (com).
    const std::int32_t tipo_padre =
        entero_sql(doc, "select c.tip from rcc r, con c where r.com=c.ide and r.ide=?", vr);
    const char* icono = icono_estado_medicion(q0, q1, terminada, fase, tipo_k, tipo_padre);
    if (*icono)
        (void)dc->icono_rect(t, icono, 2, 1, nullptr, 0);
}

// The wrapper takes ownership of the window; the window is destroyed with it.
Cdocumento_presupuesto::Cdocumento_presupuesto(std::unique_ptr<venPRE> ventana)
    : m_ventana(std::move(ventana))
{
}

Cdocumento_presupuesto::~Cdocumento_presupuesto() = default;

std::string Cdocumento_presupuesto::archivo() const
{
    return m_ventana->proyecto().archivo;
}

Cpresupuesto* Cdocumento_presupuesto::proyecto()
{
    Cpresupuesto& p = m_ventana->proyecto();
    // Null while no database is open.
    return p.abierto ? &p : nullptr;
}

int Cdocumento_presupuesto::abre(const std::string& base)
{
    return m_ventana->abre_archivo(base.c_str(), "");
}

// Reports no current concept, filling nothing.
bool Cdocumento_presupuesto::concepto_actual(Cconcepto_actual& c) const
{
    (void)c;
    return false;
}

void Cdocumento_presupuesto::situa_concepto(const std::string& codigo)
{
    (void)codigo;
}

std::unique_ptr<Cscript> Cdocumento_presupuesto::host_guion(const std::string& archivo)
{
    // The application's host on the window's project; a plain host with no project open.
    Cpresupuesto& p = m_ventana->proyecto();
    if (!p.abierto)
        return std::make_unique<Cscript>();
    return std::make_unique<Cscriptapl>(p, archivo);
}

int Cdocumento_presupuesto::ejecuta_informe(const char* nombre)
{
    Cpresupuesto& p = m_ventana->proyecto();
    // With no open project nothing runs and 0 is returned.
    if (!p.abierto)
        return 0;
    Cguion_opciones o;
    o.archivo = nombre;
    Cguion_resultado r;
    return ejecuta_informe_proyecto(p, o, &r);
}

void Cdocumento_presupuesto::reinicia_copia_automatica()
{
    m_ventana->reinicia_copia_automatica();
}

void Cdocumento_presupuesto::ocioso()
{
    (void)m_ventana->recalcula_pendiente(0);
}

QWidget* Cdocumento_presupuesto::ventana()
{
    return widget_ventana(m_ventana->m_hwnd);
}

std::string Cdocumento_presupuesto::estado() const
{
    // The state is the window's position string, which pon_estado reads back as "x y w h", e.g.
    // "40 40 1100 720".
    return m_ventana->posicion();
}

void Cdocumento_presupuesto::pon_estado(const std::string& estado)
{
    std::istringstream s(estado);
    int x = 0, y = 0, an = 0, al = 0;
    // The window moves only when all four numbers were read.
    if (s >> x >> y >> an >> al)
        m_ventana->mueve(x, y, an, al, true, false);
}

venDOC* ventana_documento(venPRI* principal, int numero)
{
    if (!principal)
        return nullptr;
    // Null for a missing frame, or for a slot that is empty or holds something other than a budget
    // document.
    auto* d = dynamic_cast<Cdocumento_presupuesto*>(principal->documento(numero));
    return d ? d->presupuesto() : nullptr;
}
