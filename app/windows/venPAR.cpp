/*
 * Runs the parametric panel of a document window. Through Cfuente_proyecto and gespar it reads the
 * current concept's parametric family into the evaluator m_par, shows its options, the priced
 * derivative and its decomposition, and lists the valid combinations (m_combinaciones) and the
 * featured derivatives (m_destacados, stored as ';'-separated codes in conpar.fav). notifica
 * decides which concept is shown: the fixed one, then the relation, then the window's current
 * concept. carga_concepto and carga_pagina then refill the grids. The value of the page container
 * selects what each reload refreshes. The grids draw through pinta_celda, which decodes the grid
 * and the column from the cell key. Derivative codes travel to other document windows through one
 * process-wide drag list, consumed by pega_derivados. traspasa and situa_derivado_paralelo work on
 * the parallel document window.
 */
#include "app/windows/venPAR.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <Qsci/qsciscintilla.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/conpar.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/parametric/Cparint.h"
#include "app/parametric/derivados.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/letras.h"
#include "app/parametric/libreria.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/windows/docpeq.h"
#include "app/windows/lexico_par.h"
#include "app/windows/venDOC.h"
#include "app/windows/venPARGLO.h"
#include "app/windows/venPARUTI.h"
#include "framework/core/Cadena.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/rtf.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/editor.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// The value of the page container 900 tells which of the three pages is showing, and most reload
// paths branch on it.
constexpr std::int32_t PAGINAS = 900;
constexpr std::int32_t PAGINA_PARAMETRICO = 901;
constexpr std::int32_t PAGINA_COMBINACIONES = 902;
constexpr std::int32_t PAGINA_DESTACADOS = 903;
constexpr std::int32_t CAJA_OPCIONES = 910;
constexpr std::int32_t CAJA_COMBINACIONES = 920;
constexpr std::int32_t CAJA_DESTACADOS = 930;
// Grid ids are multiples of 100 because pinta_celda takes the grid from a cell key as clave / 100
// * 100 and the column from the remainder. For example, key 503 means grid 500, column 3. A new
// grid needs an id whose hundred no other grid uses.
constexpr std::int32_t REJILLA_OPCIONES = 500;
constexpr std::int32_t REJILLA_COMBINACIONES = 600;
constexpr std::int32_t REJILLA_DESTACADOS = 400;
constexpr std::int32_t REJILLA_LINEAS = 700;
constexpr std::int32_t EDITOR_PROGRAMA = 100;
// Options beyond this one (the 27th) are not drawn in the option grid.
constexpr int MAX_FILA_DIBUJADA = 26;
// Room of a derivative record's texts.
constexpr size_t MAX_CODIGO_DERIVADO = 23;
constexpr size_t MAX_RESUMEN_DERIVADO = 255;
// Combinations above which their computation shows progress.
constexpr std::int64_t COMBINACIONES_CON_PROGRESO = 100;

// The icons and text colours of the option states: excluded, selectable, chosen, chosen
// automatically.
struct Cestado_opcion {
    const char* icono;
    QColor color;
};
// The state is clamped to 0..3, so a state of -1 draws like an excluded option and 5 like an
// automatically chosen one. The order of the entries follows the states named in the comment
// above.
const Cestado_opcion& estado_opcion_par(int estado)
{
    static const Cestado_opcion E[] = {{"¡¡06041616BAR3", QColor(192, 192, 192)},
                                       {"¡¡03011616BAR3", QColor(0, 0, 0)},
                                       {"¡¡03001616BAR3", QColor(0, 0, 255)},
                                       {"¡¡03011616BAR3", QColor(0, 0, 255)}};
    return E[std::clamp(estado, 0, 3)];
}

// Both are function-local statics, shared by every venPAR in the process. copia_derivados fills
// the list and sets the origin, pega_derivados consumes and clears both, and the destructor clears
// the origin so the paste never reads a window that is gone.
std::vector<std::string>& lista_arrastre()
{
    static std::vector<std::string> l;
    return l;
}
venPAR*& origen_arrastre()
{
    static venPAR* v = nullptr;
    return v;
}

QString qt_texto(const std::string& t)
{
    // Document texts pass through a_utf8 before Qt receives them.
    return QString::fromStdString(a_utf8(t));
}

// Draws a text at x (cell pixels) vertically centred; `color` null keeps the pen.
void escribe_celda(const Ccelda& c, int x, const std::string& texto, const QColor* color,
                   bool negrita, int alineacion = 0)
{
    // Without a painter (no device or no hdc) nothing is drawn.
    QPainter* p = c.dc && c.dc->hdc ? c.dc->hdc->pintor() : nullptr;
    if (!p)
        return;
    p->save();
    // The pen the grid left is that of its last cell: the grid's own text colours instead.
    p->setPen(color ? *color : c.seleccionada ? QColor(0x20, 0x20, 0x80) : QColor(0, 0, 0));
    if (negrita) {
        QFont f = p->font();
        f.setBold(true);
        p->setFont(f);
    }
    // alineacion 1 centres and 2 aligns right; any other value aligns left.
    const int h = alineacion == 1   ? Qt::AlignHCenter
                  : alineacion == 2 ? Qt::AlignRight
                                    : Qt::AlignLeft;
    // The width is clamped at 0, so a start x past the right edge draws into an empty rectangle.
    // Two pixels are left free at the right.
    p->drawText(QRect(x, c.sup, std::max(0, c.der - x - 2), c.inf - c.sup), Qt::AlignVCenter | h,
                qt_texto(texto));
    p->restore();
}

void icono_celda(const Ccelda& c, int x, int y, const char* icono)
{
    // Draws a 16×16 icon with its top-left corner at (x, y); nothing is drawn when the cell has no
    // device.
    if (c.dc)
        (void)c.dc->icono_rect(Crec(x, y, x + 16, y + 16), icono, 0, 0, nullptr, 0);
}

std::string corta(const std::string& t, size_t n)
{
    // Cuts at n bytes; texts of n bytes or fewer come back unchanged.
    return t.size() > n ? t.substr(0, n) : t;
}

// The selected rows of a grid (as its owner numbers them), the current one when none is.
std::vector<std::int32_t> filas_seleccion(Cventana& v, std::int32_t rejilla, bool actual)
{
    // The selection stores row numbers as int32. The current row is used only when `actual` is
    // set, nothing is selected and the current row is not negative, so an empty result means there
    // is nothing to act on.
    std::vector<std::int32_t> filas;
    if (auto* g = dynamic_cast<venVCAM*>(v.hijo(rejilla)))
        if (const Clis* s = g->seleccion())
            for (int i = 0; i < s->numero(); ++i)
                filas.push_back(*s->elemento<std::int32_t>(i));
    if (filas.empty() && actual && v.lista_actual(rejilla) >= 0)
        filas.push_back(v.lista_actual(rejilla));
    return filas;
}

// A label shortened at its middle dot when short labels are asked for.
std::string etiqueta_corta(const std::string& t, bool cortas)
{
    if (!cortas)
        return t;
    // For example, "Material·Acero" becomes "Acero"; a label without the dot is kept whole.
    const size_t i = t.find('\xB7');
    return i == std::string::npos ? t : t.substr(i + 1);
}

std::string texto_concepto(Cpresupuesto& doc, const char* sql, std::int32_t ide)
{
    // A query with a single parameter bound to ide; a null text comes back as an empty string.
    const ado::Valor p[] = {ado::Valor(ide)};
    const Cdato& d = consulta_valor(doc, sql, p);
    return d.texto() ? d.texto() : "";
}

} // namespace

std::vector<std::string>& derivados_arrastrados()
{
    return lista_arrastre();
}
venPAR* origen_derivados()
{
    return origen_arrastre();
}

venPAR* ventana_parametrico(venDOC& ventana)
{
    // The cast relies on the parametrico slot holding only a venPAR, which the constructor stores
    // there.
    return static_cast<venPAR*>(ventana.panel(Cpanel_doc::parametrico));
}

