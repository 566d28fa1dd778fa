// The budget window's ways to the program's own windows and the script members that drive
// it: the reports catalogue and the favourites, the window-state files of its menu, the
// backup timer the options restart, and the "pan" and phase members of the scripts.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <string>

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/shell/escritorio/venOPC.h"
#include "app/shell/guiones/servicios.h"
#include "app/shell/informes/venINF.h"
#include "app/shell/informes/venINFPRO.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venPRE.h"
#include "app/windows/tests/panel_prueba.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"

namespace fs = std::filesystem;

namespace
{

// Creates the parent folders first so the stream can open inside a fresh temporary tree. Binary
// mode keeps the "\r\n" endings exactly as given. The unnamed stream closes at the end of the
// statement, so the file is complete before the next step reads it.
void escribe(const fs::path& archivo, const std::string& texto)
{
    fs::create_directories(archivo.parent_path());
    std::ofstream(archivo, std::ios::binary) << texto;
}

// Grabs of a window into the folder named by CUBREL_CAPTURAS, when given.
void captura_en(Hventana h, const char* nombre)
{
    // Returns without grabbing when the variable is unset or the handle is null. For example,
    // "venDOC_catalogo" is saved as <folder>/venDOC_catalogo.png.
    const char* carpeta = std::getenv("CUBREL_CAPTURAS");
    if (!carpeta || !h)
        return;
    // Pending events are run first so that the grab shows the window as last painted.
    procesa_pendientes();
    captura(h).save(QString(carpeta) + "/" + nombre + ".png");
}

// The program's folders for one test: the data folder public, a temporary one private.
class Ccarpetas_programa
{
public:
    // m_privada is built before this body runs, so its temporary path already exists when it is
    // handed to pon_programa.
    Ccarpetas_programa()
    {
        pon_programa(datos_prueba().c_str(), m_privada.ruta().c_str(), nullptr);
    }
    // Empty folders are set back on destruction, so a later test does not inherit this test's
    // folders. The member's temporary folder goes away after this body runs.
    ~Ccarpetas_programa() { pon_programa("", "", nullptr); }
    fs::path privada() const { return m_privada.ruta(); }

private:
    // Owns the private temporary folder, whose lifetime is bound to this object.
    prueba_bc3::Ccarpeta m_privada;
};

} // namespace

TEST(venDOC_ventanas, ReportsCatalogueAndFavouritesOpenOncePerWindowAndCloseWithIt)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Ccarpetas_programa carpetas;
    const fs::path informes = carpetas.privada() / "Informes";
    // Two rows follow the first line, which matches the two catalogue entries checked below.
    escribe(informes / "carpetas.prg",
            "IMPIND20010305\r\n1||Presupuestos|0\r\n2|pre1|Presupuesto|0\r\n");
    // The report program that the second row names. Selecting entry 1 later opens this file in an
    // editor.
    escribe(informes / "pre1.xjs", "//// Presupuesto\r\nvar x = 5;\r\n");
    escribe(informes / "favoritos.prg", "IMPIND20010305\r\n1|pre1|Presupuesto|0\r\n");
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);

    // Command 9204 returns 1 and opens the catalogue. In catalogo_informes_abierto, false looks up
    // the catalogue and true the favourites, as the checks in this test show.
    EXPECT_EQ(orden(*v, 9204), 1);
    venINF* catalogo = catalogo_informes_abierto(0, false);
    ASSERT_NE(catalogo, nullptr);
    EXPECT_EQ(catalogo->impresion().proyecto, &v->documento());
    EXPECT_EQ(fs::path(catalogo->carpeta()), informes);
    EXPECT_EQ(catalogo->entradas().size(), 2u);
    (void)orden(*v, 9204);
    EXPECT_EQ(catalogo_informes_abierto(0, false), catalogo); // brought forward, not doubled
    captura_en(catalogo->m_hwnd, "venDOC_catalogo");

    (void)orden(*v, 1004);
    venINF* favoritos = catalogo_informes_abierto(0, true);
    ASSERT_NE(favoritos, nullptr);
    EXPECT_NE(favoritos, catalogo);
    EXPECT_TRUE(favoritos->favoritos());
    captura_en(favoritos->m_hwnd, "venDOC_favoritos");

    // The options tell the open program editors to wrap their lines at once.
    catalogo->selecciona(1);
    // Index 1 is the second entry, pre1, so opening it gives a program window that holds a
    // QsciScintilla editor.
    catalogo->abre_programa();
    ASSERT_NE(catalogo->programa(), nullptr);
    auto* editor = widget_ventana(catalogo->programa()->m_hwnd)->findChild<QsciScintilla*>();
    ASSERT_NE(editor, nullptr);
    (void)inigraba_entero("estado", "ajustaLineas", 0);
    venOPC* opciones = abre_opciones();
    // The box is found by its object name "169".
    auto* ajusta = opciones->findChild<QCheckBox*>("169");
    ASSERT_NE(ajusta, nullptr);
    ajusta->setChecked(true);
    // Toggling the box changes the open editor's wrap mode at once, without closing the options
    // window.
    EXPECT_EQ(editor->wrapMode(), QsciScintilla::WrapWord);
    ajusta->setChecked(false);
    EXPECT_EQ(editor->wrapMode(), QsciScintilla::WrapNone);
    delete opciones;

    // The window-state keys open them too, at the position given.
    envia_mensaje(favoritos->m_hwnd, WM_CLOSE, 0, 0);
    ASSERT_EQ(catalogo_informes_abierto(0, true), nullptr);
    v->abre_panel_clave("INP", "30 40 500 300");
    favoritos = catalogo_informes_abierto(0, true);
    ASSERT_NE(favoritos, nullptr);
    // Using rfind at position 0 is a prefix check: the stored position must start with the four
    // numbers passed to abre_panel_clave.
    EXPECT_EQ(std::string(favoritos->posicion()).rfind("30 40 500 300", 0), 0u)
        << favoritos->posicion();

    // Closing the window's panels closes the catalogue; the favourites stay.
    v->cierra_paneles();
    EXPECT_EQ(catalogo_informes_abierto(0, false), nullptr);
    EXPECT_NE(catalogo_informes_abierto(0, true), nullptr);
    (void)orden(*v, 9204);
    ASSERT_NE(catalogo_informes_abierto(0, false), nullptr);

    // They run on the window's project: they go with the window.
    m.marco.cierra_panel(0);
    EXPECT_EQ(catalogo_informes_abierto(0, false), nullptr);
    EXPECT_EQ(catalogo_informes_abierto(0, true), nullptr);
}

