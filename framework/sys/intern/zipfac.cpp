/*
 * Wraps minizip to write and read zip archives, moving data in 64 KiB blocks and reporting every
 * outcome as a Codigo that mensaje turns into Spanish text. Escritor writes entries one at a time,
 * each one opened, filled and closed before the next, with names stored exactly as given.
 * Lector::abre walks the central directory once and keeps each entry's position, so situa can jump
 * straight to any index; item, extrae and verifica all go through situa. Both classes close their
 * archive in the destructor, and opening a new archive first closes the previous one.
 */
#include "framework/sys/intern/zipfac.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

namespace
{

constexpr int VERSION_DOS = 20; // made by MS-DOS (names in the OEM code page), 2.0
constexpr uint32_t ATR_CARPETA = 0x10;
constexpr uint32_t ATR_ARCHIVO = 0x20;
constexpr size_t BLOQUE_ZIP = 64 * 1024;

// Converts a time to the DOS form in local time. Years before the DOS range become the first day
// of that range at midnight. tm_year, counted from 1900, becomes the full year that tm_zip
// expects.
tm_zip hora_zip(time_t t)
{
    std::tm l{};
    localtime_r(&t, &l);
    tm_zip z{};
    // DOS times cover 1980 to 2107
    if (l.tm_year < 80) {
        l = std::tm{};
        l.tm_year = 80;
        l.tm_mday = 1;
    }
    z.tm_sec = l.tm_sec;
    z.tm_min = l.tm_min;
    z.tm_hour = l.tm_hour;
    z.tm_mday = l.tm_mday;
    z.tm_mon = l.tm_mon;
    z.tm_year = l.tm_year + 1900;
    return z;
}

} // namespace

