/*
 * Builds the system report as a list of text lines. informe_sistema calls the section helpers in a
 * fixed order, and each appends a heading and its padded ".label: value" lines to the one vector;
 * the folder's file identities come last. Text from the system goes through de_utf8 before
 * formatting. An unreadable uname, an unreadable os-release or meminfo, or no Qt application gives
 * one ERROR line under the heading, and the later sections still run; an unreadable cpuinfo is
 * simply left out.
 */
#include "app/shell/escritorio/sistema.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

// "name:" padded to a common column, then the value.
std::string campo_sis(const char* nombre, const std::string& valor)
{
    // %-20s left-aligns the label and its colon in 20 columns: ".release" with "6.1" gives
    // ".release:", then 11 spaces, then "6.1".
    return formatea("%-20s%s", (std::string(nombre) + ":").c_str(), valor.c_str());
}

std::string lee_texto_sis(const char* ruta, bool& leido)
{
    // Binary mode keeps the bytes unchanged; leido tells only whether the file opened, so an empty
    // file that opens still counts as read.
    std::ifstream f(ruta, std::ios::binary);
    leido = static_cast<bool>(f);
    return leido ? std::string(std::istreambuf_iterator<char>(f), {}) : std::string();
}

// The value of "clave: valor" lines of a /proc file ("MemTotal:   123 kB" -> "123 kB").
std::string valor_proc(const std::string& texto, const char* clave)
{
    std::istringstream s(texto);
    std::string l;
    const size_t n = std::strlen(clave);
    while (std::getline(s, l)) {
        // A line counts when it starts with the key, and the first such line wins.
        if (l.compare(0, n, clave) != 0)
            continue;
        // The colon is searched from the key's end, so keys with spaces or tabs before the colon,
        // such as cpuinfo's "model name", still work; a line with no colon is skipped.
        size_t i = l.find(':', n);
        if (i == std::string::npos)
            continue;
        ++i;
        // Only the blanks after the colon are skipped; trailing units such as " kB" stay in the
        // value.
        while (i < l.size() && (l[i] == ' ' || l[i] == '\t'))
            ++i;
        return l.substr(i);
    }
    // With no matching line the value is empty, and the report shows the label with nothing after
    // it.
    return {};
}

void uname_sis(std::vector<std::string>& r)
{
    r.push_back("uname:");
    utsname u{};
    // On failure errno gives the reason shown in the ERROR line.
    if (uname(&u) != 0) {
        r.push_back(formatea("ERROR: %s", std::strerror(errno)));
        return;
    }
    r.push_back(campo_sis(".sysname", de_utf8(u.sysname)));
    r.push_back(campo_sis(".release", de_utf8(u.release)));
    r.push_back(campo_sis(".version", de_utf8(u.version)));
    r.push_back(campo_sis(".machine", de_utf8(u.machine)));
}

void os_release_sis(std::vector<std::string>& r)
{
    r.push_back("os-release:");
    bool leido = false;
    // Tries /etc/os-release first, then /usr/lib/os-release; the error shows only when both fail.
    std::string t = lee_texto_sis("/etc/os-release", leido);
    if (!leido)
        t = lee_texto_sis("/usr/lib/os-release", leido);
    if (!leido) {
        r.push_back(formatea("ERROR: %s", std::strerror(errno)));
        return;
    }
    for (const std::string& l : lineas_os_release(t))
        r.push_back(l);
}

void proc_sis(std::vector<std::string>& r)
{
    r.push_back("/proc:");
    bool leido = false;
    const std::string mem = lee_texto_sis("/proc/meminfo", leido);
    if (!leido) {
        r.push_back(formatea("ERROR: %s", std::strerror(errno)));
    } else {
        r.push_back(campo_sis(".MemTotal", valor_proc(mem, "MemTotal")));
        r.push_back(campo_sis(".MemAvailable", valor_proc(mem, "MemAvailable")));
    }
    const std::string cpu = lee_texto_sis("/proc/cpuinfo", leido);
    // A missing cpuinfo adds no line at all, while the processor count from sysconf is always
    // added.
    if (leido)
        r.push_back(campo_sis(".model name", de_utf8(valor_proc(cpu, "model name"))));
    r.push_back(campo_sis(".nprocessors", std::to_string(sysconf(_SC_NPROCESSORS_ONLN))));
}

