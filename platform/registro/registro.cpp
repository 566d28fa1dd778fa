/*
 * Keeps a registry-style tree of keys and values in two layers, one per text file: the user's,
 * which every change rewrites, and a system one that is only read. Each layer is a map from a
 * key's folded full path to the key, and lookups try the user's layer first, so its keys and
 * values hide the system's. Every public call takes the state's mutex, reloads a file whose
 * identity changed on disk, and turns the handle into a resolved path. Changes run through
 * `cambia`, which locks the user's folder, reloads, applies the change, rewrites the file through
 * a temporary copy, and puts the tree back when that fails.
 */
#include "platform/registro/registro.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/utf8.h"
#include "platform/registro/intern/formato.h"

// Types held by Registro::Estado: outside the unnamed namespace, as the members of a class
// with linkage must be.
namespace registro_intern
{

// What tells one version of a file from another.
struct IdArchivo {
    // With this false, `refresca` loads the file without comparing; `id_de_ruta` sets it even when
    // the file is absent, so an absent file then matches an absent file until one appears.
    bool conocido = false; // false until the file was looked at
    bool existe = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t tamano = 0;
    timespec mtime{};

    // Every field takes part, so a new inode from a rename, a new size or a new mtime each count
    // as a new version; two absent identities compare equal because their other fields stay zero.
    bool operator==(const IdArchivo& o) const
    {
        return conocido == o.conocido && existe == o.existe && dev == o.dev && ino == o.ino &&
               tamano == o.tamano && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// A key as one handle sees it: `plegada` is the folded parts joined by backslashes (the map key in
// both layers), and `acceso` is the mask given when the handle was opened.
struct AbiertaReg {
    std::vector<std::string> partes; // display names, root first
    std::string plegada;
    uint32_t acceso = 0;
};

} // namespace registro_intern

using registro_intern::AbiertaReg;
using registro_intern::ClaveArc;
using registro_intern::IdArchivo;
using registro_intern::ValorArc;

namespace
{

constexpr const char* ARCHIVO_REG = "registro.txt";
constexpr const char* SUFIJO_DANADO = ".danado";
// Longest single key name `divide_ruta_reg` accepts, in bytes.
constexpr size_t MAX_NOMBRE_CLAVE = 255;
// Longest value name `pon_valor` accepts, in bytes.
constexpr size_t MAX_NOMBRE_VALOR = 16383;

struct RaizReg {
    HKEY raiz;
    const char* nombre;
    const char* abreviatura;
};
// `raiz_de_nombre` matches either spelling of a root; `nombre_raiz` and every stored path use the
// full name only.
constexpr RaizReg RAICES_REG[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"},
};

// Names compare as Windows compares them: by their capital letters (1252).
unsigned char mayuscula_reg(unsigned char c)
{
    // ASCII lowercase letters go up by 32, so 'a' becomes 'A'.
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // The same offset of 32 is applied to this upper range, with 0xF7 left as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    // The remaining pairs do not sit 32 apart, so each is mapped by hand; every other byte stays
    // unchanged.
    switch (c) {
    case 0x9A:
        return 0x8A; // š
    case 0x9C:
        return 0x8C; // œ
    case 0x9E:
        return 0x8E; // ž
    case 0xFF:
        return 0x9F; // ÿ
    default:
        return c;
    }
}

// Byte for byte, so the result has the same length as the input; for example "Software\\Ab"
// becomes "SOFTWARE\\AB". Folded strings are what the maps are keyed on.
std::string pliega_reg(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(mayuscula_reg(static_cast<unsigned char>(c)));
    return r;
}

// Gives the same answer as comparing `pliega_reg(a)` with `pliega_reg(b)`, without building either
// string.
bool igual_reg(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (mayuscula_reg(static_cast<unsigned char>(a[i])) !=
            mayuscula_reg(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// For {"HKEY_CURRENT_USER", "Software"} this gives "HKEY_CURRENT_USER\\SOFTWARE", the form used as
// a key in a `CapaReg`.
std::string une_plegado(const std::vector<std::string>& partes)
{
    std::string r;
    for (size_t i = 0; i < partes.size(); ++i) {
        if (i)
            r += '\\';
        r += pliega_reg(partes[i]);
    }
    return r;
}

// Splits a subkey path at backslashes. Empty input gives no parts, meaning the key itself; one
// trailing backslash is dropped, so "A\\B\\" gives {"A", "B"}; a leading backslash or an empty
// part such as "A\\\\B" gives ERROR_BAD_PATHNAME; a part over 255 bytes gives
// ERROR_INVALID_PARAMETER. On error `partes` may hold the parts read so far.
int32_t divide_ruta_reg(std::string_view sub, std::vector<std::string>& partes)
{
    partes.clear();
    if (sub.empty())
        return ERROR_SUCCESS;
    if (sub.front() == '\\')
        return ERROR_BAD_PATHNAME;
    if (sub.back() == '\\')
        sub.remove_suffix(1);
    size_t ini = 0;
    for (;;) {
        // `find` returns npos for the last part; clamping to the size lets that part go through
        // the same checks as the others.
        const size_t fin = std::min(sub.find('\\', ini), sub.size());
        if (fin == ini)
            return ERROR_BAD_PATHNAME;
        if (fin - ini > MAX_NOMBRE_CLAVE)
            return ERROR_INVALID_PARAMETER;
        partes.emplace_back(sub.substr(ini, fin - ini));
        if (fin == sub.size())
            return ERROR_SUCCESS;
        ini = fin + 1;
    }
}

// Maps the errno values a save can meet onto registry codes; any other value yields `por_defecto`.
int32_t codigo_de_errno(int e, int32_t por_defecto)
{
    switch (e) {
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return por_defecto;
    }
}

IdArchivo id_de_stat(const struct stat& st)
{
    IdArchivo id;
    id.conocido = id.existe = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.tamano = st.st_size;
    id.mtime = st.st_mtim;
    return id;
}

// A failed `stat`, whatever its cause, is recorded as a known but absent file.
IdArchivo id_de_ruta(const std::string& ruta)
{
    struct stat st;
    if (::stat(ruta.c_str(), &st) != 0) {
        IdArchivo id;
        id.conocido = true;
        return id;
    }
    return id_de_stat(st);
}

// XDG_CONFIG_HOME is used only when it is absolute; otherwise HOME, then the password entry. With
// neither, the result is "/.config/cubrel".
std::string carpeta_usuario_defecto()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/cubrel";
    const char* home = std::getenv("HOME");
    std::string h = home && home[0] ? home : "";
    if (h.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            h = pw->pw_dir;
    }
    return h + "/.config/cubrel";
}

// A nonempty CUBREL_REGISTRO_SISTEMA replaces the fixed folder.
std::string carpeta_sistema_defecto()
{
    const char* s = std::getenv("CUBREL_REGISTRO_SISTEMA");
    if (s && s[0])
        return s;
    return "/etc/xdg/cubrel";
}

// Creates every prefix ending at a slash, then the whole path, each with mode 0700. For "/a/b":
// the empty prefix is skipped, then "/a", then "/a/b". EEXIST is ignored; any other failure stops
// at once and returns that errno, with 0 meaning success.
int crea_carpetas_reg(const std::string& carpeta)
{
    std::string parcial;
    size_t i = 0;
    while (i <= carpeta.size()) {
        const size_t fin = std::min(carpeta.find('/', i), carpeta.size());
        parcial = carpeta.substr(0, fin);
        if (!parcial.empty() && ::mkdir(parcial.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        i = fin + 1;
    }
    return 0;
}

// Exclusive lock on the user's folder, held while its file is read, changed and replaced, so
// that two processes do not lose each other's changes.
class CerrojoCarpeta
{
public:
    // `flock` blocks until another holder lets go and is retried after a signal. On any failure
    // `error()` is nonzero and `cambia` gives up before touching the tree.
    explicit CerrojoCarpeta(const std::string& carpeta)
    {
        m_fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            m_errno = errno;
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_errno = errno;
                break;
            }
        }
    }
    // Also closes a descriptor whose `flock` failed.
    ~CerrojoCarpeta()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    CerrojoCarpeta(const CerrojoCarpeta&) = delete;
    CerrojoCarpeta& operator=(const CerrojoCarpeta&) = delete;
    int error() const { return m_errno; }

private:
    int m_fd = -1;
    int m_errno = 0;
};

// One layer of keys: folded full path (root name first) -> key with its display names.
using CapaReg = std::map<std::string, ClaveArc>;

// Adds each of the five roots when missing and leaves an existing entry, with its values, as it
// is; so every layer holds the roots and `existe` is always true for a root path.
void pon_raices(CapaReg& capa)
{
    for (const RaizReg& r : RAICES_REG) {
        ClaveArc& c = capa[pliega_reg(r.nombre)];
        if (c.partes.empty())
            c.partes = {r.nombre};
    }
}

// First case-insensitive match. The pointer is into the vector, so pushing to the vector
// afterwards can leave it dangling.
ValorArc* busca_en(std::vector<ValorArc>& valores, std::string_view nombre)
{
    for (ValorArc& v : valores)
        if (igual_reg(v.nombre, nombre))
            return &v;
    return nullptr;
}

// Whether `capa` has a key strictly under `plegada`.
bool tiene_hijos_en(const CapaReg& capa, const std::string& plegada)
{
    // Every key starting with "PATH\\" sorts at or after that prefix, and those keys are
    // contiguous, so the first entry at or past it tells whether any exist.
    const std::string prefijo = plegada + '\\';
    const auto it = capa.lower_bound(prefijo);
    return it != capa.end() && it->first.compare(0, prefijo.size(), prefijo) == 0;
}

// Builds a layer from a parsed file; false when a key is not under a known root.
bool capa_de_archivo(std::vector<ClaveArc>&& claves, CapaReg& capa)
{
    // Built into a fresh map, so `capa` is left untouched when a root is unknown.
    CapaReg nueva;
    pon_raices(nueva);
    for (ClaveArc& c : claves) {
        HKEY raiz;
        // The root may be written in full or abbreviated, and in any case; it is rewritten to the
        // full name, so "HKCU\\X" and "HKEY_CURRENT_USER\\X" land on the same entry.
        if (!raiz_de_nombre(c.partes.front(), raiz))
            return false;
        c.partes.front() = nombre_raiz(raiz);
        std::vector<std::string> camino;
        // Each ancestor gets an entry, spelled as in the first line that named it; later spellings
        // of the same folded path are ignored.
        for (const std::string& p : c.partes) {
            camino.push_back(p);
            ClaveArc& k = nueva[une_plegado(camino)];
            if (k.partes.empty())
                k.partes = camino;
        }
        ClaveArc& destino = nueva[une_plegado(c.partes)];
        // A value repeated in one key, or in a key listed twice, replaces the earlier one whole,
        // name spelling included, in its earlier position.
        for (ValorArc& v : c.valores) {
            if (ValorArc* previo = busca_en(destino.valores, v.nombre))
                *previo = std::move(v);
            else
                destino.valores.push_back(std::move(v));
        }
    }
    capa = std::move(nueva);
    return true;
}

} // namespace

struct Registro::Estado {
    // Also carries `falla`, the hook `paso` calls at each step of a save.
    OpcionesRegistro opciones;
    std::string carpeta_usuario;
    std::string archivo_usuario;
    std::string archivo_sistema;

    // Taken by every public method except `archivo_usuario`; mutable so that `detalle_error` can
    // lock it while const.
    mutable std::mutex mutex;
    CapaReg usuario;
    CapaReg sistema;
    IdArchivo id_usuario;
    IdArchivo id_sistema;
    int32_t estado_usuario = ERROR_SUCCESS; // status of the last load of each file
    int32_t estado_sistema = ERROR_SUCCESS;
    // Set when the user's file could not be read, or was damaged and could not be moved aside;
    // `cambia` then refuses changes so that file is not overwritten.
    int32_t bloqueo = ERROR_SUCCESS; // nonzero: the user's file must not be replaced
    // Text of the last problem met; a later success does not clear it.
    std::string detalle;

    // Handle number to opened key; roots never appear here.
    std::map<uint32_t, AbiertaReg> abiertas;
    // Candidate for the next handle number; `nueva_abierta` moves past numbers in use.
    uint32_t siguiente = 1;

    void anota(const char* que, const std::string& ruta, int e)
    {
        // The path and the strerror text both go through `de_utf8` before being stored.
        detalle = std::string(que) + " \"" + de_utf8(ruta) + "\": " + de_utf8(std::strerror(e));
    }

    // Reads a whole file. 0, ENOENT, or another errno; `id` is the identity of what was read.
    int lee_todo(const std::string& ruta, std::string& texto, IdArchivo& id)
    {
        // When the open fails the identity still comes from `stat`, so for ENOENT the absent file
        // is recorded and not retried until it appears.
        const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int e = errno;
            id = id_de_ruta(ruta);
            return e;
        }
        struct stat st;
        // The identity comes from the open descriptor, so it belongs to the very file the text was
        // read from.
        int e = ::fstat(fd, &st) == 0 ? 0 : errno;
        if (e == 0) {
            id = id_de_stat(st);
            texto.clear();
            char buf[65536];
            // Reads in 64 KiB pieces until end of file; an interrupted read is retried, any other
            // error stops with that errno.
            for (;;) {
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0) {
                    texto.append(buf, static_cast<size_t>(n));
                } else if (n == 0) {
                    break;
                } else if (errno != EINTR) {
                    e = errno;
                    break;
                }
            }
        }
        ::close(fd);
        return e;
    }