venPAR* abre_ventana_parametrico(venDOC& ventana, const char* posicion)
{
    // An existing panel is shown, activated and focused instead of building a second one for the
    // same window.
    if (venPAR* v = ventana_parametrico(ventana)) {
        muestra_ventana_sis(v->m_hwnd, true);
        (void)activa_ventana(v->m_hwnd);
        pon_foco(v->m_hwnd);
        return v;
    }
    auto* v = new venPAR(ventana);
    // A panel whose creation failed is deleted here; the destructor then clears the slot the
    // constructor filled.
    if (v->crea(posicion) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}

// Each member is built from the previous one: the gestor from the source, the evaluator and the
// combination list from the gestor. C++ initialises members in declaration order, so the class
// must declare them in this order.
venPAR::venPAR(venDOC& ventana)
    : m_ventana(ventana), m_doc(ventana.documento()),
      m_fuente(std::make_unique<Cfuente_proyecto>(ventana.documento())),
      m_gestor(std::make_unique<gespar>(*m_fuente)),
      m_par(std::make_unique<Cparametrico>(m_gestor.get(), 1)),
      m_combinaciones(std::make_unique<Cparfam>(*m_gestor))
{
    // Registering here lets ventana_parametrico and abre_ventana_parametrico find this panel.
    m_ventana.panel(Cpanel_doc::parametrico) = this;
}

venPAR::~venPAR()
{
    // The slot is cleared only when it still points here, so a newer panel already registered is
    // not unhooked.
    if (m_ventana.panel(Cpanel_doc::parametrico) == this)
        m_ventana.panel(Cpanel_doc::parametrico) = nullptr;
    if (origen_arrastre() == this)
        origen_arrastre() = nullptr;
    // Runs in the destructor body, before the unique_ptr members are destroyed, so the evaluator
    // still exists while its utilities close.
    cierra_utilidades_parametricas(m_par.get());
}

int venPAR::crea(const char* posicion)
{
    std::string l = "1,5:T ";
    l += formatea("2:BCb2f0,:'%s':'%s' ", "¡¡06031616ACAD", LEN("Desincroniza"));
    l += "3:Sl2,,:m ";
    l += "9:Sl0e,,:m ";
    l += formatea("11:Bb2f0,:'%s':'%s',:m ", "¡¡02021616ACAD",
                  LEN("Configuracion global paramétrica"));
    l += formatea("10:Bb2f0,:'%s':'%s',:m ", "¡¡06001616TEXTO", LEN("Chequea"));
    l += formatea("13:Bb2f0,:'%s':'%s' ", "¡¡13021616BAR3", LEN("Ventana Propiedades"));
    l += "\n";
    l += "1 15:SHm0,,\n";
    l += "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", LEN("Paramétrico"));
    l += "901,910:T  500:VCAMg0\n";
    l += formatea("500  '%s',-1\n", LEN("Parámetros"));
    l += "1  D\n";
    l += "1  911:TV\n";
    l += formatea("911,Tl2,,,:n  110:SB,'%s'  111:S,,:m  112:Se,,:m  114:Bl0,:'%s':'%s',20  "
                  "115:Bl0,:'%s':'%s',20  113:Bb1f2e1l1,'%s':'%s'\n",
                  "¡¡08021616BAR3", "¡¡04001616BAR2", LEN("Agrega a Derivados Destacados"),
                  "¡¡11001616BAR2", LEN("Elimina de Derivados Destacados"), LEN("Utilidades"),
                  "¡¡11021616BAR3");
    l += formatea("911,T,'%s'  120:EMl5\n", LEN("Descripción"));
    l += "911  D\n";
    l += "911  800:TNm,,,:m\n";
    l += formatea("800,T,'%s'  700:VCAM\n", LEN("Descomposición"));
    l += formatea("700  '%s',-1 '%s',-2 '%s',-1 '%s',-4 '%s',-2 '%s',-2 '%s',-2\n", LEN("Tipo"),
                  LEN("Código"), LEN("Ud."), LEN("Resumen"), LEN("Precio"), LEN("Cantidad"),
                  LEN("Importe"));
    l += formatea("800,T,'%s'  130:EMl5\n", LEN("Otros Textos"));
    // The editor's line-adjust setting comes from the ini key estado/ajustaLineas, default 0.
    l += formatea("800,T,'%s'  100:Rtl4c999S3L%s\n", LEN("Programa"),
                  entero_texto_miles(inilee_entero("estado", "ajustaLineas", 0)));
    l += formatea("900  902:TVc13,'%s'\n", LEN("Combinaciones Validas"));
    l += "902,920:T  600:VCAMO4i1\n";
    l += formatea("600  '\xB7',-1 '%s',-2 '%s',-6 '%s',-2 '%s',-10\n", LEN("Código"),
                  LEN("Resumen"), LEN("Precio"), LEN("Opciones"));
    l += formatea("900  903:TVc13,'%s'\n", LEN("Derivados Destacados"));
    l += "903,930:T  400:VCAMO4i1\n";
    l += formatea("400  '\xB7',-1 '%s',-2 '%s',-6 '%s',-2 '%s',-10\n", LEN("Código"),
                  LEN("Resumen"), LEN("Precio"), LEN("Opciones"));
    // 1000 carries the page buttons in the order given by orden_botones_pagina. comando reads ids
    // 1000 to 1007 from this row.
    l += formatea("1,Tl0,,,:m  999:Sl2e,,::m  1000:%s PAC PDES  N,,m  PPRI PTRA PC PA\n",
                  orden_botones_pagina());
    if (crea_ventana(nullptr, "O", formatea("panpar-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Ventana de paramétrico")).c_str());
    // After the icon, the parametric page is selected, the read-only description fields 120 and
    // 130 are disabled, and a refresh notification loads the library and the current concept
    // before the window is shown. An empty position string shows it where the framework chooses.
    pon_icono("¡¡07071616BAR3", "¡¡07071616BAR3");
    (void)contenedor_pon(PAGINAS, PAGINA_PARAMETRICO);
    (void)habilita_hijo(120, 0);
    (void)habilita_hijo(130, 0);
    (void)notifica(AVISO_PAR_REFRESCA, 0);
    (void)muestra(posicion && *posicion ? posicion : nullptr);
    return 0;
}

int venPAR::muestra_error(int estado)
{
    // The status passes through unchanged; the recorded error is shown only when it is nonzero.
    if (estado != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return estado;
}

int venPAR::lee_campo(const char* campo, std::string& texto)
{
    // Always returns 0. With no family loaded (ide 0 or below) the text stays empty. The field
    // name is pasted into the SQL, and the callers here pass only "fav".
    texto.clear();
    if (m_par->ide() <= 0)
        return 0;
    const std::string sql = std::string("select ") + campo + " from conpar where ide=?";
    texto = texto_concepto(m_doc, sql.c_str(), m_par->ide());
    return 0;
}

void venPAR::pon_programa(const std::string& programa)
{
    if (auto* e = dynamic_cast<Ceditor*>(hijo(EDITOR_PROGRAMA))) {
        (void)e->pon_editable(m_concepto_editable ? 1 : 0);
        pon_programa_editor(*e, programa);
    }
}

// Notifications ------------------------------------------------------------------------

std::intptr_t venPAR::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    // A refresh forgets which family the combinations belong to, so they are computed again on
    // next use.
    if (codigo == AVISO_PAR_REFRESCA)
        m_concepto_lista = 0;
    // While a concept is fixed, ordinary change notifications are ignored and the panel stays on
    // it.
    if (codigo == AVISO_PAR_CAMBIO && m_fijo)
        return 0;
    const std::int32_t previo = m_concepto;
    // The relation is cleared on every notification, so it lasts only until the next notification
    // that does not carry one.
    m_relacion = 0;
    // For FIJA and RELACION, valor points to the concept id; other codes may pass anything, and it
    // is read only for those two.
    const auto* puntero = reinterpret_cast<const std::int32_t*>(valor);
    if (codigo == AVISO_PAR_FIJA && puntero)
        m_fijo = *puntero;
    if (codigo == AVISO_PAR_RELACION && puntero)
        m_relacion = *puntero;
    // The fixed concept comes first, then the relation, then the window's current concept; a
    // closed document shows none.
    if (m_doc.abierta())
        m_concepto = m_fijo ? m_fijo : m_relacion ? m_relacion : m_ventana.concepto_actual();
    else
        m_concepto = 0;
    m_proyecto_editable = m_doc.modo_edicion != 0;
    m_concepto_editable = m_proyecto_editable && m_concepto != 0;
    const char* icono = m_concepto ? m_doc.conceptos().icono(m_concepto, 0, false) : "";
    (void)mensaje_hijo_texto(2, icono ? icono : "");
    (void)pon_texto_id(110, icono ? icono : "");
    const char* titulo = m_concepto ? m_doc.conceptos().descripcion(m_concepto, 2) : "";
    (void)pon_texto_id(3, titulo ? titulo : "");
    // The program is captured only when the concept changes, so deshace restores it as it was when
    // the concept was entered, across all later edits.
    if (m_concepto != previo)
        m_deshacer = m_concepto
                         ? texto_concepto(m_doc, "select pro from conpar where ide=?", m_concepto)
                         : std::string();
    int estado = 0;
    // Every notification other than a change reloads the library as well. A change reloads the
    // concept only when it is a different one.
    if (codigo != AVISO_PAR_CAMBIO)
        estado = carga_todo();
    else if (m_concepto != previo)
        estado = carga_concepto();
    (void)pon_marca_id(2, m_fijo || m_relacion ? 1 : 0);
    (void)habilita_hijo(2, m_concepto ? 1 : 0);
    for (std::int32_t id : {1003, 114, 115})
        (void)habilita_hijo(id, m_concepto_editable ? 1 : 0);
    for (std::int32_t id : {1004, 1005})
        (void)habilita_hijo(id, m_concepto ? 1 : 0);
    if (auto* e = dynamic_cast<Ceditor*>(hijo(EDITOR_PROGRAMA)))
        (void)e->pon_editable(m_concepto_editable ? 1 : 0);
    // Combinations are recomputed only when their page is visible; otherwise this waits until the
    // page is shown.
    if (contenedor_valor(PAGINAS) == PAGINA_COMBINACIONES)
        calcula_combinaciones();
    const int pagina = carga_pagina();
    // A loading error takes precedence over the page's status.
    return estado != 0 ? estado : pagina;
}

