// FIEBDC-3 import of a generated file of 50,000 concepts, 150,000 decomposition lines and
// 100,000 measurement lines (100 chapters of 250 unit items, each of 5 resources, and a
// four-line measurement per unit item) into a new SQLite project, beside the floor: the rows
// the import leaves, inserted with prepared SQLite statements in one transaction into a new
// project of the same schema. Prints both, the ratio (goal <= 3), the whole import (goal
// < 10 s) and the peak resident memory (goal < 500 MB).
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
#include "bench/importa_medida.h"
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
        if (!importa_medida(estado, g_bc3,
                            g_carpeta + "/importa" + std::to_string(++g_corrida) + ".qub"))
            return;
    }
}

// The floor: the rows the import leaves, with their final values, inserted with prepared
// statements into a new project of the same schema (so every index the import maintains is
// maintained here too): the concepts with their extension rows, the decomposition lines with
// their quantities, and the measurement of each unit item as the compressed field of its line.
void BM_Suelo(benchmark::State& estado)
{
    for (auto _ : estado) {
        estado.PauseTiming();
        const std::string ruta = g_carpeta + "/suelo" + std::to_string(++g_corrida) + ".qub";
        {
            Cpresupuesto doc;
            if (doc.crea(ruta.c_str()) != 0) {
                estado.SkipWithError(ultimo_error);
                return;
            }
            (void)doc.cierra();
        }
        sqlite3* db = nullptr;
        if (sqlite3_open(ruta.c_str(), &db) != SQLITE_OK) {
            estado.SkipWithError("sqlite3_open");
            return;
        }
        estado.ResumeTiming();
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *con = nullptr, *rcc = nullptr, *ext[3] = {};
        sqlite3_prepare_v2(db,
                           "insert into con(ide,cod,tip,cla,uni,res,tex,pre,bc3pre) "
                           "values(?,?,?,?,?,?,?,?,?)",
                           -1, &con, nullptr);
        sqlite3_prepare_v2(db,
                           "insert into rcc(ide,pos,com,des,fac,can,bc3can,med) "
                           "values(?,?,?,?,?,?,?,?)",
                           -1, &rcc, nullptr);
        sqlite3_prepare_v2(db, "insert into car(ide) values(?)", -1, &ext[0], nullptr);
        sqlite3_prepare_v2(db, "insert into var(ide) values(?)", -1, &ext[1], nullptr);
        sqlite3_prepare_v2(db, "insert into rec(ide) values(?)", -1, &ext[2], nullptr);
        int ide = 1; // the root exists
        const auto concepto = [&](int tip, int cla, const std::string& cod, int uni,
                                  const std::string& res, const std::string& tex, double pre,
                                  double bc3pre, sqlite3_stmt* extension) {
            sqlite3_bind_int(con, 1, ++ide);
            sqlite3_bind_text(con, 2, cod.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(con, 3, tip);
            sqlite3_bind_int(con, 4, cla);
            sqlite3_bind_int(con, 5, uni);
            sqlite3_bind_text(con, 6, res.c_str(), -1, SQLITE_TRANSIENT);
            if (tex.empty())
                sqlite3_bind_null(con, 7);
            else
                sqlite3_bind_text(con, 7, tex.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(con, 8, pre);
            sqlite3_bind_double(con, 9, bc3pre);
            sqlite3_step(con);
            sqlite3_reset(con);
            sqlite3_bind_int(extension, 1, ide);
            sqlite3_step(extension);
            sqlite3_reset(extension);
            return ide;
        };
        // A compressed measurement of four lines takes 54 bytes.
        static const unsigned char MEDICION[54] = {0x15, 0xCD, 0x5B, 0x07};
        int ide_linea = 0;
        const auto linea = [&](int com, int des, int pos, double can, double bc3can,
                               bool medicion) {
            sqlite3_bind_int(rcc, 1, ++ide_linea);
            sqlite3_bind_int(rcc, 2, (pos + 1) * 512);
            sqlite3_bind_int(rcc, 3, com);
            sqlite3_bind_int(rcc, 4, des);
            sqlite3_bind_double(rcc, 5, 0);
            sqlite3_bind_double(rcc, 6, can);
            sqlite3_bind_double(rcc, 7, bc3can);
            if (medicion)
                sqlite3_bind_blob(rcc, 8, MEDICION, sizeof MEDICION, SQLITE_STATIC);
            else
                sqlite3_bind_null(rcc, 8);
            sqlite3_step(rcc);
            sqlite3_reset(rcc);
        };
        for (int r = 0; r < RECURSOS; ++r) {
            const double pre = 1 + r % 97 + 0.25;
            concepto(7, 1 + r % 3, codigo_recurso(r), 1, "Recurso " + std::to_string(r), "", pre,
                     pre, ext[2]);
        }
        // The prices the recalculation leaves: a unit item of its resources, a chapter of
        // its unit items, each measured 48.
        const auto recurso = [](int c, int u, int k) {
            return ((c * UNIDADES + u) * 7 + k * 13) % RECURSOS;
        };
        const auto precio_unidad = [&](int c, int u) {
            double p = 0;
            for (int k = 0; k < RECURSOS_UNIDAD; ++k)
                p += (0.1 + k / 100.0) * (1 + recurso(c, u, k) % 97 + 0.25);
            return p;
        };
        for (int c = 0; c < CAPITULOS; ++c) {
            double precio_capitulo = 0;
            for (int u = 0; u < UNIDADES; ++u)
                precio_capitulo += 48 * precio_unidad(c, u);
            const int cap =
                concepto(1, 0, "C" + std::to_string(c), 0, "Capitulo " + std::to_string(c), "",
                         precio_capitulo, 0, ext[0]);
            linea(1, cap, c, 1, 1, false);
            for (int u = 0; u < UNIDADES; ++u) {
                const std::string cod = codigo_unidad(c, u);
                const int uni =
                    concepto(2, 0, cod, 2, "Partida " + cod + " de prueba",
                             "Texto de la partida " + cod + ", con su descripcion completa.",
                             precio_unidad(c, u), 0, ext[1]);
                linea(cap, uni, u, 48, 1, true);
                for (int k = 0; k < RECURSOS_UNIDAD; ++k)
                    linea(uni, 2 + recurso(c, u, k), k, 0.1 + k / 100.0, 0.1 + k / 100.0, false);
            }
        }
        sqlite3_finalize(con);
        sqlite3_finalize(rcc);
        for (sqlite3_stmt* e : ext)
            sqlite3_finalize(e);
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
