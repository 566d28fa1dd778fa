// The automation object reached as another program reaches it: gdbus calls from a shell
// client (auto_cliente.sh) on the private session bus, against a document window on a real
// project, and the call log. Run under dbus-run-session.
#include "app/shell/escritorio/automatizacion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/shell/escritorio/tests/bucle_prueba.h"
#include <sys/stat.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/shell/escritorio/autolog.h"
#include "app/shell/escritorio/servicio_bus.h"
#include "app/shell/escritorio/venPRI.h"
#include "framework/core/utf8.h"

namespace fs = std::filesystem;

namespace
{

// A document window on a project opened for editing.
class Cventana_proyecto_prueba : public Cventana_documento
{
public:
    std::string archivo() const override { return m_archivo; }
    // Closes the previous project and forgets its name first, so a failed open leaves proyecto()
    // null.
    int abre(const std::string& base) override
    {
        (void)m_doc.cierra();
        m_archivo.clear();
        if (int e = m_doc.abre(base.c_str(), 1, 0))
            return e;
        m_archivo = base;
        return 0;
    }
    // No current concept, no script host, and reports answer 0; these members do nothing else.
    bool concepto_actual(Cconcepto_actual&) const override { return false; }
    void situa_concepto(const std::string&) override {}
    std::unique_ptr<Cscript> host_guion(const std::string&) override { return nullptr; }
    int ejecuta_informe(const char*) override { return 0; }
    // Null until abre succeeds, so a window opened without a file has no project.
    Cpresupuesto* proyecto() override { return m_archivo.empty() ? nullptr : &m_doc; }
    QWidget* ventana() override { return &m_ventana; }
    std::string estado() const override { return "0 0 100 100"; }
    void pon_estado(const std::string&) override {}

