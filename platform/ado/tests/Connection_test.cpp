/*
 * Tests Connection: parameter binding, statuses with their Errors, flat and nested transactions,
 * stopping long statements by hook or by Cancel from another thread, schema rowsets and
 * properties. The Conexion fixture is parameterized through MOTORES, with es_pg() telling the
 * engines apart, and creates the table con before each test. SqliteArchivo works on a real
 * database file in a fresh folder. It uses child processes to hold the file open, switch user or
 * limit file size without touching the test process. Every call is judged by its returned status,
 * where 0 means success.
 */
#include "platform/ado/Connection.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "motores.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/bloqueo.h"
#include "platform/ado/tests/espera.h"

using namespace ado;

namespace
{

// A query that runs for minutes unless stopped.
constexpr const char* CONSULTA_LARGA =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
    "SELECT count(*) FROM c";

// Builds on PruebaMotor's setup. When that setup skipped or failed, no table is created, so
// nothing runs on a connection that may not be open.
class Conexion : public PruebaMotor
{
protected:
    void SetUp() override
    {
        PruebaMotor::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            ejecuta("CREATE TABLE con (ide INTEGER PRIMARY KEY, cod VARCHAR(40), pre " +
                    tipo(Clase::real) + ")");
    }
};
MOTORES(Conexion);

// The second row's text would end the statement and drop con if spliced into the SQL. Bound as a
// parameter, it is stored as written, and the final count of 3 shows the table survived.
TEST_P(Conexion, ExecuteBindsValuesAndCountsChangedRows)
{
    // A value with quotes and SQL in it stays a value.
    const Valor filas[][3] = {
        {Valor(1), Valor::texto("O'Brien"), Valor(1.5)},
        {Valor(2), Valor::texto("x'); DROP TABLE con; --"), Valor(2.5)},
        {Valor(3), Valor::texto("Año·€"), Valor()},
    };
    for (const auto& f : filas)
        ASSERT_EQ(m_con.Execute("INSERT INTO con (ide, cod, pre) VALUES (?, ?, ?)", f), 0)
            << error();
    int64_t n = -1;
    // Rows 2 and 3 match ide >= 2, so n is 2. The CREATE INDEX below changes no rows and reports
    // 0.
    ASSERT_EQ(m_con.Execute("UPDATE con SET pre = 9 WHERE ide >= ?", std::vector{Valor(2)}, &n), 0);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(m_con.Execute("CREATE INDEX con_cod ON con (cod)", {}, &n), 0);
    EXPECT_EQ(n, 0);
    Recordset rs(m_con);
    ASSERT_EQ(rs.Open("SELECT cod FROM con WHERE ide = ?", CursorType::OpenForwardOnly,
                      LockType::LockReadOnly, CommandType::CmdText, std::vector{Valor(3)}),
              0);
    Valor v;
    ASSERT_EQ(rs.Fields(0).Value(v), 0);
    EXPECT_EQ(v.bytes(), "Año·€"); // 1252 in and out, UTF-8 in the engine
    EXPECT_EQ(entero("SELECT count(*) FROM con"), 3);
}

TEST_P(Conexion, FailuresAreStatusesWithTheirError)
{
    struct Caso {
        const char* id;
        const char* sql;
        std::vector<Valor> params;
        int estado;
    };
    // Errors in the statement's shape (two statements, too few or too many markers) give
    // ERR_ARGUMENTO. Syntax errors and unknown tables come back from the engine as ERR_PROVEEDOR.
    // Each failure must leave a first error whose Number is hresult of the status and whose
    // Description is not empty.
    const Caso casos[] = {
        {"dos sentencias", "DELETE FROM con; DROP TABLE con", {}, ERR_ARGUMENTO},
        {"faltan parámetros", "SELECT * FROM con WHERE ide = ?", {}, ERR_ARGUMENTO},
        {"sobran parámetros", "SELECT * FROM con", {Valor(1)}, ERR_ARGUMENTO},
        {"sintaxis", "SELEC * FROM con", {}, ERR_PROVEEDOR},
        {"tabla", "SELECT * FROM nada", {}, ERR_PROVEEDOR},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(m_con.Execute(c.sql, c.params), c.estado);
        ASSERT_FALSE(m_con.Errors().empty());
        EXPECT_EQ(m_con.Errors()[0].Number, hresult(c.estado));
        EXPECT_FALSE(m_con.Errors()[0].Description.empty());
    }
    // A trailing ';' is one statement; the table is still there.
    EXPECT_EQ(m_con.Execute("DELETE FROM con;"), 0);
    ASSERT_EQ(m_con.Execute("INSERT INTO con (ide) VALUES (1)"), 0);
    // The second insert repeats primary key 1 and must fail as ERR_INTEGRIDAD.
    EXPECT_EQ(m_con.Execute("INSERT INTO con (ide) VALUES (1)"), ERR_INTEGRIDAD);
}

TEST_P(Conexion, ClosedConnectionFailsInsteadOfDoingNothing)
{
    // After Close, every operation must report ERR_CERRADO rather than succeed without effect.
    m_con.Close();
    EXPECT_FALSE(m_con.IsOpen());
    int64_t n = 7;
    EXPECT_EQ(m_con.Execute("DELETE FROM con", {}, &n), ERR_CERRADO);
    EXPECT_EQ(n, 7); // untouched on failure
    EXPECT_EQ(m_con.BeginTrans(), ERR_CERRADO);
    std::string p;
    EXPECT_EQ(m_con.Property("DBMS Name", p), ERR_CERRADO);
    Recordset rs(m_con);
    EXPECT_EQ(rs.Open("SELECT 1"), ERR_CERRADO);
    EXPECT_EQ(m_con.Close(), 0); // closing twice is harmless
}

TEST_P(Conexion, RolledBackTransactionLeavesNothing)
{
    ASSERT_EQ(m_con.BeginTrans(), 0);
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(
            m_con.Execute("INSERT INTO con (ide, cod) VALUES (?, 'x')", std::vector{Valor(i)}), 0);
    EXPECT_EQ(entero("SELECT count(*) FROM con"), 3); // seen inside the transaction
    ASSERT_EQ(m_con.RollbackTrans(), 0);
    EXPECT_EQ(entero("SELECT count(*) FROM con"), 0);
    EXPECT_EQ(m_con.NivelTransaccion(), 0);

    // With no transaction open, both commit and rollback fail with ERR_TRANSACCION.
    EXPECT_EQ(m_con.CommitTrans(), ERR_TRANSACCION);
    EXPECT_EQ(m_con.RollbackTrans(), ERR_TRANSACCION);
}

// The inner rollback undoes only row 2, while rows 1 and 3 survive both commits. The sum is
// therefore 1 + 3 = 4.
TEST_P(Conexion, NestedTransactionRollsBackItsOwnLevel)
{
    ASSERT_EQ(m_con.BeginTrans(), 0);
    ASSERT_EQ(m_con.Execute("INSERT INTO con (ide) VALUES (1)"), 0);
    ASSERT_EQ(m_con.BeginTrans(), 0);
    EXPECT_EQ(m_con.NivelTransaccion(), 2);
    ASSERT_EQ(m_con.Execute("INSERT INTO con (ide) VALUES (2)"), 0);
    ASSERT_EQ(m_con.RollbackTrans(), 0) << error();
    ASSERT_EQ(m_con.BeginTrans(), 0);
    ASSERT_EQ(m_con.Execute("INSERT INTO con (ide) VALUES (3)"), 0);
    ASSERT_EQ(m_con.CommitTrans(), 0);
    ASSERT_EQ(m_con.CommitTrans(), 0);
    EXPECT_EQ(entero("SELECT sum(ide) FROM con"), 4);
}

TEST_P(Conexion, FailedStatementInsideTransactionKeepsTheRest)
{
    ASSERT_EQ(m_con.BeginTrans(), 0);
    ASSERT_EQ(m_con.Execute("INSERT INTO con (ide) VALUES (1)"), 0);
    // The failed duplicate must not spoil the outer transaction. Row 2 still goes in, and the
    // commit keeps rows 1 and 2.
    EXPECT_EQ(m_con.Execute("INSERT INTO con (ide) VALUES (1)"), ERR_INTEGRIDAD);
    ASSERT_EQ(m_con.Execute("INSERT INTO con (ide) VALUES (2)"), 0) << error();
    ASSERT_EQ(m_con.CommitTrans(), 0);
    EXPECT_EQ(entero("SELECT count(*) FROM con"), 2);
}

TEST_P(Conexion, CloseRollsBackAnOpenTransaction)
{
    // Only the pg case can reopen the same database. The file case is covered by
    // SqliteArchivo.CloseRollsBackAnOpenTransaction.
    if (!es_pg())
        GTEST_SKIP() << "una base en memoria no se reabre; ver SqliteArchivo";
    ASSERT_EQ(m_con.BeginTrans(), 0);
    ASSERT_EQ(m_con.Execute("INSERT INTO con (ide) VALUES (1)"), 0);
    // reabre closes the connection with the transaction still open and opens it again. A count of
    // 0 shows the insert was rolled back.
    reabre();
    EXPECT_EQ(entero("SELECT count(*) FROM con"), 0);
}

TEST_P(Conexion, HookStopsALongQuery)
{
    int preguntas = 0;
    const auto inicio = std::chrono::steady_clock::now();
    // The hook says stop once 150 ms have passed. preguntas above 1 shows it was asked repeatedly
    // while the query ran, and the 10-second bound shows the stop took effect.
    m_con.PonInterruptor(
        [&] {
            ++preguntas;
            return std::chrono::steady_clock::now() - inicio > std::chrono::milliseconds(150);
        },
        10);
    Recordset rs(m_con);
    EXPECT_EQ(rs.Open(CONSULTA_LARGA), ERR_CANCELADO);
    ASSERT_FALSE(m_con.Errors().empty());
    EXPECT_EQ(m_con.Errors()[0].Description, "Operación cancelada");
    EXPECT_GT(preguntas, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
    EXPECT_FALSE(rs.IsOpen());
    // The connection goes on working; a hook that says no changes nothing.
    m_con.PonInterruptor([] { return false; });
    EXPECT_EQ(entero("SELECT 7"), 7);
}

// A stop asked at the first poll can come before the server runs the statement, where a
// single cancel is lost: the engine cancels until the statement has stopped.
TEST_P(Conexion, HookThatStopsAtOnceStillStopsTheQuery)
{
    // Losing the stop depends on timing, so five runs give the race more chances to show.
    for (int vez = 0; vez < 5; ++vez) {
        SCOPED_TRACE(vez);
        const auto inicio = std::chrono::steady_clock::now();
        // The hook answers yes at its first poll, the case where the statement may not yet be
        // running.
        m_con.PonInterruptor([] { return true; }, 1);
        // Should the engine lose the stop, this thread ends the statement late so that the
        // test fails instead of hanging.
        std::atomic<bool> parada{false};
        // vigia calls Cancel only after 15 seconds without parada. That is past the 10-second
        // bound checked below, so a rescued statement still fails the timing check.
        std::thread vigia([this, &parada] {
            if (!espera_hasta([&] { return parada.load(); }, std::chrono::seconds(15)))
                (void)espera_hasta([&] {
                    m_con.Cancel();
                    return parada.load();
                });
        });
        Recordset rs(m_con);
        EXPECT_EQ(rs.Open(CONSULTA_LARGA), ERR_CANCELADO);
        // parada is set before join, so vigia's wait returns instead of going on to cancel.
        parada = true;
        vigia.join();
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
        m_con.PonInterruptor([] { return false; });
        EXPECT_EQ(entero("SELECT 7"), 7);
    }
}

TEST_P(Conexion, CancelFromAnotherThreadStopsTheStatement)
{
    const auto inicio = std::chrono::steady_clock::now();
    // A cancel that comes before the statement runs is lost: cancel until it has stopped.
    std::atomic<bool> parada{false};
    // Cancel is called repeatedly until the statement has returned, so a cancel lost before the
    // statement starts is followed by another.
    std::thread otro([this, &parada] {
        (void)espera_hasta([&] {
            m_con.Cancel();
            return parada.load();
        });
    });
    const int e = m_con.Execute(CONSULTA_LARGA);
    parada = true;
    otro.join();
    EXPECT_EQ(e, ERR_CANCELADO);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
}

// Cancels that land between statements, or just as one ends, stop at most the statement
// in progress, which then says it was cancelled; once they stop, statements run again.
TEST_P(Conexion, CancelsBetweenStatementsBreakNoLaterStatement)
{
    std::atomic<bool> parada{false};
    // This thread calls Cancel without pause for as long as the 100 statements below run.
    std::thread otro([this, &parada] {
        while (!parada.load())
            m_con.Cancel();
    });
    for (int vez = 0; vez < 100; ++vez) {
        const int e = m_con.Execute("SELECT 7");
        // Each statement must either finish or report ERR_CANCELADO. Any other status means a
        // cancel left the connection in a bad state.
        ASSERT_TRUE(e == 0 || e == ERR_CANCELADO) << vez << ": " << e << " " << error();
    }
    parada = true;
    otro.join();
    // Once the canceller has stopped, 20 statements in a row must succeed, so no cancel outlives
    // the statement it hit.
    for (int vez = 0; vez < 20; ++vez)
        ASSERT_EQ(entero("SELECT 7"), 7) << vez;
}

TEST_P(Conexion, SchemaRowsetsHaveAdoColumns)
{
    ejecuta("CREATE TABLE rcc (ide INTEGER NOT NULL, com INTEGER, pos INTEGER, tex " +
            tipo(Clase::memo) + ")");
    ejecuta("CREATE UNIQUE INDEX rcc_compos ON rcc (com, pos)");
    Recordset rs(m_con);
    // Tables: "|%s|%s|TABLE" with the name in capitals, as the schema check asks.
    const Valor tablas[] = {Valor(), Valor(), Valor::texto("RCC"), Valor::texto("TABLE")};
    // The lookup by "RCC" must find the table created as rcc, and field 2 gives the name back as
    // created.
    ASSERT_EQ(m_con.OpenSchema(Schema::SchemaTables, tablas, rs), 0) << error();
    ASSERT_EQ(rs.RecordCount(), 1);
    Valor v;
    ASSERT_EQ(rs.Fields(2).Value(v), 0);
    EXPECT_EQ(v.bytes(), "rcc");

    const Valor columnas[] = {Valor(), Valor(), Valor::texto("rcc")};
    // The columns come in table order. Field 3 is read as the column name and field 11 as a
    // DataType, mapped to a Clase.
    ASSERT_EQ(m_con.OpenSchema(Schema::SchemaColumns, columnas, rs), 0) << error();
    ASSERT_EQ(rs.RecordCount(), 4);
    std::vector<std::string> nombres;
    while (!rs.Eof()) {
        ASSERT_EQ(rs.Fields(3).Value(v), 0);
        nombres.push_back(v.bytes());
        ASSERT_EQ(rs.Fields(11).Value(v), 0);
        const Clase clase = clase_de_tipo(static_cast<DataType>(v.entero()));
        if (nombres.back() == "tex") {
            EXPECT_EQ(clase, Clase::memo);
        } else if (nombres.back() == "ide") {
            EXPECT_EQ(clase, Clase::entero);
        }
        ASSERT_EQ(rs.MoveNext(), 0);
    }
    EXPECT_EQ(nombres, (std::vector<std::string>{"ide", "com", "pos", "tex"}));

    const Valor indices[] = {Valor(), Valor(), Valor(), Valor(), Valor::texto("RCC")};
    // The table restriction is the fifth value. The unique index rcc_compos yields one row per
    // column, so two rows. Field 5 is read as the index name, 7 as its uniqueness and 17 as the
    // column, and the last row names pos.
    ASSERT_EQ(m_con.OpenSchema(Schema::SchemaIndexes, indices, rs), 0) << error();
    ASSERT_EQ(rs.RecordCount(), 2);
    ASSERT_EQ(rs.Fields(5).Value(v), 0);
    EXPECT_EQ(v.bytes(), "rcc_compos");
    ASSERT_EQ(rs.Fields(7).Value(v), 0);
    EXPECT_NE(v.entero(), 0); // unique
    ASSERT_EQ(rs.MoveLast(), 0);
    ASSERT_EQ(rs.Fields(17).Value(v), 0);
    EXPECT_EQ(v.bytes(), "pos");
}

TEST_P(Conexion, PropertiesAndTextNeverShowThePassword)
{
    std::string v;
    ASSERT_EQ(m_con.Property("DBMS Name", v), 0);
    EXPECT_EQ(v, es_pg() ? "PostgreSQL" : "SQLite");
    ASSERT_EQ(m_con.Property("Provider Name", v), 0);
    EXPECT_EQ(v, es_pg() ? "MSDASQL" : "SQLITE");
    // The password is not readable as a property at all and gives ERR_NO_ENCONTRADO.
    EXPECT_EQ(m_con.Property("Password", v), ERR_NO_ENCONTRADO);
    EXPECT_EQ(m_con.motor(), es_pg() ? Motor::odbc : Motor::sqlite);
    EXPECT_EQ(m_con.ConnectionString(), m_texto);

    m_con.Close();
    // A password added to the text must not appear in ConnectionString afterwards.
    ASSERT_EQ(m_con.Open(m_texto + ";Pwd=secreto"), 0) << error();
    EXPECT_EQ(m_con.ConnectionString().find("secreto"), std::string::npos);
}

TEST_P(Conexion, ResultColumnsFollowSchemaChanges)
{
    // On the second pass, SELECT * must show the added column with its declared size 30, so column
    // details are not kept from the first pass. rs is closed before the ALTER so no result is open
    // on con.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        Recordset rs(m_con);
        ASSERT_EQ(rs.Open("SELECT * FROM con"), 0);
        EXPECT_EQ(rs.FieldCount(), 3 + vuelta);
        EXPECT_EQ(rs.Fields(2).clase(), Clase::real);
        if (vuelta == 0) {
            rs.Close();
            ejecuta("ALTER TABLE con ADD COLUMN res VARCHAR(30)");
        } else {
            EXPECT_EQ(rs.Fields(3).Name(), "res");
            EXPECT_EQ(rs.Fields(3).DefinedSize(), 30);
        }
    }
}

TEST_P(Conexion, OpenTwiceIsRefused)
{
    // A second Open on an open connection is refused and leaves the first one open.
    EXPECT_EQ(m_con.Open(m_texto), ERR_ABIERTO);
    EXPECT_TRUE(m_con.IsOpen());
}

TEST(ConexionTexto, BadTextsFailToOpen)
{
    struct Caso {
        const char* id;
        const char* texto;
        int estado;
    };
    // An empty text or an unknown provider fails on the text itself. A known provider with a
    // missing file or DSN fails only when connecting, with ERR_CONEXION.
    const Caso casos[] = {
        {"vacío", "", ERR_TEXTO_CONEXION},
        {"proveedor", "Provider=Desconocido.1;Data Source=x", ERR_TEXTO_CONEXION},
        {"sin archivo", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nada/no/existe.qub",
         ERR_CONEXION},
        {"dsn", "DSN=no_existe_este_dsn_cubrel", ERR_CONEXION},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Connection con;
        EXPECT_EQ(con.Open(c.texto), c.estado);
        EXPECT_FALSE(con.IsOpen());
        EXPECT_FALSE(con.Errors().empty());
    }
}

class SqliteArchivo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random seed and the test name keep the folders of separate runs and tests apart.
        m_dir = std::filesystem::temp_directory_path() /
                ("cubrel_ado_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_texto = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (m_dir / "obra.qub").string() +
                  ";User Id=admin;Password=;";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    std::string m_texto;
};

TEST_F(SqliteArchivo, OpensInWalModeWithForeignKeys)
{
    Catalog cat;
    ASSERT_EQ(cat.Create(m_texto), 0);
    Connection con;
    ASSERT_EQ(con.Open(m_texto), 0);
    std::string modo;
    ASSERT_EQ(con.Property("Journal Mode", modo), 0);
    EXPECT_EQ(modo, "wal");
    ASSERT_EQ(con.Execute("CREATE TABLE pad (ide INTEGER PRIMARY KEY)"), 0);
    ASSERT_EQ(
        con.Execute("CREATE TABLE hij (ide INTEGER PRIMARY KEY, pad INTEGER REFERENCES pad(ide))"),
        0);
    // Row 99 does not exist in pad, so the failure shows that foreign keys are enforced.
    EXPECT_EQ(con.Execute("INSERT INTO hij VALUES (1, 99)"), ERR_INTEGRIDAD);
}

TEST_F(SqliteArchivo, CloseRollsBackAnOpenTransaction)
{
    Catalog cat;
    ASSERT_EQ(cat.Create(m_texto), 0);
    {
        Connection con;
        ASSERT_EQ(con.Open(m_texto), 0);
        ASSERT_EQ(con.Execute("CREATE TABLE con (ide INTEGER)"), 0);
        ASSERT_EQ(con.BeginTrans(), 0);
        ASSERT_EQ(con.Execute("INSERT INTO con VALUES (1)"), 0);
    } // destroyed with the transaction open
    Connection con;
    ASSERT_EQ(con.Open(m_texto), 0);
    Recordset rs(con);
    ASSERT_EQ(rs.Open("SELECT count(*) FROM con"), 0);
    Valor v;
    ASSERT_EQ(rs.Fields(0).Value(v), 0);
    EXPECT_EQ(v.entero(), 0);
}

TEST_F(SqliteArchivo, BusyDatabaseWaitsThenFails)
{
    Catalog cat;
    ASSERT_EQ(cat.Create(m_texto), 0);
    Connection a, b;
    OpcionesConexion op;
    // Both connections wait at most 100 ms for a busy database.
    op.espera_ocupada_ms = 100;
    ASSERT_EQ(a.Open(m_texto, op), 0);
    ASSERT_EQ(b.Open(m_texto, op), 0);
    ASSERT_EQ(a.Execute("CREATE TABLE con (ide INTEGER)"), 0);
    ASSERT_EQ(a.BeginTrans(), 0);
    ASSERT_EQ(a.Execute("INSERT INTO con VALUES (1)"), 0);
    const auto inicio = std::chrono::steady_clock::now();
    // a holds an uncommitted insert, so b waits about 100 ms and then gets ERR_BLOQUEADO. The 90
    // ms lower bound shows that it did wait.
    EXPECT_EQ(b.Execute("INSERT INTO con VALUES (2)"), ERR_BLOQUEADO);
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(90));
    ASSERT_EQ(a.CommitTrans(), 0);
    // Once a commits, the same insert from b succeeds.
    EXPECT_EQ(b.Execute("INSERT INTO con VALUES (2)"), 0);
}

