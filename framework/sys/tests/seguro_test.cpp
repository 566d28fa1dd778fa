/*
 * Tests seguro's temporary-file writing. A seguro::Temporal is made for a target path and written
 * through nombre(); it is then either placed over the target with coloca() or dropped at the end
 * of its scope, in which case the target keeps its old content. The tests also check
 * comprueba_reemplazable on read-only, existing and missing targets, and check that
 * limpia_temporales removes only the leftovers of ended processes for the given target. Each test
 * works inside its own CarpetaPrueba folder and uses nombres() to prove that no stray files
 * remain. Failed assertions print ultimo_error.
 */
#include "framework/sys/seguro.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace fs = std::filesystem;

namespace
{

// The id of a process that has ended.
pid_t proceso_terminado()
{
    // Forks a child that exits at once, then reaps it, so the id returned belonged to a process
    // that has already ended.
    const pid_t pid = ::fork();
    // _exit in the child skips the atexit handlers and the stdio flushing it inherited from the
    // test process.
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// File names directly inside the test folder, sorted so they compare equal to a sorted expected
// vector whatever order the directory yields.
std::vector<std::string> nombres(const CarpetaPrueba& t)
{
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(t.ruta()))
        r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace

TEST(Seguro, ReplacesOnlyWhenPlacedAndLeavesNothingBehind)
{
    CarpetaPrueba t;
    t.escribe("obra.bc3", "antiguo");
    {
        seguro::Temporal tmp((t / "obra.bc3").c_str());
        ASSERT_EQ(tmp.estado(), 0) << ultimo_error;
        // The temporary name holds the target's name, the marker and this process's id, the same
        // form the cleanup test builds by hand.
        EXPECT_NE(std::string(tmp.nombre()).find("obra.bc3.~cubrel-" + std::to_string(getpid())),
                  std::string::npos);
        // Written but never placed, so leaving the scope must delete it.
        std::ofstream(tmp.nombre()) << "a medias";
    } // never placed: the old file stays, the temporary one goes
    EXPECT_EQ(t.lee("obra.bc3"), "antiguo");
    EXPECT_EQ(nombres(t), std::vector<std::string>{"obra.bc3"});

    ::chmod((t / "obra.bc3").c_str(), 0640);
    {
        // The target was set to 0640 just above; after coloca the new file must carry those same
        // permissions.
        seguro::Temporal tmp((t / "obra.bc3").c_str());
        std::ofstream(tmp.nombre()) << "nuevo";
        ASSERT_EQ(tmp.coloca(), 0) << ultimo_error;
    }
    EXPECT_EQ(t.lee("obra.bc3"), "nuevo");
    // 0640 is owner read and write plus group read.
    EXPECT_EQ(fs::status(t / "obra.bc3").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(nombres(t), std::vector<std::string>{"obra.bc3"});

    // A file whose own name matters is made inside a temporary folder, under that name.
    {
        // The second argument asks for the folder form, so the file keeps the target's own name.
        seguro::Temporal tmp((t / "obra.qub").c_str(), true);
        ASSERT_EQ(tmp.estado(), 0) << ultimo_error;
        EXPECT_EQ(fs::path(tmp.nombre()).filename(), "obra.qub");
        std::ofstream(tmp.nombre()) << "proyecto";
        // A companion file beside the main one; afterwards only obra.bc3 and obra.qub are listed,
        // so the folder and its companion are gone.
        std::ofstream(std::string(tmp.nombre()) + "-wal") << "diario";
        ASSERT_EQ(tmp.coloca(), 0) << ultimo_error;
    }
    EXPECT_EQ(t.lee("obra.qub"), "proyecto");
    EXPECT_EQ(nombres(t), (std::vector<std::string>{"obra.bc3", "obra.qub"}));
}

TEST(Seguro, KeepsTakenNamesAndTellsReadOnlyTargets)
{
    CarpetaPrueba t;
    t.escribe("fijo.bc3", "de la persona");
    ::chmod((t / "fijo.bc3").c_str(), 0444);
    t.escribe("ocupado.bc3", "otro");
    {
        seguro::Temporal tmp((t / "ocupado.bc3").c_str());
        std::ofstream(tmp.nombre()) << "nuevo";
        // coloca(false) refuses to replace an existing target, and the message begins with "Existe
        // el archivo".
        EXPECT_NE(tmp.coloca(false), 0);
        EXPECT_EQ(std::string(ultimo_error).find("Existe el archivo"), 0u) << ultimo_error;
    }
    EXPECT_EQ(t.lee("ocupado.bc3"), "otro");
    // fijo.bc3 was made 0444 above, so it counts as not replaceable.
    EXPECT_NE(seguro::comprueba_reemplazable((t / "fijo.bc3").c_str()), 0);
    EXPECT_EQ(std::string(ultimo_error).find("Archivo de solo lectura"), 0u) << ultimo_error;
    EXPECT_EQ(seguro::comprueba_reemplazable((t / "ocupado.bc3").c_str()), 0);
    // A target that does not exist yet counts as replaceable.
    EXPECT_EQ(seguro::comprueba_reemplazable((t / "nuevo.bc3").c_str()), 0);
    EXPECT_EQ(nombres(t), (std::vector<std::string>{"fijo.bc3", "ocupado.bc3"}));
}

TEST(Seguro, TheNextWriteRemovesWhatDeadProcessesLeft)
{
    CarpetaPrueba t;
    const std::string muerto = std::to_string(proceso_terminado());
    // The parent process is alive while the test runs.
    const std::string vivo = std::to_string(getppid());
    const char* dejados[] = {"obra.qub.~cubrel-M-abcdef",      "obra.qub.~cubrel-M-abcdef-wal",
                             "obra.qub.~cubrel-M-abcdef-shm",  "obra.qub.~cubrel-V-abcdef",
                             "obra.qub.~cubrel-M-abc",         "otra.qub.~cubrel-M-abcdef",
                             "obra.qub.~cubrel-M-abcdef.copia"};
    for (std::string n : dejados) {
        // The letter between dashes is swapped for an id: replacing at m + 1 changes one
        // character, so with ended id 4242 "obra.qub.~cubrel-M-abcdef" becomes
        // "obra.qub.~cubrel-4242-abcdef".
        const size_t m = n.find("-M-"), v = n.find("-V-");
        if (m != std::string::npos)
            n.replace(m + 1, 1, muerto);
        if (v != std::string::npos)
            n.replace(v + 1, 1, vivo);
        t.escribe(n, "x");
    }
    // A folder-form leftover of the ended process with a file inside; it must go as well.
    t.escribe("obra.qub.~cubrel-" + muerto + "-carpet/obra.qub", "proyecto a medias");
    seguro::limpia_temporales((t / "obra.qub").c_str());
    // Only ours, of a dead process, of this target: a live process's, a name that is not of
    // the form and another target's stay.
    std::vector<std::string> quedan{
        "obra.qub.~cubrel-" + muerto + "-abc", "obra.qub.~cubrel-" + muerto + "-abcdef.copia",
        "obra.qub.~cubrel-" + vivo + "-abcdef", "otra.qub.~cubrel-" + muerto + "-abcdef"};
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(nombres(t), quedan);
}
