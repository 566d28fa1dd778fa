/*
 * Tests the project document: creating, reopening and upgrading it by its header keys, script
 * event handlers, concept locks, schema name checks, low-level repairs, file locking, crash
 * behaviour and the table objects. The Documento fixture builds a fresh project in a temporary
 * directory per test, writes a handler file and installs an AnfitrionPrueba host. The host records
 * each handler call as text and answers with a number, a text or a failure. Tests clear the host's
 * list before the part they inspect, and use reabre_con to close and reopen so the open-time
 * checks and upgrades run. The DocumentoArchivo tests work on their own files, without the fixture
 * or its host.
 */
#include "app/db/Cdocumento.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/db/Creferencias.h"
#include "app/db/Ctabent.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/db/eventos_bd.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "motores_bd.h"

// A script host that records the calls and answers as told.
class AnfitrionPrueba : public Canfitrion_eventos
{
public:
    // Builds the call as "funcion(arg,...)": text arguments go in single quotes, a text without a
    // value as '', and others as their integer. Quotes inside a text are not escaped, so the
    // record shows the value exactly as received. For example, codes 7 and 0 and the text
    // X");salir( give evento_con_crea(7,0,'X");salir(').
    int ejecuta_funcion(Cdocumento&, const char* archivo, const char* funcion,
                        std::span<const Cdato> argumentos, Cdato& resultado) override
    {
        // Every call must name the handler file as "eventos".
        EXPECT_STREQ(archivo, "eventos");
        std::string llamada = std::string(funcion) + "(";
        for (size_t i = 0; i < argumentos.size(); ++i) {
            const Cdato& a = argumentos[i];
            // The first argument gets no leading comma.
            llamada += (i ? "," : "") + (a.tipo() == DATO_TEXTO
                                             ? "'" + std::string(a.texto() ? a.texto() : "") + "'"
                                             : std::to_string(a.entero()));
        }
        // The call is recorded before any refusal, so a failing or refusing handler still counts
        // in llamadas and cuenta.
        llamadas.push_back(llamada + ")");
        if (falla)
            return error_mensaje("%s", "error del manejador");
        // A text answer makes the document refuse the change and become ultimo_error; the default
        // answer 1 lets the change through.
        if (!texto.empty())
            (void)resultado.pon_texto(texto.c_str());
        else
            (void)resultado.pon_entero(1);
        return 0;
    }
    // Counts the recorded calls that start with prefijo; rfind from position 0 is a prefix test,
    // so "evento_base_abre" matches "evento_base_abre()".
    int cuenta(const std::string& prefijo) const
    {
        int n = 0;
        for (const std::string& l : llamadas)
            n += l.rfind(prefijo, 0) == 0;
        return n;
    }

    std::vector<std::string> llamadas;
    std::string texto; // a handler answering a text refuses
    // When set, the handler returns an error after recording the call, and the document refuses
    // with that error.
    bool falla = false;
};

