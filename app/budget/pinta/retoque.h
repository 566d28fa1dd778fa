// Pictures of the graphics table changed in place: a graphic stored again under a name
// (keeping how it is linked) and rotated by quarter turns, with its previews rebuilt. Qt Gui
// through the image object.
#pragma once
#include <cstdint>

class Clis;
class Ctabgra;

/// Stores new bytes for a graphic under the file name or path `nombre` (its code becomes the
/// file name): a linked graphic's file is written there first. The graphic keeps its own link
/// mode, so an embedded one never turns into a link to a file that was not written. 0 or the
/// error.
[[nodiscard]] int regraba_grafico(Ctabgra& tabla, std::int32_t ide, const char* nombre,
                                  const Clis& bytes);
/// Rotates a raster graphic by `grados` (90 or 270), encodes it in the format of its name
/// and stores it under the same name. 0 or the error.
[[nodiscard]] int rota_grafico(Ctabgra& tabla, std::int32_t ide, int grados);
