/*
 * Implements the formula language's lexical helpers: a name-character table built once, an error
 * message quoting the previous one, and conversions clamped to 32 bits.
 */
#include "framework/script/intern/lexico.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/core/mem.h"
#include "framework/script/Cexpresion.h"

namespace
{

std::array<bool, 256> tabla_nombre()
{
    std::array<bool, 256> t{};
    static const char ALFABETO[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                   "0123456789_.ÁÉÍÓÚÜáéíóúüñÑµ$@:";
    for (const char* p = ALFABETO; *p; ++p)
        t[static_cast<unsigned char>(*p)] = true;
    return t;
}

} // namespace

bool caracter_de_nombre(unsigned char c)
{
    // Built on the first call only; later calls just index it.
    static const std::array<bool, 256> tabla = tabla_nombre();
    return tabla[c];
}

int error_con_ultimo(const char* formato, const char* texto)
{
    // Copied because error_mensaje writes over ultimo_error; the forced final zero terminates a
    // full buffer.
    char copia[sizeof ultimo_error];
    std::memcpy(copia, ultimo_error, sizeof copia);
    copia[sizeof copia - 1] = 0;
    error_mensaje(formato, copia, texto ? texto : "");
    return EXP_FALLO;
}

int32_t atol32(const char* texto)
{
    if (!texto)
        return 0;
    // strtoll itself saturates past long long, then the value is clamped: "99999999999" gives
    // INT32_MAX.
    const long long v = std::strtoll(texto, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

double atof0(const char* texto)
{
    return texto ? std::atof(texto) : 0.0;
}

int32_t redondea_entero(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483647.0)
        return -2147483647;
    // 2.5 gives 3 and -2.5 gives -3; -2147483648.0 is held at -2147483647.
    return static_cast<int32_t>(x >= 0 ? x + 0.5 : x - 0.5);
}
