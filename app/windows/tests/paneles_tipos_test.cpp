// The panels of types and classes, values and characteristics on a project imported from the
// shared anchor: the series of the type dialog, the class counts, values written as a user
// types them, edit and viewer modes, and the look of each panel.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/caracteristicas.h"
#include "app/budget/tabtip.h"
#include "app/budget/valores.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/windows/seltip.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "app/windows/venCAR.h"
#include "app/windows/venTIPCLA.h"
#include "app/windows/venVAL.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona_terminal.h"
#include "framework/ui/menu.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "platform/ado/Valor.h"

namespace
{

std::string compara(Cventana& v, const char* nombre, int ancho, int alto)
{
    v.mueve(0, 0, ancho, alto, true, true);
    return compara_panel(v, nombre);
}

} // namespace

// Fixture on the anchor window. Every test starts with the document in mode 1, where the panels
// below report `editable()`; they stop once mode 0 is set and they are notified.
class PanelesTipos : public Cventana_ancla<>
{
protected:
    void SetUp() override
    {
        Cventana_ancla::SetUp();
        // When the anchor project did not open, there is no document to switch, so the mode change
        // is skipped.
        if (!abierta())
            return;
        ASSERT_EQ(v->documento().cambia_modo(1, 0), 0) << ultimo_error;
    }

    // Creates a record in "con" with the given code, type and class, and returns its ide. The
    // tests treat a value above 0 as success. The result of `pon_texto` is ignored.
    std::int32_t concepto(const char* codigo, std::int32_t tipo, std::int32_t clase)
    {
        Cdato cod;
        (void)cod.pon_texto(codigo);
        return v->documento().crea_registro("con", cod, tipo, clase);
    }

    // Adds a value type to "valtip": code, data kind in "tip", range text in "ran", and a position
    // equal to its own ide. Each write is checked with a non-fatal EXPECT, so the ide is returned
    // even if a field write fails.
    std::int32_t tipo_valor(const char* codigo, int datos, const char* rango)
    {
        Cpresupuesto& doc = v->documento();
        Ctabla* t = doc.tabla("valtip");
        const std::int32_t ide = crea_registro_bd(*t, Cdato::Cdato_texto(codigo));
        EXPECT_GT(ide, 0) << ultimo_error;
        EXPECT_EQ(t->graba_campo_ide(ide, "tip", Cdato::Cdato_entero(datos)), 0) << ultimo_error;
        EXPECT_EQ(t->graba_campo_ide(ide, "ran", Cdato::Cdato_texto(rango)), 0) << ultimo_error;
        EXPECT_EQ(t->graba_campo_ide(ide, "pos", Cdato::Cdato_entero(ide)), 0) << ultimo_error;
        return ide;
    }
};

