// Map topology and snapping on a generated map of 20,000 square parcels with their labels:
// the theme network and its faces (monta_tema + poligonos_tema), and 1,000 snap queries, with
// the times against the goals printed at the end.
#include <cstdio>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/informe.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/drawing/dibujo.h"

namespace
{

constexpr int COLUMNAS = 200, FILAS = 100; // 20,000 parcels
constexpr int32_t LADO = 10000;            // 10 m
constexpr int CONSULTAS = 1000;

Cdibujo g_mapa;

// Each parcel is its own closed square (neighbours repeat the shared sides, as cadastral
// files do), labelled by a free text at its centre.
void genera(Cdibujo& d)
{
    d.crea_capa("BASE", "BASE", true);
    const int p = d.crea_capa("PARCELAS", "PARCELAS", true);
    d.capl[p - 1].estilo.pon_fonalt(1000);
    Cgeo lineas, textos;
    lineas.tip = 'L';
    textos.tip = 'T';
    for (int f = 0; f < FILAS; ++f)
        for (int c = 0; c < COLUMNAS; ++c) {
            const int32_t x = c * LADO, y = f * LADO;
            lineas.punl.insert(lineas.punl.end(),
                               {{x, y}, {x, y + LADO}, {x + LADO, y + LADO}, {x + LADO, y}});
            lineas.datl.push_back(-4);
            textos.punl.insert(textos.punl.end(), {{x + 3000, y + 4000}, {x + 7000, y + 5000}});
            textos.datl.push_back(2);
            textos.texl.push_back("P" + std::to_string(f * COLUMNAS + c));
        }
    lineas.extension();
    textos.extension();
    d.capl[p - 1].geol.push_back(std::move(lineas));
    d.capl[p - 1].geol.push_back(std::move(textos));
    d.calcula();
}

void BM_Topologia(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        Cdibujo d;
        d.copia(g_mapa);
        st.ResumeTiming();
        const int a = d.monta_tema(1), b = d.poligonos_tema();
        if (a != 0 || b != 0) {
            st.SkipWithError("errores de topología");
            break;
        }
        int caras = 0;
        for (const Cgeo& g : d.capl[0].geol)
            if (g.tip == 'L')
                for (int32_t n : g.datl)
                    caras += n < 0;
        if (caras != COLUMNAS * FILAS) {
            st.SkipWithError("caras inesperadas");
            break;
        }
    }
}
BENCHMARK(BM_Topologia)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Iman(benchmark::State& st)
{
    std::mt19937 gen(11);
    std::uniform_int_distribution<int32_t> x(0, COLUMNAS * LADO), y(0, FILAS * LADO);
    const int32_t tolerancia = 800; // 8 pixels at 1:4000 on a 96 dpi screen, in millimetres
    int encontrados = 0;
    for (auto _ : st) {
        for (int i = 0; i < CONSULTAS; ++i) {
            Cpunto p{x(gen), y(gen)};
            Creferencia r;
            encontrados += g_mapa.busca_proximo(tolerancia, p, r, false, nullptr, false) > 0;
        }
    }
    benchmark::DoNotOptimize(encontrados);
}
BENCHMARK(BM_Iman)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    genera(g_mapa);
    std::printf("%s\n", a_utf8(formatea("mapa: %d parcelas con rótulo", COLUMNAS * FILAS)).c_str());
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    benchmark::Shutdown();
    const double t = informe.segundos("BM_Topologia/iterations:1");
    const double q = informe.segundos("BM_Iman") / CONSULTAS;
    std::printf("%s\n",
                a_utf8(formatea("topología %.3f s (objetivo < 10); consulta de imán %.3f ms "
                                "(objetivo < 5)",
                                t, q * 1000))
                    .c_str());
    return 0;
}
