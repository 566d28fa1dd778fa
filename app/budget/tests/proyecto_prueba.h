// Fixture of the budget tests: a new budget project per test, in a file of its own on
// SQLite or in a schema of its own on PostgreSQL.
#pragma once
#include <filesystem>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/db/tests/motores_bd.h"

class ProyectoPrueba : public PruebaBd
{
protected:
    void SetUp() override;
    void TearDown() override;
    /// Closes and opens the project again (edit mode).
    void reabre();

    std::filesystem::path m_dir;
    std::string m_ruta;
    Cpresupuesto m_doc;
};
