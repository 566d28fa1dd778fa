/*
 * Reads and writes whole files and lists folders with std streams, std::filesystem and POSIX
 * calls, mapping each 1252 path through a_sistema before it reaches the system. Every failure goes
 * through error_archivo, which records the message with the path, so each int function returns 0
 * or that recorded result. graba writes a temporary file beside the target, syncs it and renames
 * it over the target; carpeta, nombre and une only split and join path texts and touch no file.
 */
#include "framework/core/intern/es.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"

namespace es
{

namespace
{

// Through the core's file-name hook, so that with the path layer linked in these files are
// found as every other file is.
std::string a_sistema(const char* camino)
{
    return ruta_nativa(camino ? camino : "");
}

int error_archivo(const char* mensaje, const char* camino)
{
    return error_mensaje("%s (%s)", mensaje, camino ? camino : "");
}

size_t fin_carpeta(std::string_view c)
{
    // Position of the last / or \, or 0 when there is none, so carpeta gives "" both for a bare
    // name and for "/x".
    const size_t p = c.find_last_of("/\\");
    return p == std::string_view::npos ? 0 : p;
}

} // namespace

int lee(const char* camino, std::string& datos)
{
    std::ifstream f(a_sistema(camino), std::ios::binary);
    // A null or empty path is refused along with a failed open.
    if (!camino || !*camino || !f)
        return error_archivo(LEN("Al abrir archivo"), camino);
    // Binary mode reads the bytes unchanged; datos is replaced only on success, so a failure
    // leaves the caller's text as it was.
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad())
        return error_archivo(LEN("Al abrir archivo"), camino);
    datos = std::move(s);
    return 0;
}

int graba(const char* camino, std::string_view datos, bool exclusivo)
{
    if (!camino || !*camino)
        return error_archivo(LEN("Al crear archivo"), camino);
    const std::string destino = a_sistema(camino);
    std::error_code ec;
    // An error from exists is taken as absence.
    if (exclusivo && std::filesystem::exists(destino, ec))
        return error_archivo(LEN("Al crear archivo"), camino);
    // mkstemp replaces the six X's with a unique name in the target's folder, so the rename stays
    // within that folder.
    std::string temporal = destino + ".XXXXXX";
    const int fd = mkstemp(temporal.data());
    if (fd < 0)
        return error_archivo(LEN("Al crear archivo"), camino);
    bool bien = true;
    for (size_t hecho = 0; hecho < datos.size();) {
        const ssize_t n = ::write(fd, datos.data() + hecho, datos.size() - hecho);
        // A write interrupted by a signal is retried, and a short write continues from where it
        // stopped; 0 or any other error fails.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            bien = false;
            break;
        }
        hecho += static_cast<size_t>(n);
    }
    // fsync and close run even after a failed write so the descriptor is always closed, and the
    // data reach the disk before the rename makes them visible.
    bien = ::fsync(fd) == 0 && bien;
    bien = ::close(fd) == 0 && bien;
    if (bien) {
        // Files made by the program are readable by the user's group, like fopen's.
        std::filesystem::permissions(
            temporal,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read,
            ec);
        // The rename replaces an existing target in one step; a failure of the permission change
        // is ignored.
        bien = std::rename(temporal.c_str(), destino.c_str()) == 0;
    }
    if (!bien) {
        // The temporary is removed on any failure, so no .XXXXXX file is left behind.
        std::remove(temporal.c_str());
        return error_archivo(LEN("Al crear archivo"), camino);
    }
    return 0;
}

bool existe(const char* camino)
{
    std::error_code ec;
    return camino && *camino && std::filesystem::is_regular_file(a_sistema(camino), ec);
}

void borra(const char* camino)
{
    std::error_code ec;
    std::filesystem::remove(a_sistema(camino), ec);
}

std::string carpeta(const char* camino)
{
    const std::string_view c = camino ? camino : "";
    return std::string(c.substr(0, fin_carpeta(c)));
}

std::string nombre(const char* camino)
{
    std::string_view c = camino ? camino : "";
    const size_t p = c.find_last_of("/\\");
    if (p != std::string_view::npos)
        c.remove_prefix(p + 1);
    const size_t punto = c.rfind('.');
    // Only a dot after the first character starts the extension, so ".len" stays whole and
    // "a.b.len" gives "a.b".
    if (punto != std::string_view::npos && punto > 0)
        c = c.substr(0, punto);
    return std::string(c);
}

std::string une(std::string_view carpeta, std::string_view nombre)
{
    std::string s(carpeta);
    // "/" is added only to a non-empty folder that lacks a separator; an empty folder gives the
    // bare name.
    if (!s.empty() && s.back() != '/' && s.back() != '\\')
        s += '/';
    s += nombre;
    return s;
}

int lista(const char* carpeta, const char* extension, std::vector<std::string>& archivos)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(a_sistema(carpeta), ec);
    if (ec)
        return error_archivo(LEN("Al abrir archivo"), carpeta);
    std::vector<std::string> nombres;
    // extension must not be null.
    const size_t ne = std::strlen(extension);
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            return error_archivo(LEN("Al abrir archivo"), carpeta);
        if (!it->is_regular_file(ec))
            continue;
        const std::string n = de_utf8(it->path().filename().string());
        // The name, converted from UTF-8, must be longer than the extension, so a file named only
        // ".len" is skipped; the ending is compared with compara_texto mode 1.
        if (n.size() > ne && compara_texto(n.c_str() + n.size() - ne, extension, 1) == 0)
            nombres.push_back(n);
    }
    // Sorted by bare name with compara_texto mode 0, before the folder is joined on.
    std::sort(nombres.begin(), nombres.end(), [](const std::string& a, const std::string& b) {
        return compara_texto(a.c_str(), b.c_str(), 0) < 0;
    });
    // archivos is replaced only once the whole listing has succeeded.
    archivos.clear();
    for (const std::string& n : nombres)
        archivos.push_back(une(carpeta, n));
    return 0;
}

} // namespace es
