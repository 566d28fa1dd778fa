// Readers shared by style strings, layout texts, records and formulas: option letters, field
// and element readers, matching of quotes and brackets, trimming and key=value texts. Texts
// are 1252 and zero-terminated; temporary results live in the scratch area. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

/// The number after the first occurrence of `letra` anywhere in a style text; `campo` picks
/// a colon-separated number after it (0 = the first). `ausente` when the text, the letter or
/// the field is missing; `solo` when the letter has no number. `minimo` and `maximo` bound it
/// when they are not 0 (max wins when min > max). So "B w120:40 h2": 'w' 120, field 1 40.
std::int32_t lee_opcion(const char* texto, char letra, std::int32_t ausente, std::int32_t solo,
                        std::int32_t minimo = 0, std::int32_t maximo = 0, int campo = 0);
/// A colour after an option letter, "<letter>[n:]...n:red[:green[:blue]]": a lone red is a grey
/// (or, above 255, a whole colour value). Red in the low byte, as a COLORREF. `ausente` when
/// missing or malformed.
std::int32_t lee_opcion_color(const char* texto, char letra, std::int32_t ausente, int campo = 0);

/// The text up to the next `separador` (0: the next blank, tab, CR or LF, after skipping them).
/// With a buffer of `tam` bytes the field is copied (an overlong field comes in pieces) and the
/// text is left as it was; without one the separator is overwritten by a zero and the field is
/// returned in place. *lectura advances past it, null at the end; a field ended by LF loses a
/// final CR. Null when *lectura is null (or at the end without a buffer).
char* siguiente_campo(char** lectura, char separador, char* buffer = nullptr, int tam = 0);
/// The same after skipping leading blanks, with trailing blanks cut from the field.
char* siguiente_campo_recortado(char** lectura, char separador, char* buffer = nullptr,
                                int tam = 0);
/// In place, the text up to the next separator that is not escaped by a backslash nor inside
/// quotes or brackets. Null at the end. An unbalanced quote or bracket ends the reading (the
/// error recorded) with what was read.
char* siguiente_elemento(char** lectura, char separador);
/// The same with leading and trailing blanks removed.
char* siguiente_elemento_recortado(char** lectura, char separador);

/// The character that closes the quote or bracket at texto[0] (" ' ( [ {); with `anidado`
/// quotes and brackets inside are skipped as units. A backslash escapes the next character.
/// Null after recording the error ("Paréntesis incorrectos"...).
char* strcie(const char* texto, bool anidado);
/// The closing character of an opening quote or bracket (" ' ( [ {); 0 for any other.
char cierre_de_apertura(char apertura);
/// The character that opens the quote or bracket closing at `cierre`, searching back no
/// further than `inicio`. Null after recording the error.
char* strcie_atras(const char* cierre, const char* inicio, bool anidado);
/// Cuts trailing blanks; when the text (after leading blanks) is one quoted or bracketed unit,
/// it is replaced in place by what lies inside.
char* quita_delimitadores(char* texto);

/// Trimming of blanks (codes 1 to 32) in place; a null text gives null.
char* recorta_derecha(char* texto);
char* salta_blancos(const char* texto); // past the leading blanks, text unchanged
char* recorta_izquierda(char* texto);
/// A copy of `texto` without the blanks and control characters (codes 0 to 32) at both ends.
std::string recortado(std::string_view texto);
/// The value of a hexadecimal digit of either case; -1 for any other character.
int valor_hex(char c);
char* quita_blancos(char* texto);
/// Temporary copy with trailing blanks cut, control characters made blanks and, with
/// `colapsa`, runs of blanks made one. A null or empty text is returned as it is.
const char* normaliza_blancos(const char* texto, bool colapsa);
/// The text itself without tab, CR or LF; otherwise a temporary copy with them made blanks.
const char* una_linea(const char* texto);

/// What follows "<clave>=" (key found ignoring case) up to a terminator character, at most
/// 255 characters, as a temporary text; `defecto` when anything is empty or the key absent.
const char* valor_texto_clave(const char* texto, const char* clave, const char* terminadores,
                              const char* defecto);
/// The integer after "<clave>=" (texto_a_entero: thousands separators removed); `defecto`
/// when absent.
std::int32_t valor_entero_clave(const char* texto, const char* clave, std::int32_t defecto);

/// The text at position n (from 0) of the null-terminated list that follows; null when n < 0
/// or the list ends first.
const char* elige_texto(int n, ...) __attribute__((sentinel));
/// The integer at position n of the sixteen given; 0 outside 0-15.
std::int32_t elige_entero(int n, const std::int32_t (&valores)[16]);
