/*
 * Implements the database test fixture. SetUp opens either an in-memory SQLite database or a fresh
 * PostgreSQL schema for each test, and TearDown closes the connection and drops that schema. Two
 * helpers run a statement that must succeed or read a single integer through the open connection.
 */
#include "motores_bd.h"

#include <atomic>
#include <cstdlib>

#include <unistd.h>

#include "app/db/dialsql.h"
#include "framework/core/mem.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace
{
// Together with the process id, gives each PostgreSQL test its own schema name, even when several
// test processes share the server.
std::atomic<int> g_contador_bd{0};
}

const char* PruebaBd::dsn_pg()
{
    return std::getenv("CUBREL_PG_DSN");
}

void PruebaBd::SetUp()
{
    if (!es_pg()) {
        m_texto = "Provider=SQLite;Data Source=:memory:";
    } else {
        const char* dsn = dsn_pg();
        if (!dsn || !*dsn) {
            if (std::getenv("CUBREL_PG_OBLIGATORIO"))
                FAIL() << "scripts/test debe arrancar PostgreSQL y definir CUBREL_PG_DSN";
            GTEST_SKIP() << "sin servidor PostgreSQL: CUBREL_PG_DSN no está definida";
        }
        // Any schema left under the same name by an earlier run is dropped before a fresh one is
        // created.
        m_esquema = "bd_" + std::to_string(getpid()) + "_" + std::to_string(g_contador_bd++);
        ado::Connection admin;
        ASSERT_EQ(admin.Open(dsn), 0)
            << (admin.Errors().empty() ? "" : admin.Errors()[0].Description);
        ASSERT_EQ(admin.Execute("DROP SCHEMA IF EXISTS " + m_esquema + " CASCADE"), 0);
        ASSERT_EQ(admin.Execute("CREATE SCHEMA " + m_esquema), 0);
        // Setting the search path makes unqualified table names resolve to this test's schema.
        m_texto = std::string(dsn) + ";ConnSettings=SET search_path TO " + m_esquema;
    }
    ASSERT_EQ(m_bd.abre_conexion(m_texto.c_str(), nullptr, false), 0) << ultimo_error;
    m_bd.abierto = 1;
}

void PruebaBd::TearDown()
{
    m_bd.cierra();
    // Only PostgreSQL runs set m_esquema. If the admin connection fails, the schema stays behind
    // and the test still does not fail.
    if (!m_esquema.empty()) {
        ado::Connection admin;
        if (admin.Open(dsn_pg()) == 0)
            (void)admin.Execute("DROP SCHEMA IF EXISTS " + m_esquema + " CASCADE");
    }
}

void PruebaBd::ejecuta(const std::string& sql)
{
    ASSERT_EQ(m_bd.ejecuta(sql.c_str()), 0) << sql << "\n" << ultimo_error;
}

// Returns -1 when there is no connection, the rewrite fails, the query fails, there is no row or
// the value cannot be read.
int64_t PruebaBd::entero(const std::string& sql)
{
    if (!m_bd.conexion())
        return -1;
    ado::Recordset rs(*m_bd.conexion());
    std::string texto;
    if (Cdialecto(m_bd.dialecto()).reescribe(sql, false, texto) != 0)
        return -1;
    if (rs.Open(texto) != 0 || rs.Eof())
        return -1;
    ado::Valor v;
    if (rs.Fields(0).Value(v) != 0)
        return -1;
    return v.entero();
}
