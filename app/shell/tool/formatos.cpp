/*
 * Implements the exchange verbs: xca import, bc4 export and import, inx export and import, and
 * convierte. convierte turns Mydas, FIE-1 or EPRE files into a BC3 and can import that into a new
 * project. A verb that opens a project does so through abre_fmt and ends through cierra_fmt, so an
 * opened project is closed on each return path, and a close failure only changes the result of a
 * verb that had succeeded. Paths from argv are converted with de_utf8 before use.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/exchange/allplan.h"
#include "app/exchange/bc4.h"
#include "app/exchange/epre.h"
#include "app/exchange/fie1.h"
#include "app/exchange/inx.h"
#include "app/exchange/mydas.h"
#include "app/shell/importacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/xml.h"
#include "ordenes.h"

namespace
{

int error_fmt()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

int uso_fmt(const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, texto);
    return SALIDA_USO;
}

// Opens an existing project (UTF-8 path) for the verb; false after showing why.
bool abre_fmt(Cpresupuesto& doc, const char* ruta, int edicion)
{
    // The UTF-8 argument is converted once and used for both the open and the message.
    const std::string camino = de_utf8(ruta);
    // The failure is shown here, so callers return SALIDA_FALLO directly without calling error_fmt
    // again.
    if (doc.abre(camino.c_str(), edicion, 0) != 0) {
        const std::string texto = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            texto.c_str());
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return false;
    }
    return true;
}

// Closes the project; the verb's status, or a failure when the close failed.
int cierra_fmt(Cpresupuesto& doc, int estado)
{
    // A failed close is reported only when the verb had succeeded. With estado SALIDA_FALLO and a
    // failed close, SALIDA_FALLO is returned without a second message.
    if (doc.cierra() != 0 && estado == 0)
        return error_fmt();
    return estado;
}

} // namespace

int orden_xca(int argc, char** argv, std::FILE* salida)
{
    // A first argument that starts with '-' is treated as a usage error, since the project must
    // come first.
    if (argc < 2 || argv[0][0] == '-')
        return uso_fmt(LEN("uso: cubrel-tool xca PROYECTO ARCHIVO..."));
    Cpresupuesto doc;
    if (!abre_fmt(doc, argv[0], 1))
        return SALIDA_FALLO;
    // Files are imported in order and each one is echoed as given. The first failure stops the
    // loop, and files already imported are not undone.
    for (int i = 1; i < argc; ++i) {
        const std::string archivo = de_utf8(argv[i]);
        if (importa_xca(doc, archivo.c_str()) != 0) {
            (void)error_fmt();
            return cierra_fmt(doc, SALIDA_FALLO);
        }
        std::fprintf(salida, "%s\n", argv[i]);
    }
    return cierra_fmt(doc, std::fflush(salida) == 0 ? 0 : SALIDA_FALLO);
}

int orden_bc4(int argc, char** argv, std::FILE* salida)
{
    const char* uso = LEN("uso: cubrel-tool bc4 exporta PROYECTO ARCHIVO | importa ARCHIVO");
    // Export opens the project with edicion 0 and import with edicion 1.
    if (argc == 3 && std::strcmp(argv[0], "exporta") == 0) {
        Cpresupuesto doc;
        if (!abre_fmt(doc, argv[1], 0))
            return SALIDA_FALLO;
        Cxml xml;
        if (exporta_bc4(nullptr, xml, doc, de_utf8(argv[2]).c_str()) != 0) {
            (void)error_fmt();
            return cierra_fmt(doc, SALIDA_FALLO);
        }
        return cierra_fmt(doc, 0);
    }
    if (argc == 2 && std::strcmp(argv[0], "importa") == 0) {
        Cxml xml;
        std::string proyecto;
        // importa_bc4 creates the project itself and returns its path through proyecto.
        if (importa_bc4(xml, de_utf8(argv[1]).c_str(), &proyecto) != 0)
            return error_fmt();
        // Declined (or unanswered): nothing was made.
        if (proyecto.empty())
            return SALIDA_FALLO;
        std::fprintf(salida, "%s\n", proyecto.c_str());
        return std::fflush(salida) == 0 ? 0 : SALIDA_FALLO;
    }
    return uso_fmt(uso);
}

int orden_inx(int argc, char** argv, std::FILE* salida)
{
    const char* uso =
        LEN("uso: cubrel-tool inx exporta PROYECTO ARCHIVO | importa PROYECTO ARCHIVO...");
    if (argc == 3 && std::strcmp(argv[0], "exporta") == 0) {
        Cpresupuesto doc;
        if (!abre_fmt(doc, argv[1], 0))
            return SALIDA_FALLO;
        if (exporta_inx(doc, de_utf8(argv[2]).c_str()) != 0) {
            (void)error_fmt();
            return cierra_fmt(doc, SALIDA_FALLO);
        }
        return cierra_fmt(doc, 0);
    }
    // Import takes the project and then one or more files, all passed in one list.
    if (argc >= 3 && std::strcmp(argv[0], "importa") == 0) {
        Cpresupuesto doc;
        if (!abre_fmt(doc, argv[1], 1))
            return SALIDA_FALLO;
        Clistex archivos, mensajes;
        for (int i = 2; i < argc; ++i)
            (void)archivos.agrega(de_utf8(argv[i]).c_str());
        const Ctraslada modos;
        const int r = importa_inx(doc, archivos, &modos, mensajes);
        // The importer's messages are printed even when it fails, before the error is shown.
        for (int i = 0; i < mensajes.numero(); ++i)
            std::fprintf(salida, "%s\n", a_utf8(mensajes.texto(i)).c_str());
        if (r != 0) {
            (void)error_fmt();
            return cierra_fmt(doc, SALIDA_FALLO);
        }
        return cierra_fmt(doc, std::fflush(salida) == 0 ? 0 : SALIDA_FALLO);
    }
    return uso_fmt(uso);
}

int orden_convierte(int argc, char** argv, std::FILE* salida)
{
    const char* uso = LEN("uso: cubrel-tool convierte mydas|fie1|epre ARCHIVO... [--out SALIDA] "
                          "[--project PROYECTO]");
    if (argc < 2)
        return uso_fmt(uso);
    const std::string formato = argv[0];
    // The pointer has the type of convierte_mydas, so all three converters are called through the
    // same signature.
    decltype(&convierte_mydas) conversor = nullptr;
    const char* titulo = nullptr;
    if (formato == "mydas") {
        conversor = &convierte_mydas;
        titulo = LEN("Importando Mydas");
    } else if (formato == "fie1") {
        conversor = &convierte_fie1;
        titulo = LEN("Importando FIE-1");
    } else if (formato == "epre") {
        conversor = &convierte_epre;
        titulo = LEN("Importando EPRE");
    } else
        return uso_fmt(uso);
    Clistex archivos;
    std::string destino;
    Copciones_importacion opciones;
    // Arguments may come in any order. --out or --project given last without a value, and any
    // other dash argument, end in usage.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            destino = de_utf8(argv[++i]);
        else if (std::strcmp(argv[i], "--project") == 0 && i + 1 < argc)
            opciones.proyecto = argv[++i];
        else if (argv[i][0] != '-')
            (void)archivos.agrega(de_utf8(argv[i]).c_str());
        else
            return uso_fmt(uso);
    }
    // Without a destination the file is "defecto.bc3" of the temporary folder.
    if (destino.empty()) {
        const char* t = dirtemporal("defecto", "bc3");
        // A null result from dirtemporal is reported from ultimo_error.
        if (!t)
            return error_fmt();
        destino = t;
    }
    // The progress process is opened and closed around the conversion whatever it returns.
    persona().abre_proceso(titulo);
    const int r = conversor(archivos, destino.c_str());
    persona().cierra_proceso();
    if (r != 0)
        return error_fmt();
    // Without --project the verb ends by printing the converted file's path.
    if (opciones.proyecto.empty()) {
        std::fprintf(salida, "%s\n", a_utf8(destino).c_str());
        return std::fflush(salida) == 0 ? 0 : SALIDA_FALLO;
    }
    std::string informe;
    // The destination is handed back in UTF-8, the same form in which the import verb passes its
    // argv path to importa_archivo_nuevo.
    if (importa_archivo_nuevo(a_utf8(destino), opciones, informe) != 0)
        return error_fmt();
    std::fputs(informe.c_str(), salida);
    return std::fflush(salida) == 0 ? 0 : SALIDA_FALLO;
}