// Filling ------------------------------------------------------------------------------

int venPAR::carga_todo()
{
    // A failure to load the library stops the load before the concept is read.
    if (const int e = m_gestor->carga_libreria())
        return e;
    return carga_concepto();
}

int venPAR::carga_concepto()
{
    const std::int32_t antes = m_par->ide();
    // The previous choices are reapplied only when the same nonzero family is read again with the
    // same number of parameters. For example, a program edit that keeps 3 parameters keeps the 3
    // choices, while one that adds a fourth drops them.
    const std::vector<std::int32_t> elecciones = m_par->elecciones();
    int estado = m_gestor->lee(*m_par, m_concepto);
    // Positive results of lee count as success.
    if (estado > 0)
        estado = 0;
    if (estado == 0 && m_par->ide() == antes && antes != 0 &&
        elecciones.size() == static_cast<size_t>(m_par->parametros()))
        estado = m_par->pon_opciones(elecciones);
    std::string programa;
    if (m_concepto)
        programa = texto_concepto(m_doc, "select pro from conpar where ide=?", m_concepto);
    pon_programa(programa);
    rejilla_parametros();
    // The first error wins: a reading error hides the status of the result.
    const int r = muestra_resultado();
    if (estado == 0)
        estado = r;
    // Only the visible page is refreshed. On the featured page the add button 114 stays disabled.
    const std::int32_t pagina = contenedor_valor(PAGINAS);
    if (pagina == PAGINA_COMBINACIONES) {
        calcula_combinaciones();
        (void)lee_destacados();
    } else if (pagina == PAGINA_DESTACADOS) {
        (void)lee_destacados();
        (void)lista_pon_numero(REJILLA_DESTACADOS, static_cast<std::int32_t>(m_destacados.size()),
                               -1, 0);
        (void)habilita_hijo(114, 0);
    }
    pon_estado();
    const auto& validas = m_combinaciones->derivados;
    // A family with a single valid combination is shown automatically only when the combinations
    // were computed for this family.
    if (m_concepto_lista != 0 && m_concepto_lista == m_par->ide() && validas.size() == 1) {
        // A family with a single valid combination shows it at once.
        (void)m_par->pon_opciones(validas.front().elecciones);
        (void)m_par->calcula(1);
        (void)lista_pon_actual(REJILLA_COMBINACIONES, 0);
        (void)muestra_resultado();
    }
    return estado;
}

void venPAR::rejilla_parametros()
{
    Cparametrico& f = *m_par;
    std::string l;
    // A family without parameters gets a one-column placeholder grid.
    if (f.parametros() == 0) {
        l = formatea("%d  %d:VCAMg0\n", CAJA_OPCIONES, REJILLA_OPCIONES);
        l += formatea("%d '%s',-1\n", REJILLA_OPCIONES, LEN("Parámetros"));
    } else {
        // The unnamed first column (width 5) holds the option letters and is cell column 1;
        // parameter p is cell column p + 2. Each width fits the label or the longest option, plus
        // 4. For example, "Acabado" with "Mate" and "Brillante" gives 9 + 4 = 13.
        l = formatea("%d  %d:VCAMg0%s\n", CAJA_OPCIONES, REJILLA_OPCIONES, m_cortas ? "d1:48" : "");
        l += formatea("%d  ,-%d", REJILLA_OPCIONES, 5);
        for (int p = 0; p < f.parametros(); ++p) {
            const std::string etiqueta = etiqueta_corta(f.etiqueta(p), m_cortas);
            size_t w = etiqueta.size();
            for (int o = 0; o < f.opciones(p); ++o)
                w = std::max(w, f.texto_opcion(f.indice_opcion(p, o)).size());
            l += formatea(" '%s',-%d", etiqueta.c_str(), static_cast<int>(w + 4));
        }
        l += "\n";
    }
    (void)contenedor_llama(CAJA_OPCIONES, l.c_str(), 1);
    // The new grid gets its place now, also when the container keeps its size.
    if (auto* t = dynamic_cast<Ccontenedor*>(hijo(CAJA_OPCIONES)))
        (void)t->recoloca();
    (void)lista_pon_numero(REJILLA_OPCIONES, f.max_opciones(), -1, 0);
    if (m_cortas)
        (void)lista_pon_actual(REJILLA_OPCIONES, 1);
    encabezados_opciones();
}

void venPAR::encabezados_opciones()
{
    // The ini key estado/opcsEnParametricos, default 1, turns these headers on.
    if (inilee_entero("estado", "opcsEnParametricos", 1) == 0)
        return;
    auto* g = dynamic_cast<venVCAM*>(hijo(REJILLA_OPCIONES));
    if (!g || !g->m_cabecera)
        return;
    Cparametrico& f = *m_par;
    auto& titulos = g->m_cabecera->m_titulos;
    // Title 0 belongs to the letter column, so parameter p writes title p + 1. The loop stops when
    // the header has fewer titles.
    for (int p = 0; p < f.parametros() && static_cast<size_t>(p + 1) < titulos.size(); ++p) {
        std::string t = etiqueta_corta(f.etiqueta(p), m_cortas);
        for (int o = 0; o < f.opciones(p); ++o) {
            const int e = f.estado_opcion(p, o);
            // The first option in state 2 or 3 is appended after ":~ ", for example "Acabado:~
            // Mate".
            if (e == 2 || e == 3) {
                t = formatea("%s:~ %s", t.c_str(), f.texto_opcion(f.indice_opcion(p, o)).c_str());
                break;
            }
        }
        titulos[static_cast<size_t>(p + 1)] = t;
    }
    g->m_cabecera->repinta(1);
}

int venPAR::muestra_resultado()
{
    Cparametrico& f = *m_par;
    int estado = 0;
    // The state is read again after valuing, so the fields are filled only if the evaluator is
    // still calculated.
    if (f.estado() >= PAR_CALCULADO)
        estado = f.valora(*m_gestor);
    if (f.estado() >= PAR_CALCULADO) {
        const Cresultado_par& r = f.resultado();
        // The code falls back to codigo_derivado and the unit to the concept's unit, and the parts
        // are joined with " · ". For example: "ABC1 · m2 · Tabique".
        std::string t = r.codigo.empty() ? f.codigo_derivado() : r.codigo;
        std::string unidad = r.unidad;
        if (unidad.empty() && m_concepto)
            unidad = m_gestor->unidad_concepto(m_concepto);
        if (!unidad.empty())
            t += " \xB7 " + unidad;
        if (!r.resumen.empty())
            t += " \xB7 " + r.resumen;
        (void)pon_texto_id(111, t.c_str());
        const std::int32_t dp = m_doc.ajustes().decp_efectivo();
        (void)pon_texto_id(112, f.precio() != 0 ? real_texto_miles(f.precio(), dp) : "");
        (void)pon_texto_id(120, r.texto.c_str());
        (void)pon_texto_id(130, r.pliego.c_str());
        // One row per component: the priced lines carry no empty last line to leave out.
        (void)lista_pon_numero(REJILLA_LINEAS, static_cast<std::int32_t>(f.lineas().size()), -1, 0);
        // The rows of the combination and featured grids follow the current choices only while the
        // parametric page shows.
        if (contenedor_valor(PAGINAS) == PAGINA_PARAMETRICO) {
            selecciona_actual(REJILLA_COMBINACIONES);
            selecciona_actual(REJILLA_DESTACADOS);
        }
    } else {
        // A derivative that is not calculated clears the result fields and the lines.
        for (std::int32_t id : {111, 112, 120, 130})
            (void)pon_texto_id(id, "");
        (void)lista_pon_numero(REJILLA_LINEAS, 0, -1, 0);
    }
    (void)repinta_hijo(REJILLA_OPCIONES, 0);
    pon_estado();
    return estado;
}

