#include "framework/sys/ganchos.h"

#include <cstdarg>
#include <cstdio>

Cganchos_sistema ganchos_sistema;

namespace
{

constexpr int LARGO_AVISO = 8192;

// Formats the notice and hands it to `gancho`; a null format gives an empty text.
template <class F> int pasa_aviso(F&& gancho, const char* formato, va_list ap)
{
    char b[LARGO_AVISO];
    std::vsnprintf(b, sizeof b, formato ? formato : "", ap);
    return gancho(b);
}

} // namespace

int aviso_titulo(const char* formato, ...)
{
    if (!ganchos_sistema.titulo)
        return 0;
    va_list ap;
    va_start(ap, formato);
    const int r = pasa_aviso(ganchos_sistema.titulo, formato, ap);
    va_end(ap);
    return r;
}

int aviso_texto(const char* formato, ...)
{
    if (!ganchos_sistema.texto)
        return 0;
    va_list ap;
    va_start(ap, formato);
    const int r = pasa_aviso(ganchos_sistema.texto, formato, ap);
    va_end(ap);
    return r;
}

int aviso_avance(int hecho, int total, const char* formato, ...)
{
    if (!ganchos_sistema.avance)
        return 0;
    va_list ap;
    va_start(ap, formato);
    const int r = pasa_aviso([&](const char* t) { return ganchos_sistema.avance(hecho, total, t); },
                             formato, ap);
    va_end(ap);
    return r;
}