    void carga_usuario()
    {
        std::string texto;
        IdArchivo id;
        const int e = lee_todo(archivo_usuario, texto, id);
        id_usuario = id;
        // An absent file is an empty tree, and writing it is allowed.
        if (e == ENOENT) {
            usuario.clear();
            pon_raices(usuario);
            bloqueo = estado_usuario = ERROR_SUCCESS;
            return;
        }
        // The tree in memory is kept as it was, and the file that could not be read stays blocked
        // from being replaced.
        if (e != 0) {
            anota("No se puede leer", archivo_usuario, e);
            bloqueo = estado_usuario = ERROR_CANTREAD;
            return;
        }
        std::vector<ClaveArc> claves;
        int linea = 0;
        // `capa_de_archivo` assigns only on success, so on a parse or root failure `usuario` still
        // holds the previous tree.
        if (registro_intern::lee_archivo(texto, claves, linea) == 0 &&
            capa_de_archivo(std::move(claves), usuario)) {
            bloqueo = estado_usuario = ERROR_SUCCESS;
            return;
        }
        // Kept aside for whoever wants to mend it; the tree in memory goes on.
        detalle = "Registro dañado en \"" + de_utf8(archivo_usuario) + "\", línea " +
                  std::to_string(linea);
        // Moving the damaged file aside frees the path, so the next save writes a new file; when
        // the move fails, saving stays blocked so the damaged file is never replaced.
        estado_usuario = ERROR_REGISTRY_CORRUPT;
        const std::string aparte = archivo_usuario + SUFIJO_DANADO;
        if (::rename(archivo_usuario.c_str(), aparte.c_str()) == 0) {
            bloqueo = ERROR_SUCCESS;
            detalle += ", guardado como \"" + de_utf8(aparte) + "\"";
        } else {
            bloqueo = ERROR_REGISTRY_CORRUPT;
        }
        // Taken again after the rename so `refresca` does not reload every call: the path now
        // reads as absent, or as the same damaged file when the move failed.
        id_usuario = id_de_ruta(archivo_usuario);
    }

