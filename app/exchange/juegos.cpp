/*
 * Converts a field's bytes from a file's character set to 1252, and checks streams of bytes for
 * UTF-8. convierte_juego picks the conversion by Cjuego: 1252 is left as it is, 850 goes through
 * oem_ansi, 437 goes byte by byte through the local table, and UTF-8 goes through de_utf8.
 * Cdetector_utf8 keeps its state between agrega calls, so a sequence split across two pieces is
 * still checked as one.
 */
#include "app/exchange/juegos.h"

#include <cstring>
#include <string>
#include <string_view>

#include "framework/core/colacion.h"
#include "framework/core/utf8.h"

namespace
{

// Code page 437 to 1252, indexed by byte - 128. Letters and signs 437 shares with 1252 map
// to them; box drawing becomes the look-alikes the 850 table uses ("¦", "-", "+"); the Greek
// and mathematical signs 1252 lacks become "?".
constexpr unsigned char OEM437_ANSI[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x3F, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x3F, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0x2B, 0x2B, 0x2B, 0x2B, 0xA6, 0xA6, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B,
    0x2B, 0x2D, 0x2D, 0x2B, 0x2D, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2D, 0xA6, 0x2D, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0xA6, 0x5F, 0xA6, 0xA6, 0xAF,
    0x3F, 0xDF, 0x3F, 0x3F, 0x3F, 0x3F, 0xB5, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xB1, 0x3F, 0x3F, 0x3F, 0x3F, 0xF7, 0x3F, 0xB0, 0x3F, 0xB7, 0x3F, 0x3F, 0xB2, 0xA6, 0xA0,
};

} // namespace

// Bytes below 128 read the same in both pages and pass unchanged; the rest index the table by c -
// 128, so 0x80 reads entry 0.
unsigned char oem437_ansi(unsigned char c)
{
    return c < 128 ? c : OEM437_ANSI[c - 128];
}

int convierte_juego(char* texto, int n, Cjuego juego)
{
    if (!texto || n <= 0)
        return 0;
    switch (juego) {
    case Cjuego::ansi:
        break;
    case Cjuego::oem850:
        oem_ansi(texto, n, 1);
        break;
    case Cjuego::oem437:
        for (int i = 0; i < n; ++i)
            texto[i] = static_cast<char>(oem437_ansi(static_cast<unsigned char>(texto[i])));
        break;
    case Cjuego::utf8: {
        bool alto = false;
        for (int i = 0; i < n && !alto; ++i)
            alto = static_cast<unsigned char>(texto[i]) >= 0x80;
        // Pure ASCII reads the same in UTF-8 and 1252, so decoding and copying are skipped when no
        // byte is 0x80 or above.
        if (!alto)
            break;
        const std::string s = de_utf8(std::string_view(texto, static_cast<std::size_t>(n)));
        std::memcpy(texto, s.data(), s.size());
        n = static_cast<int>(s.size());
        break;
    }
    }
    // The terminator goes at texto[n], so the buffer must hold at least n + 1 bytes; after UTF-8
    // decoding, n is the decoded length.
    texto[n] = 0;
    return n;
}

// Once a byte breaks the form, m_valido stays false and later calls skip everything. For E2 82 AC,
// the lead leaves two bytes due; 82 and AC fit 80..BF, the count reaches 0 and m_multibyte grows
// by one. Only the byte right after a lead gets narrowed bounds. A stray continuation byte, or a
// lead of C0, C1 or F5 and above, invalidates the stream.
void Cdetector_utf8::agrega(const char* datos, std::size_t n)
{
    for (std::size_t i = 0; i < n && m_valido; ++i) {
        const auto c = static_cast<unsigned char>(datos[i]);
        if (m_pendientes > 0) {
            if (c < m_min || c > m_max) {
                m_valido = false;
                break;
            }
            m_min = 0x80;
            m_max = 0xBF;
            if (--m_pendientes == 0)
                ++m_multibyte;
            continue;
        }
        if (c < 0x80)
            continue;
        // Lead bytes and the range of the byte after them (RFC 3629, table 3-7 of Unicode).
        m_min = 0x80;
        m_max = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            m_pendientes = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            m_pendientes = 2;
            if (c == 0xE0)
                m_min = 0xA0;
            else if (c == 0xED)
                m_max = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            m_pendientes = 3;
            if (c == 0xF0)
                m_min = 0x90;
            else if (c == 0xF4)
                m_max = 0x8F;
        } else
            m_valido = false;
    }
}
