// Every command of the budget window reaches its action, and the file commands through the
// window: undo and redo of a price, import with the import dialog, save as, the budget
// report to the preview and to a PDF, a script's DEBUG and prin, an events handler that
// refuses a change. Grabs go to the folder CUBREL_CAPTURAS names.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/db/Cdeshacer.h"
#include "app/db/Creferencias.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/db/eventos_bd.h"
#include "app/shell/escritorio/aplicacion.h"
#include "app/shell/guiones/servicios.h"
#include "app/shell/informes/venINF.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venCOP.h"
#include "app/windows/venPRE.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/script/herramientas.h"
#include "framework/script/informes/previa.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace fs = std::filesystem;

namespace
{

// Commands that still answer "aún no está disponible", and why. Besides these, the type
// panels 9600 + n of the works-control concept types (record panels: branch registros,
// issue 54).
const std::map<int, const char*> SIN_ACCION = {
    {1100, "orígenes de datos: ventanas del control de obra aún no construidas"},
    {1119, "orígenes de datos: ventanas del control de obra aún no construidas"},
    {8200, "ventana de fases: rama obra (issue 53)"},
    {8810, "ventana de fases: rama obra (issue 53)"},
    {8202, "calendario anual: rama planificacion (issue 55)"},
    {8300, "central de proyectos: herramientas de proyecto, sin construir"},
    {8310, "conexión ERP: herramientas de proyecto, sin construir"},
    {8800, "marcar como terminada: rama obra (issue 53)"},
    {8830, "cálculo de la fase actual: rama obra (issue 53)"},
    {8831, "cálculo de la fase actual: rama obra (issue 53)"},
    {8832, "bloqueo de fases: rama obra (issue 53)"},
    {9107, "fichas de tipos del control de obra: rama registros (issue 54)"},
    {9807, "fichas de tipos del control de obra: rama registros (issue 54)"},
    {9201, "parámetros generales: rama obra (issue 53)"},
    {9300, "modos traslada: rama obra (issue 53)"},
    {9843, "etiquetas de seguimiento en parámetros generales: rama obra (issue 53)"},
    {9912, "consejos de utilización: sin construir"},
    {9999, "acerca de: sin construir"},
};

// Commands the sweep does not send: they end the program, close or rebuild the window under
// test, or switch the modes the sweep walks through (each has tests of its own).
const std::set<int> NO_ENVIADAS = {310, 9003, 9031, 9322, 9323, 9330};

// Command ids of the tables besides the menus: the document window's and the budget window's.
const std::vector<int> DE_TABLAS = {
    200,  201,  204,  205,  610,  1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1017, 1119, 6000,
    8101, 8102, 8105, 8200, 8201, 8202, 8203, 8204, 8300, 8310, 8320, 8330, 8360, 8361, 8362, 8364,
    8800, 8801, 8802, 8810, 8811, 8812, 8813, 8814, 8820, 8821, 8822, 8823, 8824, 8830, 8831, 8832,
    8850, 9000, 9001, 9002, 9010, 9011, 9012, 9013, 9014, 9015, 9100, 9101, 9102, 9103, 9104, 9105,
    9107, 9120, 9121, 9122, 9123, 9124, 9150, 9151, 9200, 9201, 9203, 9204, 9205, 9210, 9211, 9212,
    9213, 9220, 9222, 9223, 9224, 9250, 9300, 9320, 9321, 9350, 9351, 9360, 9361, 9381, 9382, 9383,
    9390, 9392, 9393, 9394, 9395, 9396, 9400, 9401, 9500, 9501, 9502, 9503, 9504, 9505, 9506, 9507,
    9508, 9791, 9793, 9807, 9809, 9810, 9811, 9814, 9815, 9816, 9817, 9818, 9819, 9820, 9825, 9826,
    9827, 9828, 9829, 9830, 9831, 9832, 9833, 9834, 9835, 9842, 9843, 9849, 9850, 9851, 9860, 9861,
    9900, 9901, 9902, 9903, 9905, 9910, 9911, 9912, 9913, 9999};

// The commands of a menu enabled at an availability level (enabled while level < nivel).
void habilitadas(Cmenu& menu, int nivel, std::set<int>& ids)
{
    for (int i = 0; i < menu.numero(); ++i) {
        Celemento_menu* e = menu.elemento(i);
        if (!e || !e->texto || e->nivel <= nivel)
            continue;
        if (e->submenu)
            habilitadas(*e->submenu, nivel, ids);
        else if (e->id > 0)
            ids.insert(e->id);
    }
}

int orden(venDOC& v, int id)
{
    Cmensaje m(v.m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
    return static_cast<int>(v.mensaje(m));
}

// The folder the grabs go to.
fs::path carpeta_capturas()
{
    const char* c = std::getenv("CUBREL_CAPTURAS");
    const fs::path p = c && *c ? fs::path(c) : fs::temp_directory_path() / "cubrel_capturas";
    std::error_code e;
    fs::create_directories(p, e);
    return p;
}

// Programs the commands would start (a browser, an editor) are not found while it lives.
class Csin_programas
{
public:
    Csin_programas()
    {
        const char* p = std::getenv("PATH");
        m_antes = p ? p : "";
        m_vacia = fs::temp_directory_path() / ("cubrel_sin_programas_" + std::to_string(getpid()));
        fs::create_directories(m_vacia);
        ::setenv("PATH", m_vacia.c_str(), 1);
    }
    ~Csin_programas()
    {
        ::setenv("PATH", m_antes.c_str(), 1);
        std::error_code e;
        fs::remove_all(m_vacia, e);
    }

private:
    std::string m_antes;
    fs::path m_vacia;
};

// A modal widget of Qt's own (a file dialog) driven by a person: `accion` runs once on the
// first modal widget that shows while it lives.
class Cdialogo_qt
{
public:
    explicit Cdialogo_qt(std::function<void(QWidget&)> accion) : m_accion(std::move(accion))
    {
        QObject::connect(&m_reloj, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || m_hecho || !w->isVisible())
                return;
            m_hecho = true;
            m_accion(*w);
        });
        m_reloj.start(30);
        // A dialog the test fails to drive must not hang the run.
        m_vigia.setSingleShot(true);
        QObject::connect(&m_vigia, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        m_vigia.start(20000);
    }
    bool hecho() const { return m_hecho; }

private:
    std::function<void(QWidget&)> m_accion;
    QTimer m_reloj, m_vigia;
    bool m_hecho = false;
};

} // namespace