    // Unlike the user's layer, this one is reset to bare roots before anything else, so a read
    // error or a damaged file leaves an empty system layer; the system file is never moved or
    // written.
    void carga_sistema()
    {
        std::string texto;
        IdArchivo id;
        const int e = lee_todo(archivo_sistema, texto, id);
        id_sistema = id;
        sistema.clear();
        pon_raices(sistema);
        estado_sistema = ERROR_SUCCESS;
        if (e == ENOENT)
            return;
        if (e != 0) {
            anota("No se puede leer", archivo_sistema, e);
            estado_sistema = ERROR_CANTREAD;
            return;
        }
        std::vector<ClaveArc> claves;
        int linea = 0;
        if (registro_intern::lee_archivo(texto, claves, linea) != 0 ||
            !capa_de_archivo(std::move(claves), sistema)) {
            detalle = "Registro dañado en \"" + de_utf8(archivo_sistema) + "\", línea " +
                      std::to_string(linea);
            estado_sistema = ERROR_REGISTRY_CORRUPT;
            sistema.clear();
            pon_raices(sistema);
        }
    }

    // Loads a file when it is new or changed since it was last read or written.
    void refresca()
    {
        // One `stat` per file per call; a file is reloaded only when it was never looked at or its
        // identity changed.
        if (!id_usuario.conocido || !(id_de_ruta(archivo_usuario) == id_usuario))
            carga_usuario();
        if (!id_sistema.conocido || !(id_de_ruta(archivo_sistema) == id_sistema))
            carga_sistema();
    }

