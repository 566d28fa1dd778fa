// Cvalores: a table of typed values filled value by value with a fixed number of columns, in
// which the database layer collects query results. No Qt.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/core/Cdato.h"

class Cvalores
{
public:
    Cvalores() = default;
    explicit Cvalores(int32_t columnas) : m_columnas(columnas) {}
    ~Cvalores() = default;
    Cvalores(const Cvalores&) = delete;
    Cvalores& operator=(const Cvalores&) = delete;

    /// Set by the owner before the first value; must not be 0.
    void pon_columnas(int32_t columnas) { m_columnas = columnas; }
    int32_t columnas() const { return m_columnas; }
    /// Complete rows: values / columns.
    int32_t filas() const { return m_filas; }
    int32_t numero() const { return static_cast<int32_t>(m_valores.size()); }

    /// Appends a value: a text as an owned copy, anything else as it is. 0, or -1 after
    /// recording the error (no columns set, or memory).
    [[nodiscard]] int agrega(const Cdato& valor);
    /// Frees the owned texts and the values; both counts become 0.
    void vacia();

    /// The value of a row and column, or of position i; null outside the table.
    const Cdato* valor(int32_t fila, int32_t columna) const;
    const Cdato* valor(int32_t i) const;

private:
    int32_t m_filas = 0;
    int32_t m_columnas = 0;
    std::vector<Cdato> m_valores;
};
