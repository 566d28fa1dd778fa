// Fixture of the database tests: each test runs on a fresh database of each engine, an
// in-memory SQLite one and a schema of its own on the PostgreSQL server that
// CUBREL_PG_DSN (an ODBC connection text) names. Without that variable the PostgreSQL
// runs skip, unless CUBREL_PG_OBLIGATORIO is set (scripts/test sets both): then they fail.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "app/db/Cbd.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

class PruebaBd : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool es_pg() const { return std::string(GetParam()) == "postgresql"; }
    /// Runs a statement that must work.
    void ejecuta(const std::string& sql);
    /// The first column of the first row of a query as an integer (-1 without rows).
    int64_t entero(const std::string& sql);
    /// The connection text of this test's database.
    const std::string& texto() const { return m_texto; }
    /// A second connection text to the same server (PostgreSQL) without the schema.
    static const char* dsn_pg();

    Cbdgen m_bd; // open for use
    std::string m_texto;
    std::string m_esquema;
};

/// Both engines, named "sqlite" and "postgresql".
#define MOTORES_BD(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Motores, Suite, ::testing::Values("sqlite", "postgresql"),                                 \
        [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); })

/// Captures the output channel (the logs) while it lives.
class CapturaSalida
{
public:
    CapturaSalida() { salida_lista = &m_lista; }
    ~CapturaSalida() { salida_lista = nullptr; }
    /// The lines with their CR LF ends as "\n".
    std::string texto() const
    {
        std::string t(m_lista.texto(), static_cast<size_t>(m_lista.numero())), r;
        for (char c : t)
            if (c != '\r')
                r += c;
        return r;
    }

private:
    Clis m_lista{1};
};