class Documento : public PruebaBd
{
protected:
    void SetUp() override
    {
        PruebaBd::SetUp();
        // If the base fixture skipped or failed, nothing is created and m_doc stays unopened.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The pid and test name keep runs and tests apart; removing the directory first drops
        // leftovers from an earlier run with the same pid.
        m_dir = std::filesystem::temp_directory_path() /
                ("cubrel_doc_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // With es_pg() the document is reached through the base fixture's m_texto, not a file in
        // m_dir.
        m_ruta = es_pg() ? m_texto : (m_dir / "obra.qub").string();
        // Only the events named here reach the host. The irregular spacing and the leading tab
        // must still be recognised, since evento_base_abre and evento_con_res are expected to be
        // called, while a field with no function, such as tex, calls nothing.
        std::ofstream(m_dir / "eventos.xjs")
            << "// handlers\n"
               "function  evento_con_crea(tip, cla, cod) { return 0; }\n"
               "\tfunction evento_base_abre() {}\n"
               "function evento_con_res (ide, valor) {}\n"
               "function evento_rcc_elimina(ide) {}\n";
        // The file and host are set before crea, so the events of creation already go to
        // m_anfitrion.
        pon_archivo_eventos((m_dir / "eventos.xjs").string().c_str());
        pon_anfitrion_eventos(&m_anfitrion);
        // Streams ultimo_error so a failed creation shows its reason.
        ASSERT_EQ(m_doc.crea(m_ruta.c_str()), 0) << ultimo_error;
    }
    // Closes first so the file is no longer in use when the directory is removed; the result is
    // ignored because a test may have left the document closed.
    void TearDown() override
    {
        (void)m_doc.cierra();
        pon_anfitrion_eventos(nullptr);
        pon_archivo_eventos(nullptr);
        std::filesystem::remove_all(m_dir);
        PruebaBd::TearDown();
    }
    // Turns a missing key (null) into "<nada>", so tests can compare the header with a
    // std::string.
    std::string cabecera(const char* clave)
    {
        const char* t = m_doc.lee_cabecera(clave);
        return t ? t : "<nada>";
    }
    // Writes header values, closes, and opens again with the checks.
    void reabre_con(std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        // A null value deletes the key and any other value writes it; the key is streamed so a
        // failure names it.
        for (const auto& [k, v] : valores)
            ASSERT_EQ(v ? m_doc.graba_cabecera(k, v) : m_doc.elimina_cabecera(k), 0) << k;
        ASSERT_EQ(m_doc.cierra(), 0);
        // Second argument 1 opens for writing (0 opens read-only, as in
        // ReadOnlyOpenRefusesWritesAndModesChange); third argument 0 is the non-exclusive mode
        // that cambia_modo(1, 1) switches away from.
        ASSERT_EQ(m_doc.abre(m_ruta.c_str(), 1, 0), 0) << ultimo_error;
    }

    std::filesystem::path m_dir;
    std::string m_ruta;
    AnfitrionPrueba m_anfitrion;
    Cproyecto m_doc;
};

// A new project has exactly one concept, ide 1 with code ".", tip 1 and today's working date, plus
// both version keys. Reopening counts one more opening and raises evento_base_abre once.
TEST_P(Documento, NewProjectHasRootConceptAndVersionsAndReopensOnce)
{
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from con"), 1);
    EXPECT_STREQ(consulta_valor(m_doc, "select cod from con where ide=1").texto(), ".");
    EXPECT_EQ(entero_sql(m_doc, "select tip from con where ide=1"), 1);
    EXPECT_EQ(entero_sql(m_doc, "select fec from con where ide=1"), fecha_trabajo());
    EXPECT_EQ(cabecera("docver"), "DOC20030304");
    EXPECT_EQ(cabecera("qubver"), "DOC20101105");
    ASSERT_EQ(m_doc.cierra(), 0);
    // Clears the calls of creation so only those of the reopen are counted.
    m_anfitrion.llamadas.clear();
    const int antes = m_doc.aperturas();
    ASSERT_EQ(m_doc.abre(m_ruta.c_str(), 1, 0), 0) << ultimo_error;
    EXPECT_EQ(m_doc.aperturas(), antes + 1);
    EXPECT_EQ(m_anfitrion.cuenta("evento_base_abre"), 1);
    EXPECT_FALSE(m_doc.actualizando());
    // CapturaSalida collects what is printed while it lives; log.texto() is read before it goes
    // out of scope.
    CapturaSalida log;
    ASSERT_EQ(m_doc.chequea_tablas(), 0);
    EXPECT_EQ(log.texto(), ""); // a new project matches every dictionary
}

// Each case writes qubver and appver (null deletes the key), reopens, and checks the resulting
// version, the upgrade flag and the log.
TEST_P(Documento, OldVersionKeysFollowTheUpgradeRules)
{
    struct Caso {
        const char* id;
        const char* qubver; // null: no row
        const char* appver;
        const char* qubver_final;
        bool actualizando;
        const char* en_log;    // a line the upgrade wrote, or null
        const char* fuera_log; // a step that must not have run, or null
    };
    // Traces: "appver" has no qubver, so the upgrade starts from appver's DOC20091201, logs that
    // step, skips the earlier DOC20090417 one and ends at DOC20101105. "futura" is left as it is
    // with no upgrade line. Unknown values, including a missing key ("vacia", logged with empty
    // parentheses), stay as they were and leave actualizando true.
    const Caso casos[] = {
        {"appver", nullptr, "DOC20091201", "DOC20101105", false,
         "Actualización de versión DOC20091201", "DOC20090417"},
        {"compactada", "COMPACTADA", nullptr, "DOC20101105", false,
         "Actualización de versión DOC20010505", "DOC20010218"},
        {"ultima", "DOC20100415", nullptr, "DOC20101105", false,
         "Actualización de versión DOC20100415", "DOC20100226"},
        {"futura", "DOC20990101", nullptr, "DOC20990101", false, nullptr, "Actualización"},
        {"desconocida", "XYZ", nullptr, "XYZ", true, "Versión desconocida (XYZ)", nullptr},
        {"fuera de la cadena", "DOC19990101", nullptr, "DOC19990101", true,
         "Versión desconocida (DOC19990101)", nullptr},
        {"vacia", nullptr, nullptr, "<nada>", true, "Versión desconocida ()", nullptr},
    };
    // All cases share one project file; each case writes both keys again, so no case depends on
    // the one before.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        CapturaSalida log;
        m_anfitrion.llamadas.clear();
        reabre_con({{"qubver", c.qubver}, {"appver", c.appver}});
        EXPECT_EQ(cabecera("qubver"), c.qubver_final);
        // appver is always removed on open, whatever the case.
        EXPECT_EQ(cabecera("appver"), "<nada>");
        EXPECT_EQ(m_doc.actualizando(), c.actualizando);
        // The open goes on: a failed upgrade skips the rest, a good one raises the event.
        EXPECT_EQ(m_anfitrion.cuenta("evento_base_abre"), c.actualizando ? 0 : 1);
        if (c.en_log) {
            EXPECT_NE(log.texto().find(c.en_log), std::string::npos) << log.texto();
        }
        if (c.fuera_log) {
            EXPECT_EQ(log.texto().find(c.fuera_log), std::string::npos) << log.texto();
        }
        // No case may log an upgrade error, not even the unknown versions.
        EXPECT_EQ(log.texto().find("ERROR en actualización"), std::string::npos) << log.texto();
    }
}

