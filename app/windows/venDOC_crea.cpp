// The document window's construction: its layout text, the first state of its controls, the
// menu bar attached and the automatic-backup timer.
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

#include "app/budget/Cpresupuesto.h"
#include "app/windows/copia_automatica.h"
#include "app/windows/docpeq.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/barra.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// The default toolbar as command ids, ended by -1; it is both returned by barra_defecto and passed
// to compone_barra as the default when the layout is built.
constexpr std::int32_t BARRA_DEFECTO[] = {9000, 9001, 9002, 0,    9120, 9121, 9100, 9101, 9104,
                                          8101, 0,    9201, 9204, 8203, 8204, 9222, 9220, 8202,
                                          0,    9383, 8300, 9300, 8350, 8360, 9505, -1};

} // namespace

const std::int32_t* venDOC::barra_defecto()
{
    return BARRA_DEFECTO;
}

// Builds the window layout as one text entry per line, which crea joins with newlines and passes
// to crea_ventana; extra lines are placed after the second "1  SH" line, and columnas replaces
// only the five default grid columns.
std::vector<std::string> venDOC::lineas_disposicion(const std::vector<std::string>* extra,
                                                    const std::vector<std::string>* columnas)
{
    std::vector<std::string> l;
    l.push_back("1  SH,,:::600");
    l.push_back(formatea("1,TH 9:BPb2f0,:'%s':'%s',12:0,24:2:2 10:T,,:0:m,24:2:2   "
                         "12:T,,74:m:m,24:2:2",
                         "!!00021616ICONOS", LEN("Personalizar la barra de herramientas")));
    Clistex barra;
    // The toolbar lines come from the menu's toolbar, with BARRA_DEFECTO as its default.
    compone_barra(barra, menu_doc(Cmenu_doc::barra), 10, BARRA_DEFECTO);
    for (int i = 0; i < barra.numero(); ++i)
        l.push_back(barra.texto(i));
    l.push_back(formatea("12  8830:BCb2f0,:'%s':'%s'", "¡¡00031616LIBROS",
                         LEN("Calcula cantidades parciales de la fase actual")));
    l.push_back(formatea("12  8831:BCb2f0,:'%s':'%s'", "¡¡02031616LIBROS",
                         LEN("Calcula cantidades a origen de la fase actual")));
    l.push_back(formatea("12  8832:Bb2f0e1t2,::'%s'", LEN("Bloquea / desbloquea fase")));
    // Controls 301 and 302 exist only in viewer mode.
    if (modo_visor()) {
        l.push_back("10\t301:Sl0e,,:2m");
        l.push_back("10\t302:Sl2e");
    }
    l.push_back("1  SH");
    if (extra)
        l.insert(l.end(), extra->begin(), extra->end());
    l.push_back("1,T,,:m:m,z2+6:n    288:T");
    l.push_back("288 294:T DVp40,,7:n,z1+3 40:T");
    const std::string tipo_icono = m_documento->tipos().icono(1, 0, 0);
    // The ini key estado/buscodyres (default 1) chooses between a search area with both a code
    // field (202) and a summary field (203) and one with only the code field plus button 204,
    // which orden_navegacion runs as the quick search.
    if (inilee_entero("estado", "buscodyres", 1) != 0)
        l.push_back(
            formatea("294 200:BPb3f0e1,'%s' 201:BPb2f0,:%s:'%s' 202:ESl1b0,,-1 209:DVp40,,7:2,z1 "
                     "203:ESl1b0,,-2:1 BPb2f0,:%s,18:n,18 BPb2f0,:%s:'%s',15:2,18 ",
                     LEN("Búsqueda"), tipo_icono.c_str(),
                     LEN("Seleccione el tipo de concepto a buscar"), "!!01021616ICONOS",
                     "!!02021616ICONOS", LEN("Ver histórico de búsquedas rápidas realizadas")));
    else
        l.push_back(formatea(
            "294 200:BPb3f0e1,'%s' 201:BPb2f0,:%s:'%s' 202:ESl1b0,,-1 204:BPb2f0,:%s,18:n,18 "
            "BPb2f0,:%s:'%s',15:2,18 ",
            LEN("Búsqueda"), tipo_icono.c_str(), LEN("Seleccione el tipo de concepto a buscar"),
            "!!01021616ICONOS", "!!02021616ICONOS",
            LEN("Ver histórico de búsquedas rápidas realizadas")));
    std::string botones;
    // Ten slots, each with buttons 450+k and 550+k, are created; these are the ids
    // orden_navegacion passes to orden_boton_camino.
    for (int k = 0; k < 10; ++k)
        botones += formatea("%d:Be1b3f0l1,,:0:0,:0:2 %d:Be1b3f0,,16:0:6,:0:2 ", 450 + k, 550 + k);
    // Each pair formats to 50 characters, so the ten pairs come to about 500 and stay well under
    // this 8191-character limit.
    if (botones.size() > 8191)
        botones.resize(8191);
    l.push_back(formatea("40,410:T  400:BBb3f0,,24:4:4 %s 401:Sl1,,:m,:2:2 402:Sl0e,,:m:m "
                         "Sl1e,,:m:m",
                         botones.c_str()));
    l.push_back("1 60:T,,:m:m,:m");
    l.push_back("60  70:TV");
    l.push_back(formatea("70,THb2 Sl1e1,'%s',,15 S 610:BPb2f0,:%s:'%s',16,15",
                         LEN("Árbol del presupuesto"), "¡¡08011616BAR3",
                         LEN("Cerrar panel de árbol\n\n(para volverlo a abrirlo arrastre la "
                             "barra vertical izquierda)")));
    l.push_back("70  600:Lo");
    l.push_back("60 74:DVp0");
    l.push_back("60 80:T");
    l.push_back("80  890:TV");
    l.push_back("890,T,,,::n 810:Sl0b3f2 Sl0b3e Sl0b3e");
    l.push_back("890  800:Gb3f2");
    l.push_back("80  500:VCAMd2c301*,,,:::256");
    std::string rejilla = "500";
    // The type column comes first whether or not columnas is given.
    rejilla += formatea(" '%s',1,%d,b1", LEN("Tipo"), 1202);
    if (columnas)
        for (const std::string& c : *columnas)
            rejilla += c;
    else {
        rejilla += formatea(" '%s',2,%d", LEN("Código"), 1104);
        rejilla += formatea(" '%s',·1,%d", LEN("Ud"), 1105);
        rejilla += formatea(" '%s',6,%d", LEN("Resumen"), 1106);
        rejilla += formatea(" '%s',·2,%d", LEN("Fecha"), 1107);
        rejilla += formatea(" '%s',·2,%d", LEN("Precio"), 1108);
    }
    // The 32 numbered columns "_0" to "_31" get keys 1300 to 1331; the percent and Info columns
    // always follow them.
    for (int i = 0; i < 32; ++i)
        rejilla += formatea(" '_%d',·2,%d", i, 1300 + i);
    rejilla += formatea(" '%s',-1,%d", LEN("%"), 1225);
    rejilla += formatea(" '%s',-2,%d", LEN("Info"), 1213);
    l.push_back(rejilla);
    // In viewer mode the page bar has only the page buttons; otherwise it adds 1005, the Padres
    // button 1006 (which orden_navegacion uses to enter uses), the window label 1007 and the
    // new-concept type button 1017.
    std::string pagina =
        formatea("1,Tl0,,:m:m,:m:m  1000:%s PSUP PINF N,,m 1004:PPRI ", orden_botones_pagina());
    if (!modo_visor()) {
        pagina += " 1005:PTRA";
        pagina += formatea(" 1006:B,'%s':'%s'", LEN("Padres"), "¡¡01031616BAR1");
        // The label is "Cubrel" with a middle dot and 2 - m_numero after it; for example, window 1
        // shows "Cubrel·1".
        pagina += formatea(" 1007:Bb5,'%s':%s,,:0,20 1017:Bb6f0,:%s:'%s',14,:0:0",
                           formatea("%s%c%d", "Cubrel", '\xB7', 2 - m_numero), "¡¡08011616BAR1",
                           "¡¡00071010BAR10",
                           formatea("%s...", LEN("Seleccionar tipo de concepto para crear Nuevo")));
    }
    l.push_back(pagina);
    l.push_back("");
    return l;
}

