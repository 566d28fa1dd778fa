/*
 * Turns the caminos path helpers, which work on std::string and std::string_view, into the
 * header's C-string interface by copying each result into the scratch area through texto_temporal.
 * It also locates the program's data, writable, window-layout and temporary folders. Folder
 * lookups prefer a per-person writable copy, then the private folder, then the public one. The
 * temporary folder is worked out once and cached in a function-local static string, which is
 * cleared again when creating the folder fails. Title reading and error parking build on the
 * temporary folder and the Archivo reader.
 */
#include "framework/sys/caminos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/Cini.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/intern/caminos.h"
#include "framework/sys/intern/nativo.h"
#include "framework/sys/programa.h"

namespace
{

// An absent result becomes null rather than an empty text, which is how the header's "null when
// ..." cases reach callers.
const char* temporal_o_nulo(const std::optional<std::string>& s)
{
    return s ? texto_temporal(s->c_str()) : nullptr;
}

const char* temporal(const std::string& s)
{
    return texto_temporal(s.c_str());
}

// Null input becomes an empty view, so every wrapper below accepts null paths and hands the
// caminos helpers an empty string instead.
std::string_view vista(const char* t)
{
    return t ? std::string_view(t) : std::string_view();
}

} // namespace

const char* arccamino(const char* ruta, bool con_unidad)
{
    return temporal_o_nulo(caminos::carpeta_de(vista(ruta), con_unidad));
}

const char* arcnombre(const char* ruta, bool con_extension)
{
    return temporal_o_nulo(caminos::nombre_de(vista(ruta), con_extension));
}

const char* arc_nombre(const char* ruta, bool con_extension)
{
    return arcnombre(ruta, con_extension);
}

// Works on a copy: everything up to the last "/" or "\" is dropped, then everything from the last
// dot on. The p > 0 test keeps a leading dot, so "a/b.tar.gz" gives "b.tar" and "x\.xjs" gives
// ".xjs".
std::string nombre_sin_extension(std::string_view ruta)
{
    std::string n(ruta);
    const size_t b = n.find_last_of("/\\");
    if (b != std::string::npos)
        n.erase(0, b + 1);
    const size_t p = n.rfind('.');
    if (p != std::string::npos && p > 0)
        n.erase(p);
    return n;
}

const char* arcextension(const char* ruta)
{
    return temporal_o_nulo(caminos::extension_de(vista(ruta)));
}

const char* arcnumero(const char* ruta)
{
    return temporal_o_nulo(caminos::numero_de(vista(ruta)));
}

const char* arcraiz(const char* ruta)
{
    return temporal_o_nulo(caminos::raiz_de(vista(ruta)));
}

// Uses temporal, not temporal_o_nulo, because caminos::relativo returns a plain string rather than
// an optional.
const char* arcrelativo(const char* ruta, const char* base)
{
    return temporal(caminos::relativo(vista(ruta), vista(base)));
}

const char* arcunidad(const char* ruta)
{
    return temporal_o_nulo(caminos::unidad_de(vista(ruta)));
}

const char* compone_camino(const char* base, const char* unidad, const char* carpeta,
                           const char* nombre, const char* extension)
{
    return temporal(caminos::compone(base, unidad, carpeta, nombre, extension));
}

const char* camino_absoluto(const char* base, const char* nombre, const char* extension)
{
    return temporal(caminos::absoluto(vista(base), vista(nombre), extension));
}

const char* camino_numerado(const char* base, const char* nombre, const char* cambio,
                            const char* numero, const char* extension)
{
    return temporal_o_nulo(caminos::numerado(vista(base), vista(nombre), vista(cambio),
                                             vista(numero), vista(extension)));
}

// The selection is a run of zero-terminated texts ended by an empty one. With a single text, that
// text is the whole path and only i == 0 finds it. Otherwise the first text is the folder and the
// rest are names: for "d\0a\0b\0\0", i = 1 steps once past "a" to "b" and returns "b" resolved
// against "d". An index reaching the terminating empty text gives null.
const char* arc_de_seleccion(const char* seleccion, int i)
{
    if (!seleccion || i < 0)
        return nullptr;
    const char* primero = seleccion;
    const char* siguiente = primero + std::strlen(primero) + 1;
    if (!*siguiente)
        return i == 0 ? temporal(primero) : nullptr;
    const char* p = siguiente;
    for (int k = 0; k < i; ++k) {
        p += std::strlen(p) + 1;
        if (!*p)
            return nullptr;
    }
    return temporal(caminos::absoluto(primero, p, nullptr));
}

