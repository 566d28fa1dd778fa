// The window framework for the targets that build windows: started once in the process that
// runs the inputs (after the fork server), offscreen, with its settings and folders in the
// private folder. Needs framework_ui.
#pragma once
#include <QApplication>
#include <cstdlib>
#include <string>

#include "framework/ui/marco.h"
#include "fuzz/apoyo.h"

namespace fuzz
{

inline void inicia_ventanas()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string casa = carpeta();
        setenv("HOME", casa.c_str(), 1);
        setenv("XDG_DATA_HOME", (casa + "/datos").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (casa + "/config").c_str(), 1);
        static int argc = 1;
        static std::string programa = casa + "/cubrel";
        static char* argv[] = {programa.data(), nullptr};
        auto* a = new QApplication(argc, argv);
        inicia_marco(1, argv, nullptr, true);
        return a;
    }();
    (void)app;
}

} // namespace fuzz
