// Helpers shared by the sources of the formula language: the name alphabet, the message
// that quotes the last error, and 32-bit readers with the C library's overflow rules.
#pragma once
#include <cstdint>

/// True for a character of the variable-name alphabet (letters, digits, "_.$@:" and the
/// Spanish accented letters, "µ").
bool caracter_de_nombre(unsigned char c);

/// Records "formato" with the current last error as its first "%s" argument (copied first,
/// since the recorder writes over it) and `texto` as the second. Returns EXP_FALLO.
int error_con_ultimo(const char* formato, const char* texto);

/// The C library's atol of a 32-bit long: leading blanks, sign, digits; saturates at the
/// limits. A null text reads 0.
int32_t atol32(const char* texto);
/// atof of a possibly null text.
double atof0(const char* texto);

/// Real to integer: half away from zero, held within ±2147483647 (NaN gives 0).
int32_t redondea_entero(double x);
