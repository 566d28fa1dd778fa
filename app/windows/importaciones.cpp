/*
 * Runs the budget window's import commands for AllPlan take-offs and for the Mydas, FIE-1 and EPRE
 * converters. Each lets the user choose files in a multi-select dialog, returns 1 when cancelled,
 * shows the last error of the first nonzero status and returns that status. The AllPlan command
 * proposes the last file from setting "allplan2" "xca", stores the first chosen file back and
 * imports the files one at a time. The others go through importa_elegidos, which hands the whole
 * list to a converter passed as a function pointer.
 */
#include "app/windows/importaciones.h"

#include "app/budget/Cpresupuesto.h"
#include "app/exchange/allplan.h"
#include "app/exchange/epre.h"
#include "app/exchange/fie1.h"
#include "app/exchange/mydas.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"

namespace
{

using Cimporta_lista = int (*)(Cpresupuesto&, const Clistex&, Clistex*);

int importa_elegidos(Hventana dueno, Cpresupuesto& doc, const char* titulo, const char* filtro,
                     const char* ayuda, Cimporta_lista importa)
{
    Clistex archivos;
    if (dialogo_abrir_varios(dueno, titulo, filtro, ayuda, archivos, nullptr) != 0)
        return 1;
    // One converter call takes the whole list, with null as its third argument.
    if (const int e = importa(doc, archivos, nullptr)) {
        (void)dialogo_error(dueno, "%s", ultimo_error);
        return e;
    }
    return 0;
}

} // namespace

int dialogo_importa_allplan(Hventana dueno, Cpresupuesto& doc)
{
    Clistex archivos;
    // Seeding the list before the dialog proposes the last file used.
    const char* ultimo = inilee("allplan2", "xca", "");
    if (ultimo && *ultimo)
        (void)archivos.agrega(ultimo);
    const std::string filtro = formatea("%s (*.xca)|*.xca|", LEN("Archivos"));
    if (dialogo_abrir_varios(dueno, LEN("Importa mediciones AllPlan"), filtro.c_str(), nullptr,
                             archivos, nullptr) != 0)
        return 1;
    (void)inigraba("allplan2", "xca", archivos.texto(0));
    // Files are imported in the order chosen; the loop stops at the first failing one.
    for (int i = 0; i < archivos.numero(); ++i)
        if (const int e = importa_xca(doc, archivos.texto(i))) {
            (void)dialogo_error(dueno, "%s", ultimo_error);
            return e;
        }
    return 0;
}

int importa_mydas(Hventana dueno, Cpresupuesto& doc)
{
    const std::string filtro = formatea("%s (*.dsc)|*.dsc|", LEN("Archivos EPRE"));
    // The name is overloaded: the pointer type Cimporta_lista makes overload resolution pick the
    // converter taking (Cpresupuesto&, const Clistex&, Clistex*), not this window function; the
    // same holds for FIE-1 and EPRE.
    return importa_elegidos(dueno, doc, LEN("Importa Mydas/ASCII"), filtro.c_str(), nullptr,
                            &importa_mydas);
}

int importa_fie1(Hventana dueno, Cpresupuesto& doc)
{
    const std::string filtro =
        formatea("%s (mdo*.*;maq*.*;mat*.*;aux*.*;des*.*;cap*.*)|mdo*.*;maq*.*;mat*.*;aux*.*;"
                 "des*.*;cap*.*|%s (*.*)|*.*|",
                 LEN("Archivos FIE-1"), LEN("Todos los archivos"));
    return importa_elegidos(dueno, doc, LEN("Importa Formato FIE-1"), filtro.c_str(), nullptr,
                            &importa_fie1);
}

int importa_epre(Hventana dueno, Cpresupuesto& doc)
{
    const std::string filtro = formatea("%s (*.dsc)|*.dsc|", LEN("Archivos EPRE"));
    // EPRE shares the *.dsc filter with Mydas and is the one of these to pass a help page.
    return importa_elegidos(dueno, doc, LEN("Importa Formato EPRE"), filtro.c_str(),
                            "cubrel/diaimpepr.htm", &importa_epre);
}
