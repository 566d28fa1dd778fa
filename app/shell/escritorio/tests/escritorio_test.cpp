// The main frame on a private session bus, reached as another program reaches it (gdbus):
// the current concept, forwarded calls, the updater's answer, the registration switches and
// the idle end of an activated run. Run under dbus-run-session.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabcab.h"
#include "app/shell/escritorio/servicio_bus.h"
#include "app/shell/escritorio/sistema.h"
#include "app/shell/escritorio/tests/bucle_prueba.h"
#include "app/shell/escritorio/venACT.h"
#include "app/shell/escritorio/venIMP.h"
#include "app/shell/escritorio/venOPC.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/escritorio/venUTI.h"
#include "app/shell/registro.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona_terminal.h"
#include "framework/graphics/gdi.h"
#include "framework/script/Cscript.h"
#include "framework/sys/Cini.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/estilos.h"
#include "framework/ui/gescol.h"

namespace fs = std::filesystem;

namespace
{

// Stands in for the budget window: a database name, an optional current concept and a
// plain script host.
class Cventana_prueba : public Cventana_documento
{
public:
    // Keeps the database name that archivo() reports until abre() replaces it.
    explicit Cventana_prueba(std::string archivo) : m_archivo(std::move(archivo)) {}
    std::string archivo() const override { return m_archivo; }
    // Stores the opened name and reports success with 0, so a later archivo() returns the path
    // last opened. The GetActual test relies on this: it expects /obras/b.qub after SetActual.
    int abre(const std::string& base) override
    {
        m_archivo = base;
        return 0;
    }
    // Returns false until situa_concepto has stored a code. After that it fills the stored code
    // with a fixed unit, summary and quantity. GetActual then reports these as E01, m2, Solera and
    // 12.5.
    bool concepto_actual(Cconcepto_actual& c) const override
    {
        if (m_codigo.empty())
            return false;
        c = {m_codigo, "m2", "Solera", 12.5};
        return true;
    }
    // Only stores the code; the next concepto_actual call reports it.
    void situa_concepto(const std::string& codigo) override { m_codigo = codigo; }
    // Hands out a new script host on every call and ignores the requested name. Scripts run
    // through ForwardCall use this host.
    std::unique_ptr<Cscript> host_guion(const std::string&) override
    {
        return std::make_unique<Cscript>();
    }
    int ejecuta_informe(const char*) override { return 0; }
    // The widget is a member, so it lives exactly as long as this test window.
    QWidget* ventana() override { return &m_ventana; }
    // Fixed geometry text. EstadoDeVentanas expects it after the panel number in every saved PAN
    // line.
    std::string estado() const override { return "10 20 300 200"; }
    // Ignores the restored state, so estado() keeps returning the same text after
    // lee_estado_ventanas. That is why the second save still writes 10 20 300 200 for window 0.
    void pon_estado(const std::string&) override {}
    // Returns whatever the factory gave it, which is nullptr unless proyecto_de_ventanas was set
    // beforehand.
    Cpresupuesto* proyecto() override { return m_proyecto; }

