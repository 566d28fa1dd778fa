/*
 * Exports to a bc4 XML file: with no dialog, the given selection goes to the default file in the
 * temporary folder; with the dialog, the whole project goes to the chosen file.
 */
#include "app/windows/atajo_xml.h"

#include <cstdio>

#include "app/budget/Cpresupuesto.h"
#include "app/exchange/bc4.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/caminos.h"
#include "framework/sys/xml.h"
#include "framework/ui/diacom.h"

std::string destino_xml_defecto()
{
    const char* t = dirtemporal("dicxmlTRES.xml", nullptr);
    // When dirtemporal gives no path, the bare file name is used instead.
    return t ? t : "dicxmlTRES.xml";
}

int exporta_xml_atajo(Hventana dueno, Cpresupuesto& doc, const std::vector<int32_t>& seleccion,
                      bool pide_destino, std::string* escrito)
{
    if (escrito)
        escrito->clear();
    std::string destino = destino_xml_defecto();
    if (pide_destino) {
        char archivo[1024];
        // The dialog's buffer starts with the default target, so accepting it unchanged keeps that
        // target.
        std::snprintf(archivo, sizeof archivo, "%s", destino.c_str());
        const int r = dialogo_grabar(dueno, LEN("Archivo destino"), "BC4 (*.bc4)|*.bc4|",
                                     "cubrel/diaarccop.htm", archivo, sizeof archivo, nullptr);
        if (r != 0) // cancelled, or the dialog has shown its error: nothing is written
            return r > 0 ? 0 : r;
        destino = archivo;
    }
    Cxml xml;
    // The selection is passed only when no dialog was shown; a null selection exports the whole
    // project.
    if (const int e = exporta_bc4(pide_destino ? nullptr : &seleccion, xml, doc, destino.c_str()))
        return e;
    // The written path is reported only after the export has succeeded.
    if (escrito)
        *escrito = destino;
    return 0;
}