    // Nonzero from the hook stands for an errno at step `p`, and that step then fails as if the
    // system call had.
    int paso(PasoGrabacion p) const { return opciones.falla ? opciones.falla(p) : 0; }

    int32_t falla_grabacion(const char* que, const std::string& ruta, int e)
    {
        anota(que, ruta, e);
        return codigo_de_errno(e, ERROR_CANTWRITE);
    }

    // Replaces the user's file with the tree in memory: temporary file, fsync, rename.
    int32_t graba()
    {
        // A key with no values is left out when it is a root or has a subkey, since reading the
        // file rebuilds every ancestor; an empty key with no subkeys is written so it survives.
        std::vector<const ClaveArc*> lista;
        for (const auto& [plegada, c] : usuario) {
            const bool es_raiz = c.partes.size() == 1;
            if (c.valores.empty() && (es_raiz || tiene_hijos_en(usuario, plegada)))
                continue; // implied by its subkeys
            lista.push_back(&c);
        }
        const std::string texto = registro_intern::escribe_archivo(lista);

        // Made in the same folder, so the rename below stays within one file system; `mkostemp`
        // fills in the six X's.
        std::string temporal = archivo_usuario + ".XXXXXX";
        int e = paso(PasoGrabacion::CREA_TEMPORAL);
        const int fd = e ? -1 : ::mkostemp(temporal.data(), O_CLOEXEC);
        if (fd < 0)
            return falla_grabacion("No se puede crear", temporal, e ? e : errno);
        const char* p = texto.data();
        size_t resto = texto.size();
        e = paso(PasoGrabacion::ESCRIBE);
        // `write` may write fewer bytes than asked; the loop goes on from where it stopped and
        // retries after a signal.
        while (e == 0 && resto > 0) {
            const ssize_t n = ::write(fd, p, resto);
            if (n >= 0) {
                p += n;
                resto -= static_cast<size_t>(n);
            } else if (errno != EINTR) {
                e = errno;
            }
        }
        const char* que = "No se puede escribir";
        if (e == 0) {
            que = "No se puede asegurar en disco";
            e = paso(PasoGrabacion::SINCRONIZA);
            if (e == 0 && ::fsync(fd) != 0)
                e = errno;
        }
        // Read from the temporary file before it is closed; after the rename this is the identity
        // of the new file, so `refresca` does not reload what was just saved.
        struct stat st {
        };
        if (e == 0 && ::fstat(fd, &st) != 0)
            e = errno;
        // A failing `close` is reported even after every write succeeded.
        if (::close(fd) != 0 && e == 0) {
            que = "No se puede escribir";
            e = errno;
        }
        if (e == 0) {
            que = "No se puede reemplazar";
            e = paso(PasoGrabacion::RENOMBRA);
            if (e == 0 && ::rename(temporal.c_str(), archivo_usuario.c_str()) != 0)
                e = errno;
        }
        // On any failure the temporary file is removed and the user's file is left as it was.
        if (e != 0) {
            ::unlink(temporal.c_str());
            return falla_grabacion(que, archivo_usuario, e);
        }
        // Stored only after a successful rename, matching what is now on disk.
        id_usuario = id_de_stat(st);
        // The rename is durable once the folder is; a failure here loses nothing already read.
        if (const int dir = ::open(carpeta_usuario.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return ERROR_SUCCESS;
    }

    // Runs a change of the user's tree: under the folder lock, on the file's latest contents,
    // saved at once; when the save fails the tree is put back as it was. `f(cambiado)`
    // validates, changes, and sets `cambiado` when it changed something.
    template <class F> int32_t cambia(F&& f)
    {
        // The folder must exist before it can be opened and locked.
        if (const int e = crea_carpetas_reg(carpeta_usuario); e != 0)
            return falla_grabacion("No se puede crear la carpeta", carpeta_usuario, e);
        CerrojoCarpeta cerrojo(carpeta_usuario);
        if (cerrojo.error() != 0)
            return falla_grabacion("No se puede bloquear", carpeta_usuario, cerrojo.error());
        // Done under the lock, so the change is made on whatever another process saved last.
        refresca();
        if (bloqueo != ERROR_SUCCESS)
            return bloqueo;
        // Kept so that a refused change, or a change whose save failed, leaves the tree exactly as
        // it was.
        CapaReg copia = usuario;
        bool cambiado = false;
        int32_t r = f(cambiado);
        // A call that validated but changed nothing writes nothing.
        if (r == ERROR_SUCCESS && cambiado)
            r = graba();
        if (r != ERROR_SUCCESS)
            usuario = std::move(copia);
        return r;
    }

    int32_t resuelve(HKEY h, AbiertaReg& a) const
    {
        // Roots resolve without a handle entry and with every right.
        if (const char* n = nombre_raiz(h); n[0]) {
            a.partes = {n};
            a.plegada = pliega_reg(n);
            a.acceso = KEY_ALL_ACCESS;
            return ERROR_SUCCESS;
        }
        const auto it = abiertas.find(static_cast<uint32_t>(h));
        if (it == abiertas.end())
            return ERROR_INVALID_HANDLE;
        // A handle stays in the table after its key is deleted here or by another process; every
        // use checks again and reports ERROR_KEY_DELETED.
        if (!existe(it->second.plegada))
            return ERROR_KEY_DELETED;
        a = it->second;
        return ERROR_SUCCESS;
    }

    // Resolves `h` and goes down the keys of `sub` below it.
    int32_t resuelve(HKEY h, const std::vector<std::string>& sub, AbiertaReg& a) const
    {
        if (const int32_t r = resuelve(h, a); r != ERROR_SUCCESS)
            return r;
        // The keys below need not exist; callers check `existe` when they must.
        extiende(a, sub);
        return ERROR_SUCCESS;
    }

    // Resolves `h`, which must have been opened with the rights of `permiso`.
    int32_t resuelve_con(HKEY h, uint32_t permiso, AbiertaReg& a) const
    {
        if (const int32_t r = resuelve(h, a); r != ERROR_SUCCESS)
            return r;
        // Passes when the mask shares any bit with `permiso`.
        return (a.acceso & permiso) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    }

    // A key exists when either layer holds it.
    bool existe(const std::string& plegada) const
    {
        return usuario.count(plegada) || sistema.count(plegada);
    }

    // The user's entry is preferred, so its spelling wins.
    const ClaveArc* busca_clave(const std::string& plegada) const
    {
        auto it = usuario.find(plegada);
        if (it != usuario.end())
            return &it->second;
        it = sistema.find(plegada);
        return it != sistema.end() ? &it->second : nullptr;
    }

    // Appends `sub` to `a`, taking the spelling of keys that exist.
    void extiende(AbiertaReg& a, const std::vector<std::string>& sub) const
    {
        // When the system tree holds "Software" and the caller passes "SOFTWARE", the part stored
        // is "Software"; a key that exists nowhere keeps the caller's spelling.
        for (const std::string& p : sub) {
            a.plegada += '\\';
            a.plegada += pliega_reg(p);
            const ClaveArc* c = busca_clave(a.plegada);
            a.partes.push_back(c ? c->partes.back() : p);
        }
    }

    // Makes the key and every key above it present in the user's tree.
    ClaveArc& asegura_usuario(const std::vector<std::string>& partes)
    {
        // `partes` must not be empty; resolved paths always start with their root. Missing keys on
        // the way are created in the user's layer, and existing entries keep their spelling.
        std::vector<std::string> camino;
        ClaveArc* c = nullptr;
        for (const std::string& p : partes) {
            camino.push_back(p);
            c = &usuario[une_plegado(camino)];
            if (c->partes.empty())
                c->partes = camino;
        }
        return *c;
    }

    HKEY nueva_abierta(AbiertaReg a, uint32_t acceso)
    {
        // Numbers stay in 1 through 0x7FFFFFFF and skip those in use; past the top the search
        // starts again at 1.
        while (siguiente == 0 || siguiente >= 0x80000000u || abiertas.count(siguiente))
            siguiente = siguiente >= 0x80000000u ? 1 : siguiente + 1;
        a.acceso = acceso;
        const uint32_t id = siguiente++;
        abiertas[id] = std::move(a);
        return HKEY{id};
    }

    // Subkeys of a key, both layers, in case-insensitive order.
    std::vector<std::string> hijos(const std::string& plegada) const
    {
        // Keyed by folded path, so a subkey held by both layers appears once, with the user's
        // spelling, since `emplace` keeps the first entry; names come out in folded order.
        std::map<std::string, std::string> r;
        const std::string prefijo = plegada + '\\';
        for (const CapaReg* capa : {&usuario, &sistema}) {
            for (auto it = capa->lower_bound(prefijo);
                 it != capa->end() && it->first.compare(0, prefijo.size(), prefijo) == 0; ++it) {
                // Only direct children count: no further backslash after the prefix.
                if (it->first.find('\\', prefijo.size()) == std::string::npos)
                    r.emplace(it->first, it->second.partes.back());
            }
        }
        std::vector<std::string> nombres;
        nombres.reserve(r.size());
        for (auto& [k, n] : r)
            nombres.push_back(std::move(n));
        return nombres;
    }

    // Values of a key: the user's in their order, then the system's the user does not override.
    std::vector<const ValorArc*> valores(const std::string& plegada) const
    {
        // Each pointer points into a layer and is good only while the mutex is held and the layers
        // are unchanged.
        std::vector<const ValorArc*> r;
        const auto u = usuario.find(plegada);
        if (u != usuario.end())
            for (const ValorArc& v : u->second.valores)
                r.push_back(&v);
        const auto s = sistema.find(plegada);
        if (s != sistema.end()) {
            for (const ValorArc& v : s->second.valores) {
                bool tapado = false;
                if (u != usuario.end())
                    for (const ValorArc& w : u->second.valores)
                        tapado = tapado || igual_reg(w.nombre, v.nombre);
                if (!tapado)
                    r.push_back(&v);
            }
        }
        return r;
    }

    const ValorArc* valor(const std::string& plegada, std::string_view nombre) const
    {
        // The user's layer is searched first, so its value hides a system value of the same name.
        for (const CapaReg* capa : {&usuario, &sistema}) {
            const auto it = capa->find(plegada);
            if (it != capa->end())
                for (const ValorArc& v : it->second.valores)
                    if (igual_reg(v.nombre, nombre))
                        return &v;
        }
        return nullptr;
    }

    // Whether the system tree holds the key or anything under it.
    bool sistema_tiene_arbol(const std::string& plegada) const
    {
        return sistema.count(plegada) || tiene_hijos_en(sistema, plegada);
    }

    // Removes a key and everything under it from the user's tree.
    void quita_arbol_usuario(const std::string& plegada)
    {
        // Only the user's layer; system keys under the path stay.
        usuario.erase(plegada);
        const std::string prefijo = plegada + '\\';
        auto it = usuario.lower_bound(prefijo);
        while (it != usuario.end() && it->first.compare(0, prefijo.size(), prefijo) == 0)
            it = usuario.erase(it);
    }
};

// Empty folders in the options fall back to the defaults. Nothing is read here: the identities
// start unknown, so the first call that refreshes loads both files.
Registro::Registro(OpcionesRegistro opciones) : m_estado(std::make_unique<Estado>())
{
    Estado& e = *m_estado;
    e.opciones = std::move(opciones);
    e.carpeta_usuario =
        e.opciones.carpeta_usuario.empty() ? carpeta_usuario_defecto() : e.opciones.carpeta_usuario;
    const std::string sistema =
        e.opciones.carpeta_sistema.empty() ? carpeta_sistema_defecto() : e.opciones.carpeta_sistema;
    e.archivo_usuario = e.carpeta_usuario + '/' + ARCHIVO_REG;
    e.archivo_sistema = sistema + '/' + ARCHIVO_REG;
    pon_raices(e.usuario);
    pon_raices(e.sistema);
}

Registro::~Registro() = default;

int32_t Registro::abre()
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    e.refresca();
    // The user's file's status has priority; a problem with the system file shows only when the
    // user's file loaded well.
    return e.estado_usuario != ERROR_SUCCESS ? e.estado_usuario : e.estado_sistema;
}

// `acceso` is stored as given and not checked against the rights of `raiz`. An empty `subclave`
// gives a new handle on the same key.
int32_t Registro::abre_clave(HKEY raiz, std::string_view subclave, uint32_t acceso, HKEY& clave)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    e.refresca();
    std::vector<std::string> sub;
    AbiertaReg a;
    int32_t r = divide_ruta_reg(subclave, sub);
    if (r == ERROR_SUCCESS)
        r = e.resuelve(raiz, sub, a);
    if (r != ERROR_SUCCESS)
        return r;
    if (!e.existe(a.plegada))
        return ERROR_FILE_NOT_FOUND;
    clave = e.nueva_abierta(std::move(a), acceso);
    return ERROR_SUCCESS;
}

// Creates a key and every missing key above it in the user's layer and opens it; `disposicion`
// says whether it already existed.
int32_t Registro::crea_clave(HKEY raiz, std::string_view subclave, uint32_t acceso, HKEY& clave,
                             uint32_t* disposicion)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    e.refresca();
    std::vector<std::string> sub;
    AbiertaReg destino;
    int32_t r = divide_ruta_reg(subclave, sub);
    if (r == ERROR_SUCCESS)
        r = e.resuelve(raiz, sub, destino);
    if (r != ERROR_SUCCESS)
        return r;
    uint32_t hecho = REG_OPENED_EXISTING_KEY;
    // An existing key is opened without taking the folder lock or writing anything.
    if (!e.existe(destino.plegada)) {
        // Resolved again after the lock and reload, since another process may have created or
        // deleted keys meanwhile; the handle must have KEY_CREATE_SUB_KEY only when something is
        // actually created.
        r = e.cambia([&](bool& cambiado) {
            AbiertaReg padre;
            if (const int32_t s = e.resuelve(raiz, padre); s != ERROR_SUCCESS)
                return s;
            destino = padre;
            e.extiende(destino, sub);
            if (e.existe(destino.plegada))
                return ERROR_SUCCESS;
            if (!(padre.acceso & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            e.asegura_usuario(destino.partes);
            hecho = REG_CREATED_NEW_KEY;
            cambiado = true;
            return ERROR_SUCCESS;
        });
        if (r != ERROR_SUCCESS)
            return r;
    }
    clave = e.nueva_abierta(std::move(destino), acceso);
    if (disposicion)
        *disposicion = hecho;
    return ERROR_SUCCESS;
}

// Closing a root does nothing and succeeds; an unknown number gives ERROR_INVALID_HANDLE. Neither
// file is touched.
int32_t Registro::cierra_clave(HKEY clave)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    if (nombre_raiz(clave)[0])
        return ERROR_SUCCESS;
    return e.abiertas.erase(static_cast<uint32_t>(clave)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// With `datos` null and `tamano` set, only the size is returned. With a buffer too small,
// `*tamano` gets the needed size and the result is ERROR_MORE_DATA, with `tipo` left unset: for a
// 10-byte value and `*tamano` of 4, `*tamano` becomes 10.
int32_t Registro::lee_valor(HKEY clave, std::string_view nombre, uint32_t* tipo, void* datos,
                            uint32_t* tamano)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    e.refresca();
    AbiertaReg a;
    if (const int32_t r = e.resuelve_con(clave, KEY_QUERY_VALUE, a); r != ERROR_SUCCESS)
        return r;
    if (datos && !tamano)
        return ERROR_INVALID_PARAMETER;
    const ValorArc* v = e.valor(a.plegada, nombre);
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    const auto n = static_cast<uint32_t>(v->datos.size());
    if (datos && *tamano < n) {
        *tamano = n;
        return ERROR_MORE_DATA;
    }
    if (datos)
        std::memcpy(datos, v->datos.data(), n);
    if (tamano)
        *tamano = n;
    if (tipo)
        *tipo = v->tipo;
    return ERROR_SUCCESS;
}

// Copies the whole value, so there is no size to negotiate.
int32_t Registro::lee_valor(HKEY clave, std::string_view nombre, uint32_t& tipo, std::string& datos)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    e.refresca();
    AbiertaReg a;
    if (const int32_t r = e.resuelve_con(clave, KEY_QUERY_VALUE, a); r != ERROR_SUCCESS)
        return r;
    const ValorArc* v = e.valor(a.plegada, nombre);
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    datos = v->datos;
    tipo = v->tipo;
    return ERROR_SUCCESS;
}

// Sizes are checked before any lock: 4 bytes for REG_DWORD and REG_DWORD_BIG_ENDIAN, 8 for
// REG_QWORD, and no null data with a nonzero size.
int32_t Registro::pon_valor(HKEY clave, std::string_view nombre, uint32_t tipo, const void* datos,
                            uint32_t tamano)
{
    if ((tipo == REG_DWORD || tipo == REG_DWORD_BIG_ENDIAN) && tamano != 4)
        return ERROR_INVALID_PARAMETER;
    if ((tipo == REG_QWORD && tamano != 8) || (!datos && tamano > 0) ||
        nombre.size() > MAX_NOMBRE_VALOR)
        return ERROR_INVALID_PARAMETER;
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    return e.cambia([&](bool& cambiado) {
        AbiertaReg a;
        if (const int32_t r = e.resuelve_con(clave, KEY_SET_VALUE, a); r != ERROR_SUCCESS)
            return r;
        // The value always goes into the user's layer, creating the key and its ancestors there
        // when only the system held them; it then hides any system value of the same name.
        ClaveArc& c = e.asegura_usuario(a.partes);
        ValorArc nuevo;
        nuevo.nombre = std::string(nombre);
        nuevo.tipo = tipo;
        nuevo.datos.assign(static_cast<const char*>(datos), tamano);
        // A replaced value keeps its place in the list, so enumeration order does not change.
        if (ValorArc* previo = busca_en(c.valores, nombre)) {
            nuevo.nombre = previo->nombre; // keeps the first spelling, as Windows does
            *previo = std::move(nuevo);
        } else {
            c.valores.push_back(std::move(nuevo));
        }
        cambiado = true;
        return ERROR_SUCCESS;
    });
}

// Removes a value from the user's layer of the handle's key.
int32_t Registro::borra_valor(HKEY clave, std::string_view nombre)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    return e.cambia([&](bool& cambiado) {
        AbiertaReg a;
        if (const int32_t r = e.resuelve_con(clave, KEY_SET_VALUE, a); r != ERROR_SUCCESS)
            return r;
        // A value the system holds cannot be deleted, even when the user's layer also has it,
        // because removing the user's copy would leave the system's visible.
        const auto s = e.sistema.find(a.plegada);
        if (s != e.sistema.end() && busca_en(s->second.valores, nombre))
            return ERROR_ACCESS_DENIED;
        const auto u = e.usuario.find(a.plegada);
        ValorArc* v = u != e.usuario.end() ? busca_en(u->second.valores, nombre) : nullptr;
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        auto& lista = u->second.valores;
        // The index comes from the pointer's distance from the start of the vector.
        lista.erase(lista.begin() + (v - lista.data()));
        cambiado = true;
        return ERROR_SUCCESS;
    });
}

// Deletes one key, and only when nothing lies under it in either layer and the system layer does
// not hold it; its values go with it.
int32_t Registro::borra_clave(HKEY clave, std::string_view subclave)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    std::vector<std::string> sub;
    if (const int32_t r = divide_ruta_reg(subclave, sub); r != ERROR_SUCCESS)
        return r;
    return e.cambia([&](bool& cambiado) {
        AbiertaReg a;
        if (const int32_t r = e.resuelve(clave, sub, a); r != ERROR_SUCCESS)
            return r;
        // A path of a single part is a root, which is never deleted.
        if (a.partes.size() == 1)
            return ERROR_ACCESS_DENIED; // a root
        if (!e.existe(a.plegada))
            return ERROR_FILE_NOT_FOUND;
        if (tiene_hijos_en(e.usuario, a.plegada) || e.sistema_tiene_arbol(a.plegada))
            return ERROR_ACCESS_DENIED;
        e.usuario.erase(a.plegada);
        cambiado = true;
        return ERROR_SUCCESS;
    });
}

