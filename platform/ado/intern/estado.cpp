/*
 * Checks whether a connection is open, finds a table's description through a cache keyed by
 * upper-case name, and marks changes after statements. Each failure is recorded in the shared
 * error list.
 */
#include "platform/ado/intern/estado.h"

#include "platform/ado/intern/texto.h"

namespace ado::intern
{

int EstadoConexion::abierto(const char* fuente)
{
    return motor ? 0 : errores.registra(ERR_CERRADO, fuente, "La conexión está cerrada");
}

int EstadoConexion::tabla(std::string_view nombre, const InfoTabla*& info)
{
    if (const int e = abierto("ADODB.Connection"))
        return e;
    if (!nombre_valido(nombre))
        return errores.registra(ERR_ARGUMENTO, "ADODB.Connection",
                                formato("Nombre de tabla no válido: \"%.*s\"",
                                        static_cast<int>(nombre.size()), nombre.data()));
    // The key is upper-case, so names that differ only in case share one cache entry.
    const std::string clave = mayusculas(nombre);
    auto it = esquema.find(clave);
    if (it == esquema.end()) {
        InfoTabla t;
        // An engine failure is returned as it is, and nothing is cached for the name.
        if (const int e = motor->describe(nombre, t))
            return e;
        it = esquema.emplace(clave, std::move(t)).first;
    }
    info = &it->second;
    return 0;
}

void EstadoConexion::cambio(std::string_view sql)
{
    ++generacion;
    const std::string w = primera_palabra(sql);
    // After DDL the cached descriptions may be stale, so all of them are dropped and read again on
    // demand.
    if (w == "CREATE" || w == "ALTER" || w == "DROP")
        esquema.clear();
}

} // namespace ado::intern
