// Restarting through the launcher: "No" changes nothing; a launcher that does not start
// leaves the program open with a message; one that starts gets the program path and the
// main frame is asked to close.
#include "app/windows/reinicia.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/tests/carpeta_prueba.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/ven.h"

namespace
{

// Creates a top-level window to act as the main frame and returns its handle. On failure it frees
// the object and returns null, and the tests stop there. The tests destroy the window through its
// handle.
Hventana marco_prueba()
{
    auto* v = new Cventana;
    if (v->crea_ventana(nullptr, "O", "marco_prueba", "1  S,'x'", 4) != 0) {
        delete v;
        return nullptr;
    }
    return v->m_hwnd;
}

} // namespace

TEST(Reinicia, NoLeavesEverythingOpen)
{
    const Hventana marco = marco_prueba();
    ASSERT_NE(marco, nullptr);
    int cerrados = 0;
    {
        // Answers queued while the `Cguion` is alive are consumed by the questions
        // `reinicia_programa` asks; answer 1 is No.
        Cguion guion;
        persona().agrega_respuesta(1);
        // After No, the call returns 1 without using the launcher path and without calling the
        // close callback.
        EXPECT_EQ(reinicia_programa(
                      marco, [&] { ++cerrados; }, "/no/existe"),
                  1);
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    }
    procesa_pendientes();
    EXPECT_TRUE(es_ventana(marco));
    EXPECT_EQ(cerrados, 0);
    destruye_ventana(marco);
}

TEST(Reinicia, ALauncherThatDoesNotStartLeavesTheProgramOpenWithAMessage)
{
    const Hventana marco = marco_prueba();
    ASSERT_NE(marco, nullptr);
    int cerrados = 0;
    {
        Cguion guion;
        persona().agrega_respuesta(0);                 // restart: yes
        // The first answer accepts the restart; the second acknowledges the error dialog "dia".
        // Both must be consumed, and the call returns -1.
        persona().agrega_respuesta(0, nullptr, "dia"); // the error message
        EXPECT_EQ(reinicia_programa(
                      marco, [&] { ++cerrados; }, "/no/existe/bin/kvstart"),
                  -1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    }
    procesa_pendientes();
    EXPECT_TRUE(es_ventana(marco));
    EXPECT_EQ(cerrados, 0);
    destruye_ventana(marco);
}

TEST(Reinicia, TheLauncherStartsAndTheFrameCloses)
{
    CarpetaPrueba t;
    const std::string lanzador = t / "bin/kvstart";
    const std::string salida = t / "args.txt";
    // The script writes its argument count and first argument to a temporary file, then renames
    // it. The polled file therefore only appears once it is complete.
    t.escribe("bin/kvstart", "#!/bin/sh\necho \"$#:$1\" > '" + salida + ".tmp'\nmv '" + salida +
                                 ".tmp' '" + salida + "'\n");
    std::filesystem::permissions(lanzador, std::filesystem::perms::owner_all);
    const Hventana marco = marco_prueba();
    ASSERT_NE(marco, nullptr);
    int cerrados = 0;
    {
        Cguion guion;
        persona().agrega_respuesta(0);
        EXPECT_EQ(reinicia_programa(
                      marco, [&] { ++cerrados; }, lanzador),
                  0)
            << ultimo_error;
    }
    // The close callback ran once, and the frame window disappears.
    EXPECT_EQ(cerrados, 1);
    EXPECT_TRUE(espera_hasta([&] { return !es_ventana(marco); }));
    // Up to 200 waits of 25 ms, about five seconds, for the launcher to write.
    for (int i = 0; i < 200 && !std::filesystem::exists(salida); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const std::string args = t.lee("args.txt");
    // The text must start with "1:/": a count of one, then an absolute path.
    EXPECT_EQ(args.rfind("1:/", 0), 0u) << args; // one argument: the program's real path
}
