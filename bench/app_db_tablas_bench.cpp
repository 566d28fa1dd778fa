// The table layer against direct prepared SQLite statements on the same schema: concepts
// created by code through the lookup-or-create path, then decomposition lines created
// through order-value allocation (30 lines under each parent), all in one transaction.
// The direct side inserts the same rows, with their ides and order values worked out
// beforehand. Prints both times and the ratio layer/direct.
// Run by hand: build/main/bench/app_db_tablas_bench
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include "app/db/Cbasedatos.h"
#include "app/db/Ctabcod.h"
#include "app/db/Ctabrel.h"
#include "app/db/Ctransaccion.h"
#include "bench/informe.h"
#include "framework/core/mem.h"

namespace
{

// Lines are grouped 30 at a time under one parent, in both the layer and the direct insertion.
constexpr int HIJOS = 30; // lines under each parent

const Cdeftab DEF_CON{"Concepto", nullptr, "con",   "cod",   "tip",
                      nullptr,    nullptr, nullptr, nullptr, "cla"};
const Cdeftab DEF_RCC{"Relación", nullptr, "rcc", "com", "des", "con", "con", "pos", "com"};
const Ccampo CAMPOS_CON[] = {{"Resumen", nullptr, "res", TC_TEXTO_N, 60}, {}};
const Ccampo CAMPOS_RCC[] = {{"Cantidad", nullptr, "can", TC_REAL}, {}};

// Database with a concept table and a line table, each with one extra field, declared in the
// constructor; the destructor closes the file.
class Cbd_bench : public Cbasedatos
{
public:
    Cbd_bench() : con(*this, DEF_CON), rcc(*this, DEF_RCC, false)
    {
        con.pon_campos(CAMPOS_CON);
        rcc.pon_campos(CAMPOS_RCC);
    }
    ~Cbd_bench() override { cierra(); }
    Ctabtipcla con;
    Ctabrel rcc;
};

// Deletes the file and its WAL and shared-memory companions and returns the path; mide also calls
// it only for that deletion after the check.
std::string archivo_nuevo(const char* nombre)
{
    const auto p = std::filesystem::temp_directory_path() /
                   ("cubrel_bench_" + std::to_string(getpid()) + nombre);
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(p.string() + s);
    return p.string();
}

// A new file with the schema made by the table layer (the same tables and indexes for
// both sides), left open in `bd`.
int prepara(Cbd_bench& bd, const std::string& archivo)
{
    // The layer both creates and opens the file, and then makes every table it declares, so both
    // sides insert into an identical schema and identical indexes.
    if (bd.crea_bd(archivo.c_str()) != 0 || bd.abre(archivo.c_str(), 1, 1) != 0)
        return 1;
    for (Ctabla* t : bd.tablas())
        if (t->crea_tabla() != 0)
            return 1;
    return 0;
}

// Zero-padded code: 42 gives "C000042", so the codes of the 100,000 concepts are distinct and sort
// in order of ide.
std::string codigo(int64_t i)
{
    char c[24];
    std::snprintf(c, sizeof c, "C%06lld", static_cast<long long>(i));
    return c;
}

// Layer side: the lookup-or-create call must hand out ides 1, 2, 3… in code order, and
// crea_relacion must return the next line ide. Any other ide aborts with 1.
int capa(const std::string& archivo, int64_t conceptos, int64_t lineas)
{
    Cbd_bench bd;
    if (prepara(bd, archivo) != 0)
        return 1;
    Ctransaccion t(bd);
    if (t.inicia() != 0)
        return 1;
    for (int64_t i = 0; i < conceptos; ++i)
        if (bd.con.busca_clave3(0, codigo(i).c_str(), 0, BUSCA_CREA) != i + 1)
            return 1;
    for (int64_t i = 0; i < lineas; ++i) {
        const int32_t padre = static_cast<int32_t>(i / HIJOS % conceptos + 1);
        const int32_t hijo = static_cast<int32_t>(i % conceptos + 1);
        if (bd.rcc.crea_relacion(padre, hijo) != i + 1)
            return 1;
    }
    return t.confirma();
}

// Direct side: the schema is made by the layer inside its own scope, so that database is closed
// before raw SQLite opens the same file.
int directo(const std::string& archivo, int64_t conceptos, int64_t lineas)
{
    {
        Cbd_bench bd;
        if (prepara(bd, archivo) != 0)
            return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    // WAL journal and a single immediate transaction, as on the layer side, so the comparison
    // measures per-row work and not commits.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* c = nullptr;
    sqlite3_stmt* r = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO con (ide, cod, tip, cla) VALUES (?, ?, 0, 0)", -1, &c,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO rcc (ide, com, des, pos) VALUES (?, ?, ?, ?)", -1, &r,
                       nullptr);
    // Each failed step or commit adds one; any nonzero total makes mide skip with an error.
    int fallos = 0;
    for (int64_t i = 0; i < conceptos; ++i) {
        const std::string cod = codigo(i);
        sqlite3_bind_int64(c, 1, i + 1);
        sqlite3_bind_text(c, 2, cod.data(), static_cast<int>(cod.size()), SQLITE_TRANSIENT);
        fallos += sqlite3_step(c) != SQLITE_DONE;
        sqlite3_reset(c);
    }
    for (int64_t i = 0; i < lineas; ++i) {
        sqlite3_bind_int64(r, 1, i + 1);
        sqlite3_bind_int64(r, 2, i / HIJOS % conceptos + 1);
        sqlite3_bind_int64(r, 3, i % conceptos + 1);
        // Parents come back every `conceptos` lines: the order value counts what the group
        // already has.
        sqlite3_bind_int64(r, 4, (i / (HIJOS * conceptos) * HIJOS + i % HIJOS + 1) * 512);
        fallos += sqlite3_step(r) != SQLITE_DONE;
        sqlite3_reset(r);
    }
    sqlite3_finalize(c);
    sqlite3_finalize(r);
    fallos += sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK;
    sqlite3_close_v2(db);
    return fallos;
}

// The same check on both files: the last line's order value and the row counts.
bool comprueba(const std::string& archivo, int64_t conceptos, int64_t lineas)
{
    // Opens the file without creating it and checks that both row counts match and that the
    // highest line ide equals the number of lines.
    Cbd_bench bd;
    if (bd.abre(archivo.c_str(), 0, 0) != 0)
        return false;
    return bd.con.cuenta(nullptr) == conceptos && bd.rcc.cuenta(nullptr) == lineas &&
           bd.rcc.ultimo_ide() == lineas;
}

// Creating the path and checking the result run with timing paused; schema creation inside
// `inserta` is timed on both sides alike.
void mide(benchmark::State& st, const char* sufijo,
          int (*inserta)(const std::string&, int64_t, int64_t))
{
    const int64_t conceptos = st.range(0), lineas = st.range(1);
    for (auto _ : st) {
        st.PauseTiming();
        const std::string a = archivo_nuevo(sufijo);
        st.ResumeTiming();
        if (inserta(a, conceptos, lineas) != 0) {
            st.SkipWithError(ultimo_error);
            break;
        }
        st.PauseTiming();
        const bool bien = comprueba(a, conceptos, lineas);
        archivo_nuevo(sufijo);
        st.ResumeTiming();
        if (!bien) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
    }
    // Counts concepts plus lines per iteration, so rows per second can be compared between the two
    // sides.
    st.SetItemsProcessed(st.iterations() * (conceptos + lineas));
}

void BM_Capa(benchmark::State& st)
{
    mide(st, "_capa", capa);
}

void BM_Directo(benchmark::State& st)
{
    mide(st, "_directo", directo);
}

// One iteration each, since a run writes 400,000 rows into a new file.
BENCHMARK(BM_Capa)->Args({100000, 300000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Directo)->Args({100000, 300000})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // Pairs each BM_Capa run with the BM_Directo run of the same argument suffix and prints the
    // ratio only when both were measured.
    for (const auto& [nombre, segundos] : informe.segundos()) {
        if (nombre.rfind("BM_Capa/", 0) != 0)
            continue;
        const std::string resto = nombre.substr(std::string("BM_Capa").size());
        const double capa_ms = segundos * 1e3;
        const double directo_ms = informe.segundos("BM_Directo" + resto) * 1e3;
        if (capa_ms > 0 && directo_ms > 0)
            std::printf("filas%s: capa %.0f ms, SQLite directo %.0f ms, "
                        "capa/directo %.2f\n",
                        resto.c_str(), capa_ms, directo_ms, capa_ms / directo_ms);
    }
    benchmark::Shutdown();
    return 0;
}