int venPAR::carga_pagina()
{
    switch (contenedor_valor(PAGINAS)) {
    case PAGINA_PARAMETRICO:
        (void)lista_selecciona(REJILLA_OPCIONES, -1, 0);
        (void)habilita_hijo(114, m_concepto_editable ? 1 : 0);
        break;
    case PAGINA_COMBINACIONES:
        calcula_combinaciones();
        (void)lee_destacados();
        (void)habilita_hijo(114, m_concepto_editable ? 1 : 0);
        break;
    case PAGINA_DESTACADOS: {
        std::string fav;
        // fav is read first, so an empty field clears the list without evaluating anything. Read
        // errors are returned before the status line is updated.
        if (const int e = lee_campo("fav", fav))
            return e;
        if (!fav.empty()) {
            if (const int e = lee_destacados())
                return e;
            (void)lista_pon_numero(REJILLA_DESTACADOS,
                                   static_cast<std::int32_t>(m_destacados.size()), -1, 0);
            (void)habilita_hijo(114, 0);
        } else {
            m_destacados.clear();
            (void)lista_pon_numero(REJILLA_DESTACADOS, 0, -1, 0);
        }
        break;
    }
    default:
        break;
    }
    pon_estado();
    return 0;
}

void venPAR::calcula_combinaciones()
{
    // The cache holds while the list is not empty and belongs to the loaded nonzero family, so
    // repeated calls cost nothing.
    if (!m_combinaciones->derivados.empty() && m_concepto_lista == m_par->ide() &&
        m_concepto_lista != 0)
        return;
    std::unique_ptr<Cproceso_persona> progreso;
    // The progress object lives until the function returns, so it spans the whole check when there
    // are more than 100 combinations.
    if (m_par->combinaciones() > COMBINACIONES_CON_PROGRESO)
        progreso = std::make_unique<Cproceso_persona>(LEN("Calculando combinaciones"));
    m_concepto_lista = m_par->ide();
    m_combinaciones = std::make_unique<Cparfam>(*m_gestor);
    if (m_concepto) {
        // A separate evaluator runs the family check, so the choices shown in m_par are not
        // changed.
        Cparametrico f(m_gestor.get(), 1);
        if (m_gestor->lee(f, m_concepto) >= 0 && f.parametros() > 0) {
            Clistex informe;
            Ccuenta_chequeo cuenta;
            (void)chequea_familia(m_doc, f, *m_combinaciones, informe, true, false, cuenta);
        }
        for (Cderivado_par& d : m_combinaciones->derivados) {
            // Signs are dropped from the options, and the comparisons elsewhere also use absolute
            // values. Codes are trimmed to 23 bytes and summaries to 255.
            for (std::int32_t& o : d.elecciones)
                o = std::abs(o);
            d.codigo = corta(d.codigo, MAX_CODIGO_DERIVADO);
            d.resumen = corta(d.resumen, MAX_RESUMEN_DERIVADO);
        }
    }
    rejilla_combinaciones(CAJA_COMBINACIONES, REJILLA_COMBINACIONES);
    rejilla_combinaciones(CAJA_DESTACADOS, REJILLA_DESTACADOS);
    (void)lista_pon_numero(REJILLA_COMBINACIONES,
                           static_cast<std::int32_t>(m_combinaciones->derivados.size()),
                           lista_actual(REJILLA_COMBINACIONES), 1);
    // This runs after the count is set, so the row matching the current choices becomes current in
    // both grids.
    selecciona_actual(REJILLA_COMBINACIONES);
    selecciona_actual(REJILLA_DESTACADOS);
}

void venPAR::rejilla_combinaciones(std::int32_t contenedor, std::int32_t rejilla)
{
    // Both grids get the same columns: row number (1), code (2), summary (3), price (4), options
    // (5), then one narrow column per parameter (6 + p), as pinta_derivado reads them.
    std::string l = formatea("%d  %d:VCAMO4t0i1\n", contenedor, rejilla);
    l += formatea("%d  '\xB7',-1 '%s',-3 '%s',-6 '%s',-2 '%s',-10", rejilla, LEN("Código"),
                  LEN("Resumen"), LEN("Precio"), LEN("Opciones"));
    for (int p = 0; p < m_par->parametros(); ++p)
        l += formatea(" '%s',\xB7-%d", etiqueta_corta(m_par->etiqueta(p), m_cortas).c_str(), 2);
    l += "\n";
    (void)contenedor_llama(contenedor, l.c_str(), 1);
    // The new grid gets its place now, also when the container keeps its size.
    if (auto* t = dynamic_cast<Ccontenedor*>(hijo(contenedor)))
        (void)t->recoloca();
    (void)lista_pon_numero(rejilla, m_par->max_opciones(), -1, 0);
    (void)lista_pon_valores(rejilla, 1, 0);
}

int venPAR::lee_destacados()
{
    std::string fav;
    if (const int e = lee_campo("fav", fav))
        return e;
    m_destacados.clear();
    size_t i = 0;
    // Empty pieces are skipped. For example, "FAMBA;;FAMAC;" gives two codes.
    while (i < fav.size()) {
        size_t f = fav.find(';', i);
        if (f == std::string::npos)
            f = fav.size();
        if (f > i) {
            Cderivado_par d;
            d.codigo = corta(fav.substr(i, f - i), 255);
            m_destacados.push_back(std::move(d));
        }
        i = f + 1;
    }
    Cparametrico& par = *m_par;
    // The characters after the family code give one letter per parameter. With family "FAM" and
    // two parameters, "FAMBA" reads 'B' for parameter 0 and 'A' for parameter 1. Missing letters,
    // and options beyond the parameter's count, become 0.
    const size_t base = par.codigo().size();
    for (Cderivado_par& d : m_destacados) {
        std::vector<std::int32_t> elecciones(static_cast<size_t>(par.parametros()), 0);
        for (int p = 0; p < par.parametros(); ++p) {
            const size_t k = base + static_cast<size_t>(p);
            std::int32_t o = k < d.codigo.size() ? opcion_de_letra(d.codigo[k]) : 0;
            if (o > par.opciones(p))
                o = 0;
            elecciones[static_cast<size_t>(p)] = o;
        }
        d.elecciones = elecciones;
        // Each featured derivative is evaluated without messages. Its code, summary and price come
        // from the result when it calculates. The evaluator is left on the last one.
        Csilencio silencio;
        (void)par.pon_opciones(elecciones);
        (void)par.calcula(1);
        if (par.estado() >= PAR_CALCULADO) {
            (void)par.valora(*m_gestor);
            if (!par.resultado().codigo.empty())
                d.codigo = par.resultado().codigo;
            d.resumen = corta(par.resultado().resumen, MAX_RESUMEN_DERIVADO);
            d.precio = par.precio();
        }
        d.codigo = corta(d.codigo, MAX_CODIGO_DERIVADO);
    }
    return 0;
}

int venPAR::graba_destacados()
{
    if (m_par->ide() <= 0)
        return 0;
    std::string t;
    // Each code is followed by ';', the last one too, for example "X1;Y2;". The list is read back
    // by lee_destacados.
    for (const Cderivado_par& d : m_destacados)
        t += d.codigo + ";";
    Ctabla* conpar = m_doc.tabla("conpar");
    if (!conpar)
        return error_mensaje("%s (conpar)", LEN("No encontrada tabla"));
    return conpar->modifica_campo_texto(m_par->ide(), t.c_str(), nullptr, "fav");
}

