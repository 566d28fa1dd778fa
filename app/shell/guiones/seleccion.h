// Three small operations of the shell: the project's selection set from a query, the
// document window's folder path stepped into a sub-folder, and a compact text of numbered
// values read into a list of numbers. The caller (the document window) refreshes its lists
// when asked to. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Clis;

/// The project's selection: its title, its query and the ids selected.
struct Cseleccion_proyecto {
    std::string titulo;
    std::string consulta;
    std::vector<int32_t> ides;
};

/// Longest folder path of a document window.
inline constexpr size_t MAX_CAMINO_CARPETA = 255;

/// Sets the selection from a query and a title and leaves the path ending in "\.." (the
/// level above its folders), once. The window then refreshes its lists (reason 3).
void pon_seleccion_sql(Cseleccion_proyecto& seleccion, std::string& camino, const char* sql,
                       const char* titulo);
/// Steps the path into the folder `nombre` (trimmed): an empty name, or the folder already
/// last in the path, changes nothing (0, `cambiado` false). A path that would reach 256
/// characters shows "Camino demasiado largo" and stays (nonzero). `cambiado` tells the
/// window to refresh its lists (reason 3).
[[nodiscard]] int entra_carpeta(const char* nombre, std::string& camino, bool& cambiado);
/// Reads "a<position>" and "v<number>" pairs into the list of 8-byte numbers, which keeps
/// its size (positions wrap as list access does); other characters are skipped. 0.
int lee_lista_valores(const char* texto, Clis& valores);
