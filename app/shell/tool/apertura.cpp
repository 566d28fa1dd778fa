#include <string>

#include "app/db/Cdocumento.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "ordenes.h"

int abre_proyecto_orden(Cdocumento& doc, const std::string& camino, int edicion, int exclusivo)
{
    ultimo_error[0] = '\0';
    if (doc.abre(camino.c_str(), edicion, exclusivo) == 0 && !doc.actualizando())
        return 0;
    // A project whose version could not be made current opens, but cannot be read.
    const std::string texto = *ultimo_error ? ultimo_error : LEN("Versión desconocida");
    (void)doc.cierra();
    return error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                         texto.c_str());
}