const char* arclargo(const char* ruta)
{
    if (!ruta)
        return nullptr;
    // Only a name holding "~" is checked for existence; any other path is normalized whether or
    // not it exists.
    if (std::strchr(ruta, '~') && !nativo::existe(ruta)) {
        error_sistema(ruta, ENOENT);
        return nullptr;
    }
    return temporal(caminos::normaliza(ruta));
}

const char* arccorto(const char* ruta)
{
    if (!ruta || !nativo::existe(ruta))
        return nullptr;
    return temporal(caminos::normaliza(ruta));
}

// "a b\tc" gives "c" (the last tab after the first blank), and "a b" gives "b". A text without
// blanks is returned whole, even when it holds tabs.
const char* texto_tras_blanco(const char* texto)
{
    if (!texto)
        return nullptr;
    const char* b = std::strchr(texto, ' ');
    if (!b)
        return texto;
    const char* tab = std::strrchr(b, '\t');
    return tab ? tab + 1 : b + 1;
}

namespace
{

// A sub-folder given as an absolute path is written when the person may write there; any
// other goes under the user's configuration, by its last name.
std::string carpeta_escritura(const char* subcarpeta)
{
    // propia is "<XDG config>/<program>". A relative sub-folder resolves beneath it and passes the
    // prefix test. An absolute one is kept only when access reports it writable; otherwise its
    // last name is moved under propia, so an unwritable "/opt/x/Macros" becomes "<propia>/Macros".
    // A missing absolute folder also fails access and falls back the same way.
    const std::string propia = xdg_configuracion() + "/" + nombre_programa();
    const std::string s = caminos::absoluto(propia, vista(subcarpeta), nullptr);
    if (s.rfind(propia, 0) == 0 || ::access(nativo::ruta(s).c_str(), W_OK) == 0)
        return s;
    return caminos::absoluto(propia, caminos::nombre_de(s, true).value_or(""), nullptr);
}

} // namespace

const char* camino_carpeta_escritura(const char* subcarpeta, const char* archivo,
                                     const char* extension)
{
    const std::string carpeta = carpeta_escritura(subcarpeta);
    // The folder and its parents are created only when missing; a failed dircrea leaves its error
    // recorded and returns null.
    if (!direxiste(carpeta.c_str()) && dircrea(carpeta.c_str(), true) != 0)
        return nullptr;
    return temporal(caminos::absoluto(carpeta, vista(archivo), extension));
}

const char* camino_carpeta(const char* subcarpeta, const char* archivo, const char* extension)
{
    // A concrete name, without "*" or "?", is first looked for in the writable folder, so a copy
    // written for the person shadows the shipped one. Wildcard patterns and empty names skip this
    // check.
    if (archivo && *archivo && !std::strpbrk(archivo, "*?")) {
        const std::string propio =
            caminos::absoluto(carpeta_escritura(subcarpeta), vista(archivo), extension);
        if (nativo::existe(propio))
            return temporal(propio);
    }
    // The private sub-folder wins only when it exists as a folder; otherwise the public one is
    // used, even when that one does not exist either.
    std::string carpeta = caminos::absoluto(carpeta_privada(), vista(subcarpeta), nullptr);
    if (nativo::tipo(carpeta) != nativo::Tipo::CARPETA)
        carpeta = caminos::absoluto(carpeta_publica(), vista(subcarpeta), nullptr);
    return temporal(caminos::absoluto(carpeta, vista(archivo), extension));
}

const char* camino_informes(const char* archivo, const char* extension)
{
    const char* c = carpeta_informes();
    // A null or empty configured reports folder falls back to "Informes".
    return camino_carpeta(c && *c ? c : "Informes", archivo, extension);
}

