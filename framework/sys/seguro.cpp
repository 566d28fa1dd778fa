/*
 * Saves a file through a temporary file or folder beside its target, renames it into place, and
 * removes the temporaries that processes which have ended left behind. Temporal's constructor
 * resolves the target through symbolic links, calls limpia_temporales, and makes TARGET +
 * MARCA_SEG + pid + "-XXXXXX", either as a file with mkstemp or as a folder with mkdtemp holding
 * the target's own name. The caller writes to nombre() and then calls coloca, which syncs the
 * file, gives it the target's mode, renames it and syncs the folder. The destructor removes
 * whatever was not placed. dueno_seg reads these names back to a pid for the cleanup.
 */
#include "framework/sys/seguro.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/intern/nativo.h"

namespace seguro
{

namespace
{

constexpr const char* MARCA_SEG = ".~cubrel-";
// The files SQLite keeps beside a database; a temporary project has them too.
constexpr const char* COMPANEROS_SEG[] = {"-wal", "-shm", "-journal"};

std::string real_seg(const char* destino)
{
    // realpath fails for a target that does not exist yet, and the native path is then kept as
    // given.
    std::string r = nativo::ruta(destino ? destino : "");
    // Save through a symbolic link onto the file it names.
    if (char* real = ::realpath(r.c_str(), nullptr)) {
        r = real;
        std::free(real);
    }
    return r;
}

void separa_seg(const std::string& ruta, std::string& carpeta, std::string& nombre)
{
    const size_t barra = ruta.rfind('/');
    // Examples: "/a/b" gives "/a" and "b"; "/b" gives "/" and "b"; "b" gives "." and "b"; "/a/"
    // gives "/a" and an empty name.
    carpeta = barra == std::string::npos ? "." : (barra == 0 ? "/" : ruta.substr(0, barra));
    nombre = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

void sincroniza_carpeta_seg(const std::string& ruta)
{
    std::string carpeta, nombre;
    separa_seg(ruta, carpeta, nombre);
    // The fsync on the folder makes the rename itself reach the disk. Failures here are ignored.
    const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// The process that owns a temporary file name after `prefijo`: digits, '-', six characters
// and at most a database companion's suffix. 0 when the name is not one of ours.
pid_t dueno_seg(const std::string& nombre, const std::string& prefijo)
{
    // Example: with prefix "doc.cub.~cubrel-", "doc.cub.~cubrel-4321-Ab12Cd-wal" gives 4321. After
    // the '-', six characters are skipped (only counted, not checked), and "-wal" is an allowed
    // companion.
    if (nombre.compare(0, prefijo.size(), prefijo) != 0)
        return 0;
    size_t i = prefijo.size();
    long pid = 0;
    const size_t inicio = i;
    // At most 10 digits are read, which keeps pid within a long.
    while (i < nombre.size() && nombre[i] >= '0' && nombre[i] <= '9' && i - inicio < 10)
        pid = pid * 10 + (nombre[i++] - '0');
    if (i == inicio || i >= nombre.size() || nombre[i] != '-' || pid <= 0)
        return 0;
    std::string resto = nombre.substr(i + 1);
    if (resto.size() < 6)
        return 0;
    resto.erase(0, 6);
    bool valido = resto.empty();
    for (const char* s : COMPANEROS_SEG)
        valido = valido || resto == s;
    return valido ? static_cast<pid_t>(pid) : 0;
}

// A temporary folder holds the file and its database companions only.
void borra_carpeta_seg(const std::string& ruta)
{
    // Only the folder's entries are unlinked; rmdir then succeeds once the folder is empty.
    if (DIR* d = ::opendir(ruta.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                (void)::unlink((ruta + "/" + e->d_name).c_str());
        ::closedir(d);
    }
    (void)::rmdir(ruta.c_str());
}

} // namespace

void limpia_temporales(const char* destino)
{
    std::string carpeta, nombre;
    separa_seg(real_seg(destino), carpeta, nombre);
    // A target that ends in '/' has no name, and nothing is swept.
    if (nombre.empty())
        return;
    const std::string prefijo = nombre + MARCA_SEG;
    DIR* d = ::opendir(carpeta.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const pid_t pid = dueno_seg(e->d_name, prefijo);
        // Names that are not ours, and this process's own temporaries, are left alone.
        if (pid == 0 || pid == ::getpid())
            continue;
        // kill with signal 0 only checks the process. EPERM means it exists under another user, so
        // only ESRCH counts as gone.
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue; // its process still runs (or cannot be asked about)
        const std::string ruta = carpeta + "/" + e->d_name;
        // unlink on a folder temporary fails with EISDIR; the folder is then emptied and removed.
        if (::unlink(ruta.c_str()) != 0 && errno == EISDIR)
            borra_carpeta_seg(ruta);
    }
    ::closedir(d);
}

bool es_disco_lleno(int codigo)
{
    // A quota that has run out (EDQUOT) and a file-size limit (EFBIG) are reported as a full disk
    // too.
    return codigo == ENOSPC || codigo == EFBIG || codigo == EDQUOT;
}

int error_escritura(const char* archivo, int codigo)
{
    if (es_disco_lleno(codigo))
        return error_mensaje("%s (%s)", LEN("No se ha podido grabar: disco lleno"),
                             archivo ? archivo : "");
    // codigo goes into errno, because error_sistema_formato takes no code argument.
    errno = codigo;
    return error_sistema_formato("%s (%s)", LEN("Error al escribir archivo"),
                                 archivo ? archivo : "");
}

int comprueba_reemplazable(const char* destino)
{
    struct stat st;
    // A missing target, or one that is not a regular file, may be replaced.
    if (::stat(real_seg(destino).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    // 0222 tests the write bits of the owner, the group and others together.
    if ((st.st_mode & 0222) == 0)
        return error_mensaje("%s (%s)", LEN("Archivo de solo lectura"), destino ? destino : "");
    return 0;
}

Temporal::Temporal(const char* destino, bool en_carpeta)
{
    m_destino = real_seg(destino);
    // Given the original text, which limpia_temporales resolves again by itself.
    limpia_temporales(destino);
    m_nativo = m_destino + MARCA_SEG + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp fills in the XXXXXX of m_nativo in place. If it fails, fd stays -1 below and the
    // error is recorded.
    if (en_carpeta && !m_destino.empty() && ::mkdtemp(m_nativo.data())) {
        std::string carpeta, nombre;
        separa_seg(m_destino, carpeta, nombre);
        m_carpeta = m_nativo;
        m_nativo = m_carpeta + "/" + nombre;
        m_nombre = de_utf8(m_nativo);
        return;
    }
    const int fd = en_carpeta || m_destino.empty() ? -1 : ::mkstemp(m_nativo.data());
    if (fd < 0) {
        // m_nativo is cleared so that the destructor unlinks nothing.
        m_estado =
            error_sistema_formato("%s (%s)", LEN("Al abrir archivo"), destino ? destino : "");
        m_nativo.clear();
        return;
    }
    ::close(fd);
    // The file is left empty and closed; the caller opens it again by nombre().
    m_nombre = de_utf8(m_nativo);
}

Temporal::~Temporal()
{
    // After coloca the folder holds only the database companions, so it is removed whether or not
    // the file was placed.
    if (!m_carpeta.empty()) {
        borra_carpeta_seg(m_carpeta);
        return;
    }
    if (m_colocado || m_nativo.empty())
        return;
    ::unlink(m_nativo.c_str());
    for (const char* s : COMPANEROS_SEG)
        ::unlink((m_nativo + s).c_str());
}

std::string Temporal::destino() const
{
    return de_utf8(m_destino);
}

int Temporal::coloca(bool reemplaza)
{
    if (m_estado)
        return m_estado;
    const std::string destino = de_utf8(m_destino);
    // The file is reopened just to fsync it, so the data written through other handles is on disk
    // before the rename.
    const int fd = ::open(m_nativo.c_str(), O_RDONLY);
    const bool sincronizado = fd >= 0 && ::fsync(fd) == 0;
    // errno is taken at once, before close can change it; when open failed, it is open's code.
    const int codigo = errno;
    if (fd >= 0)
        ::close(fd);
    if (!sincronizado)
        return error_escritura(destino.c_str(), codigo);
    struct stat st;
    mode_t modo;
    if (::stat(m_destino.c_str(), &st) == 0) {
        // An existing target keeps its full mode, including the setuid, setgid and sticky bits. A
        // new one gets 0666 minus the umask, which can only be read by setting it and then
        // restoring it.
        modo = st.st_mode & 07777;
    } else {
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        modo = 0666 & ~mascara;
    }
    ::chmod(m_nativo.c_str(), modo);
    if (!reemplaza) {
        // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing an existing
        // target.
        if (::renameat2(AT_FDCWD, m_nativo.c_str(), AT_FDCWD, m_destino.c_str(),
                        RENAME_NOREPLACE) != 0)
            return errno == EEXIST
                       ? error_mensaje("%s\n%s", LEN("Existe el archivo"), destino.c_str())
                       : error_sistema_formato("%s (%s > %s)", LEN("Al renombrar archivo"),
                                               m_nombre.c_str(), destino.c_str());
    } else if (std::rename(m_nativo.c_str(), m_destino.c_str()) != 0)
        return error_sistema_formato("%s (%s > %s)", LEN("Al renombrar archivo"), m_nombre.c_str(),
                                     destino.c_str());
    // Marks the file as placed so that the destructor does not unlink the target's new contents.
    m_colocado = true;
    sincroniza_carpeta_seg(m_destino);
    return 0;
}

} // namespace seguro
