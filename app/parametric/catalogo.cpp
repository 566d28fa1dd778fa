/*
 * Writes and reads the catalogue appended to a library file. escribe_catalogo compresses the
 * library and each family script, notes each family's offset, then appends the index of 16-byte
 * entries (a zero-filled 12-byte code and a u32 offset) and the trailer holding the library and
 * index offsets. Reading goes the other way: abre_datos checks the trailer, the index and the
 * library block, and familia or familia_n later decode one family's script block, list kind and
 * list block from the kept bytes. quita_comentarios strips script comments in a single lexical
 * pass.
 */
#include "app/parametric/catalogo.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "platform/dcl/dcl.h"

namespace
{

void pon_u32(std::string& s, uint32_t v)
{
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void pon_bloque(std::string& s, const std::string& bytes)
{
    // The count covers all the bytes that follow, including the mark of a compressed block.
    pon_u32(s, static_cast<uint32_t>(bytes.size()));
    s += bytes;
}

// The bytes of a compressed block: the mark and the implode stream.
int comprime(const std::string& texto, std::string& bloque)
{
    std::string flujo;
    if (dcl::implode(texto, flujo, dcl::TEXTO, dcl::DICC_1024) != dcl::CORRECTO)
        return error_mensaje("%s", LEN("Error al comprimir el catálogo paramétrico"));
    bloque.clear();
    // bloque recognises a compressed block by this mark in its first four bytes.
    pon_u32(bloque, CAT_COMPRIMIDO);
    bloque += flujo;
    return 0;
}

// Whether a "/" after the text written so far begins a regular expression (it follows
// an operator, an opening bracket, a separator or a keyword) rather than a division.
bool empieza_expresion(const std::string& antes)
{
    // Trailing blanks are skipped first. "x = " ends in "=" and "return " in a keyword, so a
    // following "/" starts an expression; after "a", "2" or ")" it is a division.
    size_t k = antes.size();
    while (k > 0 && std::strchr(" \t\r\n", antes[k - 1]))
        --k;
    if (k == 0)
        return true;
    const char p = antes[k - 1];
    if (std::strchr("(,=:[!&|?{};+-*%<>~^", p))
        return true;
    size_t a = k;
    while (a > 0 && (std::isalnum(static_cast<unsigned char>(antes[a - 1])) ||
                     antes[a - 1] == '_' || antes[a - 1] == '$'))
        --a;
    const std::string palabra = antes.substr(a, k - a);
    return palabra == "return" || palabra == "typeof" || palabra == "case" || palabra == "in" ||
           palabra == "do" || palabra == "else" || palabra == "new" || palabra == "delete" ||
           palabra == "void" || palabra == "throw" || palabra == "instanceof";
}

} // namespace

std::string quita_comentarios(const std::string& g)
{
    std::string r;
    r.reserve(g.size());
    const size_t n = g.size();
    size_t i = 0;
    while (i < n) {
        const char c = g[i];
        // An unterminated literal ends before the line feed, which is then scanned normally.
        if (c == '"' || c == '\'') {
            // A string literal, copied whole up to its closing quote or the line's end.
            size_t j = i + 1;
            while (j < n && g[j] != c && g[j] != '\n') {
                // A backslash takes the next character with it, so \" does not close the literal.
                if (g[j] == '\\' && j + 1 < n)
                    ++j;
                ++j;
            }
            if (j < n && g[j] == c)
                ++j;
            r.append(g, i, j - i);
            i = j;
            continue;
        }
        // The whole comment is dropped; an unclosed one is copied through to the end.
        if (c == '/' && i + 1 < n && g[i + 1] == '*') {
            const size_t f = g.find("*/", i + 2);
            if (f == std::string::npos) {
                r.append(g, i, std::string::npos);
                break;
            }
            i = f + 2;
            continue;
        }
        // The test looks at the output so far, so comments already removed before the "/" do not
        // affect it.
        if (c == '/' && i + 1 < n && g[i + 1] != '/' && g[i + 1] != '*' && empieza_expresion(r)) {
            // A regular expression literal, copied whole (a "//" inside it is no comment).
            size_t j = i + 1;
            bool clase = false;
            // Inside a [...] class a "/" does not end the expression; a line feed always does.
            while (j < n && g[j] != '\n' && (clase || g[j] != '/')) {
                if (g[j] == '\\' && j + 1 < n)
                    ++j;
                else if (g[j] == '[')
                    clase = true;
                else if (g[j] == ']')
                    clase = false;
                ++j;
            }
            if (j < n && g[j] == '/')
                ++j;
            r.append(g, i, j - i);
            i = j;
            continue;
        }
        if (c == '/' && i + 1 < n && g[i + 1] == '/') {
            const size_t f = g.find('\n', i + 2);
            if (f == std::string::npos) {
                r.append(g, i, std::string::npos);
                break;
            }
            // The scan resumes at the line feed, so it is copied and the following lines keep
            // their numbers.
            i = f;
            continue;
        }
        r += c;
        ++i;
    }
    return r;
}

std::string codigo_catalogo(const std::string& codigo)
{
    // "ABC$2" gives "ABC"; with no "$" the whole code is kept.
    return codigo.substr(0, codigo.find('$'));
}

int escribe_catalogo(std::string& salida, const std::string& libreria,
                     const std::vector<Cfamilia_cat>& familias)
{
    // A code must fit the 12-byte index field with its terminator, so it may have at most
    // CAT_MAX_CODIGO bytes and no NUL.
    for (const Cfamilia_cat& f : familias)
        if (f.codigo.size() > CAT_MAX_CODIGO || f.codigo.find('\0') != std::string::npos)
            return error_mensaje(
                "%s (%s)",
                LEN("No se pueden utilizar familias paramétricas de más de 11 caracteres"),
                f.codigo.c_str());
    // Building on a copy means every failure below leaves salida as it was; l, the library block's
    // offset, is the template's size.
    std::string s = salida;
    const uint32_t l = static_cast<uint32_t>(s.size());
    std::string b;
    if (const int e = comprime(libreria, b))
        return e;
    pon_bloque(s, b);
    std::vector<uint32_t> posiciones;
    for (const Cfamilia_cat& f : familias) {
        posiciones.push_back(static_cast<uint32_t>(s.size()));
        if (const int e = comprime(f.guion, b))
            return e;
        pon_bloque(s, b);
        pon_u32(s, static_cast<uint32_t>(f.tipo));
        // The list's int8 values are written as raw bytes.
        pon_bloque(s, std::string(f.lista.begin(), f.lista.end()));
    }
    const uint32_t ind = static_cast<uint32_t>(s.size());
    std::string indice;
    pon_u32(indice, static_cast<uint32_t>(familias.size()));
    for (size_t k = 0; k < familias.size(); ++k) {
        // Zero-filled, so a code of at most 11 bytes always ends in NUL.
        char campo[12] = {};
        std::memcpy(campo, familias[k].codigo.data(), familias[k].codigo.size());
        indice.append(campo, sizeof campo);
        pon_u32(indice, posiciones[k]);
    }
    // The index is a counted list (count, then the entries), not a block.
    s += indice;
    // The trailer is the last 8 bytes: library offset, then index offset.
    pon_u32(s, l);
    pon_u32(s, ind);
    // A result past 4 GiB is refused, since every offset is a u32.
    if (s.size() > UINT32_MAX)
        return error_mensaje("%s", LEN("Catálogo paramétrico demasiado grande"));
    salida = std::move(s);
    return 0;
}

// --- Ccatalogo_par ---

void Ccatalogo_par::cierra()
{
    m_datos.clear();
    m_ruta.clear();
    m_libreria.clear();
    m_indice.clear();
    m_l = m_i = 0;
    m_abierto = false;
}

int Ccatalogo_par::dano(const char* parte) const
{
    return error_mensaje("%s (%s: %s)", LEN("Catálogo paramétrico dañado"),
                         m_ruta.empty() ? "-" : m_ruta.c_str(), parte);
}

bool Ccatalogo_par::u32(uint32_t pos, uint32_t& v) const
{
    // Compared in this order so that pos + 4 cannot overflow.
    if (pos > m_datos.size() || m_datos.size() - pos < 4)
        return false;
    v = 0;
    // Little-endian, built from the fourth byte down.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(m_datos[pos + static_cast<uint32_t>(i)]);
    return true;
}

int Ccatalogo_par::bloque(uint32_t pos, std::string& salida, uint32_t& siguiente,
                          const char* parte) const
{
    uint32_t n = 0;
    // The count must fit in the bytes that follow it.
    if (!u32(pos, n) || m_datos.size() - pos - 4 < n)
        return dano(parte);
    const char* p = m_datos.data() + pos + 4;
    siguiente = pos + 4 + n;
    uint32_t marca = 0;
    // With fewer than four bytes or no mark, the bytes are the text itself.
    if (n < 4 || !u32(pos + 4, marca) || marca != CAT_COMPRIMIDO) {
        salida.assign(p, n);
        return 0;
    }
    std::string r;
    size_t leido = 4;
    // The reader feeds the stream after the mark in pieces of at most max; the writer refuses to
    // grow the output past CAT_MAX_EXPANDIDO.
    const int e = dcl::explode(
        [&](uint8_t* buf, size_t max) -> std::ptrdiff_t {
            const size_t k = std::min<size_t>(max, n - leido);
            std::memcpy(buf, p + leido, k);
            leido += k;
            return static_cast<std::ptrdiff_t>(k);
        },
        [&](const uint8_t* buf, size_t k) {
            if (r.size() + k > CAT_MAX_EXPANDIDO)
                return false;
            r.append(reinterpret_cast<const char*>(buf), k);
            return true;
        });
    if (e != dcl::CORRECTO)
        return dano(LEN("bloque comprimido"));
    // salida changes only on success.
    salida = std::move(r);
    return 0;
}

int Ccatalogo_par::abre(const std::string& ruta)
{
    cierra();
    Clis l{1};
    if (arclee(ruta.c_str(), l) != 0)
        return error_mensaje("%s (%s)", LEN("Al abrir librería"), ruta.c_str());
    // The bytes read are copied; when there is no data the catalogue is empty, which abre_datos
    // rejects.
    std::string d(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero()));
    m_ruta = ruta;
    // On failure nothing is left open.
    if (const int e = abre_datos(std::move(d))) {
        cierra();
        return e;
    }
    return 0;
}

