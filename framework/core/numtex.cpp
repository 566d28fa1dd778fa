#include "framework/core/numtex.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/core/mem.h"
#include "framework/core/redondeo.h"

char* real_texto(double x, int n)
{
    if (std::fabs(x) > 1e25 || n > 16)
        return texto_temporal("************************");
    if (n == -1)
        return real_texto_corto(x);
    if (n < 0)
        n = -n;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.*f", n, redondea(x, n));
    return texto_temporal(buf);
}

char* real_texto_corto(double x)
{
    char buf[512];
    const int a = std::snprintf(buf, sizeof buf, "%.0f", x);
    const int decimales = 14 - a; // negative: the C library's default of 6
    std::snprintf(buf, sizeof buf, "%.*f", decimales, redondea(x, decimales));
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