TEST_P(Documento, MissingDocverIsConvertedAndAFailedUpgradeKeepsTheVersion)
{
    // A project with no docver gets DOC20030304 written back on open, without a pending upgrade.
    reabre_con({{"docver", nullptr}});
    EXPECT_EQ(cabecera("docver"), "DOC20030304");
    EXPECT_FALSE(m_doc.actualizando());
    // A step that fails (a table the check cannot repair) leaves qubver as it was.
    ASSERT_EQ(m_doc.ejecuta("drop table rcc"), 0);
    ASSERT_EQ(m_doc.ejecuta("create table rcc (ide INTEGER, com VARCHAR(5))"), 0);
    ASSERT_EQ(m_doc.ejecuta("insert into rcc (ide, com) values (1, 'abc')"), 0);
    CapturaSalida log;
    // Starting from DOC20091201 makes the upgrade steps run, and with them the table checks.
    reabre_con({{"qubver", "DOC20091201"}});
    if (!es_pg()) { // SQLite cannot change a column's type: the check of rcc fails
        EXPECT_EQ(cabecera("qubver"), "DOC20091201");
        EXPECT_TRUE(m_doc.actualizando());
        EXPECT_NE(log.texto().find("ERROR en actualización de versión"), std::string::npos)
            << log.texto();
    }
}

TEST_P(Documento, EventHandlersGetValuesAsArgumentsAndCanRefuse)
{
    m_anfitrion.llamadas.clear();
    m_anfitrion.texto = "No se admiten conceptos nuevos";
    // The code holds a quote, a parenthesis and a semicolon; it must reach the handler as one
    // argument value, as the recorded call shows.
    const Cdato codigo = Cdato::Cdato_texto("X\");salir(");
    // A refused creation returns 0 instead of an ide and leaves only the root concept.
    EXPECT_EQ(m_doc.crea_registro("con", codigo, 7, 0), 0);
    EXPECT_STREQ(ultimo_error, "No se admiten conceptos nuevos");
    ASSERT_EQ(m_anfitrion.llamadas.size(), 1u);
    EXPECT_EQ(m_anfitrion.llamadas[0], "evento_con_crea(7,0,'X\");salir(')");
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from con"), 1);

    m_anfitrion.texto.clear(); // a number lets the change through
    // Once the handler answers a number, the same code is accepted and gets ide 2, after the root
    // concept's 1.
    const int32_t ide = m_doc.crea_registro("con", codigo, 7, 0);
    EXPECT_EQ(ide, 2);
    m_anfitrion.falla = true; // a handler that fails refuses with its error
    EXPECT_NE(m_doc.graba_campo("con", ide, "res", Cdato::Cdato_texto("nuevo")), 0);
    EXPECT_STREQ(ultimo_error, "error del manejador");
    EXPECT_EQ(m_anfitrion.llamadas.back(), "evento_con_res(2,'nuevo')");
    m_anfitrion.falla = false;
    EXPECT_EQ(m_doc.graba_campo("con", ide, "tex", Cdato::Cdato_texto("sin manejador")), 0);
    // Three calls in all: two creations and the write of res; tex has no function in eventos.xjs.
    EXPECT_EQ(m_anfitrion.llamadas.size(), 3u);
}

