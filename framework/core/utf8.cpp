/*
 * Converts text between Windows-1252 and UTF-8 one character at a time. Only bytes 0x80 to 0x9F
 * need the ALTOS_1252 table; every other byte equals its code point. a_utf8 maps each byte through
 * unicode_1252 and encodes it with agrega_utf8. de_utf8 decodes each UTF-8 sequence, turns
 * malformed ones into '?', and maps the code point back with byte_1252. Both return text with no
 * byte at or above 0x80 as a plain copy.
 */
#include "framework/core/utf8.h"

namespace {

// 0x80..0x9F of Windows-1252; the undefined codes keep their C1 point.
constexpr char16_t ALTOS_1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Picks the shortest of the one- to four-byte forms. For example, 0x20AC gives 0xE0|0x2 = E2, then
// 0x80|0x02 = 82, then 0x80|0x2C = AC.
void agrega_utf8(std::string& s, char32_t u)
{
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Whether every byte is below 0x80: then the text is the same in 1252 and in UTF-8.
bool es_ascii(std::string_view t)
{
    // OR-ing all bytes leaves bit 7 set exactly when some byte is 0x80 or above.
    unsigned char o = 0;
    for (const char c : t)
        o |= static_cast<unsigned char>(c);
    return o < 0x80;
}

} // namespace

char32_t unicode_1252(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0)
        return ALTOS_1252[c - 0x80];
    return c;
}

unsigned char byte_1252(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u < 0x100))
        return static_cast<unsigned char>(u);
    // A linear search of the 32 entries; for example, U+2013 is entry 22, giving 0x96. The
    // undefined codes find their own C1 point here, which is how they round-trip.
    for (int i = 0; i < 32; ++i)
        if (ALTOS_1252[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    // 0 means both "no byte" and the byte of U+0000; de_utf8 tells the two apart.
    return 0;
}

std::string a_utf8(std::string_view cp1252)
{
    if (es_ascii(cp1252))
        return std::string(cp1252);
    std::string s;
    // Leaves room for a quarter more; the string grows on its own if more bytes need two.
    s.reserve(cp1252.size() + cp1252.size() / 4);
    for (char c : cp1252)
        agrega_utf8(s, unicode_1252(static_cast<unsigned char>(c)));
    return s;
}

std::string de_utf8(std::string_view utf8)
{
    if (es_ascii(utf8))
        return std::string(utf8);
    std::string s;
    // Each sequence yields one byte, so the output is never longer than the input.
    s.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* fin = p + utf8.size();
    while (p < fin) {
        const unsigned char c = *p;
        int resto;
        char32_t u;
        if (c < 0x80) {
            s += static_cast<char>(c);
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            resto = 1;
            u = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            resto = 2;
            u = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            resto = 3;
            u = c & 0x07;
        } else {
            // Reached for a stray continuation byte or a lead byte of 0xF8 or above; it becomes
            // '?' and only that byte is skipped.
            s += '?';
            ++p;
            continue;
        }
        int leidos = 1;
        bool valido = true;
        for (; leidos <= resto; ++leidos) {
            // On a missing or wrong continuation the loop stops at that byte. Only the bytes
            // already read are skipped, and the offending byte is read again as a new start; for
            // example, "a\xC3" at the end gives "a?".
            if (p + leidos >= fin || (p[leidos] & 0xC0) != 0x80) {
                valido = false;
                break;
            }
            u = (u << 6) | (p[leidos] & 0x3F);
        }
        // Overlong forms and surrogates are malformed.
        static constexpr char32_t MINIMO[4] = {0, 0x80, 0x800, 0x10000};
        // MINIMO holds the least value each length may encode. C0 AF decodes to 0x2F, below 0x80,
        // and is refused; when the loop completed, leidos equals resto + 1 and the whole sequence
        // is skipped.
        if (valido && (u < MINIMO[resto] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)))
            valido = false;
        if (!valido) {
            s += '?';
            p += leidos;
            continue;
        }
        p += resto + 1;
        const unsigned char b = byte_1252(u);
        // For example, C5 93 decodes to U+0153 and becomes 0x9C, while U+03B1 has no 1252 byte and
        // becomes '?'.
        s += (b != 0 || u == 0) ? static_cast<char>(b) : '?';
    }
    return s;
}
