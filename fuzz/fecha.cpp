// Date and time texts: read in each completion mode, and written by patterns that come from
// the input too (settings hold them). The input is "text|date pattern|time pattern"; the first
// byte picks the mode and a fixed kind. A whole date read must read back from its text.
#include "framework/core/fecha.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/fectex.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fecha_trabajo(20240315);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (tam < 1)
        return 0;
    const std::string todo = fuzz::texto(datos + 1, tam - 1);
    const auto p = fuzz::partes(todo, "|");
    const std::string texto(p[0]);
    const std::string patron_f(p.size() > 1 ? p[1] : "");
    const std::string patron_h(p.size() > 2 ? p[2] : "");
    const int32_t modo = datos[0] % 3;
    const char* t = texto.c_str();

    const int32_t f = lee_fecha(t, modo, false);
    const int32_t h = lee_hora(t);
    const double x = dia_numero_de_texto(t, modo);
    (void)es_texto_fecha(t);

    if (f > 0 && ano_de(f) >= 1000 && ano_de(f) <= 9999 && mes_de(f) && dia_de(f)) {
        const std::string escrita = fecha_texto(f, "dd/mm/aaaa");
        if (lee_fecha(escrita.c_str(), modo, false) != f)
            fuzz::fallo("the written date reads back different");
    }

    (void)fecha_texto(f, patron_f.c_str());
    (void)hora_texto(h, patron_h.c_str());
    (void)fecha_hora_patron(patron_f.c_str(), f, h);
    (void)fecha_hora_formato(x, patron_f.c_str());
    (void)fecha_hora_texto(x, (datos[0] >> 2) % 12);
    (void)periodo_texto(f, (datos[0] >> 2) % 8, datos[0] >> 5);
    (void)fecha_corta(f, "/", datos[0] >> 6);
    (void)nombre_mes(f);
    (void)nombre_dia(f);
    (void)dias_mes_fecha(f);
    (void)suma_fecha(f, h, modo, -modo);
    return 0;
}
