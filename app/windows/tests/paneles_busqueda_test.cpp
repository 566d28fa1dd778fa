// The search, term, tree and information panels of the document window on the anchor
// project: opened by their commands, their searches and paths handed to the window, and
// their look.
#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/tesauro.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/navigation/navegacion.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "app/windows/venBUS.h"
#include "app/windows/venBUT.h"
#include "app/windows/venIFO.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "platform/ado/Valor.h"

namespace
{

} // namespace

// Fixture for the search, term, tree and information panels. Before each test it clears the
// panels' stored settings and remembered places, so each test starts from the simple search form
// at a default position. It then opens a document window on the anchor project through abre.
class PanelesBusqueda : public ::testing::Test
{
protected:
    // With the anchor required, the stored state is emptied, "mantener" is set to 1, the advanced
    // form is turned off and the "panbua" codes flag is cleared. The window places of the four
    // panels are blanked.
    void SetUp() override
    {
        REQUIERE_ANCLA(obra);
        (void)inigraba("panbus", "estado", "");
        (void)inigraba_entero("panbus", "mantener", 1);
        (void)inigraba_entero("panbus", "avanzada", 0);
        (void)inigraba_entero("panbua", "codigos", 0);
        // No place remembered from another run.
        for (const char* n : {"panbus-0", "panbut-0", "panbua-0", "paninf-0"})
            (void)inigraba("vent", n, "");
    }
    // abre opens document window 0 on the anchor file with a fixed position and size, and waits
    // until it shows. It returns nullptr when the open fails, so callers can print ultimo_error.
    venDOC* abre()
    {
        if (abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", "20 20 1000 600") != 0)
            return nullptr;
        venDOC* v = ventana_documento(&m.marco, 0);
        if (v)
            (void)espera_mostrada(v->m_hwnd);
        return v;
    }

    // The members are destroyed in reverse order of declaration, so the window frame m goes before
    // the anchor project it has open.
    Cobra_ancla obra;
    Cmarco_ventanas m;
};

TEST_F(PanelesBusqueda, SearchPanelFindsByCodeSummaryAndFieldPath)
{
    venDOC* v = abre();
    ASSERT_NE(v, nullptr) << ultimo_error;
    Cpresupuesto& doc = v->documento();
    // Command 9210 opens the search panel. The panel is then fetched from the window's busqueda
    // slot and cast.
    orden_documento(*v, 9210);
    auto* b = dynamic_cast<venBUS*>(v->panel(Cpanel_doc::busqueda));
    ASSERT_NE(b, nullptr) << ultimo_error;
    ASSERT_TRUE(espera_mostrada(b->m_hwnd));
    // Opening it again brings the same panel forward.
    orden_documento(*v, 9210);
    EXPECT_EQ(v->panel(Cpanel_doc::busqueda), b);

    // The chapters by code.
    (void)b->pon_texto_id(202, "C0*");
    // compone_sql builds the query from the code typed in control 202. As the expected text shows,
    // the "*" wildcard becomes SQL's "%" and the results are ordered by type, class and code.
    b->compone_sql();
    EXPECT_EQ(b->consulta().texto,
              "select\tcon.ide\nfrom\tcon\nwhere\tcon.cod like \"C0%\"\norder by\t"
              "con.tip,con.cla,con.cod");
    // busca runs the query and hands the concepts it finds to the window's list 500. That list's
    // size must equal a direct count with the same pattern.
    ASSERT_EQ(b->busca(), 0) << ultimo_error;
    const ado::Valor c0[] = {ado::Valor::texto("C0%")};
    const std::int32_t capitulos = entero_sql(doc, "select count(*) from con where cod like ?", c0);
    ASSERT_GT(capitulos, 0);
    EXPECT_EQ(v->lista_numero(500), capitulos);

    // By summary, with a type: the title is the type's code.
    b->programa(-1, 1, "", "demolic");
    // programa(-1, 1, "", "demolic") sets type 1 and the summary text. The count below matches
    // "%demolic%", so the summary search finds the text anywhere in res.
    EXPECT_EQ(b->tipo(), 1);
    ASSERT_EQ(b->busca(), 0) << ultimo_error;
    const ado::Valor dm[] = {ado::Valor::texto("%demolic%")};
    EXPECT_EQ(v->lista_numero(500),
              entero_sql(doc, "select count(*) from con where tip=1 and res like ?", dm));
    // A search over concepts leaves the window's references in concept mode.
    EXPECT_EQ(v->referencias().modo, Creferencias::CONCEPTOS);
    // compara_panel answers "" when the grab matches the reference within the default 0.03 share
    // of differing pixels.
    EXPECT_EQ(compara_panel(*b, "panbus_simple.png"), "");

    // The advanced form: a path through the decomposition lines lists lines.
    (void)inigraba_entero("panbus", "avanzada", 1);
    (void)publica_mensaje(b->m_hwnd, WM_CLOSE, 0, 0);
    // The close is posted, so pending events must run before the slot is checked empty. Reopening
    // the panel then reads the advanced setting just stored.
    procesa_pendientes();
    ASSERT_EQ(v->panel(Cpanel_doc::busqueda), nullptr);
    orden_documento(*v, 9210);
    b = dynamic_cast<venBUS*>(v->panel(Cpanel_doc::busqueda));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->avanzada());
    // limpia and programa(0, 0, "", "") clear the form before the field path is set.
    b->limpia();
    b->programa(0, 0, "", "");
    (void)b->lista_pon_actual(401, 0);
    (void)b->pon_texto_id(402, "C01");
    // The path goes from the line table rcc through its com reference into con. The query selects
    // rcc.ide and joins con a second time as alias con2.
    b->pon_campo(400, "rcc.com/con.cod: C\xF3"
                      "digo");
    EXPECT_EQ(b->consulta().texto.rfind("select\trcc.ide\nfrom\tcon,rcc,con as con2\n", 0), 0u)
        << b->consulta().texto;
    // A field of an alias takes the value as typed (bound when it runs).
    EXPECT_NE(b->consulta().texto.find("con2.cod=C01 "), std::string::npos) << b->consulta().texto;
    // Control 100 shows the query with CR LF line ends. Once the CRs are removed it must equal the
    // composed text exactly.
    std::string mostrado = b->texto_id(100);
    std::erase(mostrado, '\r');
    EXPECT_EQ(mostrado, b->consulta().texto);
    ASSERT_EQ(b->busca(), 0) << ultimo_error;
    const ado::Valor c01[] = {ado::Valor::texto("C01")};
    // The expected count is the lines whose com concept has code C01.
    EXPECT_EQ(
        v->lista_numero(500),
        entero_sql(doc, "select count(*) from rcc,con where rcc.com=con.ide and con.cod=?", c01));
    EXPECT_EQ(compara_panel(*b, "panbus_avanzada.png"), "");
    // The field menus: filled as they open, a reference opening its table's menu, the
    // lines' fields after the concept's, no memo fields among the sort keys.
    const auto campo = [](QMenu& m, const char* prefijo) -> QAction* {
        for (QAction* a : m.actions())
            if (a->text().startsWith(QString::fromUtf8(prefijo)))
                return a;
        return nullptr;
    };
    // The menu for control 400 is created empty and is only filled when aboutToShow fires.
    std::unique_ptr<QMenu> menu = b->crea_menu_campos(400);
    EXPECT_TRUE(menu->isEmpty());
    emit menu->aboutToShow();
    ASSERT_FALSE(menu->isEmpty());
    // The first action of the filled menu carries an empty path.
    EXPECT_EQ(venBUS::camino_accion(menu->actions().front()), "");
    EXPECT_NE(campo(*menu, "con.res:"), nullptr);
    EXPECT_NE(campo(*menu, "rcc."), nullptr);
    // con.uni is a reference, so its action has a submenu. The submenu is also filled on
    // aboutToShow, and its rot fields carry the path prefix "con.uni/".
    QAction* uni = campo(*menu, "con.uni:");
    ASSERT_TRUE(uni && uni->menu());
    emit uni->menu()->aboutToShow();
    QAction* rot = campo(*uni->menu(), "rot.cod:");
    ASSERT_NE(rot, nullptr);
    EXPECT_EQ(venBUS::camino_accion(rot).rfind("con.uni/rot.cod: ", 0), 0u)
        << venBUS::camino_accion(rot);
    // The menu for control 600 holds the sort keys. The memo field con.res is absent from it while
    // con.cod is present.
    std::unique_ptr<QMenu> orden_menu = b->crea_menu_campos(600);
    emit orden_menu->aboutToShow();
    EXPECT_EQ(campo(*orden_menu, "con.res:"), nullptr);
    EXPECT_NE(campo(*orden_menu, "con.cod:"), nullptr);
    // The stay-on-top button turns the flag off and on again.
    const bool encima = inilee_entero("panbus", "venarriba", 1) != 0;
    // WM_ORDEN with id 150 is the pin button. The first send flips both the stored flag and the
    // widget's stay-on-top hint; the second send restores them.
    Cmensaje pin(b->m_hwnd, WM_ORDEN, 150, 0, 150);
    (void)b->mensaje(pin);
    EXPECT_EQ(inilee_entero("panbus", "venarriba", 1) != 0, !encima);
    EXPECT_EQ(widget_ventana(b->m_hwnd)->windowFlags().testFlag(Qt::WindowStaysOnTopHint), !encima);
    (void)b->mensaje(pin);
    EXPECT_EQ(inilee_entero("panbus", "venarriba", 1) != 0, encima);
    (void)inigraba_entero("panbus", "avanzada", 0);
}

