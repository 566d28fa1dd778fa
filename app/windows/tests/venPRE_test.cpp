// The budget window on a real project: opening, titles and recent files, availability levels
// of the menu bar, the viewer variant, closing by command, the pairing of the two windows, the
// edit password, the toolbar from the settings, the measurement status and the look of the
// window at each level.
#include "app/windows/venPRE.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "app/exchange/importa.h"
#include "app/exchange/tests/anclas.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "app/windows/docpeq.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "app/works/clave.h"
#include "framework/core/fecha.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/intern/zipfac.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/barra.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "platform/ado/Valor.h"

namespace
{

// Every command item reached through enabled submenus, with whether it is enabled.
void recorre(Cmenu& m, const std::function<void(const Celemento_menu&, bool)>& f)
{
    // Entries with a null text are skipped before the submenu test, so a separator is neither
    // reported nor descended into, even if it has an id.
    for (int i = 0; i < m.numero(); ++i) {
        const Celemento_menu* e = m.elemento(i);
        if (!e->texto)
            continue;
        if (e->submenu) {
            // A submenu whose id is 0 has no state of its own to ask for, so it is always walked;
            // a numbered submenu is walked only while enabled, so the items under a disabled one
            // are never passed to f.
            if (m.habilitado_ide(e->id) || e->id == 0)
                recorre(*e->submenu, f);
            continue;
        }
        // The flag is the menu's own enable state for the id, not the state of the item's action
        // that habilitado reads.
        f(*e, m.habilitado_ide(e->id) != 0);
    }
}

// Depth-first search for an exact text match, including the '&' mnemonic and any tab and shortcut.
// A submenu holder is compared before its children, the first match in menu order wins, and the
// result is nullptr when nothing matches.
Celemento_menu* por_texto(Cmenu& m, const char* texto)
{
    for (int i = 0; i < m.numero(); ++i) {
        Celemento_menu* e = m.elemento(i);
        if (e->texto && std::string(e->texto) == texto)
            return e;
        if (e->submenu)
            if (Celemento_menu* r = por_texto(*e->submenu, texto))
                return r;
    }
    return nullptr;
}

// False when the text is not found or the item has no action; otherwise it is the action's enable
// state, which can differ from what recorre reports for the same item.
bool habilitado(Cmenu& m, const char* texto)
{
    const Celemento_menu* e = por_texto(m, texto);
    return e && e->accion && e->accion->isEnabled();
}

} // namespace

