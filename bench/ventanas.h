// Start of the window benchmarks: off screen, a home folder of their own, the window
// framework started and the benchmark's own arguments read.
#pragma once
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/ui/marco.h"

class Cbench_ventanas
{
public:
    Cbench_ventanas(int& argc, char** argv)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char plantilla[] = "/tmp/cubrel_bench_XXXXXX";
        const char* c = mkdtemp(plantilla);
        if (c)
            setenv("HOME", c, 1);
        casa = c ? c : "/tmp";
        m_propia = c != nullptr;
        m_aplicacion = std::make_unique<QApplication>(argc, argv);
        std::string programa = casa + "/cubrel";
        char* argumentos[] = {programa.data(), nullptr};
        inicia_marco(1, argumentos, nullptr, false);
        benchmark::Initialize(&argc, argv);
        lista = !benchmark::ReportUnrecognizedArguments(argc, argv);
    }

    /// Removes the home folder made for the run (never the fallback /tmp).
    void borra_casa()
    {
        std::error_code e;
        if (m_propia)
            std::filesystem::remove_all(casa, e);
    }

    std::string casa;   // the benchmark's home folder
    bool lista = false; // false: unknown arguments (reported)

private:
    bool m_propia = false;
    std::unique_ptr<QApplication> m_aplicacion;
};
