#include "app/shell/escritorio/aplicacion.h"

#include <memory>

#include <QApplication>

#include "app/budget/caracteristicas.h"
#include "app/budget/pinta/rasterizador_qt.h"
#include "app/shell/arranque.h"
#include "app/shell/escritorio/servicio_bus.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/linea.h"
#include "app/shell/registro.h"
#include "framework/core/fecha.h"
#include "framework/script/herramientas.h"
#include "framework/script/informes/previa.h"
#include "framework/sys/regini.h"
#include "framework/ui/marco.h"

namespace
{

void ocioso_aplicacion()
{
    if (principal)
        principal->ocioso();
}

} // namespace

void instala_servicios_escritorio()
{
    registra_servicios();
    // Reports printed to destino 0 show in the preview window; edit fields offer the
    // calculator.
    pon_fabrica_previa(crea_preliminar);
    instala_calculadora();
}

int inicia_aplicacion(int argc, char** argv, const Clinea_ordenes& ordenes)
{
    (void)elige_plataforma_grafica();
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName("cubrel");
    QApplication::setQuitOnLastWindowClosed(false);
    gancho_ocioso = ocioso_aplicacion;
    // Graphics stored by any window or import get their previews drawn.
    (void)instala_rasterizador_qt();
    instala_servicios_escritorio();
    // Started by the bus: no file argument and no keys.
    char* solo_programa[] = {argv[0], nullptr};
    if (int e = ordenes.automatizacion ? inicia_marco(1, solo_programa, nullptr, false)
                                       : inicia_marco(argc, argv, nullptr, false))
        return e;

    auto frame = std::make_unique<venPRI>();
    Cservicio_bus servicio(ordenes.automatizacion);
    // Without the bus (or with the name taken) the program runs as a plain one.
    (void)servicio.publica();

    frame->muestra_presentacion(3000);
    if (fabrica_ventana_documento)
        (void)frame->abre_panel(0, ordenes.automatizacion ? std::string() : ordenes.documento);

    // The start-up check never records the day; only the update dialog does.
    if (toca_comprobar(inilee_entero("manact", "actualiza", 1),
                       inilee_entero("manact", "diaComprobado", 0), fecha_trabajo()))
        (void)frame->lanza_actualizador(0);

    const int r = bucle_principal();
    cierra_sin_uso = 1;
    frame.reset();
    // The user's characteristics, when they changed since they were read.
    (void)graba_caracteristicas(caracteristicas());
    return r;
}