TEST_F(PanelesTipos, TypeDialogMakesASeriesOfConsecutiveCodes)
{
    Cpresupuesto& doc = v->documento();
    // "." is looked up as the root concept that the series lines are added under.
    const std::int32_t raiz = doc.conceptos().busca(".");
    ASSERT_GT(raiz, 0);
    const std::int32_t a09 = concepto("A-09", 7, 0);
    ASSERT_GT(a09, 0) << ultimo_error;
    // k is the row index of the pair (7,2) in the types table, and answering the dialog with that
    // index picks the pair.
    const int k = doc.tipos().indice_clase(7, 2);
    ASSERT_GE(k, 0);
    Cpersona_terminal p;
    Cinstala_persona instala(p);
    // The text "3" is the length of the series. Starting at A-09 it gives three codes, A-09, A-10
    // and A-11, the same count that `serie_tipo_clase` receives as 3 further down.
    p.agrega_respuesta(k, "3", "pantipclasel");
    Cserie_tipo serie{raiz, a09, "A-09"};
    std::int32_t tipo = 7, clase = 0;
    EXPECT_EQ(selecciona_tipo(tipo, clase, v->m_hwnd, doc, false, &serie, v), 0) << ultimo_error;
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0) << ultimo_error;
    // Folding the pair into one number makes a single check. Type 7 and class 2 give 7*100+2 =
    // 702.
    EXPECT_EQ(tipo * 100 + clase, 702);
    for (const char* codigo : {"A-09", "A-10", "A-11"}) {
        // A-09 must also be found under the 7·2 key, so the concept that already existed takes the
        // chosen pair.
        const std::int32_t c = doc.conceptos().busca(formatea("7·2·%s", codigo));
        ASSERT_GT(c, 0) << codigo;
        const ado::Valor par[] = {ado::Valor(static_cast<int>(raiz)),
                                  ado::Valor(static_cast<int>(c))};
        // A-09 is skipped for the root-line check because it was created without a line under the
        // root.
        if (c != a09) {
            EXPECT_EQ(entero_sql(doc, "select count(*) from rcc where com=? and des=?", par), 1)
                << codigo;
        }
    }
    // The count stops the series at three, so no A-12 is made.
    EXPECT_LE(doc.conceptos().busca("7·2·A-12"), 0);
    // They go after the parent's lines, in order.
    Clis hijos(4);
    const ado::Valor pr[] = {ado::Valor(static_cast<int>(raiz))};
    // The root's child lines are read in their `pos` order, so the last two entries show where and
    // in what order the new lines went.
    ASSERT_EQ(consulta_enteros("select des from rcc where com=? order by pos", doc, hijos, pr), 0);
    ASSERT_GE(hijos.numero(), 2);
    EXPECT_EQ(*hijos.elemento<std::int32_t>(hijos.numero() - 2), doc.conceptos().busca("7·2·A-10"));
    EXPECT_EQ(*hijos.elemento<std::int32_t>(hijos.numero() - 1), doc.conceptos().busca("7·2·A-11"));

    // A code with search characters is refused before anything changes.
    std::vector<std::int32_t> creados;
    const Cserie_tipo mala{raiz, 0, "A?1"};
    // The check runs before any creation: the call fails, sets the error text and leaves the
    // output vector empty.
    EXPECT_NE(serie_tipo_clase(doc, mala, 7, 2, 3, creados), 0);
    EXPECT_STREQ(ultimo_error, "Código con caracteres de búsqueda");
    EXPECT_TRUE(creados.empty());
}

TEST_F(PanelesTipos, TypeDialogAnswersForNoTypeAndUnknownPairs)
{
    Cpresupuesto& doc = v->documento();
    Cpersona_terminal p;
    Cinstala_persona instala(p);
    // The second button: no type when allowed, cancel otherwise.
    p.agrega_respuesta(-1, nullptr, "pantipclasel");
    std::int32_t tipo = 7, clase = 2;
    // With the no-type option allowed (true), the answer sets both type and class to 0 and the
    // call returns 0.
    EXPECT_EQ(selecciona_tipo(tipo, clase, v->m_hwnd, doc, true), 0);
    EXPECT_EQ(tipo * 100 + clase, 0);
    p.agrega_respuesta(-1, nullptr, "pantipclasel");
    tipo = 7;
    // Without that option the same button cancels: the call returns -1 and `tipo` stays 7.
    EXPECT_EQ(selecciona_tipo(tipo, clase, v->m_hwnd, doc, false), -1);
    EXPECT_EQ(tipo, 7);
    // Accepting the pair already chosen answers 1.
    p.agrega_respuesta(doc.tipos().indice_clase(7, 0), nullptr, "pantipclasel");
    // `clase` is still 0 from the first call, so the current pair is (7,0). Choosing index (7,0)
    // matches it, and the call returns 1 instead of 0.
    EXPECT_EQ(selecciona_tipo(tipo, clase, v->m_hwnd, doc, false), 1);
}

TEST_F(PanelesTipos, TypesWindowCountsAndSearches)
{
    Cpresupuesto& doc = v->documento();
    // Opening the window also registers it as the document's `tipos` panel.
    venTIPCLA* w = abre_ventana_tipos(*v, nullptr);
    ASSERT_NE(w, nullptr) << ultimo_error;
    EXPECT_EQ(v->panel(Cpanel_doc::tipos), w);
    const Ctabtip& t = doc.tipos();
    const int k7 = t.indice_clase(7, 0);
    // The (7,0) entry counts every concept of type 7, whatever its class.
    EXPECT_EQ(t.clases()[static_cast<size_t>(k7)].cuenta,
              entero_sql(doc, "select count(*) from con where tip=7"));
    // Row of type 7: the whole type, or with Control only the concepts without class.
    std::int32_t fila = -1;
    // Scans the visible rows for the one showing entry k7; if several match, the last one wins.
    for (std::int32_t i = 0; i < w->numero_visibles(); ++i)
        if (w->indice_fila(i) == k7)
            fila = i;
    ASSERT_GE(fila, 0);
    EXPECT_EQ(w->consulta_busqueda(fila, false),
              "select ide from con where tip=7 order by cla,cod");
    EXPECT_EQ(w->consulta_busqueda(fila, true),
              "select ide from con where tip=7 and cla=0 order by cla,cod");
    // Edit buttons follow the project's mode on every notification.
    EXPECT_TRUE(ventana_habilitada(w->hwnd_hijo(1001)));
    ASSERT_EQ(doc.cambia_modo(0, 0), 0) << ultimo_error;
    (void)w->notifica(1111, 0);
    EXPECT_FALSE(ventana_habilitada(w->hwnd_hijo(1001)));
    EXPECT_FALSE(ventana_habilitada(w->hwnd_hijo(1005)));
    // The window is fixed at 420x420 so the capture can match `panel_tipos.png` pixel for pixel.
    EXPECT_EQ(compara(*w, "panel_tipos.png", 420, 420), "");
}

