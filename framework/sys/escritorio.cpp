/*
 * Provides desktop integration on a POSIX system: writing launcher entries, opening files and
 * URLs, finding a file's associated program and icon, resolving paths, and reading a version note
 * from ELF files. Associations go through xdg-mime for the file's type and default desktop entry,
 * then read that entry's Exec or Icon key from the XDG data folders. Launching goes through
 * proceso::lanza, with xdg-open for documents and URLs. Version reading hands busca_nota a
 * byte-reader callback, over a stream in version_archivo or a memory buffer in lee_nota_version,
 * so the ELF walk is shared. Failures are recorded through the error functions and answered as
 * nonzero or null, and returned texts are temporary texts.
 */
#include "framework/sys/escritorio.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/Cadena.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/errole.h"
#include "framework/sys/intern/proceso.h"
#include "framework/sys/nota_version.h"
#include "framework/sys/programa.h"
#include "framework/sys/registro_sis.h"

namespace
{
// Reads n bytes at a position of the file being inspected; false past its end.
using Flee_bytes = std::function<bool(std::uint64_t pos, void* destino, std::size_t n)>;

// Builds a little-endian unsigned integer from n bytes, starting at the last byte: for p = {0x34,
// 0x12} and n = 2 the result is 0x1234. Only n up to 8 fits the result.
std::uint64_t entero_le(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// The note in the sections of a little-endian ELF file, 32 or 64 bits.
int busca_nota(const Flee_bytes& lee, std::uint32_t& alto, std::uint32_t& bajo)
{
    // The buffer fits the larger 64-bit header. The first read takes the 52 bytes of a 32-bit
    // header and rejects files without the ELF magic or whose data encoding byte is not 1
    // (little-endian).
    unsigned char c[64];
    if (!lee(0, c, 52) ||
        std::memcmp(c,
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        c[5] != 1)
        return -1;
    // The class byte is 2 for 64-bit and 1 for 32-bit, and any other value fails. A 64-bit file
    // needs the full 64-byte header read again.
    const bool de64 = c[4] == 2;
    if (!de64 && c[4] != 1)
        return -1;
    if (de64 && !lee(0, c, 64))
        return -1;
    // The section table offset, entry size, entry count and name-table index sit at different
    // offsets in the two layouts.
    const std::uint64_t shoff = de64 ? entero_le(c + 0x28, 8) : entero_le(c + 0x20, 4);
    const std::uint64_t shentsize = entero_le(c + (de64 ? 0x3A : 0x2E), 2);
    const std::uint64_t shnum = entero_le(c + (de64 ? 0x3C : 0x30), 2);
    const std::uint64_t shstrndx = entero_le(c + (de64 ? 0x3E : 0x32), 2);
    const std::uint64_t minimo = de64 ? 64 : 40;
    // Each entry must hold the fields read below (40 bytes in 32-bit, 64 in 64-bit). The size is
    // capped at 256, and the name-table index must be in range.
    if (shoff == 0 || shentsize < minimo || shentsize > 256 || shstrndx >= shnum)
        return -1;
    struct Seccion {
        std::uint64_t nombre = 0, tipo = 0, desplazamiento = 0, tam = 0;
    };
    // The division check rejects any index whose offset shoff + i * shentsize would overflow 64
    // bits. Only the first minimo bytes are read, which covers name, type, offset and size.
    auto seccion = [&](std::uint64_t i, Seccion& s) {
        unsigned char h[64];
        if (i > (UINT64_MAX - shoff) / shentsize || !lee(shoff + i * shentsize, h, minimo))
            return false;
        s.nombre = entero_le(h, 4);
        s.tipo = entero_le(h + 4, 4);
        s.desplazamiento = de64 ? entero_le(h + 24, 8) : entero_le(h + 16, 4);
        s.tam = de64 ? entero_le(h + 32, 8) : entero_le(h + 20, 4);
        return true;
    };
    // Section names are offsets into this string table.
    Seccion nombres;
    if (!seccion(shstrndx, nombres))
        return -1;
    // The length includes the terminating null, so a longer name that shares the prefix does not
    // match.
    const std::size_t largo = std::strlen(NOTA_VERSION_SECCION) + 1;
    constexpr std::uint64_t SHT_NOTE = 7;
    for (std::uint64_t i = 0; i < shnum; ++i) {
        Seccion s;
        if (!seccion(i, s))
            return -1;
        char nombre[32] = {};
        // A section is scanned if its name, bounds-checked against the string table, equals
        // NOTA_VERSION_SECCION, or if its type is SHT_NOTE.
        const bool nuestra = s.nombre < nombres.tam && s.nombre + largo <= nombres.tam &&
                             nombres.desplazamiento <= UINT64_MAX - s.nombre &&
                             lee(nombres.desplazamiento + s.nombre, nombre, largo) &&
                             std::memcmp(nombre, NOTA_VERSION_SECCION, largo) == 0;
        if (!nuestra && s.tipo != SHT_NOTE)
            continue;
        // Notes: name size, data size, type, then the name and the data, each padded to 4.
        std::uint64_t p = 0;
        // Only the first 64 KiB of a section are scanned.
        const std::uint64_t tam = std::min<std::uint64_t>(s.tam, 1 << 16);
        while (p + 12 <= tam) {
            unsigned char n[12];
            if (s.desplazamiento > UINT64_MAX - p - 12 || !lee(s.desplazamiento + p, n, 12))
                break;
            const std::uint64_t tn = entero_le(n, 4), td = entero_le(n + 4, 4);
            const std::uint64_t tipo = entero_le(n + 8, 4);
            // The descriptor follows the 12-byte header and the name rounded up to 4 bytes: with p
            // = 0 and tn = 7 it starts at 12 + 8 = 20.
            const std::uint64_t datos = p + 12 + ((tn + 3) & ~std::uint64_t{3});
            // Scanning stops at a note whose sizes would run past the scanned part of the section.
            if (tn > tam || td > tam || datos + ((td + 3) & ~std::uint64_t{3}) > tam)
                break;
            char dueno[8] = {};
            unsigned char d[8];
            // The wanted note has a 7-byte owner name equal to the fixed text with its null, an
            // 8-byte descriptor and type NOTA_VERSION_TIPO. The descriptor holds two little-endian
            // 32-bit words, high then low.
            if (tn == 7 && td == 8 && tipo == NOTA_VERSION_TIPO &&
                lee(s.desplazamiento + p + 12, dueno, 7) && std::memcmp(dueno, "Cubrel", 7) == 0 &&
                lee(s.desplazamiento + datos, d, 8)) {
                alto = static_cast<std::uint32_t>(entero_le(d, 4));
                bajo = static_cast<std::uint32_t>(entero_le(d + 4, 4));
                return 0;
            }
            // Moves to the next note, with the descriptor also rounded up to 4 bytes.
            p = datos + ((td + 3) & ~std::uint64_t{3});
        }
    }
    return -1;
}

std::string sin_comillas(std::string s)
{
    // Strips one pair of enclosing double quotes; a lone quote or inner quotes are kept.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

// A command-line text split as a command line is: blanks separate, double quotes group.
std::vector<std::string> separa_argumentos(const char* texto)
{
    std::vector<std::string> r;
    // A null text gives an empty vector.
    const char* p = texto ? texto : "";
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string a;
        bool comillas = false;
        // Quotes toggle grouping and are dropped, so a"b c"d gives the single argument ab cd, and
        // "" gives an empty argument. Backslashes get no special treatment.
        for (; *p && (comillas || (*p != ' ' && *p != '\t')); ++p) {
            if (*p == '"')
                comillas = !comillas;
            else
                a += *p;
        }
        r.push_back(a);
    }
    return r;
}

// True only for an existing regular file that the process may execute.
bool es_programa(const std::string& nativo)
{
    struct stat s;
    return ::stat(nativo.c_str(), &s) == 0 && S_ISREG(s.st_mode) &&
           ::access(nativo.c_str(), X_OK) == 0;
}

bool existe_nativo(const std::string& nativo)
{
    struct stat s;
    return ::stat(nativo.c_str(), &s) == 0;
}

int no_encontrado(const std::string& archivo)
{
    // Records the not-found message with the name and answers whatever error_mensaje answers.
    return error_mensaje("%s (%s)", LEN("No encontrado archivo o ejecutable"), archivo.c_str());
}

// A value of a desktop entry: line ends and backslashes escaped.
std::string valor_entrada(const std::string& utf8)
{
    // The escaping keeps a value with line ends on one line of the entry: a\b becomes a\\b.
    std::string r;
    for (char c : utf8) {
        if (c == '\\')
            r += "\\\\";
        else if (c == '\n')
            r += "\\n";
        else if (c == '\r')
            r += "\\r";
        else
            r += c;
    }
    return r;
}

// An argument of the Exec key: quoted, with the reserved characters escaped and "%" doubled.
std::string argumento_exec(const std::string& utf8)
{
    std::string r = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            r += '\\';
        if (c == '%')
            r += '%';
        r += c;
    }
    return r + "\"";
}

// The program named by the Exec key of a desktop entry of the data folders, or "".
// The value of a key ("Exec=", "Icon=") of the desktop entry named, in the data folders.
std::string valor_de_entrada(const std::string& entrada, const char* clave)
{
    // Search order: the user's data folder first, then each folder of XDG_DATA_DIRS, or
    // /usr/local/share and /usr/share when that variable is unset or empty. Empty components
    // between colons are skipped.
    std::vector<std::string> carpetas{a_utf8(xdg_datos())};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string resto = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    for (size_t i = 0; i < resto.size();) {
        size_t f = resto.find(':', i);
        if (f == std::string::npos)
            f = resto.size();
        if (f > i)
            carpetas.push_back(resto.substr(i, f - i));
        i = f + 1;
    }
    // The first line starting with the key wins, in the first folder that holds the entry, and
    // sections are not told apart. A folder without the entry fails to open and is passed over.
    for (const std::string& c : carpetas) {
        std::ifstream f(c + "/applications/" + entrada);
        std::string linea;
        const size_t n = std::strlen(clave);
        while (f && std::getline(f, linea))
            if (linea.compare(0, n, clave) == 0)
                return linea.substr(n);
    }
    return "";
}

std::string programa_de_entrada(const std::string& entrada)
{
    // Only the first word of Exec is kept and looked up in PATH; the arguments and field codes are
    // dropped.
    std::vector<std::string> a = separa_argumentos(valor_de_entrada(entrada, "Exec=").c_str());
    return a.empty() ? "" : proceso::en_path(a[0]);
}

// The desktop entry that opens the file (xdg-mime), or "".
std::string entrada_asociada(const std::string& nativo)
{
    std::string tipo, entrada;
    // Two queries run: the file's MIME type, then the default entry for that type. The type is cut
    // at the first ';' or newline, and the entry at the first newline.
    if (proceso::ejecuta({"xdg-mime", "query", "filetype", de_utf8(nativo)}, tipo) != 0)
        return "";
    tipo = tipo.substr(0, tipo.find_first_of(";\n"));
    if (tipo.empty() || proceso::ejecuta({"xdg-mime", "query", "default", tipo}, entrada) != 0)
        return "";
    return entrada.substr(0, entrada.find('\n'));
}
} // namespace

int crea_acceso(const char* destino, const char* acceso, const char* argumentos, const char* icono)
{
    // A name ending in ".lnk" becomes ".desktop". The target becomes the first quoted word of
    // Exec, with each argument after it, and Name is taken from the entry file's name. Answers 0,
    // -1 when writing fails, or the not-found result when the target or the name is empty.
    std::string s = acceso ? acceso : "";
    if (s.size() > 4 && compara_texto(s.c_str() + s.size() - 4, ".lnk", 1) == 0)
        s.replace(s.size() - 4, 4, ".desktop");
    const std::string t = sin_comillas(destino ? destino : "");
    if (t.empty() || s.empty())
        return no_encontrado(t);
    const std::string nativo = ruta_nativa(t);
    std::string exec = argumento_exec(nativo);
    for (const std::string& a : separa_argumentos(argumentos))
        exec += " " + argumento_exec(a_utf8(a));
    const char* nombre = arcnombre(s.c_str(), false);
    // The target's folder is the text before its last slash. With no slash it is empty, and no
    // Path line is written.
    const std::string carpeta =
        nativo.substr(0, nativo.rfind('/') == std::string::npos ? 0 : nativo.rfind('/'));
    std::string e =
        "[Desktop Entry]\nType=Application\nName=" + valor_entrada(a_utf8(nombre ? nombre : "")) +
        "\nExec=" + valor_entrada(exec) + "\n";
    if (!carpeta.empty())
        e += "Path=" + valor_entrada(carpeta) + "\n";
    if (icono && *icono)
        e += "Icon=" + valor_entrada(ruta_nativa(icono)) + "\n";
    e += "Terminal=false\n";
    // The file layer writes 1252 bytes as given; the entry is UTF-8 already.
    if (arcgraba_bytes(s.c_str(), e.data(), static_cast<std::int64_t>(e.size())) != 0)
        return -1;
    ::chmod(ruta_nativa(s).c_str(), 0755); // desktops start only executable entries
    return 0;
}

int abre_asociado(const Cadena& archivo, const char* parametros, const char* verbo)
{
    (void)verbo;
    const std::string f = sin_comillas(archivo.texto());
    if (f.empty())
        return 0;
    const std::string nativo = ruta_nativa(f);
    if (es_programa(nativo) || (f.find('/') == std::string::npos &&
                                !proceso::en_path(a_utf8(f)).empty() && !existe_nativo(nativo))) {
        std::vector<std::string> argv{f};
        for (const std::string& a : separa_argumentos(parametros))
            argv.push_back(a);
        return proceso::lanza(argv) == 0 ? 0 : no_encontrado(f);
    }
    const bool url = f.find("://") != std::string::npos || f.compare(0, 7, "mailto:") == 0;
    if (!url && !existe_nativo(nativo))
        return no_encontrado(f);
    return proceso::lanza({"xdg-open", url ? f : de_utf8(nativo)}) == 0 ? 0 : no_encontrado(f);
}

const char* ejecutable_asociado(const Cadena& archivo)
{
    // Lookup order: the file itself if it is executable, then programa_asociado, then the Exec
    // program of the xdg-mime default entry. Otherwise it records not-found and answers null.
    const std::string f = sin_comillas(archivo.texto());
    const std::string nativo = ruta_nativa(f);
    if (f.empty() || !existe_nativo(nativo)) {
        no_encontrado(f);
        return nullptr;
    }
    if (es_programa(nativo))
        return texto_temporal(de_utf8(nativo).c_str());
    {
        // The inner block ends s's lifetime before the fallback lookup and the no_encontrado
        // calls.
        Csilencio s;
        if (const char* p = programa_asociado(f.c_str()))
            return p;
    }
    const std::string entrada = entrada_asociada(nativo);
    const std::string p = entrada.empty() ? "" : programa_de_entrada(entrada);
    if (!p.empty())
        return texto_temporal(de_utf8(p).c_str());
    no_encontrado(f);
    return nullptr;
}

const char* icono_programa_asociado(const Cadena& archivo)
{
    // Answers the Icon value of the default entry as written there. Null comes back without any
    // error recorded.
    const std::string nativo = ruta_nativa(sin_comillas(archivo.texto()));
    if (nativo.empty() || !existe_nativo(nativo))
        return nullptr;
    const std::string entrada = entrada_asociada(nativo);
    const std::string icono = entrada.empty() ? "" : valor_de_entrada(entrada, "Icon=");
    return icono.empty() ? nullptr : texto_temporal(de_utf8(icono).c_str());
}

int notifica_asociaciones()
{
    // The database is refreshed only when update-desktop-database is in PATH. The tool's result is
    // ignored, and 0 is always answered.
    const std::string carpeta = xdg_datos() + "/applications";
    if (!proceso::en_path("update-desktop-database").empty()) {
        Csilencio s;
        (void)proceso::lanza({"update-desktop-database", carpeta});
    }
    return 0;
}

const char* pidl_de_camino(const char* camino)
{
    // The value is the absolute path resolved by realpath. On failure errno goes to error_ole as a
    // Win32 code, and an empty path uses ENOENT.
    const std::string nativo = ruta_nativa(camino ? camino : "");
    char absoluto[PATH_MAX];
    if (nativo.empty() || !::realpath(nativo.c_str(), absoluto)) {
        error_ole(hresult_de_errno(nativo.empty() ? ENOENT : errno));
        return nullptr;
    }
    return texto_temporal(de_utf8(absoluto).c_str());
}

const char* camino_de_pidl(const char* lista)
{
    // The text is already a path and is copied to a temporary text; a null or empty text records a
    // folder-selection error.
    if (!lista || !*lista) {
        error_pon(LEN("Error al seleccionar directorio"));
        return nullptr;
    }
    return texto_temporal(lista);
}

int version_archivo(const Cadena& archivo, std::uint32_t& alto, std::uint32_t& bajo)
{
    // Zeroed first, so every failure leaves the version at 0.0.0.0.
    alto = bajo = 0;
    std::ifstream f(ruta_nativa(archivo.texto()), std::ios::binary);
    if (!f)
        return error_sistema(archivo.texto(), 0);
    f.seekg(0, std::ios::end);
    const std::uint64_t tam = static_cast<std::uint64_t>(f.tellg());
    // Rejects ranges past the end without overflow by comparing n with tam - pos. It clears the
    // stream state so that an earlier failed read does not block later seeks.
    auto lee = [&](std::uint64_t pos, void* destino, std::size_t n) {
        if (pos > tam || n > tam - pos)
            return false;
        f.clear();
        f.seekg(static_cast<std::streamoff>(pos));
        return static_cast<bool>(
            f.read(static_cast<char*>(destino), static_cast<std::streamsize>(n)));
    };
    std::uint32_t a = 0, b = 0;
    if (busca_nota(lee, a, b) != 0)
        return error_mensaje("%s (%s)", LEN("Archivo sin versión"), archivo.texto());
    alto = a;
    bajo = b;
    return 0;
}

int version_archivo_partes(const Cadena& archivo, int& mayor, int& menor, int& compilacion,
                           int& revision)
{
    std::uint32_t alto = 0, bajo = 0;
    const int r = version_archivo(archivo, alto, bajo);
    // alto 0x00020001 and bajo 0x00030004 give 2.1.3.4. The parts are filled even on failure, and
    // are then zeros.
    mayor = static_cast<int>(alto >> 16);
    menor = static_cast<int>(alto & 0xFFFF);
    compilacion = static_cast<int>(bajo >> 16);
    revision = static_cast<int>(bajo & 0xFFFF);
    return r;
}

const char* texto_version(const Cadena& archivo, int corto)
{
    int a = 0, b = 0, c = 0, d = 0;
    if (version_archivo_partes(archivo, a, b, c, d) != 0)
        return nullptr;
    // Only the low byte of corto picks the short form, which omits the revision.
    if (corto & 0xFF)
        return formatea("%d.%d.%d", a, b, c);
    return formatea("%d.%d.%d.%d", a, b, c, d);
}

int lee_nota_version(const char* bytes, std::int64_t tam, std::uint32_t& alto, std::uint32_t& bajo)
{
    // This is the same walk as version_archivo, over a memory buffer of tam bytes. On failure alto
    // and bajo are left untouched and nothing is recorded.
    if (!bytes || tam < 0)
        return -1;
    const std::uint64_t t = static_cast<std::uint64_t>(tam);
    auto lee = [&](std::uint64_t pos, void* destino, std::size_t n) {
        if (pos > t || n > t - pos)
            return false;
        std::memcpy(destino, bytes + pos, n);
        return true;
    };
    std::uint32_t a = 0, b = 0;
    if (busca_nota(lee, a, b) != 0)
        return -1;
    alto = a;
    bajo = b;
    return 0;
}
