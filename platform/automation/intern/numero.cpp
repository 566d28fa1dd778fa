/*
 * Holds exact decimal numbers as a digit string, a power-of-ten exponent and a sign, and converts
 * them from and to text, double, float, Decimal, currency and 64-bit integers. Every producer ends
 * in normaliza_num, and later steps rely on that form. numero_a_magnitud scales by a power of ten
 * and rounds half to even; the Decimal, currency and integer outputs differ only in the scale and
 * limit they pass to it.
 */
#include "platform/automation/intern/numero.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace automation_intern
{

namespace
{

constexpr int64_t EXPONENTE_TOPE = 1000000000; // beyond any double; keeps the sums in range
constexpr U128 U128_MAX = ~static_cast<U128>(0);
// The largest Decimal mantissa, 96 bits, split over alto (the top 32) and bajo (the low 64).
constexpr U128 MANTISA_MAX = (static_cast<U128>(1) << 96) - 1;

// Removes leading and trailing zeros, moving the trailing ones into the exponent: digits "00120"
// with exponent -3 become "12" with -2. Zero ends as empty digits, exponent 0 and not negative, so
// every zero compares and prints alike.
void normaliza_num(Numero& n)
{
    size_t ini = 0;
    while (ini < n.digitos.size() && n.digitos[ini] == '0')
        ++ini;
    n.digitos.erase(0, ini);
    size_t fin = n.digitos.size();
    while (fin > 0 && n.digitos[fin - 1] == '0')
        --fin;
    n.exponente += static_cast<int64_t>(n.digitos.size() - fin);
    n.digitos.resize(fin);
    if (n.digitos.empty()) {
        n.exponente = 0;
        n.negativo = false;
    }
}

bool es_blanco_num(char c)
{
    return c == ' ' || c == '\t';
}

bool es_digito_num(char c)
{
    return c >= '0' && c <= '9';
}

// Multiplies by 10 and adds d; false on overflow.
bool acumula(U128& m, unsigned d)
{
    if (m > (U128_MAX - d) / 10)
        return false;
    m = m * 10 + d;
    return true;
}

std::string digitos_de(U128 m)
{
    std::string s;
    while (m) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    }
    return s;
}

// Exponent of the leading digit: the number lies in [10^e, 10^(e+1)).
int64_t orden(const Numero& n)
{
    return n.exponente + static_cast<int64_t>(n.digitos.size()) - 1;
}

template <class T> bool a_flotante(const Numero& n, T& v)
{
    if (n.es_cero()) {
        v = 0;
        return true;
    }
    const std::string s = n.digitos + 'e' + std::to_string(n.exponente);
    T r{};
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), r);
    if (ec == std::errc::result_out_of_range) {
        // Out of range with an order above 0 (at least 10) means too large and fails; otherwise it
        // is an underflow and becomes zero.
        if (orden(n) > 0)
            return false;
        r = 0; // too small: zero
    } else if (ec != std::errc()) {
        return false;
    }
    v = n.negativo ? -r : r;
    return true;
}

} // namespace

bool lee_numero(std::string_view t, const Regional& r, Numero& n)
{
    size_t i = 0;
    while (i < t.size() && es_blanco_num(t[i]))
        ++i;
    Numero x;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        x.negativo = t[i++] == '-';
    bool hay_digito = false;
    while (i < t.size()) {
        if (es_digito_num(t[i])) {
            x.digitos += t[i++];
            hay_digito = true;
        } else if (hay_digito && t[i] == r.miles && r.miles != r.decimal) {
            ++i;
        } else {
            break;
        }
    }
    if (i < t.size() && t[i] == r.decimal) {
        ++i;
        while (i < t.size() && es_digito_num(t[i])) {
            x.digitos += t[i++];
            --x.exponente;
            hay_digito = true;
        }
    }
    if (!hay_digito)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            neg = t[i++] == '-';
        if (i >= t.size() || !es_digito_num(t[i]))
            return false;
        int64_t e = 0;
        while (i < t.size() && es_digito_num(t[i])) {
            e = std::min<int64_t>(e * 10 + (t[i++] - '0'), EXPONENTE_TOPE);
        }
        x.exponente += neg ? -e : e;
    }
    while (i < t.size() && es_blanco_num(t[i]))
        ++i;
    if (i != t.size())
        return false;
    normaliza_num(x);
    n = std::move(x);
    return true;
}

bool numero_de_doble(double v, int cifras, Numero& n)
{
    if (!std::isfinite(v))
        return false;
    char buf[64];
    const auto [fin, ec] =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, cifras - 1);
    if (ec != std::errc())
        return false;
    return lee_numero(std::string_view(buf, static_cast<size_t>(fin - buf)), Regional{}, n);
}

Numero numero_de_entero(bool negativo, U128 magnitud, int escala)
{
    Numero n;
    n.negativo = negativo;
    n.digitos = digitos_de(magnitud);
    n.exponente = -escala;
    normaliza_num(n);
    return n;
}

