#include "framework/sys/intern/nativo.h"

#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"

namespace
{

// Case folding of a 1252 byte as the Windows file systems fold names: ASCII, the
// Latin-1 letters (not the multiplication and division signs) and the four pairs that
// 1252 places in 0x80-0x9F.
unsigned char pliega_nativo(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x8A:
        return 0x9A; // Š
    case 0x8C:
        return 0x9C; // Œ
    case 0x8E:
        return 0x9E; // Ž
    case 0x9F:
        return 0xFF; // Ÿ
    default:
        return c;
    }
}

bool existe_utf8(const std::string& r)
{
    struct stat st;
    return !r.empty() && ::stat(r.c_str(), &st) == 0;
}

// Core's hook is constant-initialised, so this runs safely in any initialisation order.
const bool g_ruta_instalada = (nativo::instala(), true);

} // namespace

namespace nativo
{

bool igual_sin_caso(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (pliega_nativo(static_cast<unsigned char>(a[i])) !=
            pliega_nativo(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string ruta_exacta(std::string_view r)
{
    std::string s(r);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    if (s.size() >= 2 && s[1] == ':' &&
        ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
        s = s.size() == 2 ? std::string("/") : s.substr(2);
    }
    return a_utf8(s);
}

std::string ruta(std::string_view r)
{
    std::string exacta = ruta_exacta(r);
    if (exacta.empty() || existe_utf8(exacta))
        return exacta;

    // Walk the components; the first one missing and every one after it are looked
    // up ignoring case in the folder reached so far.
    std::vector<std::string> partes;
    size_t i = 0;
    const bool absoluta = exacta[0] == '/';
    while (i < exacta.size()) {
        size_t j = exacta.find('/', i);
        if (j == std::string::npos)
            j = exacta.size();
        if (j > i)
            partes.push_back(exacta.substr(i, j - i));
        i = j + 1;
    }
    std::string hecho = absoluta ? "/" : "";
    bool perdido = false;
    for (const std::string& p : partes) {
        std::string prueba = hecho + p;
        if (!perdido && p != "." && p != ".." && !existe_utf8(prueba)) {
            DIR* d = ::opendir(hecho.empty() ? "." : hecho.c_str());
            bool hallado = false;
            if (d) {
                const std::string buscado = de_utf8(p);
                while (dirent* e = ::readdir(d)) {
                    if (igual_sin_caso(de_utf8(e->d_name), buscado)) {
                        prueba = hecho + e->d_name;
                        hallado = true;
                        break;
                    }
                }
                ::closedir(d);
            }
            if (!hallado)
                perdido = true;
        }
        hecho = prueba + "/";
    }
    if (!partes.empty() && exacta.back() != '/')
        hecho.pop_back();
    return hecho;
}

Tipo tipo(std::string_view r)
{
    const std::string n = ruta(r);
    struct stat st;
    if (n.empty() || ::stat(n.c_str(), &st) != 0)
        return Tipo::NADA;
    if (S_ISDIR(st.st_mode))
        return Tipo::CARPETA;
    if (S_ISREG(st.st_mode))
        return Tipo::ARCHIVO;
    return Tipo::OTRO;
}

bool existe(std::string_view r)
{
    return tipo(r) != Tipo::NADA;
}

void instala()
{
    pon_ruta_nativa(&ruta);
}

} // namespace nativo
