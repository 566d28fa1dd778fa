/*
 * Implements the script verb, plus the path helpers that the other verbs share. The project is
 * opened, with editing only under --edicion. The script then runs through ejecuta_guion_proyecto,
 * the project is closed, and any return value is printed as UTF-8. Answers given with --respuesta
 * are loaded into persona before the project is opened, so they are ready for the script's
 * questions.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#ifdef CUBREL_INFORMES
#include "aplicacion_grafica.h"
#endif

#include "app/budget/Cpresupuesto.h"
#include "app/shell/guiones/servicios.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/script/Cscript.h"
#include "ordenes.h"

namespace
{

int uso_scr()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool script PROYECTO GUION.xjs [--edicion] "
                                "[--salida ARCHIVO] [--respuesta VENTANA|VALOR|TEXTO]..."));
    return SALIDA_USO;
}

} // namespace

std::string absoluta_orden(const char* ruta)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(ruta, ec);
    // If the path can't be made absolute, the argument is returned as given rather than failing.
    return ec ? std::string(ruta) : p.string();
}

std::string absoluta_orden_texto(const char* ruta)
{
    return de_utf8(absoluta_orden(ruta));
}

int orden_script(int argc, char** argv, std::FILE* salida)
{
    const char* proyecto = nullptr;
    const char* guion = nullptr;
    const char* archivo_salida = nullptr;
    bool edicion = false;
    // The first bare argument is the project and the second the script; a third one, an unknown
    // dash option, or --salida or --respuesta without a following value ends in usage.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--edicion") == 0)
            edicion = true;
        else if (std::strcmp(argv[i], "--salida") == 0 && i + 1 < argc)
            archivo_salida = argv[++i];
        else if (std::strcmp(argv[i], "--respuesta") == 0 && i + 1 < argc) {
            // What a question of the script is answered (a dialog: "name|0|id=value").
            if (persona().carga_respuestas(de_utf8(argv[++i]).c_str()) != 0) {
                (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
                return SALIDA_USO;
            }
        } else if (argv[i][0] != '-' && !proyecto)
            proyecto = argv[i];
        else if (argv[i][0] != '-' && !guion)
            guion = argv[i];
        else
            return uso_scr();
    }
    if (!proyecto || !guion)
        return uso_scr();
#ifdef CUBREL_INFORMES
    // Sub-reports lay pages out with fonts.
    const std::unique_ptr<QGuiApplication> aplicacion = aplicacion_grafica();
#endif
    const std::string camino = de_utf8(absoluta_orden(proyecto));
    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), edicion ? 1 : 0, 0) != 0) {
        const std::string texto = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            texto.c_str());
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return SALIDA_FALLO;
    }
    const std::string archivo = de_utf8(absoluta_orden(guion));
    const std::string fichero = archivo_salida ? de_utf8(absoluta_orden(archivo_salida)) : "";
    // o keeps c_str pointers into archivo and fichero, so those strings must outlive
    // ejecuta_guion_proyecto.
    Cguion_opciones o;
    o.archivo = archivo.c_str();
    if (archivo_salida)
        o.salida = fichero.c_str();
    Cguion_resultado r;
    const int st = ejecuta_guion_proyecto(doc, o, &r);
    // The script's message is kept before closing, so the message shown is the script's whatever
    // cierra leaves in ultimo_error.
    const std::string error = ultimo_error;
    (void)doc.cierra();
    // A stopped or failed script counts as a failure even when the call returns 0; with no message
    // left, a generic one is shown.
    if (st != 0 || r.estado == SCRIPT_PARADO || r.estado == SCRIPT_FALLO) {
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                                error.empty() ? LEN("Error de ejecución del guion")
                                              : error.c_str());
        return SALIDA_FALLO;
    }
    if (r.hay_retval)
        std::fprintf(salida, "%s\n", a_utf8(r.retval).c_str());
    return 0;
}
