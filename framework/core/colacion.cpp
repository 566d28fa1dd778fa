/*
 * Builds four 256-entry collation and case tables at compile time from three parallel strings of
 * letters. compara_texto ranks each byte through the first table, first mapping it through one of
 * the case tables in the modes that ignore case or accents. Code page 850 and 1252 conversions run
 * byte by byte in place through two 128-entry tables for bytes above 127. UTF-16 conversion first
 * counts the size it needs, then fills a Clis or the scratch area. Sentence case lowers the whole
 * text, then raises the first character after each break.
 */
#include "framework/core/colacion.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

// The 54 letters, position by position: capital, small, capital base letter.
constexpr char MAYUSCULAS[] = "AÀÁÂÃÄÅÆBCÇDÐEÈÉÊËFGHIÌÍÎÏJKLMNÑOÒÓÔÕÖPQRSTUÙÚÛÜVWXYÝZ";
constexpr char MINUSCULAS[] = "aàáâãäåæbcçdðeèéêëfghiìíîïjklmnñoòóôõöpqrstuùúûüvwxyýz";
constexpr char BASES[] = "AAAAAAAABCCDDEEEEEFGHIIIIIJKLMNÑOOOOOOPQRSTUUUUUVWXYYZ";
// Each string is 54 letters plus its terminator. The three must stay aligned by position, since
// construye_tablas reads them with one index.
static_assert(sizeof MAYUSCULAS == 55 && sizeof MINUSCULAS == 55 && sizeof BASES == 55);

constexpr std::array<std::array<unsigned char, 256>, 4> construye_tablas()
{
    std::array<std::array<unsigned char, 256>, 4> t{};
    std::array<bool, 256> con_rango{};
    for (int c = 0; c < 256; ++c) {
        // Tables 1 to 3 start as the identity, so anything that is not a listed letter maps to
        // itself.
        t[1][c] = t[2][c] = t[3][c] = static_cast<unsigned char>(c);
        if (c <= 64) {
            // Codes 0 to 64 rank as their own code.
            t[0][c] = static_cast<unsigned char>(c);
            con_rango[c] = true;
        }
    }
    for (int i = 0; i < 54; ++i) {
        const auto may = static_cast<unsigned char>(MAYUSCULAS[i]);
        const auto min = static_cast<unsigned char>(MINUSCULAS[i]);
        const auto base = static_cast<unsigned char>(BASES[i]);
        // Capital and small letter take adjacent ranks from 65 to 172, in the order of the
        // strings. 'A' ranks 65, 'a' 66 and 'À' 67, so every form of A sorts before 'B' at 81.
        t[0][may] = static_cast<unsigned char>(65 + 2 * i);
        t[0][min] = static_cast<unsigned char>(66 + 2 * i);
        con_rango[may] = con_rango[min] = true;
        t[1][may] = t[1][min] = min;
        t[2][may] = t[2][min] = may;
        t[3][may] = t[3][min] = base;
    }
    int siguiente = 173; // the 83 codes left, in code order
    for (int c = 65; c < 256; ++c)
        if (!con_rango[c])
            t[0][c] = static_cast<unsigned char>(siguiente++);
    return t;
}

// Code page 850 to 1252, indexed by byte - 128: the standard correspondence, with box drawing
// and the characters 1252 lacks replaced by look-alikes.
constexpr unsigned char OEM_ANSI[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0xC1, 0xC2, 0xC0, 0xA9, 0xA6, 0xA6, 0x2B, 0x2B, 0xA2, 0xA5, 0x2B,
    0x2B, 0x2D, 0x2D, 0x2B, 0x2D, 0x2B, 0xE3, 0xC3, 0x2B, 0x2B, 0x2D, 0x2D, 0xA6, 0x2D, 0x2B, 0xA4,
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x69, 0xCD, 0xCE, 0xCF, 0x2B, 0x2B, 0xA6, 0x5F, 0xA6, 0xCC, 0xAF,
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xD8, 0xDA, 0xDB, 0xD9, 0xFD, 0xF8, 0xAF, 0xB4,
    0xAD, 0xB1, 0x3D, 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0xA6, 0xA0,
};

