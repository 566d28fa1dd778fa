// Sorting random Spanish words (1252) with Clistex::ordena against std::sort of std::string in
// the same collation (compara_lista), so that the ratio measures the sort; prints both times
// and their ratio.
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/informe.h"
#include "framework/core/colacion.h"
#include "framework/core/listex.h"
#include "framework/core/utf8.h"

namespace
{

// Words of two to four syllables with accents and ñ; one in ten starts with a capital.
std::vector<std::string> genera_palabras(int n, unsigned semilla)
{
    static const char* const SILABAS[] = {
        "a",   "e",   "i",   "o",   "u",   "ba",  "be",  "bi",  "bo",  "bu",   "ca",  "ce",
        "ci",  "co",  "cu",  "da",  "de",  "di",  "do",  "du",  "fa",  "fe",   "ga",  "go",
        "ja",  "je",  "la",  "le",  "li",  "lo",  "lu",  "ma",  "me",  "mi",   "mo",  "mu",
        "na",  "ne",  "ni",  "no",  "ña",  "ñe",  "ño",  "ñu",  "pa",  "pe",   "pi",  "po",
        "que", "qui", "ra",  "re",  "ri",  "ro",  "rru", "sa",  "se",  "si",   "so",  "ta",
        "te",  "ti",  "to",  "tu",  "va",  "ve",  "vi",  "ya",  "za",  "zo",   "á",   "é",
        "í",   "ó",   "ú",   "lá",  "cé",  "mí",  "nó",  "tú",  "güe", "ción", "dad", "mos",
        "tra", "pre", "blo", "cri", "gri", "pla", "tor", "men", "ser", "zón"};
    constexpr int NS = sizeof SILABAS / sizeof SILABAS[0];
    std::mt19937 gen(semilla);
    std::uniform_int_distribution<int> silaba(0, NS - 1), largo(2, 4), mayuscula(0, 9);
    std::vector<std::string> v;
    v.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string p;
        for (int k = largo(gen); k > 0; --k)
            p += SILABAS[silaba(gen)];
        if (mayuscula(gen) == 0)
            p[0] = static_cast<char>(tablas_comparacion[2][static_cast<unsigned char>(p[0])]);
        v.push_back(std::move(p));
    }
    return v;
}

const std::vector<std::string>& palabras(int n)
{
    // Words are generated once per size with a fixed seed, so both benchmarks sort the same list.
    // The returned reference stays valid because std::map never moves its elements when later
    // sizes are inserted.
    static std::map<int, std::vector<std::string>> cache;
    auto& v = cache[n];
    // An empty vector means not made yet.
    if (v.empty())
        v = genera_palabras(n, 20240611u);
    return v;
}

void BM_Clistex_ordena(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    Clistex original;
    for (const std::string& p : palabras(n))
        original.agrega(p.c_str());
    for (auto _ : st) {
        // Copying the unsorted list happens with the clock paused, and so does the check
        // afterwards; only ordena is timed.
        st.PauseTiming();
        Clistex l;
        l.copia(original);
        st.ResumeTiming();
        l.ordena();
        st.PauseTiming();
        bool bien = l.numero() == n;
        for (int i = 1; bien && i < n; ++i)
            bien = compara_lista(l.texto(i - 1), l.texto(i)) <= 0;
        st.ResumeTiming();
        if (!bien) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
        // Keeps the sorted result observable so the sort cannot be optimised away.
        benchmark::DoNotOptimize(l.desplazamientos().datos());
    }
}

void BM_std_sort_string(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    const std::vector<std::string>& original = palabras(n);
    // A strict less-than on the same collation, the form both std::sort and std::is_sorted
    // require.
    const auto antes = [](const std::string& a, const std::string& b) {
        return compara_lista(a.c_str(), b.c_str()) < 0;
    };
    for (auto _ : st) {
        st.PauseTiming();
        // The copy is untimed, so each pass sorts the same unsorted words.
        std::vector<std::string> v = original;
        st.ResumeTiming();
        std::sort(v.begin(), v.end(), antes);
        st.PauseTiming();
        const bool bien =
            static_cast<int>(v.size()) == n && std::is_sorted(v.begin(), v.end(), antes);
        st.ResumeTiming();
        if (!bien) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
        benchmark::DoNotOptimize(v.data());
    }
}

BENCHMARK(BM_Clistex_ordena)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_std_sort_string)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    for (const char* n : {"100000", "1000000"}) {
        // Milliseconds per iteration; a size where either run failed or did not run reads 0 and is
        // skipped.
        const double a = informe.segundos(std::string("BM_Clistex_ordena/") + n) * 1e3;
        const double b = informe.segundos(std::string("BM_std_sort_string/") + n) * 1e3;
        if (a <= 0 || b <= 0)
            continue;
        char linea[256];
        std::snprintf(linea, sizeof linea,
                      "%s palabras: Clistex::ordena %.1f ms, std::sort %.1f ms, razón %.2f "
                      "(objetivo <= 2.5)\n",
                      n, a, b, a / b);
        std::fputs(a_utf8(linea).c_str(), stdout); // the terminal speaks UTF-8
    }
    benchmark::Shutdown();
    return 0;
}
