// The main of the test programs that need the framework: a private home for settings, one
// QApplication on the offscreen platform, and the framework started as the program starts it.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

#include "framework/sys/Cini.h"
#include "framework/ui/marco.h"

// Every test starts from the settings the program started with, as it does when it runs in a
// process of its own: the store reopens a fresh copy of them (its own file, or one in the
// private home when it has none).
class Cajustes_por_prueba : public testing::EmptyTestEventListener
{
public:
    Cajustes_por_prueba(std::string inicial, std::string casa)
        : m_inicial(std::move(inicial)), m_trabajo(ini_programa().archivo())
    {
        if (m_trabajo.empty())
            m_trabajo = casa + "/ajustes.ini";
    }
    void OnTestStart(const testing::TestInfo&) override
    {
        std::error_code e;
        std::filesystem::create_directories(std::filesystem::path(m_trabajo).parent_path(), e);
        std::filesystem::copy_file(m_inicial, m_trabajo,
                                   std::filesystem::copy_options::overwrite_existing, e);
        if (!e)
            (void)ini_programa().abre(m_trabajo.c_str());
    }

private:
    std::string m_inicial;
    std::string m_trabajo;
};

// `prefijo` names the private home under /tmp; `temporal` also sends temporary files there.
inline int ejecuta_pruebas_marco(int argc, char** argv, const std::string& prefijo,
                                 bool temporal = false)
{
    // Off screen unless the run chose a platform (the walk on Xvfb chooses xcb).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string plantilla = "/tmp/" + prefijo + "_XXXXXX";
    const char* casa = mkdtemp(plantilla.data());
    if (casa) {
        setenv("HOME", casa, 1);
        setenv("XDG_DATA_HOME", (std::string(casa) + "/datos").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (std::string(casa) + "/config").c_str(), 1);
        if (temporal)
            setenv("TMPDIR", casa, 1);
    }
    QApplication aplicacion(argc, argv);
    std::string programa = std::string(casa ? casa : "/tmp") + "/cubrel";
    char* argumentos[] = {programa.data(), nullptr};
    inicia_marco(1, argumentos, nullptr, false);
    testing::InitGoogleTest(&argc, argv);
    const std::string carpeta = casa ? casa : "/tmp";
    const std::string inicial = carpeta + "/ajustes_iniciales.ini";
    if (casa && ini_programa().graba(inicial.c_str()) == 0)
        testing::UnitTest::GetInstance()->listeners().Append(
            new Cajustes_por_prueba(inicial, carpeta));
    const int r = RUN_ALL_TESTS();
    cierra_marco();
    if (casa) {
        std::error_code e;
        std::filesystem::remove_all(casa, e);
    }
    return r;
}
