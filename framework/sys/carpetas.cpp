/*
 * Wraps POSIX file-system calls behind the header's file and folder functions. It covers
 * stat-based queries for size, type, dates and identity; rename, delete and move; recursive folder
 * creation and removal; disk space; a working-directory guard; and listings built from listado
 * entries. Every path goes through nativo::ruta before reaching the system, while names handed
 * back come from the program's own paths or from de_utf8. Failures are reported through
 * error_mensaje or error_sistema, whose return value the functions pass on; status-returning
 * functions give 0 on success. Listings split a path into folder and pattern, with the folder
 * defaulting to ".".
 */
#include "framework/sys/carpetas.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/intern/caminos.h"
#include "framework/sys/intern/listado.h"
#include "framework/sys/intern/nativo.h"

namespace
{

bool vacio(const char* t)
{
    return !t || !*t;
}

int error_abrir(const char* nombre)
{
    return error_mensaje("%s (%s)", LEN("Al abrir archivo"), nombre ? nombre : "");
}

// Null or empty names fail without a system call. stat follows links, so a link reports its
// target's type, size and times.
bool estado_de(const char* nombre, struct stat& st)
{
    if (vacio(nombre))
        return false;
    const std::string n = nativo::ruta(nombre);
    return ::stat(n.c_str(), &st) == 0;
}

// Copies a file's bytes and mode for a move across file systems.
bool copia_bytes(const std::string& de, const std::string& a)
{
    // The destination is created with the source's permission bits and truncated. Data goes across
    // in 64 KiB chunks, and a short write counts as failure.
    const int e = ::open(de.c_str(), O_RDONLY);
    if (e < 0)
        return false;
    struct stat st;
    ::fstat(e, &st);
    const int s = ::open(a.c_str(), O_WRONLY | O_CREAT | O_TRUNC, st.st_mode & 0777);
    if (s < 0) {
        ::close(e);
        return false;
    }
    std::vector<char> b(1 << 16);
    bool bien = true;
    for (;;) {
        const ssize_t n = ::read(e, b.data(), b.size());
        if (n < 0) {
            bien = false;
            break;
        }
        if (n == 0)
            break;
        if (::write(s, b.data(), n) != n) {
            bien = false;
            break;
        }
    }
    // fsync puts the copied bytes on disk before arcmueve unlinks the original.
    if (bien && ::fsync(s) != 0)
        bien = false;
    ::close(e);
    if (::close(s) != 0)
        bien = false;
    // On success the source's access and modification times are carried over. On failure the
    // partial destination is removed, so no truncated copy stays behind.
    if (bien) {
        struct timespec ts[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, a.c_str(), ts, 0);
    } else {
        ::unlink(a.c_str());
    }
    return bien;
}

Cbusqueda a_registro(const listado::Entrada& e)
{
    Cbusqueda b{};
    // POSIX state maps onto the attributes: read-only when the owner write bit is clear, hidden
    // for names starting with a dot. creacion comes from st_ctime, the status-change time, since
    // struct stat has no creation time.
    b.atributos = e.carpeta ? ATRIBUTO_CARPETA : ATRIBUTO_ARCHIVO;
    if (!(e.st.st_mode & S_IWUSR))
        b.atributos |= ATRIBUTO_SOLO_LECTURA;
    if (!e.nombre.empty() && e.nombre[0] == '.')
        b.atributos |= ATRIBUTO_OCULTO;
    b.creacion = e.st.st_ctime;
    b.acceso = e.st.st_atime;
    b.escritura = e.st.st_mtime;
    b.tamano = static_cast<uint64_t>(e.st.st_size);
    // Both name fields get the same name, cut by snprintf to each field's size.
    std::snprintf(b.nombre, sizeof b.nombre, "%s", e.nombre.c_str());
    std::snprintf(b.nombre_corto, sizeof b.nombre_corto, "%s", e.nombre.c_str());
    return b;
}

} // namespace