TEST_F(PanelesTipos, ValuesPanelWritesWhatIsTypedAndConvertsTypes)
{
    Cpresupuesto& doc = v->documento();
    // Three value types: a list whose range holds three options separated by '|', a type of data
    // kind 5 with an empty range, and a text type.
    const std::int32_t colores = tipo_valor("COLOR", VALOR_LISTA, "rojo|verde|azul");
    const std::int32_t medida = tipo_valor("MEDIDA", 5, "");
    const std::int32_t nota = tipo_valor("NOTA", VALOR_TEXTO, "");
    const std::int32_t k = concepto("VAL1", 7, 2);
    ASSERT_GT(k, 0) << ultimo_error;
    v->situa_concepto(k);
    // The panel opens by the key "VAL" and is then reached through `Cpanel_doc::valores`.
    v->abre_panel_clave("VAL", nullptr);
    auto* p = dynamic_cast<venVAL*>(v->panel(Cpanel_doc::valores));
    ASSERT_NE(p, nullptr) << ultimo_error;
    (void)p->notifica(1111, 0);
    ASSERT_EQ(p->concepto(), k);
    EXPECT_TRUE(p->editable());
    EXPECT_EQ(p->tipos_mostrados().size(), 3u);

    Ctabval& val = *dynamic_cast<Ctabval*>(doc.tabla("val"));
    Cdato d;
    // "ver" is only a prefix of the list option; the stored text is the full option "verde".
    ASSERT_EQ(p->escribe_valor(colores, "ver"), 0) << ultimo_error;
    (void)lee_valor(val, k, colores, d);
    EXPECT_STREQ(d.texto_temporal(), "verde");
    // Typed with the person's decimal separator.
    const std::string escrito = std::string("2") + separador_decimal + "25";
    ASSERT_EQ(p->escribe_valor(medida, escrito.c_str()), 0) << ultimo_error;
    const ado::Valor par[] = {ado::Valor(static_cast<int>(k)),
                              ado::Valor(static_cast<int>(medida))};
    EXPECT_EQ(entero_sql(doc, "select val1 from val where con=? and tip=?", par), 23);
    // The comment is written first so that clearing below is shown to remove a row that also
    // carries a comment.
    ASSERT_EQ(p->escribe_comentario(medida, "obs"), 0) << ultimo_error;
    // Clearing the value deletes the row, comment and all.
    ASSERT_EQ(p->escribe_valor(medida, "  "), 0) << ultimo_error;
    EXPECT_EQ(entero_sql(doc, "select count(*) from val where con=? and tip=?", par), 0);

    // Text 12 to integer 2: the rows are converted after the question.
    ASSERT_EQ(p->escribe_valor(nota, "12"), 0) << ultimo_error;
    Cpersona_terminal persona_t;
    Cinstala_persona instala(persona_t);
    // Answer 0 accepts the conversion question that `cambia_tipo` asks.
    persona_t.agrega_respuesta(0);
    // After conversion the stored text "12" reads back as integer 12, and "valtip" records
    // `VALOR_ENTERO` for the type.
    ASSERT_EQ(p->cambia_tipo({nota}, VALOR_ENTERO), 0) << ultimo_error;
    const ado::Valor pn[] = {ado::Valor(static_cast<int>(k)), ado::Valor(static_cast<int>(nota))};
    EXPECT_EQ(entero_sql(doc, "select val1 from val where con=? and tip=?", pn), 12);
    EXPECT_EQ(tipo_de_datos(*doc.tabla("valtip"), nota), VALOR_ENTERO);

    // The range of an integer type shows three rows.
    p->selecciona_tipo_valor(nota);
    EXPECT_EQ(p->opciones().numero(), 3);
    p->selecciona_tipo_valor(colores);
    EXPECT_EQ(p->opciones().numero(), 3);
    EXPECT_STREQ(p->opciones().texto(1), "verde");

    // Dropping two value types on the first row makes them the first two.
    const std::vector<std::int32_t> antes = p->tipos_valor();
    ASSERT_GE(antes.size(), 3u);
    const size_t n = antes.size();
    ASSERT_EQ(
        p->mueve_tipos({static_cast<std::int32_t>(n - 2), static_cast<std::int32_t>(n - 1)}, 0), 0)
        << ultimo_error;
    ASSERT_EQ(p->tipos_valor().size(), n);
    EXPECT_EQ(p->tipos_valor()[0], antes[n - 2]);
    EXPECT_EQ(p->tipos_valor()[1], antes[n - 1]);
    EXPECT_EQ(p->tipos_valor()[2], antes[0]);

    // The parallel checks come in their order: the first failing one is told.
    EXPECT_NE(p->comprueba_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "No está abierto el archivo paralelo");

    // Fixed at 640x360 to match `panel_valores.png`.
    EXPECT_EQ(compara(*p, "panel_valores.png", 640, 360), "");
    // Out of edit mode the panel stops editing at the next notification.
    ASSERT_EQ(doc.cambia_modo(0, 0), 0) << ultimo_error;
    (void)p->notifica(1111, 0);
    EXPECT_FALSE(p->editable());
}