int venPAR::deshace()
{
    // Any answer other than the first button leaves everything as it is.
    if (pregunta(LEN("Deshacer"),
                 LEN("Quiere deshacer los cambios realizados desde que cambió de concepto"),
                 LEN("#Si"), LEN("#No")) != 0)
        return 0;
    Ctabla* conpar = m_doc.tabla("conpar");
    if (!conpar)
        return error_mensaje("%s (conpar)", LEN("No encontrada tabla"));
    if (const int e = graba_programa_parametrico(*conpar, m_concepto, m_deshacer.c_str()))
        return e;
    // The restored program invalidates the cached combinations before the concept and the page are
    // reloaded.
    m_concepto_lista = 0;
    if (const int e = carga_concepto())
        return e;
    return carga_pagina();
}

void venPAR::pon_estado()
{
    Cparametrico& f = *m_par;
    const long long t = static_cast<long long>(f.combinaciones());
    std::string s;
    // When the combinations belong to this family, field 9 shows "valid / total", for example "12
    // / 48". It shows the total alone when none is valid, and nothing when the family has no
    // parameters.
    if (m_concepto_lista != 0 && m_concepto_lista == f.ide()) {
        const size_t n = m_combinaciones->derivados.size();
        if (f.parametros() == 0)
            s.clear();
        else if (n > 0)
            s = formatea("%d / %lld", static_cast<int>(n), t);
        else
            s = formatea("%lld", t);
    } else {
        std::int32_t tipo = 0;
        std::vector<std::int8_t> lista;
        if (f.ide() > 0)
            (void)m_fuente->lista(f.ide(), tipo, lista);
        // Otherwise the source's stored list is used. A list of invalid combinations holds one
        // byte per parameter per combination, so with 3 parameters 30 bytes mean 10 invalid, and
        // 48 combinations show "38 / 48".
        if (tipo == LISTA_INVALIDAS && f.parametros() > 0)
            s = formatea(
                "%lld / %lld",
                t - static_cast<long long>(lista.size() / static_cast<size_t>(f.parametros())), t);
        else if (f.parametros() > 0)
            s = formatea("%lld", t);
    }
    (void)pon_texto_id(9, s.c_str());
}

void venPAR::selecciona_actual(std::int32_t rejilla)
{
    const auto& lista =
        rejilla == REJILLA_COMBINACIONES ? m_combinaciones->derivados : m_destacados;
    const std::vector<std::int32_t>& e = m_par->elecciones();
    for (size_t i = 0; i < lista.size(); ++i) {
        const auto& o = lista[i].elecciones;
        // Rows match on equal length and equal option values ignoring sign; the first matching row
        // becomes current.
        bool igual = o.size() == e.size();
        for (size_t p = 0; igual && p < e.size(); ++p)
            igual = std::abs(o[p]) == std::abs(e[p]);
        if (igual) {
            (void)lista_pon_actual(rejilla, static_cast<std::int32_t>(i));
            return;
        }
    }
    // With no match, the featured grid loses its selection; the combination grid keeps its own.
    if (rejilla == REJILLA_DESTACADOS)
        (void)lista_selecciona(rejilla, -1, 0);
}

namespace
{
int busca_codigo_derivado(const std::vector<Cderivado_par>& l, const std::string& codigo)
{
    // Empty codes never match. The first character is compared before compara_texto as a quick
    // filter. Returns -1 when nothing matches.
    for (size_t i = 0; i < l.size(); ++i)
        if (!codigo.empty() && !l[i].codigo.empty() && l[i].codigo[0] == codigo[0] &&
            compara_texto(l[i].codigo.c_str(), codigo.c_str(), 0) == 0)
            return static_cast<int>(i);
    return -1;
}
} // namespace

int venPAR::busca_destacado(const std::string& codigo) const
{
    return busca_codigo_derivado(m_destacados, codigo);
}

int venPAR::busca_combinacion(const std::string& codigo) const
{
    return busca_codigo_derivado(m_combinaciones->derivados, codigo);
}

std::string venPAR::texto_opciones(const std::vector<std::int32_t>& opciones) const
{
    std::string t;
    // Options are joined with " , ". An option out of range leaves its slot empty, so {2, 0}
    // gives, for example, "Rojo , ".
    for (int p = 0; p < m_par->parametros() && static_cast<size_t>(p) < opciones.size(); ++p) {
        const std::int32_t o = std::abs(opciones[static_cast<size_t>(p)]);
        if (p)
            t += " , ";
        if (o >= 1 && o <= m_par->opciones(p))
            t += m_par->texto_opcion(m_par->indice_opcion(p, o - 1));
    }
    return corta(t, 255);
}

// Drawing ------------------------------------------------------------------------------

int venPAR::pinta_celda(Ccelda& c)
{
    // Returns 0 when c.valor was filled for the grid to show, and 1 when the cell was drawn here
    // or has nothing to show.
    const std::int32_t rejilla = c.clave / 100 * 100;
    switch (rejilla) {
    case REJILLA_OPCIONES:
        return pinta_opcion(c);
    case REJILLA_COMBINACIONES:
        return pinta_derivado(c, false);
    case REJILLA_DESTACADOS:
        return pinta_derivado(c, true);
    case REJILLA_LINEAS:
        return pinta_linea(c);
    default:
        return 1;
    }
}

int venPAR::pinta_opcion(Ccelda& c)
{
    const int columna = c.clave - REJILLA_OPCIONES;
    // Column 1 shows the row's letter: row 0 asks letra_de_opcion for option 1.
    if (columna == 1) {
        const char letra[2] = {letra_de_opcion(c.fila + 1), 0};
        if (!c.dc)
            return c.valor.pon_texto(letra), 0;
        const QColor negro(0, 0, 0);
        escribe_celda(c, c.izq + 4, letra, &negro, false);
        return 1;
    }
    const int p = columna - 2;
    Cparametrico& f = *m_par;
    // Rows beyond the parameter's options, and those past MAX_FILA_DIBUJADA, stay blank.
    if (p < 0 || p >= f.parametros() || c.fila > MAX_FILA_DIBUJADA || c.fila >= f.opciones(p))
        return 1;
    const std::string etiqueta = corta(f.texto_opcion(f.indice_opcion(p, c.fila)), 255);
    if (!c.dc) {
        (void)c.valor.pon_texto(etiqueta.c_str());
        return 0;
    }
    const int estado = f.estado_opcion(p, c.fila);
    const Cestado_opcion& e = estado_opcion_par(estado);
    // The icon is centred vertically at the left. Chosen options (state 2 or higher) are written
    // in bold, 24 pixels in.
    icono_celda(c, c.izq + 4, c.sup + (c.inf - c.sup - 16) / 2, e.icono);
    escribe_celda(c, c.izq + 24, etiqueta, &e.color, estado >= 2);
    return 1;
}

int venPAR::pinta_derivado(Ccelda& c, bool destacados)
{
    const auto& lista = destacados ? m_destacados : m_combinaciones->derivados;
    if (c.fila < 0 || static_cast<size_t>(c.fila) >= lista.size())
        return 1;
    const Cderivado_par& d = lista[static_cast<size_t>(c.fila)];
    const int columna = c.clave - (destacados ? REJILLA_DESTACADOS : REJILLA_COMBINACIONES);
    switch (columna) {
    case 1:
        if (c.dc) {
            // Column 1 shows the 1-based row number. In the combination grid it also carries a
            // marker when the derivative is among the featured ones.
            escribe_celda(c, c.izq, entero_texto_miles(c.fila + 1), nullptr, false, 1);
            if (!destacados && busca_destacado(d.codigo) >= 0)
                icono_celda(c, c.izq + 2, c.sup + 2, "¡¡06061616BAR3");
            return 1;
        }
        (void)c.valor.pon_texto(entero_texto_miles(c.fila + 1));
        return 0;
    case 2:
        if (c.dc) {
            escribe_celda(c, c.izq + 8, d.codigo, nullptr, false);
            return 1;
        }
        (void)c.valor.pon_texto(d.codigo.c_str());
        return 0;
    // Summary and price always return values for the grid to draw, even while painting. The price
    // uses the source's decimals.
    case 3:
        (void)c.valor.pon_texto(d.resumen.c_str());
        return 0;
    case 4:
        (void)c.valor.pon_real(d.precio, m_fuente->decp());
        return 0;
    case 5:
        if (c.dc) {
            escribe_celda(c, c.izq + 8, texto_opciones(d.elecciones), nullptr, false);
            return 1;
        }
        (void)c.valor.pon_texto(texto_opciones(d.elecciones).c_str());
        return 0;
    default: {
        // Parameter columns start at 6. Choices out of range leave the cell empty.
        const int p = columna - 6;
        if (p < 0 || p >= m_par->parametros() || static_cast<size_t>(p) >= d.elecciones.size())
            return 1;
        const std::int32_t o = std::abs(d.elecciones[static_cast<size_t>(p)]);
        if (o < 1 || o > m_par->opciones(p))
            return 1;
        const std::string t = m_par->texto_opcion(m_par->indice_opcion(p, o - 1));
        if (c.dc) {
            escribe_celda(c, c.izq + 24, t, nullptr, false);
            return 1;
        }
        (void)c.valor.pon_texto(t.c_str());
        return 0;
    }
    }
}

