// The GUI application of the verbs that lay text out with fonts. A batch run has no display,
// so it draws off screen unless the caller chose a platform. Qt Gui.
#pragma once
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "framework/core/numtex.h"

/// A new application, or null when one exists already.
inline std::unique_ptr<QGuiApplication> aplicacion_grafica()
{
    if (QGuiApplication::instance())
        return nullptr;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qt_argc = 1;
    static char qt_nombre[] = "cubrel-tool";
    static char* qt_argv[] = {qt_nombre, nullptr};
    auto aplicacion = std::make_unique<QGuiApplication>(qt_argc, qt_argv);
    conserva_numeros_c();
    return aplicacion;
}
