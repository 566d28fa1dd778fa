/*
 * Runs the "export" verb of the command-line tool. It reads the arguments, checks that the project
 * is a regular file and opens it. It then writes the project to a BC3 file, optionally limited to
 * a list of codes, or to a BCZ file, and on success prints the absolute destination path. Each
 * failure is shown through persona() from ultimo_error and gives SALIDA_FALLO, while a bad command
 * line gives SALIDA_USO.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/exchange/exporta.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// Shows the usage line as an error and returns SALIDA_USO, so callers can tell a bad command line
// apart from a failed operation.
int uso_exr()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool export PROYECTO ARCHIVO [--codes A,B] [--bcz]"));
    return SALIDA_USO;
}

int error_exr()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// Makes the path absolute and converts it with de_utf8; if std::filesystem::absolute sets ec, the
// path is kept as given rather than failing.
std::string absoluta_exr(const char* ruta)
{
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(ruta, ec);
    return de_utf8(ec ? std::string(ruta) : a.string());
}

} // namespace

int orden_export(int argc, char** argv, std::FILE* salida)
{
    const char* proyecto = nullptr;
    const char* archivo = nullptr;
    std::string codigos;
    bool bcz = false;
    // Options may appear anywhere. The first two free arguments are the project and the file, and
    // a third free argument or an unknown dash option is a usage error. A trailing "--codes" with
    // no value fails the first test and is then caught by the dash check, so it also ends in
    // usage.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--codes") == 0 && i + 1 < argc)
            codigos = de_utf8(argv[++i]);
        else if (std::strcmp(argv[i], "--bcz") == 0)
            bcz = true;
        else if (argv[i][0] == '-')
            return uso_exr();
        else if (!proyecto)
            proyecto = argv[i];
        else if (!archivo)
            archivo = argv[i];
        else
            return uso_exr();
    }
    // --bcz and --codes are exclusive because only the BC3 path takes a code list.
    if (!proyecto || !archivo || (bcz && !codigos.empty()))
        return uso_exr();
    const std::string camino = absoluta_exr(proyecto);
    std::error_code ec;
    // The test uses the raw argument, relative to the working directory. A filesystem error goes
    // into ec and counts as "not a regular file".
    if (!std::filesystem::is_regular_file(proyecto, ec)) {
        (void)error_mensaje("%s (%s)", LEN("No se puede abrir el proyecto"), camino.c_str());
        return error_exr();
    }
    Cpresupuesto doc;
    if (abre_proyecto_orden(doc, camino, 0) != 0)
        return error_exr();
    const std::string destino = absoluta_exr(archivo);
    Ctraslada modos;
    int e = 0;
    // exporta_bcz reports twice: its return value and the exportacion out-value. A zero return
    // with a non-zero exportacion still counts as a failure.
    if (bcz) {
        int exportacion = 0;
        e = exporta_bcz(doc, destino.c_str(), modos, &exportacion);
        if (e == 0)
            e = exportacion;
    } else {
        // An empty code list is passed as nullptr, not as an empty string.
        e = exporta_bc3(doc, destino.c_str(), &modos, codigos.empty() ? nullptr : codigos.c_str());
    }
    // The export's error text is copied before the project is closed, so the message reported
    // afterwards is the export's own.
    const std::string error = e != 0 ? std::string(ultimo_error) : std::string();
    (void)doc.cierra();
    // An interrupted export is reported as a cancellation instead of the exporter's own text.
    if (e == EXPORTA_INTERRUMPIDA) {
        (void)error_pon(LEN("Operación cancelada"));
        return error_exr();
    }
    if (e != 0) {
        (void)error_pon(error.c_str());
        return error_exr();
    }
    // The destination is converted back to UTF-8 for output. If the flush fails, the verb fails
    // even though the file was written.
    std::fprintf(salida, "%s\n", a_utf8(destino.c_str()).c_str());
    return std::fflush(salida) == 0 ? 0 : SALIDA_FALLO;
}
