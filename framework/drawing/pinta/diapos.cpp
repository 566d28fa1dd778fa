/*
 * Fills a slide record from a picture: the full picture's width, height, depth and size are
 * recorded first, then a JPEG thumbnail is made when one is wanted. A vector picture is rasterised
 * at four times the thumbnail size, passed through an in-memory DIB to become a raster picture,
 * and then thumbnailed. A raster picture more than twice the thumbnail in either side is
 * thumbnailed directly. A smaller raster picture keeps no content.
 */
#include "framework/drawing/pinta/diapos.h"

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/drawing/pinta/ima.h"
#include "framework/sys/diapositiva.h"

namespace
{

// The thumbnail of `imagen` at ancho x alto into the slide (state 1).
int miniatura(Cdiapositiva& d, Cima& imagen, int ancho, int alto)
{
    Cima r;
    if (int e = r.rasteriza(imagen, formatea("x%dy%dz%d", ancho, alto, 24)); e != 0)
        return e;
    Clis jpg(1);
    if (int e = r.codifica(".jpg", jpg, "q100"); e != 0)
        return e;
    d.ancho = r.ancho();
    d.alto = r.alto();
    d.estado = 1;
    // A null encoder buffer stores an empty thumbnail rather than reading through a null pointer.
    d.contenido.assign(jpg.datos() ? jpg.datos() : "", static_cast<size_t>(jpg.numero()));
    return 0;
}

} // namespace

int crea_diapositiva(Cdiapositiva& d, Cima& imagen, int ancho, int alto)
{
    d.libera();
    d.ancho_total = imagen.ancho();
    d.alto_total = imagen.alto();
    d.bits = imagen.profundidad();
    d.tamano = imagen.tamano;
    if (imagen.es_vectorial()) {
        // Drawn large first, then reduced as a raster picture.
        Cima grande, plana;
        if (int e = grande.rasteriza(imagen, formatea("x%dy%dz%d", 4 * ancho, 4 * alto, 24));
            e != 0)
            return e;
        Clis dib(1);
        if (int e = grande.codifica(".dib", dib, nullptr); e != 0)
            return e;
        if (int e = plana.lee_memoria(".dib", dib); e != 0)
            return e;
        return miniatura(d, plana, ancho, alto);
    }
    // Example: a 100 x 75 thumbnail for a 640 x 480 picture gives 200 < 640, so it gets a
    // thumbnail; for a 150 x 150 picture neither test holds, so it keeps none.
    if (2 * ancho < d.ancho_total || 2 * alto < d.alto_total)
        return miniatura(d, imagen, ancho, alto);
    d.ancho = ancho;
    d.alto = alto;
    d.estado = 2;
    d.contenido.clear();
    return 0;
}

int recrea_diapositiva(Cdiapositiva& d, Cima& imagen)
{
    return miniatura(d, imagen, d.ancho, d.alto);
}