// With an empty `subclave` the key itself is emptied and kept; otherwise the key and everything
// below it are removed. Either way it is refused when the system layer holds anything that would
// have to go.
int32_t Registro::borra_arbol(HKEY clave, std::string_view subclave)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    std::vector<std::string> sub;
    if (const int32_t r = divide_ruta_reg(subclave, sub); r != ERROR_SUCCESS)
        return r;
    return e.cambia([&](bool& cambiado) {
        AbiertaReg a;
        if (const int32_t r = e.resuelve(clave, sub, a); r != ERROR_SUCCESS)
            return r;
        const bool propia = sub.empty();
        if (!e.existe(a.plegada))
            return ERROR_FILE_NOT_FOUND;
        if (propia) {
            // Empties the key and keeps it.
            const auto s = e.sistema.find(a.plegada);
            // Emptying is refused when the system layer has values in this key or keys below it.
            if ((s != e.sistema.end() && !s->second.valores.empty()) ||
                tiene_hijos_en(e.sistema, a.plegada))
                return ERROR_ACCESS_DENIED;
            const auto u = e.usuario.find(a.plegada);
            const bool habia = (u != e.usuario.end() && !u->second.valores.empty()) ||
                               tiene_hijos_en(e.usuario, a.plegada);
            // Nothing of the user's to remove: success without saving.
            if (!habia)
                return ERROR_SUCCESS;
            std::vector<std::string> partes = a.partes;
            // This also removes the key's own entry, which the next line puts back without values
            // or subkeys.
            e.quita_arbol_usuario(a.plegada);
            e.asegura_usuario(partes);
            cambiado = true;
            return ERROR_SUCCESS;
        }
        if (e.sistema_tiene_arbol(a.plegada))
            return ERROR_ACCESS_DENIED;
        e.quita_arbol_usuario(a.plegada);
        cambiado = true;
        return ERROR_SUCCESS;
    });
}

