/*
 * Converts between Decimal values, currency counts (int64 ten-thousandths) and integers, doubles
 * and text by passing each through an automation_intern Numero. Decimals are checked while they
 * are read into a Numero. Currency is read into a Numero at scale 4, so its four places stay
 * exact. Each fallible converter builds its result in a local and copies it to the output only
 * after every step has succeeded. Decimals made from integers skip the Numero and go straight to
 * the magnitude fields.
 */
#include "platform/automation/Decimal.h"

#include "platform/automation/intern/numero.h"

#include <cmath>

using automation_intern::Numero;
using automation_intern::U128;

namespace
{

// Only a nonzero magnitude gets DECIMAL_NEG, so zero is never negative. The 128-bit magnitude is
// split: bits 64-95 go to alto, and the low 64 bits go to bajo. The callers here pass at most
// 64-bit magnitudes, so alto stays 0 for them.
Decimal decimal_de_magnitud(bool negativo, U128 m, uint8_t escala)
{
    Decimal d;
    d.escala = escala;
    d.signo = negativo && m != 0 ? DECIMAL_NEG : 0;
    d.alto = static_cast<uint32_t>(m >> 64);
    d.bajo = static_cast<uint64_t>(m);
    return d;
}

// Negating in unsigned arithmetic keeps INT64_MIN defined: it gives 9223372036854775808. Negating
// it as a signed value would overflow.
uint64_t magnitud_de(int64_t v)
{
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// Rounds v to `cifras` significant digits into a Numero and then packs it. A failure in either
// step is reported as DISP_E_OVERFLOW, and d is left as it was.
int32_t decimal_de_doble_cifras(double v, int cifras, Decimal& d)
{
    Numero n;
    Decimal r;
    if (!automation_intern::numero_de_doble(v, cifras, n) ||
        !automation_intern::decimal_de_numero(n, r))
        return DISP_E_OVERFLOW;
    d = r;
    return S_OK;
}

} // namespace

Decimal decimal_de_entero(int64_t v)
{
    return decimal_de_magnitud(v < 0, magnitud_de(v), 0);
}

Decimal decimal_de_natural(uint64_t v)
{
    return decimal_de_magnitud(false, v, 0);
}

// Scale 4 makes the count exact: cy = -12345 gives mantissa 12345, scale 4, negative, which is
// -1.2345.
Decimal decimal_de_moneda(int64_t cy)
{
    return decimal_de_magnitud(cy < 0, magnitud_de(cy), 4);
}

int32_t decimal_de_doble(double v, Decimal& d)
{
    return decimal_de_doble_cifras(v, 15, d);
}

int32_t decimal_de_flotante(float v, Decimal& d)
{
    // The float widens to double exactly, so only the 7-digit rounding changes the value.
    return decimal_de_doble_cifras(v, 7, d);
}

// A text that does not parse is a type mismatch. DISP_E_OVERFLOW is only possible once the text
// has parsed as a number.
int32_t decimal_de_texto(std::string_view texto, Decimal& d, const Regional& r)
{
    Numero n;
    if (!automation_intern::lee_numero(texto, r, n))
        return DISP_E_TYPEMISMATCH;
    Decimal x;
    if (!automation_intern::decimal_de_numero(n, x))
        return DISP_E_OVERFLOW;
    d = x;
    return S_OK;
}

// Fails with E_INVALIDARG before any arithmetic when d cannot be read into a Numero.
int32_t decimal_a_doble(const Decimal& d, double& v)
{
    Numero n;
    if (!automation_intern::numero_de_decimal(d, n))
        return E_INVALIDARG;
    double x;
    if (!automation_intern::numero_a_doble(n, x))
        return DISP_E_OVERFLOW;
    v = x;
    return S_OK;
}

int32_t decimal_a_entero(const Decimal& d, int64_t& v)
{
    Numero n;
    if (!automation_intern::numero_de_decimal(d, n))
        return E_INVALIDARG;
    return automation_intern::entero_de_numero(n, v) ? S_OK : DISP_E_OVERFLOW;
}

int32_t decimal_a_natural(const Decimal& d, uint64_t& v)
{
    Numero n;
    if (!automation_intern::numero_de_decimal(d, n))
        return E_INVALIDARG;
    return automation_intern::natural_de_numero(n, v) ? S_OK : DISP_E_OVERFLOW;
}

int32_t decimal_a_moneda(const Decimal& d, int64_t& cy)
{
    Numero n;
    if (!automation_intern::numero_de_decimal(d, n))
        return E_INVALIDARG;
    return automation_intern::moneda_de_numero(n, cy) ? S_OK : DISP_E_OVERFLOW;
}

std::string decimal_a_texto(const Decimal& d, const Regional& r)
{
    Numero n;
    if (!automation_intern::numero_de_decimal(d, n))
        return "";
    return automation_intern::numero_a_texto(n, r.decimal);
}

// A Decimal that cannot be read makes the pair compare as 0 (equal), whatever the other value is.
int decimal_compara(const Decimal& a, const Decimal& b)
{
    Numero x, y;
    if (!automation_intern::numero_de_decimal(a, x) || !automation_intern::numero_de_decimal(b, y))
        return 0;
    return automation_intern::numero_compara(x, y);
}

int32_t moneda_de_doble(double v, int64_t& cy)
{
    // As VarCyFromR8: scaled in floating point, then rounded half to even (the default
    // rounding mode of nearbyint).
    const double x = std::nearbyint(v * static_cast<double>(MONEDA_UNIDAD));
    // Written as a negated range so that NaN, which fails every comparison, overflows too, as do
    // both infinities. The upper bound is exclusive because 2^63 is exact as a double but is one
    // past INT64_MAX.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0))
        return DISP_E_OVERFLOW;
    cy = static_cast<int64_t>(x);
    return S_OK;
}

int32_t moneda_de_entero(int64_t v, int64_t& cy)
{
    int64_t r;
    // For example, 922337203685478 * 10000 exceeds INT64_MAX and returns DISP_E_OVERFLOW, leaving
    // cy as it was.
    if (__builtin_mul_overflow(v, MONEDA_UNIDAD, &r))
        return DISP_E_OVERFLOW;
    cy = r;
    return S_OK;
}

int32_t moneda_de_texto(std::string_view texto, int64_t& cy, const Regional& r)
{
    Numero n;
    if (!automation_intern::lee_numero(texto, r, n))
        return DISP_E_TYPEMISMATCH;
    return automation_intern::moneda_de_numero(n, cy) ? S_OK : DISP_E_OVERFLOW;
}

double moneda_a_doble(int64_t cy)
{
    // Exact below 2^53, where one division rounds once; above, through the exact digits.
    if (cy > -(int64_t{1} << 53) && cy < (int64_t{1} << 53))
        return static_cast<double>(cy) / static_cast<double>(MONEDA_UNIDAD);
    // Beyond 2^53 the count itself may not be exact as a double, so its digits are taken with
    // scale 4 and rounded once to the nearest double.
    const Numero n = automation_intern::numero_de_entero(cy < 0, magnitud_de(cy), 4);
    double v = 0;
    automation_intern::numero_a_doble(n, v);
    return v;
}

int64_t moneda_a_entero(int64_t cy)
{
    // The count is read as a number with four places: cy = 25000 is 2.5000.
    const Numero n = automation_intern::numero_de_entero(cy < 0, magnitud_de(cy), 4);
    int64_t v = 0;
    automation_intern::entero_de_numero(n, v); // |cy| / 10000 always fits
    return v;
}

std::string moneda_a_texto(int64_t cy, const Regional& r)
{
    return automation_intern::numero_a_texto(
        automation_intern::numero_de_entero(cy < 0, magnitud_de(cy), 4), r.decimal);
}
