// FIEBDC-3 import of a generated file of 50,000 concepts, 150,000 decomposition lines and
// 100,000 measurement lines (100 chapters of 250 unit items, each of 5 resources, and a
// four-line measurement per unit item) into a new SQLite project, beside the floor: the same
// rows inserted with prepared SQLite statements in one transaction. Prints both, the ratio
// (goal <= 3), the whole import (goal < 10 s) and the peak resident memory (goal < 500 MB).
// Run by hand: build/main/bench/app_exchange_importa_bench
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/exchange/importa.h"
#include "bench/bc3_generado.h"
#include "bench/informe.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

namespace fs = std::filesystem;

namespace
{

using namespace bc3_generado;

std::string g_carpeta;
std::string g_bc3;
int g_corrida = 0;

void BM_Importa(benchmark::State& estado)
{
    for (auto _ : estado) {
        estado.PauseTiming();
        const std::string ruta = g_carpeta + "/importa" + std::to_string(++g_corrida) + ".qub";
        Cpresupuesto doc;
        if (doc.crea(ruta.c_str()) != 0) {
            estado.SkipWithError(ultimo_error);
            return;
        }
        Clistex archivos, log;
        (void)archivos.agrega(g_bc3.c_str());
        estado.ResumeTiming();
        const int e =
            importa_bc3(doc, archivos, nullptr, false, false, &log, nullptr, nullptr, false, 0);
        estado.PauseTiming();
        if (e != 0) {
            estado.SkipWithError(ultimo_error);
            return;
        }
        (void)doc.cierra();
        estado.ResumeTiming();
    }
}

// The floor: the same concepts, lines and measurement lines as plain rows.
void BM_Suelo(benchmark::State& estado)
{
    for (auto _ : estado) {
        estado.PauseTiming();
        const std::string ruta = g_carpeta + "/suelo" + std::to_string(++g_corrida) + ".db";
        sqlite3* db = nullptr;
        sqlite3_open(ruta.c_str(), &db);
        sqlite3_exec(db,
                     "create table con(ide integer primary key, tip int, cla int, cod text, "
                     "res text, tex text, pre real, uni int);"
                     "create index con_cod on con(cod);"
                     "create table rcc(ide integer primary key, com int, des int, pos int, "
                     "fac real, can real);"
                     "create index rcc_com on rcc(com);"
                     "create table med(ide integer primary key, rcc int, pos int, com text, "
                     "uni real, lar real, anc real, alt real);",
                     nullptr, nullptr, nullptr);
        estado.ResumeTiming();
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *con = nullptr, *rcc = nullptr, *med = nullptr;
        sqlite3_prepare_v2(
            db, "insert into con(ide,tip,cla,cod,res,tex,pre,uni) values(?,?,?,?,?,?,?,?)", -1,
            &con, nullptr);
        sqlite3_prepare_v2(db, "insert into rcc(com,des,pos,fac,can) values(?,?,?,?,?)", -1, &rcc,
                           nullptr);
        sqlite3_prepare_v2(db, "insert into med(rcc,pos,com,uni,lar,anc,alt) values(?,?,?,?,?,?,?)",
                           -1, &med, nullptr);
        int ide = 0;
        const auto concepto = [&](int tip, int cla, const std::string& cod, const std::string& res,
                                  const std::string& tex, double pre) {
            sqlite3_bind_int(con, 1, ++ide);
            sqlite3_bind_int(con, 2, tip);
            sqlite3_bind_int(con, 3, cla);
            sqlite3_bind_text(con, 4, cod.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(con, 5, res.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(con, 6, tex.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(con, 7, pre);
            sqlite3_bind_int(con, 8, 1);
            sqlite3_step(con);
            sqlite3_reset(con);
            return ide;
        };
        const auto linea = [&](int com, int des, int pos, double can) {
            sqlite3_bind_int(rcc, 1, com);
            sqlite3_bind_int(rcc, 2, des);
            sqlite3_bind_int(rcc, 3, pos);
            sqlite3_bind_double(rcc, 4, 0);
            sqlite3_bind_double(rcc, 5, can);
            sqlite3_step(rcc);
            sqlite3_reset(rcc);
            return static_cast<int>(sqlite3_last_insert_rowid(db));
        };
        const int raiz = concepto(1, 0, ".", "Obra generada", "", 0);
        for (int r = 0; r < RECURSOS; ++r)
            concepto(7, 1 + r % 3, codigo_recurso(r), "Recurso " + std::to_string(r), "",
                     1 + r % 97 + 0.25);
        for (int c = 0; c < CAPITULOS; ++c) {
            const int cap = concepto(1, 0, "C" + std::to_string(c), "Capitulo", "", 0);
            linea(raiz, cap, c, 1);
            for (int u = 0; u < UNIDADES; ++u) {
                const std::string cod = codigo_unidad(c, u);
                const int uni = concepto(2, 0, cod, "Partida " + cod + " de prueba",
                                         "Texto de la partida " + cod, 0);
                const int r = linea(cap, uni, u, 1);
                for (int k = 0; k < RECURSOS_UNIDAD; ++k)
                    linea(uni, 2 + ((c * UNIDADES + u) * 7 + k * 13) % RECURSOS, k, 0.1 + k);
                for (int l = 0; l < LINEAS_MEDICION; ++l) {
                    sqlite3_bind_int(med, 1, r);
                    sqlite3_bind_int(med, 2, l);
                    sqlite3_bind_text(med, 3, "Zona", -1, SQLITE_STATIC);
                    sqlite3_bind_double(med, 4, 1);
                    sqlite3_bind_double(med, 5, 2.5 + l);
                    sqlite3_bind_double(med, 6, 3);
                    sqlite3_bind_null(med, 7);
                    sqlite3_step(med);
                    sqlite3_reset(med);
                }
            }
        }
        sqlite3_finalize(con);
        sqlite3_finalize(rcc);
        sqlite3_finalize(med);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        estado.PauseTiming();
        sqlite3_close(db);
        estado.ResumeTiming();
    }
}

BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Importa)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    g_carpeta =
        (fs::temp_directory_path() / ("cubrel_bench_importa_" + std::to_string(getpid()))).string();
    fs::create_directories(g_carpeta);
    g_bc3 = g_carpeta + "/obra.bc3";
    const size_t bytes = genera_bc3(g_bc3);
    std::printf("archivo: %.1f MB, %d conceptos, %d lineas de descomposicion, %d lineas de "
                "medicion\n",
                bytes / 1048576.0, 1 + CAPITULOS + CAPITULOS * UNIDADES + RECURSOS,
                CAPITULOS + CAPITULOS * UNIDADES * (1 + RECURSOS_UNIDAD),
                CAPITULOS * UNIDADES * LINEAS_MEDICION);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    const double suelo = informe.segundos("BM_Suelo/iterations:2");
    const double importa = informe.segundos("BM_Importa/iterations:1");
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("importacion %.2f s (objetivo < 10); suelo SQLite %.2f s; importacion/suelo %.1f "
                "(objetivo <= 3); memoria maxima %.0f MB (objetivo < 500)\n",
                importa, suelo, suelo > 0 ? importa / suelo : 0.0, uso.ru_maxrss / 1024.0);
    std::error_code ec;
    fs::remove_all(g_carpeta, ec);
    return 0;
}