// The list of subkeys is rebuilt on every call, so a change between calls can shift which name an
// index gives.
int32_t Registro::enumera_clave(HKEY clave, uint32_t indice, std::string& nombre)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    e.refresca();
    AbiertaReg a;
    if (const int32_t r = e.resuelve_con(clave, KEY_ENUMERATE_SUB_KEYS, a); r != ERROR_SUCCESS)
        return r;
    std::vector<std::string> hijos = e.hijos(a.plegada);
    if (indice >= hijos.size())
        return ERROR_NO_MORE_ITEMS;
    nombre = std::move(hijos[indice]);
    return ERROR_SUCCESS;
}

// Indexes run over the merged list from `valores`: the user's values first, then the system values
// they do not hide.
int32_t Registro::enumera_valor(HKEY clave, uint32_t indice, std::string& nombre, uint32_t* tipo,
                                std::string* datos)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    e.refresca();
    AbiertaReg a;
    if (const int32_t r = e.resuelve_con(clave, KEY_QUERY_VALUE, a); r != ERROR_SUCCESS)
        return r;
    const std::vector<const ValorArc*> vals = e.valores(a.plegada);
    if (indice >= vals.size())
        return ERROR_NO_MORE_ITEMS;
    nombre = vals[indice]->nombre;
    if (tipo)
        *tipo = vals[indice]->tipo;
    if (datos)
        *datos = vals[indice]->datos;
    return ERROR_SUCCESS;
}

