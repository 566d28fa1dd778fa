// The main frame on a private session bus, reached as another program reaches it (gdbus):
// the current concept, forwarded calls, the updater's answer, the registration switches and
// the idle end of an activated run. Run under dbus-run-session.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QWidget>

#include "app/shell/escritorio/servicio_bus.h"
#include "app/shell/escritorio/venACT.h"
#include "app/shell/escritorio/venIMP.h"
#include "app/shell/escritorio/venOPC.h"
#include "app/shell/escritorio/venUTI.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/registro.h"
#include "framework/core/persona_terminal.h"
#include "framework/script/Cscript.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"

namespace fs = std::filesystem;

namespace
{

// Stands in for the budget window: a database name, an optional current concept and a
// plain script host.
class Cventana_prueba : public Cventana_documento
{
public:
    explicit Cventana_prueba(std::string archivo) : m_archivo(std::move(archivo)) {}
    std::string archivo() const override { return m_archivo; }
    int abre(const std::string& base) override
    {
        m_archivo = base;
        return 0;
    }
    bool concepto_actual(Cconcepto_actual& c) const override
    {
        if (m_codigo.empty())
            return false;
        c = {m_codigo, "m2", "Solera", 12.5};
        return true;
    }
    void situa_concepto(const std::string& codigo) override { m_codigo = codigo; }
    std::unique_ptr<Cscript> host_guion(const std::string&) override
    {
        return std::make_unique<Cscript>();
    }
    int ejecuta_informe(const char*) override { return 0; }
    QWidget* ventana() override { return &m_ventana; }
    std::string estado() const override { return "10 20 300 200"; }
    void pon_estado(const std::string&) override {}

    std::string m_archivo, m_codigo;
    QWidget m_ventana;
};

std::unique_ptr<Cventana_documento> fabrica_prueba(int, const std::string& archivo)
{
    return std::make_unique<Cventana_prueba>(archivo.empty() ? "/obras/ultima.qub" : archivo);
}

// Waits for a process while the event loop serves the bus.
bool espera(QProcess& p, int ms)
{
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(5);
    }
    return p.state() == QProcess::NotRunning;
}