int64_t arclongitud(const char* nombre)
{
    // A null or empty name yields size 0 with no error, while a missing file yields error_abrir's
    // result.
    if (vacio(nombre))
        return 0;
    struct stat st;
    if (!estado_de(nombre, st))
        return error_abrir(nombre);
    return st.st_size;
}

int arctipo(const char* nombre)
{
    struct stat st;
    if (!estado_de(nombre, st))
        return error_abrir(nombre);
    if (S_ISDIR(st.st_mode))
        return ARCTIPO_CARPETA;
    if (S_ISREG(st.st_mode))
        return ARCTIPO_ARCHIVO;
    // Anything else that exists, such as a device or socket, gives 0 with no error.
    return 0;
}

int64_t arcfecha_modificacion(const char* nombre)
{
    struct stat st;
    if (!estado_de(nombre, st))
        return error_abrir(nombre);
    return st.st_mtime;
}

std::tm* arcfecha(const char* nombre)
{
    struct stat st;
    if (!estado_de(nombre, st))
        return nullptr;
    auto* t = static_cast<std::tm*>(memoria_temporal(sizeof(std::tm), 1));
    if (t)
        localtime_r(&st.st_mtime, t);
    return t;
}

int arcpon_fecha(const char* nombre, int64_t hora)
{
    if (vacio(nombre))
        return error_abrir(nombre);
    // Access and modification times are both set to hora, in whole seconds.
    const struct timespec ts[2] = {{static_cast<time_t>(hora), 0}, {static_cast<time_t>(hora), 0}};
    if (::utimensat(AT_FDCWD, nativo::ruta(nombre).c_str(), ts, 0) != 0)
        return error_abrir(nombre);
    return 0;
}

int arccopia_fecha(const char* origen, const char* destino)
{
    struct stat st;
    if (!estado_de(origen, st))
        return error_abrir(origen);
    const struct timespec ts[2] = {st.st_atim, st.st_mtim};
    if (vacio(destino) || ::utimensat(AT_FDCWD, nativo::ruta(destino).c_str(), ts, 0) != 0)
        return error_abrir(destino);
    return 0;
}

const char* arcidentidad(const char* nombre)
{
    struct stat st;
    if (!estado_de(nombre, st)) {
        error_sistema(nombre ? nombre : "", 0);
        return nullptr;
    }
    // The inode is split into its high and low 32-bit halves, so device 2049 with inode
    // 0x100000005 gives "2049.1.5".
    const uint64_t ino = st.st_ino;
    return formatea("%u.%u.%u", static_cast<unsigned>(st.st_dev), static_cast<unsigned>(ino >> 32),
                    static_cast<unsigned>(ino & 0xFFFFFFFFu));
}

int direxiste(const char* ruta)
{
    if (vacio(ruta))
        return 0;
    const size_t n = std::strlen(ruta);
    // A bare drive such as "C:" counts as an existing folder without any check.
    if (n == 2 && ruta[1] == ':')
        return 1;
    std::string r(ruta);
    // A trailing separator is dropped before the check, but a lone "/" is kept.
    if (caminos::es_separador(r.back()) && r.size() > 1)
        r.pop_back();
    return nativo::tipo(r) == nativo::Tipo::CARPETA ? 1 : 0;
}

int arcrenombra(const char* antiguo, const char* nuevo)
{
    if (vacio(antiguo) || vacio(nuevo) ||
        std::rename(nativo::ruta(antiguo).c_str(), nativo::ruta(nuevo).c_str()) != 0)
        return error_mensaje("%s (%s > %s)", LEN("Al renombrar archivo"), antiguo ? antiguo : "",
                             nuevo ? nuevo : "");
    return 0;
}

int arcelimina(const char* nombre)
{
    if (vacio(nombre) || ::unlink(nativo::ruta(nombre).c_str()) != 0)
        return error_mensaje("%s (%s)", LEN("Al eliminar archivo"), nombre ? nombre : "");
    return 0;
}

