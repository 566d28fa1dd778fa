// What the cubrel-tool tests share: a private folder per test with a project path in it,
// and a concept written straight into a project with its price.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

class Cprueba_herramienta : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("cubrel_her_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_ruta = (m_dir / "obra.qub").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    /// Concept (code, type, class) created by the plain record road, then priced; its ide.
    static int32_t concepto(Cpresupuesto& doc, const char* cod, int32_t tip, int32_t cla,
                            double pre)
    {
        Cdato c;
        (void)c.pon_texto(cod);
        const int32_t ide = doc.crea_registro("con", c, tip, cla);
        EXPECT_GT(ide, 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(pre), ado::Valor(static_cast<int>(ide))};
        EXPECT_EQ(ejecuta_sql("update con set pre=? where ide=?", doc, p), 0);
        return ide;
    }

    std::filesystem::path m_dir;
    std::string m_ruta;
};
