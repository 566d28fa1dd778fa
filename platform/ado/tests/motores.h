// Fixture of the database tests: each test runs on a fresh database of each engine, an
// in-memory SQLite one and a schema of its own on the PostgreSQL server that
// CUBREL_PG_DSN (an ODBC connection text) names. Without that variable the PostgreSQL
// runs skip, unless CUBREL_PG_OBLIGATORIO is set (scripts/test sets both): then they fail.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

class PruebaMotor : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool es_pg() const { return std::string(GetParam()) == "postgresql"; }
    /// The DDL type of a column kind on this engine (`tamano` for texts).
    std::string tipo(ado::Clase clase, int tamano = 0) const;
    /// Runs a statement that must work.
    void ejecuta(const std::string& sql);
    /// Closes and opens the same database again.
    void reabre();
    /// The first column of the first row of a query, as an integer (-1 without rows).
    int64_t entero(const std::string& sql);
    /// "Description" of the connection's first error, or "".
    std::string error() const;

    ado::Connection m_con;
    std::string m_texto; // connection text of the test's database
    std::string m_esquema;
};

/// Both engines, named "sqlite" and "postgresql".
#define MOTORES(Suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Motores, Suite, ::testing::Values("sqlite", "postgresql"),                                 \
        [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); })
