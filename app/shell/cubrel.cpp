// cubrel: the program. `cubrel /importa[_dNmN] obra.bc3` imports a FIEBDC-3 file into a new
// project beside it without any window: the project, the log beside the file, the import
// information on the standard output, messages and progress on the standard error, and the
// exit status. "/RegServer" and "/UnregServer" write or remove the program's session-bus
// activation file, launcher and MIME types; anything else starts the desktop program.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/db/Ctabla.h"
#include "app/shell/arranque.h"
#include "app/shell/importacion.h"
#include "app/shell/linea.h"
#include "app/shell/registro.h"
#ifdef CUBREL_ESCRITORIO
#include "app/shell/escritorio/aplicacion.h"
#include "app/windows/venPRE.h"
#endif
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/core/utf8.h"

namespace
{

constexpr int SALIDA_FALLO_CUB = 1;
constexpr int SALIDA_USO_CUB = 2;

int error_cub(int estado)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return estado;
}

int uso_cub()
{
    (void)persona().mensaje(Ctipo_mensaje::informa, nullptr,
                            LEN("cubrel funciona sin ventana por ahora.\n"
                                "uso: cubrel /importa ARCHIVO.bc3\n"
                                "     cubrel /importa_dNmN ARCHIVO.bc3  (d: 1 todas las "
                                "descomposiciones, 2 solo las de carpetas; m: 1 mediciones "
                                "desglosadas, 2 solo totales, 3 ninguna)"));
    return SALIDA_USO_CUB;
}

} // namespace

int main(int argc, char** argv)
{
    Cpersona_terminal terminal;
    Cinstala_persona instala(terminal);
    interrupcion_pide_parada(terminal);
    comodines_activos = 1;

    Clinea_ordenes ordenes;
    lee_linea_ordenes(argc - 1, argv + 1, ordenes);
    if (ordenes.registro != Cregistro_servidor::ninguno) {
        std::error_code e;
        const std::string programa = std::filesystem::read_symlink("/proc/self/exe", e).string();
        const int r = ordenes.registro == Cregistro_servidor::registra
                          ? registra_servidor(programa)
                          : elimina_servidor();
        return r == 0 ? 0 : error_cub(SALIDA_FALLO_CUB);
    }
    if (!ordenes.importa) {
#ifdef CUBREL_ESCRITORIO
        instala_ventana_presupuesto();
        return inicia_aplicacion(argc, argv, ordenes);
#else
        return uso_cub();
#endif
    }
    if (ordenes.documento.empty()) {
        (void)error_pon(LEN("Falta el archivo a importar"));
        (void)error_cub(SALIDA_USO_CUB);
        return uso_cub();
    }
    inicia_sin_ventana(&ordenes);

    // In import mode an existing project of the same name is replaced (here only once the
    // import has succeeded), the program's transfer modes apply with the two letters, and
    // the log goes beside the file.
    Copciones_importacion opciones;
    opciones.reemplaza = true;
    opciones.modos_programa = true;
    opciones.letra_d = ordenes.letra_d;
    opciones.letra_m = ordenes.letra_m;
    opciones.log = ruta_cambia_extension(ordenes.documento, ".log");
    std::string informe;
    std::string proyecto;
    if (importa_archivo_nuevo(ordenes.documento, opciones, informe, &proyecto) != 0)
        return error_cub(SALIDA_FALLO_CUB);
    std::printf("%s: %s\n%s: %s\n\n", a_utf8(LEN("Proyecto")).c_str(), proyecto.c_str(),
                a_utf8(LEN("Registro de la importación")).c_str(),
                std::filesystem::absolute(opciones.log).string().c_str());
    std::fputs(informe.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : SALIDA_FALLO_CUB;
}