int Ccatalogo_par::abre_datos(std::string datos)
{
    // The path set by abre survives cierra and is used in damage messages.
    const std::string ruta = m_ruta;
    cierra();
    m_ruta = ruta;
    m_datos = std::move(datos);
    const size_t tam = m_datos.size();
    // Trailer: L and I inside the file, the library before the index.
    if (tam < 8 || tam > UINT32_MAX)
        return dano(LEN("final"));
    const uint32_t cola = static_cast<uint32_t>(tam - 8);
    // Both offsets lie before the trailer, with the library first. For 100 bytes, cola is 92, and
    // L 10 with I 80 pass.
    if (!u32(cola, m_l) || !u32(cola + 4, m_i) || m_l >= cola || m_i >= cola || m_l >= m_i)
        return dano(LEN("final"));
    // Index: the count fits the index block before anything is kept.
    uint32_t n = 0;
    // The division keeps n * 16 from overflowing: with cola 92 and I 80, only 4 bytes remain after
    // the count, so n must be 0.
    if (!u32(m_i, n) || cola - m_i < 4 || (cola - m_i - 4) / 16 < n)
        return dano(LEN("índice"));
    m_indice.reserve(n);
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t pos = m_i + 4 + k * 16;
        const char* c = m_datos.data() + pos;
        uint32_t f = 0;
        (void)u32(pos + 12, f);
        // Each family must start between the library and the index.
        if (f < m_l || f >= m_i)
            return dano(LEN("índice"));
        // The code stops at its first NUL within the field; twelve non-NUL bytes give a
        // 12-character code.
        m_indice.emplace_back(std::string(c, strnlen(c, CAT_MAX_CODIGO + 1)), f);
    }
    uint32_t sig = 0;
    if (const int e = bloque(m_l, m_libreria, sig, LEN("librería")))
        return e;
    // The library block must end by the index.
    if (sig > m_i)
        return dano(LEN("librería"));
    m_abierto = true;
    return 0;
}

