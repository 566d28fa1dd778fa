/*
 * Keeps a settings file as key=value lines held sorted in memory, so that a key is found by binary
 * search. `abre` chooses the file, reads it into lines and sorts them. When a shared folder is set
 * up, the file is a per-user copy seeded from the default file. `lee`, the typed readers and `pon`
 * then work on those lines, and each `pon` marks the object modified. `graba` turns the lines back
 * into file text, and the destructor and `graba_si_modificado` save a modified object only outside
 * library mode. A value spanning lines is stored on one line, with each CR LF written as a
 * backslash and a slash.
 */
#include "framework/sys/Cini.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/copias.h"
#include "framework/sys/intern/caminos.h"
#include "framework/sys/intern/nativo.h"
#include "framework/sys/programa.h"

namespace
{

// The text order of the text lists: first characters as signed bytes, then the
// collation order over n characters.
int compara_lineas(const char* a, const char* b, int n)
{
    // A zero count makes every pair equal.
    if (n == 0)
        return 0;
    // The first bytes are compared as signed, so a line starting with a byte at or above 0x80
    // sorts before one starting with an ASCII character. The sort and the search both go through
    // this function, so the two always agree on the order.
    const signed char x = static_cast<signed char>(*a), y = static_cast<signed char>(*b);
    if (x != y)
        return x < y ? -1 : 1;
    return compara_texto(a, b, 0, n);
}

bool es_blanco(unsigned char c)
{
    // Every control byte and the space count as blank, but the zero byte does not.
    return c >= 1 && c <= 32;
}

std::string recorta(std::string_view t)
{
    size_t i = 0, j = t.size();
    // Trimming also drops the CR of a CR LF line ending, because CR is blank.
    while (i < j && es_blanco(static_cast<unsigned char>(t[i])))
        ++i;
    while (j > i && es_blanco(static_cast<unsigned char>(t[j - 1])))
        --j;
    return std::string(t.substr(i, j - i));
}

std::string nombre_usuario(const std::string& carpeta)
{
    // Gives "<folder>/<program>_<Windows user>.ini".
    return carpeta + "/" + formatea("%s_%s.ini", nombre_programa(), usuario_windows());
}

std::string archivo_defecto()
{
    return caminos::absoluto(carpeta_privada(), std::string(nombre_programa()) + ".ini", nullptr);
}

std::string carpeta_inis()
{
    return camino_carpeta("inis", nullptr, nullptr);
}

bool existe_inis_publica()
{
    return direxiste(caminos::absoluto(carpeta_publica(), "inis", nullptr).c_str()) == 1;
}

// Splits blank-separated fields.
std::vector<std::string> campos(const char* valor)
{
    std::vector<std::string> r;
    const char* p = valor;
    // Runs of blanks separate fields, and leading or trailing blanks give no empty field.
    while (*p) {
        while (*p && es_blanco(static_cast<unsigned char>(*p)))
            ++p;
        const char* q = p;
        while (*q && !es_blanco(static_cast<unsigned char>(*q)))
            ++q;
        if (q > p)
            r.emplace_back(p, q);
        p = q;
    }
    return r;
}

// Reads the whole settings file into raw lines (the text-file form of the text lists).
std::vector<std::string> lee_lineas(const char* nombre)
{
    std::vector<std::string> lineas;
    Clis datos(1);
    {
        Csilencio s;
        // A file that cannot be read gives no lines, so the settings start empty.
        if (arclee(nombre, datos) != 0)
            return lineas;
    }
    std::string_view texto(datos.texto(), static_cast<size_t>(datos.numero()));
    size_t i = 0;
    // A last line without LF is still kept. A final LF does not add an empty line, because i then
    // equals the size and the loop ends.
    while (i < texto.size()) {
        size_t j = texto.find('\n', i);
        const bool ultimo = j == std::string_view::npos;
        std::string l = recorta(texto.substr(i, ultimo ? std::string_view::npos : j - i));
        std::string d;
        d.reserve(l.size());
        for (size_t k = 0; k < l.size(); ++k) {
            // "\/" in the file stands for a CR LF inside a value, and texto_archivo writes it back
            // the same way.
            if (l[k] == '\\' && k + 1 < l.size() && l[k + 1] == '/') {
                d += "\r\n";
                ++k;
            } else if (static_cast<unsigned char>(l[k]) == 0xF6) {
                d += '\\';
            } else {
                d += l[k];
            }
        }
        lineas.push_back(std::move(d));
        if (ultimo)
            break;
        i = j + 1;
    }
    return lineas;
}

std::string texto_archivo(const std::vector<std::string>& lineas)
{
    std::string t;
    for (const std::string& l : lineas) {
        for (size_t k = 0; k < l.size(); ++k) {
            // A CR LF becomes "\/". A lone CR or LF becomes a space, because it would otherwise
            // split the value across lines when the file is read back.
            if (l[k] == '\r' && k + 1 < l.size() && l[k + 1] == '\n') {
                t += "\\/";
                ++k;
            } else if (l[k] == '\r' || l[k] == '\n') {
                t += ' ';
            } else {
                t += l[k];
            }
        }
        t += "\r\n";
    }
    return t;
}

} // namespace