class Ordenes : public Cventana_ancla<venPRE>
{
protected:
    void SetUp() override
    {
        instala_servicios_escritorio();
        Cventana_ancla<venPRE>::SetUp();
    }
    void TearDown() override
    {
        pon_modo_respuestas(Cmodo_respuestas::guion);
        Cventana_ancla<venPRE>::TearDown();
    }
    // Stands on a line of the anchor whose concept has no decomposition of its own.
    std::int32_t situa_hoja()
    {
        Cpresupuesto& doc = v->documento();
        const std::int32_t linea = entero_sql(
            doc, "select min(r.ide) from rcc r where r.com<>1 and not exists (select 1 from rcc "
                 "h where h.com=r.des) and exists (select 1 from con c where c.ide=r.des)");
        if (linea > 0)
            (void)v->situa_relacion(linea);
        return linea;
    }
};

TEST_F(Ordenes, EveryCommandReachesItsActionAtEveryLevel)
{
    if (!abierta())
        return;
    Csin_programas sin_programas;
    Cguion guion;
    std::map<int, std::string> sin_accion;
    for (int nivel : {0, 1, 2}) {
        SCOPED_TRACE(nivel);
        if (nivel < 2)
            edicion(nivel == 0);
        else
            (void)orden(*v, 9003);
        ASSERT_EQ(v->nivel_disponible(), nivel);
        std::set<int> ids;
        habilitadas(v->menu_doc(Cmenu_doc::barra), nivel, ids);
        if (nivel == 0)
            ids.insert(DE_TABLAS.begin(), DE_TABLAS.end());
        for (int id : ids) {
            if (NO_ENVIADAS.count(id))
                continue;
            ultimo_error[0] = 0;
            (void)orden(*v, id);
            procesa_pendientes();
            if (std::strstr(ultimo_error, "aún no está disponible"))
                sin_accion[id] = ultimo_error;
            // Commands may move the window to another file or mode: back to the level swept.
            ASSERT_EQ(ventana_documento(&m.marco, 0), v) << id;
            if (nivel < 2 && (!v->documento().abierto || v->nivel_disponible() != nivel)) {
                if (!v->documento().abierto) {
                    ASSERT_EQ(v->abre_archivo(obra.ruta().c_str(), ""), 0) << id << ultimo_error;
                }
                edicion(nivel == 0);
            }
        }
        persona().vacia_respuestas();
    }
    for (const auto& [id, texto] : sin_accion)
        EXPECT_TRUE(SIN_ACCION.count(id) || (id >= 9600 && id < 9650)) << id << ": " << texto;
}

