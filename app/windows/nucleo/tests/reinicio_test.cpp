/*
 * Tests the restart through a launcher: its path, its argument list, and a real launch. The
 * launcher is bin/kvstart inside the program's folder, and the program path goes to it as one
 * argument, blanks included.
 */
#include "app/windows/nucleo/reinicio.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

TEST(Reinicio, LauncherPathAndArguments)
{
    EXPECT_EQ(ruta_lanzador("/opt/cubrel/cubrel"), "/opt/cubrel/bin/kvstart");
    const auto a = argumentos_lanzador("/opt/mi carpeta/bin/kvstart", "/opt/mi carpeta/cubrel");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1], "/opt/mi carpeta/cubrel"); // one argument, blanks and all
    EXPECT_FALSE(ruta_programa().empty());
}

TEST(Reinicio, TheLauncherGetsTheProgramPathAsOneArgument)
{
    CarpetaPrueba t;
    const std::string lanzador = t / "bin/kvstart";
    const std::string salida = t / "args.txt";
    // The script writes each argument in brackets to a temporary file, then renames it, so the
    // polling loop never reads a partial file.
    t.escribe("bin/kvstart", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + salida +
                                 ".tmp'\nmv '" + salida + ".tmp' '" + salida + "'\n");
    std::filesystem::permissions(lanzador, std::filesystem::perms::owner_all);
    ASSERT_EQ(lanza_reinicio(lanzador, "/opt/mi carpeta/cubrel; rm -rf x"), 0) << ultimo_error;
    // Waits at most 200 × 25 ms, about 5 seconds, for the launched script to finish.
    for (int i = 0; i < 200 && !std::filesystem::exists(salida); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // The ';' and the blanks arrive inside one argument, so nothing was split or run by a shell.
    EXPECT_EQ(t.lee("args.txt"), "[/opt/mi carpeta/cubrel; rm -rf x]\n");
}

TEST(Reinicio, AMissingLauncherIsAnError)
{
    CarpetaPrueba t;
    EXPECT_NE(lanza_reinicio(t / "bin/kvstart", "/x/cubrel"), 0);
    EXPECT_NE(std::string(ultimo_error).find("No se ha podido ejecutar"), std::string::npos);
}
