/*
 * Edits the detailed measurement lines of the line chosen in a budget window. In certification
 * mode it certifies them, with the project's lines in a second grid above. The model m_med holds
 * the lines, selections, column mask, colours and undo state. Before each operation the window
 * copies the grid selections into the model, calls it, then redraws through refresca_lineas or
 * muestra_lineas. refresca saves pending edits, reloads the model for the budget window's current
 * relation, and sets which controls are enabled. Saves run on deactivation, navigation, validation
 * and destruction, guarded against re-entry.
 */
#include "app/windows/venMED.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/windows/docpeq.h"
#include "app/windows/venMEDCAT.h"
#include "app/windows/venPRE.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/rec.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/marco.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// A cell's key is its grid id plus its column: 1 kind, 2 comment, 3 units, 4 length, 5 width, 6
// height, 7 partial. So 503 to 506 are the four dimension columns, both for editing and for header
// clicks.
constexpr std::int32_t REJILLA_MED = 500;
constexpr std::int32_t REJILLA_PRO = 400;
// These colours are already in the framework's order and need no bgr_med.
constexpr std::uint32_t GRIS_TEXTO_MED = 0x808080;
constexpr std::uint32_t CABECERA_TEXTO_MED = 0x800000; // BGR: dark blue
constexpr std::uint32_t SUMA_TEXTO_MED = 0x000080;     // BGR: dark red

// 0xRRGGBB to the framework's 0x00BBGGRR.
std::uint32_t bgr_med(std::uint32_t c)
{
    // Swaps the red and blue bytes: for example, 0xD6F1FF becomes 0xFFF1D6.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

const char* seccion_med(bool certificacion)
{
    // This is both the ini section and the window-name prefix, so measurement and certification
    // windows keep separate settings.
    return certificacion ? "pancer" : "panmed";
}

std::string lineas_med(bool certificacion, bool largo)
{
    // In viewer mode the bottom bar gets only the page buttons, close and help, and returns early.
    const bool visor = modo_visor();
    std::string l;
    l += formatea("1,TH 98:T,,:m:m,24:2:2\n");
    // The toolbar ids used by comando and refresca are 210 copy, 211 paste, 212 import, 213
    // export, 220 the repeat check, 225 the long-description check and 230 the factor. Text 100
    // shows the parent and line, and 103 the total.
    l += formatea("98  90:BPb2f0,:'%s',18 100:Sl1e,,:m:m 101:Sl1,,4 103:Sl2b1,,:16x "
                  "209:BPb2f0,:'%s' 210:BPb2f0,:'%s':'%s' 211:BPb2f0,:'%s':'%s' "
                  "212:BPb2f0,:'%s':'%s' 213:BPb2f0,:'%s':'%s' 220:BCb2f0,:'%s':'%s' "
                  "225:BCb2f0,:'%s':'%s' 230:BPb2f0,:'%s':'%s'\n",
                  certificacion ? "\xA1\xA1"
                                  "07041616BAR3"
                                : "\xA1\xA1"
                                  "03031616BAR3",
                  "!!00021616ICONOS",
                  "\xA1\xA1"
                  "19001616BAR2",
                  LEN("Copiar"),
                  "\xA1\xA1"
                  "20001616BAR2",
                  LEN("Pegar"),
                  "\xA1\xA1"
                  "07011616BAR1",
                  LEN("Importa"),
                  "\xA1\xA1"
                  "06011616BAR1",
                  LEN("Exporta"),
                  "\xA1\xA1"
                  "00001616TEXTO",
                  LEN("M.Repite\n(Active la casilla para repetir las dimensiones de la línea "
                      "anterior)"),
                  "\xA1\xA1"
                  "05051616ACAD",
                  LEN("Mostrar descripción larga"),
                  "\xA1\xA1"
                  "01001616TEXTO",
                  LEN("Factor\n(Pulse sobre el botón\npara establecer un factor\nglobal de "
                      "medición)"));
    l += "1  300:TV,,:m:m,:m:m\n";
    // Text box 110 exists only when the layout is built with the long description on.
    if (largo)
        l += "300  110:EMa0b1l5,,,:::5y DHp40\n";
    const std::string columnas = formatea(
        "  '%s',-3 '%s',32 '%s',6 '%s',8 '%s',8 '%s',8 '%s',-12\n", LEN("T"), LEN("Comentario"),
        LEN("NºUds."), LEN("Largo"), LEN("Ancho"), LEN("Alto"), LEN("Parcial"));
    // In certification the project's grid 400 sits above grid 500 and uses the same columns.
    if (certificacion) {
        l += "300  400:VCAMc101,,,:n::12z DHp40\n";
        l += "400" + columnas;
    }
    l += "300  500:VCAMc101,,,:n::12z\n";
    l += "500" + columnas;
    if (visor) {
        l += formatea("1,Tl0,,:::1,:m  1000:%s 1006:PC 1007:PA\n", orden_botones_pagina());
        return l;
    }
    // Ids run in order from 1008: validate, undo, catalogue, headers, then 1012 type, 1013 format,
    // 1014 the expand check and 1015 reference. The reference button has an empty label in
    // certification.
    l += formatea("1,Tl0,,:::1,:m  1008:B,'%s':'%s' B,'%s...':'%s' B,'%s...':'%s' "
                  "B,'%s...':'%s' N 1012:B,'%s...':'%s' B,'%s...':'%s' BC,'%s':'%s' "
                  "B,'%s':'%s'\n",
                  LEN("Valida"),
                  "\xA1\xA1"
                  "12001616BAR2",
                  LEN("Deshace"),
                  "\xA1\xA1"
                  "15001616BAR2",
                  LEN("Catálogo"),
                  "\xA1\xA1"
                  "04021616BAR3",
                  LEN("Cabeceras"),
                  "\xA1\xA1"
                  "05021616BAR3",
                  LEN("Tipo"),
                  "\xA1\xA1"
                  "00031616ACAD",
                  LEN("Formato"),
                  "\xA1\xA1"
                  "08041616BAR3",
                  LEN("M.Expande"),
                  "\xA1\xA1"
                  "06021616BAR3",
                  certificacion ? "" : formatea("%s...", LEN("Referencia")),
                  certificacion ? ""
                                : "\xA1\xA1"
                                  "07021616BAR3");
    // This line holds the page buttons 1000 and 1001, the selection operations 1002 to 1004,
    // certify or move 1005, close 1006 and help 1007.
    l += formatea("1,Tl0,,:::1,:m  1000:%s 1002:PCOP PMUE PELI N 1005:B,'%s':'%s' 1006:PC "
                  "1007:PA\n",
                  orden_botones_pagina(), certificacion ? LEN("Certifica") : LEN("Traslada"),
                  "\xA1\xA1"
                  "09011616BAR1");
    return l;
}

} // namespace

