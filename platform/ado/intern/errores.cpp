/*
 * Fills a connection's error list with entries whose Number is the ADO HRESULT of a status. It
 * also formats printf-style messages into std::string.
 */
#include "platform/ado/intern/errores.h"

#include <cstdarg>
#include <cstdio>

namespace ado::intern
{

int Errores::registra(int estado, std::string_view fuente, std::string_view descripcion,
                      std::string_view sqlstate, int32_t nativo)
{
    // Only the newest failure is kept; agrega then adds the further entries that belong to it.
    m_lista.clear();
    agrega(estado, fuente, descripcion, sqlstate, nativo);
    return estado;
}

void Errores::agrega(int estado, std::string_view fuente, std::string_view descripcion,
                     std::string_view sqlstate, int32_t nativo)
{
    Error e;
    e.Number = hresult(estado);
    e.Source.assign(fuente);
    e.Description.assign(descripcion);
    e.SQLState.assign(sqlstate);
    e.NativeError = nativo;
    m_lista.push_back(std::move(e));
}

std::string formato(const char* fmt, ...)
{
    va_list a;
    va_start(a, fmt);
    va_list b;
    // The first vsnprintf consumes its va_list, so a copy is kept for the second call, which
    // writes the text.
    va_copy(b, a);
    const int n = std::vsnprintf(nullptr, 0, fmt, a);
    va_end(a);
    std::string s;
    if (n > 0) {
        // One extra byte leaves room for the terminating NUL that vsnprintf writes; it is cut off
        // afterwards. A length of 0, or a negative result on a format error, gives an empty
        // string.
        s.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(s.data(), s.size(), fmt, b);
        s.resize(static_cast<size_t>(n));
    }
    va_end(b);
    return s;
}

} // namespace ado::intern
