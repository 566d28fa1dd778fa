/*
 * Helpers for the fuzz targets: a temporary folder made with mkdtemp on first use and removed at
 * exit by the process that made it, files written there from input bytes, emptying it between
 * runs, splitting text on a separator, aborting with a message, and cutting input at its first
 * NUL.
 */
#include "fuzz/apoyo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace fuzz
{

namespace
{

std::string g_carpeta;
pid_t g_duenyo = 0;

// Only the process that made the folder removes it: a child forked after it was made (the
// fork server's) leaves it to its parent.
void borra_carpeta()
{
    std::error_code ec;
    if (!g_carpeta.empty() && ::getpid() == g_duenyo)
        std::filesystem::remove_all(g_carpeta, ec);
}

} // namespace

const std::string& carpeta()
{
    if (g_carpeta.empty()) {
        std::string plantilla =
            (std::filesystem::temp_directory_path() / "cubrel_fuzz_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so plantilla then holds the real path.
        if (!::mkdtemp(plantilla.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_carpeta = plantilla;
        g_duenyo = ::getpid();
        // Registered only once, because g_carpeta is no longer empty afterwards.
        std::atexit(borra_carpeta);
    }
    return g_carpeta;
}

std::string archivo(const char* nombre, std::string_view bytes)
{
    const std::string ruta = carpeta() + "/" + nombre;
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::perror(ruta.c_str());
        std::abort();
    }
    return ruta;
}

void vacia_carpeta()
{
    std::error_code ec;
    // Errors land in ec and are ignored, so an entry that cannot be removed stays.
    for (const auto& e : std::filesystem::directory_iterator(carpeta(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

std::vector<std::string_view> partes(std::string_view datos, std::string_view separador)
{
    std::vector<std::string_view> r;
    for (;;) {
        const size_t p = datos.find(separador);
        if (p == std::string_view::npos)
            break;
        r.push_back(datos.substr(0, p));
        datos.remove_prefix(p + separador.size());
    }
    // The text after the last separator is always added: "a,b," gives "a", "b" and "".
    r.push_back(datos);
    return r;
}

void fallo(const char* motivo)
{
    std::fprintf(stderr, "fault: %s\n", motivo);
    std::abort();
}

std::string texto(const uint8_t* datos, size_t tam)
{
    std::string s(reinterpret_cast<const char*>(datos), tam);
    // With no NUL, find gives npos and the whole string is kept.
    return s.substr(0, s.find('\0'));
}

} // namespace fuzz