venMED::venMED(venPRE& doc, bool certificacion) : m_doc(doc), m_med(doc.proyecto(), certificacion)
{
    // The panel registers itself before crea, so the delete that abre_medicion or
    // abre_certificacion makes after a failed crea still clears the slot.
    doc.panel_pre(certificacion ? Cpanel_pre::CER : Cpanel_pre::MED) = this;
    // The repeat setting is shared by both modes under "estado" and is on unless stored off.
    m_med.repite = inilee_entero("estado", "mrepite", 1) != 0;
    m_med.visual = modo_visor();
    m_largo = inilee_entero(seccion_med(certificacion), "vertex", 0) != 0;
    // The model calls this when it needs the user to pick catalogue entries. m_hwnd is read at
    // call time, not at construction.
    m_med.elige_catalogo = [this](const std::vector<Centrada_medcat>& l) {
        return elige_catalogo(m_hwnd, l);
    };
}

venMED::~venMED()
{
    (void)guarda_visible();
    for (venMEDCAT* v : {m_catalogo, m_cabeceras})
        if (v && v->m_hwnd)
            envia_mensaje(v->m_hwnd, WM_CLOSE, 0, 0);
    Cventana*& p = m_doc.panel_pre(m_med.certificacion ? Cpanel_pre::CER : Cpanel_pre::MED);
    if (p == this)
        p = nullptr;
}

int venMED::crea(const char* posicion)
{
    const std::string nombre =
        formatea("%s-%d", seccion_med(m_med.certificacion), m_doc.numero() + 1);
    if (crea_ventana(nullptr, "O", nombre.c_str(), lineas_med(m_med.certificacion, m_largo).c_str(),
                     4) != 0)
        return 1;
    const char* titulo = m_med.certificacion ? LEN("Ventana de certificación de mediciones")
                                             : LEN("Ventana de mediciones desglosadas");
    pon_texto_ventana_sis(m_hwnd, m_doc.titulo_panel(titulo).c_str());
    const char* icono = m_med.certificacion ? "\xA1\xA1"
                                              "07041616BAR3"
                                            : "\xA1\xA1"
                                              "03031616BAR3";
    pon_icono(icono, icono);
    muestra(posicion);
    // The layout alone gives a window too small to show a line and its total: it opens at least
    // at a size that shows them.
    if (QWidget* w = widget_ventana(m_hwnd); w && (w->width() < 640 || w->height() < 300))
        mueve(w->x(), w->y(), std::max(w->width(), 760), std::max(w->height(), 420), true, true);
    // The first fill loads the lines of the budget window's current relation.
    refresca();
    return 0;
}

