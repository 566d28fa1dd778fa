// Speed of implode and explode beside zlib's deflate and inflate (level 6) on exchange-file
// text, with the time ratios printed at the end.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "bench/informe.h"
#include "platform/dcl/dcl.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// TAMANO is 10 << 20 = 10,485,760 bytes. imprime_ratios divides it by 1 << 20 to print "10 MB" and
// the MB/s figures, so changing it changes both the input and every printed rate.
constexpr std::size_t TAMANO = 10 << 20;
// A fixed seed makes every run, and every benchmark in a run, compress exactly the same bytes, so
// times and ratios can be compared between runs.
constexpr uint32_t SEMILLA = 7;

// Records in the style of a FIEBDC-3 price database: concepts, decompositions, long texts.
Bytes genera_bc3(std::size_t n, uint32_t semilla)
{
    static const char* const PALABRAS[] = {
        "EXCAVACIÓN", "ZANJA",    "TERRENO",    "FLOJO",     "COMPACTO",    "HORMIGÓN",
        "armado",     "en",       "de",         "con",       "medios",      "mecánicos",
        "manuales",   "incluso",  "transporte", "vertedero", "cimentación", "muro",
        "forjado",    "ladrillo", "hueco",      "doble",     "tabique",     "enfoscado",
        "maestreado", "mortero",  "cemento",    "arena",     "agua",        "peón",
        "oficial",    "primera",  "segunda",    "según",     "normativa",   "vigente",
        "acero",      "B500S",    "encofrado",  "madera",    "pintura",     "plástica",
        "limpieza",   "final",    "obra",       "carga",     "camión",      "retroexcavadora",
    };
    static const char* const UNIDADES[] = {"m3", "m2", "m", "ud", "kg", "h", "t", "PA"};
    // NP is the number of words in PALABRAS; frase picks each word with g() % NP, so adding words
    // to the list needs no other change.
    constexpr std::size_t NP = sizeof(PALABRAS) / sizeof(PALABRAS[0]);
    std::mt19937 gen(semilla);
    // g narrows each 32-bit draw of the generator to unsigned, so the remainders below and the %u
    // conversions in snprintf all work on one type.
    const auto g = [&gen] { return static_cast<unsigned>(gen()); };
    // codigo builds an eight-character code: a letter from A to F, two digits, two letters and
    // three digits. If the draws land as 2, 7, 0, 25 and 45, the code is "C07AZ045"; the
    // sixteen-byte buffer leaves room for the terminator.
    const auto codigo = [&g] {
        char c[16];
        std::snprintf(c, sizeof c, "%c%02u%c%c%03u", 'A' + static_cast<int>(g() % 6), g() % 20,
                      'A' + static_cast<int>(g() % 26), 'A' + static_cast<int>(g() % 26),
                      g() % 400);
        return std::string(c);
    };
    // frase joins between min and max words with single spaces: k = min + g() % (max - min + 1),
    // so frase(2, 6) gives 2 to 6 words and frase(10, 40) gives 10 to 40. It needs max >= min.
    const auto frase = [&g](unsigned min, unsigned max) {
        std::string s;
        for (unsigned i = 0, k = min + g() % (max - min + 1); i < k; ++i) {
            if (i)
                s += ' ';
            s += PALABRAS[g() % NP];
        }
        return s;
    };
    // The two header records come first and end in CRLF like every record appended below, so the
    // data opens the way an exchange file does.
    std::string s = "~V|SOFT S.A.|FIEBDC-3/2020|BASE 2024|\r\n~K|\\2\\2\\3\\2\\2\\2\\2\\EUR\\|\r\n";
    char num[64];
    // Records are appended whole until the text reaches n bytes, so the last record usually
    // overshoots and the resize below cuts it.
    while (s.size() < n) {
        const std::string cod = codigo();
        // The price is formatted as an integer part below 3000 and two-digit hundredths; for
        // example, draws 1234 and 5 give "1234.05".
        std::snprintf(num, sizeof num, "%u.%02u", g() % 3000, g() % 100);
        s += "~C|" + cod + "|" + UNIDADES[g() % 8] + "|" + frase(2, 6) + "|" + num +
             "|010124|0|\r\n";
        // About two concepts in three get a ~D decomposition of 1 to 5 children. Each child is a
        // fresh code followed by a factor of up to 9.999, such as "\1\3.045\".
        if (g() % 3 != 0) {
            s += "~D|" + cod + "|";
            for (unsigned i = 0, k = 1 + g() % 5; i < k; ++i) {
                std::snprintf(num, sizeof num, "\\1\\%u.%03u\\", g() % 10, g() % 1000);
                s += codigo() + num;
            }
            s += "|\r\n";
        }
        // About one concept in four gets a ~T long text of 10 to 40 words closed by a full stop.
        if (g() % 4 == 0)
            s += "~T|" + cod + "|" + frase(10, 40) + ".|\r\n";
    }
    // The result is cut to exactly n bytes, which can split the last record or a multi-byte
    // character; neither codec depends on record boundaries.
    s.resize(n);
    return {s.begin(), s.end()};
}