TEST_P(Documento, LocksRefuseChangesUnderALockedConcept)
{
    // No host, so handlers cannot refuse anything and only the lock rules act.
    pon_anfitrion_eventos(nullptr);
    const int32_t a = m_doc.crea_registro("con", Cdato::Cdato_texto("A"), 0, 0);
    const int32_t b = m_doc.crea_registro("con", Cdato::Cdato_texto("B"), 0, 0);
    // For rcc the value is the upper concept (com) and the next argument the lower one (des), as
    // RelationCachesFollowKeyWrites reads them back.
    const int32_t linea = m_doc.crea_registro("rcc", Cdato::Cdato_entero(a), b, 0);
    ASSERT_GT(linea, 0);
    // The first line under a gets pos 512.
    EXPECT_EQ(entero_sql(m_doc, formatea("select pos from rcc where ide=%d", linea)), 512);
    const int32_t fase = m_doc.crea_registro("fas", Cdato(), 0, 0);
    ASSERT_GT(fase, 0);
    // bloqueo switches the lock checks on; with 0 nothing is refused.
    m_doc.bloqueo = 1;
    // Any value written to blo toggles the lock.
    ASSERT_EQ(m_doc.graba_campo("con", a, "blo", Cdato::Cdato_entero(0)), 0);
    // Locking stores the working date in blo, not the value written.
    EXPECT_EQ(entero_sql(m_doc, formatea("select blo from con where ide=%d", a)), fecha_trabajo());
    EXPECT_EQ(m_doc.crea_registro("rcc", Cdato::Cdato_entero(a), b, 0), 0);
    EXPECT_STREQ(ultimo_error, "NO SE PUEDEN CREAR RELACIONES INFERIORES DE UN CONCEPTO BLOQUEADO");
    // Linking the line to a phase is still allowed under a locked concept.
    EXPECT_GT(m_doc.crea_registro("fasrcc", Cdato::Cdato_entero(linea), fase, 0), 0);
    EXPECT_NE(m_doc.graba_campo("con", a, "res", Cdato::Cdato_texto("x")), 0);
    EXPECT_STREQ(ultimo_error, "NO SE PUEDEN MODIFICAR PROPIEDADES DE UN CONCEPTO BLOQUEADO");
    // Changing the quantity of a line under a locked concept is refused too.
    EXPECT_NE(m_doc.graba_campo("rcc", linea, "can", Cdato::Cdato_doble(2, 2)), 0);
    EXPECT_NE(m_doc.elimina_registro("rcc", linea), 0);
    EXPECT_STREQ(ultimo_error,
                 "NO SE PUEDEN ELIMINAR RELACIONES INFERIORES DE UN CONCEPTO BLOQUEADO");
    // The locked concept itself cannot be deleted.
    EXPECT_NE(m_doc.elimina_registro("con", a), 0);
    // b is not locked, so its properties stay writable.
    EXPECT_EQ(m_doc.graba_campo("con", b, "res", Cdato::Cdato_texto("libre")), 0);
    // Writing blo again toggles the lock off, even with this value; the next write turns it back
    // on.
    ASSERT_EQ(m_doc.graba_campo("con", a, "blo", Cdato::Cdato_entero(20990101)), 0);
    EXPECT_FALSE(m_doc.concepto_bloqueado(a));
    ASSERT_EQ(m_doc.graba_campo("con", a, "blo", Cdato::Cdato_entero(1)), 0);
    m_doc.bloqueo = 0; // the switch off: no refusal
    EXPECT_EQ(m_doc.graba_campo("con", a, "res", Cdato::Cdato_texto("x")), 0);
    EXPECT_EQ(m_doc.elimina_registro("rcc", linea), 0);
}

TEST_P(Documento, NamesOutsideTheSchemaAreRefused)
{
    // Field names must be schema columns: SQL text in the name, or a name starting with "_" on
    // con, is refused, and an unknown table cannot be deleted from or checked.
    EXPECT_NE(m_doc.graba_campo("con", 1, "res=res;drop table con;--", Cdato::Cdato_entero(1)), 0);
    EXPECT_NE(m_doc.graba_campo("con", 1, "_codres", Cdato::Cdato_texto("x")), 0);
    EXPECT_NE(m_doc.elimina_registro("nada", 1), 0);
    EXPECT_NE(m_doc.chequea_tabla_nombre("nada"), 0);
    EXPECT_STREQ(ultimo_error, "No encontrada tabla (nada)");
    // None of the refused calls changed a row.
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from con"), 1);
}