int venMED::guarda_visible()
{
    // A save already running makes this call return 1 without saving, for example when the first
    // save's error dialog deactivates the window.
    if (m_guardando)
        return 1;
    m_guardando = true;
    const int r = m_med.guarda();
    m_guardando = false;
    // Negative results show the recorded error, but only while the window exists. Other non-zero
    // results show nothing and trigger no recalculation.
    if (r < 0 && m_hwnd)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    // The quantity written changes its parents' amounts up to the total: the budget window and
    // its lists show them at once.
    if (r == 0)
        (void)m_doc.recalcula_pendiente(1);
    return r;
}

void venMED::refresca()
{
    (void)guarda_visible();
    // The relation and row shown before the reload let the current row survive when the same
    // relation is shown again.
    const std::int32_t antes = m_med.relacion;
    const std::int32_t fila = lista_actual(REJILLA_MED);
    // The save above writes the previous relation's edits before the model loads the budget
    // window's current one.
    if (m_med.refresca(m_doc.relacion_actual()) != 0 && m_hwnd)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    if (!m_hwnd)
        return;
    const bool hay = m_med.relacion > 0;
    const bool edita = hay && m_med.editable();
    if (hay) {
        Cpresupuesto& doc = m_doc.proyecto();
        // The parent's code comes from the concept that rcc's com column points to, and the line's
        // description comes from its des column.
        const ado::Valor p[] = {ado::Valor(static_cast<int>(m_med.relacion))};
        const Cdato& c = consulta_valor(
            doc, "select cod from con where ide=(select com from rcc where ide=?)", p);
        const std::string padre = c.texto() ? c.texto() : "";
        const std::int32_t des = entero_sql(doc, "select des from rcc where ide=?", p);
        (void)pon_texto_id(100,
                           formatea("%s - %s", padre.c_str(), doc.conceptos().descripcion(des, 2)));
        if (m_largo) {
            const char* t = doc.conceptos().tex(des);
            (void)pon_texto_id(110, t ? t : "");
        }
    } else {
        (void)pon_texto_id(100, LEN("No hay descomposición seleccionada"));
    }
    // Editing controls are enabled only when a relation is shown and the model is editable.
    for (std::int32_t id : {1002, 1003, 1004, 1010, 1011, 1012, 1013, 211, 212, 220, 230})
        (void)habilita_hijo(id, edita ? 1 : 0);
    (void)habilita_hijo(1005, hay && (!m_med.certificacion || edita) ? 1 : 0);
    (void)habilita_hijo(210, hay ? 1 : 0);
    (void)habilita_hijo(213, hay ? 1 : 0);
    (void)habilita_hijo(1014, !m_med.editable() ? 1 : 0);
    (void)habilita_hijo(1015, edita && !m_med.certificacion ? 1 : 0);
    (void)habilita_hijo(1008, 0);
    (void)habilita_hijo(1009, 0);
    // The catalogue and header windows follow the model's editability.
    for (venMEDCAT* v : {m_catalogo, m_cabeceras})
        if (v)
            v->pon_editable(m_med.editable());
    (void)pon_marca_id(220, m_med.repite ? 1 : 0);
    (void)pon_marca_id(225, m_largo ? 1 : 0);
    (void)pon_marca_id(1014, m_med.expande ? 1 : 0);
    (void)vcam_pon_modo(REJILLA_MED, edita ? 1 : 0);
    if (m_med.certificacion) {
        // The project above on light blue; the phase below grey while the project is shown.
        (void)pon_estilo_hijo(REJILLA_PRO, static_cast<std::int32_t>(bgr_med(0xD6F1FF)));
        (void)pon_estilo_hijo(REJILLA_MED,
                              static_cast<std::int32_t>(m_doc.proyecto().fase_actual() == 0
                                                            ? bgr_med(0xC0C0C0)
                                                            : bgr_med(0xFFFFFF)));
    }
    muestra_lineas();
    const std::int32_t n = static_cast<std::int32_t>(m_med.medicion.lineas.size());
    (void)lista_pon_numero(REJILLA_MED, n,
                           antes == m_med.relacion && fila >= 0 && fila < n ? fila : 0, 0);
    if (m_med.certificacion)
        (void)lista_pon_numero(REJILLA_PRO, static_cast<std::int32_t>(m_med.proyecto.lineas.size()),
                               0, 0);
}

