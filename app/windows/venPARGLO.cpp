/*
 * Runs the per-document panel that shows and edits the project's global parametric settings. The
 * constructor builds a project source, a manager over it and an evaluator, and registers the panel
 * in the document window's slot; the destructor clears that slot. crea lays the window out and
 * calls notifica, which recomputes the edit permissions and then calls carga to refill the DLL
 * name, the global program, the option grid and both script libraries. Grid painting and clicks
 * arrive through mensaje and go to pinta_celda and elige_opcion. WM_ORDEN commands go to comando,
 * which writes editor text back and reloads.
 */
#include "app/windows/venPARGLO.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <Qsci/qsciscintilla.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/conpar.h"
#include "app/db/consultas.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "app/parametric/letras.h"
#include "app/windows/lexico_par.h"
#include "app/windows/venDOC.h"
#include "app/windows/venPARUTI.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/editor.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// Control ids. 920, 600, 200, 310, 320 and 400 also appear as literals in the layout string built
// by crea, so a change here must be matched there.
constexpr std::int32_t CAJA_GLOBALES = 920;
constexpr std::int32_t REJILLA_GLOBALES = 600;
constexpr std::int32_t EDITOR_GLOBAL = 200;
constexpr std::int32_t EDITOR_LIB_PROYECTO = 310;
constexpr std::int32_t EDITOR_LIB_GENERAL = 320;
constexpr std::int32_t CAMPO_DLL = 400;

// The look of one option state in the grid: an icon name and a text colour.
struct Cestado_global {
    const char* icono;
    QColor color;
};
// Maps a state from estado_opcion to its look. States outside 0..3 are clamped, so -1 takes entry
// 0 and 7 takes entry 3.
const Cestado_global& estado_global(int estado)
{
    static const Cestado_global E[] = {{"¡¡06041616BAR3", QColor(192, 192, 192)},
                                       {"¡¡03011616BAR3", QColor(0, 0, 0)},
                                       {"¡¡03001616BAR3", QColor(0, 0, 255)},
                                       {"¡¡03011616BAR3", QColor(0, 0, 255)}};
    return E[std::clamp(estado, 0, 3)];
}

// Draws t from x to two pixels short of the cell's right edge, vertically centred. The width is
// clamped at 0, so a cell narrower than x draws nothing. Without a painter it returns silently.
void escribe_global(const Ccelda& c, int x, const std::string& t, const QColor* color)
{
    QPainter* p = c.dc && c.dc->hdc ? c.dc->hdc->pintor() : nullptr;
    if (!p)
        return;
    // save/restore keeps the pen change from leaking into the painting of later cells.
    p->save();
    if (color)
        p->setPen(*color);
    p->drawText(QRect(x, c.sup, std::max(0, c.der - x - 2), c.inf - c.sup),
                Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(a_utf8(t)));
    p->restore();
}

} // namespace

