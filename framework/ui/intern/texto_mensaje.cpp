/*
 * Answers a get-text message by copying at most wparam - 1 bytes of the caption and a terminating
 * zero into the buffer at lparam. For example, wparam 5 with a 10-byte caption copies 4 bytes and
 * returns 4.
 */
#include "framework/ui/intern/texto_mensaje.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "framework/core/Cadena.h"
#include "framework/ui/mensajes.h"

std::intptr_t copia_texto_mensaje(const Cadena& texto, const Cmensaje& m)
{
    if (!m.wparam || !m.lparam)
        return 0;
    const int k = std::min<int>(static_cast<int>(m.wparam) - 1, texto.longitud());
    std::memcpy(reinterpret_cast<char*>(m.lparam), texto.texto(), static_cast<std::size_t>(k));
    reinterpret_cast<char*>(m.lparam)[k] = 0;
    return k;
}