// Only resolves the handle; no access right is required.
int32_t Registro::info_clave(HKEY clave, uint32_t* subclaves, uint32_t* valores)
{
    Estado& e = *m_estado;
    std::lock_guard<std::mutex> g(e.mutex);
    e.refresca();
    AbiertaReg a;
    if (const int32_t r = e.resuelve(clave, a); r != ERROR_SUCCESS)
        return r;
    if (subclaves)
        *subclaves = static_cast<uint32_t>(e.hijos(a.plegada).size());
    if (valores)
        *valores = static_cast<uint32_t>(e.valores(a.plegada).size());
    return ERROR_SUCCESS;
}

std::string Registro::detalle_error() const
{
    std::lock_guard<std::mutex> g(m_estado->mutex);
    return m_estado->detalle;
}

// Takes no lock: the path is set in the constructor and never changes.
std::string Registro::archivo_usuario() const
{
    return m_estado->archivo_usuario;
}

namespace
{
std::mutex g_mutex_registro;
std::unique_ptr<Registro> g_registro;
} // namespace

// Made on first use with default options and without `abre`; the first call on it loads the files
// through `refresca`. `registro_inicia` replaces the object this returns.
Registro& registro()
{
    std::lock_guard<std::mutex> g(g_mutex_registro);
    if (!g_registro)
        g_registro = std::make_unique<Registro>();
    return *g_registro;
}