void gira(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// One method of the program called with gdbus; its output.
std::string gdbus(const QString& metodo, QStringList args = {})
{
    QProcess p;
    QStringList a = {"call", "--session", "--dest", NOMBRE_BUS, "--object-path", CAMINO_BUS,
                     "--method", QString(INTERFAZ_BUS) + "." + metodo};
    a << args;
    p.start("gdbus", a);
    EXPECT_TRUE(espera(p, 10000));
    return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

class Escritorio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("cubrel_esc_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "informes");
        pon_carpeta_informes(m_dir.string().append("/informes").c_str());
        fabrica_ventana_documento = fabrica_prueba;
        m_frame = std::make_unique<venPRI>();
        m_servicio = std::make_unique<Cservicio_bus>(false);
        ASSERT_TRUE(m_servicio->publica());
    }
    void TearDown() override
    {
        m_servicio.reset();
        m_frame.reset();
        ruta_actualizador.clear();
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
    std::unique_ptr<venPRI> m_frame;
    std::unique_ptr<Cservicio_bus> m_servicio;
};

TEST_F(Escritorio, GetActualDaDosLineasSinConceptoYSeisConEl)
{
    EXPECT_EQ(gdbus("GetActual"), "('',)\n"); // no document window
    ASSERT_EQ(m_frame->abre_panel(0, "/obras/a.qub"), 0);
    EXPECT_EQ(gdbus("GetActual"), "('WM_CUBREL_GETACTUAL\\r\\n/obras/a.qub\\r\\n',)\n");
    EXPECT_NE(gdbus("SetActual", {"/obras/b.qub", "E01"}).find("()"), std::string::npos);
    EXPECT_EQ(gdbus("GetActual"), "('WM_CUBREL_GETACTUAL\\r\\n/obras/b.qub\\r\\nE01\\r\\nm2\\r\\n"
                                  "Solera\\r\\n12.5\\r\\n" +
                                      std::to_string(getpid()) + "\\r\\n',)\n");
}

TEST_F(Escritorio, LlamadaReenviadaEsperaALaVentanaYPasaValores)
{
    std::ofstream(m_dir / "informes/t.xjs")
        << "function f(a, b) { return a + '|' + b + '|' + typeof a; }\n";
    m_frame->ocioso(); // ready
    (void)gdbus("ForwardCall", {"t.xjs f 1 2"});
    gira(100);
    EXPECT_TRUE(m_frame->llamada_pendiente()); // no document window yet
    ASSERT_EQ(m_frame->abre_panel(0, {}), 0);
    gira(200);
    EXPECT_FALSE(m_frame->llamada_pendiente());
    EXPECT_EQ(m_frame->ultimo_resultado(), "1|2|string");

    // Quotes and backslashes arrive as they were sent and run nothing.
    (void)gdbus("ForwardCall", {"t.xjs f \"x');salir();('\" d"});
    gira(200);
    EXPECT_EQ(m_frame->ultimo_resultado(), "x');salir();('|d|string");
    m_frame->reenvia("t.xjs f \"x');salir();('\" c\\d");
    EXPECT_EQ(m_frame->ultimo_resultado(), "x');salir();('|c\\d|string");

    // A script outside the reports and macros folders is not run.
    std::ofstream(m_dir / "fuera.xjs") << "function f(a, b) { return 'fuera'; }\n";
    (void)gdbus("ForwardCall", {QString::fromStdString((m_dir / "fuera.xjs").string() + " f 1 2")});
    gira(200);
    EXPECT_EQ(m_frame->ultimo_resultado(), "");
}

TEST_F(Escritorio, ActualizadorFalsoContestaPorElBus)
{
    const fs::path registro = m_dir / "argv.txt";
    const fs::path guion = m_dir / "cubrel-actualiza";
    std::ofstream(guion) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                         << registro.string() << "'\n"
                         << "gdbus call --session --dest " << NOMBRE_BUS << " --object-path "
                         << CAMINO_BUS << " --method " << INTERFAZ_BUS << ".UpdateState 1\n";
    fs::permissions(guion, fs::perms::owner_all);
    ruta_actualizador = guion.string();
    ASSERT_EQ(m_frame->lanza_actualizador(0), 0);
    QElapsedTimer t;
    t.start();
    while (!m_frame->actualizacion() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(m_frame->actualizacion(), nullptr);
    EXPECT_EQ(m_frame->actualizacion()->boton()->text(), QString::fromUtf8(reinterpret_cast<const char*>(u8"Descargar actualización")));
    EXPECT_TRUE(m_frame->actualizacion()->boton()->isEnabled());
    std::ifstream f(registro);
    std::string a, todo;
    while (std::getline(f, a))
        todo += a + "\n";
    EXPECT_EQ(todo, "/version\n/modo=8pub\n/exe=\"" +
                        QCoreApplication::applicationFilePath().toStdString() + "\"\n/hwnd=" +
                        std::to_string(getpid()) + "\n");

    // State 0 with the dialog open shows it; a missing updater does nothing.
    m_frame->estado_actualizacion(0);
    EXPECT_FALSE(m_frame->actualizacion()->boton()->isEnabled());
    ruta_actualizador = (m_dir / "nada").string();
    EXPECT_EQ(m_frame->lanza_actualizador(0), 0);
    // An updater that cannot start is reported.
    const fs::path mudo = m_dir / "mudo";
    std::ofstream(mudo) << "x";
    fs::permissions(mudo, fs::perms::owner_read);
    ruta_actualizador = mudo.string();
    EXPECT_EQ(m_frame->lanza_actualizador(0), -1);
}

TEST_F(Escritorio, EstadoDeVentanas)
{
    ASSERT_EQ(m_frame->abre_panel(0, {}), 0);
    ASSERT_EQ(m_frame->abre_panel(1, {}), 0);
    const std::string mac = (m_dir / "ventanas.mac").string();
    ASSERT_EQ(m_frame->graba_estado_ventanas(mac.c_str()), 0);
    std::ifstream f(mac, std::ios::binary);
    std::string t((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(t, "PAN 0 10 20 300 200\r\nPAN 1 10 20 300 200\r\n");
    std::ofstream(mac, std::ios::binary)
        << "pan 0 1 2 3 4\r\nVEN 0 ACT 1 2 3 4\r\nVEN 0 UTI 30 40 350 420\r\n";
    ASSERT_EQ(m_frame->lee_estado_ventanas(mac.c_str()), 0);
    EXPECT_NE(m_frame->documento(0), nullptr);
    EXPECT_EQ(m_frame->documento(1), nullptr); // only window 0 was named
    ASSERT_NE(utilidades_abierto(), nullptr);
    EXPECT_EQ(m_frame->actualizacion(), nullptr);
    ASSERT_EQ(m_frame->graba_estado_ventanas(mac.c_str()), 0);
    std::ifstream g(mac, std::ios::binary);
    std::string u((std::istreambuf_iterator<char>(g)), {});
    EXPECT_NE(u.find("PAN 0 10 20 300 200\r\nVEN 0 UTI "), std::string::npos) << u;
    utilidades_abierto()->close();
}

// Grabs of a window into the folder named by CUBREL_CAPTURAS, when given.
void captura(QWidget& w, const char* nombre)
{
    const char* carpeta = std::getenv("CUBREL_CAPTURAS");
    if (!carpeta)
        return;
    w.show();
    gira(100);
    w.grab().save(QString(carpeta) + "/" + nombre + ".png");
}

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
        QTimer::singleShot(50, [&c] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* v = dynamic_cast<venIMP*>(w); v && v->isVisible()) {
                    if (c.casilla)
                        v->siempre()->setChecked(true);
                    captura(*v, "pregunta_importacion");
                    v->findChild<QPushButton*>(c.boton)->click();
                }
        });
        EXPECT_EQ(pide_modo_importacion(), c.resultado) << c.boton;
        EXPECT_EQ(modo_importacion_fijo, c.fijo) << c.boton;
    }
    // Remembered: no question any more.
    EXPECT_EQ(pide_modo_importacion(), 2);
    modo_importacion_fijo = 0;
}

TEST(Opciones, CadaCambioSeGrabaAlMomento)
{
    venOPC* v = abre_opciones();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(abre_opciones(), v); // one at a time
    for (int i = 0; i < v->paginas()->count(); ++i) {
        v->paginas()->setCurrentIndex(i);
        captura(*v, ("opciones_" + std::to_string(i)).c_str());
    }
    auto* vis = qobject_cast<QTabWidget*>(v->paginas()->widget(1));
    if (vis) {
        vis->setCurrentIndex(1);
        v->paginas()->setCurrentIndex(1);
        captura(*v, "opciones_colores");
    }
    v->paginas()->setCurrentIndex(0);
    QCheckBox* edicion = nullptr;
    QCheckBox* resumen = nullptr;
    for (QCheckBox* c : v->findChildren<QCheckBox*>()) {
        if (c->text().contains(QString::fromUtf8(reinterpret_cast<const char*>(u8"Edición"))))
            edicion = c;
        if (c->text() == "Visualiza resumen")
            resumen = c;
    }
    ASSERT_TRUE(edicion && resumen);
    edicion->setChecked(true);
    EXPECT_EQ(inilee_entero("estado", "edicion", 0), 1);
    QLineEdit* largo = nullptr;
    for (QLineEdit* e : resumen->parentWidget()->findChildren<QLineEdit*>())
        if (e->maxLength() == 3)
            largo = e;
    ASSERT_NE(largo, nullptr);
    EXPECT_TRUE(largo->isEnabled());
    resumen->setChecked(false);
    EXPECT_FALSE(largo->isEnabled());
    EXPECT_EQ(inilee_entero("menuNavegacion", "resumen", 1), 0);
    v->close();
    gira(50);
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
    gira(50);
}

// The program itself, started as another process on the same bus.
class Programa : public ::testing::Test
{
protected:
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
        arranca(p, {"/RegServer"});
        ASSERT_TRUE(espera(p, 20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    for (const fs::path& f : {servicio, lanzador, mime})
        EXPECT_TRUE(fs::exists(f)) << f;
    std::ifstream s(servicio);
    std::string t((std::istreambuf_iterator<char>(s)), {});
    EXPECT_EQ(t, "[D-BUS Service]\nName=org.cubrel.Cubrel\nExec='" +
                     fs::canonical(CUBREL).string() + "' -Embedding\n");
    {
        QProcess p;
        arranca(p, {"/UnregServer"});
        ASSERT_TRUE(espera(p, 20000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    for (const fs::path& f : {servicio, lanzador, mime})
        EXPECT_FALSE(fs::exists(f)) << f;
    {
        // Not the last thing on the line: the program starts normally.
        QProcess p;
        arranca(p, {"/RegServer", "x"});
        EXPECT_FALSE(espera(p, 3000));
        p.kill();
        espera(p, 5000);
        EXPECT_FALSE(fs::exists(servicio));
    }
}

TEST_F(Programa, ArranqueActivadoTerminaSinClientes)
{
    {
        QProcess p;
        arranca(p, {"a.qub", "-embedding"});
        // Wait until the name is there, then take and drop one object from a client that ends.
        QElapsedTimer t;
        t.start();
        std::string r;
        while (t.elapsed() < 15000 && r.find("objectpath") == std::string::npos) {
            gira(200);
            QProcess c;
            c.start("gdbus", {"call", "--session", "--dest", NOMBRE_BUS, "--object-path",
                              CAMINO_BUS, "--method", QString(INTERFAZ_BUS) + ".Crea"});
            espera(c, 5000);
            r = c.readAllStandardOutput().toStdString();
        }
        ASSERT_NE(r.find("/org/cubrel/Cubrel/App/"), std::string::npos) << r;
        QElapsedTimer fin;
        fin.start();
        ASSERT_TRUE(espera(p, 15000));
        EXPECT_GT(fin.elapsed(), 4000);
        EXPECT_LT(fin.elapsed(), 9000);
        EXPECT_EQ(p.exitCode(), 0);
    }
    {
        // Started by the user: it stays.
        QProcess p;
        arranca(p, {});
        EXPECT_FALSE(espera(p, 8000));
        p.kill();
        espera(p, 5000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Cpersona_terminal terminal;
    Cinstala_persona instala(terminal);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