// The data is built once on the first call and shared by every benchmark. Each benchmark calls
// datos() before its timed loop, so generation never counts in a measurement.
const Bytes& datos()
{
    static const Bytes d = genera_bc3(TAMANO, SEMILLA);
    return d;
}

// Raw deflate (no zlib header or checksum), as implode has none.
bool deflate6(const Bytes& ent, Bytes& sal)
{
    // Value-initialising leaves zalloc, zfree and opaque null, which zlib reads as a request for
    // its default allocator.
    z_stream z{};
    // windowBits -15 selects raw deflate with a 32 KiB window. memLevel 8 and the default strategy
    // are zlib's usual settings, so only the level, 6, is chosen here.
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives an upper bound for the compressed size of the whole input, so one deflate
    // call with Z_FINISH can end the stream. The uInt casts hold only for inputs below 4 GiB,
    // which TAMANO keeps.
    sal.resize(deflateBound(&z, ent.size()));
    z.next_in = const_cast<Bytef*>(ent.data());
    z.avail_in = static_cast<uInt>(ent.size());
    z.next_out = sal.data();
    z.avail_out = static_cast<uInt>(sal.size());
    const int r = deflate(&z, Z_FINISH);
    // The buffer shrinks to what was actually written, since BM_Deflate computes its ratio from
    // f.size().
    sal.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

// The caller must pass the expected decompressed size n: the output buffer gets exactly n bytes,
// and the call succeeds only when the stream ends with exactly n bytes written.
bool inflate_(const Bytes& ent, Bytes& sal, std::size_t n)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    sal.resize(n);
    z.next_in = const_cast<Bytef*>(ent.data());
    z.avail_in = static_cast<uInt>(ent.size());
    z.next_out = sal.data();
    z.avail_out = static_cast<uInt>(sal.size());
    const int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // A stream that needs more room than n cannot reach Z_STREAM_END, and a short one fails the
    // total_out check, so outputs that are too long and too short both return false.
    return r == Z_STREAM_END && z.total_out == n;
}

void BM_Implode(benchmark::State& st)
{
    // range(0) is the coding and range(1) the dictionary size, as registered by dicc_args.
    const int tipo = static_cast<int>(st.range(0));
    const int dicc = static_cast<int>(st.range(1));
    const Bytes& d = datos();
    Bytes f;
    for (auto _ : st) {
        if (dcl::implode(d.data(), d.size(), f, tipo, dicc) != dcl::CORRECTO) {
            st.SkipWithError("implode failed");
            break;
        }
        benchmark::DoNotOptimize(f.data());
    }
    Bytes v;
    // The round trip is checked once, after timing, on the last iteration's output, so the cost of
    // explode stays out of the implode time.
    if (dcl::explode(f.data(), f.size(), v) != dcl::CORRECTO || v != d)
        st.SkipWithError("implode output does not expand back");
    // Bytes processed counts the uncompressed input for every codec, so implode and deflate MB/s
    // figures measure the same quantity.
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * d.size()));
    // The ratio is compressed size over original size: 3 MiB of output from the 10 MiB input
    // prints 0.30.
    st.counters["ratio"] = static_cast<double>(f.size()) / d.size();
}

void BM_Explode(benchmark::State& st)
{
    const Bytes& d = datos();
    Bytes f, v;
    // The input is compressed once, before timing, with the same coding and dictionary as the run,
    // so the loop times explode alone.
    if (dcl::implode(d.data(), d.size(), f, static_cast<int>(st.range(0)),
                     static_cast<int>(st.range(1))) != dcl::CORRECTO) {
        st.SkipWithError("implode failed");
        return;
    }
    for (auto _ : st) {
        if (dcl::explode(f.data(), f.size(), v) != dcl::CORRECTO) {
            st.SkipWithError("explode failed");
            break;
        }
        benchmark::DoNotOptimize(v.data());
    }
    // v holds the last iteration's output; comparing it with the source catches an explode that
    // reports success but produces other bytes.
    if (v != d)
        st.SkipWithError("explode gave other bytes");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * d.size()));
}