Cini::Cini() = default;

Cini::~Cini()
{
    // The save's result is dropped, since a destructor cannot report it.
    if (m_modificado && !modo_biblioteca())
        (void)graba();
}

int Cini::abre(const char* nombre)
{
    m_carpeta.clear();
    m_archivo.clear();
    std::string n = nombre ? nombre : "";
    // Without a name, the choice is tried in order: the folder named by dir_inis in the public
    // usuarios.ini, then the public "inis" folder, then the default file in the private folder.
    if (n.empty()) {
        const std::string usuarios = caminos::absoluto(carpeta_publica(), "usuarios.ini", nullptr);
        if (nativo::tipo(usuarios) == nativo::Tipo::ARCHIVO) {
            Cini u;
            // The nested object only reads, so the dir_inis lookup needs it only while it is in
            // scope.
            u.abre(usuarios.c_str());
            const std::string dir = u.lee("dir_inis", "");
            if (!dir.empty() && direxiste(dir.c_str())) {
                // m_carpeta is set only on this path, and graba later uses it to mirror the saved
                // file into the inis folder.
                m_carpeta = caminos::normaliza(dir.substr(0, 255));
                n = nombre_usuario(m_carpeta);
                // A missing per-user file is seeded by copying the default file. A failed copy
                // just leaves an empty settings set.
                if (!nativo::existe(n)) {
                    Csilencio s;
                    (void)copia_ruta(archivo_defecto().c_str(), n.c_str());
                }
            }
        }
        if (n.empty() && existe_inis_publica()) {
            n = nombre_usuario(carpeta_inis());
            if (!nativo::existe(n)) {
                Csilencio s;
                (void)copia_ruta(archivo_defecto().c_str(), n.c_str());
            }
        }
        if (n.empty())
            n = archivo_defecto();
    }
    m_archivo = n.substr(0, 255);
    // A missing or unreadable file yields no lines, and abre still returns 0.
    m_lineas = lee_lineas(m_archivo.c_str());
    // The sort is stable, so lines with equal keys keep their file order.
    std::stable_sort(m_lineas.begin(), m_lineas.end(),
                     [](const std::string& a, const std::string& b) {
                         return compara_lineas(a.c_str(), b.c_str(), -1) < 0;
                     });
    return 0;
}

int Cini::graba(const char* nombre)
{
    const bool con_nombre = nombre && *nombre;
    // With no name, an unmodified object writes nothing. With a name, the file is always written.
    if (!con_nombre && m_modificado == 0)
        return 0;
    const std::string texto = texto_archivo(m_lineas);
    if (con_nombre) {
        if (int e = arcgraba_bytes(nombre, texto.data(), static_cast<int64_t>(texto.size())))
            return e;
        m_modificado = 0;
        return 0;
    }
    if (m_archivo.empty())
        return error_mensaje("%s (%s)", LEN("Al abrir archivo"), "");
    if (int e = arcgraba_bytes(m_archivo.c_str(), texto.data(), static_cast<int64_t>(texto.size())))
        return e;
    m_modificado = 0;
    // When the per-user file comes from dir_inis, the same text is also written to the user's file
    // in the public inis folder.
    if (!m_carpeta.empty() && existe_inis_publica()) {
        const std::string local = nombre_usuario(carpeta_inis());
        if (int e = arcgraba_bytes(local.c_str(), texto.data(), static_cast<int64_t>(texto.size())))
            return e;
    }
    return 0;
}

int Cini::graba_si_modificado()
{
    if (m_modificado && !modo_biblioteca())
        return graba();
    return 0;
}

