// Loading the planning rows of a large budget: the rows expanded from the tree with one query
// per chapter, then the tasks and the hourly resources attached through a search over the rows
// sorted by line. The project (a root, 100 chapters, 1,000 items each using one of ten hourly
// resources, the lines asked for spread over the chapters, and a task on every tenth line) is
// made once per size. The goal is under a second for 100,000 lines.
// Run by hand: build/main/bench/app_works_planificacion_bench
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/works/planificacion.h"
#include "bench/informe.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

// Resources are the ten concepts of type 7 after the chapters and items.
constexpr int CAPITULOS = 100;
constexpr int PARTIDAS = 1000;
constexpr int RECURSOS = 10;

std::string archivo_bench(int64_t lineas)
{
    const auto p = std::filesystem::temp_directory_path() /
                   ("cubrel_planificacion_" + std::to_string(getpid()) + "_" +
                    std::to_string(lineas) + ".qub");
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(p.string() + s);
    return p.string();
}

int prepara(Cpresupuesto& doc, const std::string& ruta, int64_t lineas)
{
    if (doc.crea(ruta.c_str()) != 0)
        return -1;
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    // Unit row 1, which every resource concept points to through uni.
    if (ejecuta_sql("insert into rot (ide,tip,cod,res) values (1,1,'h','hora')", doc) != 0)
        return -1;
    int32_t ide = 1;
    // Chapters get ides 2..101 (tip 1), items 102..1101 (tip 2), and resources 1102..1111 (tip 7,
    // cla 1, uni 1).
    for (int i = 0; i < CAPITULOS + PARTIDAS + RECURSOS; ++i) {
        ++ide;
        const int tipo = i < CAPITULOS ? 1 : i < CAPITULOS + PARTIDAS ? 2 : 7;
        const std::string cod = std::to_string(tipo) + "_" + std::to_string(i);
        const ado::Valor p[] = {ado::Valor(ide), ado::Valor(tipo), ado::Valor(tipo == 7 ? 1 : 0),
                                ado::Valor::texto(cod), ado::Valor(tipo == 7 ? 1 : 0)};
        if (ejecuta_sql("insert into con (ide,tip,cla,cod,uni) values (?,?,?,?,?)", doc, p) != 0)
            return -1;
    }
    if (ejecuta_sql("insert into car (ide) select ide from con where tip=1 and ide>1", doc) != 0)
        return -1;
    int32_t rcc = 0;
    for (int c = 0; c < CAPITULOS; ++c) {
        const ado::Valor p[] = {ado::Valor(++rcc), ado::Valor(c + 2), ado::Valor(rcc * 512)};
        if (ejecuta_sql("insert into rcc (ide,com,des,pos,can) values (?,1,?,?,1)", doc, p) != 0)
            return -1;
    }
    for (int k = 0; k < PARTIDAS; ++k) {
        const ado::Valor p[] = {ado::Valor(++rcc), ado::Valor(CAPITULOS + 2 + k),
                                ado::Valor(CAPITULOS + PARTIDAS + 2 + k % RECURSOS),
                                ado::Valor(rcc * 512)};
        if (ejecuta_sql("insert into rcc (ide,com,des,pos,can) values (?,?,?,?,2)", doc, p) != 0)
            return -1;
    }
    // Task ides continue after the last concept ide, 1111.
    int32_t tarea = ide;
    // Line i joins chapter i % 100 + 2 to item i % 1000 + 102 with quantity i % 7 + 1, from 1 to
    // 7.
    for (int64_t i = 0; i < lineas; ++i) {
        const int capitulo = static_cast<int>(i % CAPITULOS) + 2;
        const int partida = static_cast<int>(i % PARTIDAS) + CAPITULOS + 2;
        const ado::Valor p[] = {ado::Valor(++rcc), ado::Valor(capitulo), ado::Valor(partida),
                                ado::Valor(rcc * 512), ado::Valor(static_cast<double>(i % 7 + 1))};
        if (ejecuta_sql("insert into rcc (ide,com,des,pos,can) values (?,?,?,?,?)", doc, p) != 0)
            return -1;
        // Lines i = 0, 10, 20, ... get a task of weight 100 with fixed start and end, 10,000 tasks
        // for 100,000 lines.
        if (i % 10 == 0) {
            const ado::Valor q[] = {ado::Valor(++tarea), ado::Valor(rcc)};
            if (ejecuta_sql("insert into tar (ide,rcc,pes,ini,fin) values (?,?,100,20240101,"
                            "20240110)",
                            doc, q) != 0)
                return -1;
        }
    }
    return t.confirma();
}

void BM_CargaPlanificacion(benchmark::State& st)
{
    const int64_t lineas = st.range(0);
    const std::string ruta = archivo_bench(lineas);
    Cpresupuesto doc;
    if (prepara(doc, ruta, lineas) != 0) {
        st.SkipWithError(ultimo_error);
        return;
    }
    Cplanificacion plan;
    // plan is reused across iterations and reloaded by each carga_planificacion call.
    for (auto _ : st) {
        if (carga_planificacion(doc, plan) != 0) {
            st.SkipWithError(ultimo_error);
            break;
        }
        st.PauseTiming();
        // The expected count is one row per chapter plus one per chapter line, 100,100 for 100,000
        // lines; the item-to-resource lines add no rows. The check is untimed.
        if (plan.filas.size() != static_cast<size_t>(lineas + CAPITULOS)) {
            st.SkipWithError("filas de planificación incorrectas");
            break;
        }
        st.ResumeTiming();
    }
    // Reports the row count from the last load.
    st.counters["filas"] = static_cast<double>(plan.filas.size());
    (void)doc.cierra();
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(ruta + s);
}

BENCHMARK(BM_CargaPlanificacion)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // Only the 100,000-line size is printed, and only when it has a nonzero time.
    if (const double s = informe.segundos("BM_CargaPlanificacion/100000/iterations:3"))
        std::printf("BM_CargaPlanificacion/100000: %.0f ms (objetivo < 1000 ms)\n", s * 1e3);
    benchmark::Shutdown();
    return 0;
}