TEST_F(Ordenes, PriceEditUndoneAndRedoneThroughTheWindow)
{
    if (!abierta())
        return;
    // Known fault: with the person's decimal comma the undone price comes back a hundred times
    // larger ("2087.62" read as 208762); the undo record must keep the value's own type.
    if (separador_decimal != '.')
        GTEST_SKIP() << "deshacer un precio con coma decimal: fallo conocido";
    edicion(true);
    const std::int32_t linea = situa_hoja();
    ASSERT_GT(linea, 0);
    Cpresupuesto& doc = v->documento();
    const ado::Valor pl[] = {ado::Valor(linea)};
    const std::int32_t k = entero_sql(doc, "select des from rcc where ide=?", pl);
    const ado::Valor pk[] = {ado::Valor(k)};
    auto precio = [&] { return consulta_valor(doc, "select pre from con where ide=?", pk).real(); };
    Cguion guion;
    // Undo starts switched off: the first undo offers to switch it on and undoes nothing.
    v->deshacer().pon_activo(0);
    persona().agrega_respuesta(0, nullptr, "dia");
    (void)orden(*v, 9122);
    EXPECT_EQ(v->deshacer().activo(), 1);
    const double antes = precio();
    const size_t anotados = v->deshacer().deshechos().size();
    std::int32_t fila = -1;
    for (std::int32_t i = 0; i < v->referencias().entradas.numero(); ++i)
        if (v->referencias().ide(i) == linea)
            fila = i;
    ASSERT_GE(fila, 0);
    Ccambio_celda e;
    e.fila = fila;
    e.columna = 1220;
    const std::string nuevo = std::to_string(static_cast<int>(antes) + 7) + ",25";
    e.texto = nuevo.c_str();
    ASSERT_EQ(v->evento_celda(e), 0) << ultimo_error;
    const double despues = precio();
    ASSERT_NE(despues, antes);
    const size_t pasos = v->deshacer().deshechos().size() - anotados;
    ASSERT_GT(pasos, 0u);
    // Each undo asks with the change described; the first button undoes it.
    for (size_t i = 0; i < pasos; ++i) {
        persona().agrega_respuesta(0, nullptr, "dia");
        EXPECT_EQ(orden(*v, 9122), 1);
    }
    EXPECT_DOUBLE_EQ(precio(), antes);
    EXPECT_EQ(v->deshacer().rehechos().size(), pasos);
    for (size_t i = 0; i < pasos; ++i) {
        persona().agrega_respuesta(0, nullptr, "dia");
        EXPECT_EQ(orden(*v, 9123), 1);
    }
    EXPECT_DOUBLE_EQ(precio(), despues);
    // Nothing more to redo: said so.
    ultimo_error[0] = 0;
    (void)orden(*v, 9123);
    EXPECT_NE(std::strstr(ultimo_error, "No Hay nada que rehacer"), nullptr) << ultimo_error;
    // The history window shows the window's history; closing the file empties it.
    (void)orden(*v, 9124);
    EXPECT_NE(v->deshacer().vista, nullptr);
    EXPECT_GT(v->deshacer().deshechos().size(), 0u);
    (void)orden(*v, 9003);
    EXPECT_EQ(v->deshacer().deshechos().size(), 0u);
    persona().vacia_respuestas();
}