int Cini::busca_clave(const char* clave, int& pos) const
{
    // The whole key and its "=": a key cut short would match other keys sharing its start.
    const std::string b = std::string(clave ? clave : "") + "=";
    const char* buscado = b.c_str();
    const int n = static_cast<int>(b.size());
    int inferior = -1, superior = numero();
    for (;;) {
        const int medio = (inferior + superior) / 2;
        if (medio == inferior || medio == superior)
            break;
        const int c = compara_lineas(m_lineas[medio].c_str(), buscado, n);
        if (c == 0) {
            pos = medio;
            return medio + 1;
        }
        if (c > 0)
            superior = medio;
        else
            inferior = medio;
    }
    // When the key is absent, pos is where pon must insert the line to keep the order.
    pos = superior;
    return 0;
}

const char* Cini::lee(const char* clave, const char* defecto) const
{
    int pos;
    if (!busca_clave(clave, pos))
        return defecto;
    const char* igual = std::strchr(m_lineas[pos].c_str(), '=');
    // A key present with an empty value reads as the default.
    if (!igual || !igual[1])
        return defecto;
    return texto_temporal(igual + 1);
}

int32_t Cini::lee_entero(const char* clave, int32_t defecto) const
{
    const char* v = lee(clave, nullptr);
    return v ? static_cast<int32_t>(std::atol(v)) : defecto;
}

double Cini::lee_real(const char* clave, double defecto) const
{
    const char* v = lee(clave, nullptr);
    return v ? std::atof(v) : defecto;
}

int Cini::lee_lista(const char* clave, Clis& lista, int tam) const
{
    const char* v = lee(clave, nullptr);
    int pos;
    // An absent key leaves lista as it is and returns 0. A key with an empty value gives an empty
    // list.
    if (!v && !busca_clave(clave, pos))
        return 0;
    // Lists are written blank-separated; commas, as a person types them, separate too.
    std::string texto = v ? v : "";
    std::replace(texto.begin(), texto.end(), ',', ' ');
    Clis nueva(tam);
    for (const std::string& c : campos(texto.c_str())) {
        // The cast truncates to the element size. For example, 300 read into a byte list becomes
        // 44.
        const long x = std::atol(c.c_str());
        int32_t i32 = static_cast<int32_t>(x);
        int16_t i16 = static_cast<int16_t>(x);
        int8_t i8 = static_cast<int8_t>(x);
        // Any tam other than 4 or 2 is treated as one byte.
        const void* p = tam == 4   ? static_cast<const void*>(&i32)
                        : tam == 2 ? static_cast<const void*>(&i16)
                                   : static_cast<const void*>(&i8);
        if (nueva.agrega(p))
            return -1;
    }
    return lista.copia_de(nueva);
}

int Cini::lee_enteros(const char* c, Clis& l) const
{
    return lee_lista(c, l, 4);
}
int Cini::lee_cortos(const char* c, Clis& l) const
{
    return lee_lista(c, l, 2);
}
int Cini::lee_bytes(const char* c, Clis& l) const
{
    return lee_lista(c, l, 1);
}

int Cini::lee_datos(const char* clave, void* buffer, int n) const
{
    Clis b(1);
    if (lee_lista(clave, b, 1))
        return -1;
    return b.lee(buffer, n, 0);
}

int Cini::lee_datos_lista(const char* clave, Clis& lista) const
{
    Clis b(1);
    int pos;
    // An absent key leaves lista unchanged.
    if (!busca_clave(clave, pos))
        return 0;
    if (lee_lista(clave, b, 1))
        return -1;
    return lista.copia_de(b);
}

int Cini::pon(const char* clave, const char* valor)
{
    std::string linea = std::string(clave ? clave : "") + "=" + (valor ? valor : "");
    ++m_modificado;
    int pos;
    // Replacing or inserting at pos keeps the lines sorted, so later searches stay valid.
    if (busca_clave(clave, pos))
        m_lineas[pos] = std::move(linea);
    else
        m_lineas.insert(m_lineas.begin() + pos, std::move(linea));
    return 0;
}

int Cini::pon_entero(const char* clave, int32_t valor)
{
    return pon(clave, formatea("%d", valor));
}

int Cini::pon_real(const char* clave, double valor)
{
    // the shortest text that reads back as the same double
    char b[40];
    // Tries 1 to 17 significant digits and keeps the first text that reads back as the same
    // double. For example, 0.1 stops at "0.1" with one digit. If no width matches, as with NaN,
    // the 17-digit text is the one written.
    for (int d = 1; d <= 17; ++d) {
        std::snprintf(b, sizeof b, "%.*g", d, valor);
        if (std::strtod(b, nullptr) == valor)
            break;
    }
    return pon(clave, b);
}