TEST(venPRE, OpensAProjectWithTitleRecentFileAndLevels)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    // The path has a space on each side, yet the title and the recent entry below expect it bare,
    // so the opener must trim the argument.
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, (" " + obra.ruta() + " ").c_str(), "", ""), 0)
        << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->documento().abierto);
    EXPECT_EQ(texto_ventana_sis(v->m_hwnd), "Cubrel1 - " + obra.ruta());
    // The recent-files list is asked for the entry under 9050, which must hold this project's
    // path.
    const char* reciente = m.marco.recientes().camino(9050);
    ASSERT_NE(reciente, nullptr);
    EXPECT_EQ(std::string(reciente), obra.ruta());
    // Right after opening, the window reports availability level 1.
    EXPECT_EQ(v->nivel_disponible(), 1);
    EXPECT_GT(v->lista_numero(500), 0);
    EXPECT_STREQ(v->menu_doc(Cmenu_doc::seguimiento).busca(9835)->texto, "ROJA");
    EXPECT_STREQ(v->menu_doc(Cmenu_doc::seguimiento).busca(9841)->texto, "OK");

    Cmenu& barra = v->menu_doc(Cmenu_doc::barra);
    // Each command reached through enabled submenus must be enabled exactly when its own nivel is
    // above the window's. For example, at window level 1 an item of nivel 2 is enabled and items
    // of nivel 1 or 0 are disabled.
    auto comprueba_nivel = [&](int nivel) {
        SCOPED_TRACE(nivel);
        int vistos = 0;
        recorre(barra, [&](const Celemento_menu& e, bool si) {
            ++vistos;
            // "Marcar como terminada" also needs a current phase.
            if (e.id == 8800)
                return;
            EXPECT_EQ(si, e.nivel > nivel) << e.id << " " << e.texto;
        });
        // Requiring more than 20 visited items keeps a walk that finds nothing from passing.
        EXPECT_GT(vistos, 20);
    };
    comprueba_nivel(1);
    EXPECT_TRUE(habilitado(barra, "&Copiar selección\tCtrl+C"));
    EXPECT_FALSE(habilitado(barra, "&Pegar selección\tCtrl+V"));
    EXPECT_FALSE(barra.habilitado_ide(965));
    // compara_panel returns an empty string when the window's look matches the reference image.
    EXPECT_EQ(compara_panel(*v, "venPRE_nivel1.png"), "");

    // The same cambia_modo(1, 0) call used by the calculated-mode test, followed by a refresh at
    // level 4, brings the window to level 0. There, paste is enabled, 8800 is disabled and mark
    // 310 reads 1, the same value the password test expects once modo_edicion is on.
    ASSERT_EQ(v->documento().cambia_modo(1, 0), 0) << ultimo_error;
    v->actualiza(4);
    EXPECT_EQ(v->nivel_disponible(), 0);
    comprueba_nivel(0);
    EXPECT_TRUE(habilitado(barra, "&Pegar selección\tCtrl+V"));
    EXPECT_FALSE(barra.habilitado_ide(8800));
    EXPECT_EQ(v->lee_marca_id(310), 1);
    EXPECT_EQ(compara_panel(*v, "venPRE_nivel0.png"), "");

    // Command 9003 sent as WM_USER closes the document. The window then drops to level 2, where
    // only commands of nivel 3 or more stay on: open, new, exit and both backup items, but not
    // save-as, close or the texts window.
    Cmensaje cierra(v->m_hwnd, WM_USER, 0, 0, 9003);
    (void)v->mensaje(cierra);
    EXPECT_EQ(v->nivel_disponible(), 2);
    comprueba_nivel(2);
    for (const char* t : {"&Abre archivo...", "&Nuevo archivo...", "&Fin programa",
                          "Crear copia de Seguridad", "Recuperar copia de Seguridad..."})
        EXPECT_TRUE(habilitado(barra, t)) << t;
    for (const char* t : {"&Guardar como...", "Cie&rra archivo", "Ventana &Textos..."})
        EXPECT_FALSE(habilitado(barra, t)) << t;
    // The toolbar buttons follow the same rule.
    EXPECT_TRUE(ventana_habilitada(v->hwnd_hijo(9000)));
    EXPECT_FALSE(ventana_habilitada(v->hwnd_hijo(9002)));
    EXPECT_FALSE(ventana_habilitada(v->hwnd_hijo(9100)));
    EXPECT_EQ(compara_panel(*v, "venPRE_nivel2.png"), "");
}

// Both message kinds are sent through the same window slot. The second pass reopens the project in
// slot 0 after the first pass has closed it.
TEST(venPRE, CloseCommandTakesOneBranchWhateverItsKind)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    for (const std::uint32_t tipo : {WM_USER, WM_ORDEN}) {
        SCOPED_TRACE(tipo);
        ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), nullptr, nullptr), 0);
        venDOC* v = ventana_documento(&m.marco, 0);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->documento().abierto);
        auto habilitados = [&](bool si) {
            // Controls 201 and 204 are checked through the window system, while 202 and 203 are
            // checked through their read-only flag.
            for (int id : {201, 204})
                EXPECT_EQ(ventana_habilitada(v->hwnd_hijo(id)), si) << id;
            // Text fields are disabled by making them read-only.
            for (int id : {202, 203})
                EXPECT_EQ(dynamic_cast<Cedita&>(*v->hijo(id)).m_solo_lectura, !si) << id;
        };
        habilitados(true);
        // The two passes differ only in the message type and in the third argument (9003 for
        // WM_ORDEN, 0 for WM_USER). The last argument is 9003 in both.
        Cmensaje orden(v->m_hwnd, tipo, tipo == WM_ORDEN ? 9003 : 0, 0, 9003);
        // A return of 1 together with the checks below shows each kind reaches the same close
        // handling, which clears the tree, both lists and the path in the title.
        EXPECT_EQ(v->mensaje(orden), 1);
        EXPECT_FALSE(v->documento().abierto);
        habilitados(false);
        EXPECT_EQ(v->arbol().numero(), 0);
        EXPECT_EQ(v->lista_numero(600), 0);
        EXPECT_EQ(v->lista_numero(500), 0);
        EXPECT_EQ(texto_ventana_sis(v->m_hwnd), "Cubrel1 - ");
    }
    // The database last open is remembered for the next window of that number.
    EXPECT_STREQ(inilee("actual", "archivo0", ""), obra.ruta().c_str());
}