TEST_P(Documento, LowLevelCheckGivesOrphanPropertiesAConcept)
{
    // An ent row with no concept, and a tip 5 concept created without an ent row: the low-level
    // check with repair must fix both.
    ASSERT_EQ(m_doc.ejecuta("insert into ent (ide) values (40)"), 0);
    const int32_t c = m_doc.crea_registro("con", Cdato::Cdato_texto("E1"), 5, 0);
    CapturaSalida log;
    ASSERT_EQ(m_doc.chequea_bajo_nivel(true), 0) << ultimo_error;
    const std::string t = log.texto();
    EXPECT_NE(t.find("Propiedad sin concepto, crea anónimo (40 ent). Corregido.\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("Concepto sin propiedad, crea propiedad (E1). Corregido.\n"),
              std::string::npos)
        << t;
    // The orphan row no longer sits under ide 40; an anonymous tip 5 concept now holds the
    // property, and c has gained its ent row.
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from ent where ide=40"), 0);
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from con where cod='ANONIMO0000' and tip=5"), 1);
    EXPECT_EQ(entero_sql(m_doc, formatea("select count(*) from ent where ide=%d", c)), 1);
}

// SQLite only: a child process writes inside an uncommitted transaction and is killed mid-write;
// the file must then pass integrity_check with none of those writes kept.
TEST(DocumentoArchivo, AKilledWriterLeavesTheProjectConsistent)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cubrel_kill_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string m_ruta = (dir / "obra.qub").string();
    {
        // The scope closes the creating document before fork, so the child opens the file afresh.
        Cproyecto p;
        ASSERT_EQ(p.crea(m_ruta.c_str()), 0) << ultimo_error;
    }
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    // The child uses _exit so gtest and static destructors never run in it; the exit codes tell
    // which step failed, though the parent only checks for the kill.
    if (hijo == 0) {
        close(tubo[0]);
        pon_anfitrion_eventos(nullptr);
        Cproyecto p;
        if (p.abre(m_ruta.c_str(), 1, 0) != 0)
            _exit(2);
        Ctransaccion t(p);
        if (t.inicia() != 0)
            _exit(3);
        // The bound only keeps the child writing until it is killed; after 201 records it sends
        // one byte so the parent knows the transaction holds uncommitted rows.
        for (int i = 0; i < 1000000; ++i) {
            (void)p.crea_registro("con", Cdato::Cdato_texto(formatea("C%d", i)), 2, 0);
            if (i == 200 && write(tubo[1], "x", 1) != 1)
                _exit(4);
        }
        _exit(5); // never committed
    }
    // Closing the parent's write end lets read return 0 if the child ends without writing, so the
    // assertion fails instead of blocking.
    close(tubo[1]);
    char c = 0;
    ASSERT_EQ(read(tubo[0], &c, 1), 1); // in the middle of the long write
    close(tubo[0]);
    kill(hijo, SIGKILL);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    // Confirms the child died by the signal and did not exit by itself.
    ASSERT_TRUE(WIFSIGNALED(estado));
    Cproyecto p;
    ASSERT_EQ(p.abre(m_ruta.c_str(), 1, 0), 0) << ultimo_error;
    EXPECT_STREQ(consulta_valor(p, "pragma integrity_check").texto(), "ok");
    // Only the root concept: none of the child's records survived.
    EXPECT_EQ(entero_sql(p, "select count(*) from con"), 1);
    EXPECT_EQ(p.lee_cabecera("qubver"), std::string("DOC20101105"));
    (void)p.cierra();
    std::filesystem::remove_all(dir);
}

TEST(Documento, ScopeConversionAlternatesBars)
{
    // In this example the bars turn alternately into v and a, and * into r.
    std::string t = "|1|*|2|";
    convierte_ambito(t);
    EXPECT_EQ(t, "v1arv2a");
}

MOTORES_BD(Documento);

// For each schema table, the table object's own definition matches the one built from the
// dictionary: same fields (name, class, size) and same indices, in the same order.
TEST_P(Documento, TableObjectsGiveTheSchemaDefinitions)
{
    for (const Ctabla_esq& t : tablas_esquema()) {
        SCOPED_TRACE(t.nombre());
        Ctabla* obj = m_doc.tabla(t.nombre());
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->tipo_documento, t.tipo_documento);
        Cdeftabla a(nullptr, t.nombre()), b(nullptr, t.nombre());
        obj->define_sql(a);
        define_sql(t.nombre(), *m_doc.diccionario(t.nombre()), b);
        ASSERT_EQ(a.campos.size(), b.campos.size());
        for (size_t i = 0; i < a.campos.size(); ++i) {
            EXPECT_EQ(a.campos[i].nombre, b.campos[i].nombre);
            EXPECT_EQ(a.campos[i].clase, b.campos[i].clase) << a.campos[i].nombre;
            EXPECT_EQ(a.campos[i].tamano, b.campos[i].tamano) << a.campos[i].nombre;
        }
        ASSERT_EQ(a.indices.size(), b.indices.size());
        for (size_t i = 0; i < a.indices.size(); ++i) {
            EXPECT_EQ(a.indices[i].nombre, b.indices[i].nombre);
            EXPECT_EQ(a.indices[i].columnas, b.indices[i].columnas);
            EXPECT_EQ(a.indices[i].clase, b.indices[i].clase);
        }
    }
    EXPECT_STREQ(m_doc.tabla("var")->etiqueta(), "Elemento constructivo");
}