TEST_F(PanelesTipos, ValuesPanelInViewerModeKeepsOnlyPagesCloseAndHelp)
{
    // Viewer mode is set before the panel is created, so the edit children 1002 and 1005 are never
    // made and 1006 is.
    pon_modo_visor(true);
    v->abre_panel_clave("VAL", nullptr);
    auto* p = dynamic_cast<venVAL*>(v->panel(Cpanel_doc::valores));
    ASSERT_NE(p, nullptr) << ultimo_error;
    EXPECT_EQ(p->hijo(1002), nullptr);
    EXPECT_EQ(p->hijo(1005), nullptr);
    EXPECT_NE(p->hijo(1006), nullptr);
}

TEST_F(PanelesTipos, CharacteristicsPanelEditsTheUsersList)
{
    // The global characteristics list is filled by hand and marked as loaded. `cambios` starts at
    // 0 so the edits below can be seen to count.
    Ccaracteristicas& c = caracteristicas();
    c.cargada = true;
    c.lista = {{1, 0, 0, "uno", "con.cod.condato"},
               {2, 7, 0, "dos", "val.con.existe"},
               {3, 0, 0, "tres", "@rcc.med.condato"},
               {4, 0, 0, "cuatro", ""}};
    c.cambios = 0;
    venCAR* p = abre_panel_caracteristicas(*v);
    ASSERT_NE(p, nullptr) << ultimo_error;
    EXPECT_EQ(panel_caracteristicas(), p);
    EXPECT_TRUE(p->editable());
    // Rows 0 and 2 move as one block to the place of row 3, keeping their order.
    p->mueve({2, 0}, 3);
    ASSERT_EQ(c.lista.size(), 4u);
    EXPECT_EQ(c.lista[0].descripcion, "dos");
    EXPECT_EQ(c.lista[1].descripcion, "uno");
    EXPECT_EQ(c.lista[2].descripcion, "tres");
    EXPECT_EQ(c.lista[3].descripcion, "cuatro");
    // Surrounding blanks and double quotes are stripped from the text, and the change raises
    // `cambios`.
    p->pon_texto(3, true, "  \"con comillas\" ");
    EXPECT_EQ(c.lista[3].descripcion, "con comillas");
    EXPECT_GT(c.cambios, 0);
    EXPECT_EQ(compara(*p, "panel_caracteristicas.png", 520, 240), "");
    ASSERT_EQ(v->documento().cambia_modo(0, 0), 0) << ultimo_error;
    (void)p->notifica(0, 0);
    EXPECT_FALSE(p->editable());
    c.cambios = 0; // nothing written to the user's folder
    // The panel pointer is only cleared once the pending events after WM_CLOSE have been
    // processed.
    envia_mensaje(p->m_hwnd, WM_CLOSE, 0, 0);
    procesa_pendientes();
    EXPECT_EQ(panel_caracteristicas(), nullptr);
    // Emptied so the global list does not carry over into later tests.
    c.lista.clear();
}