// After an edit of the lines: the grid's row count with `fila` current, then the lines'
// state.
void venMED::refresca_lineas(std::int32_t fila)
{
    (void)lista_pon_numero(REJILLA_MED, static_cast<std::int32_t>(m_med.medicion.lineas.size()),
                           fila, 1);
    muestra_lineas();
}

void venMED::muestra_lineas()
{
    if (!m_hwnd)
        return;
    (void)pon_texto_id(103, m_med.texto_total().c_str());
    for (std::int32_t rejilla : {REJILLA_MED, REJILLA_PRO}) {
        if (rejilla == REJILLA_PRO && !m_med.certificacion)
            continue;
        const gesmed& m = rejilla == REJILLA_PRO ? m_med.proyecto : m_med.medicion;
        // Bit j of the mask marks column rejilla + 3 + j. For example, mask 0b0101 marks 503 and
        // 505, units and width.
        for (int j = 0; j < 4; ++j)
            (void)vcam_marca_columna(rejilla, rejilla + 3 + j, (m.mascara >> j) & 1);
    }
    (void)habilita_hijo(1008, m_med.modificado ? 1 : 0);
    (void)habilita_hijo(1009, m_med.deshacer ? 1 : 0);
    repinta_hijo(REJILLA_MED, 1);
    if (m_med.certificacion)
        repinta_hijo(REJILLA_PRO, 1);
}

void venMED::lee_seleccion()
{
    for (std::int32_t rejilla : {REJILLA_MED, REJILLA_PRO}) {
        std::vector<int32_t>& s =
            rejilla == REJILLA_MED ? m_med.seleccion : m_med.seleccion_proyecto;
        // Each list is cleared even when its grid is missing, so the model never acts on a
        // selection left over from before.
        s.clear();
        auto* v = dynamic_cast<venVCAM*>(busca_id(rejilla));
        if (!v)
            continue;
        if (const Clis* l = v->seleccion())
            for (int i = 0; i < l->numero(); ++i)
                s.push_back(*l->elemento<std::int32_t>(i));
    }
}

int venMED::celda(std::int32_t rejilla, void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    const bool proyecto = rejilla == REJILLA_PRO;
    const int columna = c.clave - rejilla;
    const gesmed& m = proyecto ? m_med.proyecto : m_med.medicion;
    // Rows outside the shown grid's own line list are refused with 1.
    if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(m.lineas.size()))
        return 1;
    const gesmed::Clinmed& l = m.lineas[static_cast<size_t>(c.fila)];
    // Row colours; the kind column on light grey.
    const std::uint32_t fondo = columna == 1 ? 0xE0E0E0 : m_med.fondo_fila(proyecto, c.fila);
    if (fondo && c.dc && !c.seleccionada) {
        Crec r;
        r.izq = c.izq, r.sup = c.sup, r.der = c.der, r.inf = c.inf;
        (void)c.dc->degradado(r, bgr_med(fondo), bgr_med(fondo), false);
    }
    (void)c.valor.pon_texto(m_med.texto_celda(proyecto, c.fila, columna).c_str());
    // Grey rows win over every other colour. Rows of type C are coloured as headers in every
    // column. Sum rows P, S and T colour only the partial column, and rows E, G, R and r only the
    // comment column.
    if (m_med.gris_fila(proyecto, c.fila))
        c.color_texto = GRIS_TEXTO_MED;
    else if (l.tipo == 'C')
        c.color_texto = CABECERA_TEXTO_MED;
    else if (columna == 7 && (l.tipo == 'P' || l.tipo == 'S' || l.tipo == 'T'))
        c.color_texto = SUMA_TEXTO_MED;
    else if (columna == 2 && (l.tipo == 'E' || l.tipo == 'G' || l.tipo == 'R' || l.tipo == 'r'))
        c.color_texto = CABECERA_TEXTO_MED;
    if (columna == 7)
        c.alineacion = 2;
    return 0;
}

