// Test runner: the preview is a framework window; the tests run off screen, with a private
// home for settings, and the framework started as the program starts it.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/ui/marco.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char plantilla[] = "/tmp/cubrel_previa_XXXXXX";
    const char* casa = mkdtemp(plantilla);
    if (casa) {
        setenv("HOME", casa, 1);
        setenv("XDG_DATA_HOME", (std::string(casa) + "/datos").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (std::string(casa) + "/config").c_str(), 1);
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