TEST_F(PanelesTipos, TypeMenusGroupClassesUnderTheirType)
{
    const Ctabtip& t = v->documento().tipos();
    Cmenu& filtro = v->menu_doc(Cmenu_doc::tipos_busqueda);
    ASSERT_NE(filtro.busca(1500), nullptr);
    EXPECT_STREQ(filtro.busca(1500)->texto, "(Todos)");
    // Resources have classes: a submenu whose first command is the type itself.
    const int k7 = t.indice_clase(7, 0), k72 = t.indice_clase(7, 2);
    Celemento_menu* sub = nullptr;
    // Finds the top item whose submenu holds type 7's entry; such grouping items carry ids from
    // 1601 up.
    for (int i = 0; i < filtro.numero(); ++i)
        if (Celemento_menu* e = filtro.elemento(i); e->submenu && e->submenu->busca(1501 + k7))
            sub = e;
    ASSERT_NE(sub, nullptr);
    EXPECT_GE(sub->id, 1601);
    // The type's own entry (7,0) comes first in the submenu, and its classes, such as (7,2),
    // follow.
    EXPECT_EQ(sub->submenu->elemento(0)->id, 1501 + k7);
    EXPECT_NE(sub->submenu->busca(1501 + k72), nullptr);
    // New concepts: one command per class entry, 9650 + its index.
    Cmenu& nuevo = v->menu_doc(Cmenu_doc::nuevo_concepto);
    // New-concept commands use 9650 plus the class-entry index. The properties menu is checked for
    // the last type's command at 9600 plus that type's index.
    EXPECT_NE(nuevo.busca(9650 + k72), nullptr);
    EXPECT_NE(
        v->menu_doc(Cmenu_doc::propiedades).busca(9600 + static_cast<int>(t.tipos().size()) - 1),
        nullptr);
}

TEST_F(PanelesTipos, MenuCommandsOpenTheirPanels)
{
    // Each id is sent as a WM_ORDEN command. Together the three open the values, types and
    // characteristics panels.
    for (const std::int32_t id : {9101, 9220, 9224}) {
        Cmensaje o(v->m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
        (void)v->mensaje(o);
    }
    EXPECT_NE(dynamic_cast<venVAL*>(v->panel(Cpanel_doc::valores)), nullptr);
    EXPECT_NE(dynamic_cast<venTIPCLA*>(v->panel(Cpanel_doc::tipos)), nullptr);
    venCAR* c = panel_caracteristicas();
    ASSERT_NE(c, nullptr);
    // Changes are zeroed before closing, as in the characteristics test, so the close finds
    // nothing pending.
    caracteristicas().cambios = 0;
    envia_mensaje(c->m_hwnd, WM_CLOSE, 0, 0);
    // Lets the close finish before the next test starts.
    procesa_pendientes();
}

TEST_F(PanelesTipos, TypeDialogShowsTheOutlineWithTheEntryExpanded)
{
    Cpresupuesto& doc = v->documento();
    const int k72 = doc.tipos().indice_clase(7, 2);
    // The series has no parent or starting concept (both 0), only the code A-09, and the dialog
    // opens on entry k72.
    const Cserie_tipo serie{0, 0, "A-09"};
    auto* d = new diaseltip(doc, k72, &serie, v); // deleted with its window
    ASSERT_EQ(d->crea(v->m_hwnd), 0) << ultimo_error;
    d->muestra();
    // Types collapsed but resources, whose classes show under them.
    int clases7 = 0;
    // Only type 7 is expanded, so each visible row is either a type row (class 0) or a class of
    // type 7.
    for (std::int32_t f = 0; f < d->numero_visibles(); ++f) {
        const Cclase_reg& c = doc.tipos().clases()[static_cast<size_t>(d->indice_fila(f))];
        EXPECT_TRUE(c.clase == 0 || c.tipo == 7) << c.tipo << "." << c.clase;
        clases7 += c.tipo == 7 && c.clase != 0 ? 1 : 0;
    }
    EXPECT_GT(clases7, 0);
    // The current row of list 500 is the one for k72, the entry the dialog was opened on.
    EXPECT_EQ(d->indice_fila(d->lista_actual(500)), k72);
    EXPECT_STREQ(d->texto_id(100), "1");
    EXPECT_EQ(compara(*d, "dialogo_tipos.png", 480, 420), "");
    envia_mensaje(d->m_hwnd, WM_CLOSE, 0, 0);
    procesa_pendientes();
}