int venMED::cambio(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    int e = 0;
    switch (c.columna) {
    case VCAM_ELIMINA:
        e = m_med.elimina(c.fila);
        break;
    case VCAM_INSERTA:
        e = m_med.inserta(c.fila);
        break;
    case VCAM_FILA:
        m_med.deja_fila(c.fila);
        break;
    case VCAM_ACTIVA:
        // Activating a line opens the type chooser, except on reference lines R and r. Activation
        // never reaches the refresh below.
        if (c.fila >= 0 && c.fila < static_cast<std::int32_t>(m_med.medicion.lineas.size())) {
            const char t = m_med.medicion.lineas[static_cast<size_t>(c.fila)].tipo;
            if (t != 'R' && t != 'r')
                return tipo_linea();
        }
        return 0;
    default:
        // Only columns 2 to 6 are edited as text. For example, a change reported on the partial
        // column returns 1 and is not applied.
        if (c.columna > REJILLA_MED + 1 && c.columna <= REJILLA_MED + 6)
            e = m_med.edita(c.fila, c.columna - REJILLA_MED, c.texto ? c.texto : "");
        else
            return 1;
    }
    // Any failure shows the recorded error, and the lines are redrawn with the current row kept.
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    refresca_lineas(lista_actual(REJILLA_MED));
    return 0;
}

int venMED::inserta_cabecera(const Ccabecera_med& c)
{
    // A measurement that cannot be edited gets no header and returns the recorded error.
    if (!m_med.editable())
        return error_pon(LEN("No se puede editar"));
    const int fila = lista_actual(REJILLA_MED);
    const int n = static_cast<int>(m_med.medicion.lineas.size());
    // A missing or out-of-range row appends at the end: with 5 lines and no current row, the
    // header goes in at 5.
    const int f = fila < 0 || fila > n ? n : fila;
    (void)::inserta_cabecera(m_med.medicion, c, f);
    // The lines are recalculated from the insertion point on, since the sums after it can change.
    const int e = m_med.recalcula_desde(f, 2);
    refresca_lineas(f);
    return e;
}

void venMED::olvida_lista(venMEDCAT* v)
{
    // Only the pointer that matches v is cleared, so closing one child window leaves the other
    // registered.
    if (m_catalogo == v)
        m_catalogo = nullptr;
    if (m_cabeceras == v)
        m_cabeceras = nullptr;
}

venMED* venMED::paralela()
{
    // The parallel window counts only if it is a budget window, and its measurement panel is
    // returned, never its certification. Otherwise the result is null.
    venDOC* p = m_doc.paralela();
    auto* pre = dynamic_cast<venPRE*>(p);
    if (!pre)
        return nullptr;
    return dynamic_cast<venMED*>(pre->panel_pre(Cpanel_pre::MED));
}

int venMED::copia_portapapeles()
{
    // The selection is read first, because the model copies the selected lines.
    lee_seleccion();
    const std::string t = m_med.copia();
    // The model's text is converted to UTF-8 for the Qt clipboard, and pasting converts it back.
    QGuiApplication::clipboard()->setText(QString::fromStdString(a_utf8(t)));
    return 0;
}

int venMED::pega_portapapeles(int destino)
{
    const std::string t = de_utf8(QGuiApplication::clipboard()->text().toStdString());
    lee_seleccion();
    const int e = m_med.pega(t, destino);
    refresca_lineas(lista_actual(REJILLA_MED));
    return e;
}

int venMED::tipo_linea()
{
    lee_seleccion();
    // With nothing selected, the current row is used as the selection.
    if (m_med.seleccion.empty() && lista_actual(REJILLA_MED) >= 0)
        m_med.seleccion.push_back(lista_actual(REJILLA_MED));
    if (m_med.seleccion.empty())
        return error_pon(LEN("No hay suficientes elementos seleccionados"));
    // The last selected row decides both the type offered and the line changed.
    const int fila = m_med.seleccion.back();
    const char actual = fila < static_cast<int>(m_med.medicion.lineas.size())
                            ? m_med.medicion.lineas[static_cast<size_t>(fila)].tipo
                            : 0;
    // The index typed by the user maps to a type character, and index 0 stands for a normal line.
    static const char TIPOS[] = {0, 'P', 'S', 'T', 'E', 'C', 'G', 'R'};
    std::string texto = LEN("Tipo de la línea de medición");
    const char* nombres[] = {LEN("N Normal (utiliza última expresión definida)"),
                             LEN("P Suma parcial (desde anterior parcial o subtotal)"),
                             LEN("S Suma subtotal (desde anterior subtotal)"),
                             LEN("T Suma total (desde comienzo medición)"),
                             LEN("E Expresión (a=número,b=largo,c=ancho,d=alto,p=PI)"),
                             LEN("C Cabecera alternativa"),
                             LEN("G Grupo analítico"),
                             LEN("R Referencia externa")};
    for (int i = 0; i < 8; ++i)
        texto += formatea("\n%d %s", i, nombres[i]);
    Cpregunta p;
    p.ventana = "panmedtip";
    p.titulo = LEN("Tipo de la línea de medición");
    p.texto = texto.c_str();
    std::int32_t elegido = -1;
    std::string escrito;
    // A scripted answer is tried first, and only without one is the user asked, with the current
    // type's index filled in.
    if (!persona().responde(p, elegido, &escrito)) {
        char entrada[256] = {};
        for (int i = 0; i < 8; ++i)
            if (TIPOS[i] == actual)
                std::snprintf(entrada, sizeof entrada, "%d", i);
        if (pregunta_texto(m_hwnd, p.titulo, texto.c_str(), entrada) != 0)
            return 0;
        // Text that is not a number reads as 0, which is a normal line.
        elegido = std::atoi(entrada);
    }
    // A cancelled dialog or an index outside 0 to 7 changes nothing and returns 0.
    if (elegido < 0 || elegido > 7)
        return 0;
    int e = 0;
    // Choosing R creates a reference to the parallel measurement with no group filter, or passes
    // null when there is none.
    if (TIPOS[elegido] == 'R')
        e = m_med.crea_referencia(paralela() ? &paralela()->modelo() : nullptr, "", fila);
    else
        e = m_med.pon_tipo(fila, TIPOS[elegido]);
    refresca_lineas(fila);
    return e;
}

