// Budget recalculation on a generated SQLite budget of about 5,000 concepts and 100,000
// decomposition lines over five levels (chapters, subchapters, unit items, auxiliaries,
// resources): the full road over the whole budget, the queues after 50 resource price
// edits (the road the queue rule picks is printed), one edit propagated incrementally,
// and a plain bottom-up pass over the same tree held in memory. Prints the times and the
// ratio full / in memory.
// Run by hand: build/main/bench/app_budget_recalculo_bench
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabconpre.h"
#include "app/budget/recalculo.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "bench/informe.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/redondeo.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr int CAPITULOS = 20, SUBCAPITULOS = 10, UNIDADES = 8; // per parent
constexpr int AUXILIARES = 680, BASICOS = 2449, LOCALES = 50;
constexpr int LINEAS_UNIDAD = 40, AUX_POR_UNIDAD = 8, LINEAS_AUXILIAR = 50;

struct Clinea_b {
    int32_t des;
    double can;
};

// The generated tree, also kept in memory for the plain pass.
struct Carbol_b {
    std::vector<std::vector<Clinea_b>> hijos; // by ide
    std::vector<double> precio;               // resources' prices by ide
    std::vector<int32_t> basicos;
    std::vector<int32_t> locales; // resources of one unit item each
    std::vector<int32_t> orden;   // decomposed concepts, children before parents
    size_t lineas = 0;
};

Cpresupuesto* g_doc = nullptr;
Carbol_b g_arbol;
std::string g_ruta;

uint32_t g_semilla = 2024;
uint32_t azar_b(uint32_t n)
{
    g_semilla = g_semilla * 1103515245u + 12345u;
    return (g_semilla >> 8) % n;
}

int genera_b(Cpresupuesto& doc, Carbol_b& a)
{
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    int32_t ide = 1, rcc = 0;
    const auto concepto = [&](int32_t tip, int32_t cla, double pre) {
        const int32_t i = ++ide;
        char cod[16];
        std::snprintf(cod, sizeof cod, "K%d", i);
        const ado::Valor p[] = {ado::Valor(static_cast<int>(i)), ado::Valor(static_cast<int>(tip)),
                                ado::Valor(static_cast<int>(cla)),
                                ado::Valor::texto(std::string(cod)), ado::Valor(pre)};
        if (ejecuta_sql("insert into con (ide,tip,cla,cod,pre) values (?,?,?,?,?)", doc, p) != 0)
            return 0;
        a.hijos.resize(static_cast<size_t>(i) + 1);
        a.precio.resize(static_cast<size_t>(i) + 1);
        a.precio[static_cast<size_t>(i)] = pre;
        return i;
    };
    int fallos = 0;
    const auto linea = [&](int32_t com, int32_t des, double can) {
        const int32_t r = ++rcc;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(r)), ado::Valor(static_cast<int>(com)),
                                ado::Valor(static_cast<int>(des)),
                                ado::Valor(static_cast<int>(r * 512)), ado::Valor(can)};
        fallos += ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,?,0)", doc,
                              p) != 0;
        a.hijos[static_cast<size_t>(com)].push_back({des, can});
        ++a.lineas;
    };
    a.hijos.resize(2);
    a.precio.resize(2);
    for (int i = 0; i < BASICOS; ++i)
        a.basicos.push_back(concepto(7, 1 + i % 3, 1 + azar_b(100000) / 1000.0));
    for (int i = 0; i < LOCALES; ++i)
        a.locales.push_back(concepto(7, 3, 1 + azar_b(100000) / 1000.0));
    const int32_t ma = concepto(7, 4, 0);
    std::vector<int32_t> aux;
    for (int i = 0; i < AUXILIARES; ++i) {
        const int32_t x = concepto(2, 2, 0);
        for (int j = 0; j < LINEAS_AUXILIAR; ++j)
            linea(x, a.basicos[azar_b(BASICOS)], 0.1 + azar_b(5000) / 1000.0);
        aux.push_back(x);
        a.orden.push_back(x);
    }
    std::vector<int32_t> capitulos;
    int unidades = 0;
    for (int c = 0; c < CAPITULOS; ++c) {
        const int32_t cap = concepto(1, 0, 0);
        for (int s = 0; s < SUBCAPITULOS; ++s) {
            const int32_t sub = concepto(1, 0, 0);
            for (int u = 0; u < UNIDADES; ++u) {
                const int32_t un = concepto(2, 1, 0);
                for (int j = 0; j < LINEAS_UNIDAD - AUX_POR_UNIDAD; ++j)
                    linea(un, a.basicos[azar_b(BASICOS)], azar_b(3000) / 1000.0);
                for (int j = 0; j < AUX_POR_UNIDAD; ++j)
                    linea(un, aux[azar_b(AUXILIARES)], 0.01 + azar_b(1000) / 1000.0);
                if (u % 2 == 0)
                    linea(un, ma, 0.03);
                if (unidades % 32 == 0 && unidades / 32 < LOCALES)
                    linea(un, a.locales[static_cast<size_t>(unidades / 32)], 1.5);
                ++unidades;
                a.orden.push_back(un);
                linea(sub, un, 1 + azar_b(200000) / 1000.0);
            }
            a.orden.push_back(sub);
            linea(cap, sub, 1);
        }
        a.orden.push_back(cap);
        capitulos.push_back(cap);
    }
    for (const int32_t cap : capitulos)
        linea(1, cap, 1);
    a.orden.push_back(1);
    if (fallos)
        return -1;
    return tr.confirma();
}

