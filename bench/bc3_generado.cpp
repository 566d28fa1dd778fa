/*
 * Builds a complete FIEBDC-3 exchange file in one string and writes it to disk in a single call.
 * The order is: header records, a root concept decomposed into every chapter, all resource
 * concepts, then each chapter. Each chapter has its concept and its decomposition into unit items.
 * Each unit item has its concept, text, decomposition into resources and measurement lines. Codes
 * always come from the two helpers, so a unit item's code reads the same in every record that
 * refers to it.
 */
#include "bench/bc3_generado.h"

#include <cstdio>
#include <string>

namespace bc3_generado
{

std::string codigo_unidad(int c, int u)
{
    char b[32];
    // For c = 7, u = 42 this gives "U007042"; values above 999 only widen the code, and 32 bytes
    // hold any two ints.
    std::snprintf(b, sizeof b, "U%03d%03d", c, u);
    return b;
}

std::string codigo_recurso(int r)
{
    char b[32];
    std::snprintf(b, sizeof b, "R%05d", r);
    return b;
}

size_t genera_bc3(const std::string& ruta)
{
    std::string t;
    // Reserves 24 MiB up front so the many small appends do not keep reallocating the buffer.
    t.reserve(24u << 20);
    t += "~V|Cubrel|FIEBDC-3/2007|Banco de pruebas|Base\\|ANSI||2|\r\n";
    t += "~K|\\2\\3\\3\\2\\2\\2\\2\\EUR\\|0\\0\\0\\0\\21|"
         "\\2\\\\3\\3\\\\2\\2\\2\\2\\2\\3\\2\\2\\EUR\\|\r\n";
    t += "~C|OBRA##||Obra generada|0||0|\r\n~D|OBRA##|";
    for (int c = 0; c < CAPITULOS; ++c)
        t += "C" + std::to_string(c) + "#\\1\\1\\";
    t += "|\r\n";
    for (int r = 0; r < RECURSOS; ++r)
        t += "~C|" + codigo_recurso(r) + "|h|Recurso " + std::to_string(r) + "|" +
             std::to_string(1 + r % 97) + ".25||" + std::to_string(1 + r % 3) + "|\r\n";
    for (int c = 0; c < CAPITULOS; ++c) {
        const std::string cap = "C" + std::to_string(c) + "#";
        t += "~C|" + cap + "||Capitulo " + std::to_string(c) + "|0||0|\r\n~D|" + cap + "|";
        for (int u = 0; u < UNIDADES; ++u)
            t += codigo_unidad(c, u) + "\\1\\1\\";
        t += "|\r\n";
        for (int u = 0; u < UNIDADES; ++u) {
            const std::string cod = codigo_unidad(c, u);
            t += "~C|" + cod + "|m2|Partida " + cod + " de prueba|0||0|\r\n";
            t +=
                "~T|" + cod + "|Texto de la partida " + cod + ", con su descripcion completa.|\r\n";
            t += "~D|" + cod + "|";
            for (int k = 0; k < RECURSOS_UNIDAD; ++k)
                t += codigo_recurso(((c * UNIDADES + u) * 7 + k * 13) % RECURSOS) + "\\1\\0." +
                     std::to_string(10 + k) + "\\";
            t += "|\r\n";
            t += "~M|" + cap + "\\" + cod + "|" + std::to_string(c + 1) + "\\" +
                 std::to_string(u + 1) + "\\|0|";
            for (int l = 0; l < LINEAS_MEDICION; ++l)
                t += "\\Zona " + std::to_string(l) + "\\1\\" + std::to_string(2 + l) + ".5\\3\\\\";
            t += "|\r\n";
        }
    }
    // Binary mode keeps the "\r\n" endings as built; if the file cannot be opened the result is 0,
    // otherwise the string's length.
    std::FILE* f = std::fopen(ruta.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(t.data(), 1, t.size(), f);
    std::fclose(f);
    return t.size();
}

} // namespace bc3_generado
