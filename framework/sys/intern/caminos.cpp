/*
 * Splits paths into drive, folder, name and extension and joins them back, always working on a
 * copy in which each "\" has become "/". divide and une are the two halves that the queries
 * (carpeta_de, nombre_de, numero_de, raiz_de) and the builders rest on. absoluto feeds compone,
 * and numerado builds on absoluto. Only absoluto and numerado touch the file system, through
 * nativo::tipo and nativo::existe: they treat a base that is an existing file as its folder, and
 * numerado searches for a free number.
 */
#include "framework/sys/intern/caminos.h"

#include "framework/sys/intern/nativo.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// Any character followed by ':' counts as a drive, so "C:/x" gives "C:". The letter itself is not
// checked.
bool tiene_unidad(std::string_view r)
{
    return r.size() >= 2 && r[1] == ':';
}

bool es_digito(char c)
{
    return c >= '0' && c <= '9';
}

// Drops bytes up to 32 (spaces and control characters) from both ends. It stops at a zero byte, so
// zeros stay.
std::string recorta_blancos(std::string_view t)
{
    size_t i = 0, j = t.size();
    while (i < j && static_cast<unsigned char>(t[i]) <= 32 && t[i] != 0)
        ++i;
    while (j > i && static_cast<unsigned char>(t[j - 1]) <= 32 && t[j - 1] != 0)
        --j;
    return std::string(t.substr(i, j - i));
}

} // namespace

