/*
 * Keeps the locks between processes on a database file. There is one Entrada per file, found by
 * device and inode, and each Presencia holder in the process counts itself in it. After every
 * change, the counts are turned into the states of two OFD record locks on one descriptor. abre
 * must come first; escribe and exclusiva only raise this holder's claim, and suelta or the
 * destructor gives it back. A single mutex guards the entry list and every count. cierra_diario,
 * which stands apart from the locks, folds a file's write-ahead log into it and removes the
 * companion files.
 */
#include "platform/ado/bloqueo.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/utf8.h"

namespace ado
{

namespace
{

// Below the bytes SQLite locks (from 0x40000000), which no page ever holds either.
constexpr off_t BYTE_PRESENCIA = 0x3FFFFF00;
constexpr off_t BYTE_ESCRITURA = 0x3FFFFF01;

} // namespace

// One per file in this process, shared by its Presencia holders; the fd carries both locks, and
// the three counts decide their states.
struct Presencia::Entrada {
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    int fd = -1;
    bool escritura = false; // fd opened for writing
    int presentes = 0;
    int escritores = 0;
    int exclusivas = 0;
};

namespace
{

// Guards entradas_bloqueo and every count in the entries; each Presencia method that changes them
// takes it.
std::mutex g_mutex_bloqueo;
// Never destroyed: connections kept in static objects close after the exit handlers ran.
std::vector<std::unique_ptr<Presencia::Entrada>>& entradas_bloqueo()
{
    static auto* e = new std::vector<std::unique_ptr<Presencia::Entrada>>;
    return *e;
}

// Sets one byte's lock without waiting; true when it holds.
bool pon_bloqueo(int fd, off_t byte, short tipo)
{
    struct flock f {
    };
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    f.l_start = byte;
    f.l_len = 1;
    // F_OFD_SETLK does not wait: a lock held by another process makes it fail at once. The lock
    // belongs to the open file description, so all holders that share the entry's fd share it.
    return ::fcntl(fd, F_OFD_SETLK, &f) == 0;
}

bool aplica_bloqueo(Presencia::Entrada& e)
{
    // The presence byte is write-locked while any holder is exclusive and read-locked while any is
    // present; for example, presentes 2 and exclusivas 1 give F_WRLCK. The writers' byte is
    // write-locked while escritores is above 0.
    const short presencia = e.exclusivas > 0 ? F_WRLCK : (e.presentes > 0 ? F_RDLCK : F_UNLCK);
    const short escritura = e.escritores > 0 ? F_WRLCK : F_UNLCK;
    return pon_bloqueo(e.fd, BYTE_PRESENCIA, presencia) &&
           pon_bloqueo(e.fd, BYTE_ESCRITURA, escritura);
}

std::string en_uso_bloqueo(const std::string& archivo)
{
    return "La base de datos está " + std::string(TEXTO_EN_USO) + ": " + de_utf8(archivo);
}

// Closes an entry nobody holds. The descriptor is closed last of all, once every connection
// of this process has closed the file: closing it drops this process's record locks on it.
void libera_bloqueo(Presencia::Entrada* e)
{
    // Holders remain, so the descriptor and its locks must stay.
    if (e->presentes > 0)
        return;
    auto& todas = entradas_bloqueo();
    for (auto i = todas.begin(); i != todas.end(); ++i)
        if (i->get() == e) {
            ::close(e->fd);
            todas.erase(i);
            return;
        }
}

} // namespace

Presencia::~Presencia()
{
    suelta();
}

int Presencia::abre(const std::string& archivo, std::string& motivo)
{
    // A holder that was open is released first, so calling abre again moves it to the new file.
    suelta();
    std::lock_guard<std::mutex> g(g_mutex_bloqueo);
    // A file replaced between the open and the lock is opened again.
    for (int intento = 0; intento < 5; ++intento) {
        struct stat st {
        };
        if (::stat(archivo.c_str(), &st) != 0) {
            motivo = de_utf8(archivo) + ": " + de_utf8(std::strerror(errno));
            return -1;
        }
        // The same file reached under another path matches by device and inode and joins the
        // existing descriptor.
        for (auto& e : entradas_bloqueo())
            if (e->dispositivo == st.st_dev && e->nodo == st.st_ino) {
                ++e->presentes;
                m_entrada = e.get();
                m_archivo = archivo;
                return 0;
            }
        auto e = std::make_unique<Entrada>();
        e->escritura = true;
        e->fd = ::open(archivo.c_str(), O_RDWR | O_CLOEXEC);
        // Without write permission the file is opened read-only, and escritura records that no
        // write lock can be set on it.
        if (e->fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            e->escritura = false;
            e->fd = ::open(archivo.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (e->fd < 0) {
            motivo = de_utf8(archivo) + ": " + de_utf8(std::strerror(errno));
            return -1;
        }
        struct stat abierto {
        };
        // A path replaced between stat and open names another file; the loop starts over with the
        // new one.
        if (::fstat(e->fd, &abierto) != 0 || abierto.st_ino != st.st_ino ||
            abierto.st_dev != st.st_dev) {
            ::close(e->fd);
            continue;
        }
        e->dispositivo = abierto.st_dev;
        e->nodo = abierto.st_ino;
        e->presentes = 1;
        // The read lock on the presence byte fails only while another process holds the byte
        // write-locked, that is, holds the file alone.
        if (!aplica_bloqueo(*e)) {
            ::close(e->fd);
            motivo = en_uso_bloqueo(archivo);
            return -1;
        }
        struct stat ahora {
        };
        // A file replaced after the lock was set would leave the lock on an inode that the path no
        // longer names, so it is tried again.
        if (::stat(archivo.c_str(), &ahora) != 0 || ahora.st_ino != abierto.st_ino ||
            ahora.st_dev != abierto.st_dev) {
            ::close(e->fd);
            continue;
        }
        m_entrada = e.get();
        m_archivo = archivo;
        entradas_bloqueo().push_back(std::move(e));
        return 0;
    }
    // All five attempts found the file being replaced, and this is reported as the file being in
    // use.
    motivo = en_uso_bloqueo(archivo);
    return -1;
}

int Presencia::escribe(std::string& motivo)
{
    if (!m_entrada)
        return 0;
    if (m_escritor)
        return 0;
    std::lock_guard<std::mutex> g(g_mutex_bloqueo);
    // A file this process may not write needs no lock: nothing is written through it.
    if (!m_entrada->escritura) {
        m_escritor = true;
        return 0;
    }
    ++m_entrada->escritores;
    // Only the first writer in this process changes the lock; later ones only add to the count.
    if (m_entrada->escritores == 1 && !aplica_bloqueo(*m_entrada)) {
        --m_entrada->escritores;
        (void)aplica_bloqueo(*m_entrada);
        motivo = en_uso_bloqueo(m_archivo);
        return -1;
    }
    m_escritor = true;
    return 0;
}

int Presencia::exclusiva(std::string& motivo)
{
    if (!m_entrada)
        return 0;
    if (m_exclusiva)
        return 0;
    std::lock_guard<std::mutex> g(g_mutex_bloqueo);
    // An exclusive write lock needs a descriptor open for writing, so a read-only file is refused
    // with EACCES.
    if (!m_entrada->escritura) {
        motivo = de_utf8(m_archivo) + ": " + de_utf8(std::strerror(EACCES));
        return -1;
    }
    ++m_entrada->exclusivas;
    if (m_entrada->exclusivas == 1 && !aplica_bloqueo(*m_entrada)) {
        --m_entrada->exclusivas;
        (void)aplica_bloqueo(*m_entrada);
        motivo = en_uso_bloqueo(m_archivo);
        return -1;
    }
    m_exclusiva = true;
    return 0;
}

// The entry's counts stay as they are, because only the holder of the claim changes.
void Presencia::toma(Presencia& otra)
{
    if (&otra == this)
        return;
    suelta();
    m_entrada = otra.m_entrada;
    m_archivo = std::move(otra.m_archivo);
    m_escritor = otra.m_escritor;
    m_exclusiva = otra.m_exclusiva;
    otra.m_entrada = nullptr;
    otra.m_escritor = otra.m_exclusiva = false;
}

void Presencia::suelta()
{
    if (!m_entrada)
        return;
    std::lock_guard<std::mutex> g(g_mutex_bloqueo);
    // Writers on a read-only file were never counted in escribe, so they are not subtracted here.
    if (m_escritor && m_entrada->escritura)
        --m_entrada->escritores;
    if (m_exclusiva)
        --m_entrada->exclusivas;
    --m_entrada->presentes;
    // The locks are worked out again from the remaining counts, so a released writer or exclusive
    // claim no longer blocks other processes.
    if (m_entrada->presentes > 0)
        (void)aplica_bloqueo(*m_entrada);
    else
        libera_bloqueo(m_entrada);
    m_entrada = nullptr;
    m_escritor = m_exclusiva = false;
}

void cierra_diario(const std::string& archivo)
{
    sqlite3* db = nullptr;
    // Reading the schema rolls a hot journal back; the checkpoint empties the log.
    if (sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) ==
            SQLITE_OK)
        (void)sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // The handle is closed even when open or exec failed, because sqlite3_open_v2 can hand back a
    // handle after a failure.
    sqlite3_close_v2(db);
    for (const char* s : {"-wal", "-shm", "-journal"})
        (void)::unlink((archivo + s).c_str());
}

} // namespace ado
