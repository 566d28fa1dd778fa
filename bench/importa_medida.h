// One timed import of the generated FIEBDC-3 file into a new project, as the exchange
// benchmarks measure it: creating the project and closing it stay outside the timing.
#pragma once
#include <string>

#include <benchmark/benchmark.h>

#include "app/budget/Cpresupuesto.h"
#include "app/exchange/importa.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

/// Called with the timing running; false (the benchmark marked failed) when it fails.
inline bool importa_medida(benchmark::State& estado, const std::string& bc3,
                           const std::string& proyecto)
{
    estado.PauseTiming();
    Cpresupuesto doc;
    if (doc.crea(proyecto.c_str()) != 0) {
        estado.SkipWithError(ultimo_error);
        return false;
    }
    Clistex archivos, log;
    (void)archivos.agrega(bc3.c_str());
    estado.ResumeTiming();
    const int e =
        importa_bc3(doc, archivos, nullptr, false, false, &log, nullptr, nullptr, false, 0);
    estado.PauseTiming();
    if (e != 0) {
        estado.SkipWithError(ultimo_error);
        return false;
    }
    (void)doc.cierra();
    estado.ResumeTiming();
    return true;
}