// Viewer mode is switched on globally before any window is made, and it is not switched off again
// in this test.
TEST(venPRE, ViewerModeHasFiveMenusAndItsOwnFileMenu)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    pon_modo_visor(true);
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    // In viewer mode, opening slot 1 still reports success, but no window exists there afterwards.
    EXPECT_EQ(abre_ventana_documento(&m.marco, 1, obra.ruta().c_str(), "", ""), 0);
    EXPECT_EQ(ventana_documento(&m.marco, 1), nullptr);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    // The viewer title has no window number, while the normal title reads "Cubrel1".
    EXPECT_EQ(texto_ventana_sis(v->m_hwnd), "Cubrel - " + obra.ruta());
    Cmenu& barra = v->menu_doc(Cmenu_doc::barra);
    // Five menus, and the budget total's menu after them.
    ASSERT_EQ(barra.numero(), 6);
    EXPECT_EQ(barra.elemento(5)->id, 991);
    const char* esperados[] = {"&Archivo", "&Concepto", "Pro&yecto", "&Ventanas", "A&yuda"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(barra.elemento(i)->texto, esperados[i]);
    Cmenu& archivo = *barra.elemento(0)->submenu;
    int i = 0;
    // Looks for 9011 in the file menu, then requires that the very next item is 9013 with exactly
    // the given text.
    while (i < archivo.numero() && archivo.elemento(i)->id != 9011)
        ++i;
    ASSERT_LT(i + 1, archivo.numero());
    EXPECT_EQ(archivo.elemento(i + 1)->id, 9013);
    EXPECT_STREQ(archivo.elemento(i + 1)->texto, "Imorta &FIEBDC-3...");
    const int n = archivo.numero();
    // The file menu must end with 9381, then 9383, then a separator, whose text is null.
    EXPECT_EQ(archivo.elemento(n - 3)->id, 9381);
    EXPECT_EQ(archivo.elemento(n - 2)->id, 9383);
    EXPECT_EQ(archivo.elemento(n - 1)->texto, nullptr);
    // Command 9012 is missing from the viewer's menus altogether, not just disabled.
    EXPECT_EQ(barra.busca(9012), nullptr);
    EXPECT_FALSE(habilitado(barra, "Ventana &Informa..."));
    Cmenu& actual = *por_texto(barra, "Concepto act&ual")->submenu;
    // The "Concepto actual" submenu holds three entries; its first and last ids are checked.
    ASSERT_EQ(actual.numero(), 3);
    EXPECT_EQ(actual.elemento(0)->id, 9807);
    EXPECT_EQ(actual.elemento(2)->id, 9850);
    // The viewer window never creates children 310 and 1007, which the normal layout test expects
    // to exist.
    EXPECT_EQ(v->hijo(310), nullptr);
    EXPECT_EQ(v->hijo(1007), nullptr);
    EXPECT_EQ(compara_panel(*v, "venPRE_visor.png"), "");
    // Editing commands do nothing in viewer mode.
    Cmensaje copia(v->m_hwnd, WM_USER, 0, 0, 9120);
    EXPECT_EQ(v->mensaje(copia), 1);
}

