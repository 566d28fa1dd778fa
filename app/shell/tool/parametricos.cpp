/*
 * Runs the parametricos verb over a project. It opens the project, dispatches on the verb in the
 * second argument to compile, check, compare, report, dump or recalculate the parametric families,
 * and prints the collected Clistex report under a title through presenta. The flags
 * --no-chequeados and --sin-precio are taken from any position; the other arguments keep their
 * order, and the first serves as mask. Only compila, chequea and recalcula open the project for
 * editing. Once opened, the project is closed on every path, and a closing failure fails the
 * command only when the report succeeded.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/parametric/derivados.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "app/parametric/libreria.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

int uso_lib()
{
    (void)persona().mensaje(
        Ctipo_mensaje::error, nullptr,
        LEN("uso: cubrel-tool parametricos PROYECTO compila | chequea [MASCARA] "
            "[--no-chequeados] [--sin-precio] | compara PARALELO [MASCARA] | "
            "informe [DLL] [CODIGOS...] | volcado [MASCARA] | recalcula [MASCARA]"));
    return SALIDA_USO;
}

// Returns 0 on success, or SALIDA_FALLO after showing the open error prefixed with the path;
// edicion is passed to abre as its second argument.
int abre_lib(Cpresupuesto& doc, const std::string& camino, int edicion)
{
    if (doc.abre(camino.c_str(), edicion, 0) == 0)
        return 0;
    const std::string texto = ultimo_error;
    (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                        texto.c_str());
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// The report as the Parts' text viewer would show it: the title line, the lines, and
// "ERROR: ..." after a failure.
int presenta(std::FILE* salida, const std::string& titulo, const Clistex& informe, int estado)
{
    std::string t = titulo + "\n";
    for (int i = 0; i < informe.numero(); ++i) {
        std::string l = informe.texto(i);
        // Each CRLF becomes LF; searching again from p is enough, since the character left at p is
        // now a lone LF.
        for (size_t p = l.find("\r\n"); p != std::string::npos; p = l.find("\r\n", p))
            l.replace(p, 2, "\n");
        t += l + "\n";
    }
    if (estado != 0)
        t += formatea("ERROR: %s\n", ultimo_error);
    std::fputs(a_utf8(t).c_str(), salida);
    std::fflush(salida);
    // The report is printed even on failure; only the exit code and the ERROR line tell it apart.
    return estado != 0 ? SALIDA_FALLO : 0;
}

} // namespace

int orden_parametricos(int argc, char** argv, std::FILE* salida)
{
    if (argc < 2)
        return uso_lib();
    const std::string camino = absoluta_orden_texto(argv[0]);
    const std::string orden = argv[1];
    std::vector<std::string> resto;
    bool no_chequeados = false, sin_precio = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-chequeados") == 0)
            no_chequeados = true;
        else if (std::strcmp(argv[i], "--sin-precio") == 0)
            sin_precio = true;
        else
            resto.push_back(de_utf8(argv[i]));
    }
    // The mask is the first non-flag argument; compara instead reads the parallel project and its
    // mask from the following ones.
    const char* mascara = resto.empty() ? nullptr : resto[0].c_str();
    Cpresupuesto doc;
    const bool edicion = orden == "compila" || orden == "chequea" || orden == "recalcula";
    if (const int e = abre_lib(doc, camino, edicion ? 1 : 0))
        return e;
    Clistex informe;
    int estado = 0;
    std::string titulo;
    if (orden == "compila") {
        titulo = LEN("PARAMÉTRICOS COMPILADOS DESDE JS:");
        estado = genera_dll_parametrica(doc, informe);
    } else if (orden == "chequea") {
        titulo = LEN("PARAMÉTRICOS CHEQUEADOS:");
        estado = chequea_parametricos(doc, mascara, informe, no_chequeados, sin_precio);
    } else if (orden == "compara") {
        if (resto.empty()) {
            (void)doc.cierra();
            return uso_lib();
        }
        titulo = LEN("PARAMÉTRICOS COMPARADOS:");
        Cpresupuesto paralelo;
        // The parallel project is opened from argv[2] without edition and is closed right after
        // the comparison.
        if (const int e = abre_lib(paralelo, absoluta_orden_texto(argv[2]), 0)) {
            (void)doc.cierra();
            return e;
        }
        estado = compara_parametricos(doc, resto.size() > 1 ? resto[1].c_str() : nullptr, informe,
                                      paralelo);
        (void)paralelo.cierra();
    } else if (orden == "informe" || orden == "volcado") {
        Cfuente_proyecto fuente(doc);
        std::string ruta;
        std::vector<std::string> codigos;
        // The library named by the project, or the one given first.
        size_t desde = 0;
        // A first argument containing '/' is taken as the library path, and the codes start after
        // it; otherwise the library is the project's par_dll setting resolved in the project's
        // folder.
        if (orden == "informe" && !resto.empty() && resto[0].find('/') != std::string::npos) {
            ruta = absoluta_orden_texto(argv[2]);
            desde = 1;
        } else {
            ruta = ruta_libreria(fuente.carpeta(), fuente.ajuste("par_dll"));
        }
        if (orden == "informe") {
            codigos.assign(resto.begin() + static_cast<std::ptrdiff_t>(desde), resto.end());
            titulo = formatea("%s %s", LEN("INFORMACIÓN DLL PARAMÉTRICA:"), ruta.c_str());
            // Without a par_dll setting, informe works only when a library path was given, and
            // volcado always fails.
            estado = fuente.ajuste("par_dll").empty() && desde == 0
                         ? error_mensaje("%s", LEN("No hay librería paramétrica abierta"))
                         : informe_libreria(ruta, codigos, informe);
        } else {
            titulo = LEN("VOLCADO DLL PARAMÉTRICA:");
            std::vector<std::pair<int32_t, std::string>> familias;
            estado = fuente.ajuste("par_dll").empty()
                         ? error_mensaje("%s", LEN("No hay librería paramétrica abierta"))
                         : familias_proyecto(doc, mascara, false, familias);
            // Families with ide 1 are skipped, and each code loses its '$' and whatever follows:
            // "EHA$" gives "EHA", and a code without '$' is kept whole.
            for (const auto& [ide, cod] : familias)
                if (ide != 1)
                    codigos.push_back(cod.substr(0, cod.find('$')));
            // The dump runs only when the families were read.
            if (estado == 0)
                estado = volcado_libreria(ruta, codigos, informe);
        }
    } else if (orden == "recalcula") {
        titulo = LEN("DERIVADOS RECALCULADOS:");
        estado = recalcula_derivados(doc, mascara, informe);
    } else {
        (void)doc.cierra();
        return uso_lib();
    }
    const int r = presenta(salida, titulo, informe, estado);
    // A closing failure after a failed report is not shown, so the report's own error is the one
    // that stands.
    if (doc.cierra() != 0 && r == 0) {
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return SALIDA_FALLO;
    }
    return r;
}