void pantallas_sis(std::vector<std::string>& r)
{
    r.push_back("QScreen:");
    // Without a QGuiApplication the screens and style hints cannot be read, so the QStyleHints
    // section is skipped too.
    if (!QGuiApplication::instance()) {
        r.push_back(formatea("ERROR: %s", LEN("No hay pantalla")));
        return;
    }
    const QList<QScreen*> pantallas = QGuiApplication::screens();
    r.push_back(campo_sis(".screens", std::to_string(pantallas.size())));
    r.push_back(campo_sis(".platform", de_utf8(QGuiApplication::platformName().toStdString())));
    for (QScreen* p : pantallas) {
        const QRect g = p->geometry(), d = p->availableGeometry();
        r.push_back(campo_sis(".name", de_utf8(p->name().toStdString())));
        r.push_back(
            campo_sis(".geometry", formatea("%d %d %d %d", g.x(), g.y(), g.width(), g.height())));
        r.push_back(
            campo_sis(".available", formatea("%d %d %d %d", d.x(), d.y(), d.width(), d.height())));
        r.push_back(campo_sis(".depth", std::to_string(p->depth())));
        // DPI values and sizes are qreals rounded to whole numbers by %.0f, while the pixel ratio
        // keeps two decimals.
        r.push_back(campo_sis(".logicalDpi", formatea("%.0f %.0f", p->logicalDotsPerInchX(),
                                                      p->logicalDotsPerInchY())));
        r.push_back(campo_sis(".physicalDpi", formatea("%.0f %.0f", p->physicalDotsPerInchX(),
                                                       p->physicalDotsPerInchY())));
        r.push_back(campo_sis(".physicalSize", formatea("%.0f %.0f mm", p->physicalSize().width(),
                                                        p->physicalSize().height())));
        r.push_back(campo_sis(".pixelRatio", formatea("%.2f", p->devicePixelRatio())));
        r.push_back(campo_sis(".refreshRate", formatea("%.0f", p->refreshRate())));
    }
    r.push_back("QStyleHints:");
    const QStyleHints* h = QGuiApplication::styleHints();
    r.push_back(campo_sis(".doubleClick", std::to_string(h->mouseDoubleClickInterval())));
    r.push_back(campo_sis(".cursorFlash", std::to_string(h->cursorFlashTime())));
    r.push_back(campo_sis(".wheelLines", std::to_string(h->wheelScrollLines())));
    r.push_back(campo_sis(".dragDistance", std::to_string(h->startDragDistance())));
    r.push_back(campo_sis(".keyboardInterval", std::to_string(h->keyboardInputInterval())));
}

} // namespace

std::vector<std::string> lineas_os_release(const std::string& texto)
{
    std::vector<std::string> r;
    // Each key scans the whole text again, so the output order is that of this list, not the
    // file's; only the first line for each key is used.
    for (const char* clave : {"NAME", "VERSION", "ID", "PRETTY_NAME"}) {
        std::istringstream s(texto);
        std::string l;
        const std::string prefijo = std::string(clave) + "=";
        while (std::getline(s, l)) {
            // Dropping a CR lets files with CR LF endings still match and unquote.
            if (!l.empty() && l.back() == '\r')
                l.pop_back();
            // The prefix includes '=', so VERSION does not match VERSION_ID and ID does not match
            // ID_LIKE.
            if (l.compare(0, prefijo.size(), prefijo) != 0)
                continue;
            std::string v = l.substr(prefijo.size());
            // Quotes are removed only when both ends carry the same mark: "\"My OS\"" gives "My
            // OS", and a lone quote stays.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            r.push_back(campo_sis(("." + std::string(clave)).c_str(), de_utf8(v)));
            break;
        }
    }
    return r;
}

std::vector<std::string> identidad_archivos(const std::string& carpeta)
{
    std::vector<std::pair<std::string, std::string>> filas;
    // The 1252 folder name is converted to UTF-8 for the system calls, and the names read back are
    // converted the other way.
    const std::string nativa = a_utf8(carpeta);
    if (DIR* d = opendir(nativa.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string nombre = e->d_name;
            struct stat st {
            };
            // stat follows links, so a link to a regular file is listed with its target's
            // identity; folders, devices and broken links are skipped.
            if (nombre == "." || nombre == ".." ||
                stat((nativa + "/" + nombre).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            // The inode is widened to 64 bits and printed as its high and low 32-bit halves:
            // device 2049 and inode 5 give "2049.0.5", and inode 4294967297 gives high 1, low 1.
            const auto ino = static_cast<unsigned long long>(st.st_ino);
            const std::string n = de_utf8(nombre);
            // %32s right-aligns the name in 32 columns; a longer name is printed whole.
            filas.emplace_back(n, formatea("%32s: %u.%u.%u", n.c_str(),
                                           static_cast<unsigned>(st.st_dev),
                                           static_cast<unsigned>(ino >> 32),
                                           static_cast<unsigned>(ino & 0xFFFFFFFFu)));
        }
        closedir(d);
    }
    // Pairs sort on the converted name first, so the order is by name whatever order readdir
    // returned.
    std::sort(filas.begin(), filas.end());
    std::vector<std::string> r;
    for (auto& f : filas)
        r.push_back(std::move(f.second));
    return r;
}

std::vector<std::string> informe_sistema(const std::string& carpeta)
{
    std::vector<std::string> r;
    uname_sis(r);
    os_release_sis(r);
    proc_sis(r);
    pantallas_sis(r);
    // A folder that cannot be opened leaves only this line, with no file lines and no ERROR.
    r.push_back(campo_sis("Archivos", carpeta));
    for (std::string& l : identidad_archivos(carpeta))
        r.push_back(std::move(l));
    return r;
}