TEST(venPRE, SeparatorsCarryTheirIds)
{
    // No path is given, so the window opens with no document.
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cmenu& barra = v->menu_doc(Cmenu_doc::barra);
    for (const std::int32_t id : {912000, 92500, 93200}) {
        const Celemento_menu* e = barra.busca(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_EQ(e->texto, nullptr) << id;
    }
    // With no document and outside viewer mode, the bar has seven top-level entries, against six
    // in viewer mode.
    EXPECT_EQ(barra.numero(), 7);
    EXPECT_STREQ(barra.busca(9999)->texto, "&Acerca de Cubrel...");
    // The window list entry 9506 has "&1" both as its mnemonic and at the end of its text.
    EXPECT_STREQ(barra.busca(9506)->texto, "&1 Estado de ventanas &1");
}

TEST(venPRE, ParallelWindowsPairAndUnpair)
{
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    venDOC* v0 = ventana_documento(&m.marco, 0);
    ASSERT_NE(v0, nullptr);
    EXPECT_EQ(v0->paralela(), nullptr);
    // WM_ORDEN 1007 sent to window 0 creates window 1 in the frame and links the two to each
    // other. The same message is reused after unpairing.
    Cmensaje otra(v0->m_hwnd, WM_ORDEN, 1007, 0, 1007);
    (void)v0->mensaje(otra);
    venDOC* v1 = ventana_documento(&m.marco, 1);
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1->paralela(), v0);
    EXPECT_EQ(v0->paralela(), v1);
    // The second window's title carries number 2 and an empty path, because no document is open in
    // it.
    EXPECT_EQ(texto_ventana_sis(v1->m_hwnd), "Cubrel2 - ");
    // When the frame closes panel 1, window 0's link is cleared, so paralela() never points at a
    // destroyed window.
    m.marco.cierra_panel(1);
    EXPECT_EQ(v0->paralela(), nullptr);
    (void)v0->mensaje(otra);
    v1 = ventana_documento(&m.marco, 1);
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v0->paralela(), v1);
    // The user closing the second window: the frame lets it go.
    (void)envia_mensaje(v1->m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(ventana_documento(&m.marco, 1), nullptr);
    EXPECT_EQ(v0->paralela(), nullptr);
}

TEST(venPRE, WrongEditPasswordKeepsEditModeOff)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    // The project is opened directly, without a window, to set the password. It is closed again
    // before the window opens it.
    ASSERT_EQ(obra.doc().abre(obra.ruta().c_str(), 1, 0), 0) << ultimo_error;
    // The old password is empty and the new one is given twice, as value and as confirmation.
    ASSERT_EQ(cambia_clave_edicion(obra.doc(), "", "Zq7-secreta", "Zq7-secreta"), 0)
        << ultimo_error;
    // Only a one-way hash is kept.
    const std::string guardada = obra.doc().lee_cabecera("claveedi");
    // The header must hold an Argon2id encoded string starting with "$argon2id$" and must not
    // contain the plain password anywhere.
    EXPECT_EQ(guardada.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(guardada.find("Zq7-secreta"), std::string::npos);
    (void)obra.doc().cierra();

    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    ASSERT_FALSE(v->documento().modo_edicion);
    Cguion guion;
    // Answers are queued in the order the dialogs ask. The password prompt accepts "mala" with
    // code 0, then the error dialog is acknowledged.
    persona().agrega_respuesta(0, "mala");
    persona().agrega_respuesta(0); // the error dialog
    // The same WM_ORDEN 310 message is sent three times, once per queued answer.
    Cmensaje edita(v->m_hwnd, WM_ORDEN, 310, 1, 310);
    (void)v->mensaje(edita);
    EXPECT_FALSE(v->documento().modo_edicion);
    EXPECT_EQ(v->lee_marca_id(310), 0);
    // Code 1 cancels the prompt, so even the right password typed there leaves editing off.
    persona().agrega_respuesta(1, "Zq7-secreta"); // cancelled
    (void)v->mensaje(edita);
    EXPECT_FALSE(v->documento().modo_edicion);
    // Only an accepted prompt with the right password turns editing on and sets mark 310 to 1.
    persona().agrega_respuesta(0, "Zq7-secreta");
    (void)v->mensaje(edita);
    EXPECT_TRUE(v->documento().modo_edicion);
    EXPECT_EQ(v->lee_marca_id(310), 1);
}

