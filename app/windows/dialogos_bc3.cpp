/*
 * Wraps the FIEBDC-3 exports in the save dialog and in error reporting. propuesto_bc3 proposes a
 * name from the project's path, and pide_bc3 asks for the final path. The export then runs, and
 * any status other than 0 or an interruption is shown.
 */
#include "app/windows/dialogos_bc3.h"

#include <cstdio>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/exchange/exporta.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/caminos.h"
#include "framework/sys/csv.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"

namespace
{

constexpr const char* AYUDA_EXPORTA_BC3 = "cubrel/diaexpfie.htm";
// The clipboard's plain-text format.
constexpr std::uint32_t FORMATO_TEXTO_BC3 = 1;

// The project's path with another extension: the name proposed to the person.
std::string propuesto_bc3(Cpresupuesto& proyecto, const char* extension)
{
    // A null or empty folder part becomes ".", and a null name part becomes empty.
    const char* c = arccamino(proyecto.archivo.c_str(), true);
    const char* n = arcnombre(proyecto.archivo.c_str(), false);
    return std::string(c && *c ? c : ".") + "/" + (n ? n : "") + "." + extension;
}

// The save-file dialog; 0 with the path, 1 cancelled, else its failure (shown).
int pide_bc3(Hventana dueno, const char* titulo, const char* filtro, std::string& ruta)
{
    // The proposal is copied into a 256-byte buffer that the dialog edits; snprintf cuts a longer
    // proposal.
    char archivo[256];
    std::snprintf(archivo, sizeof archivo, "%s", ruta.c_str());
    const int r =
        dialogo_grabar(dueno, titulo, filtro, AYUDA_EXPORTA_BC3, archivo, sizeof archivo, nullptr);
    // ruta changes only when the dialog returns 0.
    if (r == 0)
        ruta = archivo;
    return r;
}

} // namespace

int dialogo_exporta_bc3(Hventana dueno, Cpresupuesto& proyecto, Ctraslada& modos)
{
    std::string ruta = propuesto_bc3(proyecto, "bc3");
    // Any non-zero dialog result, cancel included, returns before exporting.
    if (const int r = pide_bc3(dueno, LEN("Exporta FIEBDC-3"), "#A (*.bc3)|*.bc3|", ruta))
        return r;
    const int e = exporta_bc3_carpeta(proyecto, ruta.c_str(), modos);
    if (e != 0 && e != EXPORTA_INTERRUMPIDA)
        (void)dialogo_error(dueno, nullptr);
    return e;
}

int dialogo_exporta_bcz(Hventana dueno, Cpresupuesto& proyecto, Ctraslada& modos)
{
    std::string ruta = propuesto_bc3(proyecto, "bcz");
    if (const int r = pide_bc3(dueno, LEN("Exporta a BCZ"), "#A (*.bcz)|*.bcz|", ruta))
        return r;
    int exportacion = 0;
    // A failed export is shown and still packed.
    const int z = exporta_bcz(proyecto, ruta.c_str(), modos, &exportacion);
    if (exportacion != 0 && exportacion != EXPORTA_INTERRUMPIDA) {
        const std::string error = ultimo_error;
        (void)dialogo_error(dueno, "%s", error.c_str());
    }
    if (z != 0)
        (void)dialogo_error(dueno, nullptr);
    // The export's status wins over the packing's when both failed.
    return exportacion != 0 ? exportacion : z;
}

const char* dialogo_exporta_seleccion(Hventana dueno, Cpresupuesto& proyecto, Ctraslada& modos,
                                      const std::vector<int32_t>& relaciones,
                                      const std::vector<int32_t>& conceptos, int modo)
{
    // Any mode other than 0 and 1 exports to a temporary file.
    Csalida_seleccion salida = Csalida_seleccion::temporal;
    std::string ruta;
    if (modo == SELECCION_BANDEJA) {
        salida = Csalida_seleccion::bandeja;
    } else if (modo == SELECCION_ARCHIVO) {
        salida = Csalida_seleccion::archivo;
        ruta = propuesto_bc3(proyecto, "bc3");
        // A cancelled or failed dialog returns null without exporting.
        if (pide_bc3(dueno, LEN("Exporta selección FIEBDC-3"), "#A (*.bc3)|*.bc3|", ruta) != 0)
            return nullptr;
    }
    std::string escrito, texto;
    const int e = exporta_seleccion_bc3(proyecto, modos, salida, ruta.c_str(), relaciones,
                                        conceptos, escrito, &texto);
    if (e != 0 && e != EXPORTA_INTERRUMPIDA)
        (void)dialogo_error(dueno, nullptr);
    // For file and temporary modes the written path is returned as temporary text, even after a
    // failed export.
    if (modo != SELECCION_BANDEJA)
        return formatea("%s", escrito.c_str());
    // What was written goes to the clipboard, also after a failure.
    Clis bytes(1);
    if (!texto.empty()) {
        // An empty text puts nothing on the clipboard; a failure to build the buffer or to write
        // it is shown.
        if (bytes.inserta(-1, static_cast<int>(texto.size()), texto.data()) != 0 ||
            bandeja_graba(bytes, FORMATO_TEXTO_BC3) != 0)
            (void)dialogo_error(dueno, nullptr);
    }
    return nullptr;
}