TEST_P(Documento, EntityAddressAndBankFieldsAreComposed)
{
    pon_anfitrion_eventos(nullptr);
    Ctabla& rot = *m_doc.tabla("rot");
    Ctabla& ent = *m_doc.tabla("ent");
    // BUSCA_CREA creates the rot row when the key is missing, so loc and pro exist before the
    // summaries are set.
    const int32_t loc = rot.busca_clave2(30, "28001", BUSCA_CREA);
    const int32_t pro = rot.busca_clave2(33, "28", BUSCA_CREA);
    ASSERT_GT(loc, 0);
    ASSERT_GT(pro, 0);
    ASSERT_EQ(rot.pon_resumen(loc, "Madrid/Centro"), 0);
    ASSERT_EQ(rot.pon_resumen(pro, "Comunidad de Madrid"), 0);
    const int32_t e = m_doc.crea_registro("con", Cdato::Cdato_texto("ENT1"), 5, 0);
    ASSERT_GT(e, 0);
    // crea_ide gives the concept its ent row under the same ide.
    ASSERT_EQ(ent.crea_ide(e), e);
    // Writing the composed address stores the street and the locality, whose province
    // follows by the first two characters of its code.
    Cdato dir = Cdato::Cdato_texto("Calle Mayor 1\r\n28001 Madrid");
    // The text splits at "\r\n": the first part is the street, and the code 28001 of the second
    // part finds loc, whose first two characters find pro. Reading _dir back appends the province
    // summary in parentheses.
    ASSERT_EQ(ent.modifica_campo(e, "_dir", dir, nullptr), 0) << ultimo_error;
    EXPECT_STREQ(ent.lee_campo(e, "dir").texto(), "Calle Mayor 1");
    EXPECT_EQ(ent.lee_campo(e, "dirloc").entero(), loc);
    EXPECT_EQ(ent.lee_campo(e, "dirpro").entero(), pro);
    EXPECT_STREQ(ent.lee_campo(e, "_dir").texto(),
                 "Calle Mayor 1\r\n28001 Madrid (Comunidad de Madrid)");
    // An empty fiscal address shows the commercial one.
    EXPECT_STREQ(ent.lee_campo(e, "_dir2").texto(),
                 "Calle Mayor 1\r\n28001 Madrid (Comunidad de Madrid)");
    // The bank account: control digits of the CCC of bank, branch and account.
    const int32_t banco = rot.busca_clave2(40, "2100", BUSCA_CREA);
    Cdato v = Cdato::Cdato_entero(banco);
    ASSERT_EQ(ent.modifica_campo(e, "banide", v, nullptr), 0) << ultimo_error;
    v = Cdato::Cdato_texto("0418");
    ASSERT_EQ(ent.modifica_campo(e, "bansuc", v, nullptr), 0) << ultimo_error;
    v = Cdato::Cdato_texto("0200051332");
    ASSERT_EQ(ent.modifica_campo(e, "bancue", v, nullptr), 0) << ultimo_error;
    // _banctl and _banccc are derived from banide, bansuc and bancue; they are never written.
    EXPECT_STREQ(ent.lee_campo(e, "_banctl").texto(), "45");
    EXPECT_STREQ(ent.lee_campo(e, "_banccc").texto(), "2100 0418 45 0200051332");
    Cdato corta = Cdato::Cdato_texto("12");
    // With a branch this short there are no control digits: _banctl is empty and _banccc keeps an
    // empty gap, hence the two spaces.
    ASSERT_EQ(ent.modifica_campo(e, "bansuc", corta, nullptr), 0);
    EXPECT_EQ(ent.lee_campo(e, "_banctl").tipo(), DATO_VACIO);
    EXPECT_STREQ(ent.lee_campo(e, "_banccc").texto(), "2100 12  0200051332");
    // _cla is the concept's class.
    Cdato cla = Cdato::Cdato_entero(4);
    // Writing _cla writes cla of the concept with the same ide.
    ASSERT_EQ(ent.modifica_campo(e, "_cla", cla, nullptr), 0) << ultimo_error;
    EXPECT_EQ(m_doc.tabla("con")->lee_campo(e, "cla").entero(), 4);
    EXPECT_EQ(ent.lee_campo(e, "_cla").entero(), 4);
}

TEST_P(Documento, RelationCachesFollowKeyWrites)
{
    pon_anfitrion_eventos(nullptr);
    const int32_t a = m_doc.crea_registro("con", Cdato::Cdato_texto("A"), 2, 1);
    const int32_t b = m_doc.crea_registro("con", Cdato::Cdato_texto("B"), 7, 3);
    const int32_t c = m_doc.crea_registro("con", Cdato::Cdato_texto("C"), 1, 0);
    // The cast fails with std::bad_cast if rcc is not a Ctabrellin, ending the test.
    auto& rcc = dynamic_cast<Ctabrellin&>(*m_doc.tabla("rcc"));
    const int32_t linea = m_doc.crea_registro("rcc", Cdato::Cdato_entero(a), b, 0);
    ASSERT_GT(linea, 0);
    // tipo_com is the tip of the line's com concept (a, tip 2); clase_des is the cla of its des
    // concept (b, cla 3).
    EXPECT_EQ(rcc.tipo_com(linea), 2);
    EXPECT_EQ(rcc.clase_des(linea), 3);
    Cdato nuevo = Cdato::Cdato_entero(c);
    // Writing com must refresh the cached values: tipo_com now gives c's tip 1.
    ASSERT_EQ(rcc.modifica_campo(linea, "com", nuevo, nullptr), 0) << ultimo_error;
    EXPECT_EQ(rcc.com_actual(linea), c);
    EXPECT_EQ(rcc.tipo_com(linea), 1);
    // No line, ide 0, gives 0.
    EXPECT_EQ(rcc.tipo_com(0), 0);
}

