/*
 * Renames a group of files matched by a wildcard pattern, and converts text files between code
 * pages. Each routine stops at its first error. renombra_archivos works out every new name before
 * it renames anything.
 */
#include "app/shell/utilidades.h"

#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/patron.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/copias.h"

int renombra_archivos(const char* origen, const char* destino, bool prueba,
                      std::vector<std::string>& lista)
{
    lista.clear();
    Clistex archivos;
    if (int e = dirlee(origen, archivos, 2, 0))
        return e;
    std::vector<std::pair<std::string, std::string>> pares;
    for (int i = 0; i < archivos.numero(); ++i) {
        const char* viejo = archivos.texto(i);
        // A file that the patterns cannot map fails here, before any file has been renamed.
        const char* nuevo = aplica_comodines(origen, destino, viejo);
        if (!nuevo)
            return error_mensaje("%s (%s > %s > %s", LEN("No hay correspondencia"), origen,
                                 destino, viejo);
        pares.emplace_back(viejo, nuevo);
    }
    for (const auto& [viejo, nuevo] : pares) {
        // In test mode nothing is renamed; each pair is only listed as "old > new".
        if (prueba)
            lista.push_back(viejo + " > " + nuevo);
        else if (int e = arcrenombra(viejo.c_str(), nuevo.c_str()))
            return e;
    }
    return 0;
}

int convierte_archivos(const std::vector<std::string>& archivos, bool a_windows)
{
    for (const std::string& a : archivos)
        if (int e = arccopia(a.c_str(), nullptr, a_windows ? 1 : 0, a_windows ? 0 : 1))
            return e;
    return 0;
}