int venMED::formato()
{
    lee_seleccion();
    char entrada[256] = {};
    std::string actual;
    // The entry is pre-filled with the digits of the columns in use: for example, mask 0b1011
    // gives "124".
    for (int j = 0; j < 4; ++j)
        if (m_med.medicion.mascara & (1 << j))
            actual += static_cast<char>('1' + j);
    std::snprintf(entrada, sizeof entrada, "%s", actual.c_str());
    const std::string texto = formatea(
        "%s\n&1 %s  &2 %s  &3 %s  &4 %s\n%s\n%s", LEN("Dimensiones en columnas"), LEN("NºUds."),
        LEN("Largo"), LEN("Ancho"), LEN("Alto"), LEN("Color en filas"),
        LEN("NOTA: El color H (gris) se utilizará para marcar\nlas líneas ya certificadas."));
    Cpregunta p;
    p.ventana = "panmedfor";
    p.titulo = LEN("Formato de medición");
    p.texto = texto.c_str();
    std::int32_t valor = 0;
    std::string escrito;
    // A scripted answer with a negative value cancels; otherwise its written text is parsed as if
    // typed.
    if (persona().responde(p, valor, &escrito)) {
        if (valor < 0)
            return 0;
        std::snprintf(entrada, sizeof entrada, "%s", escrito.c_str());
    } else if (pregunta_texto(m_hwnd, p.titulo, texto.c_str(), entrada) != 0) {
        return 0;
    }
    // Digits 1 to 4 are the columns in use; a letter A to H the colour of the selected lines.
    uint8_t mascara = 0;
    // For example, "13c" gives mask 0b0101 and colour 2. Case is ignored and the last letter wins.
    // A text without digits leaves the columns unchanged.
    int color = -1;
    for (const char* c = entrada; *c; ++c) {
        if (*c >= '1' && *c <= '4')
            mascara |= static_cast<uint8_t>(1 << (*c - '1'));
        const char x = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        if (x >= 'A' && x <= 'H')
            color = x - 'A';
    }
    if (mascara)
        (void)m_med.aplica_formato(mascara);
    if (color >= 0)
        m_med.pon_color(color);
    muestra_lineas();
    return 0;
}

int venMED::factor()
{
    char entrada[256] = {};
    // A factor of 0 leaves the entry empty instead of showing a number.
    if (m_med.medicion.factor != 0)
        std::snprintf(entrada, sizeof entrada, "%s", real_texto(m_med.medicion.factor, -1));
    if (pregunta_texto(m_hwnd, LEN("Factor global de la medición"), LEN("¿Nuevo factor?"),
                       entrada) != 0)
        return 0;
    const int e = m_med.pon_factor(texto_a_real(entrada));
    // A full refresh follows, rather than a redraw of the lines.
    refresca();
    return e;
}

int venMED::exporta()
{
    lee_seleccion();
    char archivo[1024] = {};
    const std::string filtro = formatea("%s (*.bc3)|*.bc3|", LEN("Líneas de medición"));
    // A cancelled dialog or an empty file name returns 0 without exporting.
    if (dialogo_grabar(m_hwnd, LEN("Exporta Medición"), filtro.c_str(), "cubrel/medexp.htm",
                       archivo, sizeof archivo, carpeta_privada()) != 0 ||
        !*archivo)
        return 0;
    // The selection read above lets the model export the selected lines.
    return m_med.exporta(archivo);
}

