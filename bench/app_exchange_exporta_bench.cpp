// FIEBDC-3 export of the project imported from the generated file of the import benchmark
// (50,000 concepts, 150,000 decomposition lines, 100,000 measurement lines),
// against the import of that file. Prints both and the ratio export/import (goal < 1).
// Run by hand: build/main/bench/app_exchange_exporta_bench
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/exchange/exporta.h"
#include "app/exchange/importa.h"
#include "bench/bc3_generado.h"
#include "bench/importa_medida.h"
#include "bench/informe.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

namespace fs = std::filesystem;

namespace
{

std::string g_carpeta;
std::string g_bc3;
std::string g_proyecto;
int g_corrida = 0;

void BM_Importa(benchmark::State& estado)
{
    for (auto _ : estado) {
        g_proyecto = g_carpeta + "/importa" + std::to_string(++g_corrida) + ".qub";
        if (!importa_medida(estado, g_bc3, g_proyecto))
            return;
    }
}

void BM_Exporta(benchmark::State& estado)
{
    Cpresupuesto doc;
    if (g_proyecto.empty() || doc.abre(g_proyecto.c_str(), 0, 0) != 0) {
        estado.SkipWithError("sin proyecto importado");
        return;
    }
    const std::string salida = g_carpeta + "/exporta.bc3";
    for (auto _ : estado) {
        if (exporta_bc3(doc, salida.c_str(), nullptr) != 0) {
            estado.SkipWithError(ultimo_error);
            break;
        }
    }
    // The whole project came back: every concept, line and measurement line, written with
    // the project's decimals, takes more bytes than the generated file.
    std::error_code ec;
    if (fs::file_size(salida, ec) < fs::file_size(g_bc3, ec)) {
        std::printf("exportado: %ju bytes\n", static_cast<uintmax_t>(fs::file_size(salida, ec)));
        estado.SkipWithError("archivo exportado incompleto");
    }
    (void)doc.cierra();
}

BENCHMARK(BM_Importa)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Exporta)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    g_carpeta =
        (fs::temp_directory_path() / ("cubrel_bench_exporta_" + std::to_string(getpid()))).string();
    fs::create_directories(g_carpeta);
    g_bc3 = g_carpeta + "/obra.bc3";
    const size_t bytes = bc3_generado::genera_bc3(g_bc3);
    std::printf("archivo: %.1f MB\n", bytes / 1048576.0);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    const double importa = informe.segundos("BM_Importa/iterations:1");
    const double exporta = informe.segundos("BM_Exporta/iterations:3");
    std::error_code ec;
    const auto escrito = fs::file_size(g_carpeta + "/exporta.bc3", ec);
    std::printf("exportacion %.2f s (%.1f MB); importacion %.2f s; exportacion/importacion %.2f "
                "(objetivo < 1)\n",
                exporta, ec ? 0.0 : escrito / 1048576.0, importa,
                importa > 0 ? exporta / importa : 0.0);
    fs::remove_all(g_carpeta, ec);
    return 0;
}
