// The two exact number kinds of OLE Automation: DECIMAL (96-bit mantissa, 0-28 decimal places,
// sign) and currency (CY: int64 counting ten-thousandths), with exact conversions to and from
// integers, doubles and text. Every conversion returns S_OK or a status of hresult.h and writes
// its result only on success. No Qt.
#pragma once
#include "platform/automation/hresult.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr uint8_t DECIMAL_NEG = 0x80;
constexpr uint8_t DECIMAL_ESCALA_MAX = 28;
constexpr int64_t MONEDA_UNIDAD = 10000; // a currency value counts ten-thousandths

/// DECIMAL: value = (alto:bajo) / 10^escala, negative when signo is DECIMAL_NEG.
struct Decimal {
    uint8_t escala = 0;
    uint8_t signo = 0;
    uint32_t alto = 0; // bits 64-95 of the mantissa
    uint64_t bajo = 0; // bits 0-63
};

/// Separators of number texts: the decimal sign read and written, and the thousands sign
/// skipped when reading.
struct Regional {
    char decimal = '.';
    char miles = ',';
};

Decimal decimal_de_entero(int64_t v);
Decimal decimal_de_natural(uint64_t v);
/// Exact: the currency's four decimal places.
Decimal decimal_de_moneda(int64_t cy);
/// Rounded to 15 significant digits, as VarDecFromR8; DISP_E_OVERFLOW for NaN, infinities
/// and magnitudes of 2^96 and above.
[[nodiscard]] int32_t decimal_de_doble(double v, Decimal& d);
/// Rounded to 7 significant digits, as VarDecFromR4.
[[nodiscard]] int32_t decimal_de_flotante(float v, Decimal& d);
/// Reads a number text (blanks, sign, thousands signs, decimals, exponent); digits beyond
/// what fits are rounded half to even. DISP_E_TYPEMISMATCH when it is not a number,
/// DISP_E_OVERFLOW when too large.
[[nodiscard]] int32_t decimal_de_texto(std::string_view texto, Decimal& d, const Regional& r = {});

/// The nearest double. E_INVALIDARG for a scale above 28 (also in the other readers).
[[nodiscard]] int32_t decimal_a_doble(const Decimal& d, double& v);
/// Rounded half to even to an integer; DISP_E_OVERFLOW outside the target's range.
[[nodiscard]] int32_t decimal_a_entero(const Decimal& d, int64_t& v);
[[nodiscard]] int32_t decimal_a_natural(const Decimal& d, uint64_t& v);
/// Rounded half to even to four places; DISP_E_OVERFLOW outside the currency range.
[[nodiscard]] int32_t decimal_a_moneda(const Decimal& d, int64_t& cy);
/// Exact text, without trailing zeros ("1234.56", "-0.5", "0"); "" for an invalid scale.
std::string decimal_a_texto(const Decimal& d, const Regional& r = {});
/// Compares values (not representations): -1, 0 or 1. Invalid scales compare as 0.
int decimal_compara(const Decimal& a, const Decimal& b);

/// VarCyFromR8: the double times 10000, rounded half to even; DISP_E_OVERFLOW out of range.
[[nodiscard]] int32_t moneda_de_doble(double v, int64_t& cy);
/// Exact; DISP_E_OVERFLOW out of range.
[[nodiscard]] int32_t moneda_de_entero(int64_t v, int64_t& cy);
/// A number text rounded half to even to four places; as `decimal_de_texto`.
[[nodiscard]] int32_t moneda_de_texto(std::string_view texto, int64_t& cy, const Regional& r = {});
/// The nearest double.
double moneda_a_doble(int64_t cy);
/// Rounded half to even to an integer (always in range).
int64_t moneda_a_entero(int64_t cy);
/// Exact text without trailing zeros ("1234.56").
std::string moneda_a_texto(int64_t cy, const Regional& r = {});
