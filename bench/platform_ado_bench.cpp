// The record-set layer against direct prepared SQLite statements on a concept-like table:
// inserting rows through AddNew/Update, and reading them back by index seeks. Prints both
// timings and the ratio layer/direct of each. Run by hand: build/main/bench/platform_ado_bench
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include "framework/core/utf8.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace
{

using namespace ado;

// ide is INTEGER PRIMARY KEY, so both sides write it explicitly and it becomes the row id.
constexpr const char* TABLA =
    "CREATE TABLE con (ide INTEGER PRIMARY KEY, cod VARCHAR(20) NOT NULL, "
    "res VARCHAR(100), ud VARCHAR(4), pre FLOAT, tip TINYINT, fec FLOAT)";
// The unique index that both seek benchmarks use: the layer through PutIndex("con_cod"), the
// direct side through WHERE cod = ?.
constexpr const char* INDICE = "CREATE UNIQUE INDEX con_cod ON con (cod)";

// One row of the table, fields in column order; the texts are in 1252 and each insert side
// converts them on its own.
struct Concepto {
    int ide;
    std::string cod, res, ud; // 1252
    double pre;
    int tip;
    double fec;
};

// Concepts of a price database: codes like "E05HAC0123", summaries with accents.
const std::vector<Concepto>& conceptos(size_t n)
{
    // Built once per size with the fixed seed 7, so every benchmark and every run sees the same
    // rows; std::map keeps the vector's address stable.
    static std::map<size_t, std::vector<Concepto>> hechos;
    auto& v = hechos[n];
    if (!v.empty())
        return v;
    std::mt19937 azar(7);
    const char* palabras[] = {"Hormigón",  "armado", "HA-25/B/20/IIa", "muro",    "cimentación",
                              "encofrado", "m²",     "acero",          "B 500 S", "ñ",
                              "vertido",   "grúa"};
    const char* unidades[] = {"m3", "m2", "kg", "ud", "m"};
    for (size_t i = 0; i < n; ++i) {
        Concepto c;
        c.ide = static_cast<int>(i + 1);
        char cod[48];
        // "E", two digits from 0 to 29, three letters, then the row number padded to six digits: i
        // = 123 might give "E05HAC000123". The row-number suffix makes every code distinct, as the
        // unique index requires.
        std::snprintf(cod, sizeof cod, "E%02u%c%c%c%06zu", static_cast<unsigned>(azar() % 30),
                      static_cast<char>('A' + azar() % 26), static_cast<char>('A' + azar() % 26),
                      static_cast<char>('A' + azar() % 26), i);
        c.cod = cod;
        for (int k = 0; k < 6; ++k)
            c.res += std::string(k ? " " : "") + palabras[azar() % std::size(palabras)];
        c.ud = unidades[azar() % std::size(unidades)];
        // Price from 0 to 9,999.99 in steps of 0.01; fec from 45000 to 45999.
        c.pre = (azar() % 1000000) / 100.0;
        c.tip = static_cast<int>(azar() % 5);
        c.fec = 45000 + azar() % 1000;
        v.push_back(std::move(c));
    }
    return v;
}

// Codes in a shuffled order, the same for both sides.
std::vector<const Concepto*> en_desorden(const std::vector<Concepto>& v)
{
    std::vector<const Concepto*> r;
    for (const Concepto& c : v)
        r.push_back(&c);
    // Fixed seed 11, so both seek benchmarks visit the codes in the same order. The pointers are
    // into the cached vector, which is not changed afterwards.
    std::shuffle(r.begin(), r.end(), std::mt19937(11));
    return r;
}

std::string archivo_nuevo(const char* nombre)
{
    // The process id in the name keeps concurrent runs apart. Removing the file and its WAL side
    // files means each caller starts from no database.
    const auto p = std::filesystem::temp_directory_path() /
                   ("cubrel_bench_" + std::to_string(getpid()) + nombre);
    std::filesystem::remove(p);
    std::filesystem::remove(p.string() + "-wal");
    std::filesystem::remove(p.string() + "-shm");
    return p.string();
}

std::string texto_de(const std::string& archivo)
{
    return "Provider=SQLite;Data Source=" + archivo;
}

bool directo_ejecuta(sqlite3* db, const char* sql)
{
    // True only when sqlite3_exec returns SQLITE_OK (0).
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0;
}

sqlite3* directo_abre(const std::string& archivo)
{
    sqlite3* db = nullptr;
    // NOMUTEX opens the connection without its own mutex; any open failure returns nullptr.
    if (sqlite3_open_v2(archivo.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return nullptr;
    // Waits up to 5 s on a locked database; WAL journaling and foreign keys are set for this
    // connection.
    sqlite3_busy_timeout(db, 5000);
    directo_ejecuta(db, "PRAGMA journal_mode=WAL");
    directo_ejecuta(db, "PRAGMA foreign_keys=ON");
    return db;
}

int capa_inserta(const std::string& archivo, const std::vector<Concepto>& v)
{
    Catalog cat;
    // Makes the database through the catalog, then opens a connection on the same connection text
    // to create table and index.
    if (cat.Create(texto_de(archivo)) != 0)
        return 1;
    Connection con;
    if (con.Open(texto_de(archivo)) != 0 || con.Execute(TABLA) != 0 || con.Execute(INDICE) != 0)
        return 1;
    // All rows go into one transaction, as on the direct side, so the comparison is per row rather
    // than per commit.
    if (con.BeginTrans() != 0)
        return 1;
    Recordset rs(con);
    if (rs.Open("con", CursorType::OpenKeyset, LockType::LockOptimistic,
                CommandType::CmdTableDirect) != 0)
        return 1;
    // Field handles are fetched once, outside the row loop.
    Field ide = rs.Fields("ide"), cod = rs.Fields("cod"), res = rs.Fields("res"),
          ud = rs.Fields("ud"), pre = rs.Fields("pre"), tip = rs.Fields("tip"),
          fec = rs.Fields("fec");
    for (const Concepto& c : v) {
        // Per row: AddNew, all seven values, then Update. The first nonzero result stops the
        // insert and returns 1.
        if (rs.AddNew() != 0 || ide.PutValue(Valor(c.ide)) != 0 ||
            cod.PutValue(Valor::texto(c.cod)) != 0 || res.PutValue(Valor::texto(c.res)) != 0 ||
            ud.PutValue(Valor::texto(c.ud)) != 0 || pre.PutValue(Valor(c.pre)) != 0 ||
            tip.PutValue(Valor(c.tip)) != 0 || fec.PutValue(Valor(c.fec)) != 0 || rs.Update() != 0)
            return 1;
    }
    // Returns CommitTrans's result, 0 on success.
    return con.CommitTrans();
}

int directo_inserta(const std::string& archivo, const std::vector<Concepto>& v)
{
    sqlite3* db = directo_abre(archivo);
    if (!db || !directo_ejecuta(db, TABLA) || !directo_ejecuta(db, INDICE) ||
        !directo_ejecuta(db, "BEGIN IMMEDIATE"))
        return 1;
    sqlite3_stmt* st = nullptr;
    // A single prepared statement, rebound and reused for every row.
    sqlite3_prepare_v2(
        db, "INSERT INTO con (ide, cod, res, ud, pre, tip, fec) VALUES (?, ?, ?, ?, ?, ?, ?)", -1,
        &st, nullptr);
    int fallos = 0;
    for (const Concepto& c : v) {
        // The program holds 1252: the direct side converts too.
        const std::string cod = a_utf8(c.cod), res = a_utf8(c.res), ud = a_utf8(c.ud);
        sqlite3_bind_int64(st, 1, c.ide);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because cod, res and ud are
        // destroyed at the end of each iteration.
        sqlite3_bind_text(st, 2, cod.data(), static_cast<int>(cod.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, res.data(), static_cast<int>(res.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, ud.data(), static_cast<int>(ud.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, c.pre);
        sqlite3_bind_int64(st, 6, c.tip);
        sqlite3_bind_double(st, 7, c.fec);
        // Failed steps are counted rather than stopping. The reset lets the statement run again
        // with the next row's bindings.
        fallos += sqlite3_step(st) != SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // A failed commit adds one more; 0 means every row and the commit succeeded.
    fallos += !directo_ejecuta(db, "COMMIT");
    sqlite3_close_v2(db);
    return fallos;
}

// A database with the concepts, made once per size for the seek runs.
const std::string& base_llena(size_t n)
{
    static std::map<size_t, std::string> hechas;
    auto& a = hechas[n];
    // An empty name means not built yet. A failed build is cleared, so the seek benchmarks stop
    // with "no se abre la base" and a later call tries again.
    if (a.empty()) {
        a = archivo_nuevo(("_llena" + std::to_string(n)).c_str());
        if (directo_inserta(a, conceptos(n)) != 0)
            a.clear();
    }
    return a;
}

void BM_CapaInserta(benchmark::State& st)
{
    const auto& v = conceptos(static_cast<size_t>(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        // A new, removed path each iteration, made with the clock paused, so each timed insert
        // starts from no file.
        const std::string a = archivo_nuevo("_capa");
        st.ResumeTiming();
        if (capa_inserta(a, v) != 0) {
            st.SkipWithError("la inserción falla");
            break;
        }
    }
    // Items = iterations × rows, so the table shows rows per second.
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_DirectoInserta(benchmark::State& st)
{
    const auto& v = conceptos(static_cast<size_t>(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        const std::string a = archivo_nuevo("_directo");
        st.ResumeTiming();
        if (directo_inserta(a, v) != 0) {
            st.SkipWithError("la inserción falla");
            break;
        }
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_CapaBusca(benchmark::State& st)
{
    const size_t n = static_cast<size_t>(st.range(0));
    const std::string& a = base_llena(n);
    const auto orden = en_desorden(conceptos(n));
    Connection con;
    Recordset rs(con);
    // PutIndex comes before Open, so the record set seeks on con_cod.
    if (a.empty() || con.Open(texto_de(a)) != 0 || rs.PutIndex("con_cod") != 0 ||
        rs.Open("con", CursorType::OpenKeyset, LockType::LockReadOnly,
                CommandType::CmdTableDirect) != 0) {
        st.SkipWithError("no se abre la base");
        return;
    }
    Field ide = rs.Fields("ide"), res = rs.Fields("res"), pre = rs.Fields("pre");
    for (auto _ : st) {
        double suma = 0;
        size_t hallados = 0;
        Valor clave, v;
        for (const Concepto* c : orden) {
            clave = Valor::texto(c->cod);
            // Seek with a single key. A miss or Eof skips the row, which leaves hallados short and
            // fails the run.
            if (rs.Seek(std::span(&clave, 1)) != 0 || rs.Eof())
                continue;
            // v is reused: ide and res are checked first, and pre is read last so v holds the
            // price when it is added.
            if (ide.Value(v) != 0 || v.entero() != c->ide || res.Value(v) != 0 ||
                v.bytes() != c->res || pre.Value(v) != 0)
                continue;
            suma += v.real();
            ++hallados;
        }
        if (hallados != n) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
        benchmark::DoNotOptimize(suma);
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_DirectoBusca(benchmark::State& st)
{
    const size_t n = static_cast<size_t>(st.range(0));
    const std::string& a = base_llena(n);
    const auto orden = en_desorden(conceptos(n));
    // A database that could not be built leaves db null and the run is skipped.
    sqlite3* db = a.empty() ? nullptr : directo_abre(a);
    sqlite3_stmt* q = nullptr;
    if (!db ||
        sqlite3_prepare_v2(db, "SELECT ide, cod, res, ud, pre, tip, fec FROM con WHERE cod = ?", -1,
                           &q, nullptr) != SQLITE_OK) {
        st.SkipWithError("no se abre la base");
        return;
    }
    for (auto _ : st) {
        double suma = 0;
        size_t hallados = 0;
        for (const Concepto* c : orden) {
            // Converts the code to UTF-8 on every lookup, as the layer must.
            const std::string cod = a_utf8(c->cod);
            sqlite3_bind_text(q, 1, cod.data(), static_cast<int>(cod.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) {
                // The same columns the layer reads per row, texts back to 1252.
                const int64_t ide = sqlite3_column_int64(q, 0);
                // textos holds cod, res and ud in that order; only res is compared below.
                std::string textos[3];
                for (int k = 1; k <= 3; ++k)
                    textos[k - 1] = de_utf8(
                        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(q, k)),
                                         static_cast<size_t>(sqlite3_column_bytes(q, k))));
                const double pre = sqlite3_column_double(q, 4);
                // Reads the two remaining columns too, so the direct side does the same per-row
                // column work as the layer.
                benchmark::DoNotOptimize(sqlite3_column_int64(q, 5) + sqlite3_column_double(q, 6));
                if (ide == c->ide && textos[1] == c->res) {
                    suma += pre;
                    ++hallados;
                }
            }
            // Reset after every lookup, hit or miss, so the next bind and step start from the
            // beginning.
            sqlite3_reset(q);
        }
        if (hallados != n) {
            st.SkipWithError("resultado incorrecto");
            break;
        }
        benchmark::DoNotOptimize(suma);
    }
    sqlite3_finalize(q);
    sqlite3_close_v2(db);
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

BENCHMARK(BM_CapaInserta)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectoInserta)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CapaBusca)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectoBusca)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the time of each run to print the ratios after the table.
class Informe : public benchmark::ConsoleReporter
{
public:
    // Stores each successful run's adjusted real time, in the benchmark's unit (milliseconds
    // here), before printing the table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                tiempos[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tiempos;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // Names are built as "BM_CapaInserta/200000/iterations:3", so this list and the suffix must
    // match the Arg and Iterations registered above.
    const char* tamanos[] = {"200000"};
    for (const char* n : tamanos)
        for (const char* que : {"Inserta", "Busca"}) {
            const auto capa =
                informe.tiempos.find(std::string("BM_Capa") + que + "/" + n + "/iterations:3");
            const auto directo =
                informe.tiempos.find(std::string("BM_Directo") + que + "/" + n + "/iterations:3");
            // A line is printed only when both runs of the pair succeeded; the ratio is layer time
            // over direct time.
            if (capa != informe.tiempos.end() && directo != informe.tiempos.end())
                std::printf(
                    "%-8s %s filas: capa %.0f ms, SQLite directo %.0f ms, capa/directo %.2f\n", que,
                    n, capa->second, directo->second, capa->second / directo->second);
        }
    for (const char* sufijo : {"_capa", "_directo", "_llena200000"})
        archivo_nuevo(sufijo); // removes what the runs left
    benchmark::Shutdown();
    return 0;
}
