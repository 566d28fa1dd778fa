// Boundary maps published as SVG (one group per administrative unit with its name and code
// attributes and one path of closed outlines) imported into a drawing. Not a general SVG
// reader. No Qt.
#pragma once
#include <cstddef>

class Cdibujo;

/// Replaces the drawing by the map in the text (n bytes, not changed): one layer "SVG" with
/// one line geometry whose closed data are the outlines, each with the text "code·name".
/// 0; malformed input never fails, it ends the scan.
[[nodiscard]] int importa_svg(const char* texto, size_t n, Cdibujo& d);
/// Reads the file and imports it. The file's read status, else importa_svg's.
[[nodiscard]] int lee_svg(const char* archivo, Cdibujo& d);