// Menus are built first because lineas_disposicion composes the toolbar from menu_doc; if
// crea_ventana fails, the function returns 1 before any later state is set, and it returns 0 on
// success.
int venDOC::crea(const std::vector<std::string>* extra, const std::vector<std::string>* columnas)
{
    crea_menus();
    menus_utilidades();
    // The window-state files on disk change while the program runs: listed as the menu opens.
    if (QMenu* q = menu_doc(Cmenu_doc::ventanas).menu_qt())
        QObject::connect(q, &QMenu::aboutToShow, q, [this] { llena_menu_estados(); });
    std::string texto;
    for (const std::string& linea : lineas_disposicion(extra, columnas))
        texto += linea + "\n";
    // The window is named "pan-" followed by its number.
    if (crea_ventana(nullptr, "Om0", formatea("pan-%d", m_numero), texto.c_str(), 4) != 0)
        return 1;
    // The window counts as created only after crea_ventana succeeds.
    m_creada = true;
    (void)mensaje_hijo_texto(1004, "¡¡09051616BAR3");
    (void)mensaje_hijo(200, WM_TEXTO_TIP,
                       reinterpret_cast<std::uintptr_t>(
                           LEN("Abrir ventana de Búsqueda\n(Con botón derecho se copia la "
                               "búsqueda\nactual al portapapeles)")),
                       0);
    menu_doc(Cmenu_doc::barra).habilita(9204, 1);
    (void)habilita_hijo(9204, 1);
    (void)habilita_hijo(9360, 1);
    // The thumbnail view starts hidden and leaves its room to the grid.
    (void)muestra_hijo(890, 0);
    if (Ccontrol* c = busca_id(890))
        c->oculta(1);
    // Column widths are set once the grid and its header exist.
    ajusta_columnas();
    menu_doc(Cmenu_doc::barra).asigna_ventana(this);
    coloca_barra_menu();
    // The search type, class and texts are restored from the "pan" ini section, with defaults -1,
    // 0 and empty.
    m_bus_tipo = inilee_entero("pan", "bustip", -1);
    m_bus_clase = inilee_entero("pan", "buscla", 0);
    muestra_tipo_busqueda();
    (void)pon_texto_id(202, inilee("pan", "buscod", ""));
    (void)pon_texto_id(203, inilee("pan", "busres", ""));
    // The view is filled before the automatic-backup timer starts on this window's timer.
    actualiza(5);
    arranca_copia_automatica(m_hwnd, m_temporizador);
    return 0;
}

