// cubrel-tool fase on a project made by the test.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/mem.h"
#include "app/shell/tests/ejecuta_programa.h"

namespace
{

// Runs cubrel-tool with "fase" put ahead of the given arguments.
Cejecucion herramienta_fase(const std::filesystem::path& dir, std::vector<std::string> args)
{
    args.insert(args.begin(), "fase");
    return ejecuta_programa(dir, CUBREL_TOOL, std::move(args));
}

} // namespace

TEST(HerramientaFase, CreateListDeleteAndCheck)
{
    // The folder name carries the process id, and any leftover folder of the same name is removed
    // first.
    const auto dir =
        std::filesystem::temp_directory_path() / ("cubrel_tool_fase_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string ruta = (dir / "obra.qub").string();
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(ruta.c_str()), 0) << ultimo_error;
        // Sets the root concept's date, which phase 0 (PROYECTO) then shows.
        ASSERT_EQ(ejecuta_sql("update con set fec=20100331 where ide=1", doc), 0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    // A phase with no name or date is expected to get 20100430 and the name "Fase 1ª. Marzo 2010".
    EXPECT_EQ(herramienta_fase(dir, {ruta, "crea"}).estado, 0);
    const Cejecucion dos = herramienta_fase(dir, {ruta, "crea", "Segunda", "20100615"});
    EXPECT_EQ(dos.estado, 0);
    EXPECT_EQ(dos.salida,
              "0\t20100331\tPROYECTO\n1\t20100430\tFase 1\xC2\xAA. Marzo 2010\n" // UTF-8
              "2\t20100615\tSegunda\n");
    // Deleting phase 1 renumbers the later phase, so "Segunda" becomes phase 1.
    const Cejecucion borrada = herramienta_fase(dir, {ruta, "elimina", "1"});
    EXPECT_EQ(borrada.estado, 0);
    EXPECT_EQ(borrada.salida, "0\t20100331\tPROYECTO\n1\t20100615\tSegunda\n");
    const Cejecucion chequeo = herramienta_fase(dir, {ruta, "chequea"});
    EXPECT_EQ(chequeo.estado, 0);
    EXPECT_EQ(chequeo.salida, "");
    // Deleting a phase number that does not exist fails with status 1; an unknown subverb is a
    // usage error with status 2.
    EXPECT_EQ(herramienta_fase(dir, {ruta, "elimina", "7"}).estado, 1);
    EXPECT_EQ(herramienta_fase(dir, {ruta, "gira"}).estado, 2);
    std::filesystem::remove_all(dir);
}
