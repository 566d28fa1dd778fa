// Photos of the drawing on screen and on disk: loading through the cache of 16 images,
// drawing one photo reference, cutting photos into tiles, and the drawing rendered into a
// raster picture (`mapa_bits`) or a picture file (`graba_imagen`). Qt Gui.
#pragma once
#include "framework/drawing/pinta/vista.h"

class Cima;

/// Loads the picture named relative to the drawing file. 0 or the error.
int lee_imagen(Cdibujo& d, Cima& ima, const char* texto);
/// The cached picture of a photo text, loaded (and filtered by the drawing's settings
/// text) on a miss into the oldest slot; null after recording the error.
Cima* foto_en_cache(Cdibujo& d, const char* texto);
/// Draws a photo reference stretched into its box: 1 drawn, 2 too small, 0 not a photo or
/// outside, -1 when its picture cannot be loaded.
int pinta_foto(Cdibujo& d, Cvista& v, const Centidad& e, Cdibdc& dc);
/// Cuts every photo of the layer into b x c tiles saved beside it, placed in the layer
/// "<code>-<b>x<c>". 0 or the error (tiles already made stay).
int trocea_fotos(Cdibujo& d, int capi, int b, int c);
/// The drawing's extent rendered into a raster picture sized by the options x and y
/// (512 wide without them). 0 or -1 with the picture empty.
int mapa_bits(Cdibujo& d, Cima& sal, const char* opciones, int tipo);
/// mapa_bits saved as a picture file by its extension. 0 or the error.
int graba_imagen(Cdibujo& d, const char* archivo, const char* opciones, int tipo);
