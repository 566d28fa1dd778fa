// Total quantities of a budget: the level-ordered pass over the whole decomposition read
// by one query, against the upward walk of every resource (one query per parent row).
// The budget has N chapters of 10 units, each unit 5 of 200 shared resources. Prints both
// times and the ratio walk/totals. Run by hand: build/main/bench/app_budget_totales_bench
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/totales.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "bench/informe.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr int UNIDADES = 10;   // units under each chapter
constexpr int COMPONENTES = 5; // resources under each unit
constexpr int RECURSOS = 200;  // shared resources
// The root is ide 1, so the first concept that prepara inserts gets ide 2, and resource r is
// always PRIMER_RECURSO + r because the resources are inserted first.
constexpr int PRIMER_RECURSO = 2;

// The sum of every resource's total: chapters 1, units 2, resources 3.
double suma_esperada(int capitulos)
{
    // Each resource line contributes 1 × 2 × 3 = 6, the product of the quantities on its path, and
    // there are capitulos × UNIDADES × COMPONENTES such lines: 20 chapters give 20 × 10 × 5 × 6 =
    // 6000.
    return capitulos * UNIDADES * COMPONENTES * 2.0 * 3.0;
}

// A new budget file with the structure, left open in `doc`. 0 or the error.
int prepara(Cpresupuesto& doc, const std::string& ruta, int capitulos)
{
    // Removes any leftover file and its WAL and shared-memory companions, so crea starts on an
    // empty file.
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(ruta + s);
    if (doc.crea(ruta.c_str()) != 0)
        return -1;
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    // The counters are pre-incremented, so the first concept gets ide 2 and the first line gets 1;
    // rcc also serves as the line's order value.
    int32_t ide = 1, rcc = 0;
    // Returns the status of ejecuta_sql, not the new ide; callers read `ide` after a successful
    // call.
    const auto concepto = [&](int32_t tip, int32_t cla, const std::string& cod) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(++ide)), ado::Valor::texto(cod),
                                ado::Valor(static_cast<int>(tip)),
                                ado::Valor(static_cast<int>(cla))};
        return ejecuta_sql("insert into con (ide,cod,tip,cla) values (?,?,?,?)", doc, p);
    };
    const auto linea = [&](int32_t com, int32_t des, double can) {
        ++rcc;
        const ado::Valor p[] = {
            ado::Valor(static_cast<int>(rcc)), ado::Valor(static_cast<int>(com)),
            ado::Valor(static_cast<int>(des)), ado::Valor(static_cast<int>(rcc)), ado::Valor(can)};
        return ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,?,0)", doc,
                           p);
    };
    for (int r = 0; r < RECURSOS; ++r)
        if (concepto(7, 1, "MO" + std::to_string(r)) != 0)
            return -1;
    for (int c = 0; c < capitulos; ++c) {
        // Each chapter hangs from the root with quantity 1. Its ide is captured right after,
        // before the unit items move `ide` on.
        if (concepto(1, 0, "C" + std::to_string(c)) != 0 || linea(1, ide, 1) != 0)
            return -1;
        const int32_t capitulo = ide;
        for (int u = 0; u < UNIDADES; ++u) {
            // n numbers unit items across the whole budget, so the resource choice below keeps
            // rotating from chapter to chapter.
            const int n = c * UNIDADES + u;
            if (concepto(2, 1, "U" + std::to_string(n)) != 0 || linea(capitulo, ide, 2) != 0)
                return -1;
            const int32_t unidad = ide;
            // (n × 5 + k) % 200 walks the 200 resources in order and wraps every 40 unit items: 20
            // chapters use each resource 5 times, 200 chapters 50 times.
            for (int k = 0; k < COMPONENTES; ++k)
                if (linea(unidad, PRIMER_RECURSO + (n * COMPONENTES + k) % RECURSOS, 3) != 0)
                    return -1;
        }
    }
    return t.confirma();
}

// The process id and chapter count in the name keep the two arguments and concurrent runs on
// separate files.
std::string archivo(int capitulos)
{
    return (std::filesystem::temp_directory_path() /
            ("cubrel_bench_tot_" + std::to_string(getpid()) + "_" + std::to_string(capitulos) +
             ".qub"))
        .string();
}

// The budget is built before the timed loop, so each iteration times only one cantidades_totales
// call over the whole decomposition.
void BM_Totales(benchmark::State& st)
{
    const int capitulos = static_cast<int>(st.range(0));
    const std::string ruta = archivo(capitulos);
    Cpresupuesto doc;
    if (prepara(doc, ruta, capitulos) != 0) {
        st.SkipWithError(ultimo_error);
        return;
    }
    for (auto _ : st) {
        std::vector<Ctotal> l;
        if (cantidades_totales(doc, l, 1, 0, false, false, false) != 0) {
            st.SkipWithError(ultimo_error);
            break;
        }
        double suma = 0;
        // Only type-7 rows (the resources) are summed, matching what suma_esperada counts;
        // chapters and unit items also appear in the list.
        for (const Ctotal& t : l)
            if (t.tip == 7)
                suma += t.can;
        if (std::fabs(suma - suma_esperada(capitulos)) > 1e-6) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
        benchmark::DoNotOptimize(l);
    }
    (void)doc.cierra();
    std::filesystem::remove(ruta);
}

// Same budget, but each iteration asks for every resource's total separately, one call per
// resource, and checks the same sum.
void BM_Arriba(benchmark::State& st)
{
    const int capitulos = static_cast<int>(st.range(0));
    const std::string ruta = archivo(capitulos);
    Cpresupuesto doc;
    if (prepara(doc, ruta, capitulos) != 0) {
        st.SkipWithError(ultimo_error);
        return;
    }
    for (auto _ : st) {
        double suma = 0;
        for (int r = 0; r < RECURSOS; ++r)
            suma += cantidad_total_presupuesto(doc, PRIMER_RECURSO + r);
        if (std::fabs(suma - suma_esperada(capitulos)) > 1e-6) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
    }
    (void)doc.cierra();
    std::filesystem::remove(ruta);
}

} // namespace

// 20 and 200 chapters give 1,000 and 10,000 resource lines over the same 200 resources.
BENCHMARK(BM_Totales)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Arriba)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // Each BM_Totales run is paired with the BM_Arriba run of the same argument suffix, for
    // example "/20".
    for (const auto& [nombre, segundos] : informe.segundos()) {
        if (nombre.rfind("BM_Totales/", 0) != 0)
            continue;
        const std::string resto = nombre.substr(std::string("BM_Totales").size());
        const double totales_ms = segundos * 1e3;
        const double arriba_ms = informe.segundos("BM_Arriba" + resto) * 1e3;
        // The line is printed only when both times are positive, so a skipped run does not give a
        // zero or infinite ratio.
        if (totales_ms > 0 && arriba_ms > 0)
            std::printf("capitulos%s: totales %.1f ms, recorrido hacia arriba %.1f ms, "
                        "arriba/totales %.2f\n",
                        resto.c_str(), totales_ms, arriba_ms, arriba_ms / totales_ms);
    }
    benchmark::Shutdown();
    return 0;
}
