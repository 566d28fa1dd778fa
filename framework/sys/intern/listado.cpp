/*
 * Lists a folder's entries with their stat data and 1252 names, and matches names against wildcard
 * patterns ignoring case. lee finds the folder through nativo::ruta, so a folder spelled in
 * another case is still found. coincide folds both name and pattern with pliega before calling
 * fnmatch.
 */
#include "framework/sys/intern/listado.h"

#include "framework/core/utf8.h"
#include "framework/sys/intern/nativo.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>

namespace
{

// Lowercases ASCII letters and the bytes 0xC0 to 0xDE, except 0xD7, by adding 32, so 'A' (0x41)
// becomes 'a' (0x61).
std::string pliega(const std::string& t)
{
    std::string r = t;
    for (char& c : r) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = static_cast<char>(u + 32);
    }
    return r;
}

} // namespace

namespace listado
{

bool lee(const std::string& carpeta, std::vector<Entrada>& salida)
{
    const std::string n = nativo::ruta(carpeta.empty() ? "." : carpeta);
    DIR* d = ::opendir(n.c_str());
    if (!d)
        return false;
    std::vector<Entrada> r;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        Entrada en;
        // An entry whose stat fails, such as a broken symbolic link, is left out and does not fail
        // the listing.
        if (::stat((n + "/" + e->d_name).c_str(), &en.st) != 0)
            continue;
        en.nombre = de_utf8(e->d_name);
        en.carpeta = S_ISDIR(en.st.st_mode);
        r.push_back(std::move(en));
    }
    ::closedir(d);
    std::sort(r.begin(), r.end(),
              [](const Entrada& a, const Entrada& b) { return a.nombre < b.nombre; });
    salida = std::move(r);
    return true;
}

bool coincide(const std::string& nombre, const std::string& patron)
{
    if (patron == "*.*") // every name, as on Windows, with or without a dot
        return true;
    // FNM_NOESCAPE makes a backslash in the pattern an ordinary character.
    return ::fnmatch(pliega(patron).c_str(), pliega(nombre).c_str(), FNM_NOESCAPE) == 0;
}

} // namespace listado
