// A report script reading `res` and `pre` of every concept through the table object of
// scripts (`base.tabla("con")`), against the same loop in C++ over prepared SQLite
// statements, on a budget of N concepts. Prints both times and the ratio script/direct.
// Run by hand: build/main/bench/app_shell_guiones_bench
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/guiones/servicios.h"
#include "bench/informe.h"
#include "framework/core/mem.h"

namespace
{

// BM_Guion and BM_Directo with the same n get the same path, so they must not run at once; each
// rebuilds the file with prepara_bench and removes it at the end.
std::string archivo_bench(int64_t n)
{
    return (std::filesystem::temp_directory_path() /
            ("cubrel_guiones_bench_" + std::to_string(getpid()) + "_" + std::to_string(n) +
             ".qub"))
        .string();
}

// A new budget with concepts 2..n+1 ("C000002" ..., summary "Concepto i", price i);
// fixed data, so both sides read the same rows. 0 or 1.
int prepara_bench(const std::string& archivo, int64_t n)
{
    // The WAL and shared-memory side files go too, so nothing from an earlier run with the same
    // name can be replayed into the new file.
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(archivo + s);
    {
        // Cpresupuesto only creates the file here and is closed at once; the inserts below go
        // straight into its con table through SQLite.
        Cpresupuesto doc;
        if (doc.crea(archivo.c_str()) != 0)
            return 1;
        (void)doc.cierra();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    // One write transaction around all n inserts; the result of BEGIN is not checked, but a
    // failing COMMIT is counted in fallos.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* c = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO con (ide, cod, tip, cla, res, pre) VALUES (?,?,2,0,?,?)",
                       -1, &c, nullptr);
    int fallos = 0;
    // The ides run from 2 to n+1, the same bounds as the script loop and BM_Directo; for example,
    // n=3 writes ides 2, 3 and 4.
    for (int64_t i = 2; i <= n + 1; ++i) {
        char cod[32], res[32];
        std::snprintf(cod, sizeof cod, "C%06lld", static_cast<long long>(i));
        std::snprintf(res, sizeof res, "Concepto %lld", static_cast<long long>(i));
        sqlite3_bind_int64(c, 1, i);
        sqlite3_bind_text(c, 2, cod, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 3, res, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(c, 4, static_cast<double>(i));
        // A failed step does not stop the loop; it adds one to fallos, and any failure makes the
        // function return 1. The reset lets the next row bind new values.
        fallos += sqlite3_step(c) != SQLITE_DONE;
        sqlite3_reset(c);
    }
    sqlite3_finalize(c);
    fallos += sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK;
    sqlite3_close_v2(db);
    return fallos ? 1 : 0;
}

// What both sides compute: the summaries' total length and the prices' sum.
std::string esperado_bench(int64_t n)
{
    long long largo = 0;
    double suma = 0;
    for (int64_t i = 2; i <= n + 1; ++i) {
        // "Concepto " has 9 characters, so each summary adds 9 plus the digits of i; i=12 gives
        // "Concepto 12", 11 characters, and n=3 gives 10+10+10=30.
        largo += 9 + static_cast<long long>(std::to_string(i).size());
        suma += static_cast<double>(i);
    }
    char t[64];
    // This format must give the same text as the script's largo + '|' + suma.toFixed(2) and as
    // BM_Directo's snprintf; for n=3 it is "30|9.00".
    std::snprintf(t, sizeof t, "%lld|%.2f", largo, suma);
    return t;
}

void BM_Guion(benchmark::State& st)
{
    const int64_t n = st.range(0);
    const std::string archivo = archivo_bench(n);
    if (prepara_bench(archivo, n) != 0) {
        st.SkipWithError("no se pudo crear el proyecto");
        return;
    }
    Cpresupuesto doc;
    if (doc.abre(archivo.c_str(), 0, 0) != 0) {
        st.SkipWithError(ultimo_error);
        return;
    }
    // The upper bound n+1 is written into the script text, and the script reads res and pre of
    // each ide one call at a time.
    const std::string guion =
        "var t = base.tabla('con'), largo = 0, suma = 0;\n"
        "for (var i = 2; i <= " + std::to_string(n + 1) + "; i++) {\n"
        "    largo += t.res(i).length;\n"
        "    suma += t.pre(i);\n"
        "}\n"
        "RetVal(largo + '|' + suma.toFixed(2));\n";
    const std::string esperado = esperado_bench(n);
    for (auto _ : st) {
        Cguion_opciones o;
        o.archivo = "bench";
        o.codigo = guion.c_str();
        Cguion_resultado r;
        // A run that fails, or that returns text other than the expected string, stops the
        // benchmark; the message is ultimo_error when nothing came back.
        if (ejecuta_guion_proyecto(doc, o, &r) != 0 || r.retval != esperado) {
            st.SkipWithError(r.retval.empty() ? ultimo_error : "resultado incorrecto");
            break;
        }
    }
    (void)doc.cierra();
    std::filesystem::remove(archivo);
    // Items are the n concepts read per iteration, so the reported rate is in concepts per second.
    st.SetItemsProcessed(st.iterations() * n);
}

void BM_Directo(benchmark::State& st)
{
    const int64_t n = st.range(0);
    const std::string archivo = archivo_bench(n);
    if (prepara_bench(archivo, n) != 0) {
        st.SkipWithError("no se pudo crear el proyecto");
        return;
    }
    const std::string esperado = esperado_bench(n);
    sqlite3* db = nullptr;
    // The connection is read-only because this side only selects.
    sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : st) {
        sqlite3_stmt* res = nullptr;
        sqlite3_stmt* pre = nullptr;
        // The two statements are prepared inside the timed loop, so each iteration pays for two
        // prepares; then, for all n ides, each statement is reused through bind, step and reset.
        sqlite3_prepare_v2(db, "SELECT res FROM con WHERE ide=?", -1, &res, nullptr);
        sqlite3_prepare_v2(db, "SELECT pre FROM con WHERE ide=?", -1, &pre, nullptr);
        long long largo = 0;
        double suma = 0;
        for (int64_t i = 2; i <= n + 1; ++i) {
            sqlite3_bind_int64(res, 1, i);
            if (sqlite3_step(res) == SQLITE_ROW)
                largo += sqlite3_column_bytes(res, 0);
            sqlite3_reset(res);
            sqlite3_bind_int64(pre, 1, i);
            if (sqlite3_step(pre) == SQLITE_ROW)
                suma += sqlite3_column_double(pre, 0);
            sqlite3_reset(pre);
        }
        sqlite3_finalize(res);
        sqlite3_finalize(pre);
        char t[64];
        std::snprintf(t, sizeof t, "%lld|%.2f", largo, suma);
        if (esperado != t) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
    }
    sqlite3_close_v2(db);
    std::filesystem::remove(archivo);
    st.SetItemsProcessed(st.iterations() * n);
}

BENCHMARK(BM_Guion)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Directo)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // For each BM_Guion result, the BM_Directo name is built from the same suffix;
    // "BM_Guion/50000/iterations:3" pairs with "BM_Directo/50000/iterations:3".
    for (const auto& [nombre, segundos] : informe.segundos()) {
        if (nombre.rfind("BM_Guion/", 0) != 0)
            continue;
        const std::string resto = nombre.substr(std::string("BM_Guion").size());
        const double guion_ms = segundos * 1e3;
        const double directo_ms = informe.segundos("BM_Directo" + resto) * 1e3;
        // The line is printed only when both times are positive, so the ratio never divides by
        // zero.
        if (guion_ms > 0 && directo_ms > 0)
            std::printf("conceptos%s: guion %.0f ms, C++ sobre SQLite %.0f ms, "
                        "guion/directo %.2f\n",
                        resto.c_str(), guion_ms, directo_ms, guion_ms / directo_ms);
    }
    benchmark::Shutdown();
    return 0;
}
