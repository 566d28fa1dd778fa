// The document window's remaining commands: the concept's panels and icon, moving concepts,
// the window arrangements, the videos and the scripts of the utility menus.
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "app/shell/escritorio/venOPC.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/escritorio/venUTI.h"
#include "app/shell/guiones/servicios.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/script/Cscript.h"
#include "framework/sys/caminos.h"
#include "framework/sys/escritorio.h"
#include "framework/sys/programa.h"
#include "framework/ui/bomba.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/iconos.h"
#include "framework/ui/sisven.h"

namespace
{

// The files of the program's "Videos" folder, in name order (UTF-8 paths).
std::vector<std::string> videos_programa()
{
    std::vector<std::string> v;
    std::error_code e;
    const std::filesystem::path carpeta =
        std::filesystem::path(a_utf8(carpeta_publica() ? carpeta_publica() : "")) / "Videos";
    for (const auto& f : std::filesystem::directory_iterator(carpeta, e))
        if (f.is_regular_file(e))
            v.push_back(f.path().string());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

int venDOC::orden_ventana(std::int32_t id)
{
    Cpresupuesto& doc = *m_documento;
    switch (id) {
    case 9102:
    case 9827:
        abre_panel_clave("TER", nullptr);
        return 1;
    case 9829:
        abre_panel_clave("PAR", nullptr);
        return 1;
    case 9107:
    case 9807: {
        const std::int32_t c = concepto_actual();
        if (c <= 0) {
            (void)error_pon(LEN("No hay concepto seleccionado"));
            return muestra_error(1);
        }
        (void)muestra_panel_tipo(doc.conceptos().tip(c), true, true);
        return 1;
    }
    case 9503:
        (void)ajusta_ventanas();
        return 1;
    case 9505: {
        // The frame's own windows and the other document window go; this one keeps its
        // database, loses its panels and takes its first place again.
        delete opciones_abierto();
        delete utilidades_abierto();
        if (m_paralela && m_principal)
            m_principal->cierra_panel(m_paralela->m_numero);
        cierra_paneles();
        mueve(0, 0, 800, 600, true, true);
        actualiza(3);
        return 1;
    }
    case 9330: {
        // The windows are rebuilt from a state file once this command has returned: the
        // handler runs inside the window that goes.
        venPRI* p = m_principal;
        const char* ruta = dirtemporal("ventanas", "mac");
        if (!p || !ruta)
            return 0;
        const std::string estado = ruta;
        if (p->graba_estado_ventanas(estado.c_str()) != 0) {
            (void)muestra_error(1);
            return 0;
        }
        QTimer::singleShot(0, [p, estado] {
            p->cierra_panel(1);
            p->cierra_panel(0);
            if (p->lee_estado_ventanas(estado.c_str()) != 0)
                (void)::dialogo_error_cad(nullptr, Cadena(ultimo_error));
        });
        return 0;
    }
    case 9810: {
        if (conceptos_seleccion().empty()) {
            (void)error_pon(LEN("No hay concepto seleccionado"));
            return muestra_error(1);
        }
        if (pregunta(LEN("Cambio de ICONO"),
                     LEN("Recuerde que el cambio de icono NO afecta al tipo o clase del "
                         "concepto,\nsolo cambia la apariencia en pantalla de éste.\n\nSi "
                         "realmente desea cambiar el tipo o clase del concepto\n(Ejemplo: "
                         "cambiar tipo partida a tipo capítulo)\nutilize las funciones \"Cambio "
                         "de tipo clase...\" en su lugar\n\n\n¿Desea entrar en el diálogo de "
                         "cambio de icono?")) != 0)
            return 0;
        // The choice comes back as the window's notification 1111.
        static Ciconos iconos;
        if (iconos.m_nombre.empty())
            iconos.pon("icotip16.bmp", 16);
        (void)selecciona_icono(iconos, m_hwnd, 1);
        return 1;
    }
    case 9832: {
        lee_seleccion();
        Clis seleccion(4);
        for (int i = 0; i < m_seleccion.numero(); ++i)
            (void)seleccion.agrega(m_seleccion.elemento<std::int32_t>(i));
        if (seleccion.numero() < 2)
            return 1;
        if (m_referencias->mueve(seleccion) != 0)
            return muestra_error(1);
        const std::int32_t ultima = *seleccion.elemento<std::int32_t>(seleccion.numero() - 1);
        actualiza(2);
        (void)selecciona_fila(ultima);
        return 1;
    }
    default:
        break;
    }
    if (id >= 6000 && id <= 6089) {
        const std::vector<std::string> v = videos_programa();
        const size_t n = static_cast<size_t>(id - 6000);
        if (n < v.size())
            (void)muestra_error(abre_asociado(Cadena(de_utf8(v[n]).c_str()), nullptr, "open"));
        return 1;
    }
    if (const char* guion = m_utilidades.nombre(id)) {
        // A script of the utility menus, run on the window's project.
        const std::string nombre = guion;
        Cguion_opciones o;
        o.archivo = nombre.c_str();
        Cguion_resultado r;
        ultimo_error[0] = 0;
        const int e = ejecuta_guion_proyecto(doc, o, &r);
        if (e != 0 || (r.estado == SCRIPT_PARADO && ultimo_error[0]))
            (void)muestra_error(1);
        actualiza(3);
        return 1;
    }
    return 1;
}