// Sets each grid column to its width in characters times the frame font's average letter width,
// plus 8; for example, a code column of 12 characters with an average width of 7 gets 92 pixels.
// Columns whose key is not in the table get width 0.
void venDOC::ajusta_columnas()
{
    // Widths in characters of the columns a new grid shows; the extra columns and the
    // computed ones wait for a folder's column set.
    static const struct {
        std::int32_t clave, caracteres;
    } ANCHOS[] = {{1202, 3},  {1104, 12}, {1105, 4}, {1106, 42}, {1107, 10}, {1108, 12}, {1220, 12},
                  {1221, 10}, {1224, 10}, {1226, 3}, {1219, 13}, {1225, 6},  {1213, 5}};
    auto* g = dynamic_cast<venVCAM*>(busca_id(500));
    if (!g || !g->m_cabecera)
        return;
    Ccabecera_vcam& c = *g->m_cabecera;
    const int medio = letra_marco(1).ancho_medio;
    // The loop stops at the shorter of the header's column count and its width vector, so neither
    // is indexed past its end.
    for (int j = 0; j < c.numero() && j < static_cast<int>(c.m_anchos.size()); ++j) {
        const std::int32_t clave = g->clave_columna(j);
        int ancho = 0;
        for (const auto& a : ANCHOS)
            if (a.clave == clave)
                ancho = a.caracteres * medio + 8;
        c.m_anchos[static_cast<size_t>(j)] = ancho;
    }
    g->repinta(1);
}

// Places the menu bar across the top at its preferred height and gives the content window the rest
// of the height, clamped at 0; nothing moves if the bar, the widget or the content window is
// missing.
void venDOC::coloca_barra_menu()
{
    QMenuBar* barra = menu_doc(Cmenu_doc::barra).barra_qt();
    QWidget* w = widget_ventana(m_hwnd);
    if (!barra || !w || !m_contenido || !m_contenido->m_hwnd)
        return;
    const int alto = barra->sizeHint().height();
    barra->setGeometry(0, 0, w->width(), alto);
    mueve_ventana(m_contenido->m_hwnd, 0, alto, w->width(), std::max(0, w->height() - alto), true);
}
