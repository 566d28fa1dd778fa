// Exact decimal numbers as digits and a power of ten: the common ground of the text, double,
// currency and DECIMAL conversions. No Qt.
#pragma once
#include "platform/automation/Decimal.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace automation_intern
{

__extension__ typedef unsigned __int128 U128;

/// value = (negativo ? -1 : 1) * digitos * 10^exponente; `digitos` has neither leading nor
/// trailing zeros, and is empty for zero.
struct Numero {
    bool negativo = false;
    std::string digitos;
    int64_t exponente = 0;

    bool es_cero() const { return digitos.empty(); }
};

/// Reads a number text: blanks, a sign, digits with thousands signs, decimals, an exponent,
/// blanks. False when the text is anything else.
bool lee_numero(std::string_view texto, const Regional& r, Numero& n);
/// The number of a double rounded to `cifras` significant digits (false for NaN or infinity).
bool numero_de_doble(double v, int cifras, Numero& n);
/// The number of a magnitude divided by 10^escala.
Numero numero_de_entero(bool negativo, U128 magnitud, int escala);

/// The magnitude of the value times 10^escala, rounded half to even; false above `limite`.
bool numero_a_magnitud(const Numero& n, int escala, U128 limite, U128& magnitud);
/// The nearest double or float; false when the magnitude overflows it.
bool numero_a_doble(const Numero& n, double& v);
bool numero_a_flotante(const Numero& n, float& v);
/// Exact text with `decimal` as the decimal sign, without exponent.
std::string numero_a_texto(const Numero& n, char decimal);
/// Signed comparison: -1, 0 or 1.
int numero_compara(const Numero& a, const Numero& b);

/// A DECIMAL's number; false for a scale above 28.
bool numero_de_decimal(const Decimal& d, Numero& n);
/// The DECIMAL of a number, at most 28 places, rounded half to even; false when too large.
bool decimal_de_numero(const Numero& n, Decimal& d);
/// Currency from a number; false out of range.
bool moneda_de_numero(const Numero& n, int64_t& cy);
/// A signed 64-bit integer from a number rounded half to even; false out of range.
bool entero_de_numero(const Numero& n, int64_t& v);
bool natural_de_numero(const Numero& n, uint64_t& v);

} // namespace automation_intern
