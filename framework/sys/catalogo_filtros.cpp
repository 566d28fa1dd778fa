/*
 * Holds the fixed table of the 25 image operations offered to the person and hands out one row by
 * index. Each row pairs the syntax shown, the default argument text and the help text. Rows are
 * found only by position, so the order of the table is the numbering its callers use, and moving a
 * row changes which operation an index names.
 */
#include "framework/sys/catalogo_filtros.h"

namespace
{

// Growing the table means raising both the array size and the bound 24 in catalogo_filtro. Rows
// with a null default take no argument. SUAVIZA has an empty default text instead of null.
const Centrada_filtro CATALOGO[25] = {
    {"REFLEJA x|y", "y", "Refleja la imagen"},
    {"ROTA ángulo", "90", "Rota la imagen, en grados: -360..0..360"},
    {"NEGATIVO", nullptr, "Invierte los colores de la imagen"},
    {"GRISES", nullptr, "Convierte los colores de la imagen a escala de 256 grises (Grayscale)"},
    {"BLANCOYNEGRO método(0-2) [nivel])", "0",
     "Convierte los colores de la imagen a blanco y negro: (0)Floyd-Steinberg "
     "(1)Ordered-Dithering (2)Threshold(nivel) (Dither)"},
    {"RECORTA x1 y1 x2 y2", "10 10 -10 -10", "Recorta la imagen (Crop)"},
    {"REDIMENSIONA ancho alto [método(0-2)]", "-10 -10",
     "Redimensiona la imagen: (0)bilineal (1)cercano (2)bicubico (Resample)"},
    {"PROFUNDIDAD nºbits [dif]", "-1",
     "Cambia la profundidad de la imagen (1,4,8,24); (1)difusion error"},
    {"COLOR ±rojo ±verde ±azul", "32 0 0",
     "Ajusta separadamente los valores rojo, verde y azul: 0..100"},
    {"COLORACION matiz saturación", "0 128",
     "Modifica la coloración de la imagen: 0..255 0..255 (Hue y Sat)"},
    {"BRILLO ±valor", "32",
     "Modifica el brillo de la imagen: -255..(oscurece)..0(neutro)..255(aclara)"},
    {"CONTRASTE ±valor", "10",
     "Modifica el contraste de la imagen: -100..(oscurece)..0(neutro)..100(aclara)"},
    {"GAMMA valor", "1.5", "Ajusta el conjunto brillo/contraste (0.0..1.0..5.0)"},
    {"OSCUROS matriz", "2", "Resalta las áreas oscuras de la imagen (Tamaño de la matriz) (Erode)"},
    {"CLAROS matriz", "2", "Resalta las áreas claras de la imagen (Tamaño de la matriz) (Dilate)"},
    {"MEDIA matriz", "5",
     "Ajusta la intensidad de cada pixel a la intensidad media de los pixels que le rodean "
     "(Tamaño de la matriz)"},
    {"SUAVIZA", "", "Suaviza los colores de la imagen"},
    {"RUIDO nivel", "32", "Añade un ruido uniforme (0..255)"},
    {"DEFORMA hor ver x y", ".5 .4 50 50",
     "Estira la imagen, apoyándose en el punto (x,y) con un factor hor. y vert. (0.0..1.0) "
     "(Skew)"},
    {"TEMBLOR radio", "2", "Añade un desplazamiento aleatorio a cada punto de la imagen (Jitter)"},
    {"ECUALIZA", nullptr, "Promedia brillo según histograma"},
    {"NORMALIZA", nullptr, "Normaliza la imagen según histograma"},
    {"H_ESTIRA", nullptr, "Aumenta contraste según histograma (Stretch)"},
    {"H_RAIZ", nullptr, "Modifica color según la raíz del histograma"},
    {"REPARA radio vueltas", "0.15 2",
     "Difumina pequeños defectos cogiendo los puntos de la zona dada"},
};

} // namespace

const Centrada_filtro* catalogo_filtro(int indice)
{
    // A negative index or one past 24 gives null instead of reading outside the table: -1 and 25
    // both return null, while 0 and 24 give the first and last rows.
    return indice < 0 || indice > 24 ? nullptr : &CATALOGO[indice];
}