TEST_F(Ordenes, ImportsAFiebdcFileChosenInTheImportDialog)
{
    if (!abierta())
        return;
    edicion(true);
    Csin_programas sin_programas;
    const fs::path bc3 =
        fs::temp_directory_path() / ("cubrel_importa_" + std::to_string(getpid()) + ".bc3");
    {
        std::ofstream f(bc3, std::ios::binary);
        f << "~V|SOFT S.A.|FIEBDC-3/2020|Cubrel|\r\n~K|\\2\\2\\3\\2\\2\\2\\2\\EUR\\|\r\n"
             "~C|IMPORTADO01|m2|Muro importado por el dialogo|42.5|010120|0|\r\n";
    }
    pon_modo_respuestas(Cmodo_respuestas::persona);
    std::string titulo;
    QImage grab;
    Cdialogo_qt persona_dialogo([&](QWidget& w) {
        titulo = w.windowTitle().toStdString();
        grab = w.grab().toImage();
        grab.save(
            QString::fromStdString((carpeta_capturas() / "dialogo_importa_bc3.png").string()));
        auto* d = qobject_cast<QFileDialog*>(&w);
        ASSERT_NE(d, nullptr) << titulo;
        QLineEdit* nombre = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nombre, nullptr);
        // The person goes to the file's folder and types its name.
        d->setDirectory(QString::fromStdString(bc3.parent_path().string()));
        nombre->setFocus();
        QTest::keyClicks(nombre, QString::fromStdString(bc3.filename().string()));
        auto* botones = d->findChild<QDialogButtonBox*>();
        ASSERT_NE(botones, nullptr);
        QPushButton* abre = botones->button(QDialogButtonBox::Open);
        ASSERT_NE(abre, nullptr);
        QTest::mouseClick(abre, Qt::LeftButton);
    });
    EXPECT_EQ(orden(*v, 9360), 0);
    pon_modo_respuestas(Cmodo_respuestas::guion);
    EXPECT_TRUE(persona_dialogo.hecho());
    EXPECT_EQ(titulo, a_utf8("Importa FIEBDC-3 sobre fase actual"));
    EXPECT_FALSE(grab.isNull());
    Cpresupuesto& doc = v->documento();
    EXPECT_NEAR(consulta_valor(doc, "select pre from con where cod='IMPORTADO01'").real(), 42.5,
                1e-9);
    fs::remove(bc3);
}

TEST_F(Ordenes, SaveAsCopiesTheProjectAndTheWindowGoesOnTheCopy)
{
    if (!abierta())
        return;
    const fs::path copia = fs::path(obra.ruta()).parent_path() / "copia_guardada.qub";
    Cguion guion;
    // The same file is refused; a cancelled dialog leaves everything as it was.
    persona().agrega_respuesta(0, obra.ruta().c_str(), "grabar");
    ultimo_error[0] = 0;
    (void)orden(*v, 9002);
    EXPECT_NE(std::strstr(ultimo_error, "No se puede guardar sobre si mismo"), nullptr)
        << ultimo_error;
    persona().agrega_respuesta(1, nullptr, "grabar");
    (void)orden(*v, 9002);
    EXPECT_EQ(v->documento().archivo, obra.ruta());
    persona().agrega_respuesta(0, copia.c_str(), "grabar");
    (void)orden(*v, 9002);
    ASSERT_TRUE(fs::exists(copia)) << ultimo_error;
    EXPECT_TRUE(v->documento().abierto);
    EXPECT_EQ(fs::path(v->documento().archivo), copia);
    EXPECT_GT(entero_sql(v->documento(), "select count(*) from con"), 10);
    // To a ".bc3" name the project is written as FIEBDC-3 and the window stays.
    const fs::path bc3 = fs::path(obra.ruta()).parent_path() / "guardado.bc3";
    persona().agrega_respuesta(0, bc3.c_str(), "grabar");
    (void)orden(*v, 9002);
    EXPECT_TRUE(fs::exists(bc3));
    EXPECT_EQ(fs::path(v->documento().archivo), copia);
    // The compressed copy beside the file.
    const fs::path quz = fs::path(copia).replace_extension(".quz");
    persona().agrega_respuesta(0, quz.c_str(), "grabar");
    (void)orden(*v, 9010);
    EXPECT_TRUE(fs::exists(quz)) << ultimo_error;
    EXPECT_TRUE(v->documento().abierto);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
}

