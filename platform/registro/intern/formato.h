// Text form of a registry file: a signature line, then for every key a header line
// "[ROOT\\Key\\Sub]" followed by its values ("name"=data, @=data for the default value).
// Every name and value, with any byte, survives a write and a read. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace registro_intern
{

struct ValorArc {
    std::string nombre; // 1252; "" is the default value
    uint32_t tipo = 0;
    std::string datos; // the value's bytes
};

struct ClaveArc {
    std::vector<std::string> partes; // root name, then key names (1252, never with a backslash)
    std::vector<ValorArc> valores;
};

/// The UTF-8 text of a file holding `claves`, in the order given.
std::string escribe_archivo(const std::vector<const ClaveArc*>& claves);

/// Parses a file's UTF-8 text into `claves` (written only on success). 0, or nonzero with the
/// number of the first bad line in `linea_mala` (counted from 1). Empty text is an empty tree.
[[nodiscard]] int lee_archivo(std::string_view utf8, std::vector<ClaveArc>& claves,
                              int& linea_mala);

} // namespace registro_intern
