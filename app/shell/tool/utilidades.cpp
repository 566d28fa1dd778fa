// The file utilities of the utilities window without a window: a FIEBDC-3 file split into
// numbered parts at its records, and numbered parts joined back.
#include <cstdio>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/copias.h"
#include "ordenes.h"

namespace
{

// Shows the error that the file routine left in ultimo_error and returns the failure exit code.
int error_uti()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// Shows the usage text and returns the usage exit code.
int uso_uti(const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, texto);
    return SALIDA_USO;
}

} // namespace

int orden_divide(int argc, char** argv, std::FILE* salida)
{
    if (argc != 2)
        return uso_uti(LEN("uso: cubrel-tool divide ARCHIVO TAMAÑO_MÁXIMO"));
    const std::string archivo = de_utf8(argv[0]);
    const std::string tam_texto = de_utf8(argv[1]);
    // Text that texto_a_entero reads as zero or as a negative number gives the usage error below.
    const int32_t tam = texto_a_entero(tam_texto.c_str());
    if (tam <= 0)
        return uso_uti(LEN("El tamaño máximo debe ser un número de bytes mayor que cero"));
    const int r = divide_fiebdc(archivo.c_str(), tam);
    if (r != 0)
        return error_uti();
    // The success message is converted to UTF-8 before it is printed.
    std::fprintf(salida, "%s\n", a_utf8(LEN("División realizada correctamente")).c_str());
    return 0;
}

int orden_une(int argc, char** argv, std::FILE* salida)
{
    // Takes exactly one argument, the base file name from which une_archivos finds the parts to
    // join.
    if (argc != 1)
        return uso_uti(LEN("uso: cubrel-tool une ARCHIVO_BASE"));
    const std::string archivo = de_utf8(argv[0]);
    if (une_archivos(archivo.c_str()) != 0)
        return error_uti();
    std::fprintf(salida, "%s\n", a_utf8(LEN("Unión realizada correctamente")).c_str());
    return 0;
}
