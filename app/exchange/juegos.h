// Character sets of FIEBDC-3 files: the conversion of a field's bytes to 1252 from code page
// 850, code page 437 or UTF-8, and the check that tells whether a file's bytes are UTF-8
// whatever its header declares. No Qt.
#pragma once
#include <cstddef>
#include <cstdint>

/// How the bytes of a file's fields become 1252.
enum class Cjuego {
    oem850, // DOS Latin-1, the default of files without a header
    oem437, // DOS United States
    ansi,   // already 1252
    utf8,
};

/// Converts the first n bytes of `texto` to 1252 in place and terminates them; answers the
/// new length (UTF-8 can only shrink: a character 1252 lacks, or a broken sequence, is "?").
int convierte_juego(char* texto, int n, Cjuego juego);

/// The byte of code page 437 in 1252 (box drawing as look-alikes, what 1252 lacks as "?").
unsigned char oem437_ansi(unsigned char c);

/// Checks a stream of bytes, given in pieces of any size, for UTF-8.
class Cdetector_utf8
{
public:
    void agrega(const char* datos, std::size_t n);
    /// True while every byte seen forms well-formed UTF-8 (shortest forms, no surrogates),
    /// a sequence left open at the end included.
    bool valido() const { return m_valido && m_pendientes == 0; }
    /// Characters of two bytes or more seen.
    int64_t multibyte() const { return m_multibyte; }
    /// Well formed and with at least one character beyond ASCII: the bytes are UTF-8.
    bool es_utf8() const { return valido() && m_multibyte > 0; }

private:
    bool m_valido = true;
    int m_pendientes = 0;    // continuation bytes still due
    unsigned char m_min = 0; // bounds of the next continuation byte
    unsigned char m_max = 0;
    int64_t m_multibyte = 0;
};