TEST(venDOC_ventanas, WindowStateFilesOnDiskAreListedAndLoaded)
{
    Ccarpetas_programa carpetas;
    fs::create_directories(carpetas.privada() / "Ventanas");
    const char* ruta = camino_ventanas("obra", "mac");
    ASSERT_NE(ruta, nullptr);
    // The .mac files are scanned in the folder of the path that camino_ventanas gives.
    const fs::path carpeta = fs::path(ruta).parent_path();
    // Every file holds one PAN line, and obra.mac's position is checked after it loads. Only
    // "obra" and "zeta" get items below. No 9512 item exists, so the other three files are not
    // listed.
    for (const char* n : {"obra.mac", "ultimo.mac", "estado1.mac", "zeta.mac", "notas.txt"})
        escribe(carpeta / n, "PAN 0 50 60 700 500\r\n");
    (void)inigraba_entero("estado", "vensal", 1);
    (void)inigraba_entero("estado", "venrec", 0);
    Cmarco_ventanas m;
    // Null arguments open a document window with no project.
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, nullptr, nullptr, nullptr), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cmenu& ve = v->menu_doc(Cmenu_doc::ventanas);
    // The menu is filled as it opens.
    Q_EMIT ve.menu_qt()->aboutToShow();
    ASSERT_NE(ve.busca(9510), nullptr);
    EXPECT_STREQ(ve.busca(9510)->texto, "obra");
    ASSERT_NE(ve.busca(9511), nullptr);
    EXPECT_STREQ(ve.busca(9511)->texto, "zeta");
    EXPECT_EQ(ve.busca(9512), nullptr);
    // The two stored values set above, 1 and 0, show as 9501 checked and 9502 unchecked.
    EXPECT_TRUE(ve.busca(9501)->accion->isChecked());
    EXPECT_FALSE(ve.busca(9502)->accion->isChecked());
    if (const char* c = std::getenv("CUBREL_CAPTURAS")) {
        ve.menu_qt()->popup(QPoint(0, 0));
        procesa_pendientes();
        ve.menu_qt()->grab().save(QString(c) + "/venDOC_menu_ventanas.png");
        ve.menu_qt()->hide();
    }
    (void)inigraba_entero("estado", "vensal", 0);

    // Item 9510 loads obra.mac and returns 0, moving the window to 50 60 700 500. An id with no
    // item returns 1.
    EXPECT_EQ(orden(*v, 9510), 0);
    EXPECT_EQ(std::string(v->posicion()).rfind("50 60 700 500", 0), 0u) << v->posicion();
    EXPECT_EQ(orden(*v, 9530), 1); // no such item

    // Refilling after the file is removed drops 9511, so the list is rebuilt from disk each time
    // the menu shows.
    fs::remove(carpeta / "zeta.mac");
    Q_EMIT ve.menu_qt()->aboutToShow();
    EXPECT_EQ(ve.busca(9511), nullptr);
    EXPECT_STREQ(ve.busca(9510)->texto, "obra");
}