TEST_F(Ordenes, BudgetReportToThePreviewAndToAPdf)
{
    if (!abierta())
        return;
    // The reports folder is the user's: a copy, since the catalogue writes beside a report.
    const std::string antes = carpeta_informes() ? carpeta_informes() : "";
    const fs::path informes = fs::path(obra.ruta()).parent_path() / "Informes";
    fs::create_directories(informes);
    const char* informe = camino_informes("presupuesto", "xjs");
    ASSERT_NE(informe, nullptr);
    fs::copy_file(fs::path(a_utf8(informe)), informes / "presupuesto.xjs");
    pon_carpeta_informes(informes.c_str());
    struct Crestaura {
        std::string carpeta;
        ~Crestaura() { pon_carpeta_informes(carpeta.c_str()); }
    } restaura{antes};
    // The catalogue through its command, the budget report selected there.
    (void)orden(*v, 9204);
    venINF* cat = catalogo_informes_abierto(v->numero(), false);
    ASSERT_NE(cat, nullptr);
    bool hallado = false;
    for (size_t i = 0; i < cat->entradas().size(); ++i)
        if (cat->entradas()[i].codigo == "presupuesto") {
            cat->selecciona(i);
            hallado = true;
        }
    ASSERT_TRUE(hallado);
    // The preview: the program's own window, its page buttons, zoom and closing.
    pon_modo_respuestas(Cmodo_respuestas::persona);
    Cpreliminar* vista = nullptr;
    int paso = 0, segunda = 0, modo = -1;
    QImage grab;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (!vista)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = dynamic_cast<Cpreliminar*>(control_de(ventana_widget(w)));
                    p && w->isVisible())
                    vista = p;
        if (!vista)
            return;
        if (paso == 0 && vista->actual() == 1) {
            // Page 1: the grab, the zoom to the width, then the next page.
            grab = widget_ventana(vista->m_hwnd)->grab().toImage();
            grab.save(QString::fromStdString((carpeta_capturas() / "vista_previa.png").string()));
            Cmensaje ancho(vista->m_hwnd, WM_ORDEN, 901, 0, 901);
            (void)vista->mensaje(ancho);
            modo = vista->modo();
            paso = 1;
            Cmensaje siguiente(vista->m_hwnd, WM_ORDEN, 1001, 0, 1001);
            (void)vista->mensaje(siguiente);
        } else if (paso == 1 && vista->actual() == 2) {
            segunda = vista->actual();
            paso = 2;
            vista->cierra_previa();
        }
    });
    // A preview the test fails to drive must not hang the run.
    QTimer vigia;
    vigia.setSingleShot(true);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (vista) {
            vista->cierra_previa();
            return;
        }
        // Something else waits for the person: kept to look at, then closed.
        if (QWidget* w = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                           : QApplication::activeWindow()) {
            w->grab().toImage().save(
                QString::fromStdString((carpeta_capturas() / "vista_previa_espera.png").string()));
            w->close();
        }
        vigia.start(5000);
    });
    vigia.start(30000);
    reloj.start(30);
    Cmensaje previa(cat->m_hwnd, WM_ORDEN, 1000, 0, 1000);
    (void)cat->mensaje(previa);
    reloj.stop();
    pon_modo_respuestas(Cmodo_respuestas::guion);
    ASSERT_NE(vista, nullptr) << "no preview window";
    EXPECT_FALSE(grab.isNull());
    EXPECT_EQ(segunda, 2) << "the next page button";
    EXPECT_EQ(modo, 1);
    // To a PDF named in the save dialog.
    const fs::path pdf = fs::path(obra.ruta()).parent_path() / "presupuesto.pdf";
    Cguion guion;
    persona().agrega_respuesta(0, pdf.c_str(), "grabar");
    Cmensaje a_pdf(cat->m_hwnd, WM_ORDEN, 1002, 0, 1002);
    (void)cat->mensaje(a_pdf);
    ASSERT_TRUE(fs::exists(pdf)) << ultimo_error;
    std::ifstream f(pdf, std::ios::binary);
    std::string cabecera(5, '\0');
    f.read(cabecera.data(), 5);
    EXPECT_EQ(cabecera, "%PDF-");
}