const char* camino_informes_escritura(const char* archivo, const char* extension)
{
    const char* c = carpeta_informes();
    return camino_carpeta_escritura(c && *c ? c : "Informes", archivo, extension);
}

const char* camino_ventanas(const char* archivo, const char* extension)
{
    int ancho = 0, alto = 0;
    // No resolution means no screen, and then no path.
    if (!persona().resolucion(ancho, alto))
        return nullptr;
    char res[40];
    std::snprintf(res, sizeof res, "%dx%d", ancho, alto);
    // Names longer than eight characters are cut to eight, with "X" as the eighth: 1920x1080 gives
    // "1920x10X", while "1280x720" has exactly eight and is kept.
    if (std::strlen(res) > 8) {
        res[7] = 'X';
        res[8] = 0;
    }
    // The resolution name is passed as the file of "Ventanas", so camino_carpeta's order of
    // writable copy, private and public folder also picks the resolution folder.
    const std::string carpeta = camino_carpeta("Ventanas", res, nullptr);
    return temporal(caminos::absoluto(carpeta, vista(archivo), extension));
}

const char* camino_ejemplos(const char* a, const char* e)
{
    return camino_carpeta("Ejemplos", a, e);
}
const char* camino_graficos(const char* a, const char* e)
{
    return camino_carpeta("Graficos", a, e);
}
const char* camino_macros(const char* a, const char* e)
{
    return camino_carpeta("Macros", a, e);
}
const char* camino_macros_escritura(const char* a, const char* e)
{
    return camino_carpeta_escritura("Macros", a, e);
}
const char* camino_util(const char* a, const char* e)
{
    return camino_carpeta("Util", a, e);
}

