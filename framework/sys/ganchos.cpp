/*
 * Formats progress messages and hands them to the hooks in ganchos_sistema. Each call formats into
 * a bounded stack buffer only when its hook is installed; otherwise it answers 0, which means
 * carry on.
 */
#include "framework/sys/ganchos.h"

#include <cstdarg>
#include <cstdio>

Cganchos_sistema ganchos_sistema;

namespace
{

constexpr int LARGO_AVISO = 8192;

} // namespace

int aviso_titulo(const char* formato, ...)
{
    if (!ganchos_sistema.titulo)
        return 0;
    char b[LARGO_AVISO];
    va_list ap;
    va_start(ap, formato);
    // A null format is taken as empty. Longer text is cut to the buffer, and vsnprintf always ends
    // it with a zero.
    std::vsnprintf(b, sizeof b, formato ? formato : "", ap);
    va_end(ap);
    return ganchos_sistema.titulo(b);
}

int aviso_texto(const char* formato, ...)
{
    if (!ganchos_sistema.texto)
        return 0;
    char b[LARGO_AVISO];
    va_list ap;
    va_start(ap, formato);
    std::vsnprintf(b, sizeof b, formato ? formato : "", ap);
    va_end(ap);
    return ganchos_sistema.texto(b);
}

int aviso_avance(int hecho, int total, const char* formato, ...)
{
    if (!ganchos_sistema.avance)
        return 0;
    char b[LARGO_AVISO];
    va_list ap;
    va_start(ap, formato);
    std::vsnprintf(b, sizeof b, formato ? formato : "", ap);
    va_end(ap);
    return ganchos_sistema.avance(hecho, total, b);
}
