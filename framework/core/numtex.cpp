#include "framework/core/numtex.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/core/mem.h"

namespace
{

// Decimal rounding of stored amounts: half away from zero with the threshold 0.49999, so that
// values a hair below a half because of their binary form round up; n <= -2 rounds to halves
// of the (|n| - 1)-th decimal, n = -1 leaves x as it is.
double redondea_numtex(double x, int n)
{
    if (n == -1)
        return x;
    const bool mitades = n <= -2;
    int k = mitades ? -n - 1 : n;
    double p = 1;
    for (; k >= 8; k -= 8)
        p *= 1e8;
    for (; k > 0; --k)
        p *= 10;
    const double m = std::fabs(x) * p;
    if (!std::isfinite(m))
        return x; // beyond any decimal: nothing to round
    const double entero = std::floor(m);
    const double f = m - entero;
    double r;
    if (mitades)
        r = f > 0.74999 ? entero + 1 : (f > 0.24999 ? entero + 0.5 : entero);
    else
        r = f > 0.49999 ? entero + 1 : entero;
    return (x < 0 ? -r : r) / p;
}

} // namespace

char* real_texto(double x, int n)
{
    if (std::fabs(x) > 1e25 || n > 16)
        return texto_temporal("************************");
    if (n == -1)
        return real_texto_corto(x);
    if (n < 0)
        n = -n;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.*f", n, redondea_numtex(x, n));
    return texto_temporal(buf);
}

char* real_texto_corto(double x)
{
    char buf[512];
    const int a = std::snprintf(buf, sizeof buf, "%.0f", x);
    const int decimales = 14 - a; // negative: the C library's default of 6
    std::snprintf(buf, sizeof buf, "%.*f", decimales, redondea_numtex(x, decimales));
    if (std::strchr(buf, '.')) {
        std::size_t l = std::strlen(buf);
        while (l > 0 && buf[l - 1] == '0')
            --l;
        if (l > 0 && buf[l - 1] == '.')
            --l;
        buf[l] = 0;
    }
    return texto_temporal(buf);
}