int venPAR::pinta_linea(Ccelda& c)
{
    const auto& lineas = m_par->lineas();
    if (c.fila < 0 || static_cast<size_t>(c.fila) >= lineas.size())
        return 1;
    // code | yield | factor | component ide | unit | summary | price
    std::vector<std::string> f;
    const std::string& l = lineas[static_cast<size_t>(c.fila)];
    // The line is split at '|' and padded to the seven fields named above, so missing trailing
    // fields read as empty or zero.
    for (size_t i = 0;;) {
        const size_t j = l.find('|', i);
        f.push_back(l.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    f.resize(std::max<size_t>(f.size(), 7));
    const double rendimiento = std::atof(f[1].c_str());
    const double factor = std::atof(f[2].c_str());
    const std::int32_t ide = std::atoi(f[3].c_str());
    const double precio = std::atof(f[6].c_str());
    const std::int32_t decr = m_fuente->decr();
    const std::int32_t decp = m_doc.ajustes().decp_efectivo();
    const std::uint32_t COLOR_IMPORTE = 0x800000; // blue-ish in BGR, as the document grids
    const std::uint32_t COLOR_CANTIDAD = 0x008000;
    switch (c.clave - REJILLA_LINEAS) {
    case 1: {
        const char* icono = ide ? m_doc.conceptos().icono(std::abs(ide), 0, false) : nullptr;
        if (c.dc && icono && *icono) {
            icono_celda(c, c.izq + 2, c.sup + (c.inf - c.sup - 16) / 2, icono);
            return 1;
        }
        return 1;
    }
    case 2:
        (void)c.valor.pon_texto(f[0].c_str());
        return 0;
    case 3:
        (void)c.valor.pon_texto(f[4].c_str());
        if (ide < 0)
            c.color_texto = COLOR_IMPORTE;
        return 0;
    case 4:
        (void)c.valor.pon_texto(f[5].c_str());
        if (ide < 0)
            c.color_texto = COLOR_IMPORTE;
        return 0;
    // The price decimals come from the header "decdes", or 2 when the header is missing.
    case 5:
        (void)c.valor.pon_real(
            precio, std::atoi(m_doc.lee_cabecera("decdes") ? m_doc.lee_cabecera("decdes") : "2"));
        if (ide < 0 ||
            (ide > 0 && m_doc.conceptos().tip(ide) == 7 && m_doc.conceptos().cla(ide) == 4))
            c.color_texto = COLOR_IMPORTE;
        return 0;
    case 6:
        c.color_texto = COLOR_CANTIDAD;
        // A factor below 1e-05 in size shows the yield alone. Otherwise the cell shows
        // "yield*factor" as text.
        if (std::fabs(factor) < 1e-05) {
            (void)c.valor.pon_real(rendimiento, decr);
        } else {
            std::string t = real_texto_miles(rendimiento, decr);
            t += "*";
            t += real_texto_corto(factor);
            (void)c.valor.pon_texto(t.c_str());
            c.alineacion = 1;
        }
        return 0;
    case 7: {
        // Price and quantity are each rounded before they are multiplied. For example, 10.456 at 2
        // decimals gives 10.46, and 2.3333 at 3 decimals gives 2.333, so the amount is 24.40318,
        // shown as 24.40.
        const double p = std::round(precio * std::pow(10.0, decp)) / std::pow(10.0, decp);
        double r = std::fabs(factor) >= 1e-05 ? rendimiento * factor : rendimiento;
        r = std::round(r * std::pow(10.0, decr)) / std::pow(10.0, decr);
        (void)c.valor.pon_real(p * r, decp);
        c.color_texto = COLOR_IMPORTE;
        return 0;
    }
    default:
        return 1;
    }
}

// Messages and commands ----------------------------------------------------------------

int venPAR::elige_opcion(int parametro, int opcion)
{
    Cparametrico& f = *m_par;
    // Invalid parameters or options are ignored. The result is redrawn only when toggling
    // succeeded, but the headers always are.
    if (parametro < 0 || !f.opcion_valida(parametro, opcion))
        return 0;
    if (muestra_error(f.alterna_opcion(parametro, opcion)) == 0)
        (void)muestra_error(muestra_resultado());
    encabezados_opciones();
    return 0;
}

int venPAR::doble_clic(std::int32_t rejilla, std::int32_t fila)
{
    if (rejilla == REJILLA_COMBINACIONES || rejilla == REJILLA_DESTACADOS) {
        const auto& l =
            rejilla == REJILLA_COMBINACIONES ? m_combinaciones->derivados : m_destacados;
        if (fila < 0 || static_cast<size_t>(fila) >= l.size())
            return 0;
        // A combination or featured row loads its choices and calculates; the result is shown even
        // when setting the choices failed.
        if (m_par->pon_opciones(l[static_cast<size_t>(fila)].elecciones) == 0)
            (void)m_par->calcula(1);
        (void)muestra_error(muestra_resultado());
        return 0;
    }
    if (rejilla == REJILLA_LINEAS) {
        const auto& lineas = m_par->lineas();
        if (fila < 0 || static_cast<size_t>(fila) >= lineas.size())
            return 0;
        const std::string& l = lineas[static_cast<size_t>(fila)];
        (void)situa_derivado_paralelo(m_ventana, l.substr(0, l.find('|')), m_doc.archivo);
        return 0;
    }
    return 1;
}

int venPAR::agrega_destacados()
{
    // Does nothing while nivel_disponible is nonzero or no family is loaded.
    if (m_ventana.nivel_disponible() != 0 || m_par->ide() <= 0)
        return 0;
    const std::int32_t pagina = contenedor_valor(PAGINAS);
    if (pagina == PAGINA_COMBINACIONES) {
        // On the combination page, the selected rows (or the current one) are added unless their
        // code is already featured.
        for (std::int32_t f : filas_seleccion(*this, REJILLA_COMBINACIONES, true))
            if (f >= 0 && static_cast<size_t>(f) < m_combinaciones->derivados.size()) {
                const Cderivado_par& d = m_combinaciones->derivados[static_cast<size_t>(f)];
                if (busca_destacado(d.codigo) < 0)
                    m_destacados.push_back(d);
            }
        (void)repinta_hijo(REJILLA_COMBINACIONES, 0);
    } else if (pagina != PAGINA_DESTACADOS) {
        if (m_par->estado() < PAR_CALCULADO)
            return 0;
        const std::string codigo = m_par->resultado().codigo.empty() ? m_par->codigo_derivado()
                                                                     : m_par->resultado().codigo;
        if (codigo.empty())
            return 0;
        // Reading first keeps existing favourites from being replaced by a list of one.
        if (m_destacados.empty())
            (void)lee_destacados();
        // lee_destacados leaves the evaluator on the last featured derivative.
        (void)m_par->pon_opciones(m_par->elecciones());
        if (m_combinaciones->derivados.empty() || m_concepto_lista != m_par->ide()) {
            // The choices are saved around the recomputation and put back, so the derivative being
            // added stays current.
            const std::vector<std::int32_t> elecciones = m_par->elecciones();
            calcula_combinaciones();
            (void)m_par->pon_opciones(elecciones);
        }
        Cderivado_par d;
        d.codigo = corta(codigo, MAX_CODIGO_DERIVADO);
        const int i = busca_combinacion(d.codigo);
        // A code found among the combinations brings its full record (summary, price, choices);
        // otherwise only the code is stored.
        if (i >= 0)
            d = m_combinaciones->derivados[static_cast<size_t>(i)];
        m_destacados.push_back(d);
    }
    return graba_destacados();
}

int venPAR::elimina_destacados()
{
    if (m_ventana.nivel_disponible() != 0 || m_par->ide() <= 0)
        return 0;
    const std::int32_t pagina = contenedor_valor(PAGINAS);
    const auto seleccion = [&](std::int32_t rejilla) {
        return filas_seleccion(*this, rejilla, true);
    };
    if (pagina == PAGINA_COMBINACIONES) {
        for (std::int32_t f : seleccion(REJILLA_COMBINACIONES))
            if (f >= 0 && static_cast<size_t>(f) < m_combinaciones->derivados.size()) {
                const int i =
                    busca_destacado(m_combinaciones->derivados[static_cast<size_t>(f)].codigo);
                if (i >= 0)
                    m_destacados.erase(m_destacados.begin() + i);
            }
        (void)repinta_hijo(REJILLA_COMBINACIONES, 0);
    } else if (pagina == PAGINA_DESTACADOS) {
        // Rows are sorted, deduplicated and erased from the back, so earlier erasures do not shift
        // later indices. Rows {3, 1, 3} erase 3 and then 1.
        std::vector<std::int32_t> filas = seleccion(REJILLA_DESTACADOS);
        std::sort(filas.begin(), filas.end());
        filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
        for (auto it = filas.rbegin(); it != filas.rend(); ++it)
            if (*it >= 0 && static_cast<size_t>(*it) < m_destacados.size())
                m_destacados.erase(m_destacados.begin() + *it);
        (void)lista_pon_numero(REJILLA_DESTACADOS, static_cast<std::int32_t>(m_destacados.size()),
                               -1, 0);
    } else {
        // On the parametric page the current derivative's code, trimmed as stored, is removed if
        // it is featured.
        const std::string codigo = m_par->resultado().codigo.empty() ? m_par->codigo_derivado()
                                                                     : m_par->resultado().codigo;
        const int i = busca_destacado(corta(codigo, MAX_CODIGO_DERIVADO));
        if (i >= 0)
            m_destacados.erase(m_destacados.begin() + i);
    }
    return graba_destacados();
}

void venPAR::copia_derivados()
{
    const bool combinaciones = contenedor_valor(PAGINAS) == PAGINA_COMBINACIONES;
    const std::int32_t rejilla = combinaciones ? REJILLA_COMBINACIONES : REJILLA_DESTACADOS;
    const auto& l = combinaciones ? m_combinaciones->derivados : m_destacados;
    // Only selected rows count, not the current one. The codes are appended to the shared list,
    // which mensaje clears first, and the origin is set even when nothing was copied.
    for (std::int32_t f : filas_seleccion(*this, rejilla, false))
        if (f >= 0 && static_cast<size_t>(f) < l.size())
            lista_arrastre().push_back(l[static_cast<size_t>(f)].codigo);
    origen_arrastre() = this;
}

int venPAR::comando(std::int32_t id, std::intptr_t valor)
{
    switch (id) {
    case 2:
        // Each press steps the hold: a fixed concept is released, then a relation; otherwise the
        // current concept is fixed.
        if (m_fijo)
            m_fijo = 0;
        else if (m_relacion)
            m_relacion = 0;
        else
            m_fijo = m_concepto;
        (void)notifica(AVISO_PAR_REFRESCA, 0);
        return 0;
    case 10:
        // The check report is shown when the check succeeds, and the result is redrawn. Without a
        // concept this falls through to the global parameters.
        if (m_concepto) {
            Clistex informe;
            if (muestra_error(chequea_parametrico(m_doc, m_concepto, informe)) == 0)
                presenta_lineas(informe);
            m_concepto_lista = 0;
            (void)muestra_error(muestra_resultado());
            return 0;
        }
        [[fallthrough]];
    case 11:
        (void)abre_parametros_globales(m_ventana, nullptr);
        return 0;
    case 12:
        if (m_par->ide() > 0) {
            std::string js;
            int e = 0;
            // An engine of type Cparint shows its translation to JS; any other engine shows the
            // raw program.
            if (auto* motor = dynamic_cast<Cparint*>(m_par->motor()))
                e = motor->traduce_js(js, nullptr);
            else
                js = m_par->programa();
            if (muestra_error(e) == 0) {
                presenta_texto_par(js);
            }
        }
        return 0;
    case 13:
        if (m_concepto)
            (void)m_ventana.muestra_concepto(m_concepto, true, true);
        return 0;
    case 14:
        // Short labels change the grid layout, so the whole concept is reloaded.
        m_cortas = valor != 0;
        (void)muestra_error(carga_concepto());
        return 0;
    case EDITOR_PROGRAMA: {
        if (!m_concepto_editable)
            return 0;
        std::string t = valor ? reinterpret_cast<const char*>(valor) : "";
        // Text that arrives as RTF is reduced to plain text before it is saved.
        if (t.compare(0, 5, "{\\rtf") == 0) {
            Clis l(1);
            (void)l.agrega_texto(t.c_str());
            const char* plano = rtf_a_texto(l);
            t = plano ? plano : "";
        }
        Ctabla* conpar = m_doc.tabla("conpar");
        if (!conpar || muestra_error(graba_programa_parametrico(*conpar, m_concepto, t.c_str())))
            return 0;
        m_concepto_lista = 0;
        const int e = carga_concepto();
        if (e < -100)
            if (auto* ed = dynamic_cast<Ceditor*>(hijo(EDITOR_PROGRAMA)); ed && ed->codigo()) {
                const int linea = -100 - e;
                ed->codigo()->setSelection(linea, 0, linea + 1, 0);
            }
        (void)muestra_error(e);
        return 0;
    }
    case 113:
        (void)venPARUTI::crea(*m_par, m_ventana);
        return 0;
    case 114:
        (void)muestra_error(agrega_destacados());
        return 0;
    case 115:
        (void)muestra_error(elimina_destacados());
        return 0;
    case 1000:
    case 1001:
        // A fixed concept or a relation is released and the document window moves to it. Otherwise
        // the id decides between the next and the previous concept.
        if (m_fijo) {
            const std::int32_t k = m_fijo;
            m_fijo = 0;
            m_ventana.situa_concepto(k);
        } else if (m_relacion) {
            const std::int32_t k = m_relacion;
            m_relacion = 0;
            m_ventana.situa_concepto(k);
        } else if (es_siguiente(id)) {
            (void)m_ventana.siguiente();
        } else if (es_anterior(id)) {
            (void)m_ventana.anterior();
        }
        return 0;
    case 1002:
        // Recalculates only while Ctrl is held.
        if (tecla_pulsada(VK_CONTROL))
            if (muestra_error(m_par->calcula(1)) == 0)
                (void)muestra_error(muestra_resultado());
        return 0;
    case 1003:
        (void)muestra_error(deshace());
        return 0;
    case 1004: {
        if (!m_concepto)
            return 0;
        Cimpresion_informes c = m_ventana.impresion_informes();
        std::vector<std::string> codigos;
        std::error_code ec;
        // Only report files whose name starts with "par1" are printed, in sorted order. A folder
        // that cannot be read leaves the list empty. The script gets the current concept.
        for (const auto& e : std::filesystem::directory_iterator(c.carpeta, ec)) {
            const std::string n = e.path().stem().string();
            if (n.size() >= 4 && compara_texto(n.substr(0, 4).c_str(), "par1", 0) == 0)
                codigos.push_back(de_utf8(n));
        }
        std::sort(codigos.begin(), codigos.end());
        (void)muestra_error(
            imprime_informes(c, codigos, formatea("var destino=0;var actual=%d;", m_concepto)));
        return 0;
    }
    case 1005:
        (void)muestra_error(traspasa());
        return 0;
    case 1006:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/par.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venPAR::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        // The grid asks for every cell through this message. Activation, or a change of the row
        // column, works like a double click.
        if (codigo == VCAM_CELDA)
            return pinta_celda(*reinterpret_cast<Ccelda*>(m.lparam));
        if (codigo == VCAM_CAMBIO) {
            const auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            if (c.columna == VCAM_ACTIVA || c.columna == VCAM_FILA)
                return doble_clic(m.id, c.fila);
            return 1;
        }
        if (m.id == REJILLA_COMBINACIONES || m.id == REJILLA_DESTACADOS) {
            // For code 513 the drag list is refilled from the selection, and the message is
            // refused when nothing was copied. Codes 512 and 513 are accepted (0) only in edit
            // mode.
            if (codigo == 513) {
                lista_arrastre().clear();
                copia_derivados();
                if (lista_arrastre().empty())
                    return 1;
            }
            if (codigo == 512 || codigo == 513)
                return m_doc.modo_edicion ? 0 : 1;
            if (codigo == 514) {
                // A drop back on this window's own lists creates nothing.
                lista_arrastre().clear();
                return 0;
            }
        }
    }
    if (m.id == PAGINAS && m.mensaje == WM_ORDEN)
        (void)muestra_error(carga_pagina());
    if (m.id == REJILLA_OPCIONES &&
        (m.mensaje == WM_LBUTTONDOWN || m.mensaje == WM_LBUTTONDBLCLK)) {
        // Clicks on the option grid come with the column in extra[1] and the row in extra[0].
        // Parameter p sits in column p + 2, and the row is the option.
        const int parametro = static_cast<int>(m.extra[1]) - 2;
        const int opcion = static_cast<int>(m.extra[0]);
        return elige_opcion(parametro, opcion);
    }
    if (m.id == REJILLA_LINEAS && m.mensaje == WM_ORDEN)
        return 0;
    if (m.mensaje < WM_USER)
        return 1;
    if (m.mensaje != WM_ORDEN)
        return 1;
    // An edit pending in another field is confirmed before the command runs. The editor's own
    // order carries its text in lparam.
    if (m_concepto_editable && m.id != EDITOR_PROGRAMA)
        (void)confirma_edicion_foco();
    return comando(m.id, m.lparam);
}

// Moving derivatives out ---------------------------------------------------------------

namespace
{

// Links the concept under the current parent of the window's list at its current entry.
int enlaza_en_lista(venDOC& v, std::int32_t ide)
{
    Creferencias& r = v.referencias();
    // Acts only when the references list the children of an owner in order. The relation is found
    // or created, and then moved before the first positive line at or after the current entry.
    if (r.modo != Creferencias::HIJOS_ORDEN || r.dueno <= 0)
        return 0;
    Ctabla* rcc = v.documento().tabla("rcc");
    if (!rcc)
        return error_mensaje("%s (rcc)", LEN("No encontrada tabla"));
    const std::int32_t rel = rcc->busca_relacion(r.dueno, ide, BUSCA_CREA);
    // A relation of 0 means it could not be created, and an error is recorded; negative values
    // return -1.
    if (rel <= 0)
        return rel == 0 ? error_mensaje("%s", LEN("No se puede crear la relación")) : -1;
    for (std::int32_t i = std::max(r.actual, 0); i < r.entradas.numero(); ++i)
        if (const std::int32_t linea = r.ide(i); linea > 0) {
            if (linea == rel)
                return 0;
            return rcc->pon_posicion(rel, linea);
        }
    return 0;
}

} // namespace

int pega_derivados(venDOC& destino)
{
    std::vector<std::string>& codigos = lista_arrastre();
    // An empty list just refreshes the destination.
    if (codigos.empty()) {
        destino.actualiza(3);
        return 0;
    }
    Cpresupuesto& doc = destino.documento();
    if (!doc.modo_edicion)
        return error_mensaje("%s", LEN("El archivo paralelo no está en edición"));
    venPAR* origen = origen_arrastre();
    // The family code followed by "$" comes from the origin window; it is empty when that window
    // has closed.
    const std::string codpar = origen ? origen->evaluador().codigo() + "$" : std::string();
    for (const std::string& codigo : codigos) {
        std::int32_t ide = 0;
        // The loop stops at the first error and keeps the list. Derivatives already created stay,
        // and the list and the origin are cleared only after every code succeeds.
        if (const int e = crea_derivado_parametrico(doc, codigo, codpar, ide))
            return e;
        if (const int e = enlaza_en_lista(destino, ide))
            return e;
    }
    codigos.clear();
    origen_arrastre() = nullptr;
    destino.actualiza(3);
    return 0;
}

int venPAR::traspasa()
{
    venDOC* paralela = m_ventana.paralela();
    if (!paralela)
        return error_mensaje("%s", LEN("No está abierto el archivo paralelo"));
    Cpresupuesto& otro = paralela->documento();
    if (!otro.modo_edicion)
        return error_mensaje("%s", LEN("El archivo paralelo no está en edición"));
    // When the parallel window has a parametric panel, this concept's program is copied into the
    // concept current there and that panel reloads. Otherwise the current derivative is created
    // and linked in the parallel document.
    if (venPAR* p = ventana_parametrico(*paralela)) {
        if (!p->concepto())
            return error_mensaje("%s", LEN("No hay concepto seleccionado en la ventana paralela"));
        const std::string pro =
            texto_concepto(m_doc, "select pro from conpar where ide=?", m_concepto);
        Ctabla* conpar = otro.tabla("conpar");
        if (!conpar)
            return error_mensaje("%s (conpar)", LEN("No encontrada tabla"));
        if (muestra_error(graba_programa_parametrico(*conpar, p->concepto(), pro.c_str())) == 0)
            (void)p->notifica(AVISO_PAR_REFRESCA, 0);
        return 0;
    }
    if (m_par->estado() < PAR_CALCULADO)
        return error_mensaje("%s", LEN("No hay derivado seleccionado"));
    const std::string codigo = corta(m_par->resultado().codigo.empty() ? m_par->codigo_derivado()
                                                                       : m_par->resultado().codigo,
                                     255);
    std::int32_t ide = 0;
    if (const int e = crea_derivado_parametrico(otro, codigo, m_par->codigo() + "$", ide))
        return e;
    if (const int e = enlaza_en_lista(*paralela, ide))
        return e;
    paralela->actualiza(3);
    (void)notifica(AVISO_PAR_REFRESCA, 0);
    return 0;
}

int venPAR::situa_derivado(const std::string& codigo_)
{
    const std::string codigo = corta(codigo_, 255);
    std::vector<std::int32_t> opciones;
    // familia_de_codigo returns the family and fills the options the code spells; a family of 0 or
    // below fails.
    const std::int32_t familia = m_gestor->familia_de_codigo(codigo, &opciones);
    if (familia <= 0)
        return 1;
    if (familia != m_concepto) {
        m_ventana.situa_concepto(familia);
        // The notification runs only when the panel did not follow the window. It is ignored while
        // a concept is fixed, so a fixed panel ends here with 1.
        if (familia != m_concepto)
            (void)notifica(AVISO_PAR_CAMBIO, 0);
        if (familia != m_concepto)
            return 1;
    }
    if (!opciones.empty()) {
        if (m_par->pon_opciones(opciones) != 0)
            return 1;
        if (muestra_resultado() != 0)
            return 1;
    }
    return 0;
}

Cparametrico* situa_derivado_paralelo(venDOC& ventana, const std::string& codigo_,
                                      const std::string& camino_)
{
    const std::string codigo = corta(codigo_, 255);
    const std::string camino = corta(camino_, 255);
    venDOC* paralela = ventana.paralela();
    // When a path is given and no parallel window exists, window number 1 - numero() is opened,
    // which swaps 0 and 1.
    if (!camino.empty() && !paralela && ventana.principal()) {
        (void)abre_ventana_documento(ventana.principal(), 1 - ventana.numero(), nullptr, nullptr,
                                     nullptr);
        paralela = ventana.paralela();
    }
    if (!paralela)
        return nullptr;
    if (!camino.empty() &&
        compara_texto(paralela->documento().archivo.c_str(), camino.c_str(), 0) != 0) {
        (void)paralela->abre_archivo(camino.c_str(), "");
        // Fails when the parallel window still holds another file after trying to open the path.
        if (compara_texto(paralela->documento().archivo.c_str(), camino.c_str(), 0) != 0)
            return nullptr;
    }
    venPAR* p = abre_ventana_parametrico(*paralela, nullptr);
    if (!p)
        return nullptr;
    // Returns the parallel panel's evaluator, positioned on the derivative, or null when it cannot
    // be placed there.
    return p->situa_derivado(codigo) == 0 ? &p->evaluador() : nullptr;
}
