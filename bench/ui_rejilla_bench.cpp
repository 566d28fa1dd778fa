// Speed of the data grid over a 100,000-row owner table on the offscreen platform: painting
// one screen after scrolling to the middle, and sorting the rows by the numeric amount
// column through the row order map. Goals: paint under 16 ms, sort under 200 ms.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/informe.h"
#include "bench/ventanas.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/dueno_rejilla.h"

namespace
{

constexpr int FILAS = 100000;
Cdueno_rejilla* g_dueno = nullptr;

void BM_PintaPantalla(benchmark::State& estado)
{
    venVCAM* g = g_dueno->rejilla();
    QWidget* lista = widget_ventana(g->m_lista->m_hwnd);
    g->m_lista->pon_primera(FILAS / 2);
    for (auto _ : estado) {
        lista->repaint();
    }
    estado.counters["filas"] = g->m_lista->filas_visibles();
}

void BM_OrdenaImporte(benchmark::State& estado)
{
    venVCAM* g = g_dueno->rejilla();
    for (auto _ : estado) {
        estado.PauseTiming();
        g->m_mapa.numero(0);
        for (std::int32_t i = 0; i < FILAS; ++i)
            g->m_mapa.agrega(&i);
        estado.ResumeTiming();
        g->ordena(503, &g->m_mapa);
    }
}

BENCHMARK(BM_PintaPantalla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdenaImporte)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Cbench_ventanas b(argc, argv);
    if (!b.lista)
        return 1;
    g_dueno = crea_dueno(tabla_generada(FILAS), "O4", "rejilla_bench");
    if (!g_dueno)
        return 1;
    g_dueno->muestra("0 0 800 600");
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    std::printf("\n%d rows: one screen painted in %.2f ms (goal under 16 ms), sorted by amount "
                "in %.1f ms (goal under 200 ms)\n",
                FILAS, informe.segundos("BM_PintaPantalla") * 1e3,
                informe.segundos("BM_OrdenaImporte") * 1e3);
    delete g_dueno;
    benchmark::Shutdown();
    cierra_marco();
    b.borra_casa();
    return 0;
}