    Cpresupuesto m_doc;
    std::string m_archivo;
    QWidget m_ventana;
};

// The last window the factory made, so tests can reach its database; TearDown clears the pointer
// but does not own the window.
Cventana_proyecto_prueba* g_ventana = nullptr;

// Installed in SetUp as fabrica_ventana_documento, so every document window the frame opens is a
// test window; both arguments are ignored.
std::unique_ptr<Cventana_documento> fabrica_proyecto(int, const std::string&)
{
    auto v = std::make_unique<Cventana_proyecto_prueba>();
    g_ventana = v.get();
    return v;
}


// One run of the shell client; its output.
std::string cliente(QStringList args)
{
    // Output and errors are joined so gdbus error names can be found in one string; a run longer
    // than 30 s fails the expectation but still returns what was written.
    QProcess p;
    p.start("bash", QStringList{AUTO_CLIENTE} + args);
    EXPECT_TRUE(espera_proceso(p, 30000));
    return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

struct Cclient {
    QString pid, objeto;
};

Cclient nuevo_cliente()
{
    // The client prints the pid of the process that keeps the object, then the object's path;
    // killing that pid later frees the object.
    std::istringstream s(cliente({"cliente"}));
    std::string pid, obj;
    s >> pid >> obj;
    return {QString::fromStdString(pid), QString::fromStdString(obj)};
}

// Each call is a new bash run, so the object must belong to the helper rather than to the calling
// connection.
std::string llama(const Cclient& c, const char* metodo, QStringList args = {})
{
    return cliente(QStringList{"llama", c.objeto, metodo} + args);
}

std::string lee(const Cclient& c, const char* propiedad)
{
    return cliente({"lee", c.objeto, propiedad});
}

std::string texto_de(const fs::path& f)
{
    std::ifstream s(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(s), {}};
}

class Automatizacion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is named after the pid and the test, so runs do not share files.
        m_dir = fs::temp_directory_path() /
                ("cubrel_auto_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_proyecto = (m_dir / "obra.qub").string();
        QProcess imp;
        // The command-line tool imports the sample into a fresh project file for each test.
        imp.start(CUBREL_TOOL,
                  {"import", CUBREL_EJEMPLO, "--project", QString::fromStdString(m_proyecto)});
        ASSERT_TRUE(espera_proceso(imp, 60000));
        ASSERT_EQ(imp.exitCode(), 0) << imp.readAllStandardError().toStdString();
        // Must be set before the frame opens any window.
        fabrica_ventana_documento = fabrica_proyecto;
        m_frame = std::make_unique<venPRI>();
        // false: not an activated run, so the idle timer never quits the test program.
        m_servicio = std::make_unique<Cservicio_bus>(false);
        ASSERT_TRUE(m_servicio->publica());
        reinicia_auto();
    }
    void TearDown() override
    {
        // The service and its objects go first, while the frame and window still exist for their
        // rollbacks.
        m_servicio.reset();
        m_frame.reset();
        g_ventana = nullptr;
        fs::remove_all(m_dir);
    }
    std::string resumen_e01()
    {
        // Reads E01's summary directly from the window's database, not over the bus; a null text
        // reads as empty.
        const Cdato& v = consulta_valor(g_ventana->m_doc, "select res from con where cod='E01'");
        return v.texto() ? v.texto() : "";
    }
    fs::path m_dir;
    std::string m_proyecto;
    std::unique_ptr<venPRI> m_frame;
    std::unique_ptr<Cservicio_bus> m_servicio;
};

TEST_F(Automatizacion, SinVentanaSoloContestanLasPropiedadesDelPrograma)
{
    const Cclient c = nuevo_cliente();
    ASSERT_FALSE(c.objeto.isEmpty());
    // E_80DE0002 is AUTO_SIN_VENTANA, since no document window is open yet.
    EXPECT_NE(llama(c, "Abre", {"x.qub"}).find("org.cubrel.App1.Error.E_80DE0002"),
              std::string::npos);
    EXPECT_NE(lee(c, "Error").find("ventana de documento"), std::string::npos);
    EXPECT_EQ(lee(c, "Version"), "(<7000>,)\n");
    EXPECT_EQ(lee(c, "Error"), "(<''>,)\n"); // a successful read cleared it
    EXPECT_NE(llama(c, "EjecutaStr", {"1"}).find("E_80DE0002"), std::string::npos);
    // Quit needs no document window.
    EXPECT_EQ(llama(c, "Quit"), "()\n");
    // Quit takes effect on the event loop, so events are run before the frame is checked.
    gira_eventos(100);
    EXPECT_TRUE(m_frame->cerrado());
    // A property read cannot carry an error over the bus: it answers 0 and Error tells.
    EXPECT_EQ(lee(c, "Visible"), "(<0>,)\n");
    EXPECT_NE(lee(c, "Error").find("ventana de documento"), std::string::npos);
    // Killing the helper frees its object before the next test.
    kill(c.pid.toInt(), SIGTERM);
}

TEST_F(Automatizacion, AbreEjecutaYDevuelveValor)
{
    // A window with no file; Abre then opens the project in it.
    ASSERT_EQ(m_frame->abre_panel(0, {}), 0);
    const Cclient c = nuevo_cliente();
    // The blanks around the path are trimmed before the window gets it.
    EXPECT_EQ(llama(c, "Abre", {"  " + QString::fromStdString(m_proyecto) + "  "}), "()\n");
    EXPECT_EQ(g_ventana->archivo(), m_proyecto);
    EXPECT_EQ(llama(c, "EjecutaStr", {"RetVal(base().busca1('select count(*) from con'))"}),
              "()\n");
    // The count is read directly, so RetVal must carry the script's same number; gdbus shows the
    // variant inside the property's variant as <<n>>.
    const int32_t n = entero_sql(g_ventana->m_doc, "select count(*) from con");
    EXPECT_EQ(lee(c, "RetVal"), "(<<" + std::to_string(n) + ">>,)\n");

    // A missing file: its code, the text in Error, emptied by the next success.
    const std::string r = llama(c, "EjecutaFic", {(m_dir / "no.xjs").string().c_str(), "<''>"});
    EXPECT_NE(r.find("org.cubrel.App1.Error.E_80DE0004"), std::string::npos) << r;
    // The message starts with the code in 0x form, then the text.
    EXPECT_NE(r.find("0x80DE0004: Error al leer el fichero"), std::string::npos) << r;
    EXPECT_NE(lee(c, "Error").find("Error al leer el fichero"), std::string::npos);
    EXPECT_NE(lee(c, "Error").find("Error al leer el fichero"), std::string::npos); // kept
    std::ofstream(m_dir / "uno.xjs") << "RetVal('hecho');\n";
    // '<7>' is an integer variant for the parameter, which is only logged.
    EXPECT_EQ(llama(c, "EjecutaFic", {(m_dir / "uno.xjs").string().c_str(), "<7>"}), "()\n");
    EXPECT_EQ(lee(c, "Error"), "(<''>,)\n");
    EXPECT_EQ(lee(c, "RetVal"), "(<<'hecho'>>,)\n");

    // A script error, or a stop by error(), fails the call.
    EXPECT_NE(llama(c, "EjecutaStr", {"nohay();"}).find("E_80DE0003"), std::string::npos);
    // Stopping a script with error() also gives AUTO_EJECUCION.
    const std::string parado = llama(c, "EjecutaStr", {"error('Falta la obra');"});
    EXPECT_NE(parado.find("E_80DE0003"), std::string::npos) << parado;
    kill(c.pid.toInt(), SIGTERM);
}

TEST_F(Automatizacion, PdfEImpresionFallida)
{
    ASSERT_EQ(m_frame->abre_panel(0, m_proyecto), 0);
    // Opening the file on the window directly makes the project present whatever abre_panel did
    // with the path.
    ASSERT_EQ(g_ventana->abre(m_proyecto), 0);
    const Cclient c = nuevo_cliente();
    const fs::path guion = m_dir / "lista.xjs";
    // One field and one line per concept, so the report has content to write.
    std::ofstream(guion) << "var i = impresor('lista');\n"
                            "var r = base().busca('select cod, res from con order by cod');\n"
                            "while (!r.final()) { i.campo(r.cod() + ' ' + r.res()); "
                            "i.linea(); r.siguiente(); }\n";
    const fs::path pdf = m_dir / "salida.pdf";
    EXPECT_EQ(llama(c, "PdfFic", {guion.string().c_str(), pdf.string().c_str()}), "()\n");
    // Only the "%PDF" header is checked.
    EXPECT_EQ(texto_de(pdf).substr(0, 4), "%PDF");
    const fs::path pdf2 = m_dir / "dos.pdf";
    EXPECT_EQ(llama(c, "PdfStr",
                    {"var i = impresor('x'); i.campo('hola'); i.linea();", pdf2.string().c_str()}),
              "()\n");
    EXPECT_EQ(texto_de(pdf2).substr(0, 4), "%PDF");
    // A report that writes nothing, or fails, is no success.
    std::ofstream(pdf2) << "viejo";
    // A report that prints nothing gives AUTO_EJECUCION and leaves no file, not even the old one.
    EXPECT_NE(llama(c, "PdfStr", {"var x = 1;", pdf2.string().c_str()}).find("E_80DE0003"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(pdf2));
    EXPECT_NE(llama(c, "ImprimeStr", {"nohay();", "<3>"}).find("E_80DE0003"), std::string::npos);
    EXPECT_NE(
        llama(c, "ImprimeFic", {(m_dir / "no.xjs").string().c_str(), "<''>"}).find("E_80DE0004"),
        std::string::npos);
    kill(c.pid.toInt(), SIGTERM);
}

TEST_F(Automatizacion, TransaccionesYClienteQueDesaparece)
{
    ASSERT_EQ(m_frame->abre_panel(0, {}), 0);
    ASSERT_EQ(g_ventana->abre(m_proyecto), 0);
    const std::string antes = resumen_e01();
    ASSERT_FALSE(antes.empty());
    const Cclient a = nuevo_cliente();
    const Cclient b = nuevo_cliente();

    // TransTermina with nothing begun gives AUTO_SIN_TRANSACCION.
    EXPECT_NE(llama(a, "TransTermina").find("E_80DE000D"), std::string::npos);
    EXPECT_EQ(llama(a, "TransInicia"), "()\n");
    EXPECT_EQ(
        llama(a, "EjecutaStr", {"base.ejecuta(\"update con set res='cambiado' where cod='E01'\")"}),
        "()\n");
    // The script's update is visible at once to the test's own read of the same database.
    EXPECT_EQ(resumen_e01(), "cambiado");
    // Another client cannot join the pending transaction.
    EXPECT_NE(llama(b, "TransInicia").find("E_80DE000A"), std::string::npos);
    EXPECT_NE(lee(b, "Error").find("otra transacci"), std::string::npos);
    EXPECT_EQ(llama(a, "TransAborta"), "()\n");
    EXPECT_EQ(resumen_e01(), antes);

    // Begun, written, and the client killed: its transaction is rolled back.
    EXPECT_EQ(llama(b, "TransInicia"), "()\n");
    EXPECT_EQ(
        llama(b, "EjecutaStr", {"base.ejecuta(\"update con set res='perdido' where cod='E01'\")"}),
        "()\n");
    EXPECT_EQ(resumen_e01(), "perdido");
    // SIGKILL lets the helper release nothing; the bus reports its name gone, suelta frees the
    // object, and the object's destructor rolls back.
    kill(b.pid.toInt(), SIGKILL);
    QElapsedTimer t;
    t.start();
    // Polls for up to 10 s, running events so the watcher's signal and deleteLater are delivered.
    while (g_ventana->m_doc.transaccion_activa() && t.elapsed() < 10000)
        gira_eventos(50);
    EXPECT_FALSE(g_ventana->m_doc.transaccion_activa());
    EXPECT_EQ(resumen_e01(), antes);
    // A second TransInicia of the same object rolls the first one back.
    EXPECT_EQ(llama(a, "TransInicia"), "()\n");
    // Written directly to the database inside a's transaction, not over the bus.
    ASSERT_EQ(g_ventana->m_doc.ejecuta("update con set res='primero' where cod='E01'"), 0);
    EXPECT_EQ(llama(a, "TransInicia"), "()\n");
    EXPECT_EQ(resumen_e01(), antes);
    ASSERT_EQ(g_ventana->m_doc.ejecuta("update con set res='firme' where cod='E01'"), 0);
    EXPECT_EQ(llama(a, "TransTermina"), "()\n");
    // TransTermina commits, so the change made after the second TransInicia stays.
    EXPECT_EQ(resumen_e01(), "firme");
    kill(a.pid.toInt(), SIGTERM);
}

TEST_F(Automatizacion, LlamadasEsperanMientrasElProgramaEstaOcupado)
{
    ASSERT_EQ(m_frame->abre_panel(0, m_proyecto), 0);
    ASSERT_EQ(g_ventana->abre(m_proyecto), 0);
    const Cclient c = nuevo_cliente();
    QProcess p;
    {
        Cocupado_auto ocupado; // a script of the program's own is running
        p.start("bash", {AUTO_CLIENTE, "llama", c.objeto, "EjecutaStr", "RetVal(41 + 1)"});
        QElapsedTimer t;
        t.start();
        // Waits until the call is queued, then 200 ms more to show it gets no answer while the
        // program is busy.
        while (llamadas_en_espera_auto() == 0 && t.elapsed() < 10000)
            gira_eventos(20);
        EXPECT_EQ(llamadas_en_espera_auto(), 1);
        gira_eventos(200);
        EXPECT_EQ(p.state(), QProcess::Running); // no answer yet
    }
    // Leaving the block ends the busy state; the queued call then runs and the client gets its
    // reply.
    ASSERT_TRUE(espera_proceso(p, 10000));
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "()\n");
    // valor_retorno_auto is one value for all objects, so it holds the queued script's 42.
    EXPECT_EQ(valor_retorno_auto().entero(), 42);
    kill(c.pid.toInt(), SIGTERM);
}

TEST_F(Automatizacion, RegistroDeLlamadasSinClaves)
{
    ASSERT_EQ(m_frame->abre_panel(0, {}), 0);
    const Cclient c = nuevo_cliente();
    (void)llama(c, "Abre", {"DSN=obra;UID=ana;PWD=secreto1;Server=x"});
    (void)llama(c, "Abre", {QString::fromStdString(m_proyecto)});
    (void)llama(c, "EjecutaStr", {"var c = 'Driver=x;Password={se;creto2}';"});
    (void)llama(c, "TransInicia");
    (void)llama(c, "TransTermina");
    // The call log must exist with owner-only modes: 0600 for the file and 0700 for its folder.
    const std::string ruta = archivo_auto();
    ASSERT_FALSE(ruta.empty());
    struct stat st {
    };
    ASSERT_EQ(stat(ruta.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(fs::path(ruta).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string log = texto_de(ruta);
    // Each call logs Inicio and Fin lines, and passwords in both connection texts and script code
    // appear as ****.
    for (const char* t : {"Abre. Inicio", "Abre. Fin", "EjecutaStr. Inicio", "EjecutaStr. Fin",
                          "TransInicia. Inicio", "TransInicia. Fin", "TransTermina. Fin",
                          " Conexion= DSN=obra;UID=ana;PWD=****;Server=x", "Password=****'"})
        EXPECT_NE(log.find(t), std::string::npos) << t << "\n" << log;
    // No part of either secret may appear anywhere in the log.
    for (const char* t : {"secreto1", "creto2"})
        EXPECT_EQ(log.find(t), std::string::npos) << log;
    // Lines "d/m/a h:m:s : text" ending CR LF.
    EXPECT_NE(log.find(" : Abre. Inicio\r\n"), std::string::npos);
    kill(c.pid.toInt(), SIGTERM);
}

TEST(RegistroAuto, EnmascaraClaves)
{
    struct Caso {
        const char* entrada;
        const char* salida;
    };
    // PWD and Password match in any case; a braced value is masked through its closing brace and
    // the text after it is kept; a key that is only part of a longer name is left alone; an empty
    // value stays empty.
    const Caso casos[] = {
        {"DSN=a;PWD=x;UID=b", "DSN=a;PWD=****;UID=b"},
        {"pwd=abc", "pwd=****"},
        {"Provider=SQLOLEDB;Password=p@ss;Data Source=s",
         "Provider=SQLOLEDB;Password=****;Data Source=s"},
        {"PWD={a;b}c;X=1", "PWD=****c;X=1"},
        {"NOPWD=abc", "NOPWD=abc"}, // not a key of its own
        {"PWD=;X=1", "PWD=;X=1"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(enmascara_claves(c.entrada), c.salida) << c.entrada;
}

} // namespace