int Ccatalogo_par::familia_n(size_t n, Cfamilia_cat& f) const
{
    if (n >= m_indice.size())
        return dano(LEN("índice"));
    // Names the family in damage messages.
    const std::string parte = formatea("%s %s", LEN("familia"), m_indice[n].first.c_str());
    uint32_t pos = m_indice[n].second, sig = 0, tipo = 0;
    Cfamilia_cat r;
    r.codigo = m_indice[n].first;
    if (const int e = bloque(pos, r.guion, sig, parte.c_str()))
        return e;
    // A kind above 3 is taken as damage.
    if (!u32(sig, tipo) || tipo > 3)
        return dano(parte.c_str());
    std::string lista;
    if (const int e = bloque(sig + 4, lista, sig, parte.c_str()))
        return e;
    // The list block must end by the index.
    if (sig > m_i)
        return dano(parte.c_str());
    r.tipo = static_cast<int32_t>(tipo);
    r.lista.assign(lista.begin(), lista.end());
    // f changes only when the whole family has been decoded.
    f = std::move(r);
    return 0;
}

int Ccatalogo_par::familia(const std::string& codigo, Cfamilia_cat& f) const
{
    const std::string c = codigo_catalogo(codigo);
    // A linear search in which the first matching entry wins; with no match, 1 is returned without
    // recording anything.
    for (size_t k = 0; k < m_indice.size(); ++k)
        if (m_indice[k].first == c)
            return familia_n(k, f);
    return 1;
}
