/*
 * Keeps one currency table for the whole program in a function-local static and loads it on first
 * use through tabla_monedas, or again on demand through recarga_monedas. The other functions read
 * any table they are given: they count and fetch rows by a number from 1, read a row's exchange
 * value whatever its separators, clamp its decimals and offer its rows as a list for the user to
 * pick from.
 */
#include "app/budget/tabmon.h"

#include <cstdlib>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/csv.h"

namespace
{

struct Monedas_programa {
    Ccsv tabla;
    // Set before the load in tabla_monedas, so a load that fails is not retried.
    bool leida = false; // tried once: a missing file is not read again at every conversion
};

Monedas_programa& monedas_programa()
{
    static Monedas_programa m;
    return m;
}

} // namespace

int carga_monedas(Ccsv& tabla)
{
    // A table that already has a non-empty file name counts as loaded and is not read twice.
    if (tabla.nombre() && *tabla.nombre())
        return 0;
    const char* ruta = camino_macros(ARCHIVO_MONEDAS, nullptr);
    if (!ruta)
        return -1;
    return tabla.lee(std::string(ruta).c_str());
}

Ccsv& tabla_monedas()
{
    Monedas_programa& m = monedas_programa();
    if (!m.leida) {
        m.leida = true;
        Csilencio s; // a missing table reads as no currencies
        (void)carga_monedas(m.tabla);
    }
    return m.tabla;
}

int recarga_monedas()
{
    // The close must come first: carga_monedas leaves a table that still has a file name as it is.
    Monedas_programa& m = monedas_programa();
    (void)m.tabla.cierra(); // never modified here, so nothing is written
    m.leida = true;
    return carga_monedas(m.tabla);
}

int32_t num_monedas(Ccsv& tabla)
{
    // Clamped, so a table whose first data row lies past its row count gives 0, not a negative
    // count.
    const int n = tabla.numero() - tabla.primera();
    return n > 0 ? n : 0;
}

Ccsvfila* fila_moneda(Ccsv& tabla, int32_t n)
{
    if (n < 1 || n > num_monedas(tabla))
        return nullptr;
    return tabla.fila(n - 1);
}

double cambio_moneda(Ccsvfila& fila)
{
    std::string s;
    for (const char* p = fila.texto(MON_CAMBIO); *p; ++p)
        if (*p != ' ')
            s += *p;
    // "1.234,5": the last '.' comes before the last ',', so ',' is the decimal and the value is
    // 1234.5. "1.234.567": the '.' appears twice, no decimal is chosen, every separator is dropped
    // and the value is 1234567.
    const size_t punto = s.rfind('.'), coma = s.rfind(',');
    char decimal = 0;
    if (punto != std::string::npos && coma != std::string::npos)
        decimal = punto > coma ? '.' : ',';
    else if (punto != std::string::npos && s.find('.') == punto)
        decimal = '.';
    else if (coma != std::string::npos && s.find(',') == coma)
        decimal = ',';
    std::string limpio;
    for (char c : s)
        if (c == decimal)
            limpio += '.';
        else if (c != '.' && c != ',')
            limpio += c;
    return std::strtod(limpio.c_str(), nullptr);
}

int32_t decimales_moneda(Ccsvfila& fila, int columna)
{
    const int32_t d = fila.entero(columna);
    return d < 0 ? 0 : d > 9 ? 9 : d;
}

void entradas_monedas(Ccsv& tabla, Clistex& entradas)
{
    const int32_t n = num_monedas(tabla);
    for (int32_t i = 1; i <= n; ++i) {
        Ccsvfila* f = fila_moneda(tabla, i);
        entradas.agrega(formatea("%s %c %s", f->texto(MON_CODIGO), static_cast<char>(0xB7),
                                 f->texto(MON_NOMBRE)));
    }
}

const char* elige_moneda(Ccsv& tabla)
{
    Clistex entradas;
    entradas_monedas(tabla, entradas);
    if (entradas.numero() == 0)
        return nullptr;
    std::string texto;
    for (int i = 0; i < entradas.numero(); ++i)
        texto.append(entradas.texto(i)).append("\n");
    // The entries go one per line, so the zero-based answer maps to row elegida + 1. An
    // out-of-range answer makes fila_moneda return null.
    const Cpregunta p{"strsel", LEN("Seleccione divisa para el documento"), texto.c_str()};
    int32_t elegida = RESPUESTA_CERRADA;
    // The list dialog belongs to the window layer; here the answer point answers it.
    if (!persona().responde(p, elegida))
        return nullptr;
    Ccsvfila* f = fila_moneda(tabla, elegida + 1);
    return f ? texto_temporal(f->texto(MON_CODIGO)) : nullptr;
}