// The files are loaded before the global lock is taken. The new object replaces the old one even
// when loading reported an error, and that status is returned.
int32_t registro_inicia(OpcionesRegistro opciones)
{
    auto nuevo = std::make_unique<Registro>(std::move(opciones));
    const int32_t r = nuevo->abre();
    std::lock_guard<std::mutex> g(g_mutex_registro);
    g_registro = std::move(nuevo);
    return r;
}

// Compares case-insensitively against both spellings; `raiz` is left untouched when no root
// matches.
bool raiz_de_nombre(std::string_view nombre, HKEY& raiz)
{
    for (const RaizReg& r : RAICES_REG) {
        if (igual_reg(nombre, r.nombre) || igual_reg(nombre, r.abreviatura)) {
            raiz = r.raiz;
            return true;
        }
    }
    return false;
}

// The empty string means "not a root", which `resuelve` and `cierra_clave` test through its first
// byte.
const char* nombre_raiz(HKEY raiz)
{
    for (const RaizReg& r : RAICES_REG)
        if (r.raiz == raiz)
            return r.nombre;
    return "";
}

// Replaces each %NAME% with that environment variable, converting the name with `a_utf8` and the
// value with `de_utf8`. A sign with no closing sign is copied as it is. With A unset and B set to
// "x", "%A%%B%" becomes "%A%x"; "%%" stays "%%".
std::string expande_entorno(std::string_view texto)
{
    std::string r;
    size_t i = 0;
    while (i < texto.size()) {
        const size_t abre = texto.find('%', i);
        if (abre == std::string_view::npos) {
            r += texto.substr(i);
            break;
        }
        r += texto.substr(i, abre - i);
        const size_t cierra = texto.find('%', abre + 1);
        if (cierra == std::string_view::npos) {
            r += texto.substr(abre);
            break;
        }
        const std::string_view nombre = texto.substr(abre + 1, cierra - abre - 1);
        // An empty name is never looked up and is kept like an unknown one.
        const char* valor = nombre.empty() ? nullptr : std::getenv(a_utf8(nombre).c_str());
        if (valor) {
            r += de_utf8(valor);
            i = cierra + 1;
        } else {
            // Unknown: kept, and its closing sign may open the next name.
            r += '%';
            r += nombre;
            i = cierra;
        }
    }
    return r;
}

// Spanish text for each code this file can return; any other code gets the generic message.
const char* texto_error_registro(int32_t codigo)
{
    switch (codigo) {
    case ERROR_SUCCESS:
        return "La operación se completó correctamente.";
    case ERROR_FILE_NOT_FOUND:
        return "El sistema no puede encontrar el archivo especificado.";
    case ERROR_ACCESS_DENIED:
        return "Acceso denegado.";
    case ERROR_INVALID_HANDLE:
        return "Controlador no válido.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "No hay suficiente espacio de almacenamiento para procesar este comando.";
    case ERROR_INVALID_PARAMETER:
        return "El parámetro no es correcto.";
    case ERROR_DISK_FULL:
        return "No hay espacio suficiente en el disco.";
    case ERROR_BAD_PATHNAME:
        return "La ruta de acceso especificada no es válida.";
    case ERROR_MORE_DATA:
        return "Hay más datos disponibles.";
    case ERROR_NO_MORE_ITEMS:
        return "No hay más datos disponibles.";
    case ERROR_CANTREAD:
        return "No se puede leer la clave del Registro de configuración.";
    case ERROR_CANTWRITE:
        return "No se puede escribir en la clave del Registro de configuración.";
    case ERROR_REGISTRY_CORRUPT:
        return "La base de datos del Registro está dañada.";
    case ERROR_KEY_DELETED:
        return "Se intentó una operación no válida en una clave del Registro marcada para su "
               "eliminación.";
    default:
        return "Error desconocido del Registro.";
    }
}
