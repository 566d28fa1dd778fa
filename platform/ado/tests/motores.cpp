/*
 * Implements the engine fixture shared by the record set tests. SetUp opens m_con on an in-memory
 * SQLite database, or, for PostgreSQL, creates a schema named after the process and a counter and
 * points the connection's search_path at it; TearDown closes the connection and drops that schema.
 * The helpers map column kinds to each engine's type names, run DDL that must succeed, reopen with
 * the saved text, read one integer, and return the first error text.
 */
#include "motores.h"

#include <atomic>
#include <cstdlib>

#include <unistd.h>

namespace
{

// The process id separates concurrent test processes, and this atomic counter separates fixtures
// within one process, so no two tests share a schema.
std::atomic<int> g_contador{0};

const char* dsn_pg()
{
    return std::getenv("CUBREL_PG_DSN");
}

} // namespace

void PruebaMotor::SetUp()
{
    if (!es_pg()) {
        m_texto = "Provider=SQLite;Data Source=:memory:";
        ASSERT_EQ(m_con.Open(m_texto), 0) << error();
        return;
    }
    const char* dsn = dsn_pg();
    // Without a DSN the PostgreSQL run is skipped, unless CUBREL_PG_OBLIGATORIO is set; then FAIL
    // returns from SetUp before the skip is reached.
    if (!dsn || !*dsn) {
        if (std::getenv("CUBREL_PG_OBLIGATORIO"))
            FAIL() << "scripts/test debe arrancar PostgreSQL y definir CUBREL_PG_DSN";
        GTEST_SKIP() << "sin servidor PostgreSQL: CUBREL_PG_DSN no está definida";
    }
    m_esquema = "prueba_" + std::to_string(getpid()) + "_" + std::to_string(g_contador++);
    {
        ado::Connection admin;
        ASSERT_EQ(admin.Open(dsn), 0)
            << (admin.Errors().empty() ? "" : admin.Errors()[0].Description);
        // A leftover schema with the same name is dropped first, so each test starts from an empty
        // schema.
        ASSERT_EQ(admin.Execute("DROP SCHEMA IF EXISTS " + m_esquema + " CASCADE"), 0);
        ASSERT_EQ(admin.Execute("CREATE SCHEMA " + m_esquema), 0);
    }
    // m_texto keeps the whole string, so reabre and any second connection a test opens land in the
    // same schema.
    m_texto = std::string(dsn) + ";ConnSettings=SET search_path TO " + m_esquema;
    ASSERT_EQ(m_con.Open(m_texto), 0) << error();
}

void PruebaMotor::TearDown()
{
    m_con.Close();
    // m_esquema stays empty on SQLite, where nothing remains to drop; a failed drop here is
    // ignored.
    if (!m_esquema.empty()) {
        ado::Connection admin;
        if (admin.Open(dsn_pg()) == 0)
            (void)admin.Execute("DROP SCHEMA IF EXISTS " + m_esquema + " CASCADE");
    }
}

std::string PruebaMotor::tipo(ado::Clase clase, int tamano) const
{
    using ado::Clase;
    switch (clase) {
    case Clase::entero_corto:
        return es_pg() ? "SMALLINT" : "TINYINT";
    case Clase::entero:
        return "INTEGER";
    case Clase::real:
        return es_pg() ? "DOUBLE PRECISION" : "FLOAT";
    case Clase::fecha:
        return es_pg() ? "TIMESTAMP" : "DATETIME";
    case Clase::texto:
        return "VARCHAR(" + std::to_string(tamano) + ")";
    case Clase::memo:
        return "TEXT";
    case Clase::binario:
        return es_pg() ? "BYTEA" : "BLOB";
    default:
        return "INTEGER";
    }
}

void PruebaMotor::ejecuta(const std::string& sql)
{
    ASSERT_EQ(m_con.Execute(sql), 0) << sql << "\n" << error();
}

void PruebaMotor::reabre()
{
    m_con.Close();
    ASSERT_EQ(m_con.Open(m_texto), 0) << error();
}

// Returns -1 when the query fails, returns no row, or cannot be read; callers compare against
// counts and values that are never negative.
int64_t PruebaMotor::entero(const std::string& sql)
{
    ado::Recordset rs(m_con);
    if (rs.Open(sql) != 0 || rs.Eof())
        return -1;
    ado::Valor v;
    if (rs.Fields(0).Value(v) != 0)
        return -1;
    return v.entero();
}

std::string PruebaMotor::error() const
{
    return m_con.Errors().empty() ? std::string() : m_con.Errors()[0].Description;
}
