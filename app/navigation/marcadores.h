// Bookmarks: navigation paths kept under a name inside the project, as concepts of type 2
// (summary the name, long text the path) under the folder concept "MARCADOR". Texts are
// 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;

/// Code of the bookmarks' folder concept (type 1, class 0).
inline constexpr const char* CODIGO_MARCADORES = "MARCADOR";

struct Cmarcador {
    int32_t ide = 0;
    std::string nombre; // the concept's summary
    std::string camino; // its long text
};

/// The folder concept; 0 when the project has none.
int32_t carpeta_marcadores(Cpresupuesto& doc);
/// Saves `camino` under `nombre`: a new bookmark concept linked under the folder (made the
/// first time). 0, or 1 after recording the error.
[[nodiscard]] int crea_marcador(Cpresupuesto& doc, const char* nombre, const char* camino);
/// The bookmarks in the folder's order (none without a folder). 0 or the error.
[[nodiscard]] int lista_marcadores(Cpresupuesto& doc, std::vector<Cmarcador>& lista);
/// The path of bookmark `n` (from 0): 0 with `camino`; 1 when there is no such bookmark or
/// it is a "GEO " bookmark (the window stays where it is).
int camino_marcador(Cpresupuesto& doc, int n, std::string& camino);
