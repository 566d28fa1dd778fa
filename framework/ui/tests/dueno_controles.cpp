/*
 * Clears the window's remembered place, builds and shows it, then waits for it to appear and
 * drains pending events so tests start on a laid-out dialog.
 */
#include "dueno_controles.h"

#include "apoyo.h"

Ventana_dueno* crea_dueno(const char* lineas, const char* nombre, const char* lugar,
                          std::vector<std::string> claves)
{
    inigraba("vent", nombre, "");
    auto* v = new Ventana_dueno;
    v->claves_columnas = std::move(claves);
    if (v->crea_ventana(nullptr, "O", nombre, lineas, 4) != 0) {
        delete v;
        return nullptr;
    }
    v->muestra(lugar);
    espera_mostrada(v->m_hwnd);
    procesa_pendientes();
    return v;
}