namespace caminos
{

bool es_separador(char c)
{
    return c == '/' || c == '\\';
}

std::string normaliza(std::string_view ruta)
{
    std::string s(ruta);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// Example: "C:\a\b.tar.gz" gives unidad "C:", carpeta "/a/", nombre "b.tar" and extension ".gz".
// Only the last dot after the last separator counts, so ".profile" gives an empty nombre and
// extension ".profile".
Partes divide(std::string_view ruta)
{
    Partes p;
    std::string r = normaliza(ruta);
    size_t i = 0;
    if (tiene_unidad(r)) {
        p.unidad = r.substr(0, 2);
        i = 2;
    }
    size_t ultimo = r.find_last_of('/');
    size_t inicio_nombre = i;
    if (ultimo != std::string::npos && ultimo >= i) {
        p.carpeta = r.substr(i, ultimo + 1 - i);
        inicio_nombre = ultimo + 1;
    }
    std::string resto = r.substr(inicio_nombre);
    size_t punto = resto.find_last_of('.');
    if (punto == std::string::npos) {
        p.nombre = resto;
    } else {
        p.nombre = resto.substr(0, punto);
        p.extension = resto.substr(punto);
    }
    return p;
}

std::string une(const Partes& p)
{
    std::string r;
    if (!p.unidad.empty()) {
        // Only the first character of unidad is kept, followed by ':', so "C" and "C:" both give
        // "C:".
        r += p.unidad[0];
        r += ':';
    }
    if (!p.carpeta.empty()) {
        r += normaliza(p.carpeta);
        if (r.back() != '/')
            r += '/';
    }
    r += p.nombre;
    if (!p.extension.empty()) {
        // The extension may come with or without its dot; "txt" and ".txt" both end as ".txt".
        if (p.extension[0] != '.')
            r += '.';
        r += p.extension;
    }
    return r;
}

std::optional<std::string> carpeta_de(std::string_view ruta, bool con_unidad)
{
    if (ruta.empty())
        return std::nullopt;
    Partes p = divide(ruta);
    if (p.carpeta.empty())
        return std::nullopt;
    std::string c = p.carpeta;
    // Drops the folder's final separator. "C:/a/b.txt" gives "C:/a", or "/a" without the drive.
    // "/x" gives an empty text rather than nullopt; nullopt comes only when there is no folder at
    // all.
    if (!c.empty())
        c.pop_back();
    return con_unidad ? p.unidad + c : c;
}

std::optional<std::string> nombre_de(std::string_view ruta, bool con_extension)
{
    if (ruta.empty())
        return std::nullopt;
    Partes p = divide(ruta);
    if (p.nombre.empty() && p.extension.empty())
        return std::nullopt;
    return con_extension ? p.nombre + p.extension : p.nombre;
}

std::optional<std::string> extension_de(std::string_view ruta)
{
    if (ruta.empty())
        return std::nullopt;
    Partes p = divide(ruta);
    if (p.extension.empty())
        return std::nullopt;
    // The extension without its dot, e.g. "txt" for "a.txt".
    return p.extension.substr(1);
}

std::optional<std::string> numero_de(std::string_view ruta)
{
    if (ruta.empty())
        return std::nullopt;
    Partes p = divide(ruta);
    size_t j = p.nombre.size();
    // Trailing digits of the name: "plano12.dwg" gives "12". A name with no trailing digit gives
    // nullopt.
    while (j > 0 && es_digito(p.nombre[j - 1]))
        --j;
    if (j == p.nombre.size())
        return std::nullopt;
    return p.nombre.substr(j);
}

std::optional<std::string> raiz_de(std::string_view ruta)
{
    if (ruta.empty())
        return std::nullopt;
    Partes p = divide(ruta);
    size_t j = p.nombre.size();
    while (j > 0 && es_digito(p.nombre[j - 1]))
        --j;
    // The name without its trailing digits: "plano12" gives "plano". It may be empty, as for
    // "123".
    return p.nombre.substr(0, j);
}

std::string relativo(std::string_view ruta, std::string_view base)
{
    // The match ignores case. Example: ruta "C:/obra/planos/a.dwg" with base "c:/OBRA" or
    // "C:/obra/" gives "planos/a.dwg"; with base "C:/ob" the whole path comes back. A ruta equal
    // to its base gives an empty text.
    std::string r = normaliza(ruta);
    std::string b = normaliza(base);
    if (r.size() >= b.size() &&
        nativo::igual_sin_caso(std::string_view(r).substr(0, b.size()), b)) {
        // Only a separator is skipped after the base: a base given with its final
        // separator, or one that is a mere prefix of a longer name, keeps the text whole.
        size_t i = b.size();
        if (i < r.size() && r[i] == '/')
            return r.substr(i + 1);
        if (i == r.size() || (!b.empty() && b.back() == '/'))
            return r.substr(i);
    }
    return r;
}

std::optional<std::string> unidad_de(std::string_view ruta)
{
    std::string r = normaliza(ruta);
    if (tiene_unidad(r))
        return r.substr(0, 2);
    // A UNC path gives its share: in "//srv/obras/a", a is 5 and b is 11, so rec is "obras". A
    // bare "//srv" gives nullopt.
    if (r.size() > 2 && r[0] == '/' && r[1] == '/') {
        // //server/share/...: the share
        size_t a = r.find('/', 2);
        if (a == std::string::npos)
            return std::nullopt;
        size_t b = r.find('/', a + 1);
        std::string rec = r.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        if (rec.empty())
            return std::nullopt;
        return rec;
    }
    return std::nullopt;
}

std::string compone(const char* base, const char* unidad, const char* carpeta, const char* nombre,
                    const char* extension)
{
    Partes p;
    if (!base) {
        if (unidad)
            p.unidad = unidad;
        if (carpeta)
            p.carpeta = carpeta;
    } else {
        // The base is given a final "/" so that divide takes all of it as folder. Example: base
        // "C:/obra/planos" with carpeta "../fotos" gives folder "/obra/planos/", which "../" cuts
        // to "/obra/"; adding "fotos" then gives "C:/obra/fotos/".
        std::string b = normaliza(base);
        if (!b.empty() && b.back() != '/')
            b += '/';
        Partes pb = divide(b);
        p.unidad = pb.unidad;
        p.carpeta = pb.carpeta;
        if (unidad)
            p.unidad = unidad;
        if (carpeta) {
            std::string c = normaliza(carpeta);
            // A relative folder is resolved against the base only when the base has a folder. An
            // absolute folder, or a relative one over an empty base folder, replaces the base
            // folder.
            if (!c.empty() && c[0] != '/' && !p.carpeta.empty()) {
                for (;;) {
                    if (c.compare(0, 2, "./") == 0) {
                        c.erase(0, 2);
                    } else if (c.compare(0, 3, "../") == 0) {
                        c.erase(0, 3);
                        std::string& f = p.carpeta;
                        // "../" above the root "/" leaves the folder empty.
                        if (f == "/") {
                            f.clear();
                        } else if (!f.empty()) {
                            size_t k = f.find_last_of('/', f.size() - 2);
                            f.erase(k == std::string::npos ? 0 : k + 1);
                        }
                    } else {
                        // Only leading "./" and "../" are resolved; any further inside stay as
                        // plain text.
                        p.carpeta += c;
                        break;
                    }
                }
            } else if (!c.empty()) {
                p.carpeta = c;
            }
        }
    }
    if (nombre)
        p.nombre = nombre;
    if (extension)
        p.extension = extension;
    if (p.carpeta.compare(0, 2, "//") == 0)
        p.unidad.clear();
    return une(p);
}

std::string absoluto(std::string_view base, std::string_view nombre, const char* extension)
{
    std::string b(base);
    // A base naming an existing file stands for its folder, and an empty nombre returns that base
    // normalized. Example: an existing "C:/obra/a.dwg" with nombre "b" and extension "dxf" gives
    // "C:/obra/b.dxf".
    if (!b.empty() && nativo::tipo(b) == nativo::Tipo::ARCHIVO)
        b = carpeta_de(b, true).value_or("");
    if (nombre.empty())
        return normaliza(b);
    Partes p = divide(nombre);
    if (extension)
        p.extension = extension;
    // Empty pieces of nombre become null, so compone keeps the base's own drive and folder for
    // them.
    auto pieza = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    return compone(b.c_str(), pieza(p.unidad), pieza(p.carpeta), pieza(p.nombre),
                   pieza(p.extension));
}

// Builds a numbered name from a template path. The trailing digits of its root give the number n
// and the width ancho. Example: nombre "plano007.dwg" with numero "+1" sets n to 7 and ancho to 3,
// then n becomes 8 and the result is "plano008.dwg" in the base folder.
std::optional<std::string> numerado(std::string_view base_, std::string_view nombre_,
                                    std::string_view cambio_, std::string_view numero_,
                                    std::string_view extension_)
{
    std::string base = recorta_blancos(base_);
    std::string nombre = recorta_blancos(nombre_);
    std::string cambio = recorta_blancos(cambio_);
    std::string numero = recorta_blancos(numero_);
    std::string ext = recorta_blancos(extension_);

    if (!base.empty() && nativo::tipo(base) == nativo::Tipo::ARCHIVO)
        base = carpeta_de(base, true).value_or("");
    std::string plantilla = nombre.empty() ? normaliza(base) : absoluto(base, nombre, nullptr);

    std::string carpeta, archivo = plantilla;
    size_t barra = plantilla.find_last_of('/');
    if (barra != std::string::npos) {
        carpeta = plantilla.substr(0, barra);
        archivo = plantilla.substr(barra + 1);
    }
    std::string raiz = archivo, ext_plantilla;
    bool con_ext = false;
    size_t punto = archivo.find_last_of('.');
    if (punto != std::string::npos) {
        raiz = archivo.substr(0, punto);
        ext_plantilla = archivo.substr(punto + 1);
        con_ext = true;
    }
    size_t j = raiz.size();
    while (j > 0 && es_digito(raiz[j - 1]))
        --j;
    int ancho = static_cast<int>(raiz.size() - j);
    long n = ancho ? std::atol(raiz.c_str() + j) : 0;
    raiz.erase(j);

    if (!cambio.empty()) {
        // "+x" appends x to the root; any other text replaces the root.
        if (cambio[0] == '+') {
            raiz += cambio.substr(1);
        } else if (cambio[0] == '-') {
            std::string t = cambio.substr(1);
            // "-x" puts x in place of the root's last len(x) characters: "planoA" with "-XY" gives
            // "planXY". An x as long as the root or longer replaces the whole root.
            long queda = static_cast<long>(raiz.size()) - static_cast<long>(t.size());
            raiz = (queda > 0 ? raiz.substr(0, queda) : std::string()) + t;
        } else {
            raiz = cambio;
        }
    }
    if (!ext.empty()) {
        ext_plantilla = ext;
        con_ext = true;
    }
    if (!ext_plantilla.empty() && ext_plantilla[0] == '.')
        ext_plantilla.erase(0, 1);

    // A zero gives no digits at all, dropping the number. Otherwise the number is zero-padded to
    // ancho, e.g. 8 with ancho 3 gives "008".
    auto texto_numero = [&](long v) {
        if (v == 0)
            return std::string();
        char b[40];
        std::snprintf(b, sizeof b, "%0*ld", ancho, v);
        return std::string(b);
    };
    if (!numero.empty()) {
        if (numero == "*") {
            // Tries 1, 2, … until the path built the same way as the result does not exist.
            for (n = 1;; ++n) {
                std::string prueba = (carpeta.empty() ? "" : carpeta + "/") + raiz +
                                     texto_numero(n) + "." + ext_plantilla;
                if (!nativo::existe(prueba))
                    break;
            }
        } else if (numero[0] == '+' || numero[0] == '-') {
            n += std::atol(numero.c_str());
        } else {
            // A plain number also sets the width: "0005" pads to four digits.
            n = std::atol(numero.c_str());
            ancho = static_cast<int>(numero.size());
        }
    }

    std::string texto_n;
    // With both folder and root empty, a nonzero n is written unpadded. A zero n gives nullopt
    // when no extension was seen at all, and an empty text otherwise.
    if (!carpeta.empty() || !raiz.empty()) {
        texto_n = texto_numero(n);
    } else if (n != 0) {
        texto_n = std::to_string(n);
    } else {
        if (!con_ext)
            return std::nullopt;
        return std::string();
    }
    // A dot always comes before the extension, so an empty extension leaves a final ".".
    return carpeta + (carpeta.empty() ? "" : "/") + raiz + texto_n + "." + ext_plantilla;
}

} // namespace caminos