// 1252 to 850, indexed by byte - 128.
constexpr unsigned char ANSI_OEM[128] = {
    0x3F, 0x3F, 0x27, 0x9F, 0x22, 0x2E, 0xC5, 0xCE, 0x5E, 0x25, 0x53, 0x3C, 0x4F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x27, 0x27, 0x22, 0x22, 0x07, 0x2D, 0x2D, 0x7E, 0x54, 0x73, 0x3E, 0x6F, 0x3F, 0x3F, 0x59,
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,
};

inline unsigned char a_ansi(unsigned char c)
{
    return c < 128 ? c : OEM_ANSI[c - 128];
}

inline unsigned char a_oem(unsigned char c)
{
    return c < 128 ? c : ANSI_OEM[c - 128];
}

char* convierte_en_sitio(char* texto, int n, unsigned char (*f)(unsigned char))
{
    auto* p = reinterpret_cast<unsigned char*>(texto);
    // n < 0 converts up to the terminator; a positive n still stops at a zero byte.
    for (int i = 0; (n < 0 || i < n) && p[i]; ++i)
        p[i] = f(p[i]);
    return texto;
}

bool es_salto(char c)
{
    return c == '\t' || c == '\r' || c == '\n';
}

char* capitaliza(char* texto, bool frases)
{
    if (!texto)
        return nullptr;
    const auto& minus = tablas_comparacion[1];
    const auto& mayus = tablas_comparacion[2];
    for (char* p = texto; *p; ++p)
        *p = static_cast<char>(minus[static_cast<unsigned char>(*p)]);
    bool toca = true;
    for (char* p = texto; *p; ++p) {
        // Consecutive breaks keep the turn for the first character that is not a break.
        if (toca && !es_salto(*p)) {
            *p = static_cast<char>(mayus[static_cast<unsigned char>(*p)]);
            toca = false;
        }
        const char sig = p[1];
        // Only one blank after a period passes the turn on. With two blanks, the second blank
        // takes the turn and the letter stays small: "hola. adiós" gives "Hola. Adiós".
        if (es_salto(sig) || (frases && *p == '.' && (sig == ' ' || es_salto(sig)))) {
            ++p; // onto the break: the character after it takes the capital
            toca = true;
        }
    }
    return texto;
}

} // namespace

const std::array<std::array<unsigned char, 256>, 4> tablas_comparacion = construye_tablas();