TEST(venPRE, ToolbarFromTheSettingIsComposedByteForByte)
{
    // The list 9000, 9001, separator, 9120 as the settings keep it.
    graba_ids_barra(0, {9000, 9001, 0, 9120});
    // Ids are kept space separated with a trailing space, and 0 stands for a separator.
    ASSERT_STREQ(inilee("actual", "barra", ""), "9000 9001 0 9120 ");
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    // The layout lines are taken first. The setting is then emptied on the next line, so later
    // tests get the default toolbar.
    const std::vector<std::string> l = v->lineas_disposicion(nullptr, nullptr);
    (void)inigraba("actual", "barra", "");
    ASSERT_GT(l.size(), 7u);
    const std::vector<std::string> esperadas = {
        "10  9000:Bb2f0,:'¡¡00001616BAR1':'&Abre archivo...' ",
        "10  9001:Bb2f0,:'¡¡01001616BAR1':'&Nuevo archivo...' ",
        "10  SV,,:2:2",
        "10  9120:Bb2f0,:'¡¡19001616BAR2':'&Copiar selección\tCtrl+C' ",
        "10\tN,,-1",
    };
    for (size_t i = 0; i < esperadas.size(); ++i)
        EXPECT_EQ(l[2 + i], esperadas[i]) << i;
    // The line after the toolbar must start with "12  8830:".
    EXPECT_EQ(l[2 + esperadas.size()].rfind("12  8830:", 0), 0u);
    EXPECT_NE(v->hijo(9120), nullptr);
    // Only buttons named in the setting are created: 9120 exists and 9100 does not.
    EXPECT_EQ(v->hijo(9100), nullptr);
}

TEST(venPRE, MeasurementStatusIcon)
{
    struct Caso {
        const char* id;
        double q0, q1;
        bool terminada;
        int fase, tipo, tipo_padre;
        const char* icono;
    };
    // Exact equality and a gap of 0.000001 give the same icon, so the comparison allows at least
    // that tolerance. More measured than budgeted gives a second icon. Less measured gives an icon
    // only when terminada is set. Phase 0, a concept of tipo 1 or a parent of tipo 2 gives the
    // empty string.
    const Caso CASOS[] = {
        {"igual", 2, 2, false, 1, 0, 1, "¡¡07001616BAR3"},
        {"casi igual", 2, 2.000001, false, 1, 0, 1, "¡¡07001616BAR3"},
        {"mas medido", 2, 3, false, 1, 0, 1, "¡¡08001616BAR3"},
        {"menos y terminada", 2, 1, true, 2, 0, 1, "¡¡11001616BAR2"},
        {"menos sin terminar", 2, 1, false, 2, 0, 1, ""},
        {"fase cero", 2, 2, false, 0, 0, 1, ""},
        {"concepto carpeta", 2, 2, false, 1, 1, 1, ""},
        {"padre no carpeta", 2, 2, false, 1, 0, 2, ""},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(icono_estado_medicion(c.q0, c.q1, c.terminada, c.fase, c.tipo, c.tipo_padre),
                     c.icono);
    }
}

TEST(docpeq, SmallSharedOperations)
{
    // With mask "AAABB", a code longer than the first three-letter group gives its first three
    // characters. A code of exactly three gives ".", and "." itself or a code ending in '%' gives
    // nullptr.
    EXPECT_STREQ(prefijo_nivel("AAABB", "12345"), "123");
    EXPECT_STREQ(prefijo_nivel("AAABB", "123"), ".");
    EXPECT_STREQ(prefijo_nivel("AAABB", "1234#"), "123");
    EXPECT_EQ(prefijo_nivel("AAABB", "."), nullptr);
    EXPECT_EQ(prefijo_nivel("AAABB", "12%"), nullptr);

    // With modoSIGANTsig at 0, 1001 counts as next and 1000 as previous. Setting it to 1 swaps
    // both the roles and the button order string, and it is put back to 0 afterwards.
    EXPECT_TRUE(es_siguiente(1001));
    EXPECT_TRUE(es_anterior(1000));
    EXPECT_STREQ(orden_botones_pagina(), "PANT PSIG");
    (void)inigraba_entero("estado", "modoSIGANTsig", 1);
    EXPECT_TRUE(es_siguiente(1000));
    EXPECT_TRUE(es_anterior(1001));
    EXPECT_STREQ(orden_botones_pagina(), "PSIG PANT");
    (void)inigraba_entero("estado", "modoSIGANTsig", 0);

    (void)inigraba("pan", "bushis3", formatea_historia(2, 1, "A*", "muro"));
    (void)inigraba("pan", "bushis7", "5~0");
    Clistex h;
    lee_historia(h);
    ASSERT_EQ(h.numero(), 2);
    const Centrada_historia a = analiza_historia(h.texto(0));
    EXPECT_EQ(a.tipo, 2);
    EXPECT_EQ(a.clase, 1);
    EXPECT_EQ(a.codigo, "A*");
    EXPECT_EQ(a.resumen, "muro");
    const Centrada_historia b = analiza_historia(h.texto(1));
    // The raw "5~0" entry parses to tipo 5 with an empty code and summary.
    EXPECT_EQ(b.tipo, 5);
    EXPECT_EQ(b.codigo, "");
    EXPECT_EQ(b.resumen, "");
    (void)inigraba("pan", "bushis3", "");
    (void)inigraba("pan", "bushis7", "");
}

