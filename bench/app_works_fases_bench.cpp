// Creating a phase of a large budget: one row per concept in fascon and one per line in
// fasrcc, copied set-wise. The project (a root, 100 chapters, 1,000 items and the lines
// asked for, spread over the chapters) is made once per size; each iteration creates the
// first phase, or a second one from it, and the phases are deleted between iterations.
// The goal is under a second for 100,000 lines.
// Run by hand: build/main/bench/app_works_fases_bench
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/works/fases.h"
#include "bench/informe.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr int CAPITULOS = 100;
constexpr int PARTIDAS = 1000;

std::string archivo_bench(int64_t lineas)
{
    const auto p =
        std::filesystem::temp_directory_path() /
        ("cubrel_fases_" + std::to_string(getpid()) + "_" + std::to_string(lineas) + ".qub");
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(p.string() + s);
    return p.string();
}

// The budget, written with prepared rows in one transaction.
int prepara(Cpresupuesto& doc, const std::string& ruta, int64_t lineas)
{
    if (doc.crea(ruta.c_str()) != 0)
        return -1;
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    // Chapters get ides 2..101 and items 102..1101; the codes use the loop counter, so items are
    // P100..P1099 and cost ide * 1.5.
    int32_t ide = 1;
    for (int i = 0; i < CAPITULOS + PARTIDAS; ++i) {
        ++ide;
        const bool capitulo = i < CAPITULOS;
        const std::string cod = (capitulo ? "C" : "P") + std::to_string(i);
        const ado::Valor p[] = {ado::Valor(ide), ado::Valor(capitulo ? 1 : 2),
                                ado::Valor::texto(cod), ado::Valor(capitulo ? 0.0 : ide * 1.5)};
        if (ejecuta_sql("insert into con (ide,tip,cla,cod,pre) values (?,?,0,?,?)", doc, p) != 0)
            return -1;
    }
    // Every chapter except ide 1 gets a row in car.
    if (ejecuta_sql("insert into car (ide) select ide from con where tip=1 and ide>1", doc) != 0)
        return -1;
    int32_t rcc = 0;
    for (int c = 0; c < CAPITULOS; ++c) {
        const ado::Valor p[] = {ado::Valor(++rcc), ado::Valor(c + 2), ado::Valor(rcc * 512)};
        if (ejecuta_sql("insert into rcc (ide,com,des,pos,can) values (?,1,?,?,1)", doc, p) != 0)
            return -1;
    }
    // Line i joins chapter i % 100 + 2 to item i % 1000 + 102 with quantity i % 7; for example,
    // i=1234 gives chapter 36 and item 336.
    for (int64_t i = 0; i < lineas; ++i) {
        const int capitulo = static_cast<int>(i % CAPITULOS) + 2;
        const int partida = static_cast<int>(i % PARTIDAS) + CAPITULOS + 2;
        const ado::Valor p[] = {ado::Valor(++rcc), ado::Valor(capitulo), ado::Valor(partida),
                                ado::Valor(rcc * 512), ado::Valor(static_cast<double>(i % 7))};
        if (ejecuta_sql("insert into rcc (ide,com,des,pos,can) values (?,?,?,?,?)", doc, p) != 0)
            return -1;
    }
    return t.confirma();
}

void BM_CreaFase(benchmark::State& st)
{
    const int64_t lineas = st.range(0);
    const bool segunda = st.range(1) == 2;
    const std::string ruta = archivo_bench(lineas);
    Cpresupuesto doc;
    if (prepara(doc, ruta, lineas) != 0) {
        st.SkipWithError(ultimo_error);
        return;
    }
    // filas includes the 100 root lines, so it is lineas + 100, and each phase must copy that many
    // rows into fasrcc.
    const int32_t filas = entero_sql(doc, "select count(*) from rcc");
    for (auto _ : st) {
        st.PauseTiming();
        // Untimed: the phases from the last iteration are deleted, and for the second-phase case a
        // first phase is made, so the timed call creates phase 1 or 2.
        if (elimina_fase(doc, -1, false) != 0 || (segunda && crea_fase(doc, nullptr, 0) != 0)) {
            st.SkipWithError(ultimo_error);
            break;
        }
        st.ResumeTiming();
        if (crea_fase(doc, nullptr, 0) != 0) {
            st.SkipWithError(ultimo_error);
            break;
        }
        st.PauseTiming();
        // The check takes the new phase's number to be num_fases() and counts its fasrcc rows.
        const std::string k = std::to_string(doc.num_fases());
        if (entero_sql(doc, ("select count(*) from fasrcc where fas=" + k).c_str()) != filas) {
            st.SkipWithError("filas de fase incorrectas");
            break;
        }
        st.ResumeTiming();
    }
    st.counters["lineas"] = static_cast<double>(filas);
    (void)doc.cierra();
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(ruta + s);
}

BENCHMARK(BM_CreaFase)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // Only the 100,000-line cases are printed; a zero or missing time prints nothing.
    for (const char* n : {"BM_CreaFase/100000/1/iterations:3", "BM_CreaFase/100000/2/iterations:3"})
        if (const double s = informe.segundos(n))
            std::printf("%s: %.0f ms (objetivo < 1000 ms)\n", n, s * 1e3);
    benchmark::Shutdown();
    return 0;
}