int compara_texto(const char* a, const char* b, int modo, int n)
{
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    if (modo < 0) {
        for (int k = 0;; ++k) {
            if (n >= 0 && k >= n)
                return 0;
            // A text that ends first sorts first: "ab" comes before "abc".
            if (!pa[k])
                return pb[k] ? -1 : 0;
            // Signed bytes put every byte above 127 before ASCII: 0xE9 becomes -23, which sorts
            // below 'a'.
            const auto x = static_cast<signed char>(pa[k]);
            const auto y = static_cast<signed char>(pb[k]);
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    const auto& rango = tablas_comparacion[0];
    // Modes above 3 have no table: they compare as mode 0.
    const auto& mapa = tablas_comparacion[modo >= 1 && modo <= 3 ? modo : 0];
    const bool mapea = modo >= 1 && modo <= 3;
    for (int k = 0;; ++k) {
        if (n >= 0 && k >= n)
            return 0;
        if (!pa[k])
            return pb[k] ? -1 : 0;
        // In modes 1 and 2, 'A' and 'a' both map to one case and so get one rank; mode 3 also maps
        // 'é' to 'E'.
        const unsigned char x = rango[mapea ? mapa[pa[k]] : pa[k]];
        const unsigned char y = rango[mapea ? mapa[pb[k]] : pb[k]];
        if (x != y)
            return x < y ? -1 : 1;
    }
}

int compara_cadena(const Cadena& a, const Cadena& b, int modo)
{
    // A borrowed text may run on past its length: then compare a terminated copy.
    const char* x = a.texto();
    const char* y = b.texto();
    std::string cx, cy;
    if (x[a.longitud()] != 0)
        x = cx.assign(x, static_cast<std::size_t>(a.longitud())).c_str();
    if (y[b.longitud()] != 0)
        y = cy.assign(y, static_cast<std::size_t>(b.longitud())).c_str();
    return compara_texto(x, y, modo, -1);
}

char* oem_ansi(char* texto, int n, int modo)
{
    if (!texto || modo == 0)
        return texto;
    return convierte_en_sitio(texto, n, modo > 0 ? a_ansi : a_oem);
}

char* ansi_oem(char* texto, int n, int modo)
{
    if (!texto || modo == 0)
        return texto;
    // Every nonzero modo takes the 1252-to-850 direction.
    return convierte_en_sitio(texto, n, a_oem);
}

char oem_ansi_caracter(char c)
{
    return static_cast<char>(a_ansi(static_cast<unsigned char>(c)));
}

char oem_ansi_caracter(char c, int modo)
{
    if (modo == 0)
        return c;
    const auto u = static_cast<unsigned char>(c);
    return static_cast<char>(modo > 0 ? a_ansi(u) : a_oem(u));
}

char ansi_oem_caracter(char c)
{
    return static_cast<char>(a_oem(static_cast<unsigned char>(c)));
}

char ansi_oem_caracter(char c, int modo)
{
    return modo == 0 ? c : ansi_oem_caracter(c);
}

char16_t* convierte_unicode(const char* texto, Clis* lista)
{
    if (!texto)
        return nullptr;
    // Includes the terminator, which the loop below converts too.
    const int unidades = static_cast<int>(std::strlen(texto)) + 1;
    const int bytes = unidades * 2;
    char16_t* r;
    if (lista) {
        // The count is rounded up to whole elements: "ab" needs 6 bytes, which is 2 elements of 4
        // bytes. A nonzero return from numero is taken as failure.
        if (lista->numero((bytes + lista->tam() - 1) / lista->tam()) != 0)
            return nullptr;
        r = reinterpret_cast<char16_t*>(lista->datos());
    } else {
        r = static_cast<char16_t*>(memoria_temporal(bytes, 0));
        if (!r)
            return nullptr;
    }
    for (int i = 0; i < unidades; ++i)
        r[i] = static_cast<char16_t>(unicode_1252(static_cast<unsigned char>(texto[i])));
    return r;
}

char* convierte_ansi(const char16_t* texto, Clis* lista)
{
    if (!texto)
        return nullptr;
    // One byte per code point: a surrogate pair is one character.
    int bytes = 1;
    for (const char16_t* p = texto; *p; ++p) {
        if (*p >= 0xD800 && *p < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000)
            ++p;
        ++bytes;
    }
    char* r;
    if (lista) {
        if (lista->numero((bytes + lista->tam() - 1) / lista->tam()) != 0)
            return nullptr;
        r = lista->datos();
    } else {
        r = static_cast<char*>(memoria_temporal(bytes, -1));
        if (!r)
            return nullptr;
    }
    int k = 0;
    for (const char16_t* p = texto; *p; ++p) {
        char32_t u = *p;
        if (u >= 0xD800 && u < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        // A surrogate without its pair, and any code point that byte_1252 gives as 0, becomes '?'.
        const unsigned char b = (u >= 0xD800 && u < 0xE000) ? 0 : byte_1252(u);
        r[k++] = b ? static_cast<char>(b) : '?';
    }
    r[k] = 0;
    return r;
}

char* capitaliza_lineas(char* texto)
{
    return capitaliza(texto, false);
}

char* capitaliza_frases(char* texto)
{
    return capitaliza(texto, true);
}
