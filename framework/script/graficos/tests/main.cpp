// Test runner: fonts and the clipboard need a GUI application; the tests run off screen.
#include <QGuiApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "framework/core/numtex.h"
#include "framework/sys/programa.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pon_modo_biblioteca(true);
    QGuiApplication app(argc, argv);
    conserva_numeros_c();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