namespace zipfac
{

std::string mensaje(int codigo)
{
    switch (codigo) {
    case ZF_OK:
        return "Correcto";
    case ZF_ARGUMENTO:
        return "Parámetro no válido";
    case ZF_ABRIR:
        return "No se puede abrir el archivo";
    case ZF_LEER:
        return "Error de lectura";
    case ZF_ESCRIBIR:
        return "Error de escritura";
    case ZF_DATOS:
        return "Datos comprimidos incorrectos";
    case ZF_INDICE:
        return "Índice de elemento inexistente";
    case ZF_CERRAR:
        return "Error al cerrar zip";
    default:
        return "Error desconocido";
    }
}

Escritor::Escritor() = default;
Escritor::~Escritor()
{
    cierra();
}
bool Escritor::abierto() const
{
    return m_zip != nullptr;
}

int Escritor::crea(const std::string& nativo)
{
    cierra();
    m_zip = zipOpen64(nativo.c_str(), APPEND_STATUS_CREATE);
    return m_zip ? ZF_OK : ZF_ABRIR;
}

int Escritor::agrega_archivo(const std::string& origen, const std::string& nombre)
{
    if (!m_zip || nombre.empty())
        return ZF_ARGUMENTO;
    FILE* f = std::fopen(origen.c_str(), "rb");
    if (!f)
        return ZF_LEER;
    struct stat st;
    zip_fileinfo info{};
    // The entry's time is the file's modification time, or now when fstat fails.
    info.tmz_date = hora_zip(::fstat(fileno(f), &st) == 0 ? st.st_mtime : time(nullptr));
    info.external_fa = ATR_ARCHIVO;
    // A file whose size does not fit the 32-bit fields is opened with the zip64 flag, so its sizes
    // can be recorded in 64-bit form.
    const bool grande = ::fstat(fileno(f), &st) == 0 && st.st_size >= 0xFFFFFFFFLL;
    // Negative window bits ask for raw deflate data, the form the zip format stores, and
    // VERSION_DOS is recorded as the version made by.
    int r = zipOpenNewFileInZip4_64(m_zip, nombre.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, VERSION_DOS, 0, grande ? 1 : 0);
    if (r != ZIP_OK) {
        std::fclose(f);
        return ZF_ESCRIBIR;
    }
    std::vector<char> b(BLOQUE_ZIP);
    int estado = ZF_OK;
    for (;;) {
        size_t n = std::fread(b.data(), 1, b.size(), f);
        if (n > 0 && zipWriteInFileInZip(m_zip, b.data(), static_cast<unsigned>(n)) != ZIP_OK) {
            estado = ZF_ESCRIBIR;
            break;
        }
        // A short read means end of file or a read error, and ferror tells the two apart.
        if (n < b.size()) {
            if (std::ferror(f))
                estado = ZF_LEER;
            break;
        }
    }
    std::fclose(f);
    // The entry is closed even after a failure; a close error only counts when nothing failed
    // before it.
    if (zipCloseFileInZip(m_zip) != ZIP_OK && estado == ZF_OK)
        estado = ZF_ESCRIBIR;
    return estado;
}

int Escritor::agrega_carpeta(const std::string& origen, const std::string& nombre)
{
    if (!m_zip || nombre.empty())
        return ZF_ARGUMENTO;
    std::string n = nombre;
    if (n.back() != '/')
        n += '/';
    struct stat st;
    zip_fileinfo info{};
    info.tmz_date =
        hora_zip(!origen.empty() && ::stat(origen.c_str(), &st) == 0 ? st.st_mtime : time(nullptr));
    info.external_fa = ATR_CARPETA;
    // Method 0 with level 0 stores the entry uncompressed, and it is closed at once with no data.
    int r = zipOpenNewFileInZip4_64(m_zip, n.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                    0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    VERSION_DOS, 0, 0);
    if (r != ZIP_OK)
        return ZF_ESCRIBIR;
    return zipCloseFileInZip(m_zip) == ZIP_OK ? ZF_OK : ZF_ESCRIBIR;
}

int Escritor::cierra()
{
    if (!m_zip)
        return ZF_OK;
    int r = zipClose(m_zip, nullptr);
    // The handle is dropped even when zipClose fails, so the destructor never closes it a second
    // time.
    m_zip = nullptr;
    return r == ZIP_OK ? ZF_OK : ZF_CERRAR;
}

Lector::Lector() = default;
Lector::~Lector()
{
    cierra();
}
bool Lector::abierto() const
{
    return m_unz != nullptr;
}

int Lector::abre(const std::string& nativo)
{
    cierra();
    m_unz = unzOpen64(nativo.c_str());
    if (!m_unz)
        return ZF_ABRIR;
    int r = unzGoToFirstFile(m_unz);
    while (r == UNZ_OK) {
        unz64_file_pos p;
        if (unzGetFilePos64(m_unz, &p) != UNZ_OK)
            break;
        // Positions are recorded in central-directory order, so index i is the i-th entry of the
        // directory.
        m_posiciones.push_back({p.pos_in_zip_directory, p.num_of_file});
        r = unzGoToNextFile(m_unz);
    }
    // A stop other than the end of the list means a damaged directory; the archive is closed,
    // which also makes numero() return 0.
    if (r != UNZ_END_OF_LIST_OF_FILE && r != UNZ_OK) {
        cierra();
        return ZF_DATOS;
    }
    return ZF_OK;
}

int Lector::cierra()
{
    m_posiciones.clear();
    if (!m_unz)
        return ZF_OK;
    int r = unzClose(m_unz);
    m_unz = nullptr;
    return r == UNZ_OK ? ZF_OK : ZF_CERRAR;
}

int Lector::situa(int i)
{
    if (!m_unz)
        return ZF_ARGUMENTO;
    if (i < 0 || i >= numero())
        return ZF_INDICE;
    unz64_file_pos p{m_posiciones[i].directorio, m_posiciones[i].numero};
    return unzGoToFilePos64(m_unz, &p) == UNZ_OK ? ZF_OK : ZF_DATOS;
}

int Lector::item(int i, Item& salida)
{
    if (int r = situa(i))
        return r;
    unz_file_info64 fi;
    char nombre[1024];
    if (unzGetCurrentFileInfo64(m_unz, &fi, nombre, sizeof nombre, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return ZF_DATOS;
    Item it;
    it.indice = i;
    // A name longer than the buffer is cut to 1023 bytes.
    it.nombre.assign(nombre,
                     fi.size_filename < sizeof nombre ? fi.size_filename : sizeof nombre - 1);
    it.atributos = static_cast<uint32_t>(fi.external_fa);
    it.hora.tm_sec = fi.tmu_date.tm_sec;
    it.hora.tm_min = fi.tmu_date.tm_min;
    it.hora.tm_hour = fi.tmu_date.tm_hour;
    it.hora.tm_mday = fi.tmu_date.tm_mday;
    it.hora.tm_mon = fi.tmu_date.tm_mon;
    it.hora.tm_year = fi.tmu_date.tm_year - 1900;
    // tm_isdst -1 leaves the daylight-saving decision to mktime when extrae uses this time.
    it.hora.tm_isdst = -1;
    it.tamano = fi.uncompressed_size;
    it.comprimido = fi.compressed_size;
    // An entry is a folder when its name ends in a separator. It is also a folder when the
    // directory attribute is set and the upper byte of the version-made-by field is 0 or 11.
    it.carpeta =
        (!it.nombre.empty() && (it.nombre.back() == '/' || it.nombre.back() == '\\')) ||
        (((fi.version >> 8) == 0 || (fi.version >> 8) == 11) && (it.atributos & ATR_CARPETA));
    salida = std::move(it);
    return ZF_OK;
}

int Lector::extrae(int i, const std::string& destino)
{
    if (int r = situa(i))
        return r;
    if (unzOpenCurrentFile(m_unz) != UNZ_OK)
        return ZF_DATOS;
    // The temporary file is made beside the destination so the final rename replaces it without
    // copying.
    std::string temporal = destino + ".zXXXXXX";
    int fd = ::mkstemp(temporal.data());
    if (fd < 0) {
        unzCloseCurrentFile(m_unz);
        return ZF_ESCRIBIR;
    }
    FILE* f = ::fdopen(fd, "wb");
    std::vector<char> b(BLOQUE_ZIP);
    int estado = ZF_OK;
    for (;;) {
        int n = unzReadCurrentFile(m_unz, b.data(), static_cast<unsigned>(b.size()));
        if (n < 0) {
            estado = ZF_DATOS;
            break;
        }
        if (n == 0)
            break;
        if (std::fwrite(b.data(), 1, n, f) != static_cast<size_t>(n)) {
            estado = ZF_ESCRIBIR;
            break;
        }
    }
    if (unzCloseCurrentFile(m_unz) != UNZ_OK && estado == ZF_OK)
        estado = ZF_DATOS; // CRC mismatch
    if (std::fclose(f) != 0 && estado == ZF_OK)
        estado = ZF_ESCRIBIR;
    if (estado == ZF_OK) {
        // mkstemp makes 0600; an extracted file gets the ordinary mode
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        ::chmod(temporal.c_str(), 0666 & ~mascara);
        // The destination is replaced only after every byte was written and the CRC was checked.
        if (::rename(temporal.c_str(), destino.c_str()) != 0)
            estado = ZF_ESCRIBIR;
        else {
            Item it;
            if (item(i, it) == ZF_OK) {
                // the item's time on the extracted file
                std::tm h = it.hora;
                // The stored time is applied as both access and modification time; a failure here
                // does not change the result.
                time_t t = mktime(&h);
                struct timespec ts[2] = {{t, 0}, {t, 0}};
                ::utimensat(AT_FDCWD, destino.c_str(), ts, 0);
            }
        }
    }
    // On any failure the temporary file is removed, including when the rename itself failed.
    if (estado != ZF_OK)
        ::unlink(temporal.c_str());
    return estado;
}

// Stops at the first entry that cannot be positioned, opened, read or closed. The data is read and
// discarded, because the CRC is only checked at close.
int Lector::verifica()
{
    std::vector<char> b(BLOQUE_ZIP);
    for (int i = 0; i < numero(); ++i) {
        if (int r = situa(i))
            return r;
        if (unzOpenCurrentFile(m_unz) != UNZ_OK)
            return ZF_DATOS;
        int n;
        while ((n = unzReadCurrentFile(m_unz, b.data(), static_cast<unsigned>(b.size()))) > 0) {
        }
        if (unzCloseCurrentFile(m_unz) != UNZ_OK || n < 0)
            return ZF_DATOS;
    }
    return ZF_OK;
}

} // namespace zipfac
