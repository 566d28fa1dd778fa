// Slides made from pictures: the header that describes the full picture and, for a picture
// more than twice the thumbnail, a JPEG thumbnail rasterised from it.
#pragma once

class Cdiapositiva;
class Cima;

/// Builds the slide of `imagen` for a thumbnail of `ancho` x `alto` pixels: a vector
/// picture or a raster one more than twice that size gets a thumbnail (state 1); a smaller
/// raster picture keeps none (state 2). 0, or the first failure (recorded).
int crea_diapositiva(Cdiapositiva& d, Cima& imagen, int ancho, int alto);
/// Makes the thumbnail again at the header's thumbnail size. 0, or the first failure.
int recrea_diapositiva(Cdiapositiva& d, Cima& imagen);