bool numero_a_magnitud(const Numero& n, int escala, U128 limite, U128& magnitud)
{
    U128 m = 0;
    if (!n.es_cero()) {
        const int64_t k = n.exponente + escala;
        const auto largo = static_cast<int64_t>(n.digitos.size());
        if (k >= 0) {
            // A value of more than 40 digits cannot fit in 128 bits, so it is refused before
            // accumulating; acumula catches the rest.
            if (largo + k > 40)
                return false;
            for (char c : n.digitos)
                if (!acumula(m, static_cast<unsigned>(c - '0')))
                    return false;
            for (int64_t j = 0; j < k; ++j)
                if (!acumula(m, 0))
                    return false;
        } else {
            const int64_t quita = -k;
            if (largo - quita > 40)
                return false;
            // When more digits are dropped than exist, the scaled value is below 0.1 and rounds to
            // 0, leaving m at 0.
            if (quita <= largo) {
                for (int64_t j = 0; j < largo - quita; ++j)
                    if (!acumula(m, static_cast<unsigned>(n.digitos[j] - '0')))
                        return false;
                // Half to even; the last digit is never 0, so a longer tail is above half.
                const char primera = n.digitos[largo - quita];
                const bool mas = quita > 1;
                // With escala 0, 2.5 keeps 2 (even), 3.5 becomes 4, and 2.51 becomes 3 because its
                // longer tail is above half.
                if (primera > '5' || (primera == '5' && (mas || (m & 1)))) {
                    if (m == U128_MAX)
                        return false;
                    ++m;
                }
            }
        }
    }
    if (m > limite)
        return false;
    magnitud = m;
    return true;
}

bool numero_a_doble(const Numero& n, double& v)
{
    return a_flotante(n, v);
}

bool numero_a_flotante(const Numero& n, float& v)
{
    return a_flotante(n, v);
}

std::string numero_a_texto(const Numero& n, char decimal)
{
    if (n.es_cero())
        return "0";
    std::string s = n.negativo ? "-" : "";
    const auto largo = static_cast<int64_t>(n.digitos.size());
    // Writes plain positional notation without an exponent: "12" with exponent -1 gives "1.2",
    // with -3 gives "0.012", and with 2 gives "1200".
    if (n.exponente >= 0) {
        s += n.digitos;
        s.append(static_cast<size_t>(n.exponente), '0');
    } else if (-n.exponente < largo) {
        s += n.digitos.substr(0, static_cast<size_t>(largo + n.exponente));
        s += decimal;
        s += n.digitos.substr(static_cast<size_t>(largo + n.exponente));
    } else {
        s += '0';
        s += decimal;
        s.append(static_cast<size_t>(-n.exponente - largo), '0');
        s += n.digitos;
    }
    return s;
}

int numero_compara(const Numero& a, const Numero& b)
{
    const int sa = a.es_cero() ? 0 : (a.negativo ? -1 : 1);
    const int sb = b.es_cero() ? 0 : (b.negativo ? -1 : 1);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (sa == 0)
        return 0;
    int c = 0;
    // At equal sign and order, normalized digit strings compare directly: "12" and "123" are 1.2
    // and 1.23, and the shorter prefix is smaller.
    if (orden(a) != orden(b)) {
        c = orden(a) < orden(b) ? -1 : 1;
    } else {
        const int k = a.digitos.compare(b.digitos);
        c = k < 0 ? -1 : (k > 0 ? 1 : 0);
    }
    return sa < 0 ? -c : c;
}

bool numero_de_decimal(const Decimal& d, Numero& n)
{
    if (d.escala > DECIMAL_ESCALA_MAX)
        return false;
    // alto holds bits 64 to 95 and bajo the low 64; bajo 12345 with escala 2 gives 123.45.
    const U128 m = (static_cast<U128>(d.alto) << 64) | d.bajo;
    n = numero_de_entero((d.signo & DECIMAL_NEG) != 0, m, d.escala);
    return true;
}

bool decimal_de_numero(const Numero& n, Decimal& d)
{
    int64_t e = -n.exponente;
    // Starts at the scale that keeps every fractional digit, limited to 0..DECIMAL_ESCALA_MAX, and
    // drops one digit of scale while the mantissa exceeds 96 bits, rounding half to even.
    int escala = static_cast<int>(std::clamp<int64_t>(e, 0, DECIMAL_ESCALA_MAX));
    for (;; --escala) {
        U128 m;
        if (numero_a_magnitud(n, escala, MANTISA_MAX, m)) {
            d.escala = static_cast<uint8_t>(escala);
            d.signo = n.negativo && m != 0 ? DECIMAL_NEG : 0;
            d.alto = static_cast<uint32_t>(m >> 64);
            d.bajo = static_cast<uint64_t>(m);
            return true;
        }
        if (escala == 0)
            return false;
    }
}

bool moneda_de_numero(const Numero& n, int64_t& cy)
{
    // The negative limit is one larger so that the lowest int64_t can be reached; negating through
    // uint64_t avoids signed overflow at 2^63.
    const U128 limite =
        n.negativo ? (static_cast<U128>(1) << 63) : (static_cast<U128>(1) << 63) - 1;
    U128 m;
    // Scale 4 gives ten-thousandths: 1234.56 becomes 12345600.
    if (!numero_a_magnitud(n, 4, limite, m))
        return false;
    cy = n.negativo ? static_cast<int64_t>(-static_cast<uint64_t>(m)) : static_cast<int64_t>(m);
    return true;
}

bool entero_de_numero(const Numero& n, int64_t& v)
{
    const U128 limite =
        n.negativo ? (static_cast<U128>(1) << 63) : (static_cast<U128>(1) << 63) - 1;
    U128 m;
    if (!numero_a_magnitud(n, 0, limite, m))
        return false;
    v = n.negativo ? static_cast<int64_t>(-static_cast<uint64_t>(m)) : static_cast<int64_t>(m);
    return true;
}

bool natural_de_numero(const Numero& n, uint64_t& v)
{
    U128 m;
    // A limit of 0 for negatives means a negative value succeeds only when it rounds to 0, as -0.4
    // does.
    if (!numero_a_magnitud(n, 0, n.negativo ? 0 : UINT64_MAX, m))
        return false;
    v = static_cast<uint64_t>(m);
    return true;
}

} // namespace automation_intern