namespace
{

// A folder of the system's temporary space private to the user: made with mode 0700 and
// accepted only when it is a real folder owned by the user, so no one else can plant
// files or links in it.
std::optional<std::string> temporal_privado()
{
    // TMPDIR is used only when it is an absolute path, otherwise "/tmp". The folder name carries
    // the effective user id, so each user gets a separate folder.
    const char* t = std::getenv("TMPDIR");
    std::string base = t && t[0] == '/' ? t : "/tmp";
    const std::string carpeta = base + "/cubrel-" + std::to_string(::geteuid());
    ::mkdir(carpeta.c_str(), 0700);
    // mkdir's result is ignored because an existing folder is fine; lstat then decides. It does
    // not follow links, so a link planted under that name fails S_ISDIR, and a folder owned by
    // another user or open to group or others is refused.
    struct stat st;
    if (::lstat(carpeta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return std::nullopt;
    // The native path is passed through de_utf8 before it joins the program's paths.
    return de_utf8(carpeta);
}

bool escribible(const std::string& nombre)
{
    return ::access(nativo::ruta(nombre).c_str(), W_OK) == 0;
}

// Process-wide cache of the resolved temporary folder; empty means not yet worked out, or dropped
// after a failed creation.
std::string& temporal_guardado()
{
    static std::string t;
    return t;
}

} // namespace

const char* dirtemporal(const char* archivo, const char* extension)
{
    std::string& guardado = temporal_guardado();
    // Candidates are tried in order and the first found is cached: the dir_temporales entry of the
    // public usuarios.ini, then the public "Temporales" folder, then the private "Temporal"
    // folder. The first two get the Windows user name appended, so people sharing them stay apart.
    if (guardado.empty()) {
        const std::string usuarios = caminos::absoluto(carpeta_publica(), "usuarios.ini", nullptr);
        if (nativo::tipo(usuarios) == nativo::Tipo::ARCHIVO) {
            Cini u;
            u.abre(usuarios.c_str());
            const std::string dir = u.lee("dir_temporales", "");
            if (!dir.empty() && direxiste(dir.c_str()))
                guardado = caminos::normaliza(dir) + "/" + usuario_windows();
        }
        if (guardado.empty()) {
            const std::string t = caminos::absoluto(carpeta_publica(), "Temporales", nullptr);
            if (direxiste(t.c_str()))
                guardado = t + "/" + usuario_windows();
        }
        if (guardado.empty()) {
            const std::string ini = caminos::absoluto(
                carpeta_privada(), std::string(nombre_programa()) + ".ini", nullptr);
            // Without an existing, writable private ini the private folder is not used, and the
            // per-user system folder from temporal_privado serves instead.
            if (!nativo::existe(ini) || !escribible(ini)) {
                // Not kept: the next call works it out again.
                auto sistema = temporal_privado();
                if (!sistema)
                    return nullptr;
                return temporal(caminos::absoluto(*sistema, vista(archivo), extension));
            }
            guardado = caminos::absoluto(carpeta_privada(), "Temporal", nullptr);
        }
    }
    // A cached folder that has since been removed is made again. When creation fails the cache is
    // cleared so the next call searches afresh; a newly made folder is narrowed to mode 0700.
    if (!direxiste(guardado.c_str())) {
        if (dircrea(guardado.c_str(), false)) {
            guardado.clear();
            return nullptr;
        }
        ::chmod(nativo::ruta(guardado).c_str(), 0700);
    }
    return temporal(caminos::absoluto(guardado, vista(archivo), extension));
}

int error_graba_lista(const char* nombre, const Clis& lista)
{
    // The last error is copied first because dirtemporal may create a folder and record an error
    // of its own, which would otherwise replace the message being reported.
    const std::string guardado = ultimo_error;
    const char* t = dirtemporal(nombre, nullptr);
    if (!t)
        return error_pon(guardado.c_str());
    const std::string ruta = t;
    // The file holds numero * tam bytes, the list's elements back to back, with the product taken
    // in size_t; an empty list writes an empty file.
    const std::size_t bytes =
        static_cast<std::size_t>(lista.numero()) * static_cast<std::size_t>(lista.tam());
    std::FILE* f = std::fopen(nativo::ruta(ruta).c_str(), "wb");
    // A failed write or close counts as failure just like a failed open; the system error is then
    // reported with the saved message.
    bool bien = f != nullptr;
    if (f) {
        if (bytes > 0 && std::fwrite(lista.datos(), 1, bytes, f) != bytes)
            bien = false;
        if (std::fclose(f) != 0)
            bien = false;
    }
    if (!bien)
        return error_sistema(guardado.c_str(), 0);
    return error_mensaje("%s\n(%s: %s)", guardado.c_str(), LEN("Grabado en"), ruta.c_str());
}

const char* titulo_archivo(int numero, const char* archivo, bool solo_titulo)
{
    // numero 3 gives the prefix "&3 ", and a negative number gives none. The name is taken without
    // its extension.
    const std::string prefijo = numero >= 0 ? formatea("&%d ", numero) : "";
    const std::string nombre = caminos::nombre_de(archivo ? archivo : "", false).value_or("");
    std::string titulo;
    bool hallado = false;
    Archivo a;
    bool abierto;
    {
        // Each Csilencio is scoped by its braces to a single open or read call.
        Csilencio s;
        abierto = a.abre_lectura(archivo, true) == 0;
    }
    if (abierto) {
        char linea[256];
        for (;;) {
            int r;
            {
                Csilencio s;
                r = a.lee_linea(linea, sizeof linea);
            }
            // A return of 1 stops the scan, leaving hallado false when no title was seen.
            if (r == 1)
                break;
            if (r < 0)
                continue; // a longer line is skipped
            const char* p = linea;
            while (*p == ' ' || *p == '\t')
                ++p;
            // Leading blanks and the case of "TIT" are ignored. The rest of the line, trimmed of
            // spaces and control bytes at both ends, is the title, so "  tit  Ventas \r" gives
            // "Ventas".
            if (nativo::igual_sin_caso(std::string_view(p).substr(0, 3), "TIT")) {
                std::string t = p + 3;
                while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32)
                    t.erase(0, 1);
                while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32)
                    t.pop_back();
                titulo = t;
                hallado = true;
                break;
            }
        }
    }
    // With a title the result is the title alone, or prefix, title, tab and name. Without one it
    // is prefix and name, even when solo_titulo is set.
    if (hallado && solo_titulo)
        return temporal(titulo);
    if (hallado)
        return temporal(prefijo + titulo + "\t" + nombre);
    return temporal(prefijo + nombre);
}
