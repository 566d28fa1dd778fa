/*
 * Keeps the installed mapping in one atomic function pointer: pon_ruta_nativa swaps it and
 * ruta_nativa calls it.
 */
#include "framework/core/rutanat.h"

#include <atomic>

#include "framework/core/utf8.h"

namespace
{

constinit std::atomic<Fruta_nativa> g_ruta_nativa{&ruta_nativa_basica};

} // namespace

Fruta_nativa pon_ruta_nativa(Fruta_nativa mapa)
{
    // A null mapping restores the default, so the pointer loaded by ruta_nativa is never null.
    return g_ruta_nativa.exchange(mapa ? mapa : &ruta_nativa_basica);
}

std::string ruta_nativa(std::string_view ruta1252)
{
    return g_ruta_nativa.load()(ruta1252);
}

std::string ruta_nativa_basica(std::string_view ruta1252)
{
    std::string r = a_utf8(ruta1252);
    for (char& c : r)
        if (c == '\\')
            c = '/';
    return r;
}
