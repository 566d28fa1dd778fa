/*
 * Keeps the program's folders, name, reports folder and library flag in one function-local static
 * Estado. pon_programa and the pon_ setters write it, and the getters read it. A folder or name
 * still empty when first read gets its default: the executable's folder, the XDG data folder plus
 * "/cubrel", or "cubrel". Getters return c_str() of these strings, which stays valid until the
 * field is set again. The XDG helpers take a folder from the environment and fall back to the home
 * folder.
 */
#include "framework/sys/programa.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/intern/caminos.h"
#include "framework/sys/intern/nativo.h"
#include "framework/sys/nota_version.h"

namespace
{

// The version of every program built here, read back by texto_version.
CUBREL_NOTA_VERSION(CUBREL_VERSION_MAYOR, CUBREL_VERSION_MENOR, CUBREL_VERSION_COMPILACION, 0);

struct Estado {
    std::string publica;
    std::string privada;
    std::string nombre;
    std::string informes = "Informes";
    bool biblioteca = false;
};

Estado& estado()
{
    static Estado e;
    return e;
}

// Uses HOME first, then the password entry of the real user, with "/tmp" as the last resort.
std::string carpeta_inicio()
{
    if (const char* h = std::getenv("HOME"); h && *h)
        return de_utf8(h);
    if (const passwd* p = ::getpwuid(::getuid()); p && p->pw_dir)
        return de_utf8(p->pw_dir);
    return "/tmp";
}

// For example, with XDG_DATA_HOME unset and HOME "/home/u", the result is "/home/u/.local/share".
std::string xdg(const char* variable, const char* defecto)
{
    const char* v = std::getenv(variable);
    // The XDG rules ignore relative values.
    if (v && v[0] == '/')
        return de_utf8(v);
    return carpeta_inicio() + defecto;
}

std::string carpeta_del_programa()
{
    char b[4096];
    // readlink adds no terminating zero, so one byte is kept free for it; a failed or empty read
    // gives ".".
    const ssize_t n = ::readlink("/proc/self/exe", b, sizeof b - 1);
    if (n <= 0)
        return ".";
    b[n] = 0;
    return caminos::carpeta_de(de_utf8(b), true).value_or(".");
}

} // namespace

void pon_programa(const char* publica, const char* privada, const char* nombre)
{
    nativo::instala();
    Estado& e = estado();
    // A null or empty argument leaves the current value, so the getter still supplies its default
    // later.
    if (publica && *publica)
        e.publica = caminos::normaliza(publica);
    if (privada && *privada)
        e.privada = caminos::normaliza(privada);
    if (nombre && *nombre)
        e.nombre = nombre;
}

const char* carpeta_publica()
{
    Estado& e = estado();
    if (e.publica.empty())
        e.publica = carpeta_del_programa();
    return e.publica.c_str();
}

const char* carpeta_privada()
{
    Estado& e = estado();
    if (e.privada.empty())
        e.privada = xdg_datos() + "/cubrel";
    return e.privada.c_str();
}

const char* nombre_programa()
{
    Estado& e = estado();
    if (e.nombre.empty())
        e.nombre = "cubrel";
    return e.nombre.c_str();
}

void pon_carpeta_informes(const char* carpeta)
{
    // Null sets the folder to an empty text.
    estado().informes = carpeta ? carpeta : "";
}
const char* carpeta_informes()
{
    return estado().informes.c_str();
}
void pon_modo_biblioteca(bool si)
{
    estado().biblioteca = si;
}
bool modo_biblioteca()
{
    return estado().biblioteca;
}

const char* usuario_windows()
{
    // Takes the effective user's name from the password entry, then $USER, then the numeric user
    // id. The name is cut to 256 bytes and returned through texto_temporal.
    if (const passwd* p = ::getpwuid(::geteuid()); p && p->pw_name)
        return texto_temporal(de_utf8(p->pw_name).substr(0, 256).c_str());
    if (const char* u = std::getenv("USER"); u && *u)
        return texto_temporal(de_utf8(u).substr(0, 256).c_str());
    return texto_temporal(formatea("%u", static_cast<unsigned>(::geteuid())));
}

std::string xdg_datos()
{
    return xdg("XDG_DATA_HOME", "/.local/share");
}
std::string xdg_configuracion()
{
    return xdg("XDG_CONFIG_HOME", "/.config");
}
