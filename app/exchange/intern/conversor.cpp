/*
 * Reads a file into memory and hands it out line by line, splits lines into '|' fields, normalises
 * texts and numbers, and writes the output through a FILE owned by Csalida. importa_convertido
 * ties these together: a converter writes one FIEBDC-3 file into the temporary folder, and that
 * file is then imported into the project like any other.
 */
#include "app/exchange/intern/conversor.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/budget/traslada.h"
#include "app/exchange/importa.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"

namespace conversor
{

namespace
{

// A line of the older formats' readers holds 4,094 characters with its CR.
constexpr size_t LARGO_LINEA = 4094;

bool es_blanco_cnv(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

int Clineas::abre(const char* archivo)
{
    // Resetting the position makes a reused reader start at the first byte of the new file.
    m_pos = 0;
    return arclee(archivo, m_bytes);
}

int Clineas::siguiente(std::string& linea)
{
    const size_t n = static_cast<size_t>(m_bytes.numero());
    if (m_pos >= n)
        return LINEA_FIN;
    const char* d = m_bytes.datos();
    const void* lf = std::memchr(d + m_pos, '\n', n - m_pos);
    const size_t fin = lf ? static_cast<size_t>(static_cast<const char*>(lf) - d) : n;
    const size_t largo = fin - m_pos;
    const size_t inicio = m_pos;
    // The position moves past the line even when it is too long, so the caller can note
    // LINEA_LARGA and go on with the next line; a last line without LF ends at the end of the
    // data.
    m_pos = lf ? fin + 1 : n;
    // The limit is checked before the CR is removed, so a 4,094-character line ended by CR LF
    // measures 4,095 and is LINEA_LARGA.
    if (largo > LARGO_LINEA)
        return LINEA_LARGA;
    linea.assign(d + inicio, largo);
    if (!linea.empty() && linea.back() == '\r')
        linea.pop_back();
    return LINEA_LEIDA;
}

std::vector<std::string> campos(std::string_view linea)
{
    std::vector<std::string> c;
    size_t i = 0;
    for (;;) {
        const size_t b = linea.find('|', i);
        // There is always at least one field: an empty line gives one empty field, "a||b" gives
        // three with the middle one empty, and a trailing '|' adds a final empty field.
        c.push_back(recorta(linea.substr(i, b == std::string_view::npos ? linea.npos : b - i)));
        if (b == std::string_view::npos)
            break;
        i = b + 1;
    }
    return c;
}

std::string campo(const std::vector<std::string>& c, size_t i)
{
    return i < c.size() ? c[i] : std::string();
}

std::string recorta(std::string_view t)
{
    size_t a = 0, b = t.size();
    while (a < b && es_blanco_cnv(t[a]))
        ++a;
    while (b > a && es_blanco_cnv(t[b - 1]))
        --b;
    return std::string(t.substr(a, b - a));
}

std::string sin_blancos(std::string_view t)
{
    std::string r;
    for (char c : t)
        if (static_cast<unsigned char>(c) > ' ' && c != 0x7F)
            r += c;
    return r;
}

std::string colapsa(std::string_view t)
{
    std::string r;
    for (char c : t) {
        // Only spaces collapse: tabs are copied, and a space after a tab is kept.
        if (c == ' ' && !r.empty() && r.back() == ' ')
            continue;
        r += c;
    }
    return r;
}

std::string limpia(std::string_view t)
{
    std::string r(t);
    for (char& c : r)
        if (c == '~' || c == '\\')
            c = '?';
    return r;
}

double numero_cnv(const std::string& t)
{
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number, so "12.5 m" gives 12.5 and "abc" gives 0.
    return std::strtod(t.c_str(), nullptr);
}

std::string real_campo(double x)
{
    if (x == 0)
        return std::string();
    return real_texto(x, -1);
}

std::string nombre_archivo(const std::string& ruta)
{
    const size_t b = ruta.find_last_of("/\\");
    return b == std::string::npos ? ruta : ruta.substr(b + 1);
}

std::string minusculas(std::string t)
{
    for (char& c : t)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return t;
}

Csalida::~Csalida()
{
    if (m_f)
        std::fclose(m_f);
}

int Csalida::crea(const char* archivo)
{
    m_ruta = archivo ? archivo : "";
    // The path is made UTF-8 for fopen; "wb" writes the bytes unchanged, so the CR LF the callers
    // add stays as it is.
    m_f = std::fopen(a_utf8(m_ruta).c_str(), "wb");
    if (!m_f)
        return error_mensaje("%s (%s)", LEN("Al grabar archivo"), m_ruta.c_str());
    return 0;
}

int Csalida::escribe(std::string_view texto)
{
    // A write to a file never created or already closed fails like a short write.
    if (!m_f || std::fwrite(texto.data(), 1, texto.size(), m_f) != texto.size())
        return error_mensaje("%s (%s)", LEN("Al grabar archivo"), m_ruta.c_str());
    return 0;
}

int Csalida::cierra()
{
    if (!m_f)
        return 0;
    const int r = std::fclose(m_f);
    // The pointer is cleared before the status is checked, so the destructor never closes the file
    // a second time.
    m_f = nullptr;
    if (r != 0)
        return error_mensaje("%s (%s)", LEN("Al grabar archivo"), m_ruta.c_str());
    return 0;
}

bool progreso(const std::string& texto)
{
    return persona().texto(texto.c_str()) != 0;
}

} // namespace conversor

namespace conversor
{

int importa_convertido(Cpresupuesto& doc, const Clistex& archivos, Clistex* log,
                       int (*convierte)(const Clistex&, const char*), const char* titulo)
{
    const char* t = dirtemporal("defecto", "bc3");
    if (!t)
        return -1;
    const std::string defecto = t;
    {
        Cproceso_persona proceso(titulo);
        if (const int e = convierte(archivos, defecto.c_str()))
            return e;
    }
    Clistex uno;
    (void)uno.agrega(defecto.c_str());
    // The file is imported with modes built from "actual", without phases, results or incidences.
    Ctraslada modos("actual");
    return importa_bc3(doc, uno, &modos, false, false, log, nullptr, nullptr, false, 0);
}

} // namespace conversor
