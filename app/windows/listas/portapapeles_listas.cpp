/*
 * Holds the row clipboard and the copy map as function-static objects, made on first use and
 * shared by all callers. The copy map keys a record by source path, destination path, table name
 * and source id. busca returns the stored id only while the table still validates it, else 0.
 */
#include "app/windows/listas/portapapeles_listas.h"

#include "app/db/Cbasedatos.h"
#include "app/db/Ctabla.h"

void Cportapapeles_filas::limpia()
{
    origen = nullptr;
    destino = nullptr;
    posicion = -1;
    ruta.clear();
    tabla.clear();
    ides.libera();
    ides2.libera();
}

Cportapapeles_filas& portapapeles_filas()
{
    static Cportapapeles_filas p;
    return p;
}

int32_t Cmapa_copias::busca(const std::string& origen, Ctabla& tabla, int32_t ide,
                            const std::string& destino)
{
    const auto i = m_mapa.find({origen, destino, tabla.nombre_tabla(), ide});
    if (i == m_mapa.end())
        return 0;
    // A copy the user deleted since is made again.
    return tabla.valida_ide(i->second, BUSCA) == i->second ? i->second : 0;
}

void Cmapa_copias::anota(const std::string& origen, Ctabla& tabla, int32_t ide,
                         const std::string& destino, int32_t nuevo)
{
    m_mapa[{origen, destino, tabla.nombre_tabla(), ide}] = nuevo;
}

Cmapa_copias& mapa_copias()
{
    static Cmapa_copias m;
    return m;
}
