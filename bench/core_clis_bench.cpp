// Appending ints to Clis against std::vector<int>; prints both times and their ratio.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/informe.h"
#include "framework/core/lis.h"

namespace
{

void BM_Clis_agrega(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) {
        // A fresh list each iteration, so every timed pass includes growth from empty, as the
        // vector side does.
        Clis l = Clis::Clis_entero();
        for (int i = 0; i < n; ++i)
            l.agrega(&i);
        // Index -1 reads the last element, which must be n - 1, the last value appended; a wrong
        // count or value fails the run instead of timing it.
        if (l.numero() != n || *l.elemento<int>(-1) != n - 1) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
        benchmark::DoNotOptimize(l.datos());
    }
}

void BM_vector_push_back(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i)
            v.push_back(i);
        if (static_cast<int>(v.size()) != n || v.back() != n - 1) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
        benchmark::DoNotOptimize(v.data());
    }
}

BENCHMARK(BM_Clis_agrega)->Arg(100)->Arg(10'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_vector_push_back)
    ->Arg(100)
    ->Arg(10'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // Pairs each Clis run with the vector run of the same argument: "BM_Clis_agrega/10000" takes
    // "10000" after the first '/' and looks up "BM_vector_push_back/10000".
    for (const auto& [nombre, s] : informe.segundos()) {
        if (nombre.rfind("BM_Clis_agrega/", 0) != 0)
            continue;
        const std::string args = nombre.substr(nombre.find('/') + 1);
        const double t = s * 1e6, v = informe.segundos("BM_vector_push_back/" + args) * 1e6;
        // segundos gives 0 for a vector run that failed or did not run, so that size is skipped
        // rather than divided by zero.
        if (v <= 0)
            continue;
        std::printf("append %s ints: Clis %.3f us, std::vector %.3f us, ratio %.2f (goal <= 1.5)\n",
                    args.c_str(), t, v, t / v);
    }
    benchmark::Shutdown();
    return 0;
}
