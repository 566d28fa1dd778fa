// Speed of the formula language on measurement lines ("2*(3,5+1,25)*0,4" and formulas over
// the line's dimensions a, b, c and d, supplied by a name hook as the measurement lines do),
// beside a hand-written C++ evaluation of the same numbers, with the ratio printed at the end.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/informe.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/script/Cexpresion.h"

namespace
{

constexpr int LINEAS = 1000000;
constexpr uint32_t SEMILLA = 7;

/// One measurement line: its dimensions, its formula and what the formula stands for.
struct Linea {
    double dim[4]; // a, b, c, d
    int plantilla;
    double k[4]; // the constants written in the formula
    std::string formula;
};

constexpr const char* PLANTILLAS[] = {
    "%s*(%s+%s)*%s", // numbers only
    "a*b*c",         "2*(a+b)*c", "(a-%s)*b", "a*b/2", "%s*a+%s*b", "a*(b+c)*d", "%s*a*(b+%s)",
};
constexpr int NUMERO_PLANTILLAS = sizeof PLANTILLAS / sizeof PLANTILLAS[0];

/// What the hand-written C++ computes for a line.
double directo(const Linea& l)
{
    const double a = l.dim[0], b = l.dim[1], c = l.dim[2], d = l.dim[3];
    const double* k = l.k;
    switch (l.plantilla) {
    case 0:
        return k[0] * (k[1] + k[2]) * k[3];
    case 1:
        return a * b * c;
    case 2:
        return 2 * (a + b) * c;
    case 3:
        return (a - k[0]) * b;
    case 4:
        return a * b / 2;
    case 5:
        return k[0] * a + k[1] * b;
    case 6:
        return a * (b + c) * d;
    default:
        return k[0] * a * (b + k[1]);
    }
}

std::vector<Linea> genera(int n, uint32_t semilla)
{
    std::mt19937 gen(semilla);
    auto numero = [&gen](std::string& texto) {
        const unsigned entero = gen() % 20, centesimas = gen() % 100;
        char b[16];
        std::snprintf(b, sizeof b, "%u,%02u", entero, centesimas); // regional: "," decimals
        texto = b;
        return entero + centesimas / 100.0;
    };
    std::vector<Linea> lineas(static_cast<std::size_t>(n));
    for (Linea& l : lineas) {
        std::string t[4];
        for (double& v : l.dim)
            v = (1 + gen() % 2000) / 100.0;
        l.plantilla = static_cast<int>(gen() % NUMERO_PLANTILLAS);
        for (int i = 0; i < 4; ++i)
            l.k[i] = numero(t[i]);
        char f[64];
        std::snprintf(f, sizeof f, PLANTILLAS[l.plantilla], t[0].c_str(), t[1].c_str(),
                      t[2].c_str(), t[3].c_str());
        l.formula = f;
    }
    return lineas;
}

const std::vector<Linea>& lineas()
{
    static const std::vector<Linea> l = genera(LINEAS, SEMILLA);
    return l;
}

/// The measurement lines' context: a, b, c and d are the current line's dimensions.
class Cmedicion : public Cexpresion
{
public:
    int variable_externa(const char* nombre) override
    {
        if (nombre[0] >= 'a' && nombre[0] <= 'd' && nombre[1] == 0)
            return apila_doble(linea->dim[nombre[0] - 'a']);
        return EXP_NO_ES_MIO;
    }
    const Linea* linea = nullptr;
};

bool iguales(const std::vector<double>& r)
{
    const std::vector<Linea>& l = lineas();
    for (std::size_t i = 0; i < l.size(); ++i)
        if (std::fabs(r[i] - directo(l[i])) > 1e-9 * (1 + std::fabs(r[i])))
            return false;
    return true;
}

void BM_Cexpresion(benchmark::State& st)
{
    separador_decimal = ',';
    separador_miles = '.';
    separador_lista = ';';
    const std::vector<Linea>& l = lineas();
    std::vector<double> r(l.size());
    Cmedicion x;
    for (auto _ : st) {
        for (std::size_t i = 0; i < l.size(); ++i) {
            x.linea = &l[i];
            if (x.evalua_doble(l[i].formula.c_str(), r[i])) {
                st.SkipWithError(ultimo_error);
                return;
            }
        }
        benchmark::DoNotOptimize(r.data());
    }
    if (!iguales(r))
        st.SkipWithError("the evaluator and the C++ disagree");
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * l.size()));
}

void BM_Cmasmas(benchmark::State& st)
{
    const std::vector<Linea>& l = lineas();
    std::vector<double> r(l.size());
    for (auto _ : st) {
        for (std::size_t i = 0; i < l.size(); ++i)
            r[i] = directo(l[i]);
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * l.size()));
}

// A formula of n nested brackets, deeper than the parser allows: the time to reach the
// depth limit should grow with the length, not with the length times the depth.
void BM_Anidado(benchmark::State& st)
{
    const auto n = static_cast<std::size_t>(st.range(0));
    const std::string formula = std::string(n, '(') + "1" + std::string(n, ')');
    Cexpresion x;
    for (auto _ : st) {
        if (x.calcula(formula.c_str()) == 0 ||
            std::strncmp(ultimo_error, "Expresi\xF3n demasiado compleja", 28) != 0) {
            st.SkipWithError("the depth limit was not reported");
            return;
        }
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * formula.size()));
}

BENCHMARK(BM_Cexpresion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anidado)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cmasmas)->Unit(benchmark::kMillisecond);

// The time per formula and the ratio, after the table.
void imprime_ratio(const Informe& informe)
{
    const double e = informe.segundos("BM_Cexpresion"), c = informe.segundos("BM_Cmasmas");
    if (e <= 0 || c <= 0)
        return;
    std::printf("\n%d measurement-line formulas: evaluator %.3f us each, hand-written C++ "
                "%.4f us each, ratio %.0fx\n",
                LINEAS, e * 1e6 / LINEAS, c * 1e6 / LINEAS, e / c);
    std::printf("(the goal is under 2 us per formula)\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    imprime_ratio(informe);
    benchmark::Shutdown();
    return 0;
}