int Cini::pon_lista(const char* clave, const Clis& lista, int tam)
{
    std::string v;
    const int64_t bytes = static_cast<int64_t>(lista.numero()) * lista.tam();
    const char* d = lista.datos();
    // The list's bytes are read in steps of tam, whatever its own element size, and a trailing
    // partial element is skipped. Each number is followed by a blank.
    for (int64_t i = 0; i + tam <= bytes; i += tam) {
        long x;
        if (tam == 4) {
            int32_t e;
            std::memcpy(&e, d + i, 4);
            x = e;
        } else if (tam == 2) {
            int16_t e;
            std::memcpy(&e, d + i, 2);
            x = e;
        } else {
            // Bytes are written signed, so 200 is written as -56, and lee_lista casts it back to
            // 200.
            x = static_cast<signed char>(d[i]);
        }
        v += std::to_string(x);
        v += ' ';
    }
    return pon(clave, v.c_str());
}

int Cini::pon_enteros(const char* c, const Clis& l)
{
    return pon_lista(c, l, 4);
}
int Cini::pon_cortos(const char* c, const Clis& l)
{
    return pon_lista(c, l, 2);
}
int Cini::pon_bytes(const char* c, const Clis& l)
{
    return pon_lista(c, l, 1);
}

int Cini::pon_datos(const char* clave, const void* buffer, int n)
{
    Clis b(1);
    if (n > 0 && b.escribe(buffer, n, -2))
        return -1;
    return pon_lista(clave, b, 1);
}

int Cini::pon_datos_lista(const char* clave, const Clis& lista)
{
    return pon_lista(clave, lista, 1);
}

Cini& ini_programa()
{
    // Created on first use. Its destructor runs at program exit and saves it if it was modified.
    static Cini ini;
    return ini;
}

int Cini::lee_textos_enteros(const char* clave, Clistex& nombres, Clis& valores) const
{
    nombres.libera();
    int pos;
    if (!busca_clave(clave, pos))
        return 0;
    const char* v = lee(clave, "");
    Clis nuevos(4);
    Clistex leidos;
    bool con_vacio = false;
    // A field is either "name,value" or a bare number. For "a,1 b,2", the names are a and b and
    // the values are 1 and 2.
    for (const std::string& c : campos(v)) {
        const size_t coma = c.find(',');
        int32_t n;
        if (coma == std::string::npos) {
            n = static_cast<int32_t>(std::atol(c.c_str()));
        } else {
            std::string nombre;
            for (char ch : c.substr(0, coma))
                if (static_cast<unsigned char>(ch) > 32)
                    nombre += ch;
            if (nombre.empty())
                con_vacio = true;
            if (leidos.agrega(nombre.c_str()))
                return -1;
            n = static_cast<int32_t>(std::atol(c.c_str() + coma + 1));
        }
        if (nuevos.agrega(&n))
            return -1;
    }
    if (valores.copia_de(nuevos))
        return -1;
    // Names are returned only when every field had one and none was empty. Otherwise nombres stays
    // cleared while valores still holds the numbers; "a,1 5" gives the values 1 and 5 and no
    // names.
    if (!con_vacio && leidos.numero() >= nuevos.numero())
        return nombres.copia(leidos);
    return 0;
}

int Cini::pon_textos_enteros(const char* clave, const Clistex& nombres, const Clis& valores)
{
    bool validos = nombres.numero() == valores.numero();
    for (int i = 0; validos && i < nombres.numero(); ++i)
        validos = nombres.texto(i) && *nombres.texto(i);
    // A count mismatch, or a null or empty name, writes the values alone.
    if (!validos)
        return pon_enteros(clave, valores);
    std::string v;
    for (int i = 0; i < valores.numero(); ++i) {
        int32_t n;
        valores.lee(&n, 1, i);
        v += formatea("%s,%d ", nombres.texto(i), n);
    }
    return pon(clave, v.c_str());
}

int Cini::lista_claves(const char* prefijo, Clistex& salida) const
{
    salida.libera();
    const int n = prefijo ? static_cast<int>(std::strlen(prefijo)) : 0;
    for (const std::string& l : m_lineas) {
        const std::string linea = l.substr(0, 255);
        // Only the first 255 characters of each line are compared with the prefix.
        if (compara_texto(linea.c_str(), prefijo ? prefijo : "", 1, n) != 0)
            continue;
        const size_t igual = linea.find('=');
        // Lines without "=", or whose "=" falls inside the prefix, give no key. With the prefix
        // "ven_", the line "ven_x=3" adds "x".
        if (igual == std::string::npos || static_cast<int>(igual) < n)
            continue;
        if (salida.agrega(linea.substr(static_cast<size_t>(n), igual - n).c_str()))
            return -1;
    }
    return 0;
}