int venMED::importa()
{
    lee_seleccion();
    char archivo[1024] = {};
    const std::string filtro = formatea("%s (*.bc3;*.lin)|*.bc3;*.lin|", LEN("Líneas de medición"));
    if (dialogo_abrir(m_hwnd, LEN("Importa Medición Desglosada"), filtro.c_str(),
                      "cubrel/medimp.htm", archivo, sizeof archivo, nullptr, false) != 0 ||
        !*archivo)
        return 0;
    // Import works on the selection read above, and the lines are redrawn with the current row
    // kept.
    const int e = m_med.importa(archivo);
    refresca_lineas(lista_actual(REJILLA_MED));
    return e;
}

int venMED::comando(std::int32_t id)
{
    int e = 0;
    switch (id) {
    case 210:
        e = copia_portapapeles();
        break;
    case 211:
        e = pega_portapapeles(-1);
        break;
    case 212:
        e = importa();
        break;
    case 213:
        e = exporta();
        break;
    case 220:
        // The repeat setting is stored for both modes alike, while the long description below is
        // stored per mode section.
        m_med.repite = lee_marca_id(220) != 0;
        (void)inigraba_entero("estado", "mrepite", m_med.repite ? 1 : 0);
        return 0;
    case 225:
        m_largo = lee_marca_id(225) != 0;
        (void)inigraba_entero(seccion_med(m_med.certificacion), "vertex", m_largo ? 1 : 0);
        refresca();
        return 0;
    case 230:
        e = factor();
        break;
    case 1000:
    case 1001: {
        (void)guarda_visible();
        // The save runs first, then the budget window's grid 500 moves one row back or forward,
        // and refresca loads the relation it lands on.
        const std::int32_t f = m_doc.lista_actual(500);
        (void)m_doc.lista_pon_actual(500, f + (es_anterior(id) ? -1 : 1));
        refresca();
        return 0;
    }
    case 1002:
    case 1003:
    case 1004:
        lee_seleccion();
        // Ids 1002, 1003 and 1004 become operations 2, 1 and 0 on the selection.
        e = m_med.opera_seleccion(id == 1002 ? 2 : id == 1003 ? 1 : 0);
        break;
    case 1005:
        lee_seleccion();
        e = m_med.certificacion ? m_med.certifica()
                                : m_med.traslada(paralela() ? &paralela()->modelo() : nullptr);
        // Moving lines changes the parallel measurement, so its lines are redrawn too.
        if (!m_med.certificacion)
            if (venMED* p = paralela())
                p->muestra_lineas();
        break;
    case 1006:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda(m_med.certificacion ? "cubrel/cer.htm" : "cubrel/med.htm");
        return 0;
    case 1008:
        (void)guarda_visible();
        break;
    case 1009:
        e = m_med.deshace();
        break;
    case 1010:
    case 1011: {
        // An open catalogue or header window is only brought forward.
        venMEDCAT*& v = id == 1010 ? m_catalogo : m_cabeceras;
        if (v) {
            muestra_ventana_sis(v->m_hwnd, true, true);
            return 0;
        }
        v = new venMEDCAT(*this, id == 1011); // the window deletes it when it closes
        // If crea fails, the new window is deleted, and the -1 makes the common tail show the
        // recorded error.
        if (v->crea(m_med.editable()) != 0) {
            delete v;
            v = nullptr;
            e = -1;
        }
        break;
    }
    case 1012:
        e = tipo_linea();
        break;
    case 1013:
        e = formato();
        break;
    case 1014:
        m_med.expande = lee_marca_id(1014) != 0;
        refresca();
        return 0;
    case 1015: {
        char patron[256] = {};
        if (pregunta_texto(m_hwnd, LEN("Crea referencia externa"),
                           LEN("Crea una referencia a la medición en la ventana paralela.\n"
                               "Opcionalmente puede filtrar la referencia con un grupo "
                               "analítico.\nAl crear una referencia externa, la medición actual "
                               "depende\nde la externa, cuando aquella cambie, ésta tambíen lo "
                               "hará.\nLa función deshace no trabaja con referencias externas\n"
                               "¿Grupo analítico?"),
                           patron) != 0)
            return 0;
        // The reference is inserted at the current row, filtered by the group typed, and the
        // parallel window's lines are redrawn.
        e = m_med.crea_referencia(paralela() ? &paralela()->modelo() : nullptr, patron,
                                  lista_actual(REJILLA_MED));
        if (venMED* p = paralela())
            p->muestra_lineas();
        break;
    }
    case 553:
    case 554:
    case 555:
    case 556:
        // Ids 553 to 556 become columns 0 to 3.
        e = m_med.alterna_columna(id - 553);
        break;
    default:
        return 1;
    }
    // The common tail for every case that breaks out shows any error and redraws the lines with
    // the current row kept.
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    refresca_lineas(lista_actual(REJILLA_MED));
    return 0;
}

