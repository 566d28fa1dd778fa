/*
 * Finds the running program's real path, builds the launcher path from it, and starts the launcher
 * as a separate process with that path as its argument. ruta_programa reads the /proc/self/exe
 * link. ruta_lanzador puts "bin/kvstart" under the program's folder. argumentos_lanzador gives the
 * argument vector, which lanza_reinicio converts to UTF-8 and passes to posix_spawn with no shell.
 * Paths stay in the program's own text form between calls and are converted with a_utf8/de_utf8
 * only at the filesystem and process boundary.
 */
#include "app/windows/nucleo/reinicio.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <spawn.h>
#include <unistd.h> // environ

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

std::string ruta_programa()
{
    // The error_code overload means a missing or unreadable link gives an empty string instead of
    // an exception.
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : de_utf8(p.string());
}

std::string ruta_lanzador(const std::string& programa)
{
    // Example: for "/opt/q/prog" the parent is "/opt/q", so the result is "/opt/q/bin/kvstart".
    const std::filesystem::path p(a_utf8(programa));
    return de_utf8((p.parent_path() / "bin" / "kvstart").string());
}

std::vector<std::string> argumentos_lanzador(const std::string& lanzador,
                                             const std::string& programa)
{
    return {lanzador, programa};
}

int lanza_reinicio(const std::string& lanzador, const std::string& programa)
{
    // Empty paths are refused before anything is spawned, with the same recorded message as a
    // failed spawn.
    if (lanzador.empty() || programa.empty())
        return error_pon(LEN("No se ha podido ejecutar el programa de reinicio"));
    std::vector<std::string> args;
    // All the UTF-8 copies are made before any pointer is taken. A push_back after a.data() could
    // reallocate args and leave argv pointing at freed buffers. args must also stay alive until
    // posix_spawn returns.
    for (const std::string& a : argumentos_lanzador(lanzador, programa))
        args.push_back(a_utf8(a));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The launcher outlives the program: it gets its own session so that closing this
    // one's terminal or process group does not take it along.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // argv[0] is both the file executed and the child's argv[0]. posix_spawn does not search PATH,
    // and the child inherits this process's environment.
    const int e = posix_spawn(&pid, argv[0], nullptr, &atributos, argv.data(), environ);
    posix_spawnattr_destroy(&atributos);
    // posix_spawn returns the error number instead of setting errno, so e itself goes to strerror.
    if (e != 0)
        return error_mensaje("%s (%s)\n%s", LEN("No se ha podido ejecutar el programa de reinicio"),
                             lanzador.c_str(), de_utf8(std::strerror(e)).c_str());
    return 0;
}
