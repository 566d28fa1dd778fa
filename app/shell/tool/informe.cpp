/*
 * Implements the informe verb. It runs a report script against a project and writes the result to
 * a file as pdf, txt, rtf or html; nothing goes to the verb's output stream. The graphical
 * application object is created before the project is opened and stays alive until the function
 * returns. The script host is built inside a nested block, so it is destroyed before the project
 * is closed.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "aplicacion_grafica.h"
#include "app/budget/Cpresupuesto.h"
#include "app/shell/guiones/Cscriptapl.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// The only values --destino accepts.
constexpr const char* DESTINOS_INF[] = {"pdf", "txt", "rtf", "html"};

int uso_inf()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool informe PROYECTO INFORME.xjs --destino "
                                "pdf|txt|rtf|html --salida ARCHIVO"));
    return SALIDA_USO;
}

int error_inf(const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, texto);
    return SALIDA_FALLO;
}

} // namespace

int orden_informe(int argc, char** argv, std::FILE*)
{
    const char* proyecto = nullptr;
    const char* guion = nullptr;
    const char* destino = nullptr;
    const char* salida = nullptr;
    // The first free argument is the project and the second is the script. A third one, or any
    // unknown dash option, is a usage error.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--destino") == 0 && i + 1 < argc)
            destino = argv[++i];
        else if (std::strcmp(argv[i], "--salida") == 0 && i + 1 < argc)
            salida = argv[++i];
        else if (argv[i][0] != '-' && !proyecto)
            proyecto = argv[i];
        else if (argv[i][0] != '-' && !guion)
            guion = argv[i];
        else
            return uso_inf();
    }
    bool conocido = false;
    // A missing --destino leaves conocido false, which leads to usage.
    for (const char* d : DESTINOS_INF)
        conocido = conocido || (destino && std::strcmp(destino, d) == 0);
    if (!proyecto || !guion || !salida || !conocido)
        return uso_inf();

    const std::unique_ptr<QGuiApplication> aplicacion = aplicacion_grafica();

    const std::string camino = de_utf8(absoluta_orden(proyecto));
    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), 0, 0) != 0) {
        const std::string texto = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            texto.c_str());
        return error_inf(ultimo_error);
    }
    int r = 0;
    {
        // The host only lives inside this block, so it is gone before doc.cierra runs.
        Cscriptapl host(doc, camino);
        const std::string informe = de_utf8(absoluta_orden(guion));
        r = ejecuta_informe(host, camino.c_str(), informe.c_str(), destino,
                            absoluta_orden(salida).c_str());
    }
    // The error text is copied before the close and then shown.
    const std::string texto = r != 0 ? std::string(ultimo_error) : std::string();
    (void)doc.cierra();
    if (r != 0)
        return error_inf(texto.c_str());
    return 0;
}
