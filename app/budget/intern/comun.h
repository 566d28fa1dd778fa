// Small helpers shared by the sources of the budget tables.
#pragma once

#include <string>

#include "framework/core/Cdato.h"
#include "framework/core/lis.h"

namespace presupuesto_intern
{

constexpr char PUNTO = '\xB7'; // ·

// The bytes of a text value; empty for any other value.
inline std::string bytes_dato(const Cdato& d)
{
    return d.tipo() == DATO_TEXTO && d.texto()
               ? std::string(d.texto(), static_cast<size_t>(d.longitud()))
               : std::string();
}

// The list becomes a byte list holding `s`.
inline void pon_bytes(Clis& l, const std::string& s)
{
    l.inicia(1);
    l.escribe(s.data(), static_cast<int>(s.size()), -2);
}

inline std::string de_lis(const Clis& l)
{
    return std::string(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero()));
}

// Whether a search text holds a wildcard of the database.
inline bool tiene_comodin(const std::string& s)
{
    return s.find_first_of("#?*[]%_") != std::string::npos;
}

} // namespace presupuesto_intern
