// cubrel-tool fase on a project made by the test.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/mem.h"

extern char** environ;

namespace
{

struct Salida_fase {
    int estado = -1;
    std::string salida;
};

Salida_fase herramienta_fase(const std::filesystem::path& dir, std::vector<std::string> args)
{
    Salida_fase r;
    const std::string out = (dir / "salida.txt").string();
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), CUBREL_TOOL);
    args.insert(args.begin() + 1, "fase");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int e = posix_spawn(&pid, CUBREL_TOOL, &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    int estado = 0;
    if (e != 0 || waitpid(pid, &estado, 0) != pid || !WIFEXITED(estado))
        return r;
    r.estado = WEXITSTATUS(estado);
    std::ifstream f(out, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    r.salida = s.str();
    return r;
}

} // namespace

TEST(HerramientaFase, CreateListDeleteAndCheck)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("cubrel_tool_fase_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string ruta = (dir / "obra.qub").string();
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(ruta.c_str()), 0) << ultimo_error;
        ASSERT_EQ(ejecuta_sql("update con set fec=20100331 where ide=1", doc), 0);
        ASSERT_EQ(doc.cierra(), 0);
    }
    EXPECT_EQ(herramienta_fase(dir, {ruta, "crea"}).estado, 0);
    const Salida_fase dos = herramienta_fase(dir, {ruta, "crea", "Segunda", "20100615"});
    EXPECT_EQ(dos.estado, 0);
    EXPECT_EQ(dos.salida,
              "0\t20100331\tPROYECTO\n1\t20100430\tFase 1\xC2\xAA. Marzo 2010\n" // UTF-8
              "2\t20100615\tSegunda\n");
    const Salida_fase borrada = herramienta_fase(dir, {ruta, "elimina", "1"});
    EXPECT_EQ(borrada.estado, 0);
    EXPECT_EQ(borrada.salida, "0\t20100331\tPROYECTO\n1\t20100615\tSegunda\n");
    const Salida_fase chequeo = herramienta_fase(dir, {ruta, "chequea"});
    EXPECT_EQ(chequeo.estado, 0);
    EXPECT_EQ(chequeo.salida, "");
    EXPECT_EQ(herramienta_fase(dir, {ruta, "elimina", "7"}).estado, 1);
    EXPECT_EQ(herramienta_fase(dir, {ruta, "gira"}).estado, 2);
    std::filesystem::remove_all(dir);
}
