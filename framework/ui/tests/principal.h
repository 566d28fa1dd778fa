// The main of the test programs that need the framework: a private home for settings, one
// QApplication on the offscreen platform, and the framework started as the program starts it.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/ui/marco.h"

// `prefijo` names the private home under /tmp; `temporal` also sends temporary files there.
inline int ejecuta_pruebas_marco(int argc, char** argv, const std::string& prefijo,
                                 bool temporal = false)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
    const int r = RUN_ALL_TESTS();
    cierra_marco();
    if (casa) {
        std::error_code e;
        std::filesystem::remove_all(casa, e);
    }
    return r;
}
