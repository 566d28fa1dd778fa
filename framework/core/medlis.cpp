/*
 * Reads and writes the two measurement list files as arrays of whole fixed-size records in the
 * base folder. Cmedcat loads when constructed and Cmedcab when `lee` is called. On destruction
 * each writes its file back only if `modificado` is nonzero, then frees its records. The catalogue
 * is first reordered by its leading text, and its empty-text records are removed.
 */
#include "framework/core/medlis.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/entorno.h"
#include "framework/core/intern/es.h"
#include "framework/core/mem.h"

namespace
{

std::string camino_lista(const char* nombre)
{
    return es::une(entorno_nucleo.carpeta_base, nombre);
}

// Whole records of the file; a trailing partial record is not a record.
void carga_lista(const char* nombre, Clis& lista)
{
    // Clearing first means a missing or unreadable file leaves an empty list, not stale records.
    lista.libera();
    const std::string camino = camino_lista(nombre);
    if (!es::existe(camino.c_str()))
        return;
    std::string datos;
    if (es::lee(camino.c_str(), datos) != 0)
        return;
    // Integer division drops a trailing partial record: a 50-byte file with 24-byte records gives
    // 2 records.
    const int n = static_cast<int>(datos.size()) / lista.tam();
    (void)lista.escribe(datos.data(), n, -2);
}

void graba_lista(const char* nombre, const Clis& lista)
{
    // An empty list still writes a file of zero bytes.
    const std::string camino = camino_lista(nombre);
    (void)es::graba(camino.c_str(), std::string_view(lista.datos() ? lista.datos() : "",
                                                     static_cast<size_t>(lista.numero()) *
                                                         static_cast<size_t>(lista.tam())));
}

// The order of the embedded-text key of keyed sorts (CLAVE_TEXTO): collation order.
int compara_registro(const char* a, const char* b)
{
    return compara_texto(a, b, 0);
}

} // namespace

Cmedcat::Cmedcat()
{
    carga_lista("medcat.dat", registros);
}

Cmedcat::~Cmedcat()
{
    if (modificado) {
        const int n = registros.numero();
        std::vector<std::string> textos(static_cast<size_t>(n));
        std::vector<int> orden(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // strnlen stops at the record's 24 bytes when a text fills it without a terminator.
            const char* p = registros.datos() + static_cast<ptrdiff_t>(i) * TAM_MEDCAT;
            textos[static_cast<size_t>(i)] = std::string(p, strnlen(p, TAM_MEDCAT));
            orden[static_cast<size_t>(i)] = i;
        }
        // Records with equal texts keep their loaded order.
        std::stable_sort(orden.begin(), orden.end(), [&textos](int a, int b) {
            return compara_registro(textos[static_cast<size_t>(a)].c_str(),
                                    textos[static_cast<size_t>(b)].c_str()) < 0;
        });
        Clis ordenada(TAM_MEDCAT);
        for (const int i : orden) {
            // Empty texts sort first and are dropped.
            if (ordenada.numero() == 0 && textos[static_cast<size_t>(i)].empty())
                continue;
            (void)ordenada.agrega(registros.datos() + static_cast<ptrdiff_t>(i) * TAM_MEDCAT);
        }
        graba_lista("medcat.dat", ordenada);
    }
    registros.libera();
}

int Cmedcab::lee()
{
    carga_lista("medcab.dat", registros);
    return 0;
}

Cmedcab::~Cmedcab()
{
    // Headers are written in their current order, unsorted.
    if (modificado)
        graba_lista("medcab.dat", registros);
    registros.libera();
}
