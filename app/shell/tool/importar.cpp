/*
 * Implements two verbs. import builds a new project from one file through importa_archivo_nuevo
 * and prints its report. dump opens an existing project and prints the text of vuelca_proyecto.
 * Both show failures from ultimo_error with SALIDA_FALLO and bad command lines with SALIDA_USO.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/importacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

int error_imr()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

int uso_imr(const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, texto);
    return SALIDA_USO;
}

} // namespace

int orden_import(int argc, char** argv, std::FILE* salida)
{
    const char* uso = LEN("uso: cubrel-tool import ARCHIVO --project PROYECTO [--log LOG]");
    const char* archivo = nullptr;
    Copciones_importacion opciones;
    // Only one file is accepted, and a second free argument is a usage error. --project is
    // required, and --log is optional.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--project") == 0 && i + 1 < argc)
            opciones.proyecto = argv[++i];
        else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
            opciones.log = argv[++i];
        else if (!archivo && argv[i][0] != '-')
            archivo = argv[i];
        else
            return uso_imr(uso);
    }
    if (!archivo || opciones.proyecto.empty())
        return uso_imr(uso);
    std::string informe;
    // The file path is passed exactly as given on the command line.
    if (importa_archivo_nuevo(archivo, opciones, informe) != 0)
        return error_imr();
    std::fputs(informe.c_str(), salida);
    return std::fflush(salida) == 0 ? 0 : SALIDA_FALLO;
}

int orden_dump(int argc, char** argv, std::FILE* salida)
{
    if (argc != 1 || argv[0][0] == '-')
        return uso_imr(LEN("uso: cubrel-tool dump PROYECTO"));
    std::error_code ec;
    const std::filesystem::path absoluta = std::filesystem::absolute(argv[0], ec);
    const std::string camino = de_utf8(ec ? std::string(argv[0]) : absoluta.string());
    // The absolute path is tested. If absolute failed, that path is empty, so the test fails and
    // the project is reported as unopenable.
    if (!std::filesystem::is_regular_file(absoluta, ec)) {
        (void)error_mensaje("%s (%s)", LEN("No se puede abrir el proyecto"), camino.c_str());
        return error_imr();
    }
    Cpresupuesto doc;
    if (abre_proyecto_orden(doc, camino, 0) != 0)
        return error_imr();
    std::string texto;
    const int r = vuelca_proyecto(doc, texto);
    // The dump's error text is copied before the project is closed, then set again for error_imr.
    const std::string error = r != 0 ? std::string(ultimo_error) : std::string();
    (void)doc.cierra();
    if (r != 0) {
        (void)error_pon(error.c_str());
        return error_imr();
    }
    std::fputs(texto.c_str(), salida);
    return std::fflush(salida) == 0 ? 0 : SALIDA_FALLO;
}
