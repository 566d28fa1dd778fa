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
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "platform/ado/Valor.h"

extern char** environ;

namespace
{

struct Resultado {
    int estado = -1;
    std::string salida;
    std::string errores;
};

std::string lee_archivo(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs cubrel-tool with the arguments, its output and errors into files of `dir`.
Resultado ejecuta_herramienta(const std::filesystem::path& dir, std::vector<std::string> args)
{
    Resultado r;
    const std::string out = (dir / "salida.txt").string();
    const std::string err = (dir / "errores.txt").string();
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acciones, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), CUBREL_TOOL);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int e = posix_spawn(&pid, CUBREL_TOOL, &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    if (e != 0)
        return r;
    int estado = 0;
    if (waitpid(pid, &estado, 0) == pid && WIFEXITED(estado))
        r.estado = WEXITSTATUS(estado);
    r.salida = lee_archivo(out);
    r.errores = lee_archivo(err);
    return r;
}

std::vector<std::string> divide(const std::string& s, char c)
{
    std::vector<std::string> r(1);
    for (char x : s) {
        if (x == c)
            r.emplace_back();
        else
            r.back() += x;
    }
    return r;
}

} // namespace

class Herramienta : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("cubrel_her_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_ruta = (m_dir / "obra.qub").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // root -> C1 (2) -> U1 (3) -> MO1 (4, price 10); two phases, MO1 priced 11 in phase 2.
    void crea_obra()
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        const auto concepto = [&](const char* cod, int32_t tip, int32_t cla, double pre) {
            Cdato c;
            (void)c.pon_texto(cod);
            const int32_t ide = doc.crea_registro("con", c, tip, cla);
            EXPECT_GT(ide, 0) << ultimo_error;
            const ado::Valor p[] = {ado::Valor(pre), ado::Valor(static_cast<int>(ide))};
            EXPECT_EQ(ejecuta_sql("update con set pre=? where ide=?", doc, p), 0);
            return ide;
        };
        const int32_t c1 = concepto("C1", 1, 0, 0);
        const int32_t u1 = concepto("U1", 2, 1, 0);
        const int32_t mo = concepto("MO1", 7, 1, 10);
        int32_t rcc = 0;
        for (const auto& [com, des, can] :
             {std::tuple{1, c1, 2.0}, std::tuple{c1, u1, 3.0}, std::tuple{u1, mo, 4.0}}) {
            const ado::Valor p[] = {ado::Valor(++rcc), ado::Valor(static_cast<int>(com)),
                                    ado::Valor(static_cast<int>(des)), ado::Valor(rcc * 512),
                                    ado::Valor(can)};
            ASSERT_EQ(ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,?,0)",
                                  doc, p),
                      0)
                << ultimo_error;
        }
        ASSERT_EQ(ejecuta_sql("insert into fas (ide,res) values (1,'F1')", doc), 0) << ultimo_error;
        ASSERT_EQ(ejecuta_sql("insert into fas (ide,res) values (2,'F2')", doc), 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(mo))};
        ASSERT_EQ(ejecuta_sql("insert into fascon (ide,fas,con,pre) values (1,2,?,11)", doc, p), 0)
            << ultimo_error;
        ASSERT_EQ(doc.cierra(), 0);
    }

    std::filesystem::path m_dir;
    std::string m_ruta;
};

TEST_F(Herramienta, RecalcDumpsEveryConceptSorted)
{
    crea_obra();
    if (HasFatalFailure())
        return;
    const Resultado r = ejecuta_herramienta(m_dir, {"recalc", m_ruta, "--dump"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    std::vector<std::string> lineas = divide(r.salida, '\n');
    ASSERT_EQ(lineas.back(), ""); // every line ends
    lineas.pop_back();
    ASSERT_EQ(lineas.size(), 5u) << r.salida;
    EXPECT_EQ(lineas[0], "clave\ttip\tcla\tpre\tamb\t_can\t_acu\t_impcan\t_impacu\t_num\tfase1\tfase2");
    // Sorted by key text in the program's byte order; the key text in UTF-8.
    const char* claves[] = {".",
                            "2\xC2\xB7"
                            "1\xC2\xB7U1",
                            "7\xC2\xB7"
                            "1\xC2\xB7MO1",
                            "C1"};
    for (size_t i = 1; i < lineas.size(); ++i) {
        const std::vector<std::string> c = divide(lineas[i], '\t');
        ASSERT_EQ(c.size(), 12u) << lineas[i];
        EXPECT_EQ(c[0], claves[i - 1]);
    }
    const std::vector<std::string> mo = divide(lineas[3], '\t');
    EXPECT_EQ(mo[1], "7");
    EXPECT_EQ(mo[2], "1");
    EXPECT_EQ(mo[3], "10");
    EXPECT_EQ(mo[10], "");   // no row in phase 1
    EXPECT_EQ(mo[11], "11"); // phase 2
    // 2 x 3 x 4 along the only path.
    EXPECT_EQ(mo[5], "24");
    EXPECT_EQ(mo[6], "24");

    // Without --dump nothing goes to the standard output.
    const Resultado s = ejecuta_herramienta(m_dir, {"recalc", m_ruta});
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.salida, "");
}

TEST_F(Herramienta, BadArgumentsAndMissingProjects)
{
    struct Caso {
        const char* id;
        std::vector<std::string> args;
        int estado;
        const char* mensaje;
    };
    const std::string falta = (m_dir / "no_existe.qub").string();
    const Caso casos[] = {
        {"sin orden", {}, 2, "uso: cubrel-tool ORDEN"},
        {"orden desconocida", {"recalcula"}, 2, "Orden desconocida: recalcula"},
        {"sin proyecto", {"recalc"}, 2, "uso: cubrel-tool recalc PROYECTO [--dump]"},
        {"opción desconocida", {"recalc", "x.qub", "--volcado"}, 2, "uso: cubrel-tool recalc"},
        {"proyecto ausente", {"recalc", falta}, 1, "No se puede abrir el proyecto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const Resultado r = ejecuta_herramienta(m_dir, c.args);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
        EXPECT_EQ(r.salida, "");
    }
    EXPECT_FALSE(std::filesystem::exists(falta)); // a missing project is not created
}