int arcmueve(const char* antiguo, const char* nuevo, bool reemplaza)
{
    auto falla = [&] {
        const std::string t =
            formatea("%s (%s > %s)", LEN("Moviendo"), antiguo ? antiguo : "", nuevo ? nuevo : "");
        return error_sistema(t.c_str(), 0);
    };
    if (vacio(antiguo) || vacio(nuevo)) {
        errno = EINVAL;
        return falla();
    }
    const std::string de = nativo::ruta(antiguo), a = nativo::ruta(nuevo);
    struct stat st;
    // Without reemplaza, any existing destination is refused with EEXIST. That includes a dangling
    // link, since lstat does not follow it.
    if (!reemplaza && ::lstat(a.c_str(), &st) == 0) {
        errno = EEXIST;
        return falla();
    }
    if (std::rename(de.c_str(), a.c_str()) == 0)
        return 0;
    // Only EXDEV, a move across file systems, falls back to copying; other rename errors are
    // reported as they are.
    if (errno != EXDEV)
        return falla();
    // Another file system: copy through to disk, then remove the original.
    if (!copia_bytes(de, a) || ::unlink(de.c_str()) != 0)
        return falla();
    return 0;
}

int dircrea(const char* ruta, bool con_padres)
{
    if (!vacio(ruta)) {
        struct stat st;
        // An existing folder is success, which also ends the recursion over parents; an existing
        // non-folder is an error.
        if (estado_de(ruta, st)) {
            if (S_ISDIR(st.st_mode))
                return 0;
            return error_mensaje("%s (%s)", LEN("Existe y no es directorio"), ruta);
        }
    }
    std::string r = ruta ? ruta : "";
    if (con_padres) {
        // With con_padres the parent is made first, recursively, so "a/b/c" creates "a", then
        // "a/b", then "a/b/c". Recursion stops at a leading-only separator, a doubled separator or
        // a drive colon, so "/x", "//s" and "C:/x" ask for no parent.
        const size_t k = r.find_last_of("\\/");
        if (k != std::string::npos && k > 0 && !caminos::es_separador(r[k - 1]) &&
            r[k - 1] != ':') {
            const std::string padre = r.substr(0, k);
            if (int e = dircrea(padre.c_str(), true))
                return e;
        }
    }
    // mkdir requests mode 0777, which the process umask narrows.
    if (r.empty() || ::mkdir(nativo::ruta(r).c_str(), 0777) != 0)
        return error_mensaje("%s (%s)", LEN("Al crear directorio"), r.c_str());
    return 0;
}

