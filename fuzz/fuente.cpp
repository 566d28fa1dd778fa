// Stored font texts (settings and drawing styles: 13 font numbers, face, colour, size and
// text height, as another installation may have left them): read, described and written.
// Broken property: a text written from a font read does not read back to the same font.
#include <cstdint>
#include <string>

#include "framework/graphics/dibobj.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string texto = fuzz::texto(datos, tam);
    LOGFONT lf;
    COLORREF color = 0;
    int32_t tamano = 0;
    double alto = 0;
    texto_a_fuente(texto.c_str(), lf, color, tamano, alto);
    (void)describe_fuente(lf, tamano);
    (void)color_de_fuente(texto.c_str(), 0);
    const std::string escrito = fuente_a_texto(lf, color, tamano, alto);
    LOGFONT lf2;
    COLORREF color2 = 0;
    int32_t tamano2 = 0;
    double alto2 = 0;
    texto_a_fuente(escrito.c_str(), lf2, color2, tamano2, alto2);
    if (!(lf2 == lf) || color2 != color || tamano2 != tamano)
        fuzz::fallo("a font written does not read back the same");
    if (fuente_a_texto(lf2, color2, tamano2, alto2) != escrito)
        fuzz::fallo("a font text written twice differs");
    return 0;
}
