// Appending ints to Clis against std::vector<int>; prints both times and their ratio.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/core/lis.h"

namespace
{

void BM_Clis_agrega(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) {
        Clis l = Clis::Clis_entero();
        for (int i = 0; i < n; ++i)
            l.agrega(&i);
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

BENCHMARK(BM_Clis_agrega)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_vector_push_back)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// Keeps the real time of each run so that the ratio can be printed at the end.
class Informe : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                tiempos[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tiempos; // ms per iteration
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    for (const auto& [nombre, t] : informe.tiempos) {
        if (nombre.rfind("BM_Clis_agrega/", 0) != 0)
            continue;
        const std::string args = nombre.substr(nombre.find('/') + 1);
        const auto v = informe.tiempos.find("BM_vector_push_back/" + args);
        if (v == informe.tiempos.end() || v->second <= 0)
            continue;
        std::printf("append %s ints: Clis %.2f ms, std::vector %.2f ms, ratio %.2f\n", args.c_str(),
                    t, v->second, t / v->second);
    }
    benchmark::Shutdown();
    return 0;
}
