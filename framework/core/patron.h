// Wildcard patterns and the logical expressions users type in filters and file masks
// ("pre* o *sup*", "!*.tmp y *.t*"), copy patterns and common-prefix patterns. 1252 texts.
#pragma once
#include <cstddef>

/// Matches the whole text against a pattern: "*", "?", "[set]", "[!set]", "{set}" (a run of
/// zero or more), "{!set}", a leading "!" negating it all; other characters match exactly.
/// 0 for a match, nonzero otherwise. With `contiene` the pattern need only match a part of the
/// text. A null text answers `contiene`. `hasta` (optional) receives where the part matched by
/// the first "*" ends in the text, or null.
int coincide_patron(const char* texto, const char* patron, bool contiene,
                    const char** hasta = nullptr);

/// Evaluates an expression whose operators are already the bytes 1 (and), 2 (or), 3 (xor) and
/// whose blanks are removed; parentheses group, "!" before a group negates it. 0 for a match.
int evalua_patron(const char* texto, const char* expresion, bool contiene);

/// Matches a text against patterns joined by " y ", " o ", " xor " and their other spellings
/// (see the .cpp); parentheses group. 0 for a match; 1 for a null text or expression.
int coincide_expresion(const char* texto, const char* expresion, bool contiene);

/// When `nombre` matches the pattern `de`, the pattern `a` with its "*" and "?" replaced in
/// order by what the "*" and "?" of `de` matched (as "copy *.txt *.bak" names its copies);
/// a temporary text. Null when the name does not match.
const char* aplica_comodines(const char* de, const char* a, const char* nombre);

/// Narrows the pattern in the caller's buffer of `tam` bytes so that it also covers `nombre`:
/// an empty pattern becomes the name and "*"; otherwise it is cut with a "*" at the first
/// difference. What does not fit the buffer is cut. Returns the buffer.
char* patron_comun(char* patron, size_t tam, const char* nombre);