    std::string m_archivo, m_codigo;
    QWidget m_ventana;
    Cpresupuesto* m_proyecto = nullptr;
};

// Counts every call to fabrica_prueba across all tests. The font test compares values before and
// after a change to see that the open window was rebuilt exactly once.
int ventanas_creadas = 0;
// Only DireccionDeRespuestaEnElProyecto sets this, and it puts nullptr back before that test ends.
Cpresupuesto* proyecto_de_ventanas = nullptr; // given to every window made

// Installed as fabrica_ventana_documento in SetUp. The panel kind is ignored. An empty file name
// becomes a fixed default path, so abre_panel(0, {}) still gives a window with a name.
std::unique_ptr<Cventana_documento> fabrica_prueba(int, const std::string& archivo)
{
    ++ventanas_creadas;
    auto v = std::make_unique<Cventana_prueba>(archivo.empty() ? "/obras/ultima.qub" : archivo);
    v->m_proyecto = proyecto_de_ventanas;
    return v;
}


// One method of the program called with gdbus; its output.
std::string gdbus(const QString& metodo, QStringList args = {})
{
    // Builds a "gdbus call" on the session bus against the program's bus name and object path,
    // with the method qualified by the interface name.
    QProcess p;
    QStringList a = {
        "call",          "--session", "--dest",   NOMBRE_BUS,
        "--object-path", CAMINO_BUS,  "--method", QString(INTERFAZ_BUS) + "." + metodo};
    a << args;
    p.start("gdbus", a);
    // The bus service lives in this same process, so the wait keeps serving events. A plain
    // blocking wait would leave the call unanswered until the timeout.
    EXPECT_TRUE(espera_proceso(p, 10000));
    // Standard output and standard error are joined, so a test can match either the printed reply
    // tuple, such as "('',)\n" for an empty string, or an error text.
    return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

class Escritorio : public ::testing::Test
{
protected:
    // Each test gets its own folder named after the process id and test name. The reports folder
    // and the window factory are set before venPRI is built, so the frame sees both from the
    // start.
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("cubrel_esc_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left from an earlier interrupted run with the same process id and test
        // name.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "informes");
        // ForwardCall looks for scripts here; LlamadaReenviadaEsperaALaVentanaYPasaValores writes
        // t.xjs into it.
        pon_carpeta_informes(m_dir.string().append("/informes").c_str());
        fabrica_ventana_documento = fabrica_prueba;
        m_frame = std::make_unique<venPRI>();
        m_servicio = std::make_unique<Cservicio_bus>(false);
        // Every bus test needs the published service, so a failure stops the test at this point.
        ASSERT_TRUE(m_servicio->publica());
    }
    void TearDown() override
    {
        // Released in reverse order of creation. ruta_actualizador is a global set by the updater
        // test and is cleared so its fake path does not reach other tests.
        m_servicio.reset();
        m_frame.reset();
        ruta_actualizador.clear();
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
    std::unique_ptr<venPRI> m_frame;
    std::unique_ptr<Cservicio_bus> m_servicio;
};

// GetActual answers with one string of lines, each ended by \r\n. It is empty without a document
// window, holds the marker and path when no concept is placed, and also holds code, unit, summary,
// quantity and process id when one is.
TEST_F(Escritorio, GetActualDaDosLineasSinConceptoYSeisConEl)
{
    EXPECT_EQ(gdbus("GetActual"), "('',)\n"); // no document window
    ASSERT_EQ(m_frame->abre_panel(0, "/obras/a.qub"), 0);
    EXPECT_EQ(gdbus("GetActual"), "('WM_CUBREL_GETACTUAL\\r\\n/obras/a.qub\\r\\n',)\n");
    // SetActual replies with an empty tuple, looked for by search rather than by exact match.
    EXPECT_NE(gdbus("SetActual", {"/obras/b.qub", "E01"}).find("()"), std::string::npos);
    EXPECT_EQ(gdbus("GetActual"), "('WM_CUBREL_GETACTUAL\\r\\n/obras/b.qub\\r\\nE01\\r\\nm2\\r\\n"
                                  "Solera\\r\\n12.5\\r\\n" +
                                      std::to_string(getpid()) + "\\r\\n',)\n");
}

TEST_F(Escritorio, LlamadaReenviadaEsperaALaVentanaYPasaValores)
{
    std::ofstream(m_dir / "informes/t.xjs")
        << "function f(a, b) { return a + '|' + b + '|' + typeof a; }\n";
    // Marks the frame ready; the forwarded call is still held because no document window exists
    // yet.
    m_frame->ocioso(); // ready
    (void)gdbus("ForwardCall", {"t.xjs f 1 2"});
    // Serving events lets the bus call reach the frame, which keeps it pending.
    gira_eventos(100);
    EXPECT_TRUE(m_frame->llamada_pendiente()); // no document window yet
    // Opening a window releases the held call. The following 200 ms of events let the script run.
    ASSERT_EQ(m_frame->abre_panel(0, {}), 0);
    gira_eventos(200);
    EXPECT_FALSE(m_frame->llamada_pendiente());
    // Arguments reach the function as strings: "1" and "2" give "1|2|string".
    EXPECT_EQ(m_frame->ultimo_resultado(), "1|2|string");

    // Quotes and backslashes arrive as they were sent and run nothing.
    (void)gdbus("ForwardCall", {"t.xjs f \"x');salir();('\" d"});
    // The double-quoted argument arrives as one value with the quotes removed and the inner quotes
    // and parentheses kept as plain text.
    gira_eventos(200);
    EXPECT_EQ(m_frame->ultimo_resultado(), "x');salir();('|d|string");
    // Calls reenvia directly with a backslash in the second argument. In C++ "c\\d" is c\d, and
    // the backslash is kept as is.
    m_frame->reenvia("t.xjs f \"x');salir();('\" c\\d");
    EXPECT_EQ(m_frame->ultimo_resultado(), "x');salir();('|c\\d|string");

    // A script outside the reports and macros folders is not run.
    std::ofstream(m_dir / "fuera.xjs") << "function f(a, b) { return 'fuera'; }\n";
    (void)gdbus("ForwardCall", {QString::fromStdString((m_dir / "fuera.xjs").string() + " f 1 2")});
    // The script lies in the test folder, outside the reports and macros folders, so no result is
    // produced.
    gira_eventos(200);
    EXPECT_EQ(m_frame->ultimo_resultado(), "");
}

// A shell script stands in for the updater. It writes each argument on its own line into argv.txt,
// then answers over the bus with UpdateState 1.
TEST_F(Escritorio, ActualizadorFalsoContestaPorElBus)
{
    const fs::path registro = m_dir / "argv.txt";
    const fs::path guion = m_dir / "cubrel-actualiza";
    std::ofstream(guion) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                         << registro.string() << "'\n"
                         << "gdbus call --session --dest " << NOMBRE_BUS << " --object-path "
                         << CAMINO_BUS << " --method " << INTERFAZ_BUS << ".UpdateState 1\n";
    // owner_all makes the script executable for its owner only, which is enough for the frame to
    // start it.
    fs::permissions(guion, fs::perms::owner_all);
    ruta_actualizador = guion.string();
    // Returns 0 once the updater has started. Its answer arrives later as a bus call.
    ASSERT_EQ(m_frame->lanza_actualizador(0), 0);
    QElapsedTimer t;
    t.start();
    // Serves events for up to 10 s until UpdateState has opened the update dialog.
    while (!m_frame->actualizacion() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(m_frame->actualizacion(), nullptr);
    // State 1 leaves the download button enabled and captioned "Descargar actualización".
    EXPECT_EQ(m_frame->actualizacion()->boton()->text(),
              QString::fromUtf8(reinterpret_cast<const char*>(u8"Descargar actualización")));
    EXPECT_TRUE(m_frame->actualizacion()->boton()->isEnabled());
    std::ifstream f(registro);
    std::string a, todo;
    while (std::getline(f, a))
        todo += a + "\n";
    // The updater receives the options shown, the test program's own path in double quotes after
    // /exe=, and the process id after /hwnd=.
    EXPECT_EQ(todo, "/version\n/modo=8pub\n/exe=\"" +
                        QCoreApplication::applicationFilePath().toStdString() +
                        "\"\n/hwnd=" + std::to_string(getpid()) + "\n");

    // State 0 with the dialog open shows it; a missing updater does nothing.
    m_frame->estado_actualizacion(0);
    // State 0 with the dialog open disables the download button.
    EXPECT_FALSE(m_frame->actualizacion()->boton()->isEnabled());
    // A path with no file behind it is not an error: lanza_actualizador still returns 0.
    ruta_actualizador = (m_dir / "nada").string();
    EXPECT_EQ(m_frame->lanza_actualizador(0), 0);
    // An updater that cannot start is reported.
    const fs::path mudo = m_dir / "mudo";
    std::ofstream(mudo) << "x";
    // The file exists but is only readable, so it cannot be started and lanza_actualizador returns
    // -1.
    fs::permissions(mudo, fs::perms::owner_read);
    ruta_actualizador = mudo.string();
    EXPECT_EQ(m_frame->lanza_actualizador(0), -1);
}

// Saving writes one PAN line per open panel: number, then that window's estado text, ended by
// \r\n.
TEST_F(Escritorio, EstadoDeVentanas)
{
    ASSERT_EQ(m_frame->abre_panel(0, {}), 0);
    ASSERT_EQ(m_frame->abre_panel(1, {}), 0);
    const std::string mac = (m_dir / "ventanas.mac").string();
    ASSERT_EQ(m_frame->graba_estado_ventanas(mac.c_str()), 0);
    std::ifstream f(mac, std::ios::binary);
    std::string t((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(t, "PAN 0 10 20 300 200\r\nPAN 1 10 20 300 200\r\n");
    // The lowercase keyword still opens panel 0. Of the two VEN lines, only UTI leaves a window
    // open afterwards; the update dialog stays closed.
    std::ofstream(mac, std::ios::binary)
        << "pan 0 1 2 3 4\r\nVEN 0 ACT 1 2 3 4\r\nVEN 0 UTI 30 40 350 420\r\n";
    ASSERT_EQ(m_frame->lee_estado_ventanas(mac.c_str()), 0);
    EXPECT_NE(m_frame->documento(0), nullptr);
    // Panel 1 was open before reading, but the file names only panel 0, so panel 1 is gone
    // afterwards.
    EXPECT_EQ(m_frame->documento(1), nullptr); // only window 0 was named
    ASSERT_NE(utilidades_abierto(), nullptr);
    EXPECT_EQ(m_frame->actualizacion(), nullptr);
    // The second save again writes PAN 0 from estado() and adds a VEN 0 UTI line for the open
    // utilities window.
    ASSERT_EQ(m_frame->graba_estado_ventanas(mac.c_str()), 0);
    std::ifstream g(mac, std::ios::binary);
    std::string u((std::istreambuf_iterator<char>(g)), {});
    EXPECT_NE(u.find("PAN 0 10 20 300 200\r\nVEN 0 UTI "), std::string::npos) << u;
    // abre_utilidades returns the same window while one is open, so it is closed here to keep
    // later tests from finding it.
    utilidades_abierto()->close();
}

// Grabs of a window into the folder named by CUBREL_CAPTURAS, when given.
void captura(QWidget& w, const char* nombre)
{
    // Does nothing unless CUBREL_CAPTURAS is set. Otherwise it shows the window, serves 100 ms of
    // events so it is laid out and painted, then saves a PNG named after the second argument.
    const char* carpeta = std::getenv("CUBREL_CAPTURAS");
    if (!carpeta)
        return;
    w.show();
    gira_eventos(100);
    w.grab().save(QString(carpeta) + "/" + nombre + ".png");
}

// Each case queues a timer that finds the visible venIMP among the top-level widgets. The timer
// optionally ticks the remember box and presses a button named by object name.
TEST(PreguntaImportacion, RecuerdaSoloConLaCasilla)
{
    struct Caso {
        const char* boton; // pressed in the question
        bool casilla;
        int32_t resultado, fijo;
    };
    const Caso casos[] = {
        {"incluir", false, 1, 0},
        {"cancela", true, 0, 0}, // ticked and cancelled: nothing remembered
        {"nuevo", true, 2, 2},
    };
    for (const Caso& c : casos) {
        // pide_modo_importacion cannot return until a button is pressed, so the press is scheduled
        // before the call. The timer fires while the question is showing.
        QTimer::singleShot(50, [&c] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* v = dynamic_cast<venIMP*>(w); v && v->isVisible()) {
                    if (c.casilla)
                        v->siempre()->setChecked(true);
                    captura(*v, "pregunta_importacion");
                    v->findChild<QPushButton*>(c.boton)->click();
                }
        });
        // incluir returns 1 and fixes nothing. Cancel returns 0 and fixes nothing even with the
        // box ticked. nuevo with the box ticked returns 2 and fixes 2.
        EXPECT_EQ(pide_modo_importacion(), c.resultado) << c.boton;
        EXPECT_EQ(modo_importacion_fijo, c.fijo) << c.boton;
    }
    // Remembered: no question any more.
    EXPECT_EQ(pide_modo_importacion(), 2);
    // Clears the remembered answer so later tests are asked again.
    modo_importacion_fijo = 0;
}

TEST(Opciones, CadaCambioSeGrabaAlMomento)
{
    // A second abre_opciones while the window is open returns that same window.
    venOPC* v = abre_opciones();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(abre_opciones(), v); // one at a time
    for (int i = 0; i < v->paginas()->count(); ++i) {
        v->paginas()->setCurrentIndex(i);
        captura(*v, ("opciones_" + std::to_string(i)).c_str());
    }
    // Page 1 may hold its own tabs; when it does, the second tab is shown and captured as the
    // colours view.
    auto* vis = qobject_cast<QTabWidget*>(v->paginas()->widget(1));
    if (vis) {
        vis->setCurrentIndex(1);
        v->paginas()->setCurrentIndex(1);
        captura(*v, "opciones_colores");
    }
    v->paginas()->setCurrentIndex(0);
    QCheckBox* edicion = nullptr;
    QCheckBox* resumen = nullptr;
    // The check boxes have no ids, so they are found by caption: Edición by containing that word,
    // the summary box by exact text.
    for (QCheckBox* c : v->findChildren<QCheckBox*>()) {
        if (c->text().contains(QString::fromUtf8(reinterpret_cast<const char*>(u8"Edición"))))
            edicion = c;
        if (c->text() == "Visualiza resumen")
            resumen = c;
    }
    ASSERT_TRUE(edicion && resumen);
    edicion->setChecked(true);
    // The setting is written at once; the default 0 shows that a write really happened.
    EXPECT_EQ(inilee_entero("estado", "edicion", 0), 1);
    QLineEdit* largo = nullptr;
    // The length field is taken as the line edit with a maximum length of 3 among the summary
    // box's siblings. If several match, the last one wins.
    for (QLineEdit* e : resumen->parentWidget()->findChildren<QLineEdit*>())
        if (e->maxLength() == 3)
            largo = e;
    ASSERT_NE(largo, nullptr);
    EXPECT_TRUE(largo->isEnabled());
    // Unticking disables the length field and writes 0. Reading with default 1 tells the write
    // apart from a missing key.
    resumen->setChecked(false);
    EXPECT_FALSE(largo->isEnabled());
    EXPECT_EQ(inilee_entero("menuNavegacion", "resumen", 1), 0);
    v->close();
    // Serves events after closing so the close is processed before the next test opens options
    // again.
    gira_eventos(50);
}

// Finds the child whose object name is the decimal id, for example "2100". A missing control is
// reported with its id, and nullptr is returned.
template <class T = QWidget> T* control(QWidget* v, int id)
{
    T* c = v->findChild<T*>(QString::number(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

// Turns a char8_t literal into a QString by reading its bytes as UTF-8.
QString u8q(const char8_t* t)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(t));
}

// Field i (0-based) of a font text.
std::string campo_letra(const std::string& t, int i)
{
    // Skips i commas from the start and returns the text up to the next comma or the end, or ""
    // when there are fewer than i commas. Example: "a,b,c" with i = 1 reaches position 2 and
    // returns "b".
    size_t a = 0;
    for (int k = 0; k < i && a != std::string::npos; ++k)
        a = t.find(',', a) == std::string::npos ? std::string::npos : t.find(',', a) + 1;
    return a == std::string::npos ? "" : t.substr(a, t.find(',', a) - a);
}

TEST_F(Escritorio, LetrasYColoresSeAplicanYReconstruyenLasVentanas)
{
    ASSERT_EQ(m_frame->abre_panel(0, "/obras/a.qub"), 0);
    venOPC* v = abre_opciones();
    const int antes = ventanas_creadas;
    // The family before the change, so the test can show that font 0 really changed.
    const QString familia = letra_marco(0).fuente.family();

    // Font 0: written, built with its bold twin, captioned, and the windows rebuilt.
    persona().agrega_respuesta(0, "Courier|120|400|1", "letra");
    // Button 2100 asks for font 0 and writes estado/letra0 as comma-separated fields. Fields 13,
    // 15 and 5 are checked by index.
    control<QPushButton>(v, 2100)->click();
    const std::string t = inilee("estado", "letra0", "");
    EXPECT_EQ(campo_letra(t, 13), "Courier") << t;
    EXPECT_EQ(campo_letra(t, 15), "120") << t;
    EXPECT_EQ(campo_letra(t, 5), "1") << t;
    EXPECT_EQ(control<QPushButton>(v, 2100)->text(), u8q(u8"Pequeña: Courier 12C"));
    EXPECT_NE(letra_marco(0).fuente.family(), familia); // the face found for "Courier"
    // Font 6 is built from font 0 with the same family in bold.
    EXPECT_EQ(letra_marco(6).fuente.family(), letra_marco(0).fuente.family());
    EXPECT_TRUE(letra_marco(6).fuente.bold());
    // The open window was rebuilt through the factory exactly once and kept its file name.
    EXPECT_EQ(ventanas_creadas, antes + 1);
    ASSERT_NE(m_frame->documento(0), nullptr);
    EXPECT_EQ(m_frame->documento(0)->archivo(), "/obras/a.qub");
    // A cancelled font dialog changes nothing.
    persona().agrega_respuesta(1, nullptr, "letra");
    control<QPushButton>(v, 2101)->click();
    EXPECT_EQ(inilee("estado", "letra1", ""), std::string());
    EXPECT_EQ(ventanas_creadas, antes + 1);

    // Special colours: chosen, cancelled, and the default with Ctrl.
    persona().agrega_respuesta(0, "10:20:30", "color");
    // Colour answers are "r:g:b" text. Button 2211 stores it unchanged for colour 1, and
    // color_marco(1) then gives the matching RGB value.
    control<QPushButton>(v, 2211)->click();
    EXPECT_EQ(inilee("estado", "color1", ""), std::string("10:20:30"));
    EXPECT_EQ(color_marco(1), RGB(10, 20, 30));
    persona().agrega_respuesta(1, nullptr, "color");
    control<QPushButton>(v, 2212)->click();
    EXPECT_EQ(inilee("estado", "color2", ""), std::string());
    // Shown so the window has a handle to receive the key event.
    v->show();
    QTest::keyPress(v->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Confirms that the application sees Ctrl held. Otherwise the next click would take the normal
    // path and ask for a colour.
    ASSERT_TRUE(QApplication::keyboardModifiers() & Qt::ControlModifier);
    control<QPushButton>(v, 2211)->click();
    QTest::keyRelease(v->windowHandle(), Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::processEvents();
    // A click with Ctrl held writes color_defecto(1) without asking. The check that no answer is
    // left over confirms that no dialog was asked for.
    EXPECT_EQ(inilee("estado", "color1", ""), std::string(color_defecto(1)));
    EXPECT_EQ(persona().respuestas_pendientes(), 0);

    // Window background colour.
    persona().agrega_respuesta(0, "1:2:3", "color");
    // Button 2220 sets the window background, stored under fondo_color.
    control<QPushButton>(v, 2220)->click();
    EXPECT_EQ(inilee("estado", "fondo_color", ""), std::string("1:2:3"));
    v->close();
    gira_eventos(50);
}

TEST(Opciones, PaginaDeSistemaAlMostrarse)
{
    venOPC* v = abre_opciones();
    ASSERT_NE(v, nullptr);
    auto* texto = control<QPlainTextEdit>(v, 810);
    ASSERT_NE(texto, nullptr);
    // The system page is filled only when it is first shown, so it is empty here.
    EXPECT_TRUE(texto->toPlainText().isEmpty()); // not built before it is shown
    v->paginas()->setCurrentWidget(control(v, 981));
    captura(*v, "opciones_sistema");
    const QString t = texto->toPlainText();
    // Each section is matched as a substring. Values start in a fixed column after the padded
    // label.
    for (const char* seccion :
         {"uname:\n.sysname:           Linux\n", "\nos-release:\n", "\n/proc:\n.MemTotal:          ",
          "\nQScreen:\n.screens:", "\nQStyleHints:\n.doubleClick:", "\nArchivos:"})
        EXPECT_TRUE(t.contains(seccion)) << seccion << "\n" << t.toStdString();
    v->close();
    gira_eventos(50);
}

TEST(Opciones, InformeDelSistemaSusFuentes)
{
    // Only NAME, ID and PRETTY_NAME are kept, always in that order whatever the input order.
    // Either kind of surrounding quote is removed, a trailing \r is tolerated, and VERSION_ID is
    // dropped.
    EXPECT_EQ(lineas_os_release("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\r\nNAME='Debian'\n"
                                "ID=debian\nVERSION_ID=\"12\"\n"),
              (std::vector<std::string>{".NAME:              Debian", ".ID:                debian",
                                        ".PRETTY_NAME:       Debian GNU/Linux 12 (bookworm)"}));
    const fs::path d = fs::temp_directory_path() / ("cubrel_sis_" + std::to_string(getpid()));
    fs::create_directories(d / "sub");
    std::ofstream(d / "b.qub") << "x";
    std::ofstream(d / "a.len") << "y";
    // Device and inode of a.len, needed to build the expected identity line.
    struct stat st = {};
    ASSERT_EQ(stat((d / "a.len").c_str(), &st), 0);
    const auto ino = static_cast<unsigned long long>(st.st_ino);
    // One line per file, with the subfolder left out. a.len is expected before b.qub even though
    // it was written second.
    const std::vector<std::string> l = identidad_archivos(d.string());
    ASSERT_EQ(l.size(), 2u); // the folder is left out
    // Layout: 27 spaces, name, ": ", device, then the inode split into its high and low 32 bits.
    // Inode 0x100000005 gives "1.5".
    EXPECT_EQ(l[0], std::string(27, ' ') +
                        "a.len: " + std::to_string(static_cast<unsigned>(st.st_dev)) + "." +
                        std::to_string(ino >> 32) + "." + std::to_string(ino & 0xFFFFFFFFu));
    // Only the 34-character prefix (27 spaces plus "b.qub: ") is compared for the second file.
    EXPECT_EQ(l[1].substr(0, 34), std::string(27, ' ') + "b.qub: ");
    fs::remove_all(d);
}

TEST(Opciones, PasosDeColorPersonalizado)
{
    // The starting colour's own saturation and value serve as the references s0 and v0 for every
    // step.
    const std::uint32_t inicial = RGB(200, 120, 60);
    int h0 = 0, s0 = 0, v0 = 0;
    rgb_hsv_255(200, 120, 60, h0, s0, v0);
    auto hsv = [](std::uint32_t c, int& h, int& s, int& v) {
        rgb_hsv_255(GetRValue(c), GetGValue(c), GetBValue(c), h, s, v);
    };
    // "+" at the reference saturation darkens step by step and never reaches 0.
    std::uint32_t c = inicial;
    int h = 0, s = 0, v = 0;
    // Forty darkening steps of 10 leave the value between 1 and 12, with hue and saturation close
    // to where they started.
    for (int i = 0; i < 40; ++i)
        c = paso_color_usuario(c, true, 10, s0, v0);
    hsv(c, h, s, v);
    EXPECT_NEAR(s, s0, 2);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 12);
    EXPECT_NEAR(h, h0, 3);
    // "-" brightens back up to the reference value, then pales.
    const std::uint32_t oscuro = c;
    // A single "-" step from the dark colour raises the value by about 10.
    c = paso_color_usuario(c, false, 10, s0, v0);
    int v1 = 0;
    hsv(c, h, s, v1);
    EXPECT_NEAR(v1, v + 10, 2);
    c = oscuro;
    // Thirty "-" steps bring the value back to v0 and then keep paling. Saturation ends more than
    // 100 below s0.
    for (int i = 0; i < 30; ++i)
        c = paso_color_usuario(c, false, 10, s0, v0);
    hsv(c, h, s, v);
    EXPECT_NEAR(v, v0, 2);
    EXPECT_LT(s, s0 - 100);
    // "+" then saturates up to the reference again, by the small step.
    const int palido = s;
    // After paling, "+" with step 4 raises saturation first, by about 4.
    c = paso_color_usuario(c, true, 4, s0, v0);
    hsv(c, h, s, v);
    EXPECT_NEAR(s, palido + 4, 2);
}

TEST(Opciones, ColoresPersonalizadosSoloEnTemasDeUsuario)
{
    (void)inigraba_entero("VIS", "tema", 8);
    carga_estilo_visual(8);
    venOPC* v = abre_opciones();
    const std::string clave = estilo_clave(0);
    // On a built-in theme, button 3102 writes nothing under VISusu8.
    control<QPushButton>(v, 3102)->click(); // a built-in theme: nothing
    EXPECT_EQ(inilee("VISusu8", clave.c_str(), ""), std::string());

    // "Personalizado" starts from the palette of "Blanco marfil".
    auto* temas = control<QComboBox>(v, 505);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand. Entry 9 switches
    // to theme 100 with colour 0 taken from theme 8.
    temas->setCurrentIndex(9);
    emit temas->activated(9);
    EXPECT_EQ(inilee_entero("VIS", "tema", 0), 100);
    EXPECT_EQ(estilo_actual().numero, 100);
    EXPECT_EQ(estilo_actual().colores[0], estilo_valor(0, 8));
    auto* vis = qobject_cast<QTabWidget*>(v->paginas()->widget(1));
    ASSERT_NE(vis, nullptr);
    v->paginas()->setCurrentIndex(1);
    vis->setCurrentIndex(2);
    captura(*v, "opciones_personalizar");

    // The first step takes the colour's own saturation and value as the references.
    const std::uint32_t antes = estilo_actual().colores[0];
    int h = 0, s = 0, val = 0;
    rgb_hsv_255(GetRValue(antes), GetGValue(antes), GetBValue(antes), h, s, val);
    control<QPushButton>(v, 3102)->click();
    const int32_t escrito = inilee_entero("VISusu100", clave.c_str(), -1);
    EXPECT_EQ(static_cast<std::uint32_t>(escrito), paso_color_usuario(antes, true, 10, s, val));
    EXPECT_EQ(estilo_actual().colores[0], static_cast<std::uint32_t>(escrito));
    persona().agrega_respuesta(0, "0:128:255", "color");
    // Button 3100 picks a colour through the dialog and stores it as an integer. Sample label 3103
    // shows it as a hex background.
    control<QPushButton>(v, 3100)->click();
    EXPECT_EQ(inilee_entero("VISusu100", clave.c_str(), -1),
              static_cast<int32_t>(RGB(0, 128, 255)));
    EXPECT_EQ(control<QLabel>(v, 3103)->styleSheet(), "background: #0080ff;");
    v->close();
    gira_eventos(50);
    (void)inigraba_entero("VIS", "tema", 8);
    // Reloads theme 8 so later tests see the built-in palette again.
    carga_estilo_visual(8);
}

TEST(Opciones, FechaActualYFormatoDeFechas)
{
    venOPC* v = abre_opciones();
    auto* fecha = control<QLineEdit>(v, 142);
    auto* formato = control<QLineEdit>(v, 144);
    // Kept so the working date can be restored at the end.
    const int32_t hoy = fecha_trabajo();
    fecha->setText("1/2/2025");
    // setText does not emit editingFinished, so it is emitted by hand. "1/2/2025" becomes 20250201
    // and is shown back padded as 01/02/2025.
    emit fecha->editingFinished();
    EXPECT_EQ(fecha_trabajo(), 20250201);
    EXPECT_EQ(fecha->text(), "01/02/2025");
    // A wrong date is reported and stays as typed.
    fecha->setText("31/02/2025");
    emit fecha->editingFinished();
    EXPECT_EQ(fecha_trabajo(), 20250201);
    EXPECT_EQ(fecha->text(), "31/02/2025");
    // The format is stored trimmed, and the date is shown again in it as 01.02.25. An empty format
    // brings back the 01/02/2025 display.
    formato->setText(" dd.mm.aa ");
    emit formato->editingFinished();
    EXPECT_EQ(inilee("estado", "fechas", ""), std::string("dd.mm.aa"));
    EXPECT_EQ(fecha->text(), "01.02.25");
    formato->setText("");
    emit formato->editingFinished();
    EXPECT_EQ(fecha->text(), "01/02/2025");
    (void)fecha_trabajo(hoy);
    v->close();
    gira_eventos(50);
}

TEST_F(Escritorio, DireccionDeRespuestaEnElProyecto)
{
    // No document window: nothing to keep it in.
    venOPC* v = abre_opciones();
    // Without a document window the address has nowhere to be kept. The field is empty later once
    // a project is open.
    auto* r = control<QLineEdit>(v, 9055);
    r->setText("nadie@ejemplo.es");
    emit r->editingFinished();
    v->close();
    gira_eventos(50);

    // A real database is created in the test folder; proyecto_de_ventanas passes it to the window
    // the factory makes next.
    Cpresupuesto doc;
    ASSERT_EQ(doc.crea((m_dir / "obra.qub").string().c_str()), 0) << ultimo_error;
    proyecto_de_ventanas = &doc;
    ASSERT_EQ(m_frame->abre_panel(0, (m_dir / "obra.qub").string()), 0);
    v = abre_opciones();
    r = control<QLineEdit>(v, 9055);
    EXPECT_EQ(r->text(), "");
    r->setText("obra@ejemplo.es");
    emit r->editingFinished();
    // The address is stored in the project header under mailDestino.
    EXPECT_EQ(std::string(res(doc.cabecera(), "mailDestino")), "obra@ejemplo.es");
    v->close();
    gira_eventos(50);
    v = abre_opciones();
    // A freshly opened options window reads the address back from the project.
    EXPECT_EQ(control<QLineEdit>(v, 9055)->text(), "obra@ejemplo.es");
    v->close();
    gira_eventos(50);
    // The panel is closed first, then the pointer is cleared so later windows get none, and only
    // then is the stack-held database closed.
    m_frame->cierra_panel(0);
    proyecto_de_ventanas = nullptr;
    (void)doc.cierra();
}

std::string lee_todo(const fs::path& f)
{
    // Reads the whole file as bytes; a file that cannot be opened gives "".
    std::ifstream s(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(s)), {});
}

TEST(Opciones, Entrecomilla)
{
    // Only text that contains a blank and is not already in quotes gets wrapped in double quotes;
    // empty stays empty.
    const std::pair<const char*, const char*> casos[] = {
        {"", ""}, {"/tmp/a", "/tmp/a"}, {"/tmp/a b", "\"/tmp/a b\""}, {"\"/x y\"", "\"/x y\""}};
    for (const auto& [t, r] : casos)
        EXPECT_EQ(entrecomilla(t), r) << t;
}

TEST_F(Escritorio, InstalaClientes)
{
    // The current program folders are kept and restored at the end, because pon_programa changes
    // them for the whole process.
    const std::string publica_antes = carpeta_publica(), privada_antes = carpeta_privada();
    const fs::path pub = m_dir / "pub", pri = m_dir / "pri";
    fs::create_directories(pub / "Macros");
    fs::create_directories(pri);
    std::ofstream(pub / "a.txt") << "a";
    std::ofstream(pub / "Macros/m.xjs") << "m";
    // Points the program at temporary public and private folders. A test key is then written so
    // copied settings can be recognised.
    pon_programa(pub.c_str(), pri.c_str(), nullptr);
    ASSERT_EQ(ini_programa().abre(), 0);
    (void)inigraba("prueba", "cliente", "1");

    // Cancelled: nothing made.
    persona().agrega_respuesta(1, nullptr, "grabar");
    EXPECT_EQ(instala_cliente(), 0);
    EXPECT_FALSE(fs::exists(pri / "cubrel"));

    // A light client in a folder with a blank: settings, "Temporal" and a launcher running
    // the shared program on it.
    const fs::path ligero = m_dir / "cliente ligero";
    // The light client goes into a folder with a blank in its name. The launcher must pass that
    // path after dir= with a single closing quote and no escaped quotes.
    persona().agrega_respuesta(0, ligero.c_str(), "grabar");
    ASSERT_EQ(instala_cliente(), 0) << ultimo_error;
    EXPECT_TRUE(fs::is_directory(ligero / "Temporal"));
    EXPECT_NE(lee_todo(ligero / "cubrel.ini").find("prueba_cliente=1"), std::string::npos);
    const std::string l = lee_todo(ligero / "cubrel.desktop");
    EXPECT_NE(l.find("Exec="), std::string::npos) << l;
    EXPECT_NE(l.find("dir=" + ligero.string() + "\""), std::string::npos) << l;
    EXPECT_EQ(l.find("dir=\\\\\""), std::string::npos) << l; // the quotes are not passed on

    // A full client: the installation copied, and a launcher running that copy.
    const fs::path completo = m_dir / "completo";
    // A full client copies the public tree, subfolders included, and its launcher names the copy
    // after pub=.
    persona().agrega_respuesta(0, completo.c_str(), "grabar");
    ASSERT_EQ(instala_cliente_completo(), 0) << ultimo_error;
    EXPECT_EQ(lee_todo(completo / "a.txt"), "a");
    EXPECT_EQ(lee_todo(completo / "Macros/m.xjs"), "m");
    EXPECT_TRUE(fs::exists(completo / "cubrel.ini"));
    EXPECT_NE(lee_todo(completo / "cubrel.desktop").find("pub=" + completo.string()),
              std::string::npos)
        << lee_todo(completo / "cubrel.desktop");

    // An installation that holds the program file: the launcher runs the copied one.
    const fs::path programa =
        pub / fs::path(QCoreApplication::applicationFilePath().toStdString()).filename();
    // A file named like the test program is placed in the public folder. The copied launcher must
    // then run the copy, quoted.
    std::ofstream(programa) << "#!/bin/sh\n";
    fs::permissions(programa, fs::perms::owner_all);
    const fs::path propio = m_dir / "propio";
    persona().agrega_respuesta(0, propio.c_str(), "grabar");
    ASSERT_EQ(instala_cliente_completo(), 0) << ultimo_error;
    const std::string e = lee_todo(propio / "cubrel.desktop");
    EXPECT_NE(e.find("Exec=\"" + (propio / programa.filename()).string() + "\"\n"),
              std::string::npos)
        << e;
    // Removed so the later cases do not copy it.
    fs::remove(programa);

    // Inside the installation it would copy itself: refused, nothing made.
    persona().agrega_respuesta(0, (pub / "dentro").c_str(), "grabar");
    // A target inside the public folder is refused with a message containing "dentro del
    // directorio", and nothing is created.
    EXPECT_NE(instala_cliente_completo(), 0);
    EXPECT_NE(std::string(ultimo_error).find("dentro del directorio"), std::string::npos);
    EXPECT_FALSE(fs::exists(pub / "dentro"));
    // A file in the way of the folder.
    std::ofstream(m_dir / "fichero") << "x";
    // An existing file at the target path fails with "No es directorio".
    persona().agrega_respuesta(0, (m_dir / "fichero").c_str(), "grabar");
    EXPECT_NE(instala_cliente_completo(), 0);
    EXPECT_NE(std::string(ultimo_error).find("No es directorio"), std::string::npos);

    // Restores the folders saved at the start.
    pon_programa(publica_antes.c_str(), privada_antes.c_str(), nullptr);
}

TEST_F(Escritorio, CopiaDeSeguridadDesdeLasOpciones)
{
    const fs::path obra = m_dir / "obra.qub";
    std::ofstream(obra) << "datos";
    (void)inigraba("copSegur", "directorio", "");
    ASSERT_EQ(m_frame->abre_panel(0, obra.string()), 0);
    venOPC* v = abre_opciones();
    // The folder of the open database by default; another chosen in the folder browser.
    EXPECT_EQ(control<QLineEdit>(v, 9081)->text().toStdString(), m_dir.string());
    const fs::path copias = m_dir / "copias";
    fs::create_directories(copias);
    persona().agrega_respuesta(0, copias.c_str(), "directorio");
    // Button 9082 takes the folder from the browser and writes both the setting and the field.
    control<QPushButton>(v, 9082)->click();
    EXPECT_EQ(inilee("copSegur", "directorio", ""), copias.string());
    EXPECT_EQ(control<QLineEdit>(v, 9081)->text().toStdString(), copias.string());
    v->paginas()->setCurrentIndex(3);
    captura(*v, "opciones_copias");
    // Button 9083 makes the copy. Exactly one file must appear, holding the same bytes; its name
    // is not checked.
    control<QPushButton>(v, 9083)->click();
    int n = 0;
    for (const auto& f : fs::directory_iterator(copias)) {
        ++n;
        EXPECT_EQ(lee_todo(f.path()), "datos") << f.path();
    }
    EXPECT_EQ(n, 1);
    v->close();
    gira_eventos(50);
    // Closes the panel and clears the backup folder setting for later tests.
    m_frame->cierra_panel(0);
    (void)inigraba("copSegur", "directorio", "");
}

TEST_F(Escritorio, EnlaceWebDelActualizador)
{
    const std::pair<const char*, const char*> casos[] = {
        {"ejemplo.org/cubrel", "https://ejemplo.org/cubrel"},
        {"HTTP://ejemplo.org", "HTTP://ejemplo.org"},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm://", ""},
    };
    for (const auto& [web, r] : casos) {
        (void)inigraba("manact", "web", web);
        EXPECT_EQ(pagina_web_producto(), r) << web;
    }
    // The system's opener gets the address; the dialog closes.
    const fs::path bin = m_dir / "bin", registro = m_dir / "abierto.txt";
    fs::create_directories(bin);
    // A fake xdg-open, placed first on PATH, writes its arguments to a log file.
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << registro.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const QByteArray camino = qgetenv("PATH");
    qputenv("PATH", QByteArray(bin.c_str()) + ":" + camino);
    (void)inigraba("manact", "web", "ejemplo.org/cubrel");
    m_frame->abre_actualizacion(0);
    ASSERT_NE(m_frame->actualizacion(), nullptr);
    captura(*m_frame->actualizacion(), "actualizacion");
    // Button 260 passes the address to the opener and closes the dialog.
    control<QPushButton>(m_frame->actualizacion(), 260)->click();
    // The opener runs as a separate process, so the test waits up to 100 rounds of 50 ms for its
    // log.
    for (int i = 0; i < 100 && !fs::exists(registro); ++i)
        gira_eventos(50);
    EXPECT_EQ(lee_todo(registro), "https://ejemplo.org/cubrel\n");
    // Extra events let the dialog finish closing before it is checked for null.
    gira_eventos(50);
    EXPECT_EQ(m_frame->actualizacion(), nullptr);
    // Restores PATH and the web setting.
    qputenv("PATH", camino);
    (void)inigraba("manact", "web", "");
}

TEST(Utilidades, VentanaYCompanerosAusentes)
{
    venUTI* v = abre_utilidades();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(abre_utilidades(), v);
    captura(*v, "utilidades");
    // A companion that is not installed is reported.
    EXPECT_EQ(venUTI::companero("mirto"), -1);
    v->close();
    gira_eventos(50);
}

// The program itself, started as another process on the same bus.
class Programa : public ::testing::Test
{
protected:
    // XDG_DATA_HOME and XDG_CONFIG_HOME point into the test folder, so registration files land
    // there. The child program runs with the offscreen platform.
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("cubrel_prog_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_entorno = QProcessEnvironment::systemEnvironment();
        m_entorno.insert("XDG_DATA_HOME", QString::fromStdString((m_dir / "datos").string()));
        m_entorno.insert("XDG_CONFIG_HOME", QString::fromStdString((m_dir / "config").string()));
        m_entorno.insert("QT_QPA_PLATFORM", "offscreen");
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Starts the program under test (CUBREL) with the prepared environment.
    void arranca(QProcess& p, QStringList args)
    {
        p.setProcessEnvironment(m_entorno);
        p.start(CUBREL, args);
        ASSERT_TRUE(p.waitForStarted());
    }
    fs::path m_dir;
    QProcessEnvironment m_entorno;
};

TEST_F(Programa, InterruptoresDeRegistro)
{
    const fs::path servicio = m_dir / "datos/dbus-1/services/org.cubrel.Cubrel.service";
    const fs::path lanzador = m_dir / "datos/applications/cubrel.desktop";
    const fs::path mime = m_dir / "datos/mime/packages/cubrel.xml";
    {
        QProcess p;
        // /RegServer given alone ends with exit code 0 and writes the service, launcher and MIME
        // files.
        arranca(p, {"/RegServer"});
        ASSERT_TRUE(espera_proceso(p, 20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    for (const fs::path& f : {servicio, lanzador, mime})
        EXPECT_TRUE(fs::exists(f)) << f;
    std::ifstream s(servicio);
    std::string t((std::istreambuf_iterator<char>(s)), {});
    // The service file names the bus and starts the canonical program path in single quotes with
    // -Embedding.
    EXPECT_EQ(t, "[D-BUS Service]\nName=org.cubrel.Cubrel\nExec='" +
                     fs::canonical(CUBREL).string() + "' -Embedding\n");
    {
        QProcess p;
        // /UnregServer removes all three files.
        arranca(p, {"/UnregServer"});
        ASSERT_TRUE(espera_proceso(p, 20000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    for (const fs::path& f : {servicio, lanzador, mime})
        EXPECT_FALSE(fs::exists(f)) << f;
    {
        // Not the last thing on the line: the program starts normally.
        QProcess p;
        // With an argument after the switch the program does not register. It is still running
        // after 3 s, so it is killed, and no service file appears.
        arranca(p, {"/RegServer", "x"});
        EXPECT_FALSE(espera_proceso(p, 3000));
        p.kill();
        espera_proceso(p, 5000);
        EXPECT_FALSE(fs::exists(servicio));
    }
}

TEST_F(Programa, ArranqueActivadoTerminaSinClientes)
{
    {
        QProcess p;
        // Started as if activated, with a file name and a lowercase -embedding.
        arranca(p, {"a.qub", "-embedding"});
        // Wait until the name is there, then take and drop one object from a client that ends.
        QElapsedTimer t;
        t.start();
        std::string r;
        // Polls Crea every 200 ms for up to 15 s, because the program may not hold its bus name
        // yet. Each gdbus client ends, dropping the object it took.
        while (t.elapsed() < 15000 && r.find("objectpath") == std::string::npos) {
            gira_eventos(200);
            QProcess c;
            c.start("gdbus", {"call", "--session", "--dest", NOMBRE_BUS, "--object-path",
                              CAMINO_BUS, "--method", QString(INTERFAZ_BUS) + ".Crea"});
            espera_proceso(c, 5000);
            r = c.readAllStandardOutput().toStdString();
        }
        // The object path returned lies under /org/cubrel/Cubrel/App/.
        ASSERT_NE(r.find("/org/cubrel/Cubrel/App/"), std::string::npos) << r;
        QElapsedTimer fin;
        fin.start();
        ASSERT_TRUE(espera_proceso(p, 15000));
        // With no clients left the program ends on its own, between 4 and 9 s later, with exit
        // code 0.
        EXPECT_GT(fin.elapsed(), 4000);
        EXPECT_LT(fin.elapsed(), 9000);
        EXPECT_EQ(p.exitCode(), 0);
    }
    {
        // Started by the user: it stays.
        QProcess p;
        arranca(p, {});
        // Started without arguments, it is still running after 8 s and has to be killed.
        EXPECT_FALSE(espera_proceso(p, 8000));
        p.kill();
        espera_proceso(p, 5000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is built, so offscreen must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    conserva_numeros_c();
    // Both objects live until RUN_ALL_TESTS returns, so every test runs with the terminal
    // installed through Cinstala_persona.
    Cpersona_terminal terminal;
    Cinstala_persona instala(terminal);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
