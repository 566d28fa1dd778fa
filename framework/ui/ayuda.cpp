/*
 * Opens help pages, documents and other programs. Help files are looked for by base path and topic
 * in the program's data and base folders. They open through gancho_abre_url, whose default hands
 * the path to the desktop, or only prints it when no person answers. Programs start through
 * posix_spawnp with their own folder as working folder. A waiting run polls the child ten times a
 * second and can be stopped through the progress display; a run that does not wait leaves a
 * detached thread to reap the child.
 */
#include "framework/ui/ayuda.h"

#include <QDesktopServices>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/proceso.h"

extern char** environ;

namespace
{

bool existe(const std::string& camino)
{
    struct stat s;
    // Only regular files count, so a folder with the same name is not found.
    return ::stat(a_utf8(camino).c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

int abre_con_escritorio(const char* camino)
{
    // Runs without a person print what would open and report success.
    if (modo_respuestas() != Cmodo_respuestas::persona) {
        imprime_salida("%s: %s\n", LEN("Abre"), camino);
        return 0;
    }
    // A text containing "://" is taken as a URL; any other text is taken as a local path.
    const QUrl url = std::strstr(camino, "://")
                         ? QUrl(QString::fromStdString(a_utf8(camino)))
                         : QUrl::fromLocalFile(QString::fromStdString(a_utf8(camino)));
    return QDesktopServices::openUrl(url) ? 0 : 1;
}

int abre(const std::string& camino)
{
    const int r = gancho_abre_url(camino.c_str());
    // Each failure is reported to the user here, so callers only need to look at the result.
    if (r != 0)
        error_mensaje("%s (%s)", LEN("No se pudo abrir"), camino.c_str());
    return r;
}

// A file of the program's own folders (base and data, and their Util), or "".
std::string en_carpetas_programa(const std::string& nombre)
{
    // The search order is base, base/Util, data, data/Util; the first regular file found wins.
    for (const char* carpeta : {carpeta_base(), carpeta_datos()}) {
        for (const char* sub : {"", "/Util"}) {
            const std::string c = std::string(carpeta) + sub + "/" + nombre;
            if (existe(c))
                return c;
        }
    }
    return "";
}

// The first of the base with the extensions that exists, opened for the user; 1 when one
// opened.
int abre_primero(const std::string& base, std::initializer_list<const char*> extensiones)
{
    for (const char* ext : extensiones) {
        const std::string c = base + ext;
        if (existe(c))
            return abre(c) == 0 ? 1 : 0;
    }
    return 0;
}

// Waits for a child that nobody waits for, so that it leaves no zombie behind.
void recoge_hijo(pid_t pid)
{
    // waitpid is retried when a signal interrupts it; the detached thread ends once the child is
    // reaped.
    std::thread([pid] {
        int estado = 0;
        while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// A program named without folder is searched in the program's own folders and then in the
// PATH; ':' names (drive scans elsewhere) are looked for only in the program's folders.
std::string localiza_programa(const char* programa, bool& encontrado)
{
    std::string p = programa ? programa : "";
    if (p.size() >= 2 && p.front() == '"' && p.back() == '"')
        p = p.substr(1, p.size() - 2);
    encontrado = true;
    if (p.empty())
        return p;
    const bool dos_puntos = p[0] == ':';
    if (dos_puntos)
        p.erase(0, 1);
    // A name with a slash or backslash is made absolute from the base folder, and that file must
    // exist.
    if (p.find('/') != std::string::npos || p.find('\\') != std::string::npos) {
        const std::string c = camino_absoluto(carpeta_base(), p.c_str(), nullptr);
        encontrado = existe(c);
        return c;
    }
    if (const std::string c = en_carpetas_programa(p); !c.empty())
        return c;
    if (dos_puntos) {
        encontrado = false;
        return p;
    }
    // encontrado stays true here; a program that is not found then shows up as a posix_spawnp
    // failure.
    return p; // posix_spawnp searches the PATH
}

} // namespace

int (*gancho_abre_url)(const char* camino) = abre_con_escritorio;

void muestra_ayuda(const char* tema)
{
    std::string t = tema ? tema : "";
    // The topic PROGRAMA counts as no topic, so the help opens without a topic page.
    if (compara_texto(t.c_str(), "PROGRAMA", 1) == 0)
        t.clear();
    // For LEAME, a LEAME file is tried in the data folder and then in the base folder; when
    // neither opens, the program's help is opened with LEAME as topic.
    if (compara_texto(t.c_str(), "LEAME", 1) == 0) {
        for (const char* carpeta : {carpeta_datos(), carpeta_base()})
            if (abre_ayuda((std::string(carpeta) + "/LEAME").c_str(), nullptr))
                return;
    }
    const std::string nombre = nombre_clase_marco();
    if (abre_ayuda((std::string(carpeta_datos()) + "/" + nombre).c_str(), t.c_str()))
        return;
    abre_ayuda((std::string(carpeta_base()) + "/" + nombre).c_str(), t.c_str());
}

int abre_ayuda(const char* base, const char* tema)
{
    if (!base)
        return 0;
    const std::string b = base;
    if (tema && *tema) {
        std::string pagina = tema;
        std::string ancla;
        // An anchor after '#' is cut off for the file search and added back to the path that
        // opens; for example, "cap/uno#b" looks for base/cap/uno and then base/cap_uno, and opens
        // the first one found with #b.
        if (const std::size_t a = pagina.find('#'); a != std::string::npos) {
            ancla = pagina.substr(a);
            pagina.erase(a);
        }
        for (const std::string& p : {b + "/" + pagina, b + "/" + [&] {
                                         std::string s = pagina;
                                         for (char& c : s)
                                             if (c == '/' || c == '\\')
                                                 c = '_';
                                         return s;
                                     }()}) {
            if (existe(p))
                return abre(p + ancla) == 0 ? 1 : 0;
        }
    }
    // With no topic, or no topic page, the base with a document extension is tried in this order.
    for (const char* ext : {".htm", ".html", ".rtf", ".wri", ".doc"}) {
        const std::string c = b + ext;
        if (existe(c))
            return abre(c) == 0 ? 1 : 0;
    }
    return 0;
}

int ayuda_contexto(std::int32_t contexto, const char* archivo)
{
    const std::string base = carpeta_base();
    // 100000 and 100001 look only in the base folder, and only with the three document extensions.
    if (contexto == 100000)
        return abre_primero(base + "/leame", {".rtf", ".wri", ".doc"});
    if (contexto == 100001)
        return abre_primero(base + "/" + nombre_clase_marco(), {".rtf", ".wri", ".doc"});
    const std::string b = base + "/" + (archivo && *archivo ? archivo : nombre_clase_marco());
    if (contexto == 0)
        return abre_ayuda(b.c_str(), nullptr);
    const std::string tema = std::to_string(contexto);
    // A number is used as the topic page, e.g. 25 looks for b/25; when nothing opens, the base's
    // document is tried instead.
    if (const int r = abre_ayuda(b.c_str(), tema.c_str()))
        return r;
    return abre_ayuda(b.c_str(), nullptr);
}

int ayuda_contexto(const char* contexto_archivo)
{
    // Expects "context:file"; without a colon nothing opens. strtol reads the leading number, so
    // "12:guia" gives context 12 and file guia.
    const char* dos_puntos = contexto_archivo ? std::strchr(contexto_archivo, ':') : nullptr;
    if (!dos_puntos)
        return 0;
    const auto contexto = static_cast<std::int32_t>(std::strtol(contexto_archivo, nullptr, 10));
    return ayuda_contexto(contexto, dos_puntos + 1);
}

int ejecuta_proceso(const char* programa, const std::vector<std::string>& argumentos, bool muestra,
                    bool espera)
{
    (void)muestra;
    if ((!programa || !*programa) && argumentos.empty())
        return 0;
    bool encontrado = true;
    const std::string p = localiza_programa(programa, encontrado);
    if (!encontrado)
        return error_mensaje("%s\n(%s)", LEN("No encontrado programa"), programa);
    // argv points into these strings, so they must live until posix_spawnp returns.
    std::vector<std::string> utf8;
    utf8.push_back(a_utf8(p));
    for (const std::string& a : argumentos)
        utf8.push_back(a_utf8(a));
    std::vector<char*> argv;
    for (std::string& s : utf8)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // The program's folder is its working folder, as when it is started from there.
    posix_spawn_file_actions_t acciones;
    ::posix_spawn_file_actions_init(&acciones);
    // The working folder is everything up to the last '/' of the located program; a bare name left
    // for the PATH search gets no chdir.
    const std::size_t barra = utf8[0].rfind('/');
    const std::string carpeta = barra == std::string::npos ? "" : utf8[0].substr(0, barra + 1);
    if (!carpeta.empty())
        ::posix_spawn_file_actions_addchdir_np(&acciones, carpeta.c_str());
    pid_t pid = 0;
    const int e = ::posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&acciones);
    if (e != 0)
        return error_mensaje("%s\n(%s %s)", LEN("No se pudo crear el proceso"), p.c_str(),
                             std::strerror(e));
    if (!espera) {
        recoge_hijo(pid);
        return 0;
    }
    int estado = 0;
    // Polls every 100 ms, ten times per second. After each second proceso_texto shows the count,
    // and a nonzero answer stops the wait, leaves the child to a reaper thread and returns -1.
    for (int segundos = 0;; ++segundos) {
        for (int i = 0; i < 10; ++i) {
            const pid_t r = ::waitpid(pid, &estado, WNOHANG);
            if (r == pid) {
                // The child's exit code is the result; a child ended by a signal is reported as an
                // error.
                if (WIFEXITED(estado))
                    return WEXITSTATUS(estado);
                return error_mensaje("%s\n(%s)", LEN("En el proceso"), p.c_str());
            }
            if (r < 0)
                return error_mensaje("%s\n(%s)", LEN("En el proceso"), p.c_str());
            ::usleep(100000);
        }
        if (proceso_texto("%d", segundos)) {
            recoge_hijo(pid);
            return -1;
        }
    }
}

int ejecuta_programa(const char* programa, const char* archivo, bool muestra, bool espera)
{
    if (!programa || !*programa)
        return 0;
    std::vector<std::string> argumentos;
    if (archivo && *archivo) {
        std::string f = archivo;
        if (f.size() >= 2 && f.front() == '"' && f.back() == '"')
            f = f.substr(1, f.size() - 2);
        // A file name starting with ':' is looked for in the program's folders and replaced by the
        // full path found.
        if (!f.empty() && f[0] == ':') {
            const std::string c = en_carpetas_programa(f.substr(1));
            if (c.empty())
                return error_mensaje("%s\n(%s)", LEN("No encontrado archivo"), f.c_str());
            f = c;
        }
        bool encontrado = true;
        const std::string p = localiza_programa(programa, encontrado);
        // A relative file is resolved against the located program's path when that path has a
        // folder.
        if (f[0] != '/' && p.find('/') != std::string::npos)
            f = camino_absoluto(p.c_str(), f.c_str(), nullptr);
        argumentos.push_back(f);
    }
    return ejecuta_proceso(programa, argumentos, muestra, espera);
}

int abre_documento(const char* archivo)
{
    if (!archivo || !*archivo)
        return 0;
    return abre(archivo);
}

int abre_notepad(const char* archivo)
{
    return abre_documento(archivo);
}

int presenta_texto(const Clis& lineas)
{
    if (lineas.numero() == 0)
        return 0;
    // Writes the lines to a temporary .txt file and opens it; -1 when the file cannot be written.
    const char* camino = dirtemporal("presenta", "txt");
    if (!camino || arcgraba_nombre(camino, lineas) != 0)
        return -1;
    return abre_notepad(camino);
}

int presenta_rtf(const Clis& lineas)
{
    const char* camino = dirtemporal("presenta", "rtf");
    if (!camino || arcgraba_nombre(camino, lineas) != 0)
        return -1;
    return abre_wri(camino);
}

int abre_wri(const char* archivo)
{
    // Turns any nonzero result into 1.
    return abre_documento(archivo) == 0 ? 0 : 1;
}