// The plain pass: sums of quantity times price, children first, with the same roundings
// of quantities and amounts as a budget would have.
double pasada_memoria(const Carbol_b& a, std::vector<double>& precio)
{
    precio = a.precio;
    for (const int32_t p : a.orden) {
        double s = 0;
        for (const Clinea_b& l : a.hijos[static_cast<size_t>(p)])
            s += redondea(redondea(l.can, 3) * precio[static_cast<size_t>(l.des)], 2);
        precio[static_cast<size_t>(p)] = s;
    }
    return precio[1];
}

Ctabconpre& con_b()
{
    return static_cast<Ctabconpre&>(g_doc->conceptos());
}

// Price edits of shared resources (each in about 35 decompositions) or of the resources
// of one unit item each.
int edita_b(int n, int vuelta, bool locales)
{
    for (int i = 0; i < n; ++i) {
        const std::vector<int32_t>& v = locales ? g_arbol.locales : g_arbol.basicos;
        const int32_t r = v[static_cast<size_t>(i * 97 + vuelta * 13) % v.size()];
        Cdato x = Cdato::Cdato_doble(1 + ((i + vuelta) * 7919 % 10000) / 100.0, -1);
        if (con_b().modifica_campo(r, "pre", x, nullptr) != 0)
            return -1;
    }
    return 0;
}

void BM_Completo(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        // Every decomposed price is stale: the pass writes them all.
        const int e =
            ejecuta_sql("update con set pre=0 where ide in (select com from rcc)", *g_doc);
        st.ResumeTiming();
        if (e != 0 || recalcula_fase(*g_doc, 0, 0) != 0) {
            st.SkipWithError(ultimo_error);
            break;
        }
    }
}

void BM_Ediciones50(benchmark::State& st)
{
    int vuelta = 0;
    size_t cola = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const int e = edita_b(50, ++vuelta, false);
        cola = con_b().colas().empty() ? 0 : con_b().colas()[0].size();
        st.ResumeTiming();
        if (e != 0 || recalcula(con_b(), 1) != 0) {
            st.SkipWithError(ultimo_error);
            break;
        }
    }
    st.counters["cola"] = static_cast<double>(cola);
}

// 50 edits of resources of one unit item each, every one worked off by the idle
// recalculation as it comes: the incremental road up to the root each time.
void BM_Incremental50(benchmark::State& st)
{
    int vuelta = 0;
    for (auto _ : st) {
        for (int i = 0; i < LOCALES; ++i) {
            st.PauseTiming();
            const int e = edita_b(1, ++vuelta, true);
            st.ResumeTiming();
            if (e != 0 || recalcula(con_b(), 0) != 0) {
                st.SkipWithError(ultimo_error);
                return;
            }
        }
    }
}

// One edit of a shared resource: its parents and their parents pass 50 entries on the way
// up, so the phase goes down the full road.
void BM_UnaEdicion(benchmark::State& st)
{
    int vuelta = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const int e = edita_b(1, ++vuelta, false);
        st.ResumeTiming();
        if (e != 0 || recalcula(con_b(), 1) != 0) {
            st.SkipWithError(ultimo_error);
            break;
        }
    }
}

void BM_Memoria(benchmark::State& st)
{
    std::vector<double> precio;
    for (auto _ : st)
        benchmark::DoNotOptimize(pasada_memoria(g_arbol, precio));
}

BENCHMARK(BM_Completo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ediciones50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Incremental50)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnaEdicion)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Memoria)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    g_ruta = (std::filesystem::temp_directory_path() /
              ("cubrel_bench_recalculo_" + std::to_string(getpid()) + ".qub"))
                 .string();
    auto doc = std::make_unique<Cpresupuesto>();
    g_doc = doc.get();
    if (doc->crea(g_ruta.c_str()) != 0 || genera_b(*doc, g_arbol) != 0 ||
        doc->cabecera().pon_valor_entero("calculado", 1) != 0) {
        std::fprintf(stderr, "no se pudo generar el presupuesto: %s\n", ultimo_error);
        return 1;
    }
    Cajustes& a = doc->ajustes();
    a.deci = a.decp = a.decu = a.decdfs = a.decdec = 2;
    a.decdes = a.decr = a.decm = a.decc = 3;
    std::printf("presupuesto: %zu conceptos, %zu lineas\n", g_arbol.hijos.size() - 1,
                g_arbol.lineas);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    const double completo = informe.segundos("BM_Completo/iterations:3") * 1e3;
    const double ediciones = informe.segundos("BM_Ediciones50/iterations:3") * 1e3;
    const double incremental = informe.segundos("BM_Incremental50/iterations:5") * 1e3;
    const double una = informe.segundos("BM_UnaEdicion/iterations:5") * 1e3;
    const double memoria = informe.segundos("BM_Memoria") * 1e3;
    std::printf("recalculo completo %.1f ms (objetivo < 1000); incremental de 50 ediciones "
                "%.1f ms (objetivo < 50); 50 ediciones de una vez (cola > 50: completo) "
                "%.1f ms; una edicion de un recurso compartido %.1f ms; en memoria %.2f ms; "
                "completo/memoria %.0f\n",
                completo, incremental, ediciones, una, memoria,
                memoria > 0 ? completo / memoria : 0.0);
    (void)doc->cierra();
    doc.reset();
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(g_ruta + s);
    return 0;
}
