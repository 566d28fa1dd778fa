#include "app/windows/reinicia.h"

#include <chrono>
#include <thread>

#include "app/windows/nucleo/reinicio.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/Cini.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"

int reinicia_programa(Hventana marco, const std::function<void()>& cierra_paneles,
                      const std::string& lanzador)
{
    if (pregunta(marco, LEN("Reiniciar programa"),
                 LEN("Para que este cambio surta efecto debe reiniciar el programa\n"
                     "¿Desea que se cierre el programa ahora mismo?"),
                 LEN("Sí"), LEN("No")) != 0)
        return 1;
    (void)ini_programa().graba_si_modificado();
    const std::string programa = ruta_programa();
    const std::string ruta = lanzador.empty() ? ruta_lanzador(programa) : lanzador;
    // The launcher waits before it starts the program again, so the panels and the frame
    // close after it runs; when it does not start, everything stays open.
    if (lanza_reinicio(ruta, programa) != 0) {
        dialogo_error(marco, "%s\n\n%s", ultimo_error,
                      LEN("El programa sigue abierto; reinícielo cuando le convenga."));
        return -1;
    }
    if (cierra_paneles)
        cierra_paneles();
    persona().bombea();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (marco)
        publica_mensaje(marco, WM_CLOSE, 0, 0);
    return 0;
}
