// Load, save and render of a generated drawing of 1,000,000 points in 50,000 entities, with
// the times against the goals and the peak memory printed at the end.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/informe.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/pinta/vista.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/mapa.h"
#include "framework/sys/programa.h"

namespace
{

// por_entidad below is PUNTOS / ENTIDADES = 20 points per entity. BM_Carga expects exactly PUNTOS
// in total, so PUNTOS must stay a multiple of ENTIDADES.
constexpr int ENTIDADES = 50000;
constexpr int PUNTOS = 1000000;
constexpr uint32_t SEMILLA = 7;

std::string g_texto; // the drawing as native text
// The bytes codifica produced from g_texto; all three benchmarks import from this buffer.
std::string g_comprimido;

// Ten layers of polylines (20 points, steps up to 20 m) scattered over a 10 km square, 500
// data per geometry, one in seven closed.
std::string genera(int entidades, int puntos, uint32_t semilla)
{
    std::mt19937 gen(semilla);
    Cdibujo d;
    const int por_entidad = puntos / entidades;
    const int capas = 10;
    for (int c = 0; c < capas; ++c) {
        char cod[16];
        std::snprintf(cod, sizeof cod, "CAPA%02d", c);
        int k = d.crea_capa(cod, nullptr, true);
        d.capl[k - 1].estilo.pon_texto("0|0|" + std::to_string(40 * c) +
                                       ":0:0|0|13;0|0:0:0|255:255:255|"
                                       "-13,0,0,0,400,0,0,0,0,0,0,0,0,Arial,0:0:0,100,0|");
    }
    for (int e = 0; e < entidades; ++e) {
        Ccap& c = d.capl[e % capas];
        // Entities go round the ten layers by e % capas, 5,000 per layer. A layer starts a new
        // geometry when it has none or when numero_datos on its last one reaches 500, giving about
        // ten geometries per layer.
        if (c.geol.empty() || c.geol.back().numero_datos() >= 500) {
            c.geol.push_back(Cgeo());
            c.geol.back().tip = 'L';
        }
        Cgeo& g = c.geol.back();
        // Each walk starts anywhere in [0, 10,000,000) on both axes and moves at most 20,000 per
        // step, so it can leave the square.
        int32_t x = static_cast<int32_t>(gen() % 10000000),
                y = static_cast<int32_t>(gen() % 10000000);
        for (int i = 0; i < por_entidad; ++i) {
            x += static_cast<int32_t>(gen() % 40001) - 20000;
            y += static_cast<int32_t>(gen() % 40001) - 20000;
            g.punl.push_back({x, y});
        }
        // Entities 0, 7, 14 and so on store the count negated, the closed ones in the comment
        // above.
        g.datl.push_back(e % 7 == 0 ? -por_entidad : por_entidad);
    }
    d.calcula();
    std::string t;
    d.graba_vek(t, 0);
    return t;
}

void BM_Carga(benchmark::State& st)
{
    for (auto _ : st) {
        Cdibujo d;
        // Each iteration imports into a new drawing and counts every point; a total other than
        // PUNTOS fails the run.
        if (d.importa("bench.vek", &g_comprimido, nullptr) != 0) {
            st.SkipWithError("no se pudo leer");
            break;
        }
        int64_t n = 0;
        for (const Ccap& c : d.capl)
            for (const Cgeo& g : c.geol)
                n += g.numero_puntos();
        if (n != PUNTOS) {
            st.SkipWithError("puntos incorrectos");
            break;
        }
        benchmark::DoNotOptimize(d);
    }
}

void BM_Graba(benchmark::State& st)
{
    Cdibujo d;
    // The import stays outside the loop, so only codifica is timed.
    d.importa("bench.vek", &g_comprimido, nullptr);
    for (auto _ : st) {
        std::string b;
        if (d.codifica(b) != 0 || b.size() < 1000) {
            st.SkipWithError("no se pudo grabar");
            break;
        }
        benchmark::DoNotOptimize(b);
    }
}

void BM_Pinta(benchmark::State& st)
{
    Cdibujo d;
    d.importa("bench.vek", &g_comprimido, nullptr);
    const int ancho = static_cast<int>(st.range(0));
    Cdibdc dc;
    // Square bitmap of ancho pixels at 96 dpi, reused by every iteration.
    dc.bitmap(ancho, ancho, false, 96);
    for (auto _ : st) {
        if (dibuja(d, dc, d.rec, Crec(0, 0, ancho, ancho)) != 0) {
            st.SkipWithError("no se pudo pintar");
            break;
        }
    }
    // The lines must be there: some of the pixels are not the black paper.
    const QImage& i = *imagen_mapa(dc.mapa);
    int64_t tinta = 0;
    // Samples every fourth pixel on both axes. At ancho = 2000 that is 500 × 500 = 250,000
    // samples, and at least 2,500 of them (1 %) must be non-black.
    for (int y = 0; y < i.height(); y += 4)
        for (int x = 0; x < i.width(); x += 4)
            tinta += (i.pixel(x, y) & 0xFFFFFF) != 0;
    if (tinta < int64_t(ancho / 4) * (ancho / 4) / 100)
        st.SkipWithError("el dibujo no se ha pintado");
    st.counters["tinta"] = static_cast<double>(tinta);
}

BENCHMARK(BM_Carga)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Graba)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Pinta)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is built so it runs without a display; a platform the caller
    // chose is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pon_modo_biblioteca(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Generated once before any benchmark, then read back and encoded so g_comprimido holds what
    // the runs import.
    g_texto = genera(ENTIDADES, PUNTOS, SEMILLA);
    {
        Cdibujo d;
        d.lee_vek(g_texto.data(), g_texto.size());
        d.codifica(g_comprimido);
    }
    std::printf("dibujo: %d entidades, %d puntos, texto %.1f MB, comprimido %.1f MB\n", ENTIDADES,
                PUNTOS, g_texto.size() / 1048576.0, g_comprimido.size() / 1048576.0);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    rusage uso{};
    // On Linux ru_maxrss is in kilobytes, hence the division by 1024 to print MB.
    getrusage(RUSAGE_SELF, &uso);
    std::printf("carga %.3f s (objetivo < 1); grabacion %.3f s; pintura a 2000 px %.3f s (objetivo "
                "< 0.5); memoria maxima %.0f MB\n",
                informe.segundos("BM_Carga/iterations:3"),
                informe.segundos("BM_Graba/iterations:2"),
                informe.segundos("BM_Pinta/2000/iterations:3"), uso.ru_maxrss / 1024.0);
    return 0;
}
