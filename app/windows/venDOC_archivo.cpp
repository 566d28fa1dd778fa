// The document window's file commands: save as, the compressed copies, the FIEBDC-3
// imports and the undo history.
#include <cstdio>
#include <string>

#include <strings.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/Cbasedatos.h"
#include "app/db/Cdeshacer.h"
#include "app/db/Creferencias.h"
#include "app/exchange/exporta.h"
#include "app/navigation/correo.h"
#include "app/navigation/portapapeles.h"
#include "app/shell/escritorio/venACT.h"
#include "app/windows/deshacer.h"
#include "app/windows/importa_ventana.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/arczip.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/escritorio.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"

namespace
{

// The same file, compared without case.
bool mismo_archivo_doc(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

// Handles id 9002 (save as, with a dialog offering the native and bc3 formats), 9010 (a packed
// .quz copy chosen in a dialog) and 9011 (the same copy with the proposed name and no dialog, then
// mailed). It returns 1 on cancel, so orden_archivo shows errors only for other nonzero values.
int venDOC::guarda_como(std::int32_t id)
{
    Cpresupuesto& doc = *m_documento;
    if (!doc.abierto)
        return error_pon(LEN("No hay base de datos abierta"));
    const std::string original = doc.archivo;
    char archivo[256] = {};
    if (id == 9002) {
        const std::string filtro =
            formatea("%s (*.%s)|*.%s|FIEBDC-3 (*.bc3)|*.bc3|", "Cubrel", "qub", "qub");
        if (dialogo_grabar(m_hwnd, LEN("Guardar como"), filtro.c_str(), "cubrel/diaarccop.htm",
                           archivo, sizeof archivo, nullptr) != 0)
            return 1;
    } else {
        const char* propuesto = camino_absoluto(original.c_str(), original.c_str(), "quz");
        // snprintf truncates the name to 255 characters. It leaves the buffer empty when no name
        // is proposed, and the empty check below treats that as a cancel.
        std::snprintf(archivo, sizeof archivo, "%s", propuesto ? propuesto : "");
        if (id == 9010) {
            const std::string filtro = formatea("%s (*.quz)|*.quz|", "Cubrel");
            if (dialogo_grabar(m_hwnd, LEN("Copiar Archivo"), filtro.c_str(), "sintema.htm",
                               archivo, sizeof archivo, nullptr) != 0)
                return 1;
        }
    }
    const std::string destino = archivo;
    if (destino.empty())
        return 1;
    if (mismo_archivo_doc(destino, original))
        return error_pon(id == 9002 ? LEN("No se puede guardar sobre si mismo")
                                    : LEN("No se puede generar el nuevo archivo (tienen el "
                                          "mismo nombre)"));
    // An existing destination file is deleted first. If the deletion fails, the method stops with
    // -1 before anything is closed.
    if (arctipo(destino.c_str()) == ARCTIPO_ARCHIVO && arcelimina(destino.c_str()) != 0)
        return -1;
    const char* ext = arcextension(destino.c_str());
    // A bc3 export runs with the database still open. An interrupted export counts as a cancel and
    // returns 1.
    if (id == 9002 && ext && strcasecmp(ext, "bc3") == 0) {
        Cespera_persona espera;
        const int e = exporta_bc3(doc, destino.c_str(), &modos_traslado());
        return e == EXPORTA_INTERRUMPIDA ? 1 : e;
    }
    // The file is copied closed; the window comes back on it (on the new one after a save
    // as) where it stood.
    const std::string camino = m_camino;
    (void)cierra_archivo();
    int e = 0;
    {
        Cespera_persona espera;
        if (id == 9002)
            e = copia_archivo_bd(original.c_str(), destino.c_str());
        else
            e = zip_modificados(destino.c_str(), original.c_str(),
                                static_cast<const Clistex*>(nullptr), nullptr, false);
    }
    // ultimo_error is captured right after the copy, before abre_archivo can overwrite it.
    const std::string error = e != 0 ? std::string(ultimo_error) : std::string();
    // Only a successful save as reopens on the destination. A failed save as and both copy modes
    // reopen the original. For example, a failed 9002 copy leaves the window on the original file.
    const std::string abre = id == 9002 && e == 0 ? destino : original;
    // A reopen failure returns -1 only when the copy succeeded. After a failed copy, the copy's
    // own error is reported and returned.
    if (abre_archivo(abre.c_str(), camino.c_str()) != 0 && e == 0)
        return -1;
    if (e != 0) {
        (void)error_pon(error.c_str());
        return e;
    }
    if (id == 9011) {
        // The packed copy goes as the attachment of the project's mail.
        return envia_correo(CORREO_QUZ, nullptr);
    }
    return 0;
}

int venDOC::abre_pagina_producto(const char* seccion)
{
    std::string web = pagina_web_producto();
    if (web.empty())
        return error_pon(LEN("No se ha configurado la página web del producto"));
    // The section is joined with exactly one slash: a base ending in "/" gets "soporte" appended
    // directly, any other base gets "/soporte".
    if (seccion && *seccion)
        web += std::string(web.back() == '/' ? "" : "/") + seccion;
    return abre_asociado(Cadena(web.c_str()), nullptr, "open");
}

int venDOC::orden_archivo(std::int32_t id)
{
    Cpresupuesto& doc = *m_documento;
    switch (id) {
    case 9002:
    case 9010:
    case 9011: {
        const int e = guarda_como(id);
        // guarda_como uses 1 for a cancel, so only other nonzero results show the error.
        if (e != 0 && e != 1)
            (void)muestra_error(1);
        return 1;
    }
    case 9012:
        // No writer of the earlier version's files exists on this system.
        (void)::dialogo_error(m_hwnd, "%s",
                              LEN("No se puede guardar en el formato de la versión anterior: "
                                  "no hay en este sistema un programa que escriba sus archivos"));
        return 1;
    case 9013:
    case 9360:
    case 9396:
        (void)dialogo_importa_bc3(*this, false, 0, false, false, false);
        return 0;
    case 9361:
        (void)dialogo_importa_bc3(*this, false, 0, false, true, false);
        return 0;
    case 9849:
    case 9861:
        (void)dialogo_importa_bc3(*this, true, m_referencias->dueno > 0 ? m_referencias->dueno : 1,
                                  id == 9861, false, false);
        return 1;
    case 9122:
    case 9123: {
        bool historia = false;
        // historia is set by deshacer or rehacer and asks for the history window. The view is
        // refreshed with actualiza(2) whether or not the step failed.
        const int e = id == 9122 ? m_deshacer->deshacer(&historia) : m_deshacer->rehacer(&historia);
        if (e != 0)
            (void)muestra_error(1);
        if (historia)
            (void)ventana_deshacer(*m_deshacer, m_numero, titulo_panel(LEN("Deshacer")).c_str());
        actualiza(2);
        return 1;
    }
    case 9124:
        // An error is shown only when the history window fails and ultimo_error holds text.
        if (!ventana_deshacer(*m_deshacer, m_numero, titulo_panel(LEN("Deshacer")).c_str()) &&
            *ultimo_error)
            (void)muestra_error(1);
        actualiza(2);
        return 1;
    default:
        (void)doc;
        return 1;
    }
}
