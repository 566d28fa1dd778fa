/*
 * Lists and remembers project templates and creates new project databases, either from a template
 * in a document window or as the base template file. nuevo_archivo drives the window through the
 * callbacks of Cnuevo_archivo: it closes, refreshes, lets the user pick a template and then
 * creates, reopening the previous file when the pick is cancelled. The remembered template is read
 * and written with inilee and inigraba under section "estado", key "plantilla".
 */
#include "app/windows/nucleo/plantillas.h"

#include <cstring>
#include <string>

#include <unistd.h>

#include "app/db/Cdocumento.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"

namespace
{

// Names and texts of the window are at most 255 characters.
constexpr size_t LARGO_NOMBRE_PLA = 255;

// Cuts the text to 255 bytes; a null text becomes empty.
std::string corta_pla(const char* texto)
{
    std::string t = texto ? texto : "";
    if (t.size() > LARGO_NOMBRE_PLA)
        t.resize(LARGO_NOMBRE_PLA);
    return t;
}

} // namespace

int lista_plantillas(Clistex& nombres)
{
    nombres.libera();
    const std::string patron = camino_absoluto(carpeta_publica(), "Plantillas/*.qub", nullptr);
    Clistex halladas;
    {
        // An absent folder lists nothing.
        Csilencio s;
        // Any failure of dirlee returns 0 with nombres already emptied; the Csilencio is active
        // for this call only.
        if (dirlee(patron.c_str(), halladas, 1, 0) != 0)
            return 0;
    }
    nombres.copia(halladas);
    return 0;
}

int32_t plantilla_inicial(const Clistex& nombres)
{
    if (nombres.numero() == 0)
        return -1;
    // A remembered name that is missing from the list, or no stored name at all, selects row 0.
    const std::string recordada = inilee("estado", "plantilla", "");
    for (int i = 0; i < nombres.numero(); ++i)
        if (recordada == nombres.texto(i))
            return i;
    return 0;
}

void recuerda_plantilla(const char* nombre)
{
    inigraba("estado", "plantilla", nombre ? nombre : "");
}

int nuevo_archivo(Cdocumento& doc, const char* archivo, bool con_plantilla,
                  const Cnuevo_archivo& ventana)
{
    const std::string nuevo = corta_pla(archivo);
    // The open file's name is saved before the window closes it, so a cancel can reopen it.
    const std::string previo = doc.abierta() ? doc.archivo : std::string();
    if (ventana.cierra)
        (void)ventana.cierra();
    if (ventana.actualiza)
        ventana.actualiza(5);
    // Without con_plantilla, or without an elige callback, creation gets an empty template name.
    char plantilla[LARGO_NOMBRE_PLA + 1] = "";
    if (con_plantilla && ventana.elige && ventana.elige(nuevo.c_str(), plantilla) != 0) {
        // Cancelled: the database shown before comes back, without its navigation path.
        if (previo.empty() || !ventana.abre)
            return 0;
        return ventana.abre(previo.c_str());
    }
    // Ends the text at the last byte in case elige filled all 256 bytes without a terminator.
    plantilla[LARGO_NOMBRE_PLA] = 0;
    int e = 0;
    {
        Cespera_persona espera;
        e = doc.crea_de_plantilla(nuevo.c_str(), plantilla);
    }
    if (e != 0) {
        // The message is copied before closing, because the close could replace ultimo_error;
        // Csilencio keeps that close quiet.
        const std::string motivo = ultimo_error;
        {
            Csilencio s;
            (void)doc.cierra();
        }
        if (ventana.actualiza)
            ventana.actualiza(5);
        error_pon(motivo.c_str());
        return e;
    }
    if (ventana.actualiza)
        ventana.actualiza(5);
    return 0;
}

int crea_plantilla_base(const char* ruta)
{
    if (!ruta || !*ruta)
        return error_pon(LEN("Error en el nombre del archivo"));
    const std::string final = ruta;
    // Two builds may write the same template at once: each through its own temporary file.
    const std::string temporal = final + formatea("_%d_tmp.qub", static_cast<int>(getpid()));
    {
        Csilencio s;
        // A temporary left over by an earlier run with the same process id is removed first.
        arcelimina(temporal.c_str());
    }
    {
        Cdocumento doc;
        if (const int e = doc.crea(temporal.c_str())) {
            Csilencio s;
            (void)doc.cierra();
            arcelimina(temporal.c_str());
            return e;
        }
        if (const int e = doc.cierra())
            return e;
    }
    // Renaming is the last step, so the final path only ever receives a database that was fully
    // created and closed.
    return arcrenombra(temporal.c_str(), final.c_str());
}
