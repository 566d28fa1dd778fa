// cubrel-tool hoja: the summary sheet of a project's current phase, calculated.
#include "app/works/hoja.h"

#include <cstdio>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/works/fases.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "ordenes.h"

namespace
{

int uso_hoja()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool hoja PROYECTO [--res ARCHIVO]"));
    return SALIDA_USO;
}

int error_hoja()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

} // namespace

int orden_hoja(int argc, char** argv, std::FILE* salida)
{
    // Only two forms are accepted: the project alone, or the project followed by --res and a file,
    // in that order.
    if (argc != 1 && !(argc == 3 && std::string(argv[1]) == "--res"))
        return uso_hoja();
    const std::string camino = de_utf8(absoluta_orden(argv[0]));
    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), 0, 0) != 0) {
        const std::string texto = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            texto.c_str());
        return error_hoja();
    }
    Chof h(doc);
    // carga loads the current phase's sheet. With --res, the whole file is read into l and passed
    // to lee, replacing it; a null data pointer is passed as an empty text.
    int r = h.carga();
    if (r == 0 && argc == 3) { // a template read in place of the phase's sheet
        Clis l(1);
        const std::string res = de_utf8(absoluta_orden(argv[2]));
        r = arclee(res.c_str(), l);
        if (r == 0)
            r = h.lee(std::string(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero())));
    }
    if (r != 0) {
        // The error is shown before the close, so the message is the one from loading.
        const int e = error_hoja();
        (void)doc.cierra();
        return e;
    }
    // The " *** DE DEFECTO ***" mark appears only when defecto() is true and no --res template was
    // given.
    std::string s = formatea("%s%s - %s\n", LEN("HOJA RESUMEN"),
                             h.defecto() && argc == 1 ? LEN(" *** DE DEFECTO ***") : "",
                             descripcion_fase(doc, doc.fase_actual()).c_str());
    // One line per sheet line, numbered from 1: number, text, formula and amount, separated by
    // tabs.
    for (int i = 0; i < static_cast<int>(h.lineas().size()); ++i)
        s += formatea("%d\t%s\t%s\t%s\n", i + 1, h.lineas()[i].texto.c_str(), h.formula(i).c_str(),
                      h.importe(i).c_str());
    std::fputs(a_utf8(s).c_str(), salida);
    return doc.cierra() != 0 ? error_hoja() : 0;
}
