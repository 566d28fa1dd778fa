// Path algebra on 1252 texts held in std::string: both "\" and "/" are separators on the
// way in, "/" on the way out. No file-system access except where a function says so.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace caminos
{

/// Pieces of a path as the C run-time splits it: drive "X:", folder with its final
/// separator, file name, extension with its dot.
struct Partes {
    std::string unidad;
    std::string carpeta;
    std::string nombre;
    std::string extension;
};

/// Replaces every "\" by "/".
std::string normaliza(std::string_view ruta);
bool es_separador(char c);
Partes divide(std::string_view ruta);
/// Joins pieces as the C run-time's path maker does ("/" after a folder, "." before an
/// extension where missing).
std::string une(const Partes& p);

std::optional<std::string> carpeta_de(std::string_view ruta, bool con_unidad);
std::optional<std::string> nombre_de(std::string_view ruta, bool con_extension);
std::optional<std::string> extension_de(std::string_view ruta);
std::optional<std::string> numero_de(std::string_view ruta);
std::optional<std::string> raiz_de(std::string_view ruta);
std::string relativo(std::string_view ruta, std::string_view base);
std::optional<std::string> unidad_de(std::string_view ruta);

/// Null pointers stand for absent pieces.
std::string compone(const char* base, const char* unidad, const char* carpeta, const char* nombre,
                    const char* extension);
std::string absoluto(std::string_view base, std::string_view nombre, const char* extension);
std::optional<std::string> numerado(std::string_view base, std::string_view nombre,
                                    std::string_view cambio, std::string_view numero,
                                    std::string_view extension);

} // namespace caminos
