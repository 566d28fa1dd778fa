// Pictures on the clipboard as PNG bytes through QClipboard. Metafiles and drawings do not
// travel by the clipboard here. Qt Gui.
#pragma once
#include <string>

/// Puts PNG bytes on the clipboard (also as a picture for programs that read that). 0, or
/// nonzero after recording the error (no clipboard without a Qt application).
[[nodiscard]] int pon_png_portapapeles(const std::string& png);
/// The clipboard's picture as PNG bytes. 0, or nonzero after recording "No hay imágenes en
/// el portapapeles" (`png` untouched).
[[nodiscard]] int toma_png_portapapeles(std::string& png);