TEST(venPRE, NewFileCommandCreatesFromTheBaseTemplateInTheWindow)
{
    prueba_bc3::Ccarpeta c;
    // The program data folder is pointed at the test data, which must hold the base template, and
    // the second path at a temporary folder. Both are reset to empty at the end.
    pon_programa(datos_prueba().c_str(), c.ruta().c_str(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(datos_prueba() + "/Plantillas/base.qub"));
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    const std::string nueva = c.ruta() + "/nueva.qub";
    {
        Cguion guion;
        // Answers are tied to dialog names: "grabar" receives the new file's full path and
        // "diaplantilla" the template path relative to the data folder.
        persona().agrega_respuesta(0, nueva.c_str(), "grabar");
        persona().agrega_respuesta(0, "Plantillas/base.qub", "diaplantilla");
        Cmensaje orden(v->m_hwnd, WM_ORDEN, 9001, 0, 9001);
        (void)v->mensaje(orden);
        // No dialog raised by command 9001 went without a queued answer.
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    }
    ASSERT_TRUE(v->documento().abierto) << ultimo_error;
    EXPECT_EQ(v->documento().archivo, nueva);
    EXPECT_EQ(texto_ventana_sis(v->m_hwnd), "Cubrel1 - " + nueva);
    const ado::Valor raiz[] = {ado::Valor(1)};
    // Concept 1 of the new project, bound as a parameter, must carry the current working date in
    // fec.
    EXPECT_EQ(entero_sql(v->documento(), "select fec from con where ide=?", raiz), fecha_trabajo());
    m.marco.cierra_panel(0);
    pon_programa("", "", nullptr);
}

TEST(venPRE, FrameFactoryMakesBudgetWindows)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    // This installs fabrica_ventana_documento, which the frame's abre_panel uses to build the
    // window. It is reset to nullptr at the end so later tests get no budget windows from the
    // frame.
    instala_ventana_presupuesto();
    ASSERT_EQ(m.marco.abre_panel(0, obra.ruta()), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->documento().abierto);
    EXPECT_EQ(m.marco.documento(0)->archivo(), obra.ruta());
    // The frame's second slot pairs with the first.
    ASSERT_EQ(m.marco.abre_panel(1, {}), 0);
    EXPECT_EQ(ventana_documento(&m.marco, 1)->paralela(), v);
    fabrica_ventana_documento = nullptr;
}

TEST(venPRE, DroppedFilesAreTakenAndHandedOn)
{
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    auto* v = dynamic_cast<venPRE*>(ventana_documento(&m.marco, 0));
    ASSERT_NE(v, nullptr);
    QMimeData datos;
    datos.setUrls({QUrl::fromLocalFile("/tmp/obra.bc3")});
    // Entering with a file URL and a copy effect is accepted with the same copy effect.
    EXPECT_EQ(v->arrastre().entra(datos, 0, 10, 10, DROPEFFECT_COPY, 0), DROPEFFECT_COPY);
    Cguion guion;
    // A ".bc3" file leads to the "manimp" question, answered here with a null text as a cancel.
    persona().agrega_respuesta(0, nullptr, "manimp"); // the import mode question, cancelled
    (void)v->arrastre().suelta(datos, 0, 10, 10, DROPEFFECT_COPY);
    // No pending answer means the "manimp" question was asked and consumed.
    EXPECT_EQ(persona().respuestas_pendientes(), 0) << "the exchange file asked how to import";
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    // After the drop the drag object holds no data.
    EXPECT_FALSE(v->arrastre().hay_datos());
}

