// The C-string toolkit: bounded copying, searches with comparison modes and skipping of
// quoted parts, replacement, small builders of temporary texts and input checks. Texts are
// 1252 and zero-terminated; temporary results live in the scratch area. No Qt.
//
// modo: 0 and negative compare exactly; 1 and 2 ignore case; 3 ignores case and accents.
// cuenta: how many characters to consider; negative, the whole text.
// salto: 0 reads every character; nonzero makes a backslash skip the next one; 1 also skips
// double-quoted parts and 2 every quoted or bracketed part.
#pragma once
#include <cstdint>

class Clis;

/// n = -1: copies the whole text (null src: ""). Otherwise with `trunca` dest holds n bytes
/// (at most n - 1 characters, always terminated); without it at most n characters are copied
/// and the terminator only when the source ended first. Returns dest.
char* copia_texto(char* dest, const char* src, int n, bool trunca);
/// Appends src to dest; n = -1 unbounded, else n is the total size of dest (as copia_texto).
/// Returns where the appended text starts.
char* concatena_texto(char* dest, const char* src, int n, bool trunca);

/// Searches; each returns a pointer into the text or null. A null text or an empty `que` or
/// set gives null; with cuenta 0 the plain searches find nothing (in the skipping ones 0 is
/// the whole text). An unclosed quote met while skipping ends the search (error recorded).
char* busca_caracter(const char* texto, char c, int modo = 0, int cuenta = -1, int salto = 0);
char* busca_caracter_atras(const char* texto, char c, int modo = 0, int cuenta = -1);
char* busca_texto(const char* texto, const char* que, int modo = 0, int cuenta = -1, int salto = 0);
char* busca_texto_atras(const char* texto, const char* que, int modo = 0, int cuenta = -1);
char* busca_alguno(const char* texto, const char* conjunto, int modo = 0, int cuenta = -1);
char* busca_alguno_atras(const char* texto, const char* conjunto, int modo = 0, int cuenta = -1);
char* busca_ninguno(const char* texto, const char* conjunto, int modo = 0, int cuenta = -1);
/// First byte equal to c among n bytes, zeros included.
void* busca_memoria(const void* bytes, char c, int n);

/// compara_texto of the text's last characters with `fin`: 0 when the text ends so; -1 when
/// either is null or empty or the text is shorter.
int termina_en(const char* texto, const char* fin, int modo);
int cuenta_caracter(const char* texto, char c);
/// Number of lines (the empty text is one line; null none); the lengths of the shortest and
/// longest line, a CR before LF not counted, when pointers are given.
int mide_lineas(const char* texto, int* corta = nullptr, int* larga = nullptr);
/// The last n characters (a pointer into the text); the text itself when shorter, null or
/// empty; null when n <= 0.
const char* ultimos_caracteres(const char* texto, int n);

/// In place every c1 becomes c2; returns the text's terminator.
char* reemplaza_caracter(char* texto, char c1, char c2);
/// Replaces `quitados` characters at `offset` of the buffer by n characters of `texto`
/// (n < 0: all). `capacidad` is the most characters the buffer may hold (it holds one more
/// byte). 0, or -1 with the buffer unchanged after "Sobrepasado tamaño máximo de cadena".
int reemplaza_en_texto(char* buffer, int offset, int quitados, const char* texto, int n,
                       int capacidad);
/// Replaces the first occurrence of `que` (found ignoring case) by `con`, returning where it
/// was; with `todos`, every occurrence, returning null. Null when absent or when the result
/// does not fit (error recorded, buffer unchanged).
char* reemplaza_texto(char* buffer, const char* que, const char* con, int capacidad, bool todos);
/// The text itself when it holds no apostrophe; otherwise a temporary copy with each doubled.
const char* duplica_apostrofos(const char* texto);
/// Temporary copy with every apostrophe made an acute accent (0xB4).
char* quita_apostrofos(const char* texto);
/// Temporary text of the text between double quotes; when it holds a double quote, between
/// apostrophes, its own apostrophes first made acute accents in the caller's text.
char* entrecomilla(char* texto);
/// Temporary copy with every c doubled; null for a null text.
char* duplica_caracter(const char* texto, char c);
/// In a one-byte list holding rich text, every \'hh escape becomes its byte, in place.
void decodifica_rtf_hex(Clis& lista);

/// The first n characters as a temporary text; the text itself when not longer, null or empty;
/// null when n <= 0.
const char* trunca_texto(const char* texto, int n);
/// n characters from `desde`: a temporary text when they end before the text does, else a
/// pointer into it; null when n <= 0 or `desde` is at the end; the text itself when null or
/// empty.
const char* subtexto(const char* texto, int desde, int n);
/// Temporary text of the characters a and b share at their start; null when none.
char* prefijo_comun_texto(const char* a, const char* b);
/// Temporary text of n copies of c (at most 255; n < 1 gives "").
char* repite_caracter(char c, int n);
/// Temporary text with the trailing number (its last six digits at most) increased by one,
/// keeping its width: "A09" "A10", "A" "A1", "" "0". With `antes_extension` the part before
/// the last "." is increased. The caller's text is not changed.
char* incrementa_numero(const char* texto, bool antes_extension);
/// Temporary copy keeping only the characters allowed in codes.
char* solo_caracteres_codigo(const char* texto);

/// Checks; each cuts the text's trailing blanks in place first. 0, or -1 after recording
/// "<message> (<text>)".
int comprueba_entero(char* texto);
int comprueba_real(char* texto);
/// Control characters but tab (CR and LF only with `sin_saltos`) and bytes 128-159 become
/// "¶"; a text of `max` characters or more (max not 0) is cut to max - 1.
int comprueba_texto(char* texto, int max, bool sin_saltos);
/// A signature of the letters A-Z of a text, ignoring case, accents and everything else.
std::int32_t firma_letras(const char* texto);
