/*
 * Appends copies of typed values to one flat vector and reads them back by row and column through
 * the fixed column count. The complete-row count is recomputed after each append.
 */
#include "framework/core/Cvalores.h"

#include <new>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

int Cvalores::agrega(const Cdato& valor)
{
    // A zero column count would make the row division below fail, and a negative one is refused
    // too.
    if (m_columnas <= 0)
        return error_mensaje("%s", LEN("Cvalores sin columnas"));
    try {
        m_valores.emplace_back();
    } catch (const std::bad_alloc&) {
        return error_mensaje("%s", LEN("Error memoria"));
    }
    // A failed copy removes the new slot again, so the size and row count stay as before.
    if (m_valores.back().copia(valor) != 0) {
        m_valores.pop_back();
        return -1;
    }
    // A trailing partial row is not counted: 7 values in 3 columns give 2 rows.
    m_filas = numero() / m_columnas;
    return 0;
}

void Cvalores::vacia()
{
    m_valores.clear();
    m_valores.shrink_to_fit();
    m_filas = 0;
    m_columnas = 0;
}

const Cdato* Cvalores::valor(int32_t fila, int32_t columna) const
{
    if (fila < 0 || columna < 0 || columna >= m_columnas)
        return nullptr;
    return valor(fila * m_columnas + columna);
}

const Cdato* Cvalores::valor(int32_t i) const
{
    if (i < 0 || i >= numero())
        return nullptr;
    return &m_valores[static_cast<size_t>(i)];
}
