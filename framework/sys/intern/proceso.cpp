/*
 * Starts external programs from an argument vector with posix_spawnp, and finds programs on the
 * PATH. lanza leaves the program running, while ejecuta waits for it and collects its standard
 * output. Both convert every argument to UTF-8 into a vector of strings and point a
 * null-terminated char* array into it. Those strings must stay alive and unchanged until the spawn
 * returns.
 */
#include "framework/sys/intern/proceso.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/core/mem.h"
#include "framework/core/utf8.h"

extern char** environ;

namespace
{
std::vector<std::string> a_utf8_todos(const std::vector<std::string>& argv)
{
    std::vector<std::string> r;
    for (const std::string& a : argv)
        r.push_back(a_utf8(a));
    return r;
}

std::vector<char*> punteros(std::vector<std::string>& v)
{
    std::vector<char*> p;
    for (std::string& s : v)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}
} // namespace

namespace proceso
{
int lanza(const std::vector<std::string>& argv)
{
    // An empty vector is recorded as a posix_spawn error and nothing is started.
    if (argv.empty())
        return error_pon("posix_spawn");
    std::vector<std::string> v = a_utf8_todos(argv);
    std::vector<char*> p = punteros(v);
    pid_t pid = 0;
    const int e = ::posix_spawnp(&pid, p[0], nullptr, nullptr, p.data(), environ);
    if (e != 0) {
        error_mensaje("%s: %s", argv[0].c_str(), de_utf8(std::strerror(e)).c_str());
        return e;
    }
    // A detached thread waits for the child so it does not remain a zombie, and it retries the
    // wait when a signal interrupts it.
    std::thread([pid] {
        int estado = 0;
        while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}

int ejecuta(const std::vector<std::string>& argv, std::string& salida)
{
    if (argv.empty())
        return -1;
    int tubo[2];
    if (::pipe(tubo) != 0)
        return -1;
    std::vector<std::string> v = a_utf8_todos(argv);
    std::vector<char*> p = punteros(v);
    posix_spawn_file_actions_t acciones;
    ::posix_spawn_file_actions_init(&acciones);
    ::posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    ::posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    ::posix_spawn_file_actions_addclose(&acciones, tubo[1]);
    pid_t pid = 0;
    // After the spawn the parent closes its write end, so read sees end of file once the child
    // exits; if it stayed open, the read loop below would never end.
    const int e = ::posix_spawnp(&pid, p[0], &acciones, nullptr, p.data(), environ);
    ::posix_spawn_file_actions_destroy(&acciones);
    ::close(tubo[1]);
    std::string leido;
    if (e == 0) {
        char b[4096];
        for (;;) {
            const ssize_t n = ::read(tubo[0], b, sizeof b);
            if (n > 0)
                leido.append(b, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
    }
    ::close(tubo[0]);
    if (e != 0)
        return e;
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    // The output is handed over only when the child exited normally with status 0.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return -1;
    salida = leido;
    return 0;
}

std::string en_path(const std::string& programa)
{
    if (programa.empty() || programa.find('/') != std::string::npos)
        return programa;
    const char* path = std::getenv("PATH");
    std::string resto = path ? path : "/usr/bin:/bin";
    size_t i = 0;
    while (i <= resto.size()) {
        size_t f = resto.find(':', i);
        if (f == std::string::npos)
            f = resto.size();
        // An empty PATH entry means the current folder. With "/bin:", the trailing empty entry
        // tests "./" followed by the program name.
        const std::string c = (f > i ? resto.substr(i, f - i) : ".") + "/" + programa;
        if (::access(c.c_str(), X_OK) == 0)
            return c;
        i = f + 1;
    }
    return "";
}
} // namespace proceso
