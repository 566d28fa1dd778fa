/*
 * Keeps Objeto's atomic reference count, and the object deletes itself when the count reaches
 * zero.
 */
#include "platform/automation/Despacho.h"

#include <cassert>

uint32_t Objeto::agrega_ref()
{
    return m_referencias.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t Objeto::libera()
{
    const uint32_t n = m_referencias.fetch_sub(1, std::memory_order_acq_rel) - 1;
    assert(n != UINT32_MAX && "released more often than referenced");
    if (n == 0)
        delete this;
    return n;
}