TEST_F(SqliteArchivo, OtherFilesAreNotDatabases)
{
    // A file that exists but holds some other format must fail to open as ERR_PROVEEDOR.
    std::ofstream(m_dir / "obra.qub")
        << "Standard Jet DB, o cualquier otra cosa que no es SQLite.........";
    Connection con;
    EXPECT_EQ(con.Open(m_texto), ERR_PROVEEDOR);
    ASSERT_FALSE(con.Errors().empty());
    // The text the connection layer looks for to tell an old project file.
    EXPECT_EQ(con.Errors()[0].Description, "No se reconoce el formato de base de datos");
}

TEST_F(SqliteArchivo, ReadOnlyConnectionRefusesWrites)
{
    Catalog cat;
    ASSERT_EQ(cat.Create(m_texto), 0);
    {
        Connection con;
        ASSERT_EQ(con.Open(m_texto), 0);
        ASSERT_EQ(con.Execute("CREATE TABLE con (ide INTEGER)"), 0);
    }
    Connection con;
    OpcionesConexion op;
    op.solo_lectura = true;
    ASSERT_EQ(con.Open(m_texto, op), 0);
    // With solo_lectura set, writes fail with ERR_PERMISO.
    EXPECT_EQ(con.Execute("INSERT INTO con VALUES (1)"), ERR_PERMISO);
}