TEST_F(PanelesBusqueda, QuickSearchButtonTakesItsTextsToThePanel)
{
    venDOC* v = abre();
    ASSERT_NE(v, nullptr) << ultimo_error;
    (void)v->pon_texto_id(202, "C0*");
    (void)v->pon_texto_id(203, "");
    // Command 200 carries the window's quick texts (code "C0*" and an empty summary) into the
    // search panel. The panel then has its query composed from them.
    orden_documento(*v, 200);
    auto* b = dynamic_cast<venBUS*>(v->panel(Cpanel_doc::busqueda));
    ASSERT_NE(b, nullptr) << ultimo_error;
    EXPECT_STREQ(b->texto_id(202), "C0*");
    EXPECT_EQ(b->tipo(), std::max(v->bus_tipo(), 0)); // every type is 0 in the panel
    EXPECT_NE(b->consulta().texto.find("con.cod like \"C0%\""), std::string::npos)
        << b->consulta().texto;
    // Escape closes the panel and the window forgets it.
    Cmensaje esc(b->m_hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    (void)b->mensaje(esc);
    // Escape closes the panel through queued events, so they must run before the slot can read
    // nullptr.
    procesa_pendientes();
    EXPECT_EQ(v->panel(Cpanel_doc::busqueda), nullptr);
}

TEST_F(PanelesBusqueda, InformationPanelCountsTheTables)
{
    venDOC* v = abre();
    ASSERT_NE(v, nullptr) << ultimo_error;
    // Command 9200 opens the information panel.
    orden_documento(*v, 9200);
    auto* i = dynamic_cast<venIFO*>(v->panel(Cpanel_doc::informacion));
    ASSERT_NE(i, nullptr) << ultimo_error;
    ASSERT_TRUE(espera_mostrada(i->m_hwnd));
    // There are at least three rows, with con first and a total row last. List 500 shows one line
    // per row, and the con row's count must equal a direct count.
    ASSERT_GE(i->filas().size(), 3u);
    EXPECT_STREQ(i->filas().front().tabla, "con");
    EXPECT_TRUE(i->filas().back().total);
    EXPECT_EQ(i->lista_numero(500), static_cast<std::int32_t>(i->filas().size()));
    EXPECT_EQ(i->filas().front().registros, entero_sql(v->documento(), "select count(*) from con"));
    EXPECT_EQ(compara_panel(*i, "paninf.png"), "");
}

TEST_F(PanelesBusqueda, TreePanelOpensPathsAndRefusesLongOnes)
{
    // A chain of long codes under the root deeper than a path can hold.
    {
        // The file is opened directly before the window exists. Fourteen concepts with long codes
        // are chained, each linked by an rcc record under the previous one, starting at concept 1.
        // The file is closed so the window reads the chain.
        Cpresupuesto& doc = obra.doc();
        ASSERT_EQ(doc.abre(obra.ruta().c_str(), 1, 0), 0) << ultimo_error;
        std::int32_t padre = 1;
        for (int n = 0; n < 14; ++n) {
            const std::int32_t c = doc.conceptos().crea(1, 0, formatea("CADENA_MUY_LARGA_%03d", n));
            ASSERT_GT(c, 0) << ultimo_error;
            ASSERT_GT(crea_registro_bd(*doc.tabla("rcc"), Cdato::Cdato_entero(padre), c), 0);
            padre = c;
        }
        ASSERT_EQ(doc.cierra(), 0);
    }
    venDOC* v = abre();
    ASSERT_NE(v, nullptr) << ultimo_error;
    // Command 9211 opens the tree panel.
    orden_documento(*v, 9211);
    auto* a = dynamic_cast<venBUA*>(v->panel(Cpanel_doc::arbol));
    ASSERT_NE(a, nullptr) << ultimo_error;
    ASSERT_TRUE(espera_mostrada(a->m_hwnd));
    Cpresupuesto& doc = v->documento();
    const ado::Valor raiz[] = {ado::Valor(1)};
    const std::int32_t hijos = entero_sql(doc, "select count(*) from rcc where com=?", raiz);
    // The tree starts with the root row plus one row per line whose com is concept 1.
    ASSERT_EQ(a->filas().numero(), 1 + hijos);
    // Expanding the first chapter and selecting it opens its list in the window.
    ASSERT_EQ(a->conmuta(1), 0) << ultimo_error;
    (void)a->lista_pon_actual(300, 1);
    // abre_fila opens the current row, which is row 1 as set in list 300, in the document window.
    ASSERT_EQ(a->abre_fila(), 0) << ultimo_error;
    // The window resolves the path to the chapter's components.
    EXPECT_EQ(v->camino() + "\\", a->camino_fila(1));
    // Index 1 of a row's element is its concept id, which is used as the com of that concept's
    // lines.
    const ado::Valor capitulo[] = {ado::Valor(a->filas().elemento<std::int32_t>(1)[1])};
    EXPECT_EQ(v->lista_numero(500),
              entero_sql(doc, "select count(*) from rcc where com=?", capitulo));
    procesa_pendientes();
    EXPECT_EQ(compara_panel(*a, "panbua.png"), "");
    // Collapsing removes every descendant.
    const int antes = a->filas().numero();
    // conmuta on an expanded row collapses it. This leaves the root plus its children again.
    ASSERT_EQ(a->conmuta(1), 0);
    EXPECT_LT(a->filas().numero(), antes);
    EXPECT_EQ(a->filas().numero(), 1 + hijos);
    // Down the long chain: the last row's path would pass 255 characters.
    std::int32_t fila = -1;
    // The loop finds the row whose path holds the first chained code. If several match, the last
    // match wins.
    for (int i = 0; i < a->filas().numero(); ++i)
        if (elemento_camino(doc, a->filas().elemento<std::int32_t>(i)[1])
                .find("CADENA_MUY_LARGA_000") != std::string::npos)
            fila = i;
    ASSERT_GE(fila, 0);
    // Each pass expands the current row and steps onto its one child on the next row. The
    // fourteenth pass only expands, so fila ends on the deepest code of the chain.
    for (int n = 0; n < 14; ++n) {
        ASSERT_EQ(a->conmuta(fila), 0) << ultimo_error;
        if (n < 13)
            ++fila;
    }
    // That row's path is too long, so camino_fila returns "" and sets the error. Eight rows up,
    // the path still fits.
    EXPECT_EQ(a->camino_fila(fila), "");
    EXPECT_NE(std::string(ultimo_error).find("Camino demasiado largo"), std::string::npos);
    EXPECT_NE(a->camino_fila(fila - 8), "");
}

TEST_F(PanelesBusqueda, ProgrammedSearchesBecomeButtons)
{
    venDOC* v = abre();
    ASSERT_NE(v, nullptr) << ultimo_error;
    // The searches file of the user's own Macros folder, there only while the panel opens.
    namespace fs = std::filesystem;
    // The test is skipped if a searches file already exists. Otherwise the file is written, the
    // panel reads it on opening, and the file is removed at once, along with the Macros folder if
    // the test created it.
    const fs::path macros = fs::path(carpeta_privada()) / "Macros";
    const fs::path archivo = macros / "panbus.mac";
    if (fs::exists(archivo))
        GTEST_SKIP() << "ya hay un archivo de búsquedas programadas: " << archivo;
    const bool habia = fs::exists(macros);
    fs::create_directories(macros);
    {
        std::ofstream f(archivo, std::ios::binary);
        // The first line is the title. Each "~" line is name | title | query. The second entry has
        // no query, and only one programmed search is kept.
        f << "B\xFAsquedas de la obra\n~ Cap\xEDtulos | Cap\xEDtulos de la obra | select ide "
             "from con where tip=1 and cod like 'C0%' order by cod \n~ Rota | sin consulta\n";
    }
    orden_documento(*v, 9210);
    fs::remove(archivo);
    if (!habia)
        fs::remove(macros);
    auto* b = dynamic_cast<venBUS*>(v->panel(Cpanel_doc::busqueda));
    ASSERT_NE(b, nullptr) << ultimo_error;
    ASSERT_EQ(b->programadas().size(), 1u);
    EXPECT_EQ(b->programadas()[0].titulo, "Cap\xEDtulos de la obra");
    // Control 300 is the button of the one programmed search. Sending 301 first must change
    // nothing, and then 300 lists the type 1 chapters.
    ASSERT_NE(b->busca_id(300), nullptr);
    // A blank button of the row does nothing; the search lists the chapters.
    Cmensaje blanco(b->m_hwnd, WM_ORDEN, 301, 0, 301);
    (void)b->mensaje(blanco);
    Cmensaje boton(b->m_hwnd, WM_ORDEN, 300, 0, 300);
    (void)b->mensaje(boton);
    const ado::Valor c0[] = {ado::Valor::texto("C0%")};
    EXPECT_EQ(
        v->lista_numero(500),
        entero_sql(v->documento(), "select count(*) from con where tip=1 and cod like ?", c0));
}

TEST_F(PanelesBusqueda, LineShownInItsParentsLevel)
{
    venDOC* v = abre();
    ASSERT_NE(v, nullptr) << ultimo_error;
    Cpresupuesto& doc = v->documento();
    // A line of the first subchapter of C01: the window opens C01's subchapter standing on
    // the line's component.
    const ado::Valor sc[] = {ado::Valor::texto("SC_01.01")};
    // The test takes subchapter SC_01.01 and its line with the highest id. It then places the
    // window on that line.
    const std::int32_t sub = entero_sql(doc, "select ide from con where cod=?", sc);
    ASSERT_GT(sub, 0);
    const ado::Valor p[] = {ado::Valor(sub)};
    const std::int32_t linea =
        entero_sql(doc, "select top 1 ide from rcc where com=? order by ide desc", p);
    ASSERT_GT(linea, 0);
    const std::int32_t hijo = doc.tabla("rcc")->lee_campo(linea, "des").entero();
    ASSERT_EQ(v->situa_relacion(linea), 0);
    // 13 is the length of "\C01\SC_01.01", so the path must end with the parent chapter and the
    // subchapter.
    EXPECT_EQ(v->camino().substr(v->camino().size() - 13), "\\C01\\SC_01.01") << v->camino();
    // The current row of list 500 is the line's des concept, read from the rcc record.
    EXPECT_EQ(v->referencias().concepto(v->lista_actual(500)), hijo);
    // situa_relacion(0) also answers 0.
    EXPECT_EQ(v->situa_relacion(0), 0);
}

TEST_F(PanelesBusqueda, TermPanelSelectsTheConceptsOfATerm)
{
    {
        // With the file opened directly, terms ZQUNO and ZQDOS are created. The first chapter is
        // tagged with ZQUNO, and the second and third with ZQDOS, which gives the expected counts
        // 1 and 2.
        Cpresupuesto& doc = obra.doc();
        ASSERT_EQ(doc.abre(obra.ruta().c_str(), 1, 0), 0) << ultimo_error;
        const ado::Valor c0[] = {ado::Valor::texto("C0%")};
        Clis capitulos{4};
        ASSERT_EQ(consulta_enteros("select ide from con where cod like ? order by cod", doc,
                                   capitulos, c0),
                  0);
        ASSERT_GE(capitulos.numero(), 3);
        const std::int32_t t1 = busca_termino(doc, "ZQUNO", BUSCA_CREA);
        const std::int32_t t2 = busca_termino(doc, "ZQDOS", BUSCA_CREA);
        ASSERT_GT(t1, 0) << ultimo_error;
        ASSERT_GT(t2, 0) << ultimo_error;
        for (int i = 0; i < 3; ++i)
            ASSERT_GT(pon_termino_concepto(doc, *capitulos.elemento<std::int32_t>(i),
                                           i == 0 ? t1 : t2, CLAVE_AUTOMATICA),
                      0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    venDOC* v = abre();
    ASSERT_NE(v, nullptr) << ultimo_error;
    // Command 9212 opens the term search panel. Its list must hold every row of ter.
    orden_documento(*v, 9212);
    auto* t = dynamic_cast<venBUT*>(v->panel(Cpanel_doc::busqueda_terminos));
    ASSERT_NE(t, nullptr) << ultimo_error;
    ASSERT_TRUE(espera_mostrada(t->m_hwnd));
    const std::int32_t n = entero_sql(v->documento(), "select count(*) from ter");
    ASSERT_EQ(t->terminos().numero(), n);
    struct Caso {
        const char* texto;
        std::int32_t conceptos;
    };
    // Lowercase "zqd" finds ZQDOS and its 2 concepts, "ZQU" finds ZQUNO and its 1 concept, and -1
    // marks a text with no term.
    const Caso casos[] = {{"zqd", 2}, {"ZQU", 1}, {"ZZZZ", -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        t->busca_texto(c.texto);
        const std::int32_t fila = t->lista_actual(300);
        if (c.conceptos < 0) {
            EXPECT_EQ(fila, n - 1); // nothing found: the last row
            continue;
        }
        // sincroniza hands the current term's concepts to the window's list 500.
        ASSERT_EQ(t->sincroniza(), 0) << ultimo_error;
        EXPECT_EQ(v->lista_numero(500), c.conceptos);
    }
    // While the text keeps the focus, the arrows move the list and Enter selects.
    t->busca_texto("ZQD");
    const std::int32_t dos = t->lista_actual(300);
    // The keys go to the line edit inside control 200, or to the control itself when it has no
    // line edit.
    QWidget* w = widget_ventana(t->hwnd_hijo(200));
    ASSERT_NE(w, nullptr);
    QWidget* edicion = w->findChild<QLineEdit*>();
    if (!edicion)
        edicion = w;
    for (int tecla : {Qt::Key_Down, Qt::Key_Return}) {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QCoreApplication::sendEvent(edicion, &e);
    }
    EXPECT_EQ(t->lista_actual(300), dos + 1);
    EXPECT_EQ(v->lista_numero(500), 1); // the concepts of the next term, ZQUNO
    (void)t->pon_texto_id(200, "hormi");
    // The reference grab is taken after searching "hormi", once pending events have run.
    t->busca_texto(t->texto_id(200));
    procesa_pendientes();
    EXPECT_EQ(compara_panel(*t, "panbut.png"), "");
}