// An existing panel is shown, activated and focused rather than duplicated. When crea fails the
// object is deleted, and its destructor clears the slot that the constructor filled.
venPARGLO* abre_parametros_globales(venDOC& ventana, const char* posicion)
{
    if (auto* v = static_cast<venPARGLO*>(ventana.panel(Cpanel_doc::global_parametrica))) {
        muestra_ventana_sis(v->m_hwnd, true);
        (void)activa_ventana(v->m_hwnd);
        pon_foco(v->m_hwnd);
        return v;
    }
    auto* v = new venPARGLO(ventana);
    if (v->crea(posicion) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}

// Each owned member is built from the one before it, which relies on the header declaring
// m_fuente, m_gestor and m_par in that order. The 1 given to the evaluator matches the ide 1 that
// carga reads from conpar and passes to lee.
venPARGLO::venPARGLO(venDOC& ventana)
    : m_ventana(ventana), m_doc(ventana.documento()),
      m_fuente(std::make_unique<Cfuente_proyecto>(ventana.documento())),
      m_gestor(std::make_unique<gespar>(*m_fuente)),
      m_par(std::make_unique<Cparametrico>(m_gestor.get(), 1))
{
    // The slot is taken before crea runs, so a failed build must go through the destructor to
    // release it.
    m_ventana.panel(Cpanel_doc::global_parametrica) = this;
}

// The slot is cleared only if it still points here. The utilities window tied to m_par is closed
// in the body, which runs before the unique_ptr members destroy m_par.
venPARGLO::~venPARGLO()
{
    if (m_ventana.panel(Cpanel_doc::global_parametrica) == this)
        m_ventana.panel(Cpanel_doc::global_parametrica) = nullptr;
    cierra_utilidades_parametricas(m_par.get());
}

// Builds the layout and returns 1 if the window can't be made. Otherwise it sets the title and
// icon, fills the controls through notifica, and shows the window at posicion, or at the default
// place when posicion is null or empty.
int venPARGLO::crea(const char* posicion)
{
    std::string l;
    l += "1  900:TNl0t1r1,,:m:m,::2:\n";
    l += formatea("900  902:TVc13,'%s'\n", LEN("Parámetros Globales"));
    l += "902,920:T  600:VCAMg0mV0\n";
    l += formatea("600  '%s',-1\n", LEN("Parámetros"));
    l += "902  Dp30,,,:2:2\n";
    l += formatea("902  Sl2,'%s'\n", LEN("Programa Global"));
    l += "902  200:Rtl4S3,,:::100x,:m::20y\n";
    l += formatea("900  903:TVc13,'%s'\n", LEN("Librerías JavaScript"));
    l += formatea("903,T,,,::5  400:E\tS,'%s',:m\n", LEN("Librería DLL"));
    l += "903\t 913:TNmt1c13\n";
    l += formatea("913  931:TVc13,'%s'\n", LEN("Librería particular en BD"));
    l += "931  310:Rthl4S3,,\n";
    l += formatea("913  932:TVc13,'%s'\n", LEN("Librería general externa"));
    l += "932  320:Rthl4S3,,,:m\n";
    l += "1,Tl0,,,:m  1000:PC PA\n";
    // The window name carries the document window's number, so each document's panel is named
    // apart.
    if (crea_ventana(nullptr, "Om4", formatea("panconfparam-%d", m_ventana.numero()), l.c_str(),
                     4) != 0)
        return 1;
    pon_texto_ventana_sis(
        m_hwnd, m_ventana.titulo_panel(LEN("Configuración global de paramétricos")).c_str());
    pon_icono("¡¡06021616BAR1", "¡¡06021616BAR1");
    (void)notifica(1, 0);
    (void)muestra(posicion && *posicion ? posicion : nullptr);
    return 0;
}

// Shows the last recorded error only for a non-zero status and passes the status through, so calls
// can be chained.
int venPARGLO::muestra_error(int estado)
{
    if (estado != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return estado;
}

void venPARGLO::permisos()
{
    // Both while the project is open for editing, as the option click and command 400 test.
    m_programa = m_libreria = m_doc.abierta() && m_doc.modo_edicion != 0;
}

// Both arguments are ignored: every notification re-derives the permissions and reloads
// everything.
std::intptr_t venPARGLO::notifica(std::uintptr_t, std::intptr_t)
{
    permisos();
    return carga();
}

// The DLL field is filled from the header first. If the library load fails, its status is returned
// at once, and the editors and grid keep their previous contents.
int venPARGLO::carga()
{
    const char* dll = m_doc.abierta() ? m_doc.lee_cabecera("par_dll") : nullptr;
    (void)pon_texto_id(CAMPO_DLL, dll ? dll : "");
    (void)habilita_hijo(CAMPO_DLL, m_libreria ? 1 : 0);
    if (const int e = m_gestor->carga_libreria())
        return e;
    std::string pro;
    if (m_doc.abierta()) {
        // The global program is row ide 1 of conpar. A null text becomes an empty program.
        const ado::Valor p[] = {ado::Valor(1)};
        const Cdato& d = consulta_valor(m_doc, "select pro from conpar where ide=?", p);
        pro = d.texto() ? d.texto() : "";
    }
    if (auto* e = dynamic_cast<Ceditor*>(hijo(EDITOR_GLOBAL))) {
        (void)e->pon_editable(m_programa ? 1 : 0);
        pon_programa_editor(*e, pro);
    }
    Csilencio silencio;
    // Saved options are applied only when the read succeeds and the family has parameters. The
    // grid is rebuilt from the manager's global family in either case.
    if (m_gestor->lee(*m_par, 1) == 0 && m_par->parametros() > 0)
        (void)m_par->pon_opciones(m_gestor->global()->elecciones());
    rejilla_parametros(*m_gestor->global());
    // The project library comes from the header "par_lib". It is empty when the document is closed
    // or the header has no value.
    if (auto* e = dynamic_cast<Ceditor*>(hijo(EDITOR_LIB_PROYECTO))) {
        (void)e->pon_editable(m_libreria ? 1 : 0);
        (void)e->pon_codigo(EDITOR_GUION);
        (void)e->pon_texto(
            m_doc.abierta() && m_doc.lee_cabecera("par_lib") ? m_doc.lee_cabecera("par_lib") : "");
        (void)e->pon_editable(m_libreria ? 1 : 0);
    }
    // The general library text comes from the manager rather than from the document.
    if (auto* e = dynamic_cast<Ceditor*>(hijo(EDITOR_LIB_GENERAL))) {
        (void)e->pon_codigo(EDITOR_GUION);
        (void)e->pon_texto(m_gestor->libreria_comun().c_str());
        (void)e->pon_editable(m_libreria ? 1 : 0);
    }
    (void)pon_texto_id(CAMPO_DLL, m_gestor->nombre_libreria().c_str());
    (void)habilita_hijo(CAMPO_DLL, m_libreria ? 1 : 0);
    return 0;
}

// Replaces the grid inside its container. With no parameters the grid has a single "Parámetros"
// column. Otherwise it has a letter column followed by one column per parameter.
void venPARGLO::rejilla_parametros(const Cparametrico& f)
{
    std::string l;
    if (f.parametros() == 0) {
        l = formatea("%d  %d:VCAMg0\n", CAJA_GLOBALES, REJILLA_GLOBALES);
        l += formatea("%d '%s',-1\n", REJILLA_GLOBALES, LEN("Parámetros"));
    } else {
        l = formatea("%d  %d:VCAMg0%s\n", CAJA_GLOBALES, REJILLA_GLOBALES, "");
        // The narrow first column holds the option letters, which pinta_celda paints as column 1.
        l += formatea("%d  ,-%d", REJILLA_GLOBALES, 5);
        for (int p = 0; p < f.parametros(); ++p) {
            // A column is as wide as its label or its longest option text, plus 4. For example,
            // the label "Alto" (4) with options "1200" and "Doble hoja" (10) gives 14.
            size_t w = f.etiqueta(p).size();
            for (int o = 0; o < f.opciones(p); ++o)
                w = std::max(w, f.texto_opcion(f.indice_opcion(p, o)).size());
            l += formatea(" '%s',-%d", f.etiqueta(p).c_str(), static_cast<int>(w + 4));
        }
        l += "\n";
    }
    (void)contenedor_llama(CAJA_GLOBALES, l.c_str(), 1);
    // The new grid gets its place now, also when the container keeps its size.
    if (auto* t = dynamic_cast<Ccontenedor*>(hijo(CAJA_GLOBALES)))
        (void)t->recoloca();
    (void)lista_pon_numero(REJILLA_GLOBALES, f.max_opciones(), -1, 0);
}

// Without a device context the cell's text value is set and 0 is returned; with one, the cell is
// drawn and 1 is returned. Grid columns count from 1, so parameter p sits in column p + 2.
int venPARGLO::pinta_celda(Ccelda& c)
{
    const Cparametrico& f = *m_gestor->global();
    const int columna = c.clave - REJILLA_GLOBALES;
    if (columna == 1) {
        // Row 0 shows letra_de_opcion(1), row 1 shows letra_de_opcion(2), and so on.
        const char letra[2] = {letra_de_opcion(c.fila + 1), 0};
        if (!c.dc) {
            (void)c.valor.pon_texto(letra);
            return 0;
        }
        const QColor negro(0, 0, 0);
        escribe_global(c, c.izq + 4, letra, &negro);
        return 1;
    }
    const int p = columna - 2;
    // Cells beyond the parameter count or past a parameter's option count stay blank.
    if (p < 0 || p >= f.parametros() || c.fila < 0 || c.fila >= f.opciones(p))
        return 1;
    const std::string t = f.texto_opcion(f.indice_opcion(p, c.fila));
    if (!c.dc) {
        (void)c.valor.pon_texto(t.c_str());
        return 0;
    }
    // The 16-pixel icon is centred vertically. In a cell from 100 to 120 it spans 102 to 118, and
    // the text starts 4 pixels after it.
    const Cestado_global& e = estado_global(f.estado_opcion(p, c.fila));
    (void)c.dc->icono_rect(Crec(c.izq + 4, c.sup + (c.inf - c.sup - 16) / 2, c.izq + 20,
                                c.sup + (c.inf - c.sup - 16) / 2 + 16),
                           e.icono, 0, 0, nullptr, 0);
    escribe_global(c, c.izq + 24, t, &e.color);
    return 1;
}

// Negative parameters and options that opcion_valida rejects are ignored. A click on the letter
// column arrives here as parameter -1.
int venPARGLO::elige_opcion(int parametro, int opcion)
{
    Cparametrico& g = m_gestor->global_editable();
    if (parametro < 0 || !g.opcion_valida(parametro, opcion))
        return 0;
    (void)g.alterna_opcion(parametro, opcion);
    (void)repinta_hijo(REJILLA_GLOBALES, 0);
    // The choices are copied with their sign dropped, so -3 is stored as 3. The copy goes to the
    // project's table when there is one, and is written to the header only in edit mode.
    std::vector<std::int32_t> elecciones;
    for (std::int32_t e : g.elecciones())
        elecciones.push_back(std::abs(e));
    if (Ctabpar* t = tabla_parametricos(m_doc))
        t->elecciones_globales() = elecciones;
    if (m_doc.modo_edicion)
        (void)muestra_error(graba_parametros_globales(elecciones, m_doc.cabecera()));
    (void)m_par->calcula(0);
    return 0;
}

int venPARGLO::comando(std::int32_t id, std::intptr_t valor)
{
    switch (id) {
    // Saving needs m_programa and a "#Si" answer, since pregunta returns 0 for the first button.
    case EDITOR_GLOBAL: {
        if (!m_programa)
            return 0;
        if (pregunta(LEN("Paramétrico global"), LEN("Quiere regrabar el paramétrico global"),
                     LEN("#Si"), LEN("#No")) != 0)
            return 0;
        std::string t;
        if (auto* e = dynamic_cast<Ceditor*>(hijo(EDITOR_GLOBAL)))
            t = e->texto_plano();
        Ctabla* conpar = m_doc.tabla("conpar");
        // A missing conpar table or a failed write ends the command without a reload.
        if (!conpar || muestra_error(graba_programa_parametrico(*conpar, 1, t.c_str())) != 0)
            return 0;
        const int e = carga();
        if (e < -100)
            if (auto* ed = dynamic_cast<Ceditor*>(hijo(EDITOR_GLOBAL)); ed && ed->codigo()) {
                const int linea = -100 - e;
                ed->codigo()->setSelection(linea, 0, linea + 1, 0);
            }
        (void)muestra_error(e);
        return 0;
    }
    case EDITOR_LIB_PROYECTO:
    // Both library editors are gated by m_programa and need confirmation before writing.
    case EDITOR_LIB_GENERAL: {
        if (!m_programa)
            return 0;
        const bool proyecto = id == EDITOR_LIB_PROYECTO;
        if (pregunta(LEN("Librería"),
                     proyecto ? LEN("Quiere regrabar la librería particular")
                              : LEN("Quiere regrabar la librería general"),
                     LEN("#Si"), LEN("#No")) != 0)
            return 0;
        std::string t;
        if (auto* e = dynamic_cast<Ceditor*>(hijo(id)))
            t = e->texto_plano();
        if (proyecto) {
            (void)muestra_error(m_doc.graba_cabecera("par_lib", t.c_str()));
        } else {
            // The general library is saved to the file par_lib.js found through camino_macros. If
            // that file can't be found, an error is shown and nothing is written.
            const char* ruta = camino_macros("par_lib.js", nullptr);
            if (!ruta) {
                (void)muestra_error(
                    error_mensaje("%s (%s)", LEN("No se encuentra el archivo"), "par_lib.js"));
                return 0;
            }
            const std::string r = ruta;
            Clis l(1);
            // The text is copied byte by byte into a list of one-byte elements, which is the form
            // arcgraba writes.
            for (char ch : t)
                (void)l.agrega(&ch);
            (void)muestra_error(arcgraba(r.c_str(), l));
        }
        return 0;
    }
    // Only in edit mode. valor carries the new name as a character pointer, and a null pointer is
    // saved as an empty name. After a successful save the panel reloads.
    case CAMPO_DLL:
        if (!m_doc.modo_edicion)
            return 0;
        if (muestra_error(m_doc.graba_cabecera(
                "par_dll", valor ? reinterpret_cast<const char*>(valor) : "")) == 0)
            (void)muestra_error(carga());
        return 0;
    case 480: {
        presenta_texto_par(m_par->lista_combinaciones());
        return 0;
    }
    // Both ids are containers in the layout; either one clears the grid's selection.
    case 900:
    case 903:
        (void)lista_selecciona(REJILLA_GLOBALES, -1, 0);
        return 0;
    case 1000:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1001:
        muestra_ayuda("cubrel/par.htm");
        return 0;
    // Any other id goes to the handler shared with the utilities window. After 410, 430 and 440
    // the panel reloads through notifica. Ids the shared handler doesn't know return 1.
    default:
        if (orden_utilidades_par(id, m_ventana, *m_par, *this) == 0) {
            if (id == 410 || id == 430 || id == 440)
                (void)notifica(1, 0);
            return 0;
        }
        return 1;
    }
}

// Grid messages are routed first: VCAM_CELDA paints the cell passed in lparam, and VCAM_CAMBIO is
// absorbed.
std::intptr_t venPARGLO::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_COMMAND && m.id == REJILLA_GLOBALES) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return pinta_celda(*reinterpret_cast<Ccelda*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return 0;
    }
    // extra[1] is the grid column and extra[0] the row. The column is shifted by 2 as in
    // pinta_celda.
    if (m.id == REJILLA_GLOBALES && (m.mensaje == WM_LBUTTONDOWN || m.mensaje == WM_LBUTTONDBLCLK))
        return elige_opcion(static_cast<int>(m.extra[1]) - 2, static_cast<int>(m.extra[0]));
    // Messages other than WM_ORDEN are reported as unhandled (1).
    if (m.mensaje != WM_ORDEN)
        return 1;
    return comando(m.id, m.lparam);
}