std::intptr_t venMED::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_NCACTIVATE) {
        // Saving on activation changes, never from inside a modal dialog of this window or
        // while another save runs; coming back to it follows the budget window's line.
        if (!QApplication::activeModalWidget()) {
            // A non-zero wparam with the relation changed reloads, and refresca saves first; every
            // other change only saves. The message still returns 1, as for unhandled messages.
            if (m.wparam && m_med.relacion != m_doc.relacion_actual())
                refresca();
            else
                (void)guarda_visible();
        }
        return 1;
    }
    if (m.id == REJILLA_MED && (m.mensaje == WM_LBUTTONDOWN || m.mensaje == WM_LBUTTONUP)) {
        // Dragging selected lines onto another row of the same grid moves them there.
        const std::int32_t fila = static_cast<std::int32_t>(m.extra[0]);
        // On press, the row is remembered only if it lies in the selection, and a copy of that
        // selection is kept for the drop.
        if (m.mensaje == WM_LBUTTONDOWN) {
            lee_seleccion();
            const auto& s = m_med.seleccion;
            const bool dentro = std::find(s.begin(), s.end(), fila) != s.end();
            m_arrastre = dentro ? fila : -1;
            m_arrastrada = dentro ? s : std::vector<int32_t>();
            return 1;
        }
        const std::int32_t desde = m_arrastre;
        m_arrastre = -1;
        // Nothing moves when no drag started, when dropped on the starting row or outside a row,
        // or when the model is not editable.
        if (desde >= 0 && fila >= 0 && fila != desde && m_med.editable()) {
            m_med.seleccion = m_arrastrada;
            if (m_med.arrastra(fila) != 0)
                (void)dialogo_error_cad(Cadena(ultimo_error));
            muestra_lineas();
        }
        return 1;
    }
    if ((m.id == REJILLA_MED || m.id == REJILLA_PRO) && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(m.id, reinterpret_cast<void*>(m.lparam));
        if (m.id == REJILLA_MED && codigo == VCAM_CAMBIO)
            return cambio(reinterpret_cast<void*>(m.lparam));
        // Code 512 is answered with 0 only while the model is editable.
        if (m.id == REJILLA_MED && codigo == 512)
            return m_med.editable() ? 0 : 1;
        if (m.id == REJILLA_MED && codigo == 513)
            return copia_portapapeles();
        if (m.id == REJILLA_MED && codigo == 514)
            return pega_portapapeles(lista_actual(REJILLA_MED));
        return 1;
    }
    // A click on the header of 503 to 506 toggles that column's bit: for example, 504 toggles bit
    // 1, the length column.
    if (m.mensaje == WM_ORDEN && m.id >= REJILLA_MED + 3 && m.id <= REJILLA_MED + 6 &&
        m_med.editable()) {
        // A click on a dimension column's header: that column in or out of use.
        (void)m_med.aplica_formato(
            static_cast<uint8_t>(m_med.medicion.mascara ^ (1 << (m.id - REJILLA_MED - 3))));
        muestra_lineas();
        return 0;
    }
    if (m.mensaje == WM_ORDEN)
        return comando(m.id);
    return 1;
}

std::intptr_t venMED::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    (void)codigo;
    (void)valor;
    // Every code, and the value, lead to a full refresh.
    refresca();
    return 0;
}

venMED* abre_medicion(venPRE& doc, const char* posicion)
{
    // Each budget window has one measurement window: an open one is only brought forward.
    if (auto* v = dynamic_cast<venMED*>(doc.panel_pre(Cpanel_pre::MED))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        return v;
    }
    auto* v = new venMED(doc, false); // the window deletes it when it closes
    if (v->crea(posicion) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}

venMED* abre_certificacion(venPRE& doc)
{
    // Each budget window has one certification window: an open one is only brought forward.
    if (auto* v = dynamic_cast<venMED*>(doc.panel_pre(Cpanel_pre::CER))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        return v;
    }
    auto* v = new venMED(doc, true);
    if (v->crea(nullptr) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}