TEST_P(Documento, ReadOnlyOpenRefusesWritesAndModesChange)
{
    ASSERT_EQ(m_doc.cierra(), 0);
    ASSERT_EQ(m_doc.abre(m_ruta.c_str(), 0, 0), 0) << ultimo_error;
    // On the file engine a read-only open refuses header writes.
    if (!es_pg()) { // a server account decides itself what it may write
        EXPECT_NE(m_doc.graba_cabecera("situacion", "x"), 0);
    }
    // cambia_modo makes the open document writable without reopening it.
    ASSERT_EQ(m_doc.cambia_modo(1, 0), 0) << ultimo_error;
    EXPECT_EQ(m_doc.graba_cabecera("situacion", "x"), 0);
    EXPECT_EQ(m_doc.modo_edicion, 1);
}

TEST(DocumentoArchivo, ExclusiveOpenKeepsOthersOutAndAFailedModeChangeKeepsTheOld)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cubrel_excl_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string ruta = (dir / "obra.qub").string();
    Cproyecto a, b;
    ASSERT_EQ(a.crea(ruta.c_str()), 0) << ultimo_error;
    ASSERT_EQ(a.cambia_modo(1, 1), 0) << ultimo_error;
    ASSERT_EQ(a.graba_cabecera("situacion", "uno"), 0); // takes the exclusive lock
    // While a holds the exclusive lock, b cannot open the file for writing.
    EXPECT_NE(b.abre(ruta.c_str(), 1, 0), 0);
    ASSERT_EQ(a.cambia_modo(1, 0), 0);
    ASSERT_EQ(b.abre(ruta.c_str(), 1, 0), 0) << ultimo_error;
    ASSERT_EQ(b.graba_cabecera("situacion", "dos"), 0);
    // b holds the file: a cannot become exclusive, and stays open as it was.
    ASSERT_EQ(b.ejecuta("BEGIN"), 0);
    ASSERT_EQ(b.graba_cabecera("situacion", "tres"), 0);
    // Either call may be the one that fails, depending on where the conflict with b's open
    // transaction shows; any failure counts.
    const int e = a.cambia_modo(1, 1) != 0 || a.graba_cabecera("situacion", "cuatro") != 0;
    EXPECT_TRUE(e);
    // The rollback comes before a's state is checked and both are closed.
    ASSERT_EQ(b.ejecuta("ROLLBACK"), 0);
    // The failed change keeps a open as it was.
    EXPECT_EQ(a.abierto, 1);
    (void)a.cierra();
    (void)b.cierra();
    std::filesystem::remove_all(dir);
}

TEST(DocumentoArchivo, TemplateOrEmptyCreation)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cubrel_plant_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string plantilla = (dir / "base.qub").string();
    {
        Cproyecto p;
        ASSERT_EQ(p.crea(plantilla.c_str()), 0) << ultimo_error;
        ASSERT_EQ(p.graba_cabecera("situacion", "de la plantilla"), 0);
        // Gives the template's root concept an old date, so the copy can show it is reset.
        ASSERT_EQ(p.ejecuta("update con set fec=19990101 where ide=1"), 0);
    }
    const std::string copia = (dir / "copia.qub").string();
    Cproyecto p;
    // The copy keeps the template's headers but the root concept gets the working date.
    ASSERT_EQ(p.crea_de_plantilla(copia.c_str(), plantilla.c_str()), 0) << ultimo_error;
    EXPECT_STREQ(p.lee_cabecera("situacion"), "de la plantilla");
    EXPECT_EQ(entero_sql(p, "select fec from con where ide=1"), fecha_trabajo());
    const std::string vacia = (dir / "vacia.qub").string();
    // "<ninguna>" creates an empty project from the same open document: no situacion key and the
    // root concept ".".
    ASSERT_EQ(p.crea_de_plantilla(vacia.c_str(), "<ninguna>"), 0) << ultimo_error;
    EXPECT_EQ(p.lee_cabecera("situacion"), nullptr);
    EXPECT_STREQ(consulta_valor(p, "select cod from con where ide=1").texto(), ".");
    (void)p.cierra();
    std::filesystem::remove_all(dir);
}

