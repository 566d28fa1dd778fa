/*
 * Tests Cbd, the connection object, on each engine from MOTORES_BD, on files in a temporary
 * folder, and with no server at all. The Conexion fixture fills a con table with five rows, three
 * of tip 1 and two of tip 2, and later tests count against these rows. CapturaLog points the
 * global salida_lista at its own list while it lives, so logged statements can be compared
 * character for character. Cpersona_avisos keeps only warnings. The tests use it to tell failures
 * of abre_conexion that warn the user from those that only set ultimo_error.
 */
#include "app/db/Cbd.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/db/Cconexion.h"
#include "app/db/Cdeftabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/dialsql.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/almacen.h"
#include "motores_bd.h"
#include "platform/ado/Connection.h"

namespace
{

// Captures the output channel (the SQL log) while it lives.
class CapturaLog
{
public:
    // The channel is global and the destructor sets it to null rather than restoring an earlier
    // list, so only one capture can be live at a time.
    CapturaLog() { salida_lista = &m_lista; }
    ~CapturaLog() { salida_lista = nullptr; }
    std::string texto() const { return m_lista.texto(); }

private:
    Clis m_lista{1};
};

class Conexion : public PruebaBd
{
protected:
    void SetUp() override
    {
        PruebaBd::SetUp();
        // After a failed or skipped base setup there is no connection to create the table on.
        if (HasFatalFailure() || IsSkipped())
            return;
        ejecuta("CREATE TABLE con (ide INTEGER NOT NULL PRIMARY KEY, cod VARCHAR(40), tip "
                "INTEGER, pre FLOAT)");
        // Rows 1 to 3 get tip 1 and rows 4 and 5 get tip 2, and every pre starts at 0.
        for (int i = 1; i <= 5; ++i)
            ejecuta("INSERT INTO con (ide, cod, tip, pre) VALUES (" + std::to_string(i) + ", 'C" +
                    std::to_string(i) + "', " + (i <= 3 ? "1" : "2") + ", 0)");
    }
};
MOTORES_BD(Conexion);

TEST_P(Conexion, OpenGivesKindDialectAndFlags)
{
    EXPECT_TRUE(m_bd.abierta());
    EXPECT_TRUE(m_bd.propia());
    EXPECT_EQ(m_bd.edicion(), 1);
    EXPECT_EQ(m_bd.tipo(), es_pg() ? BD_ODBC : BD_JET);
    EXPECT_EQ(m_bd.dialecto(), es_pg() ? DIALECTO_POSTGRESQL : DIALECTO_SQLITE);
    // testigo changes on each reopening, so it is read before abre_conexion and compared
    // afterwards.
    const int32_t testigo = m_bd.testigo();
    ASSERT_EQ(m_bd.abre_conexion(texto().c_str(), nullptr, false), 0) << ultimo_error;
    EXPECT_NE(m_bd.testigo(), testigo); // the layers above notice the reopening
    m_bd.cierra();
    EXPECT_EQ(m_bd.tipo(), BD_NINGUNA);
    EXPECT_EQ(m_bd.conexion(), nullptr);
    EXPECT_EQ(m_bd.texto_conexion(), nullptr);
}

TEST_P(Conexion, LoggedUpdateWritesTheExactLine)
{
    CapturaLog log;
    int32_t cuenta = -1;
    // The log shows the statement as the caller wrote it, before the dialect's rewriting.
    const char* sql = "update [con] set pre=2.5 where tip=1";
    ASSERT_EQ(m_bd.ejecuta(sql, &cuenta, true, true), 0) << ultimo_error;
    // Three rows have tip 1, so three rows change, and the log line ends with that count.
    EXPECT_EQ(cuenta, 3);
    EXPECT_EQ(log.texto(), "SQL>\tupdate [con] set pre=2.5 where tip=1 \t...\tOK\t3 cambios.\r\n");
    EXPECT_EQ(entero("select count(*) from con where pre=2.5"), 3);
}

TEST_P(Conexion, FailedStatementIsReportedAndLogged)
{
    CapturaLog log;
    int32_t cuenta = -1;
    // The table does not exist, so the statement fails, and the count is reset to 0 rather than
    // left at -1.
    EXPECT_EQ(m_bd.ejecuta("delete * from nada where x like '%a%'", &cuenta, true, true), -1);
    EXPECT_EQ(cuenta, 0);
    const std::string error = ultimo_error;
    EXPECT_EQ(error.rfind("[COM Error]\n800a0bb8\nErrProviderFailed\n", 0), 0u) << error;
    EXPECT_NE(error.find("delete from nada"), std::string::npos) << error; // as it ran
    std::string linea = "SQL>\tdelete * from nada where x like '%a%' \t...ERROR (0006): " + error;
    // Each '\n' becomes "\r\n". The index then steps two places, so the inserted pair is not
    // scanned again.
    for (size_t i = 0; (i = linea.find('\n', i)) != std::string::npos; i += 2)
        linea.replace(i, 1, "\r\n"); // the output channel ends lines with CR LF
    EXPECT_EQ(log.texto(), linea + "\r\n");
}

TEST_P(Conexion, ClosedConnectionRefusesInsteadOfAnsweringSuccess)
{
    m_bd.cierra();
    // After cierra, ejecuta reports a failure instead of quietly doing nothing.
    EXPECT_EQ(m_bd.ejecuta("delete from con"), -1);
    EXPECT_STREQ(ultimo_error, "No hay base de datos abierta");
}

TEST_P(Conexion, BoundParametersCarryQuotes)
{
    // The quote and the semicolon travel as a bound text value, so they are stored as given in row
    // 4 and no table is dropped.
    const ado::Valor p[] = {ado::Valor::texto("O'Brien; drop table con"), ado::Valor(4)};
    ASSERT_EQ(m_bd.ejecuta("update con set cod=? where ide=?", nullptr, false, false, p), 0)
        << ultimo_error;
    EXPECT_EQ(entero("select count(*) from con where cod='O''Brien; drop table con'"), 1);
    EXPECT_EQ(entero("select count(*) from con"), 5);
}

TEST_P(Conexion, TransactionScopeRollsBackLeavingNothing)
{
    {
        // inicia begins the outer transaction, and the nested object then finds it active and
        // reports ANIDADA.
        Ctransaccion t(m_bd);
        ASSERT_EQ(t.inicia(), 0) << ultimo_error;
        EXPECT_EQ(t.estado(), Ctransaccion::PENDIENTE);
        EXPECT_TRUE(m_bd.transaccion_activa());
        ejecuta("delete from con where tip=1");
        ejecuta("insert into con (ide, cod, tip, pre) values (9, 'N', 3, 0)");
        {
            Ctransaccion dentro(m_bd); // nested: begins and ends nothing
            EXPECT_EQ(dentro.estado(), Ctransaccion::ANIDADA);
            ASSERT_EQ(dentro.inicia(), 0);
            // The inner confirma returns 0 without committing, so the outer rollback below still
            // undoes everything.
            EXPECT_EQ(dentro.confirma(), 0);
        }
        EXPECT_TRUE(m_bd.transaccion_activa());
        // Leaving the scope without confirma rolls everything back.
    }
    // The destructor of t rolled back, so all five rows are back and row 9 is gone.
    EXPECT_FALSE(m_bd.transaccion_activa());
    EXPECT_EQ(entero("select count(*) from con"), 5);
    EXPECT_EQ(entero("select count(*) from con where ide=9"), 0);

    Ctransaccion t(m_bd);
    ASSERT_EQ(t.inicia(), 0);
    ejecuta("delete from con where tip=2");
    ASSERT_EQ(t.confirma(), 0) << ultimo_error;
    // deshace after confirma returns 0 and changes nothing.
    EXPECT_EQ(t.deshace(), 0); // after a commit there is nothing to undo
    // Only the two tip 2 rows were removed, which leaves three.
    EXPECT_EQ(entero("select count(*) from con"), 3);
}

TEST_P(Conexion, EmptyingNeedsTheEditFlag)
{
    Cdeftabla con(&m_bd, "con");
    // With the edit flag off, vacia refuses and the five rows stay.
    m_bd.pon_edicion(0);
    EXPECT_EQ(con.vacia(), -1);
    EXPECT_STREQ(ultimo_error, "No hay edición");
    EXPECT_EQ(entero("select count(*) from con"), 5);
    m_bd.pon_edicion(1);
    ASSERT_EQ(con.vacia(), 0) << ultimo_error;
    EXPECT_EQ(entero("select count(*) from con"), 0);
}

TEST_P(Conexion, PropertiesAndProviderReport)
{
    // The report starts with the version line, and the provider and DBMS lines that follow differ
    // by engine.
    const std::string informe = m_bd.informe_proveedor();
    EXPECT_EQ(informe.rfind("Versión MDAC: ", 0), 0u) << informe;
    if (es_pg()) {
        EXPECT_NE(informe.find("(MSDASQL "), std::string::npos) << informe;
        EXPECT_NE(informe.find("\nDBMS: PostgreSQL "), std::string::npos) << informe;
    } else {
        EXPECT_NE(informe.find("\nSQLite (SQLITE "), std::string::npos) << informe;
        EXPECT_NE(informe.find("\nDBMS: SQLite "), std::string::npos) << informe;
        // The SQLite test connection lives in memory, so its file name reads as ":memory:".
        EXPECT_STREQ(m_bd.archivo_jet(), ":memory:");
    }
    EXPECT_EQ(informe.find("Versión OLE DB"), std::string::npos); // no OLE DB here
    EXPECT_EQ(m_bd.usuario_oracle(), nullptr);
    // An unknown property answers null, and the error names it between braces.
    EXPECT_EQ(m_bd.propiedad("Nada"), nullptr);
    EXPECT_NE(std::string(ultimo_error).find("{ Nada }"), std::string::npos) << ultimo_error;
}

TEST_P(Conexion, AttachedConnectionStaysOpenOnClose)
{
    // The connection is made outside Cbd and then lent to it.
    auto propia = std::make_shared<ado::Connection>();
    ASSERT_EQ(propia->Open(texto()), 0);
    Cbd otra;
    // A null connection is refused with an error.
    EXPECT_EQ(otra.asigna_conexion(nullptr), -1);
    EXPECT_STREQ(ultimo_error, "No se existe BD");
    ASSERT_EQ(otra.asigna_conexion(propia), 0);
    // A lent connection is not owned by Cbd, so cierra leaves it open, as the last check shows.
    EXPECT_FALSE(otra.propia());
    EXPECT_EQ(otra.tipo(), m_bd.tipo());
    EXPECT_EQ(otra.edicion(), 1);
    otra.cierra();
    EXPECT_TRUE(propia->IsOpen());
}

TEST_P(Conexion, RegisteredTablesAndColumns)
{
    Cdeftabla con(&m_bd, "con");
    con.campos = {{"ide", "", 4, 0, "", 0}, {"cod", "", 10, 20, "", 0}};
    m_bd.registra_tabla(&con);
    // The lookup ignores case, so "CON" finds the table registered as "con", and an empty name
    // finds nothing.
    EXPECT_EQ(m_bd.busca_tabla_registrada("CON"), &con);
    EXPECT_EQ(m_bd.busca_tabla_registrada(""), nullptr);
    // busca_campo takes table.column, trims spaces and ignores case. A bare table name, an
    // unregistered table or an unknown column each give null.
    EXPECT_EQ(m_bd.busca_campo("  con.COD "), &con.campos[1]);
    EXPECT_EQ(m_bd.busca_campo("con"), nullptr);
    EXPECT_EQ(m_bd.busca_campo("rcc.cod"), nullptr);
    EXPECT_EQ(m_bd.busca_campo("con.nada"), nullptr);
}

TEST_P(Conexion, CreatesAServerDatabase)
{
    if (!es_pg()) {
        // SQLite has no server to create a database on, so the call fails with -1.
        EXPECT_EQ(m_bd.crea_base_sql(texto().c_str(), "otra"), -1); // SQLite has no servers
        return;
    }
    // The process id keeps the name apart from other runs, and any database left by an earlier run
    // is dropped first.
    const std::string nombre = "cubrel_nueva_" + std::to_string(getpid());
    ado::Connection admin;
    ASSERT_EQ(admin.Open(dsn_pg()), 0);
    (void)admin.Execute("DROP DATABASE IF EXISTS " + nombre);
    ASSERT_EQ(m_bd.crea_base_sql(texto().c_str(), nombre.c_str()), 0) << ultimo_error;
    // A second creation under the same name fails because the database now exists.
    EXPECT_NE(m_bd.crea_base_sql(texto().c_str(), nombre.c_str()), 0); // it exists now
    EXPECT_EQ(admin.Execute("DROP DATABASE " + nombre), 0);
}

TEST(CbdSinServidor, PasswordNeverReachesTheReport)
{
    Cbd bd;
    // The DSN does not exist, so opening fails. The password from the text must appear neither in
    // the error nor in a stored connection text.
    EXPECT_EQ(bd.abre_conexion("DSN=cubrel_no_existe;UID=ana;PWD=s3creto", nullptr, false), -1);
    EXPECT_EQ(std::string(ultimo_error).find("s3creto"), std::string::npos) << ultimo_error;
    EXPECT_EQ(bd.texto_conexion(), nullptr);
}

TEST(CbdSinServidor, DatabaseNameMustBeAnIdentifier)
{
    Cbd bd;
    // A name holding a semicolon and spaces is refused with its own message rather than a
    // connection error.
    EXPECT_EQ(bd.crea_base_sql("DSN=x", "obra; drop database y"), -1);
    EXPECT_NE(std::string(ultimo_error).find("Nombre de base de datos no válido"),
              std::string::npos);
}

// Files: creating one, and telling files that are no SQLite database apart.
class ArchivoBd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is named after the process and the test, so tests never share files, and it
        // is emptied before and after each test.
        m_dir = std::filesystem::temp_directory_path() /
                ("cubrel_bd_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string ruta(const char* nombre) const { return (m_dir / nombre).string(); }

    std::filesystem::path m_dir;
};

// A person who keeps the warnings she is shown.
struct Cpersona_avisos : Cpersona_terminal {
    std::string avisos;
    int mensaje(Ctipo_mensaje tipo, const char* titulo, const char* texto, const char*,
                const char*) override
    {
        // Messages of other kinds are ignored, and each warning is kept as title|text.
        if (tipo == Ctipo_mensaje::avisa)
            avisos += std::string(titulo) + "|" + texto;
        return 0;
    }
};

TEST_F(ArchivoBd, CreateThenOpenAProjectFile)
{
    Cconexion c(ruta("obra.qub").c_str(), "", "");
    Cbd bd;
    // crea_archivo makes the file but leaves bd closed, and a second call fails because the file
    // exists.
    ASSERT_EQ(bd.crea_archivo(c.texto_conexion()), 0) << ultimo_error;
    EXPECT_FALSE(bd.abierta());                        // creating does not open
    EXPECT_NE(bd.crea_archivo(c.texto_conexion()), 0); // it exists
    EXPECT_EQ(std::string(ultimo_error).rfind("[COM Error]\n800a0e93\n", 0), 0u) << ultimo_error;
    ASSERT_EQ(bd.abre_conexion(c.texto_conexion(), nullptr, false), 0) << ultimo_error;
    EXPECT_EQ(bd.tipo(), BD_JET);
    EXPECT_EQ(std::string(bd.archivo_jet()), ruta("obra.qub"));
    // The description is the file path followed by the kind in parentheses.
    EXPECT_EQ(std::string(bd.descripcion()), ruta("obra.qub") + " (SQLITE)");
}

TEST_F(ArchivoBd, UnrecognisedFileWarnsAndFails)
{
    const std::string ajeno = ruta("ajeno.qub");
    FILE* f = std::fopen(ajeno.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Two hundred copies of a text line make a file that exists but is not a SQLite database.
    for (int i = 0; i < 200; ++i)
        std::fputs("esto no es una base de datos ", f);
    std::fclose(f);
    Cpersona_avisos p;
    Cinstala_persona instalada(p);
    Cbd bd;
    const std::string texto = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ajeno + ";";
    // Opening fails, and besides the COM error in ultimo_error the user is warned that the format
    // is not recognised.
    EXPECT_EQ(bd.abre_conexion(texto.c_str(), nullptr, false), -1);
    EXPECT_EQ(p.avisos, "Aviso|El formato de la BD no se reconoce\nSe debe reparar desde Access "
                        "(abriendola desde Access)");
    EXPECT_EQ(std::string(ultimo_error).rfind("[COM Error]", 0), 0u) << ultimo_error;
    EXPECT_FALSE(bd.abierta());
}

TEST_F(ArchivoBd, ProjectOfTheEarlierVersionIsNamed)
{
    const std::string viejo = ruta("viejo.qub");
    {
        // A Calmacen file holding a Datos stream is what abre_conexion identifies as a project of
        // the earlier version.
        Calmacen a;
        ASSERT_EQ(a.crea(viejo.c_str(), STGM_CREA), 0) << ultimo_error;
        ASSERT_EQ(a.graba_flujo("Datos", Clis::Clis_texto("x"), false), 0);
        ASSERT_EQ(a.cierra(), 0);
    }
    Cpersona_avisos p;
    Cinstala_persona instalada(p);
    Cbd bd;
    const std::string texto = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + viejo + ";";
    EXPECT_EQ(bd.abre_conexion(texto.c_str(), nullptr, false), -1);
    // That case is reported only through ultimo_error, and no warning is shown.
    EXPECT_STREQ(ultimo_error, "Versión antigua de Cubrel");
    EXPECT_EQ(p.avisos, "");
}

} // namespace