TEST(venDOC_ventanas, BackupTimerFollowsTheOptionsBox)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    (void)inigraba_entero("copSegur", "copAutomatica", 0);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->temporizador(), 0u);

    venOPC* o = abre_opciones();
    ASSERT_NE(o, nullptr);
    // Checking box "9075" stores 1 and starts the timer. Unchecking it stops the timer again.
    auto* casilla = o->findChild<QCheckBox*>("9075");
    ASSERT_NE(casilla, nullptr);
    casilla->setChecked(true);
    EXPECT_EQ(inilee_entero("copSegur", "copAutomatica", 0), 1);
    EXPECT_NE(v->temporizador(), 0u);
    casilla->setChecked(false);
    EXPECT_EQ(v->temporizador(), 0u);
    delete o;
    (void)inigraba_entero("copSegur", "copAutomatica", 0);
}

TEST(venDOC_ventanas, ScriptMembersDriveTheWindowShowingTheProject)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    // Mode 1 must be set successfully before the script calls below that work on the project.
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    v->actualiza(4);

    // panlinea makes that decomposition line the grid's current row.
    ASSERT_GT(v->lista_numero(500), 1);
    // The second decomposition line of concept 1, in pos order, because of offset 1.
    const std::int32_t segunda = entero_sql(doc, "select ide from rcc where com=1 order by pos "
                                                 "limit 1 offset 1");
    ASSERT_GT(segunda, 0);
    EXPECT_EQ(guion_documento(*v, formatea("panlinea(%d); RetVal('ok');", segunda)), "ok");
    // Current row 1 is zero-based, so it is the second row.
    EXPECT_EQ(v->lista_actual(500), 1);
    EXPECT_EQ(guion_documento(*v, "RetVal(panprofoco(0) === undefined ? 'nada' : 'algo');"),
              "nada");

    // panbusqueda sets the project's selection from a query or from a list of ides.
    EXPECT_EQ(guion_documento(*v, "panbusqueda('select ide from con where ide<3', 'Primeros'); "
                                  "RetVal('ok');"),
              "ok");
    EXPECT_EQ(v->seleccion_proyecto().titulo, "Primeros");
    EXPECT_EQ(v->seleccion_proyecto().consulta, "select ide from con where ide<3");
    // After a search the window's path ends in the three characters backslash, dot, dot.
    EXPECT_EQ(v->camino().size() >= 3 ? v->camino().substr(v->camino().size() - 3) : "", "\\..");
    EXPECT_EQ(guion_documento(*v, "panbusqueda([4, 5, 9], 'Lista'); RetVal('ok');"), "ok");
    EXPECT_EQ(v->seleccion_proyecto().ides, (std::vector<std::int32_t>{4, 5, 9}));
    // A bare number is refused, and the result starts with "fallo".
    EXPECT_NE(guion_documento(*v, "panbusqueda(7);").rfind("fallo", 0), std::string::npos);

    // Phases and scopes through the window, which asks.
    {
        Cguion guion;
        EXPECT_EQ(guion_documento(*v, "RetVal(base.fascrea('Mayo'));"), "1");
        // Queued answers are used up by the window's questions in order. The count checked further
        // down confirms every question got one.
        persona().agrega_respuesta(2); // "Medición"
        EXPECT_EQ(guion_documento(*v, "base.fasrecrea(1); RetVal(base.fasnum());"), "1");
        persona().agrega_respuesta(0); // yes
        EXPECT_EQ(guion_documento(*v, "base.faselimina(1); RetVal(base.fasnum());"), "0");
        EXPECT_EQ(guion_documento(*v, "RetVal(base.ambcrea('Zona norte'));"), "1");
        EXPECT_EQ(guion_documento(*v, "RetVal(base.ambnum());"), "1");
        persona().agrega_respuesta(0); // yes
        EXPECT_EQ(guion_documento(*v, "base.ambelimina(1); RetVal(base.ambnum());"), "0");
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    }
    EXPECT_EQ(guion_documento(*v, "RetVal(base.numera());"), "0");

    // base(1): the parallel window's project, nothing without one.
    EXPECT_EQ(guion_documento(*v, "RetVal(base(1) ? 'si' : 'no');"), "no");
    // Opening the same project in slot 1 gives base(1) the same CON rows.
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, obra.ruta().c_str(), "", ""), 0);
    EXPECT_EQ(
        guion_documento(
            *v,
            "RetVal(base(1).tabla('CON').filnum() == base.tabla('CON').filnum() ? 'si' : 'no');"),
        "si");

    // pancierra(1) closes the parallel window's database; a project without a window has
    // no window members.
    EXPECT_EQ(guion_documento(*v, "RetVal(pancierra(1));"), "0");
    // pancierra closes only the database. The slot-1 window itself stays, which is why it can
    // still be dereferenced here.
    EXPECT_FALSE(ventana_documento(&m.marco, 1)->documento().abierto);
    prueba_bc3::Ccarpeta carpeta;
    const std::string inx = carpeta.ruta() + "/obra.inx";
    // This project is opened with no window, so the window members and base.exporta both fail on
    // it.
    Cpresupuesto suelto;
    ASSERT_EQ(suelto.abre(obra.ruta().c_str(), 0, 0), 0);
    Cguion_opciones o;
    o.archivo = "prueba.xjs";
    Cguion_resultado r;
    for (const std::string& codigo : {std::string("pandibuja(0);"),
                                      std::string(formatea("base.exporta('%s');", inx.c_str()))}) {
        SCOPED_TRACE(codigo);
        o.codigo = codigo.c_str();
        // Passes only when the run does not both return 0 and end with state 0.
        EXPECT_NE(ejecuta_guion_proyecto(suelto, o, &r) == 0 && r.estado == 0, true);
    }

    // manvenlee: a file that moves the window is read at once; one that closes the window
    // whose project the script runs on is read after the script.
    Ccarpetas_programa carpetas;
    // The Ventanas folder is created in the private tree, where camino_ventanas then resolves.
    fs::create_directories(carpetas.privada() / "Ventanas");
    const fs::path mueve = camino_ventanas("mueve", "mac");
    escribe(mueve, "PAN 0 70 80 640 480\r\nPAN 1 90 90 500 400\r\n");
    // cierra.mac has only a PAN 1 line. The checks below show window 0 is closed after reading it.
    escribe(mueve.parent_path() / "cierra.mac", "PAN 1 10 10 500 400\r\n");
    EXPECT_EQ(guion_documento(*v, "RetVal(manvenlee('mueve'));"), "0");
    EXPECT_EQ(std::string(v->posicion()).rfind("70 80 640 480", 0), 0u) << v->posicion();
    EXPECT_EQ(guion_documento(*v, "RetVal(manvenlee('cierra'));"), "0");
    // Right after the script both windows still exist. Window 0 goes only once pending events run.
    EXPECT_EQ(ventana_documento(&m.marco, 0), v);
    EXPECT_NE(ventana_documento(&m.marco, 1), nullptr);
    procesa_pendientes();
    EXPECT_EQ(ventana_documento(&m.marco, 0), nullptr);
}