TEST_P(Documento, DocumentOfAPathIsTheSameOrANewReadOnlyOne)
{
    std::string mayusculas = m_ruta;
    for (char& ch : mayusculas)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Cdocumento* d = nullptr;
    // Paths are compared ignoring case: the upper-case path finds m_doc itself, so d points to it
    // and nothing new is returned to own.
    EXPECT_EQ(documento_de_camino(m_doc, mayusculas.c_str(), d), nullptr);
    EXPECT_EQ(d, &m_doc);
    if (es_pg())
        return;
    const std::string otra = (m_dir / "otra.qub").string();
    {
        Cproyecto p;
        ASSERT_EQ(p.crea(otra.c_str()), 0) << ultimo_error;
    }
    // Another existing file is opened read-only in a new document, which the caller owns through
    // the returned pointer.
    std::unique_ptr<Cproyecto> propio = documento_de_camino(m_doc, otra.c_str(), d);
    ASSERT_NE(propio, nullptr);
    EXPECT_EQ(d, propio.get());
    EXPECT_EQ(d->modo_edicion, 0);
    // A missing file gives neither a document nor a pointer.
    EXPECT_EQ(documento_de_camino(m_doc, (m_dir / "nada.qub").string().c_str(), d), nullptr);
    EXPECT_EQ(d, nullptr);
}

TEST_P(Documento, LineListsPlaceAndReadLines)
{
    pon_anfitrion_eventos(nullptr);
    const int32_t a = m_doc.crea_registro("con", Cdato::Cdato_texto("A"), 2, 1);
    const int32_t b = m_doc.crea_registro("con", Cdato::Cdato_texto("B"), 7, 3);
    const int32_t c = m_doc.crea_registro("con", Cdato::Cdato_texto("C"), 7, 3);
    Creferencias hijos(m_doc);
    hijos.dueno = a;
    const int32_t cero = 0;
    // Two zero entries make two empty slots; pon fills a slot with a line to the given concept.
    ASSERT_EQ(hijos.entradas.agrega(&cero), 0);
    ASSERT_EQ(hijos.entradas.agrega(&cero), 0);
    // Slot 1 is filled before slot 0, yet the lines' pos follows the slot order.
    ASSERT_EQ(hijos.pon(c, 1), 0) << ultimo_error;
    ASSERT_EQ(hijos.pon(b, 0), 0) << ultimo_error;
    EXPECT_EQ(hijos.concepto(0), b);
    EXPECT_EQ(hijos.concepto(1), c);
    const int32_t l0 = hijos.ide(0), l1 = hijos.ide(1);
    // The line placed first in the list is first in order too.
    EXPECT_LT(entero_sql(m_doc, formatea("select pos from rcc where ide=%d", l0)),
              entero_sql(m_doc, formatea("select pos from rcc where ide=%d", l1)));
    // Slot 2 does not exist.
    EXPECT_NE(hijos.pon(b, 2), 0);
    EXPECT_STREQ(ultimo_error, "Fuera de límites");
    Clis lineas(4);
    // lineas finds both of a's lines.
    ASSERT_EQ(hijos.lineas(nullptr, lineas), 0);
    EXPECT_EQ(lineas.numero(), 2);

    Creferencias padres(m_doc);
    padres.modo = Creferencias::PADRES;
    padres.dueno = b;
    // In parents mode the entries are line ides and concepto gives each line's com.
    ASSERT_EQ(padres.entradas.agrega(&l0), 0);
    EXPECT_EQ(padres.concepto(0), a); // the line's com in parents mode
    Clis sel(4);
    // mueve works only in children mode.
    EXPECT_NE(padres.mueve(sel), 0);
    EXPECT_STREQ(ultimo_error, "Sólo en modo hijos");
}

TEST_P(Documento, OldOrderTableRowsBecomeDocumentConcepts)
{
    pon_anfitrion_eventos(nullptr);
    const int32_t c = m_doc.crea_registro("con", Cdato::Cdato_texto("P1"), 2, 0);
    const int32_t e = m_doc.crea_registro("con", Cdato::Cdato_texto("PROV"), 5, 0);
    ASSERT_GT(c, 0);
    ASSERT_EQ(m_doc.tabla("ent")->crea_ide(e), e);
    // Creates the old table ped by hand, with a row tying concept c to entity e.
    ASSERT_EQ(m_doc.ejecuta("create table ped (ide INTEGER, ent INTEGER)"), 0);
    ASSERT_EQ(m_doc.ejecuta(formatea("insert into ped (ide, ent) values (%d, %d)", c, e)), 0);
    CapturaSalida log;
    // COMPACTADA runs every upgrade step, including the one that turns ped rows into documents.
    reabre_con({{"qubver", "COMPACTADA"}});
    EXPECT_EQ(cabecera("qubver"), "DOC20101105") << log.texto();
    // The concept becomes tip 9 and cla 3, its entity moves to a doc row, and ped is left empty.
    EXPECT_EQ(entero_sql(m_doc, formatea("select tip from con where ide=%d", c)), 9);
    EXPECT_EQ(entero_sql(m_doc, formatea("select cla from con where ide=%d", c)), 3);
    EXPECT_EQ(entero_sql(m_doc, formatea("select ent from doc where ide=%d", c)), e) << log.texto();
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from ped"), 0);
}
