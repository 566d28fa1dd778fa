/*
 * Writes the automation call log. Each call to anota_auto opens the file anew, appends one dated
 * line with credentials masked by enmascara_claves, and closes it. On every write, archivo_auto
 * makes and checks a private folder under the temporary folder, and refuses one that is not a
 * directory owned by the user. The flag g_empezado makes the first successful open of a run
 * truncate the file; reinicia_auto clears it so the next line starts a new file.
 */
#include "app/shell/escritorio/autolog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"

namespace
{

// Set by the first successful open; until then every open truncates. Only reinicia_auto clears it.
bool g_empezado = false;

// Lowers ASCII letters only, so the keys it is compared with must be written in lower case.
char minuscula_auto(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether clave, given in lower case, stands at position i of t in any letter case; false when it
// would run past the end.
bool empieza_por(std::string_view t, size_t i, std::string_view clave)
{
    if (i + clave.size() > t.size())
        return false;
    for (size_t k = 0; k < clave.size(); ++k)
        if (minuscula_auto(t[i + k]) != clave[k])
            return false;
    return true;
}

} // namespace

std::string enmascara_claves(const std::string& texto)
{
    static constexpr std::string_view CLAVES[] = {"pwd=", "password="};
    std::string r;
    r.reserve(texto.size());
    // Copies byte by byte. At a key it copies the key as written, skips its value and puts "****"
    // there: "Server=x;PWD=abc;Db=y" becomes "Server=x;PWD=****;Db=y".
    for (size_t i = 0; i < texto.size();) {
        size_t largo = 0;
        // A key starts the text or follows a separator, so "xpwd=" is not one.
        const bool inicio = i == 0 || texto[i - 1] == ';' || texto[i - 1] == ' ' ||
                            texto[i - 1] == '\t' || texto[i - 1] == '"' || texto[i - 1] == '\'' ||
                            texto[i - 1] == '\n';
        for (std::string_view c : CLAVES)
            if (inicio && empieza_por(texto, i, c))
                largo = c.size();
        if (largo == 0) {
            r += texto[i++];
            continue;
        }
        r.append(texto, i, largo);
        i += largo;
        size_t fin = i;
        // A braced value runs to the first '}', inclusive, or to the end when none closes it, so
        // "PWD={a;b}" masks "{a;b}" whole.
        if (fin < texto.size() && texto[fin] == '{') { // ODBC braces may hold ';'
            const size_t cierre = texto.find('}', fin);
            fin = cierre == std::string::npos ? texto.size() : cierre + 1;
        } else
            while (fin < texto.size() && texto[fin] != ';' && texto[fin] != '\r' &&
                   texto[fin] != '\n' && texto[fin] != '"' && texto[fin] != '\'')
                ++fin;
        // An empty value, as in "PWD=;", stays empty and is not masked.
        if (fin > i)
            r += "****";
        i = fin;
    }
    return r;
}

std::string archivo_auto()
{
    const char* t = dirtemporal("automatizacion", nullptr);
    if (!t)
        return {};
    const std::string carpeta = a_utf8(t);
    // A folder of its own, closed to other users even when the temporary folder is shared.
    if (::mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {
    };
    // lstat, not stat, so a symbolic link in the folder's place is refused rather than followed; a
    // folder of another user is refused too.
    if (::lstat(carpeta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    // Tightens a folder that already existed with group or other permission bits.
    if ((st.st_mode & 077) != 0 && ::chmod(carpeta.c_str(), 0700) != 0)
        return {};
    return carpeta + "/auto.log";
}

void reinicia_auto()
{
    g_empezado = false;
}

void anota_auto(const std::string& texto)
{
    if (texto.empty())
        return;
    const std::string ruta = archivo_auto();
    if (ruta.empty())
        return;
    // O_NOFOLLOW refuses a link in the file's place, and O_APPEND sends each write to the current
    // end.
    int banderas = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
    if (!g_empezado)
        banderas |= O_TRUNC; // the file holds the current run only
    const int fd = ::open(ruta.c_str(), banderas, 0600);
    if (fd < 0)
        return;
    // Only a successful open ends the first-line state, so after a failed first attempt the next
    // open still truncates.
    g_empezado = true;
    (void)::fchmod(fd, 0600);
    const char* cuando = fecha_hora_formato(ahora(), "d/m/a h:m:s");
    const std::string linea =
        std::string(cuando ? cuando : "") + " : " + enmascara_claves(texto) + "\r\n";
    const char* p = linea.data();
    size_t queda = linea.size();
    // Loops over partial writes; an error or a zero-byte write drops the rest of the line.
    while (queda > 0) {
        const ssize_t n = ::write(fd, p, queda);
        if (n <= 0)
            break;
        p += n;
        queda -= static_cast<size_t>(n);
    }
    ::close(fd);
}

void anota_auto_formato(const char* formato, ...)
{
    // Formatted output longer than 4095 bytes is cut by vsnprintf.
    char buf[4096];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(buf, sizeof buf, formato, a);
    va_end(a);
    anota_auto(buf);
}
