// Number texts: read as integers, reals and Roman numerals with one of several separator
// pairs (picked by the first byte), and the values read written back as texts and in words.
#include "framework/core/numtex.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "framework/core/letras.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (tam < 1)
        return 0;
    static const char* const SEPARADORES[][2] = {{".", ","}, {",", "."}, {",", " "}, {".", "'"}};
    const auto& s = SEPARADORES[datos[0] % 4];
    pon_separadores(s[0], s[1]);
    const std::string texto = fuzz::texto(datos + 1, tam - 1);
    const char* t = texto.c_str();

    const int32_t i = texto_a_entero(t);
    const int64_t l = texto_a_entero64(t);
    const double x = texto_a_real(t);
    (void)texto_a_real_expresion(t);
    const int32_t r = lee_romano(t);
    const int n = (datos[0] >> 2) % 20 - 2;

    (void)entero_texto_miles(i);
    (void)entero64_texto_miles(l);
    (void)real_texto(x, n);
    (void)real_texto_miles(x, n, datos[0] & 0x80);
    (void)real_texto_corto(x);
    (void)romano(r);
    (void)romano_aditivo(i);
    (void)letras_entero(l, datos[0] & 0x40);
    (void)letras_real(x, n, datos[0] & 0x40);

    std::string copia = texto.substr(0, 64);
    (void)aplica_separadores(copia.data(), datos[0] & 0x80);
    return 0;
}
