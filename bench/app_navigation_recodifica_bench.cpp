// Recoding by masks in a generated budget: a chapter of N unit items E0000..E(N-1); each
// run renames the 1000 codes E1000..E1999 to F1000..F1999 (and the next run back), every
// target checked first and all in one transaction. Prints the time of one recode.
// Run by hand: build/main/bench/app_navigation_recodifica_bench
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/navigation/operaciones.h"
#include "bench/informe.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr int RENOMBRADOS = 1000; // codes E1000..E1999

// A new budget with one chapter of `unidades` unit items, left open in `doc`; the ide of
// the first unit in `primera`. 0 or the error.
int prepara(Cpresupuesto& doc, const std::string& ruta, int unidades, int32_t& primera)
{
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(ruta + s);
    if (doc.crea(ruta.c_str()) != 0)
        return -1;
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    int32_t ide = 1, rcc = 0;
    const auto concepto = [&](int32_t tip, const std::string& cod) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(++ide)), ado::Valor::texto(cod),
                                ado::Valor(static_cast<int>(tip))};
        return ejecuta_sql("insert into con (ide,cod,tip,cla) values (?,?,?,0)", doc, p);
    };
    const auto linea = [&](int32_t com, int32_t des) {
        ++rcc;
        const ado::Valor p[] = {
            ado::Valor(static_cast<int>(rcc)), ado::Valor(static_cast<int>(com)),
            ado::Valor(static_cast<int>(des)), ado::Valor(static_cast<int>(rcc * 512))};
        return ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,1,0)", doc,
                           p);
    };
    if (concepto(1, "C01") != 0 || linea(1, ide) != 0)
        return -1;
    const int32_t capitulo = ide;
    for (int u = 0; u < unidades; ++u) {
        char cod[16];
        std::snprintf(cod, sizeof cod, "E%04d", u);
        if (concepto(2, cod) != 0 || linea(capitulo, ide) != 0)
            return -1;
        if (u == 0)
            primera = ide;
    }
    return t.confirma();
}

void BM_Recodifica(benchmark::State& st)
{
    const int unidades = static_cast<int>(st.range(0));
    const std::string ruta = (std::filesystem::temp_directory_path() /
                              ("cubrel_bench_rec_" + std::to_string(getpid()) + ".qub"))
                                 .string();
    Cpresupuesto doc;
    int32_t primera = 0;
    if (prepara(doc, ruta, unidades, primera) != 0) {
        st.SkipWithError(ultimo_error);
        return;
    }
    bool ida = true;
    for (auto _ : st) {
        int32_t n = 0;
        if (recodifica(doc, primera, ida ? "E1* F1*" : "F1* E1*", &n) != 0 || n != RENOMBRADOS) {
            st.SkipWithError(*ultimo_error ? ultimo_error : "resultado incorrecto");
            break;
        }
        ida = !ida;
    }
    (void)doc.cierra();
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(ruta + s);
}
BENCHMARK(BM_Recodifica)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    const double s = informe.segundos("BM_Recodifica/5000/iterations:4");
    if (s > 0)
        std::printf("recodify %d codes by mask (chapter of 5000 unit items): %.0f ms "
                    "(goal < 2000 ms)\n",
                    RENOMBRADOS, s * 1e3);
    benchmark::Shutdown();
    return 0;
}
