// Collation of 1252 texts (the one comparison of every sort and search), case tables,
// code page 850 <-> 1252 conversion, UTF-16 conversion and sentence case. No Qt.
#pragma once
#include <array>

class Cadena;
class Clis;

/// Four 256-entry tables indexed by a 1252 byte: 0 its rank in the collation order (capital
/// before small letter, accented letters after their base letter, Ñ between N and O); 1 its
/// small letter; 2 its capital; 3 its capital base letter without accent (Ñ stays Ñ).
extern const std::array<std::array<unsigned char, 256>, 4> tablas_comparacion;

/// Compares two texts over n characters (-1: whole texts): -1, 0 or 1. Modes: negative,
/// signed bytes; 0, rank order; 1 and 2 ignore case; 3 ignores case and accents. A null text
/// sorts before every other, the empty text included.
int compara_texto(const char* a, const char* b, int modo, int n = -1);
/// compara_texto of the two strings' texts, whole; an empty Cadena is the empty text.
int compara_cadena(const Cadena& a, const Cadena& b, int modo);

/// In place, code page 850 to 1252 when modo > 0, 1252 to 850 when modo < 0, nothing when 0.
/// n < 0: up to the terminator; else at most n characters, stopping at a zero byte.
char* oem_ansi(char* texto, int n, int modo);
/// In place, 1252 to 850 for any nonzero modo.
char* ansi_oem(char* texto, int n, int modo);
char oem_ansi_caracter(char c);
char oem_ansi_caracter(char c, int modo);
char ansi_oem_caracter(char c);
char ansi_oem_caracter(char c, int modo);

/// 1252 text to terminated UTF-16, in `lista` (count set to the size in bytes) or else in the
/// scratch area. Null for a null text or when the list cannot be sized.
char16_t* convierte_unicode(const char* texto, Clis* lista = nullptr);
/// UTF-16 text to terminated 1252 ("?" for what 1252 cannot hold), in `lista` or else in the
/// scratch area. Null for a null text or when the list cannot be sized.
char* convierte_ansi(const char16_t* texto, Clis* lista = nullptr);

/// In place: every letter small, then the first character of the text and of each line capital.
char* capitaliza_lineas(char* texto);
/// In place: as capitaliza_lineas, and also the character after a period and one blank.
char* capitaliza_frases(char* texto);

/// Marks a literal as a user text translated when shown; does nothing at run time.
constexpr const char* traducible(const char* texto)
{
    return texto;
}