namespace
{

// A panel that records the change codes it is told.
class Cpanel_prueba : public Cventana
{
public:
    // Only a reference to the caller's vector is kept, so the vector must outlive the panel.
    explicit Cpanel_prueba(std::vector<int>& avisos) : m_avisos(avisos) {}
    // Records each change code as an int and ignores the second argument.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t) override
    {
        m_avisos.push_back(static_cast<int>(codigo));
        return 0;
    }

private:
    std::vector<int>& m_avisos;
};

} // namespace

TEST(venPRE, RefreshLevelsTellThePanelsTheirChangeCode)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    std::vector<int> avisos;
    // Assigning through the reference that panel() returns replaces the window's values panel with
    // the recording one.
    v->panel(Cpanel_doc::valores) = new Cpanel_prueba(avisos);
    struct Caso {
        int nivel;
        std::vector<int> esperado;
    };
    // Each case pairs a refresh level with the codes the panel must receive. Level 0 sends
    // nothing, both -3 and 3 send 0, 4 sends 2, and 5 and 6 both send 1.
    const Caso CASOS[] = {{0, {}}, {-3, {0}}, {3, {0}}, {4, {2}}, {5, {1}}, {6, {1}}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nivel);
        avisos.clear();
        v->actualiza(c.nivel);
        EXPECT_EQ(avisos, c.esperado);
    }
    // A closed database refreshes as closed at any level, and only the tree is told.
    Cmensaje cierra(v->m_hwnd, WM_ORDEN, 9003, 0, 9003);
    (void)v->mensaje(cierra);
    avisos.clear();
    // After the close command, a level 2 refresh sends nothing to the values panel, and the window
    // stays at level 2 with an empty tree.
    v->actualiza(2);
    EXPECT_TRUE(avisos.empty());
    EXPECT_EQ(v->nivel_disponible(), 2);
    EXPECT_EQ(v->arbol().numero(), 0);
}

TEST(venPRE, LayoutVariants)
{
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    // Without a document and with default settings, all of these children exist.
    for (int id : {200,  201,  202,  203,  204,  205,  209,  310,  450,  559,  1000, 1001,
                   1002, 1003, 1004, 1005, 1006, 1007, 1017, 8811, 8815, 8825, 8832, 8850})
        EXPECT_NE(v->hijo(id), nullptr) << id;
    m.marco.cierra_panel(0);

    // Without the summary field the last two search buttons keep their ids.
    (void)inigraba_entero("estado", "buscodyres", 0);
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->hijo(203), nullptr);
    EXPECT_EQ(v->hijo(209), nullptr);
    EXPECT_NE(v->hijo(204), nullptr);
    EXPECT_NE(v->hijo(205), nullptr);
    (void)inigraba_entero("estado", "buscodyres", 1);
    m.marco.cierra_panel(0);

    // Viewer mode: status texts in the toolbar, no edit box, a short page bar.
    pon_modo_visor(true);
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    // In viewer mode, status text 301 is found inside child 10, not directly in the window.
    EXPECT_NE(v->busca_id(10)->busca_id(301), nullptr);
    for (int id : {310, 1005, 1006, 1007, 1017})
        EXPECT_EQ(v->hijo(id), nullptr) << id;

    // Grid columns given by the caller replace the default ones only.
    const std::vector<std::string> propias = {" 'Uno',2,1111"};
    const std::vector<std::string> l = v->lineas_disposicion(nullptr, &propias);
    std::string rejilla;
    for (const std::string& x : l)
        if (x.rfind("500 ", 0) == 0)
            rejilla = x;
    // The first default column 'Tipo' stays, the caller's column follows it and the '_0' column
    // comes after. Column 1104 is dropped, and the later defaults remain.
    EXPECT_EQ(rejilla.rfind("500 'Tipo',1,1202,b1 'Uno',2,1111 '_0',", 0), 0u) << rejilla;
    EXPECT_EQ(rejilla.find("1104"), std::string::npos);
    // The literal is split after "\xB7" because a hex escape takes every following hex digit, and
    // without the split "2" would join the escape.
    EXPECT_NE(rejilla.find("'_31',\xB7"
                           "2,1331 '%',-1,1225 'Info',-2,1213"),
              std::string::npos);
}

