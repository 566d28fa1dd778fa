/*
 * Implements the recalc verb. It opens a project for editing and recalculates every concept,
 * choosing the mode from the project's automatic-calculation setting. With --dump it then prints a
 * dump of the concepts. Finally it closes the project, and the closing result also decides the
 * exit code.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// Recalculation command modes: 0 switches automatic calculation on after recalculating
// every phase when it was off; 1 recalculates every phase and shows the differences.
constexpr int RECALCULA_CONMUTA = 0;
constexpr int RECALCULA_DIFERENCIAS = 1;

int error_rec(const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, texto);
    return SALIDA_FALLO;
}

} // namespace

int orden_recalc(int argc, char** argv, std::FILE* salida)
{
    const char* ruta = nullptr;
    bool volcar = false;
    // The arguments are the project path and --dump in any order; a second path or any other dash
    // option is a usage error.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0)
            volcar = true;
        else if (!ruta && argv[i][0] != '-')
            ruta = argv[i];
        else {
            (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                                    LEN("uso: cubrel-tool recalc PROYECTO [--dump]"));
            return SALIDA_USO;
        }
    }
    if (!ruta) {
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                                LEN("uso: cubrel-tool recalc PROYECTO [--dump]"));
        return SALIDA_USO;
    }
    // A relative path names a file of the working folder, as on any command line.
    std::error_code ec;
    const std::filesystem::path absoluta = std::filesystem::absolute(ruta, ec);
    const std::string camino = de_utf8(ec ? std::string(ruta) : absoluta.string());
    Cpresupuesto doc;
    if (abre_proyecto_orden(doc, camino, 1) != 0)
        return error_rec(ultimo_error);
    // The setting is read before recalculating, because mode 0 itself switches automatic
    // calculation on.
    const int modo = doc.calculo_automatico() ? RECALCULA_DIFERENCIAS : RECALCULA_CONMUTA;
    int r = 0;
    {
        // The progress object lives only in this block, so it ends before any error or dump is
        // written.
        Cproceso_persona proceso(LEN("Calculando"));
        r = doc.conceptos().recalcula_todo(modo);
    }
    if (r != 0) {
        (void)doc.cierra();
        return error_rec(ultimo_error);
    }
    // The dump is taken after recalcula_todo succeeded, so it reflects the recalculated project.
    if (volcar) {
        std::string texto;
        if (vuelca_conceptos(doc, texto) != 0) {
            (void)doc.cierra();
            return error_rec(ultimo_error);
        }
        std::fputs(texto.c_str(), salida);
        std::fflush(salida);
    }
    // A failed close fails the command even after the dump was printed.
    if (doc.cierra() != 0)
        return error_rec(ultimo_error);
    return 0;
}
