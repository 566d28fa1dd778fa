// The report printer on a long table: 4,000 rows of three columns with page totals laid out
// on about 200 pages, run to PDF (pages recorded once and replayed into the PDF writer) and
// to text. Prints both times and the ratio PDF/text (goal: PDF under 2 s).
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/informe.h"
#include "framework/core/mem.h"
#include "framework/script/informes/Cscrimp.h"
#include "framework/sys/programa.h"

namespace
{

const char* const GUION = R"(
var imp = impresor("bench");
var suma = 0;
function paginicia() { imp.campo("Listado de partidas", "ah1 ln"); imp.linea("rn1"); suma = 0; }
function pagtermina() {
    imp.campo("Suma de la pagina " + imp.pag()); imp.campo(""); imp.campo(suma, "ln");
    imp.linea("rs1");
}
imp.tabla("-2 -1 -1", "m0.5");
for (var i = 1; i <= 4000; i++) {
    imp.campo("Partida " + i);
    imp.campo(i % 17);
    imp.campo(i * 1.25);
    suma += i * 1.25;
    imp.linea("v13");
}
)";

std::string g_carpeta;

void corre(benchmark::State& st, int destino, const char* extension)
{
    int32_t paginas = 0;
    for (auto _ : st) {
        Cscrimp host;
        host.archivo_salida = g_carpeta + "/bench." + extension;
        std::string pre = "var destino=" + std::to_string(destino) + ";";
        if (host.ejecuta_informe("bench", GUION, pre.c_str(), &paginas, nullptr) != 0) {
            st.SkipWithError(ultimo_error);
            return;
        }
        // The text device has no pages: its output is checked by size instead.
        if (destino == 2 && (paginas < 190 || paginas > 210)) {
            st.SkipWithError(("unexpected page count " + std::to_string(paginas)).c_str());
            return;
        }
        if (std::filesystem::file_size(host.archivo_salida) < 100000) {
            st.SkipWithError("output too short");
            return;
        }
    }
    st.counters["paginas"] = paginas;
}

void BM_pdf(benchmark::State& st)
{
    corre(st, 2, "pdf");
}

void BM_texto(benchmark::State& st)
{
    corre(st, 3, "txt");
}

BENCHMARK(BM_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_texto)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pon_modo_biblioteca(true);
    QGuiApplication app(argc, argv);
    g_carpeta = (std::filesystem::temp_directory_path() / "script_informe_bench").string();
    std::filesystem::create_directories(g_carpeta);
    pon_carpeta_informes(g_carpeta.c_str());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    double pdf = informe.segundos("BM_pdf/iterations:3");
    double txt = informe.segundos("BM_texto/iterations:3");
    std::printf("\nPDF %.3f s, text %.3f s, PDF/text %.2f (goal: PDF under 2 s)\n", pdf, txt,
                txt > 0 ? pdf / txt : 0.0);
    std::filesystem::remove_all(g_carpeta);
    benchmark::Shutdown();
    return 0;
}
