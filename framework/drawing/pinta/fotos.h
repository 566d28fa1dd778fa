// Photo references drawn with their images: the drawing's cache of 16 loaded images (the
// least recently loaded one goes first) and the photo operation of the rendering; and the
// vertex numbers of the selection overlay. Qt Gui through the image object.
#pragma once
#include "framework/drawing/dibujo.h"

class Cdibdc;
class Cima;
class Cvista;

/// Slots of the photo cache.
constexpr int FOTOS_CACHE = 16;

/// Loads the image named by `texto`, relative to the drawing's file, into `ima`. 0, or the
/// image object's error.
[[nodiscard]] int lee_imagen(const Cdibujo& d, Cima& ima, const char* texto);
/// Draws one photo (its image stretched into the box of the four corners, drawing units)
/// into `dc`: 1 drawn, 2 too small for the view (the caller draws it otherwise), 0 nothing
/// to draw (no text, outside the view), or the error of loading its image.
int pinta_foto(Cdibujo& d, Cvista& v, const Cpuntos& esquinas, const char* texto, Cdibdc& dc);
/// The keys (file names without folder) of the cached photos, oldest first; empty slots
/// give empty keys.
std::vector<std::string> claves_fotos(const Cdibujo& d);
/// Writes the 1-based number of every outline point of the selected entities that meet the
/// view, in the selection style at 10 pixels (the drawing's `msel` asks for it).
void numera_seleccion(Cdibujo& d, Cvista& v);