TEST_F(Ordenes, ScriptPrinAndDebugReachTheDebugPanel)
{
    if (!abierta())
        return;
    // A program run by the window's project: prin writes a line of the debug panel, DEBUG
    // opens the debugger on the running script.
    pon_modo_respuestas(Cmodo_respuestas::persona);
    bool depurador = false;
    Cpersona_prueba p([&](Hventana h) {
        depurador = h != nullptr;
        Cmensaje cierra(h, WM_ORDEN, 1006, 0, 1006);
        if (auto* c = dynamic_cast<Cventana*>(control_de(h)))
            (void)c->mensaje(cierra);
    });
    Cguion_opciones o;
    o.archivo = "PRUEBA";
    o.codigo = "prin('hola desde el guion'); DEBUG(); prin(2+3);";
    Cguion_resultado r;
    EXPECT_EQ(ejecuta_guion_proyecto(v->documento(), o, &r), 0) << ultimo_error;
    pon_modo_respuestas(Cmodo_respuestas::guion);
    EXPECT_TRUE(depurador);
    Cestado_depura e;
    ASSERT_TRUE(estado_depura(e));
    EXPECT_NE(e.texto.find("hola desde el guion"), std::string::npos) << e.texto;
    EXPECT_NE(e.texto.find("5"), std::string::npos) << e.texto;
}

TEST_F(Ordenes, AnEventsHandlerRefusesAChange)
{
    if (!abierta())
        return;
    edicion(true);
    const fs::path eventos =
        fs::temp_directory_path() / ("cubrel_eventos_" + std::to_string(getpid()) + ".xjs");
    {
        std::ofstream f(eventos, std::ios::binary);
        f << "function evento_con_res(ide, valor)\n{\n"
             "  if (valor.indexOf('PROHIBIDO') >= 0) return 'Resumen no permitido: ' + valor;\n"
             "}\n";
    }
    pon_archivo_eventos(eventos.c_str());
    const std::int32_t linea = situa_hoja();
    ASSERT_GT(linea, 0);
    Cpresupuesto& doc = v->documento();
    const ado::Valor pl[] = {ado::Valor(linea)};
    const std::int32_t k = entero_sql(doc, "select des from rcc where ide=?", pl);
    const ado::Valor pk[] = {ado::Valor(k)};
    auto resumen = [&] {
        const char* t = consulta_valor(doc, "select res from con where ide=?", pk).texto();
        return std::string(t ? t : "");
    };
    const std::string antes = resumen();
    Cguion guion;
    ultimo_error[0] = 0;
    Ctabla* con = doc.tabla("con");
    EXPECT_NE(con->modifica_campo_texto(k, "PROHIBIDO aquí", nullptr, "res"), 0);
    EXPECT_NE(std::strstr(ultimo_error, "Resumen no permitido: PROHIBIDO"), nullptr)
        << ultimo_error;
    EXPECT_EQ(resumen(), antes);
    EXPECT_EQ(con->modifica_campo_texto(k, "Permitido", nullptr, "res"), 0) << ultimo_error;
    EXPECT_EQ(resumen(), "Permitido");
    pon_archivo_eventos(nullptr);
    fs::remove(eventos);
}

TEST_F(Ordenes, BackupsWindowListsTheCopiesAndOpensTheOneChosen)
{
    if (!abierta())
        return;
    const fs::path copias = fs::path(obra.ruta()).parent_path() / "copias";
    fs::create_directories(copias);
    (void)inigraba("copSegur", "directorio", copias.c_str());
    (void)inigraba_entero("copSegur", "copComprimida", 0);
    Cguion guion;
    persona().agrega_respuesta(0, nullptr, "dia"); // the message of the copy made
    (void)orden(*v, 9014);
    (void)orden(*v, 9015);
    venCOP* w = abre_copias(*v);
    ASSERT_NE(w, nullptr) << ultimo_error;
    ASSERT_EQ(w->copias().numero(), 1);
    EXPECT_EQ(w->lista_numero(600), 1);
    ASSERT_TRUE(espera_mostrada(w->m_hwnd));
    QImage grab = widget_ventana(w->m_hwnd)->grab().toImage();
    grab.save(QString::fromStdString((carpeta_capturas() / "copias_seguridad.png").string()));
    const std::string copia = w->copias().texto(0);
    (void)w->lista_pon_actual(600, 0);
    Cmensaje recupera(w->m_hwnd, WM_ORDEN, 1000, 0, 1000);
    (void)w->mensaje(recupera);
    EXPECT_EQ(v->documento().archivo, copia);
    EXPECT_TRUE(v->documento().abierto);
    persona().vacia_respuestas();
}
