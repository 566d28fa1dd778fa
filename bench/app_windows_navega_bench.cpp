// The budget window on a generated budget whose chapter holds 5000 unit items, offscreen:
// descending from the root into the chapter and painting the budget grid with the
// percentage column in view (the path resolved, the list loaded, the columns chosen and one
// screen of cells painted). Goal: under 200 ms to the painted grid.
// Run by hand: build/main/bench/app_windows_navega_bench
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/windows/venPRE.h"
#include "bench/informe.h"
#include "bench/ventanas.h"
#include "framework/core/mem.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// The number of unit items in the chapter; main also prints it in the summary line.
constexpr int UNIDADES = 5000;
// Set by main before the benchmarks run; BM_EntraYPinta dereferences g_ventana without checking
// it.
std::string g_ruta;
venPRE* g_ventana = nullptr;

// A new budget: root, chapter C01 with `unidades` priced unit items (quantity 1 + i % 7).
int prepara(const std::string& ruta, int unidades)
{
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(ruta + s);
    Cpresupuesto doc;
    if (doc.crea(ruta.c_str()) != 0)
        return -1;
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    // ide starts at 1, so the chapter gets 2 and the items 3 upwards; rcc numbers the lines from
    // 1, with pos = rcc * 512.
    int32_t ide = 1, rcc = 0;
    double total = 0;
    const auto concepto = [&](int32_t tip, const std::string& cod, double pre) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(++ide)), ado::Valor::texto(cod),
                                ado::Valor(static_cast<int>(tip)), ado::Valor(pre),
                                ado::Valor::texto("Partida " + cod)};
        return ejecuta_sql("insert into con (ide,cod,tip,cla,pre,res) values (?,?,?,0,?,?)", doc,
                           p);
    };
    const auto linea = [&](int32_t com, int32_t des, double can) {
        ++rcc;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(rcc)), ado::Valor(static_cast<int>(com)),
                                ado::Valor(static_cast<int>(des)),
                                ado::Valor(static_cast<int>(rcc * 512)), ado::Valor(can)};
        return ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,?,0)", doc, p);
    };
    // The chapter hangs from concept 1 with quantity 1.
    if (concepto(1, "C01", 0) != 0 || linea(1, ide, 1) != 0)
        return -1;
    const int32_t capitulo = ide;
    for (int u = 0; u < unidades; ++u) {
        char cod[16];
        std::snprintf(cod, sizeof cod, "E%04d", u);
        // For example, u=100 gives price 10+3=13 and quantity 1+2=3, which adds 39 to total.
        const double pre = 10.0 + u % 97, can = 1 + u % 7;
        total += pre * can;
        if (concepto(2, cod, pre) != 0 || linea(capitulo, ide, can) != 0)
            return -1;
    }
    // After all items, the chapter's stored price is set to the sum of price times quantity of its
    // lines.
    const ado::Valor p[] = {ado::Valor(total), ado::Valor(static_cast<int>(capitulo))};
    if (ejecuta_sql("update con set pre=? where ide=?", doc, p) != 0)
        return -1;
    if (t.confirma() != 0)
        return -1;
    // The file is closed here; main opens it again through the window.
    return doc.cierra();
}

// Shows only code, summary, quantity, amount, % and the letters.
void columnas_a_la_vista(venPRE& v)
{
    // The grid is the child with id 500; without it or its header, nothing is changed.
    auto* g = dynamic_cast<venVCAM*>(v.busca_id(500));
    if (!g || !g->m_cabecera)
        return;
    for (int j = 0; j < g->m_cabecera->numero(); ++j) {
        const std::int32_t k = g->clave_columna(j);
        const bool ver =
            k == 1104 || k == 1106 || k == 1221 || k == 1219 || k == 1225 || k == 1213;
        int& a = g->m_cabecera->m_anchos[static_cast<size_t>(j)];
        // A width of 0 hides a column; of the six keys kept, 1106 gets 240 and the rest 90.
        a = !ver ? 0 : k == 1106 ? 240 : 90;
    }
}

void BM_EntraYPinta(benchmark::State& st)
{
    venPRE& v = *g_ventana;
    auto* g = dynamic_cast<venVCAM*>(v.busca_id(500));
    // The list's widget is needed so the timed part can call repaint on it directly.
    QWidget* lista = g ? widget_ventana(g->m_lista->m_hwnd) : nullptr;
    if (!lista) {
        st.SkipWithError("sin rejilla");
        return;
    }
    for (auto _ : st) {
        // The calls up to ResumeTiming are not timed; they put the window back before each descent
        // and process the events they queue, so only entra_fila and the repaint are measured.
        st.PauseTiming();
        (void)v.sube(false);
        (void)v.lista_pon_actual(500, 0);
        QApplication::processEvents();
        st.ResumeTiming();
        v.entra_fila(false);
        // QWidget::repaint paints at once rather than scheduling it, so the painting falls inside
        // the timed span.
        lista->repaint();
    }
    st.counters["filas"] = v.lista_numero(500);
    // When NAVEGA_CAPTURA is set, a grab of the whole window is saved to that path after the run.
    if (const char* a = std::getenv("NAVEGA_CAPTURA"))
        (void)widget_ventana(v.m_hwnd)->grab().save(a);
}
BENCHMARK(BM_EntraYPinta)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    Cbench_ventanas b(argc, argv);
    if (!b.lista)
        return 1;
    // The file lives in b.casa, which borra_casa removes at the end.
    g_ruta = b.casa + "/navega_" + std::to_string(getpid()) + ".qub";
    if (prepara(g_ruta, UNIDADES) != 0) {
        std::fprintf(stderr, "%s\n", ultimo_error);
        return 1;
    }
    std::unique_ptr<venPRE> v = nueva_ventana_presupuesto(nullptr, 0, "0 0 1000 700");
    if (!v || v->abre_archivo(g_ruta.c_str(), "") != 0) {
        std::fprintf(stderr, "%s\n", ultimo_error);
        return 1;
    }
    g_ventana = v.get();
    columnas_a_la_vista(*v);
    // Twenty rounds of event processing let the window settle with the new column widths before
    // anything is timed.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    std::printf("\ndescend into a chapter of %d unit items and paint the budget grid with the %% "
                "column: %.1f ms (goal under 200 ms)\n",
                UNIDADES, informe.segundos("BM_EntraYPinta/iterations:10") * 1e3);
    // The window is destroyed before its file and side files are removed.
    v.reset();
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(g_ruta + s);
    benchmark::Shutdown();
    b.borra_casa();
    return 0;
}