// Another process holding the database: it opens it (and writes to it when asked), says so
// through a pipe and keeps it open until the pipe closes.
class OtroProceso
{
public:
    // Two pipes link the processes: listo carries the child's one-byte result and fin keeps the
    // child waiting. The constructor blocks until the child has reported. If a pipe cannot be
    // made, no child starts and bien stays false.
    OtroProceso(const std::string& texto, bool escribe)
    {
        int listo[2], fin[2];
        if (::pipe(listo) != 0 || ::pipe(fin) != 0)
            return;
        m_pid = ::fork();
        // The child closes the pipe ends it does not use. Without closing fin[1], its own write
        // end would keep the read on fin from ever seeing end of file. The child leaves through
        // _exit after its Connection is destroyed.
        if (m_pid == 0) {
            ::close(listo[0]);
            ::close(fin[1]);
            char c = 'n';
            {
                Connection con;
                if (con.Open(texto) == 0 &&
                    (!escribe || con.Execute("INSERT INTO con VALUES (7)") == 0))
                    c = 'y';
                (void)!::write(listo[1], &c, 1);
                (void)!::read(fin[0], &c, 1);
            }
            ::_exit(0);
        }
        ::close(listo[1]);
        ::close(fin[0]);
        m_fin = fin[1];
        char c = 'n';
        // The parent closed listo[1], so a child that dies without writing makes read return 0,
        // and bien is false.
        m_bien = ::read(listo[0], &c, 1) == 1 && c == 'y';
        ::close(listo[0]);
    }
    ~OtroProceso() { termina(); }
    // Closing m_fin first makes the child's read return, so it closes its connection and exits.
    // Waiting first would block forever. Both fields are reset to -1 so a second call, as from the
    // destructor, does nothing.
    void termina()
    {
        if (m_fin >= 0)
            ::close(m_fin);
        m_fin = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    bool bien() const { return m_bien; }

private:
    pid_t m_pid = -1;
    int m_fin = -1;
    bool m_bien = false;
};

TEST_F(SqliteArchivo, AnotherProcessWritingOrOpenKeepsTheFileFromUs)
{
    Catalog cat;
    ASSERT_EQ(cat.Create(m_texto), 0);
    {
        Connection con;
        ASSERT_EQ(con.Open(m_texto), 0);
        ASSERT_EQ(con.Execute("CREATE TABLE con (ide INTEGER)"), 0);
    }
    const std::string archivo = (m_dir / "obra.qub").string();
    // The other process is tried first as a writer holding an uncommitted-free write, then as one
    // that only keeps the file open.
    for (const bool escribe : {true, false}) {
        SCOPED_TRACE(escribe ? "escribe" : "lee");
        OtroProceso otro(m_texto, escribe);
        ASSERT_TRUE(otro.bien());
        Connection con;
        ASSERT_EQ(con.Open(m_texto), 0); // reading is always allowed
        EXPECT_EQ(con.Execute("SELECT count(*) FROM con"), 0);
        // A writer keeps other writers out, with the reason; a reader does not.
        const int estado = con.Execute("INSERT INTO con VALUES (1)");
        if (escribe) {
            EXPECT_EQ(estado, ERR_BLOQUEADO);
            ASSERT_FALSE(con.Errors().empty());
            EXPECT_NE(con.Errors().back().Description.find("en uso por otro proceso"),
                      std::string::npos)
                << con.Errors().back().Description;
            // LockForWriting agrees with the failed insert: a writer elsewhere blocks it, and a
            // mere reader does not.
            EXPECT_EQ(con.LockForWriting(), ERR_BLOQUEADO);
        } else {
            EXPECT_EQ(estado, 0);
            EXPECT_EQ(con.LockForWriting(), 0);
        }
        // Either way nobody may replace the file while it is open elsewhere.
        Presencia sola;
        std::string motivo;
        // Presencia opens the file by path and asks for exclusive use, which must fail with a
        // reason while another process has it open.
        ASSERT_EQ(sola.abre(archivo, motivo), 0) << motivo;
        EXPECT_NE(sola.exclusiva(motivo), 0);
        EXPECT_NE(motivo.find("en uso por otro proceso"), std::string::npos) << motivo;
        sola.suelta();
        // Our connection is closed and the other process ended before the file is opened again for
        // the exclusive check.
        con.Close();
        otro.termina();
        // Once the other process is gone, the file is ours alone.
        ASSERT_EQ(con.Open(m_texto), 0);
        EXPECT_EQ(con.Execute("INSERT INTO con VALUES (2)"), 0);
        ASSERT_EQ(sola.abre(archivo, motivo), 0) << motivo;
        EXPECT_EQ(sola.exclusiva(motivo), 0) << motivo; // this process's own connection counts not
    }
}

TEST_F(SqliteArchivo, ReadOnlyFilesAndFoldersAreOpenedForReading)
{
    Catalog cat;
    ASSERT_EQ(cat.Create(m_texto), 0);
    {
        Connection con;
        ASSERT_EQ(con.Open(m_texto), 0);
        ASSERT_EQ(con.Execute("CREATE TABLE con (ide INTEGER)"), 0);
        ASSERT_EQ(con.Execute("INSERT INTO con VALUES (1)"), 0);
    }
    ASSERT_FALSE(std::filesystem::exists(m_dir / "obra.qub-wal")); // folded in at the close
    // The file without write permission: read, never written.
    std::filesystem::permissions(m_dir / "obra.qub", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
    {
        Connection con;
        ASSERT_EQ(con.Open(m_texto), 0)
            << (con.Errors().empty() ? "" : con.Errors()[0].Description);
        Recordset rs(con);
        ASSERT_EQ(rs.Open("SELECT count(*) FROM con"), 0);
        Valor v;
        ASSERT_EQ(rs.Fields(0).Value(v), 0);
        EXPECT_EQ(v.entero(), 1);
        rs.Close();
        EXPECT_EQ(con.Execute("INSERT INTO con VALUES (2)"), ERR_PERMISO);
    }
    // A folder nobody may write (read by another user when this is root, who writes anywhere).
    std::filesystem::permissions(
        m_dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                   std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                   std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // The child switches to another user id when running as root, since root may write anywhere.
    // Its exit codes are 3 when the switch fails, 4 when the folder is still writable, 1 when open
    // fails, 2 when reading fails and 0 when it reads the one row.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        if (::geteuid() != 0 && ::access(m_dir.c_str(), W_OK) == 0)
            ::_exit(4); // our own folder: nothing to try
        Connection con;
        if (con.Open(m_texto) != 0)
            ::_exit(1);
        Recordset rs(con);
        Valor v;
        ::_exit(rs.Open("SELECT count(*) FROM con") == 0 && rs.Fields(0).Value(v) == 0 &&
                        v.entero() == 1
                    ? 0
                    : 2);
    }
    int estado = -1;
    ::waitpid(pid, &estado, 0);
    // Permissions are restored before any assertion, so TearDown can remove the folder even if the
    // test stops here.
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(estado));
    if (WEXITSTATUS(estado) == 4)
        GTEST_SKIP() << "sin otro usuario con quien probar la carpeta de solo lectura";
    EXPECT_EQ(WEXITSTATUS(estado), 0);
}

TEST_F(SqliteArchivo, AFullDiskIsNamedAndKeepsWhatWasWritten)
{
    Catalog cat;
    ASSERT_EQ(cat.Create(m_texto), 0);
    {
        Connection con;
        ASSERT_EQ(con.Open(m_texto), 0);
        ASSERT_EQ(con.Execute("CREATE TABLE con (ide INTEGER, dat BLOB)"), 0);
        ASSERT_EQ(con.Execute("INSERT INTO con VALUES (1, zeroblob(100))"), 0);
    }
    // A file-size limit stands in for the full disk, in a process of its own.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // With SIGXFSZ ignored, going past the size limit makes the write fail with an error
        // instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 262144 bytes, which leaves room for the small file holding one 100-byte
        // blob but not for the 4000000-byte blob inserted next.
        const rlimit limite{256 * 1024, 256 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0)
            ::_exit(3);
        Connection con;
        if (con.Open(m_texto) != 0)
            ::_exit(4);
        const int e = con.Execute("INSERT INTO con VALUES (2, zeroblob(4000000))");
        // The failure must name the full disk in the last error's description.
        const bool nombrado =
            e != 0 && !con.Errors().empty() &&
            con.Errors().back().Description.find("disco lleno") != std::string::npos;
        ::_exit(nombrado ? 0 : 1);
    }
    int estado = -1;
    ::waitpid(pid, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    // Reopened in the parent without the limit, the single row shows that the failed insert kept
    // what was already written.
    Connection con;
    ASSERT_EQ(con.Open(m_texto), 0);
    Recordset rs(con);
    ASSERT_EQ(rs.Open("SELECT count(*) FROM con"), 0);
    Valor v;
    ASSERT_EQ(rs.Fields(0).Value(v), 0);
    EXPECT_EQ(v.entero(), 1);
}

} // namespace
