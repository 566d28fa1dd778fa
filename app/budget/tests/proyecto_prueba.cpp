/*
 * Gives each test a new budget project. SetUp makes a directory named after the process and the
 * test, then creates the project there or, on PostgreSQL, at m_texto. TearDown closes the project
 * and deletes the directory, and reabre reopens the same path.
 */
#include "proyecto_prueba.h"

#include <unistd.h>

#include "framework/core/mem.h"

void ProyectoPrueba::SetUp()
{
    PruebaBd::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // The pid and the test name keep concurrent runs and separate tests out of each other's files.
    m_dir = std::filesystem::temp_directory_path() /
            ("cubrel_pre_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run with the same name left behind.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    m_ruta = es_pg() ? m_texto : (m_dir / "obra.qub").string();
    ASSERT_EQ(m_doc.crea(m_ruta.c_str()), 0) << ultimo_error;
}

void ProyectoPrueba::TearDown()
{
    (void)m_doc.cierra();
    std::filesystem::remove_all(m_dir);
    PruebaBd::TearDown();
}

void ProyectoPrueba::reabre()
{
    ASSERT_EQ(m_doc.cierra(), 0);
    ASSERT_EQ(m_doc.abre(m_ruta.c_str(), 1, 0), 0) << ultimo_error;
}