TEST(venPRE, CalculatedModeSwitchesOnAndOff)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    auto* v = dynamic_cast<venPRE*>(ventana_documento(&m.marco, 0));
    ASSERT_NE(v, nullptr);
    // The project mode is changed with cambia_modo(1, 0) before the toggle is tried.
    ASSERT_EQ(v->proyecto().cambia_modo(1, 0), 0) << ultimo_error;
    const bool antes = v->proyecto().calculo_automatico();
    // Command 8330 flips calculo_automatico and returns 1, so two sends must bring back the
    // starting value.
    Cmensaje calculado(v->m_hwnd, WM_ORDEN, 8330, 0, 8330);
    EXPECT_EQ(v->mensaje(calculado), 1);
    EXPECT_NE(v->proyecto().calculo_automatico(), antes) << ultimo_error;
    EXPECT_EQ(v->mensaje(calculado), 1);
    EXPECT_EQ(v->proyecto().calculo_automatico(), antes) << ultimo_error;
}

TEST(venPRE, OpensAnExchangeArchiveIntoItsOwnProject)
{
    const std::string bc3 = carpeta_anclas() + "/fparra00__pres.bc3";
    if (carpeta_anclas().empty() || !std::filesystem::exists(bc3))
        GTEST_SKIP() << "sin el archivo fparra00__pres.bc3 de las anclas";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("cubrel_abre_bcz_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        zipfac::Escritor w;
        ASSERT_EQ(w.crea((dir / "X.bcz").string()), 0);
        ASSERT_EQ(w.agrega_archivo(bc3, "X/X.bc3"), 0);
        ASSERT_EQ(w.cierra(), 0);
    }
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    const std::string qub = (dir / "X.qub").string();
    // Opening the ".bcz" creates "X.qub" beside the archive and opens that as the document, with
    // rows in grid 500.
    ASSERT_EQ(v->abre_archivo((dir / "X.bcz").c_str(), ""), 0) << ultimo_error;
    ASSERT_TRUE(std::filesystem::exists(qub));
    EXPECT_TRUE(v->documento().abierto);
    EXPECT_EQ(v->documento().archivo, qub);
    EXPECT_GT(v->lista_numero(500), 0);
    // For an unknown extension, the call fails and the error names the extension, not the fact
    // that the file does not exist.
    EXPECT_NE(v->abre_archivo((dir / "nota.txt").c_str(), ""), 0);
    EXPECT_STREQ(ultimo_error, "Extensión desconocida");
    m.marco.cierra_panel(0);
    std::filesystem::remove_all(dir);
}

TEST(venPRE, CompactsAndChecksTheOpenProject)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    // The row count is read before compaction, which must not change it, the file or the open
    // state.
    const std::int32_t filas = v->lista_numero(500);
    Cguion guion;
    // Compaction asks two dialogs, each acknowledged with code 0. The check asks one and leaves a
    // log at dirtemporal("chequea", "log").
    persona().agrega_respuesta(0); // "Confirmación"
    persona().agrega_respuesta(0); // "Compactación correcta"
    Cmensaje compacta(v->m_hwnd, WM_ORDEN, 9321, 0, 9321);
    (void)v->mensaje(compacta);
    EXPECT_TRUE(v->documento().abierto);
    EXPECT_EQ(v->documento().archivo, obra.ruta());
    EXPECT_EQ(v->lista_numero(500), filas);
    persona().agrega_respuesta(0); // "Chequear Archivo"
    Cmensaje chequea(v->m_hwnd, WM_ORDEN, 9320, 0, 9320);
    (void)v->mensaje(chequea);
    EXPECT_TRUE(std::filesystem::exists(dirtemporal("chequea", "log")));
    EXPECT_TRUE(v->documento().abierto);
    // Every queued answer was used and no dialog went unanswered, so exactly three dialogs were
    // shown.
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
}