void BM_Deflate(benchmark::State& st)
{
    const Bytes& d = datos();
    Bytes f;
    for (auto _ : st) {
        if (!deflate6(d, f)) {
            st.SkipWithError("deflate failed");
            break;
        }
        benchmark::DoNotOptimize(f.data());
    }
    Bytes v;
    if (!inflate_(f, v, d.size()) || v != d)
        st.SkipWithError("deflate output does not inflate back");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * d.size()));
    st.counters["ratio"] = static_cast<double>(f.size()) / d.size();
}

void BM_Inflate(benchmark::State& st)
{
    const Bytes& d = datos();
    Bytes f, v;
    if (!deflate6(d, f)) {
        st.SkipWithError("deflate failed");
        return;
    }
    for (auto _ : st) {
        if (!inflate_(f, v, d.size())) {
            st.SkipWithError("inflate failed");
            break;
        }
        benchmark::DoNotOptimize(v.data());
    }
    if (v != d)
        st.SkipWithError("inflate gave other bytes");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * d.size()));
}

// Arguments: coding (0 binary, 1 text), dictionary size.
void dicc_args(benchmark::internal::Benchmark* b)
{
    // ArgNames makes each run's name end in "/tipo:<t>/dicc:<d>", the form imprime_ratios rebuilds
    // to look up the times.
    b->ArgNames({"tipo", "dicc"});
    // The nested loops register four runs, one for each combination of coding and dictionary.
    for (int tipo : {dcl::BINARIO, dcl::TEXTO})
        for (int dicc : {dcl::DICC_1024, dcl::DICC_4096})
            b->Args({tipo, dicc});
}

BENCHMARK(BM_Deflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Implode)->Apply(dicc_args)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Explode)->Apply(dicc_args)->Unit(benchmark::kMillisecond);

// The throughputs and the time ratios, after the table.
void imprime_ratios(const Informe& informe)
{
    // t fetches a run's seconds from the report by its full name; a value of zero or less is
    // treated below as a run that is absent.
    const auto t = [&informe](const std::string& n) { return informe.segundos(n); };
    const double mb = static_cast<double>(TAMANO) / (1 << 20);
    const double def = t("BM_Deflate"), inf = t("BM_Inflate");
    // Every ratio divides by the zlib times, so without both of them nothing is printed.
    if (def <= 0 || inf <= 0)
        return;
    std::printf("\n%.0f MB of exchange-file text; zlib level 6: deflate %.1f MB/s, "
                "inflate %.1f MB/s\n",
                mb, mb / def, mb / inf);
    std::printf("%-22s %12s %12s %14s %14s\n", "coding/dictionary", "implode MB/s", "explode MB/s",
                "imp/deflate", "exp/inflate");
    // The names are rebuilt from the literals "0"/"1" and "1024"/"4096", so a row is found only if
    // the values registered in dicc_args print as these numbers in the run names.
    for (const char* tipo : {"0", "1"})
        for (const char* dicc : {"1024", "4096"}) {
            const std::string a = std::string("/tipo:") + tipo + "/dicc:" + dicc;
            const double imp = t("BM_Implode" + a), exp = t("BM_Explode" + a);
            if (imp <= 0 || exp <= 0)
                continue;
            // The time ratios divide implode's time by deflate's and explode's by inflate's; for
            // example, 0.40 s of implode against 0.20 s of deflate prints 2.00x.
            std::printf("%-22s %12.1f %12.1f %13.2fx %13.2fx\n",
                        (std::string(tipo[0] == '0' ? "binary/" : "text/") + dicc).c_str(),
                        mb / imp, mb / exp, imp / def, exp / inf);
        }
    std::printf("(time ratios; the goal is 3x or less)\n");
}

} // namespace

// Initialize strips the flags the benchmark library knows; any flag left over is reported and ends
// the run with status 1. Informe is passed as the reporter so that it collects the times
// imprime_ratios reads.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    imprime_ratios(informe);
    benchmark::Shutdown();
    return 0;
}
