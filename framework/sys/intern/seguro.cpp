/*
 * Saves a file by way of a temporary file beside it. Temporal creates the temporary file, and the
 * caller writes it through nombre. coloca then syncs it, gives it the target's permission bits and
 * renames it over the target. Until coloca succeeds, the destructor deletes the temporary file, so
 * an abandoned save leaves the target untouched.
 */
#include "framework/sys/intern/seguro.h"

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/intern/nativo.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace seguro
{

Temporal::Temporal(const char* destino)
{
    m_destino = nativo::ruta(destino ? destino : "");
    // Save through a symbolic link onto the file it names.
    if (char* real = ::realpath(m_destino.c_str(), nullptr)) {
        m_destino = real;
        std::free(real);
    }
    // The temporary file sits in the target's folder so the rename stays on one file system;
    // mkstemp replaces the six X's.
    m_nativo = m_destino + ".XXXXXX";
    const int fd = m_destino.empty() ? -1 : ::mkstemp(m_nativo.data());
    if (fd < 0) {
        m_estado = error_mensaje("%s (%s)", LEN("Al abrir archivo"), destino ? destino : "");
        m_nativo.clear();
        return;
    }
    ::close(fd);
    m_nombre = de_utf8(m_nativo);
}

Temporal::~Temporal()
{
    if (!m_colocado && !m_nativo.empty())
        ::unlink(m_nativo.c_str());
}

int Temporal::coloca()
{
    if (m_estado)
        return m_estado;
    // The file is reopened read-only just to fsync it, since its contents were written through
    // another handle.
    const int fd = ::open(m_nativo.c_str(), O_RDONLY);
    const bool sincronizado = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!sincronizado)
        return error_sistema_formato("fsync (%s)", de_utf8(m_destino).c_str());
    struct stat st;
    mode_t modo;
    if (::stat(m_destino.c_str(), &st) == 0) {
        modo = st.st_mode & 07777;
    } else {
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        // With umask 022 the new file gets mode 0644.
        modo = 0666 & ~mascara;
    }
    ::chmod(m_nativo.c_str(), modo);
    if (std::rename(m_nativo.c_str(), m_destino.c_str()) != 0)
        return error_sistema_formato("%s (%s > %s)", LEN("Al renombrar archivo"), m_nombre.c_str(),
                                     de_utf8(m_destino).c_str());
    m_colocado = true;
    return 0;
}

} // namespace seguro
