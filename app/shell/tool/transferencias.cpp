// cubrel-tool paralelo and expande: transfers between two project files.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/navigation/combina.h"
#include "app/navigation/paralelo.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// Shows the text a failed call left in ultimo_error as an error and returns the failure exit code.
int falla_tr()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// Shows the usage text and returns the usage exit code, which is different from a failure.
int uso_tr(const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, texto);
    return SALIDA_USO;
}

void escribe_tr(std::FILE* salida, const std::string& texto)
{
    // Each report line goes out in UTF-8, one per line.
    std::fputs((a_utf8(texto) + "\n").c_str(), salida);
}

// Resolves the argument with absoluta_orden before opening; on failure returns the nonzero result
// of error_mensaje, whose message holds the path and the error text of the open call, copied
// beforehand.
int abre_tr(Cpresupuesto& doc, const char* argumento, int edicion)
{
    const std::string camino = absoluta_orden(argumento);
    if (doc.abre(camino.c_str(), edicion, 0) == 0)
        return 0;
    const std::string texto = ultimo_error;
    return error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                         texto.c_str());
}

} // namespace

int orden_paralelo(int argc, char** argv, std::FILE* salida)
{
    if (argc < 3)
        return uso_tr(LEN("uso: cubrel-tool paralelo PROYECTO PARALELO FILTRO..."));
    Cpresupuesto doc, otro;
    // The project being changed opens with edicion 1 and the second project with 0.
    if (abre_tr(doc, argv[0], 1) != 0 || abre_tr(otro, argv[1], 0) != 0)
        return falla_tr();
    Ctraslada modos("actual");
    // The modes start from "actual" with mcod emptied, and then every argument from the third on
    // becomes one filter line.
    modos.mcod.clear();
    for (int i = 2; i < argc; ++i)
        modos.mcod += de_utf8(argv[i]) + "\n";
    Clistex informe;
    if (actualiza_con_paralelo(doc, otro, modos, informe) != 0)
        return falla_tr();
    bool error = false;
    // Every report line is printed, but the exit is a failure if any line starts with "ERROR: ".
    for (int i = 0; i < informe.numero(); ++i) {
        escribe_tr(salida, informe.texto(i));
        error = error || std::string(informe.texto(i)).rfind("ERROR: ", 0) == 0;
    }
    return error ? SALIDA_FALLO : 0;
}

int orden_expande(int argc, char** argv, std::FILE* salida)
{
    if (argc != 3)
        return uso_tr(LEN("uso: cubrel-tool expande PROYECTO ORIGEN FAMILIA"));
    Cpresupuesto doc, origen;
    if (abre_tr(doc, argv[0], 1) != 0 || abre_tr(origen, argv[1], 0) != 0)
        return falla_tr();
    // Clearing the processed-code list first means that the list printed at the end holds only the
    // codes of this run.
    codigos_procesados().libera();
    const Ctraslada modos("actual");
    if (combina_parametrico(doc, de_utf8(argv[2]).c_str(), origen, &modos) != 0)
        return falla_tr();
    const Clistex& hechos = codigos_procesados();
    for (int i = 0; i < hechos.numero(); ++i)
        escribe_tr(salida, hechos.texto(i));
    return 0;
}