TEST(venDOC_ventanas, InxGoesThroughTheWindowBothWays)
{
    prueba_bc3::Ccarpeta carpeta;
    prueba_proyecto::Cobra_prueba obra(carpeta);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    // The project is edited in mode 1 and closed again, so the window can open it with the new
    // description.
    ASSERT_EQ(obra.doc().abre(obra.ruta().c_str(), 1, 0), 0) << ultimo_error;
    ASSERT_EQ(obra.doc().ejecuta("update con set res='Obra de prueba' where ide=1"), 0);
    (void)obra.doc().cierra();
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    const std::string inx = carpeta.ruta() + "/obra.inx";
    EXPECT_EQ(guion_documento(*v, formatea("base.exporta('%s'); RetVal('ok');", inx.c_str())),
              "ok");
    ASSERT_TRUE(fs::exists(inx));
    std::ifstream f(inx, std::ios::binary);
    const std::string texto{std::istreambuf_iterator<char>(f), {}};
    EXPECT_NE(texto.find("Obra de prueba"), std::string::npos);
    const std::int32_t conceptos = entero_sql(doc, "select count(*) from con");
    // Importing the file just exported leaves the concept count unchanged.
    EXPECT_EQ(guion_documento(*v, formatea("base.importa('%s'); RetVal('ok');", inx.c_str())),
              "ok");
    EXPECT_EQ(entero_sql(doc, "select count(*) from con"), conceptos);
    // A file that cannot be read fails the call.
    EXPECT_EQ(guion_documento(*v, formatea("base.importa('%s/no.inx');", carpeta.ruta().c_str()))
                  .rfind("fallo", 0),
              0u);
}
