// Runs a program of the build as a user runs it and keeps what it wrote, for the tests.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct Cejecucion {
    int estado = -1; // exit status; -1 when it could not run or did not exit
    std::string salida;
    std::string errores;
};

inline std::string lee_archivo_prueba(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs `programa` with the arguments; its output and errors go through files of `dir`. With
// `aislado`, no display in its environment and a data folder of its own under `dir` (no
// settings of the person running the tests).
inline Cejecucion ejecuta_programa(const std::filesystem::path& dir, const char* programa,
                                   std::vector<std::string> args, bool aislado = false)
{
    Cejecucion r;
    const std::string out = (dir / "salida.txt").string();
    const std::string err = (dir / "errores.txt").string();
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acciones, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), programa);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string datos = "XDG_DATA_HOME=" + (dir / "xdg").string();
    std::vector<char*> entorno;
    for (char** e = environ; *e; ++e)
        if (!aislado || (std::strncmp(*e, "DISPLAY=", 8) != 0 &&
                         std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0 &&
                         std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0))
            entorno.push_back(*e);
    if (aislado)
        entorno.push_back(datos.data());
    entorno.push_back(nullptr);
    pid_t pid = 0;
    const int e = posix_spawn(&pid, programa, &acciones, nullptr, argv.data(), entorno.data());
    posix_spawn_file_actions_destroy(&acciones);
    if (e != 0)
        return r;
    int estado = 0;
    if (waitpid(pid, &estado, 0) == pid && WIFEXITED(estado))
        r.estado = WEXITSTATUS(estado);
    r.salida = lee_archivo_prueba(out);
    r.errores = lee_archivo_prueba(err);
    return r;
}