int direlimina(const char* ruta, int modo)
{
    const std::string r = ruta ? ruta : "";
    const std::string n = nativo::ruta(r);
    // Modes 1 and 2 empty the folder first, in name order. Mode 1 stops with an error at the first
    // subfolder, and mode 2 removes subfolders recursively. A folder that cannot be opened gives 0
    // here without removing anything. Other modes only remove an already empty folder.
    if (modo == 1 || modo == 2) {
        DIR* d = ::opendir(n.c_str());
        if (!d)
            return 0;
        std::vector<std::string> entradas;
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                entradas.push_back(e->d_name);
        ::closedir(d);
        std::sort(entradas.begin(), entradas.end());
        for (const std::string& e : entradas) {
            // hijo is built in the program's form for the recursive call and arcelimina, while
            // lstat uses the native path.
            const std::string hijo = r + "/" + de_utf8(e);
            struct stat st;
            // Uses lstat, not stat, so a link to a folder is deleted as a file and its target is
            // left alone. Entries that have vanished are skipped.
            if (::lstat((n + "/" + e).c_str(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                if (modo == 1)
                    return error_mensaje(
                        "%s",
                        LEN("En este modo, no se pueden eliminar directorios con subdirectorios"));
                if (int s = direlimina(hijo.c_str(), 2))
                    return s;
            } else if (int s = arcelimina(hijo.c_str())) {
                return s;
            }
        }
    }
    if (r.empty() || ::rmdir(n.c_str()) != 0)
        return error_mensaje("%s (%s)", LEN("Al eliminar directorio"), r.c_str());
    return 0;
}

const char* busca_en_unidades(const char* ruta, char letra, int tipo)
{
    (void)letra;
    (void)tipo;
    if (vacio(ruta))
        return nullptr;
    // letra and tipo are unused. A leading ":" and one separator are skipped. A path still holding
    // a colon is first tried as it stands, and null is returned when it exists. Otherwise the part
    // after the colon is looked up from the root: "C:\datos\a.txt" is checked as "/" plus the
    // normalized "datos\a.txt". The result is null when that does not exist.
    const char* p = ruta;
    if (*p == ':')
        ++p;
    if (caminos::es_separador(*p))
        ++p;
    if (std::strchr(p, ':')) {
        if (nativo::existe(p))
            return nullptr;
        p = std::strchr(p, ':') + 1;
        if (caminos::es_separador(*p))
            ++p;
    }
    const std::string candidato = std::string("/") + caminos::normaliza(p);
    if (!nativo::existe(candidato))
        return nullptr;
    return texto_temporal(candidato.c_str());
}

int espacio_disco(const char* ruta, int32_t& total, int32_t& libre)
{
    struct statvfs sv;
    // A null or empty path measures the file system of the working directory.
    std::string n = nativo::ruta(vacio(ruta) ? "." : ruta);
    if (::statvfs(n.c_str(), &sv) != 0)
        return error_sistema(ruta ? ruta : "", 0);
    // Bytes are rounded to whole MiB and capped at 2147483647 so they fit int32_t; 3 TiB gives
    // 3145728.
    auto megas = [](double bytes) {
        const double m = std::round(bytes / 1024.0 / 1024.0);
        return static_cast<int32_t>(std::min(m, 2147483647.0));
    };
    total = megas(static_cast<double>(sv.f_blocks) * sv.f_frsize);
    // Free space uses f_bavail, the blocks available to unprivileged processes, rather than
    // f_bfree.
    libre = megas(static_cast<double>(sv.f_bavail) * sv.f_frsize);
    return 0;
}

// The previous folder is remembered only when getcwd succeeds within 4096 bytes. chdir is skipped
// when the process is already in the folder, and a failure is stored in m_estado.
Ccambiadir::Ccambiadir(const char* ruta) : m_ruta(ruta ? ruta : "")
{
    char b[4096];
    if (::getcwd(b, sizeof b))
        m_anterior = b;
    const std::string n = nativo::ruta(m_ruta);
    if (m_anterior != n && ::chdir(n.c_str()) != 0)
        m_estado =
            error_mensaje("%s\n%s", LEN("No se puede cambiar al directorio:"), m_ruta.c_str());
}

// The previous folder is restored only when the change succeeded (m_estado 0) and that folder was
// known; a failed chdir here is ignored.
Ccambiadir::~Ccambiadir()
{
    if (m_estado == 0 && !m_anterior.empty())
        (void)::chdir(m_anterior.c_str());
}

namespace
{

// clase 0 selects files, 1 folders and 2 both; any other value selects nothing.
bool clase_buscada(bool carpeta, int clase)
{
    return clase == 2 || (clase == 0 && !carpeta) || (clase == 1 && carpeta);
}

} // namespace

int arcbusca(const char* nombre, Cbusqueda& registro)
{
    // The first listed entry matching the last name as a pattern fills registro. The folder
    // defaults to ".", an empty pattern finds nothing, and a failure is reported with ENOENT.
    const std::string n = nombre ? caminos::normaliza(nombre) : "";
    const std::string carpeta = caminos::carpeta_de(n, true).value_or(".");
    const std::string patron = caminos::nombre_de(n, true).value_or("");
    std::vector<listado::Entrada> entradas;
    if (!patron.empty() && listado::lee(carpeta, entradas))
        for (const listado::Entrada& e : entradas)
            if (listado::coincide(e.nombre, patron)) {
                registro = a_registro(e);
                return 0;
            }
    errno = ENOENT;
    const std::string t = formatea("%s (%s)", LEN("Al abrir archivo"), nombre ? nombre : "");
    return error_sistema(t.c_str(), 0);
}

int dirlee(const char* ruta, Clistex& salida, int tipo, int clase)
{
    const std::string r = ruta ? caminos::normaliza(ruta) : "";
    // clase 3 searches recursively. The files of this folder that match the pattern are added
    // first, then each subfolder, listed as full paths, is searched with the same pattern. Results
    // are appended to salida without clearing it, and a failing agrega_lista returns 1.
    if (clase == 3) {
        Clistex propios;
        if (int e = dirlee(r.c_str(), propios, tipo, 0))
            return e;
        if (salida.agrega_lista(propios))
            return 1;
        const std::string carpeta = caminos::carpeta_de(r, true).value_or(".");
        const std::string patron = caminos::nombre_de(r, true).value_or("*");
        Clistex subs;
        // Errors from the subfolder listing are ignored, so an unreadable folder simply has no
        // subfolders.
        dirlee((carpeta + "/*").c_str(), subs, 2, 1);
        for (int i = 0; i < subs.numero(); ++i)
            if (int e =
                    dirlee((std::string(subs.texto(i)) + "/" + patron).c_str(), salida, tipo, 3))
                return e;
        return 0;
    }
    salida.libera();
    // A path without wildcards is answered without listing. tipo 2 gives its long path, and other
    // values give its name with (tipo 1) or without the extension; a null answer adds nothing and
    // returns 0.
    if (r.find_first_of("*?") == std::string::npos) {
        const char* t = tipo == 2 ? arclargo(r.c_str()) : arcnombre(r.c_str(), tipo == 1);
        return t ? salida.agrega(t) : 0;
    }
    const std::string carpeta = caminos::carpeta_de(r, true).value_or(".");
    const std::string patron = caminos::nombre_de(r, true).value_or("*");
    std::vector<listado::Entrada> entradas;
    // A folder that cannot be read leaves entries empty, giving an empty list and 0.
    listado::lee(carpeta, entradas);
    int resultado = 0;
    for (const listado::Entrada& e : entradas) {
        if (!clase_buscada(e.carpeta, clase) || !listado::coincide(e.nombre, patron))
            continue;
        // tipo 2 prefixes the folder, and tipo 0 drops everything from the last dot. The list is
        // sorted once all entries are in.
        std::string t = e.nombre;
        if (tipo == 2)
            t = carpeta + "/" + e.nombre;
        else if (tipo == 0 && t.rfind('.') != std::string::npos)
            t.erase(t.rfind('.'));
        if ((resultado = salida.agrega(t.c_str())) != 0)
            return resultado;
    }
    salida.ordena();
    return resultado;
}

int dirlee_registros(const char* ruta, Clis& registros, int clase)
{
    std::string r = ruta ? caminos::normaliza(ruta) : "";
    if (!r.empty() && r.back() == '/')
        r += '*';
    const std::string carpeta = caminos::carpeta_de(r, true).value_or(".");
    const std::string patron = caminos::nombre_de(r, true).value_or("*");
    std::vector<listado::Entrada> entradas;
    listado::lee(carpeta, entradas);
    for (const listado::Entrada& e : entradas) {
        if (!listado::coincide(e.nombre, patron))
            continue;
        // clase 0 keeps files, 1 keeps folders, and any other value keeps both. Records keep
        // listado's order, unsorted.
        if ((clase == 0 && e.carpeta) || (clase == 1 && !e.carpeta))
            continue;
        const Cbusqueda b = a_registro(e);
        if (int s = registros.agrega(&b))
            return s;
    }
    return 0;
}

int dirlee_nombres(const char* ruta, Clistex& nombres, int clase)
{
    // Records are listed first and their name fields copied, so names are cut to the size of
    // Cbusqueda's name field.
    Clis r(sizeof(Cbusqueda));
    if (int e = dirlee_registros(ruta, r, clase))
        return e;
    for (int i = 0; i < r.numero(); ++i)
        if (int e = nombres.agrega(r.elemento<Cbusqueda>(i)->nombre))
            return e;
    return 0;
}
