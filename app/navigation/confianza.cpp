/*
 * Keeps, for the life of the process, a set of project paths the person has trusted, guarded by a
 * mutex. confia_proyecto answers from the set; otherwise it asks, and on an answer of 0 it stores
 * the path through pon_confianza.
 */
#include "app/navigation/confianza.h"

#include <mutex>
#include <set>
#include <string>

#include "app/db/Cbasedatos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{

std::mutex& cerrojo_conf()
{
    static std::mutex m;
    return m;
}

std::set<std::string>& confiados()
{
    static std::set<std::string> s;
    return s;
}

} // namespace

bool confia_proyecto(Cbasedatos& bd)
{
    const std::string ruta = bd.archivo;
    {
        std::lock_guard<std::mutex> g(cerrojo_conf());
        if (confiados().count(ruta))
            return true;
    }
    // The mutex is not held during the question, so pon_confianza can take it again afterwards.
    const int r =
        persona().mensaje(Ctipo_mensaje::pregunta, LEN("Búsquedas guardadas"),
                          formatea("%s\n(%s)",
                                   LEN("El archivo contiene búsquedas o programas guardados.\n"
                                       "¿Confía en este archivo para ejecutarlos?"),
                                   ruta.c_str()));
    // Any answer other than 0 refuses, and nothing is remembered, so the question comes back on
    // the next call.
    if (r != 0)
        return false;
    pon_confianza(ruta.c_str(), true);
    return true;
}

void pon_confianza(const char* ruta, bool confia)
{
    std::lock_guard<std::mutex> g(cerrojo_conf());
    if (confia)
        confiados().insert(ruta ? ruta : "");
    else
        confiados().erase(ruta ? ruta : "");
}
